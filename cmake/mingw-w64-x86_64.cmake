# Cross-build for 64-bit Windows with Debian's MinGW-w64 (the posix thread
# model, for std::thread and std::mutex):
#   cmake -S . -B build-windows -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake
# builds the core, corvane-cli and the core's tests (CORVANE_CORE_ONLY),
# linked statically, without the built-in PDF writer: Debian has no MinGW
# builds of Qt or HarfBuzz.
#
# With the Windows libraries that scripts/windows-deps.sh cross-builds from
# Debian's sources,
#   ... -DCORVANE_WINDOWS_DEPS=$(scripts/windows-deps.sh --prefix)
# builds the built-in PDF writer too, and with Qt in that cache the whole
# program: corvane.exe as well. These builds link to the DLLs of the cache
# and of MinGW's runtime, which the installer ships beside the programs.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)

# The compiler checks (try_compile) see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CORVANE_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${CORVANE_WINDOWS_DEPS})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

if(CORVANE_WINDOWS_DEPS)
    set(CMAKE_PREFIX_PATH ${CORVANE_WINDOWS_DEPS})
    # Qt's host tools (moc, rcc, uic) are Debian's own.
    set(QT_HOST_PATH /usr)
    set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake)
    # pkg-config finds the Windows libraries only.
    set(ENV{PKG_CONFIG_LIBDIR} ${CORVANE_WINDOWS_DEPS}/lib/pkgconfig)
    set(ENV{PKG_CONFIG_PATH} "")
    set(CORVANE_BUILTIN_PDF ON CACHE BOOL "" FORCE)
    # Qt counts once scripts/windows-deps.sh has stamped it finished (its
    # files appear in the prefix while it is still being installed).
    if(EXISTS ${CORVANE_WINDOWS_DEPS}/../stamps/qtbase)
        set(CORVANE_CORE_ONLY OFF CACHE BOOL "" FORCE)
    else()
        set(CORVANE_CORE_ONLY ON CACHE BOOL "" FORCE)
    endif()
    set(CORVANE_BUILD_BENCH OFF CACHE BOOL "" FORCE)
    # The guide is made by the Linux build (it runs the program's windows).
    set(CORVANE_BUILD_DOCS OFF CACHE BOOL "" FORCE)
else()
    # The programs run under Wine without MinGW's runtime DLLs beside them.
    set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
    set(CORVANE_CORE_ONLY ON CACHE BOOL "" FORCE)
    set(CORVANE_BUILTIN_PDF OFF CACHE BOOL "" FORCE)
endif()
