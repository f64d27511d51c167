# Tests of the include check (cmake/check_includes.cmake): each case writes
# a small tree of its own under WORK, runs the check on it and expects it to
# pass or to fail naming the fault. Run by CTest with WORK (a scratch
# folder). The check reads the real table (cmake/layers.cmake) whatever
# tree it looks at, so these trees are checked against the real layers.
cmake_minimum_required(VERSION 3.25)
set(_check "${CMAKE_CURRENT_LIST_DIR}/../check_includes.cmake")
set_property(GLOBAL PROPERTY _failures "")

# check_case(<name> <expected> <file> <line> [<file> <line> ...])
# Writes each file with its one line ("-" for none). <expected> is "ok" or
# a text the check's message must hold.
function(check_case name expected)
  set(_root "${WORK}/${name}")
  file(REMOVE_RECURSE "${_root}")
  set(_args ${ARGN})
  while(_args)
    list(POP_FRONT _args _file _line)
    if(_line STREQUAL "-")
      set(_line "")
    endif()
    file(WRITE "${_root}/${_file}" "#pragma once\n${_line}\n")
  endwhile()
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${_root} -P ${_check} RESULT_VARIABLE _rc
                  OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  set(_text "${_out}${_err}")
  set(_fault "")
  if(expected STREQUAL "ok")
    if(NOT _rc EQUAL 0)
      set(_fault "${name}: should pass, but the check failed:\n${_text}")
    endif()
  elseif(_rc EQUAL 0)
    set(_fault "${name}: should fail naming \"${expected}\", but the check passed")
  else()
    string(FIND "${_text}" "${expected}" _at)
    if(_at EQUAL -1)
      set(_fault "${name}: failed without naming \"${expected}\":\n${_text}")
    endif()
  endif()
  if(_fault)
    set_property(GLOBAL APPEND PROPERTY _failures "${_fault}")
  else()
    message(STATUS "${name}: as expected")
  endif()
endfunction()

# Includes that follow the layers: downward through the model, an area on
# the areas below it, a test on a lower layer's test helper, the engine's
# tests on prices, headers outside the tree.
check_case(downward_includes_pass ok
  platform/text/t.h -
  platform/fb/f.cpp [[#include <ibase.h>]]
  core/c.h [[#include "platform/text/t.h"]]
  core/c.cpp [[#include <zlib.h>]]
  core/j.cpp [[#include "nlohmann/json.hpp"]]
  model/services/s.h [[#include "core/c.h"]]
  model/records/r.h [[#include "model/services/s.h"]]
  model/rascenka/k.h [[#include "model/records/r.h"]]
  model/rascenka/tests/helper.h [[#include "model/records/r.h"]]
  model/section/s.h [[#include "model/rascenka/k.h"]]
  model/document/d.h [[#include "model/section/s.h"]]
  model/document/tests/d_test.cpp [[#include "model/rascenka/tests/helper.h"]]
  model/acts/a.h [[#include "core/c.h"]]
  model/params/p.h [[#include "model/acts/a.h"]]
  model/params/p.cpp [[#include "core/c.h"]]
  calc/e.h [[#include "model/document/d.h"]]
  calc/tests/e_test.cpp [[#include "prices/w.h"]]
  prices/w.h [[#include "calc/e.h"]]
  db/x.h [[#include "platform/fb/f.h"]]
  db/y.cpp [[#include "calc/e.h"]]
  platform/fb/f.h -
  app/m.cpp [[#include "db/x.h"]]
  app/window/w.h [[#include "db/x.h"]]
  app/ui/fm_w.h [[#include <QtWidgets/QWidget>]]
  prices/ui/fm_p.h [[#include <QtWidgets/QWidget>]]
  app/ui/fm_w.cpp [[#include "app/window/w.h"]]
  app/ui/w_model.h [[#include <QAbstractItemModel>]]
  app/main.cpp [[#include "app/ui/fm_w.h"]])

# The include cycle the model had: a section reaching its document.
check_case(section_including_document_fails "model/section may not include model/document"
  model/section/s.cpp [[#include "model/document/d.h"]]
  model/document/d.h -)
check_case(records_including_rate_items_fails "model/records may not include model/rascenka"
  model/records/r.cpp [[#include "model/rascenka/k.h"]]
  model/rascenka/k.h -)
check_case(side_layers_stay_apart "model/profile may not include model/dopz"
  model/profile/p.cpp [[#include "model/dopz/d.h"]]
  model/dopz/d.h -)
check_case(core_including_model_fails "core may not include model/records"
  core/c.cpp [[#include "model/records/r.h"]]
  model/records/r.h -)
check_case(model_including_calc_fails "model/document may not include calc"
  model/document/d.cpp [[#include "calc/e.h"]]
  calc/e.h -)
# What the engine's tests may reach, its library may not.
check_case(calc_library_including_prices_fails "calc may not include prices"
  calc/e.cpp [[#include "prices/w.h"]]
  prices/w.h -)
check_case(db_including_prices_fails "db may not include prices"
  db/x.cpp [[#include "prices/w.h"]]
  prices/w.h -)
check_case(library_including_a_higher_test_helper_fails "model/rascenka may not include model/document"
  model/rascenka/k.cpp [[#include "model/document/tests/helper.h"]]
  model/document/tests/helper.h -)
check_case(angle_brackets_are_checked_too "core may not include model/records"
  core/c.cpp [[#include <model/records/r.h>]]
  model/records/r.h -)
check_case(spaced_directive_is_checked_too "model/section may not include model/document"
  model/section/s.cpp [[  #  include "model/document/d.h"]]
  model/document/d.h -)
# A folder the table does not name has to be given its place first.
check_case(sources_in_an_unknown_folder_fail "plugins/s.cpp: its folder has no line"
  plugins/s.cpp [[#include "core/c.h"]]
  core/c.h -)
check_case(including_an_unknown_folder_fails "includes scratch/t.h, whose folder has no line"
  core/c.cpp [[#include "scratch/t.h"]]
  scratch/t.h -)
check_case(firebird_header_outside_platform_fb_fails "db/x.cpp: Firebird header outside platform/fb"
  db/x.cpp [[#include <ibase.h>]])
check_case(qt_widgets_outside_ui_fails "model/section/s.cpp: Qt Widgets header outside ui/"
  model/section/s.cpp [[#include <QtWidgets/QWidget>]])

# A window's logic has no Qt and sits under its widget.
check_case(qt_in_a_window_folder_fails "app/window/w.h: Qt header in a window/ folder"
  app/window/w.h [[#include <QAbstractItemModel>]])
check_case(logic_including_its_widget_fails "app/window/w.cpp: includes app/ui/fm_w.h, a ui/ header outside ui/"
  app/window/w.cpp [[#include "app/ui/fm_w.h"]]
  app/ui/fm_w.h -)
check_case(library_including_a_widget_fails "db/x.cpp: includes app/ui/fm_w.h"
  db/x.cpp [[#include "app/ui/fm_w.h"]]
  app/ui/fm_w.h -)

get_property(_failures GLOBAL PROPERTY _failures)
if(_failures)
  string(REPLACE ";" "\n" _msg "${_failures}")
  message(FATAL_ERROR "The include check misjudged:\n${_msg}")
endif()
