cmake_minimum_required(VERSION 3.22)

# Runs the screenshot tool offscreen: TOOL writes one PNG per window into
# OUT_DIR from the sample store STORE. A failure is reported, not fatal: the
# guide then leaves out the pictures that are missing.
foreach(var TOOL STORE OUT_DIR STAMP)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

file(MAKE_DIRECTORY ${OUT_DIR})
# A zone with daylight saving keeps the pictures the same on every machine.
set(ENV{TZ} America/New_York)
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
        ${TOOL} --store ${STORE} --out ${OUT_DIR}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
    TIMEOUT 120)
if(NOT result EQUAL 0)
    message(WARNING "The screenshots for the user guide could not all be taken (${result}):\n${output}")
endif()
file(TOUCH ${STAMP})
