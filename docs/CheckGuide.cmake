cmake_minimum_required(VERSION 3.22)

# Checks the built help document PDF: it exists, names the program's version,
# holds every chapter of SOURCE (the guide's HTML) and one picture for every
# figure, so a screenshot or the ICS-309 page that could not be made at build
# time (which only warns there) fails here.
foreach(var PDF SOURCE VERSION PDFTOTEXT PDFIMAGES)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

if(NOT EXISTS ${PDF})
    message(FATAL_ERROR "The help document ${PDF} was not built")
endif()

execute_process(COMMAND ${PDFTOTEXT} -layout ${PDF} -
    RESULT_VARIABLE result OUTPUT_VARIABLE text ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "pdftotext cannot read ${PDF}: ${error}")
endif()
string(REGEX REPLACE "[ \t\r\n]+" " " text "${text}")

file(READ ${SOURCE} html)
string(REGEX MATCHALL "<h2>[^<]+</h2>" headings "${html}")
set(expected "User Guide for Corvane version ${VERSION}")
foreach(heading IN LISTS headings)
    string(REGEX REPLACE "</?h2>" "" heading "${heading}")
    list(APPEND expected "${heading}")
endforeach()
foreach(phrase IN LISTS expected)
    string(FIND "${text}" "${phrase}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "The help document lacks \"${phrase}\"")
    endif()
endforeach()

string(REGEX MATCHALL "<figure data-image=" figures "${html}")
list(LENGTH figures figure_count)
execute_process(COMMAND ${PDFIMAGES} -list ${PDF}
    RESULT_VARIABLE result OUTPUT_VARIABLE listing ERROR_VARIABLE error)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "pdfimages cannot read ${PDF}: ${error}")
endif()
# Rows of the listing whose type is "image" (soft masks are listed too).
string(REGEX MATCHALL "\n *[0-9]+ +[0-9]+ +image " images "${listing}")
list(LENGTH images image_count)
if(NOT image_count EQUAL figure_count)
    message(FATAL_ERROR "The help document holds ${image_count} pictures for "
                        "${figure_count} figures; see the build's warnings for the missing ones")
endif()
message(STATUS "Help document complete: ${figure_count} pictures, ${VERSION}")
