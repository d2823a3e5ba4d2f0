cmake_minimum_required(VERSION 3.22)

# Installs the build folder BUILD_DIR into a fresh folder below WORK_DIR
# (through DESTDIR, as a package build does) and checks that every path of
# EXPECTED ("|"-separated, relative to the prefix) is a non-empty file.
foreach(var BUILD_DIR WORK_DIR EXPECTED)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

set(prefix /usr)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(ENV{DESTDIR} ${WORK_DIR})
execute_process(
    COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
    RESULT_VARIABLE result
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed (${result}):\n${output}")
endif()

string(REPLACE "|" ";" expected "${EXPECTED}")
set(missing "")
foreach(path IN LISTS expected)
    set(file ${WORK_DIR}${prefix}/${path})
    if(NOT EXISTS ${file} OR IS_DIRECTORY ${file})
        list(APPEND missing ${path})
    else()
        file(SIZE ${file} size)
        if(size EQUAL 0)
            list(APPEND missing "${path} (empty)")
        endif()
    endif()
endforeach()

# The programs must be executable after installation.
foreach(path IN LISTS expected)
    if(path MATCHES "^bin/" AND EXISTS ${WORK_DIR}${prefix}/${path})
        file(READ ${WORK_DIR}${prefix}/${path} head LIMIT 4 HEX)
        if(NOT head STREQUAL "7f454c46")
            list(APPEND missing "${path} (not an executable)")
        endif()
    endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
if(missing)
    string(REPLACE ";" "\n  " missing "${missing}")
    message(FATAL_ERROR "Missing after installation under ${prefix}:\n  ${missing}")
endif()
message(STATUS "Installed layout complete: ${EXPECTED}")
