# Windows executables: the version resource, the icon and the manifest (long
# paths, UTF-8 code page) in each; corvane.exe is a window program (no console),
# corvane-cli.exe a console program. The installer and the portable zip are
# made from the installed tree by scripts/windows-package.sh.
set(CORVANE_WINDOWS_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

function(corvane_windows_resources target description)
    set(CORVANE_ICO ${CORVANE_WINDOWS_PACKAGING_DIR}/corvane.ico)
    set(CORVANE_MANIFEST ${CORVANE_WINDOWS_PACKAGING_DIR}/corvane.manifest)
    set(CORVANE_RC_NAME ${target})
    set(CORVANE_RC_DESCRIPTION ${description})
    set(rc ${CMAKE_BINARY_DIR}/generated/${target}.rc)
    configure_file(${CORVANE_WINDOWS_PACKAGING_DIR}/corvane.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()

enable_language(RC)
corvane_windows_resources(corvane-cli "Corvane command line")
if(TARGET corvane)
    corvane_windows_resources(corvane "Corvane")
    set_target_properties(corvane PROPERTIES WIN32_EXECUTABLE ON)
endif()
