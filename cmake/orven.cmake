# Helpers shared by every area's CMakeLists.

# Which folder may include and link which.
include(${CMAKE_CURRENT_LIST_DIR}/layers.cmake)

# Remembers the folder a target is built from, for the link check.
function(orven_remember_folder target dir)
  file(RELATIVE_PATH _rel "${PROJECT_SOURCE_DIR}" "${dir}")
  set_property(TARGET ${target} PROPERTY ORVEN_FOLDER "${_rel}")
  set_property(GLOBAL APPEND PROPERTY ORVEN_LAYERED_TARGETS ${target})
endfunction()

# orven_area_library(<target> DIR <dir> [DEPS ...])
# One static library per area (or platform layer) from every .cpp below DIR,
# leaving out tests/, ui/ and fuzz helpers. Globbing keeps parallel work on
# separate sub-folders free of edits to one shared list.
function(orven_area_library target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE _srcs CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  list(FILTER _srcs EXCLUDE REGEX "/(tests|ui)/")
  if(NOT _srcs)
    # An area that has no code yet is a header-free placeholder.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    orven_remember_folder(${target} "${ARG_DIR}")
    return()
  endif()
  add_library(${target} STATIC ${_srcs})
  orven_remember_folder(${target} "${ARG_DIR}")
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY ORVEN_NON_UI_TARGETS ${target})
endfunction()

# orven_area_tests(<target> [WIDGETS] DIR <dir> [DEPS ...] [PROPERTIES ...])
# One GoogleTest executable per area from every .cpp in DIR. PROPERTIES are
# further CTest properties of its tests (a fixture they need, say). WIDGETS:
# widget tests, with the shared main that runs them on the offscreen
# platform and saves screenshots under test-artifacts/ of the build folder.
function(orven_area_tests target)
  cmake_parse_arguments(ARG "WIDGETS" "DIR" "DEPS;PROPERTIES" ${ARGN})
  if(NOT ORVEN_BUILD_TESTS)
    return()
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(${target} ${_srcs})
  orven_remember_folder(${target} "${ARG_DIR}")
  set(_env "TZ=Europe/Kyiv")
  if(ARG_WIDGETS)
    set_target_properties(${target} PROPERTIES AUTOMOC ON)
    set(_main orven_widget_test_support)
    set(_env "${_env};QT_QPA_PLATFORM=offscreen")
  else()
    set(_main GTest::gtest_main)
    set_property(GLOBAL APPEND PROPERTY ORVEN_NON_UI_TARGETS ${target})
  endif()
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock ${_main})
  target_compile_definitions(${target} PRIVATE ORVEN_TEST_DATA_DIR="${ARG_DIR}/data")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "${_env}" ${ARG_PROPERTIES})
endfunction()

# The layering rules are checked by the build: nothing outside a ui/ target
# links Qt Widgets, no target links one of a higher layer
# (cmake/layers.cmake), and no source includes upward (check_includes.cmake,
# run here and again by a test, since a source can change without a new
# configure); another test checks the include check itself.
function(orven_check_layering)
  get_property(_targets GLOBAL PROPERTY ORVEN_NON_UI_TARGETS)
  foreach(t IN LISTS _targets)
    get_target_property(_libs ${t} LINK_LIBRARIES)
    if(_libs)
      foreach(l IN LISTS _libs)
        if(l MATCHES "Widgets")
          message(FATAL_ERROR "Target ${t} links ${l}: Qt Widgets belong only to ui/ targets")
        endif()
      endforeach()
    endif()
  endforeach()
  orven_read_layers()
  get_property(_layered GLOBAL PROPERTY ORVEN_LAYERED_TARGETS)
  foreach(t IN LISTS _layered)
    get_target_property(_folder ${t} ORVEN_FOLDER)
    orven_layer_of("${_folder}" _from)
    if(NOT _from)
      continue()
    endif()
    get_target_property(_libs ${t} LINK_LIBRARIES)
    get_target_property(_ilibs ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS _libs _ilibs)
      if(NOT TARGET "${l}")
        continue()
      endif()
      get_target_property(_to_folder ${l} ORVEN_FOLDER)
      if(NOT _to_folder)
        continue()
      endif()
      orven_layer_of("${_to_folder}" _to)
      if(_to AND NOT _to IN_LIST ORVEN_LAYER_REACH_${_from})
        message(FATAL_ERROR "Target ${t} links ${l}: ${_from} may not depend on ${_to} (cmake/layers.cmake)")
      endif()
    endforeach()
  endforeach()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake
                  RESULT_VARIABLE _rc OUTPUT_QUIET ERROR_VARIABLE _err)
  if(NOT _rc EQUAL 0)
    # The script's own list, without the frame of its error.
    string(FIND "${_err}" "Layering violations" _at)
    if(_at GREATER -1)
      string(SUBSTRING "${_err}" ${_at} -1 _err)
    endif()
    message(FATAL_ERROR "${_err}")
  endif()
  if(ORVEN_BUILD_TESTS)
    add_test(NAME layering.includes
             COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake)
    add_test(NAME layering.check_refuses_upward_includes
             COMMAND ${CMAKE_COMMAND} -DWORK=${PROJECT_BINARY_DIR}/layering-check
                     -P ${PROJECT_SOURCE_DIR}/cmake/tests/check_includes_test.cmake)
  endif()
endfunction()
