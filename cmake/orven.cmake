# Helpers shared by every area's CMakeLists.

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
    return()
  endif()
  add_library(${target} STATIC ${_srcs})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY ORVEN_NON_UI_TARGETS ${target})
endfunction()

# orven_area_tests(<target> DIR <dir> [DEPS ...] [PROPERTIES ...])
# One GoogleTest executable per area from every .cpp in DIR. PROPERTIES are
# further CTest properties of its tests (a fixture they need, say).
function(orven_area_tests target)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;PROPERTIES" ${ARGN})
  if(NOT ORVEN_BUILD_TESTS)
    return()
  endif()
  file(GLOB _srcs CONFIGURE_DEPENDS "${ARG_DIR}/*.cpp")
  if(NOT _srcs)
    return()
  endif()
  add_executable(${target} ${_srcs})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE ORVEN_TEST_DATA_DIR="${ARG_DIR}/data")
  gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "TZ=Europe/Kyiv" ${ARG_PROPERTIES})
  set_property(GLOBAL APPEND PROPERTY ORVEN_NON_UI_TARGETS ${target})
endfunction()

# The layering rules are checked by the build: nothing outside a ui/ target
# links Qt Widgets, and no Firebird header is included outside platform/fb.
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
  add_test(NAME layering.firebird_headers
           COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -P ${PROJECT_SOURCE_DIR}/cmake/check_includes.cmake)
endfunction()
