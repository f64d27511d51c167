# The layers of the source tree: which folder may include (and link) which.
# The include check (check_includes.cmake, a test) and the link check
# (orven_check_layering in orven.cmake, at configure time) both read this
# one table.
#
# Each line is "<folder>: <folders directly below it>". A source file belongs
# to the longest folder of the table that holds it; it may include headers
# of that folder, of the folders its line names and of everything those may
# include in turn. A name that is not a line of its own stands for every line
# under it ("model" is every model/ layer). Areas sit on the areas below
# them: platform and core at the bottom, then model, then calc, db, prices,
# app. A new area (or a new folder with sources) adds its line here; the
# check refuses sources in a folder the table does not name.
set(ORVEN_LAYERS
  "platform/text:"
  # A failed write's general text follows the interface language.
  "platform/file: platform/text"
  "platform/fb: platform/text platform/file"
  "core: platform/text platform/file"
  # The report engine: templates (.rep files deciphered by core's cipher
  # stream), layout and renderers over Qt Gui, never Widgets.
  "platform/report: core"
  # The model, bottom first: what it asks of higher areas; the records
  # stored in its streams, acts, user profile; additional costs; rate items;
  # sections; documents; a project window's calculation parameters.
  "model/services: core"
  # The counting shell the tests of the layers above install.
  "model/services/testing: model/services"
  "model/records: model/services"
  "model/acts: model/services"
  "model/profile: model/services"
  "model/dopz: model/records"
  "model/rascenka: model/records"
  "model/section: model/rascenka"
  "model/document: model/section model/dopz model/profile model/services/testing"
  "model/params: model/document model/acts"
  # Additional costs: their arithmetic sits on the model alone.
  "calc/dopz: model"
  # The summary estimate and contract price: named totals, formula texts.
  "calc/summary: model calc/dopz"
  "calc: model calc/dopz calc/summary"
  # The engine's tests price labour with the built-in wage editions.
  "calc/tests: calc prices"
  "db: calc platform/fb"
  # prices reads and writes the region base's carriage tariffs itself.
  "prices: calc platform/fb"
  # Its database tests share db's fixtures (embedded and private server).
  "prices/tests: prices db"
  # The settings database and a new installation; the network service.
  # It makes the demo normative bases of a new installation.
  "users: db normbase"
  # The widget tests' main and screenshots (Qt only), shared by every ui/.
  "users/ui/testing:"
  # The windows of users and rights.
  "users/ui: users users/ui/testing"
  # The service program run by its tests and its load benchmark.
  "service/testing:"
  "service: users service/testing"
  # Printing: the printed layout of a document and its line records, the
  # print-data builders and the report adapter over the report engine.
  "print: calc prices platform/report"
  # Its tests read the workshop norms from a real reference database.
  "print/tests: print users"
  # Normative bases: their databases, codes, rates and prices.
  "normbase: db"
  # The normative-base window's logic, without widgets.
  "normbase/basewindow: normbase"
  # Its widgets sit on the shell's child-window base.
  "normbase/basewindow/ui: normbase/basewindow app/ui"
  # The project window: its UI-free logic (window/) and its database work.
  "project: db calc prices normbase normbase/basewindow"
  "app: db prices users normbase"
  # The shell's windows: main window, child-window base, message window.
  "app/ui: app users/ui"
  # The project window's widgets sit on the shell's child-window base.
  "project/ui: project app/ui"
  # Its tests hand rates over from the normative-base window.
  "project/ui/tests: project/ui normbase/basewindow/ui"
  # The program's main() builds the windows: it alone sits above them.
  "app/main.cpp: app/ui project/ui normbase/basewindow/ui"
  # The carriage-fee benchmark runs the project's price services; the
  # machine-calculation reads run on a region base.
  "bench: db calc prices normbase service/testing platform/report"
  # The start's benchmark translates a window: the shell's widgets.
  "bench/ui: bench app/ui"
  "fuzz: model prices normbase platform/report"
  # Checking and enciphering report templates.
  "tools: platform/report"
  # The planted file the boolean-rows test runs clang-tidy on.
  "cmake:")

# orven_read_layers()
# Sets ORVEN_LAYER_UNITS (every folder of the table) and, for each of them,
# ORVEN_LAYER_REACH_<folder> (itself and every folder it may include).
# Fails on a name that stands for no line and on a cycle.
function(orven_read_layers)
  set(_units "")
  foreach(_line IN LISTS ORVEN_LAYERS)
    string(REGEX REPLACE ":.*" "" _unit "${_line}")
    list(APPEND _units "${_unit}")
  endforeach()
  foreach(_line IN LISTS ORVEN_LAYERS)
    string(REGEX REPLACE ":.*" "" _unit "${_line}")
    string(REGEX REPLACE "^[^:]*:" "" _names "${_line}")
    string(STRIP "${_names}" _names)
    string(REGEX REPLACE "[ \t]+" ";" _names "${_names}")
    set(_reach "${_unit}")
    foreach(_name IN LISTS _names)
      if(_name IN_LIST _units)
        list(APPEND _reach "${_name}")
        continue()
      endif()
      set(_found FALSE)
      foreach(_u IN LISTS _units)
        string(FIND "${_u}" "${_name}/" _pos)
        if(_pos EQUAL 0)
          list(APPEND _reach "${_u}")
          set(_found TRUE)
        endif()
      endforeach()
      if(NOT _found)
        message(FATAL_ERROR "cmake/layers.cmake: \"${_unit}\" names \"${_name}\", which is no folder of the table")
      endif()
    endforeach()
    set(_reach_${_unit} "${_reach}")
  endforeach()
  # Everything reachable, step by step until nothing is added.
  set(_grew TRUE)
  while(_grew)
    set(_grew FALSE)
    foreach(_unit IN LISTS _units)
      set(_reach "${_reach_${_unit}}")
      foreach(_below IN LISTS _reach_${_unit})
        list(APPEND _reach ${_reach_${_below}})
      endforeach()
      list(REMOVE_DUPLICATES _reach)
      list(LENGTH _reach _new)
      list(LENGTH _reach_${_unit} _old)
      if(NOT _new EQUAL _old)
        set(_reach_${_unit} "${_reach}")
        set(_grew TRUE)
      endif()
    endforeach()
  endwhile()
  foreach(_unit IN LISTS _units)
    foreach(_below IN LISTS _reach_${_unit})
      if(NOT _below STREQUAL _unit AND _unit IN_LIST _reach_${_below})
        message(FATAL_ERROR "cmake/layers.cmake: \"${_unit}\" and \"${_below}\" reach each other")
      endif()
    endforeach()
    set(ORVEN_LAYER_REACH_${_unit} "${_reach_${_unit}}" PARENT_SCOPE)
  endforeach()
  set(ORVEN_LAYER_UNITS "${_units}" PARENT_SCOPE)
endfunction()

# orven_layer_of(<path> <out>)
# The folder of the table that holds <path> (relative to the source root):
# the longest that matches; empty when none does.
function(orven_layer_of path out)
  set(_best "")
  set(_best_len 0)
  foreach(_u IN LISTS ORVEN_LAYER_UNITS)
    string(FIND "${path}/" "${_u}/" _pos)
    string(LENGTH "${_u}" _len)
    if(_pos EQUAL 0 AND _len GREATER _best_len)
      set(_best "${_u}")
      set(_best_len ${_len})
    endif()
  endforeach()
  set(${out} "${_best}" PARENT_SCOPE)
endfunction()
