# Fails when a source includes what its layer may not (cmake/layers.cmake):
# a header of a higher area or model layer, or of a folder the table does
# not name; and when a Firebird client header is included outside
# platform/fb, a Qt Widgets header outside a ui/ folder, any Qt header in
# a window/ folder (a window's logic is tested without Qt), or a header of
# a ui/ folder from outside one (widgets sit on the logic, never under it).
# Run by CTest with ROOT (the source tree); the table is the one beside
# this script, whatever ROOT is, so a test can check a tree of its own.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)
orven_read_layers()

file(GLOB_RECURSE _files "${ROOT}/*.h" "${ROOT}/*.cpp")
set(_bad "")
set(_count 0)
foreach(f IN LISTS _files)
  file(RELATIVE_PATH _rel "${ROOT}" "${f}")
  if(_rel MATCHES "^build[^/]*/" OR _rel MATCHES "(^|/)\\.")
    continue()
  endif()
  math(EXPR _count "${_count} + 1")
  orven_layer_of("${_rel}" _from)
  if(NOT _from)
    list(APPEND _bad "${_rel}: its folder has no line in cmake/layers.cmake")
    continue()
  endif()
  file(STRINGS "${f}" _includes REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"][^>\"]+[>\"]")
  foreach(_line IN LISTS _includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*[<\"]([^>\"]+)[>\"].*" "\\1" _inc "${_line}")
    if(_inc MATCHES "^(ibase\\.h|firebird/|iberror\\.h)" AND NOT _rel MATCHES "^platform/fb/"
       AND NOT _rel MATCHES "^bench/")
      list(APPEND _bad "${_rel}: Firebird header outside platform/fb")
    endif()
    if(_inc MATCHES "^(QtWidgets|QWidget|QApplication|QMainWindow|QDialog)" AND NOT _rel MATCHES "/ui/"
       AND NOT _rel MATCHES "^app/")
      list(APPEND _bad "${_rel}: Qt Widgets header outside ui/")
    endif()
    if(_inc MATCHES "^Q[A-Za-z]*(/|$)" AND _rel MATCHES "(^|/)window/")
      list(APPEND _bad "${_rel}: Qt header in a window/ folder")
    endif()
    if(_inc MATCHES "(^|/)ui/" AND NOT _rel MATCHES "(^|/)ui/" AND NOT _rel STREQUAL "app/main.cpp")
      list(APPEND _bad "${_rel}: includes ${_inc}, a ui/ header outside ui/")
    endif()
    # Only headers of this tree have a layer: the first folder of the path
    # is one of the tree's own.
    if(NOT _inc MATCHES "/")
      continue()
    endif()
    string(REGEX REPLACE "/.*" "" _top "${_inc}")
    if(NOT IS_DIRECTORY "${ROOT}/${_top}")
      continue()
    endif()
    get_filename_component(_dir "${_inc}" DIRECTORY)
    if(NOT DEFINED _layer_of_${_dir})
      orven_layer_of("${_dir}" _layer_of_${_dir})
    endif()
    set(_to "${_layer_of_${_dir}}")
    if(NOT _to)
      list(APPEND _bad "${_rel}: includes ${_inc}, whose folder has no line in cmake/layers.cmake")
    elseif(NOT _to IN_LIST ORVEN_LAYER_REACH_${_from})
      list(APPEND _bad "${_rel}: includes ${_inc}: ${_from} may not include ${_to} (cmake/layers.cmake)")
    endif()
  endforeach()
endforeach()
if(_bad)
  string(REPLACE ";" "\n  " _msg "${_bad}")
  message(FATAL_ERROR "Layering violations:\n  ${_msg}")
endif()
message(STATUS "layering ok (${_count} files)")
