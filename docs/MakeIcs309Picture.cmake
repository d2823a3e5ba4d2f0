cmake_minimum_required(VERSION 3.22)

# Makes a real ICS-309 report of the sample store with corvane-cli in a
# private program folder and renders its first page as a small PNG (OUTPUT).
# FORM is the form layout: classic (the default) or numbered.
# A failure is reported, not fatal: the guide then goes without the picture.
foreach(var CLI STORE WORK_DIR OUTPUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

if(NOT FORM)
    set(FORM classic)
endif()

if(NOT PDFTOPPM)
    message(WARNING "No ICS-309 picture for the user guide: pdftoppm not found "
                    "(install the poppler-utils package)")
    file(REMOVE ${OUTPUT})
    return()
endif()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

# The county exercise of the sample store, as an operator would log it: the
# usual four folders, the two exercise days, the header filled in. A zone with
# daylight saving keeps the picture the same on every machine.
set(ENV{TZ} America/New_York)
execute_process(
    COMMAND ${CLI} --home ${WORK_DIR} settings
        installFolder=${STORE}
        callSign=N0CALL
        folderMask=15
        timeMode=2
        combineRecipients=1
        noStartLimit=0
        "startLimit=2026-10-03 08:00"
        noEndLimit=0
        "endLimit=2026-10-04 20:00"
        "icsTaskNumber=2026-10"
        "icsOperationalPeriod=1 (0800-2000)"
        "icsTaskName=County ARES Winlink exercise"
        "icsOperatorName=Pat Example"
        "icsStationId=N0CALL"
        "icsNetName=County ARES Winlink net"
        formLayout=${FORM}
    RESULT_VARIABLE result
    OUTPUT_QUIET
    ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    message(WARNING "No ICS-309 picture for the user guide: corvane-cli settings failed: ${error}")
    return()
endif()

set(pdf ${WORK_DIR}/ICS309.pdf)
execute_process(
    COMMAND ${CLI} --home ${WORK_DIR} ics309 --pdf ${pdf}
    RESULT_VARIABLE result
    OUTPUT_QUIET
    ERROR_VARIABLE error
    TIMEOUT 200)
if(NOT result EQUAL 0 OR NOT EXISTS ${pdf})
    message(WARNING "No ICS-309 picture for the user guide: corvane-cli ics309 failed: ${error}")
    return()
endif()

execute_process(
    COMMAND ${PDFTOPPM} -png -r 60 -f 1 -l 1 -singlefile ${pdf} ${WORK_DIR}/page
    RESULT_VARIABLE result
    ERROR_VARIABLE error)
if(NOT result EQUAL 0 OR NOT EXISTS ${WORK_DIR}/page.png)
    message(WARNING "No ICS-309 picture for the user guide: pdftoppm failed: ${error}")
    return()
endif()
file(COPY_FILE ${WORK_DIR}/page.png ${OUTPUT})
