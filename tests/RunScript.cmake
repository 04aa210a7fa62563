# Runs one driver script in a fresh data folder and checks the exit status. A script's first line
# may be "# exit N" (the expected status) and a line "# args: ..." adds driver options
# (@DATA@ stands for tests/data). A line "# then: FILE" (beside the script) plays FILE after it,
# as a second start of the game on the same data folder, which must end with status 0. A line
# "# data: NAME" starts the run from the saved data in tests/data/NAME instead of an empty folder.
cmake_minimum_required(VERSION 3.25)  # new rules: "@DATA@" below is literal text, not a variable
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
file(STRINGS ${SCRIPT} lines LIMIT_COUNT 10)
set(expected 0)
set(extra)
set(then)
foreach(line ${lines})
  if(line MATCHES "^# exit ([0-9]+)")
    set(expected ${CMAKE_MATCH_1})
  elseif(line MATCHES "^# data: ([A-Za-z0-9_]+)$")
    file(COPY ${DATA}/${CMAKE_MATCH_1}/ DESTINATION ${WORK}/data)
  elseif(line MATCHES "^# then: (.*)$")
    get_filename_component(dir ${SCRIPT} DIRECTORY)
    set(then "${dir}/${CMAKE_MATCH_1}")
  elseif(line MATCHES "^# args: (.*)$")
    string(REPLACE "@DATA@" "${DATA}" args "${CMAKE_MATCH_1}")
    separate_arguments(extra UNIX_COMMAND "${args}")
  endif()
endforeach()
execute_process(COMMAND ${DRIVER} --headless --data-dir ${WORK}/data --script ${SCRIPT}
                        --dump ${WORK}/dump.json ${extra}
                RESULT_VARIABLE status)
if(NOT status STREQUAL "${expected}")
  message(FATAL_ERROR "driver exited with ${status}, expected ${expected}")
endif()
if(then)
  execute_process(COMMAND ${DRIVER} --headless --data-dir ${WORK}/data --script ${then}
                          --dump ${WORK}/dump_then.json ${extra}
                  RESULT_VARIABLE status)
  if(NOT status STREQUAL "0")
    message(FATAL_ERROR "driver exited with ${status} on ${then}, expected 0")
  endif()
endif()
