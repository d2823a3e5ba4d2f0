#!/usr/bin/env bash
# The Windows libraries of the full Windows build, cross-built here with
# Debian's MinGW-w64 (posix threads) from Debian's own source packages, into a
# cache outside the checkout:
#
#   ${CORVANE_CACHE:-/var/cache/corvane}/mingw-<key>/
#       prefix/          the CMake prefix (CMAKE_PREFIX_PATH) of every library
#       prefix/bin/      the DLLs the programs load
#       stamps/NAME      one per finished library (an interrupted run resumes)
#       logs/NAME.log    each library's build log, with its wall and CPU time
#       src/, build/     unpacked sources and build folders
#
# <key> is a hash of the source versions, of the compiler's version and of
# this script's common part (the toolchain and how sources are unpacked), so
# that a change of any of them builds into a new folder. Each part's stamp
# holds the hash of that part's own recipe (its build_NAME function below): a
# changed recipe rebuilds that part alone, not the hour of Qt.
#
#   scripts/windows-deps.sh [PART...]     builds the parts (default: all)
#   scripts/windows-deps.sh --prefix      prints the prefix, builds nothing
#   scripts/windows-deps.sh --status      prints which parts are in the cache
#
# Parts: zlib fribidi harfbuzz sqlite3 (small, minutes; "small" names them
# all), libunibreak (on request) and qtbase (Qt 6 Core, Gui, Widgets, PrintSupport with the windows
# platform plugin and styles: about an hour of two cores; built with nice).
# Each part holds a lock of its own (flock), so two runs never build the same
# part at once; the second waits and then finds the stamp.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
script=$root/scripts/windows-deps.sh
cache=${CORVANE_CACHE:-/var/cache/corvane}
host=x86_64-w64-mingw32
cc=$host-gcc-posix
cxx=$host-g++-posix
small_parts=(zlib fribidi harfbuzz sqlite3)
# libunibreak is built only when asked for: Debian's mirror here serves its
# .dsc but not its source tarball.
all_parts=("${small_parts[@]}" qtbase libunibreak)
declare -A source_package=([fribidi]=fribidi [libunibreak]=libunibreak [harfbuzz]=harfbuzz
    [sqlite3]=sqlite3 [qtbase]=qt6-base)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi

die() {
    echo "windows-deps: $*" >&2
    exit 1
}

# A deb-src entry for the mirror apt already uses, read from the system's own
# list; then a normal apt-get update (an update with only a deb-src list would
# drop the binary package lists).
ensure_deb_src() {
    if apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Version:'; then return 0; fi
    local list=/etc/apt/sources.list.d/debian.sources uri suite
    [ -r "$list" ] || die "no $list to read Debian's mirror from; add a deb-src line yourself"
    uri=$(awk '/^URIs:/ { print $2; exit }' "$list")
    suite=$(awk '/^Suites:/ { print $2; exit }' "$list")
    [ -n "$uri" ] && [ -n "$suite" ] || die "cannot read the mirror and suite from $list"
    echo "windows-deps: adding a deb-src entry for $uri $suite"
    printf 'Types: deb-src\nURIs: %s\nSuites: %s\nComponents: main\nSigned-By: %s\n' \
        "$uri" "$suite" /usr/share/keyrings/debian-archive-keyring.gpg |
        $sudo tee /etc/apt/sources.list.d/corvane-src.sources >/dev/null
    $sudo apt-get update -qq || die "apt-get update failed"
}

