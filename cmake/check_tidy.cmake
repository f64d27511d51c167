# Fails when clang-tidy finds a row of booleans in the sources of the areas:
# bugprone-easily-swappable-parameters as .clang-tidy sets it up (adjacent
# bool parameters of a function definition). Run by CTest with ROOT (the
# source tree), BUILD (the build folder with compile_commands.json),
# CLANG_TIDY (clang-tidy 14) and JOBS. Tests, benchmarks and fuzz targets
# only call the areas and are left out, which keeps the test short.
#
# With PROBE (cmake/tidy_probe.cpp) it checks the check instead: the probe's
# two rows of booleans, and nothing else there, must be found.
if(DEFINED PROBE)
  execute_process(
    COMMAND "${CLANG_TIDY}" --quiet --checks=-*,bugprone-easily-swappable-parameters "${PROBE}" -- -std=c++20
    RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
  string(REGEX MATCHALL "parameters of '[A-Za-z]+'" _found "${_out}")
  set(_want "parameters of 'BoolRow'" "parameters of 'ConstBoolRow'")
  if(NOT _found STREQUAL _want)
    message(FATAL_ERROR "The check found [${_found}], not [${_want}]:\n${_out}\n${_err}")
  endif()
  message(STATUS "the check finds the planted rows of booleans and nothing else")
  return()
endif()

file(READ "${BUILD}/compile_commands.json" _db)
string(JSON _count LENGTH "${_db}")
math(EXPR _last "${_count} - 1")
set(_list "")
set(_n 0)
foreach(i RANGE ${_last})
  string(JSON _file GET "${_db}" ${i} file)
  file(RELATIVE_PATH _rel "${ROOT}" "${_file}")
  if(_rel MATCHES "^\\.\\./" OR _rel MATCHES "(^|/)(tests|bench|fuzz)/" OR NOT _rel MATCHES "\\.cpp$")
    continue()
  endif()
  string(APPEND _list "${_file}\n")
  math(EXPR _n "${_n} + 1")
endforeach()
if(_n EQUAL 0)
  message(FATAL_ERROR "no source of the areas in ${BUILD}/compile_commands.json")
endif()
set(_input "${BUILD}/tidy_sources.txt")
file(WRITE "${_input}" "${_list}")

# One clang-tidy a file, JOBS at a time; xargs says 123 when one of them
# failed. Only this check runs; its options come from .clang-tidy. Compiler
# warnings stay warnings (the build judges them), so they are filtered out.
execute_process(
  COMMAND xargs -P ${JOBS} -n 1 "${CLANG_TIDY}" -p "${BUILD}" --quiet
          --checks=-*,bugprone-easily-swappable-parameters
          --header-filter=^${ROOT}/[a-z]+/ --warnings-as-errors=* --extra-arg=-Wno-error
  INPUT_FILE "${_input}"
  RESULT_VARIABLE _rc OUTPUT_VARIABLE _out ERROR_VARIABLE _err)
string(REGEX MATCHALL "[^\n]*: (warning|error): [^\n]*" _hits "${_out}\n${_err}")
if(_hits)
  list(REMOVE_DUPLICATES _hits)
  string(REPLACE "${ROOT}/" "" _hits "${_hits}")
  string(REPLACE ";" "\n  " _msg "${_hits}")
  message(FATAL_ERROR "Rows of booleans (pass a parameter struct instead):\n  ${_msg}")
endif()
if(NOT _rc EQUAL 0)
  message(FATAL_ERROR "clang-tidy failed (${_rc}):\n${_out}\n${_err}")
endif()
message(STATUS "no rows of booleans (${_n} sources)")
