# The program on a fresh data folder lists the demo normative bases it made,
# and a second start lists the same without making them again.
file(REMOVE_RECURSE "${DATA}")
set(ENV{ORVEN_DATA_DIR} "${DATA}")
execute_process(COMMAND "${PROGRAM}" --bases RESULT_VARIABLE rc OUTPUT_VARIABLE first ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--bases failed (${rc}): ${first}${err}")
endif()
foreach(line "Створено демонстраційну базу: ДЕМО: кошторисні норми \\(вигадані\\)"
             "801000  вид 1  ДЕМО: кошторисні норми \\(вигадані\\)  \\(розцінок: 169, розцінених кодів: 0\\)"
             "802000  вид 1  ДЕМО: ресурси \\(вигадані\\)  \\(розцінок: 51, розцінених кодів: 0\\)"
             "ПОЛЬЗОВАТЕЛЬСКИЕ НОРМЫ  вид 30  Користувацькі норми  \\(розцінок: 0, розцінених кодів: 0\\)"
             "899000  вид 17  ДЕМО: кошторисні ціни \\(вигадані\\)  \\(розцінок: 0, розцінених кодів: 51\\)")
  if(NOT first MATCHES "${line}")
    message(FATAL_ERROR "--bases does not say \"${line}\": ${first}${err}")
  endif()
endforeach()
execute_process(COMMAND "${PROGRAM}" --bases RESULT_VARIABLE rc OUTPUT_VARIABLE second ERROR_VARIABLE err)
string(REGEX REPLACE "Створено [^\n]*\n" "" expected "${first}")
if(NOT rc EQUAL 0 OR NOT second STREQUAL expected OR second MATCHES "Створено")
  message(FATAL_ERROR "a second --bases (${rc}) differs:\n${second}${err}\nexpected:\n${expected}")
endif()
file(GLOB leftovers "${DATA}/SERVER/DATA/NORM/*.new")
if(leftovers)
  message(FATAL_ERROR "left over: ${leftovers}")
endif()
file(REMOVE_RECURSE "${DATA}")
