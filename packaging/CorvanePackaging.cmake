# Desktop integration and the Debian package. Included at the end of the
# top-level CMakeLists.txt, after every target exists.

set(CORVANE_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})

if(CORVANE_BUILD_GUI)
    install(FILES ${CORVANE_PACKAGING_DIR}/corvane.desktop
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/applications)

    # One PNG per size, named corvane-<size>.png, into the hicolor theme.
    file(GLOB corvane_icons ${PROJECT_SOURCE_DIR}/src/gui/resources/icons/corvane-*.png)
    foreach(icon IN LISTS corvane_icons)
        get_filename_component(icon_name ${icon} NAME_WE)
        string(REGEX MATCH "[0-9]+$" icon_size ${icon_name})
        if(icon_size)
            install(FILES ${icon}
                DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/${icon_size}x${icon_size}/apps
                RENAME corvane.png)
        endif()
    endforeach()
endif()

# Checks that `cmake --install` lays out every file where the desktop and the
# Help button look for it. It installs the finished build into a temporary
# folder, so it builds nothing itself.
if(CORVANE_BUILD_TESTS)
    set(expected_files ${CMAKE_INSTALL_BINDIR}/corvane-cli)
    if(CORVANE_BUILD_GUI)
        list(APPEND expected_files
            ${CMAKE_INSTALL_BINDIR}/corvane
            ${CMAKE_INSTALL_DATAROOTDIR}/applications/corvane.desktop
            ${CMAKE_INSTALL_DATAROOTDIR}/icons/hicolor/256x256/apps/corvane.png)
        # Set by docs/ when the help document is built and installed.
        get_property(help_document GLOBAL PROPERTY CORVANE_INSTALLED_HELP_DOCUMENT)
        if(help_document)
            list(APPEND expected_files ${help_document})
        endif()
    endif()
    string(REPLACE ";" "|" expected_files "${expected_files}")
    add_test(NAME install_layout
        COMMAND ${CMAKE_COMMAND}
            -DBUILD_DIR=${CMAKE_BINARY_DIR}
            -DWORK_DIR=${CMAKE_BINARY_DIR}/install-layout-check
            -DEXPECTED=${expected_files}
            -P ${CORVANE_PACKAGING_DIR}/CheckInstallLayout.cmake)
endif()

# The Debian package: `cpack -G DEB` in the build folder.
set(CPACK_PACKAGE_NAME corvane)
set(CPACK_PACKAGE_VENDOR "Corvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Corvane developers <corvane@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Message logs and ICS-309 Communications Logs from Winlink mail")
set(CPACK_PACKAGE_DESCRIPTION
    "Corvane reads the mail a Winlink station keeps on disk - the message index
and recipient file of RMS Express, or the mailbox of Pat - without ever
writing to it, lists the messages of the chosen mail folders and date-time
range, and writes exactly those messages as a CSV message log and as an
ICS-309 Communications Log in PDF, drawn by its own PDF writer (or converted
by wkhtmltopdf where it is installed). It comes as a desktop program
(corvane) and a command-line program for scripts (corvane-cli).")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_PACKAGE_NAME corvane)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Corvane developers <corvane@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# No Homepage field: the project has no public page yet.
# The Qt, HarfBuzz, fribidi, fontconfig, zlib and C++ runtime
# libraries come from dpkg-shlibdeps; the
# fonts the built-in PDF writer draws with are run-time needs that no library
# link shows: Liberation Sans (Arial's metrics), DejaVu, Droid Sans Fallback
# (Chinese, Japanese and Korean) and Symbola (symbols and emoji). The HTML
# converter is optional: Debian 13 no longer has it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "fonts-liberation, fonts-dejavu-core, fonts-droid-fallback, fonts-symbola")
# poppler-utils: pdftotext checks that the converter kept every word on the paper.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "wkhtmltopdf, poppler-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")

include(CPack)
