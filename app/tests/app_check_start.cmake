# The program's start end to end under Xvfb, as the README's run command
# starts it, on a fresh data folder: the command line's demo project first
# (the projects database of a data folder without installation), then
# --check-start with a one-time administrator secret makes the installation,
# starts the network service, logs in, opens the session and the main
# window, prints the title and stops the service it started. The demo
# project stays reachable from the command line, a second start needs no
# secret, and refused starts say why and end with 1.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/home" "${WORK}/run")
file(CHMOD "${WORK}/run" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{ORVEN_DATA_DIR} "${WORK}/data")
set(ENV{HOME} "${WORK}/home")
set(ENV{XDG_RUNTIME_DIR} "${WORK}/run")
set(ENV{PATH} "${SERVICE_DIR}:$ENV{PATH}")
unset(ENV{ORVEN_SYSTEM_SETTINGS})
unset(ENV{FIREBIRD})
unset(ENV{FIREBIRD_LOCK})
file(WRITE "${WORK}/admin.txt" "Секрет-1\n")
file(WRITE "${WORK}/wrong.txt" "не той\n")
set(root "${WORK}/data/SERVER")

function(stop_service)
  if(EXISTS "${root}/kvbsvczrx.pid")
    file(READ "${root}/kvbsvczrx.pid" pid)
    string(STRIP "${pid}" pid)
    if(pid MATCHES "^[0-9]+$")
      execute_process(COMMAND kill ${pid} RESULT_VARIABLE _ignored ERROR_QUIET)
    endif()
  endif()
endfunction()

function(fail text)
  stop_service()
  message(FATAL_ERROR "${text}")
endfunction()

function(check_start expected_rc)
  execute_process(COMMAND xvfb-run -a "${PROGRAM}" --check-start ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err TIMEOUT 120)
  set(out "${out}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  if(NOT rc EQUAL expected_rc)
    fail("--check-start ${ARGN}: exit ${rc}, expected ${expected_rc}: ${out}${err}")
  endif()
endfunction()

execute_process(COMMAND "${PROGRAM}" --demo RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "Створено проект: ([0-9A-F-]+)")
  fail("--demo (${rc}): ${out}${err}")
endif()
set(id "${CMAKE_MATCH_1}")

# A fresh data folder without its secret is refused, and nothing is made.
check_start(1 --user АДМИНИСТРАТОР --password-file "${WORK}/admin.txt")
if(NOT err MATCHES "--admin-password-file" OR EXISTS "${root}/KvSVCUA.GDB")
  fail("a start without the administrator's secret: ${out}${err}")
endif()

file(MAKE_DIRECTORY "${ARTIFACTS}")
set(ENV{ORVEN_CHECK_START_SCREENSHOT} "${ARTIFACTS}/check_start_main_window.png")
check_start(0 --admin-password-file "${WORK}/admin.txt" --user АДМИНИСТРАТОР --password-file "${WORK}/admin.txt")
unset(ENV{ORVEN_CHECK_START_SCREENSHOT})
if(NOT EXISTS "${ARTIFACTS}/check_start_main_window.png")
  fail("no picture of the main window")
endif()
if(NOT out MATCHES "session: OrvenUA8 [0-9.]+  сеанс \"Администратор\"  домен \"ПРОЕКТЫ\"\n")
  fail("no session line: ${out}${err}")
endif()
execute_process(COMMAND "${SERVICE_DIR}/kvbsvczrx" --root "${root}" --status RESULT_VARIABLE rc OUTPUT_QUIET ERROR_QUIET)
if(NOT rc EQUAL 3)
  fail("the check left the service running (--status ${rc})")
endif()

# The command line works on the installation's projects database now.
execute_process(COMMAND "${PROGRAM}" --list RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0 OR NOT out MATCHES "${id}")
  fail("--list after the installation (${rc}): ${out}${err}")
endif()

# Logged in by name, without the secret; a wrong password is refused.
check_start(0 --user Администратор --password-file "${WORK}/admin.txt")

# The session closed by the menu's command and opened again in the same
# window, without a restart: a session line for each.
check_start(0 --reopen-session nc --user АДМИНИСТРАТОР --password-file "${WORK}/admin.txt")
string(REGEX MATCHALL "session: [^\n]*\n" sessions "${out}")
list(LENGTH sessions count)
if(NOT count EQUAL 2)
  fail("--reopen-session: ${count} session lines: ${out}${err}")
endif()
# The settings file was made on the first start, and the close wrote the
# window's placement into the per-user settings file.
if(NOT EXISTS "${WORK}/data/ORVENUA8.INI")
  fail("no settings file in the data folder")
endif()
file(GLOB_RECURSE user_files "${WORK}/home/ORVENDA.INI")
if(NOT user_files)
  fail("no per-user settings file under ${WORK}/home")
endif()
list(GET user_files 0 user_file)
file(READ "${user_file}" user_text)
if(NOT user_text MATCHES "\\[MAINFORM\\]" OR NOT user_text MATCHES "WIDTH=[0-9]+")
  fail("no window placement in ${user_file}: ${user_text}")
endif()
check_start(1 --user АДМИНИСТРАТОР --password-file "${WORK}/wrong.txt")
if(NOT err MATCHES "Помилка введення пароля!")
  fail("a wrong password: ${out}${err}")
endif()
check_start(1 --user НІХТО --password-file "${WORK}/admin.txt")
if(NOT err MATCHES "не зареєстрований у програмі")
  fail("an unknown user: ${out}${err}")
endif()
stop_service()

# A data folder whose administrator is tied to the system login: the first
# start and every later one open his session by that login, no password.
set(ENV{ORVEN_DATA_DIR} "${WORK}/tied")
set(root "${WORK}/tied/SERVER")
check_start(0 --admin-password-file "${WORK}/admin.txt" --admin-system-login)
if(NOT out MATCHES "session: OrvenUA8 [0-9.]+  сеанс \"[^\"]+\"  домен \"ПРОЕКТЫ\"")
  fail("the tied administrator's first start: ${out}${err}")
endif()
check_start(0 --reopen-session)
string(REGEX MATCHALL "session: [^\n]*\n" sessions "${out}")
list(LENGTH sessions count)
if(NOT count EQUAL 2)
  fail("the tied administrator's start and reopened session: ${out}${err}")
endif()
stop_service()
file(REMOVE_RECURSE "${WORK}")