ensure_tools() {
    local missing=()
    command -v "$cxx" >/dev/null || missing+=(g++-mingw-w64-x86-64-posix)
    [ -f /usr/$host/lib/libz.a ] || missing+=(libz-mingw-w64-dev)
    command -v ninja >/dev/null || missing+=(ninja-build)
    command -v tclsh >/dev/null || missing+=(tcl)
    command -v dpkg-source >/dev/null || missing+=(dpkg-dev)
    [ -f /usr/lib/x86_64-linux-gnu/cmake/Qt6HostInfo/Qt6HostInfoConfig.cmake ] || missing+=(qt6-base-dev)
    if [ ${#missing[@]} -gt 0 ]; then
        echo "windows-deps: installing ${missing[*]}"
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
            "${missing[@]}" >/dev/null || die "cannot install ${missing[*]}"
    fi
}

source_version() {
    apt-cache showsrc "$1" | awk '/^Version:/ { print $2 }' | sort -V | tail -1
}

compute_key() {
    {
        local name
        for name in "${!source_package[@]}"; do
            echo "$name $(source_version "${source_package[$name]}")"
        done | sort
        dpkg-query -W -f='${Version}\n' libz-mingw-w64-dev
        "$cxx" --version | head -1
        toolchain_text
        declare -f unpack
    } | sha256sum | cut -c1-12
}

toolchain_text() {
    cat <<EOF
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER $cc)
set(CMAKE_CXX_COMPILER $cxx)
set(CMAKE_RC_COMPILER $host-windres)
set(CMAKE_FIND_ROOT_PATH /usr/$host ${prefix:-})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
EOF
}

# Unpacks Debian's source package (patches applied) into src/NAME and prints
# the folder. The downloads are kept in $cache/sources for every key.
unpack() {
    local package=$1 version tree
    version=$(source_version "$package")
    tree=$dir/src/$package
    if [ ! -f "$tree/.unpacked" ]; then
        (
            cd "$cache/sources"
            flock 8
            if ! ls "${package}_${version#*:}".dsc >/dev/null 2>&1; then
                apt-get source --download-only -qq "$package=$version" >&2
            fi
            rm -rf "$tree"
            dpkg-source -x "${package}_${version#*:}.dsc" "$tree" >&2
            touch "$tree/.unpacked"
        ) 8>"$cache/sources/.lock"
    fi
    echo "$tree"
}

build_zlib() {
    # Debian's own MinGW zlib, linked statically into the programs.
    cp /usr/$host/include/zlib.h /usr/$host/include/zconf.h "$prefix/include/"
    cp /usr/$host/lib/libz.a "$prefix/lib/"
    printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: zlib\nDescription: zlib compression library\nVersion: %s\nLibs: -L${libdir} -lz\nCflags: -I${includedir}\n' \
        "$prefix" "$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev | sed 's/+.*//')" \
        >"$prefix/lib/pkgconfig/zlib.pc"
}

build_fribidi() {
    local src out
    src=$(unpack fribidi)
    out=$dir/build/fribidi
    rm -rf "$out"
    mkdir -p "$out"
    cd "$out"
    "$src/configure" --host=$host CC=$cc --prefix="$prefix" --disable-static --enable-shared \
        --disable-docs --disable-debug
    make -j2 -C lib
    make -C lib install
    make install-pkgconfigDATA || true
}

build_libunibreak() {
    local src out
    src=$(unpack libunibreak)
    out=$dir/build/libunibreak
    rm -rf "$out"
    mkdir -p "$out"
    cd "$out"
    "$src/configure" --host=$host CC=$cc --prefix="$prefix" --disable-static --enable-shared
    make -j2
    make install
}

build_harfbuzz() {
    local src
    src=$(unpack harfbuzz)
    cmake -S "$src" -B "$dir/build/harfbuzz" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$dir/toolchain.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DBUILD_SHARED_LIBS=ON \
        -DHB_BUILD_SUBSET=ON -DHB_HAVE_FREETYPE=OFF -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF \
        -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_INTROSPECTION=OFF -DHB_BUILD_UTILS=OFF \
        -DHB_HAVE_GDI=OFF -DHB_HAVE_DIRECTWRITE=OFF -DHB_HAVE_UNISCRIBE=OFF
    cmake --build "$dir/build/harfbuzz" -j2
    cmake --install "$dir/build/harfbuzz"
    # HarfBuzz's install rule leaves the subsetter's DLL out (only its import
    # library goes in); the programs load it, so it goes beside the others.
    cp "$dir/build/harfbuzz/libharfbuzz-subset.dll" "$prefix/bin/"
}

build_sqlite3() {
    # The amalgamation (sqlite3.c) is made natively from the source tree
    # (needs tclsh), then built as one DLL.
    local src out
    src=$(unpack sqlite3)
    out=$dir/build/sqlite3
    rm -rf "$out"
    mkdir -p "$out"
    cd "$out"
    "$src/configure" >/dev/null
    make sqlite3.c sqlite3.h
    $cc -O2 -shared -DSQLITE_API='__declspec(dllexport)' -DSQLITE_THREADSAFE=1 \
        -DSQLITE_DEFAULT_FOREIGN_KEYS=1 -DSQLITE_ENABLE_FTS5 sqlite3.c -o libsqlite3-0.dll \
        -Wl,--out-implib,libsqlite3.dll.a
    cp libsqlite3-0.dll "$prefix/bin/"
    cp libsqlite3.dll.a "$prefix/lib/"
    cp sqlite3.h sqlite3ext.h "$prefix/include/" 2>/dev/null || cp sqlite3.h "$prefix/include/"
    printf 'prefix=%s\nlibdir=${prefix}/lib\nincludedir=${prefix}/include\n\nName: SQLite\nDescription: SQL database engine\nVersion: %s\nLibs: -L${libdir} -lsqlite3\nCflags: -I${includedir}\n' \
        "$prefix" "$(source_version sqlite3)" >"$prefix/lib/pkgconfig/sqlite3.pc"
}

# Debian's qtbase source leaves out src/3rdparty/wintab (its licence does
# not permit changes), which the windows platform plugin's tablet support
# needs: tablet events are off (Corvane has no use for them).
#
# Qt 6.4's windows plugin still reaches for dynamic OpenGL in one place
# (isSoftwareGl) when OpenGL is off: that test is made to need OpenGL too.
build_qtbase() {
    local src
    src=$(unpack qt6-base)
    sed -i 's/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
        "$src/src/plugins/platforms/windows/qwindowswindow.cpp"
    local launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi
    nice -n 19 cmake -S "$src" -B "$dir/build/qtbase" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$dir/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" "${launcher[@]}" \
        -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF \
        -DFEATURE_sql=OFF -DFEATURE_network=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
        -DFEATURE_testlib=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF \
        -DFEATURE_printsupport=ON -DFEATURE_system_zlib=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
        -DFEATURE_system_pcre2=OFF -DFEATURE_system_doubleconversion=OFF \
        -DFEATURE_tabletevent=OFF
    nice -n 19 cmake --build "$dir/build/qtbase" -j2
    nice -n 19 cmake --install "$dir/build/qtbase"
}

# What a part's stamp must hold: the hash of its recipe and source version.
recipe_hash() {
    { declare -f "build_$1"; source_version "${source_package[$1]:-none}" 2>/dev/null || true; } |
        sha256sum | cut -c1-16
}

# Builds one part under its lock, unless its stamp says it is built; the log
# ends with the wall and CPU time (/usr/bin/time -v).
build_part() {
    local part=$1 log=$dir/logs/$1.log
    (
        flock 9
        local recipe
        recipe=$(recipe_hash "$part")
        if [ "$(head -1 "$dir/stamps/$part" 2>/dev/null)" = "$recipe" ]; then
            echo "$part: in the cache"
            exit 0
        fi
        echo "$part: building (log: $log)"
        local start=$SECONDS
        local timer=()
        if [ -x /usr/bin/time ]; then timer=(/usr/bin/time -v -o "$log.time"); fi
        if ! "${timer[@]}" bash -c "$(declare -p dir prefix cache host cc cxx source_package script); \
            $(declare -f die source_version unpack "build_$part"); set -euo pipefail; \
            shopt -s inherit_errexit; build_$part" \
            >"$log" 2>&1; then
            tail -30 "$log" >&2
            echo "$part: FAILED after $((SECONDS - start)) s (log: $log)" >&2
            exit 1
        fi
        if [ -f "$log.time" ]; then cat "$log.time" >>"$log" && rm -f "$log.time"; fi
        echo "$part: built in $((SECONDS - start)) s"
        printf '%s\nwall %s s, %s\n' "$recipe" "$((SECONDS - start))" "$(date -u +%FT%TZ)" >"$dir/stamps/$part"
    ) 9>"$dir/locks/$part.lock"
}

# Asking builds and changes nothing: without a deb-src entry it fails.
case "${1:-}" in
--prefix | --status)
    apt-cache showsrc qt6-base 2>/dev/null | grep -q '^Version:' ||
        die "no deb-src entry: apt cannot name the source versions (run scripts/windows-deps.sh to add one)"
    command -v "$cxx" >/dev/null || die "MinGW-w64 ($cxx) is not installed"
    ;;
