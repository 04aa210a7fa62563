# Plays the README's screenshot scripts as scripts/screenshots does, in a scratch folder: they must
# keep playing as the levels and the game change (a move that no longer frees its rope stops the
# script). The images themselves are for people to look at; they are not compared here.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/docs/images)
execute_process(COMMAND ${DRIVER} --headless --render --screen 540x960 --data-dir ${WORK}/aids
                        --script ${DOCS}/screenshots_aids.tws
                WORKING_DIRECTORY ${WORK} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "docs/screenshots_aids.tws: the driver exited with ${status}")
endif()
execute_process(COMMAND ${DRIVER} --headless --render --screen 540x960 --data-dir ${WORK}/loop
                        --script ${DOCS}/screenshots.tws
                WORKING_DIRECTORY ${WORK}/docs/images RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "docs/screenshots.tws: the driver exited with ${status}")
endif()
