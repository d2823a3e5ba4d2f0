cmake_minimum_required(VERSION 3.22)

# Turns the configured guide SOURCE into the PDF OUTPUT with CONVERTER:
# wkhtmltopdf, or corvane-guide-pdf when RENDERER is "qt".
# Figures whose picture is missing in GUIDE_DIR are left out (with a warning),
# so a guide can always be built; a converter failure leaves no PDF and is
# reported, and the install-layout test then points at it.
foreach(var CONVERTER SOURCE STYLE GUIDE_DIR OUTPUT)
    if(NOT DEFINED ${var})
        message(FATAL_ERROR "${var} is not set")
    endif()
endforeach()

file(READ ${SOURCE} html)

# Figures are written as <figure data-image="images/NAME.png"> ... </figure>.
set(pos 0)
set(missing "")
while(TRUE)
    string(SUBSTRING "${html}" ${pos} -1 rest)
    string(FIND "${rest}" "<figure data-image=\"" start)
    if(start EQUAL -1)
        break()
    endif()
    math(EXPR start "${pos} + ${start}")
    math(EXPR name_at "${start} + 20")
    string(SUBSTRING "${html}" ${name_at} -1 rest)
    string(FIND "${rest}" "\"" name_length)
    string(SUBSTRING "${rest}" 0 ${name_length} image)
    string(FIND "${rest}" "</figure>" end)
    if(end EQUAL -1)
        message(FATAL_ERROR "Unclosed figure for ${image} in ${SOURCE}")
    endif()
    math(EXPR end "${name_at} + ${end} + 9")
    if(EXISTS ${GUIDE_DIR}/${image})
        set(pos ${end})
    else()
        list(APPEND missing ${image})
        string(SUBSTRING "${html}" 0 ${start} before)
        string(SUBSTRING "${html}" ${end} -1 after)
        set(html "${before}${after}")
        set(pos ${start})
    endif()
endwhile()
if(missing)
    message(WARNING "The user guide is built without these pictures: ${missing}")
endif()

file(WRITE ${GUIDE_DIR}/corvane-guide.html "${html}")
file(COPY_FILE ${STYLE} ${GUIDE_DIR}/guide.css)

get_filename_component(output_dir ${OUTPUT} DIRECTORY)
file(MAKE_DIRECTORY ${output_dir})
set(partial ${OUTPUT}.part)
file(REMOVE ${partial})
if(RENDERER STREQUAL "qt")
    set(ENV{QT_QPA_PLATFORM} offscreen)
    execute_process(
        COMMAND ${CONVERTER} ${GUIDE_DIR}/corvane-guide.html ${GUIDE_DIR}/guide.css ${partial}
            "Corvane User Guide"
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output
        TIMEOUT 300)
else()
    execute_process(
        COMMAND ${CONVERTER} --quiet
            --enable-local-file-access
            --page-size Letter
            --margin-top 18mm --margin-bottom 18mm
            --margin-left 18mm --margin-right 18mm
            --title "Corvane User Guide"
            ${GUIDE_DIR}/corvane-guide.html ${partial}
        RESULT_VARIABLE result
        OUTPUT_VARIABLE output
        ERROR_VARIABLE output
        TIMEOUT 300)
endif()
if(result EQUAL 0 AND EXISTS ${partial})
    file(RENAME ${partial} ${OUTPUT})
else()
    file(REMOVE ${partial})
    message(WARNING "${CONVERTER} could not build the user guide (${result}):\n${output}")
endif()