*)
    ensure_deb_src
    ensure_tools
    ;;
esac
key=$(compute_key)
dir=$cache/mingw-$key
prefix=$dir/prefix

case "${1:-}" in
--prefix)
    echo "$prefix"
    exit 0
    ;;
--status)
    for part in "${all_parts[@]}"; do
        if [ "$(head -1 "$dir/stamps/$part" 2>/dev/null)" = "$(recipe_hash "$part")" ]; then
            echo "$part: built"
        else
            echo "$part: missing"
        fi
    done
    exit 0
    ;;
esac

mkdir -p "$cache/sources" "$dir"/{stamps,logs,locks,src,build} "$prefix"/{bin,lib/pkgconfig,include}
toolchain_text >"$dir/toolchain.cmake.$$"
mv -f "$dir/toolchain.cmake.$$" "$dir/toolchain.cmake"

parts=("$@")
if [ ${#parts[@]} -eq 0 ]; then parts=("${all_parts[@]}"); fi
if [ "${parts[0]}" = small ]; then parts=("${small_parts[@]}"); fi
mkdir -p "$prefix/lib/pkgconfig"
status=0
for part in "${parts[@]}"; do
    declare -F "build_$part" >/dev/null || die "no part named $part (parts: ${all_parts[*]})"
    build_part "$part" || status=1
done
echo "windows-deps: prefix $prefix"
exit $status
