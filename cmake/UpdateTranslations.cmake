# Gathers the window's texts into a .ts file with Qt's lupdate. lupdate's own
# C++ reader (Qt 6.4) does not know nested namespace definitions
# ("namespace corvane::gui {") and would file every text under a context the
# program never asks for; the sources are handed to it with those spelled
# out as two namespaces, line for line.
#   cmake -DLUPDATE=... -DSOURCE_DIR=src/gui -DWORK_DIR=... -DTS_FILE=... -P UpdateTranslations.cmake
# Headers first: lupdate learns the classes from them.
file(GLOB_RECURSE headers RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.h)
file(GLOB_RECURSE bodies RELATIVE ${SOURCE_DIR} ${SOURCE_DIR}/*.cpp)
set(sources ${headers} ${bodies})
file(REMOVE_RECURSE ${WORK_DIR})
set(copies)
foreach(source ${sources})
    file(READ ${SOURCE_DIR}/${source} text)
    string(REGEX REPLACE "namespace ([A-Za-z_]+)::([A-Za-z_]+) {" "namespace \\1 { namespace \\2 {"
           text "${text}")
    string(REGEX REPLACE "} // namespace ([A-Za-z_]+)::([A-Za-z_]+)" "} }" text "${text}")
    # Under gui/, so that lupdate finds "gui/..." includes as the compiler does.
    file(WRITE ${WORK_DIR}/gui/${source} "${text}")
    list(APPEND copies ${WORK_DIR}/gui/${source})
endforeach()
execute_process(COMMAND ${LUPDATE} -silent -locations none -no-obsolete -I ${WORK_DIR} ${copies}
                        -ts ${TS_FILE}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lupdate failed (${result})")
endif()
