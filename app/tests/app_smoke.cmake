# The program on a fresh data folder: the demo project is created, listed,
# recalculated through the document rows and its totals printed, with the
# summary's total lines and the resource-statement totals of each local estimate.
file(REMOVE_RECURSE "${DATA}")
set(ENV{ORVEN_DATA_DIR} "${DATA}")
execute_process(COMMAND "${PROGRAM}" --demo RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--demo failed (${rc}): ${out}${err}")
endif()
string(REGEX MATCH "Створено проект: ([0-9A-F-]+)" _ "${out}")
set(id "${CMAKE_MATCH_1}")
if(id STREQUAL "")
  message(FATAL_ERROR "no project id in: ${out}")
endif()
execute_process(COMMAND "${PROGRAM}" --list RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "№ 1  Демонстраційний проект  \\(документів: 3\\)  ${id}")
  message(FATAL_ERROR "--list (${rc}): ${out}${err}")
endif()
# The id as --list shows it, in another letter case and with blanks around.
string(TOLOWER " ${id} " typed)
execute_process(COMMAND "${PROGRAM}" --recalc "${typed}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "ОБ \\(устаткування\\): 3 000,00 грн" OR NOT out MATCHES "МТ \\(вартість матеріалів\\): 274,00 грн"
   OR NOT out MATCHES "Усього робіт із загальновиробничими витратами: 6 021,00 грн"
   OR NOT out MATCHES "Устаткування: 3 000,00 грн" OR NOT out MATCHES "Підсумки проекту збережено"
   OR NOT out MATCHES "\n  ИТОГОС = 9021\\.00\n  НДС = 1804\\.00\n  ИТОГОСНДС = 10825\\.00\n"
   OR NOT out MATCHES "Відомість ресурсів: 02-01[^\n]*\n  ВЕДРЕСМТ = 238\\.00\n  ВЕДРЕСМАШ = 1320\\.00\n  ВЕДРЕСОБ = 0\\.00\n"
   OR NOT out MATCHES "Відомість ресурсів: 02-02[^\n]*\n  ВЕДРЕСМТ = 36\\.00\n  ВЕДРЕСМАШ = 66\\.00\n  ВЕДРЕСОБ = 3000\\.00\n")
  message(FATAL_ERROR "--recalc (${rc}): ${out}${err}")
endif()
execute_process(COMMAND "${PROGRAM}" --recalc NOSUCHPROJECT RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 1 OR NOT err MATCHES "Проект не знайдено: NOSUCHPROJECT")
  message(FATAL_ERROR "--recalc of an unknown project (${rc}): ${out}${err}")
endif()
file(REMOVE_RECURSE "${DATA}")
