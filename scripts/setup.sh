#!/usr/bin/env bash
# Installs the Debian packages Corvane needs (only those missing) and builds it
# into build/: the given targets, or everything. Safe to run again: a second
# run installs nothing and rebuilds only what changed.
# Usage: scripts/setup.sh [--checks] [TARGET...]
#   --checks  also installs the tools test.sh's checks use (clang and its
#             sanitizer runtime, clang-format, clang-tidy, what cpack needs
#             for the Debian package); ./run.sh needs none of them.
# Works on Debian 12 and 13 and on Raspberry Pi OS: nothing is asked for by a
# version that a release may lack without looking it up first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

checks=""
if [ "${1:-}" = "--checks" ]; then
    checks=1
    shift
fi

# The build, the tests, the reports and the fonts they are drawn with
# (Liberation Sans for Arial, DejaVu, Droid Sans Fallback for Chinese,
# Japanese and Korean names, Symbola for symbols and emoji).
packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev libharfbuzz-dev libfribidi-dev libfontconfig-dev zlib1g-dev libsqlite3-dev
    poppler-utils qpdf xvfb xauth python3
    fonts-liberation fonts-dejavu-core fonts-droid-fallback fonts-symbola)
# Each line: the versions to try, first offered first. clang-format and
# clang-tidy 14 are the versions the formatting and clang-tidy stages hold
# the code to; a release without them gets its own default.
check_choices=("clang-14 clang" "libclang-rt-14-dev libclang-rt-dev"
    "clang-format-14 clang-format" "clang-tidy-14 clang-tidy"
    llvm          # llvm-symbolizer, which the sanitizers' reports need (else they warn)
    dpkg-dev file) # and cpack's Debian package
# Installed only where the system offers it (Debian 13 and Raspberry Pi OS 13
# no longer do): Corvane then makes its PDFs with its own writer. The FAT
# tools give the end-to-end test a case-insensitive folder (else it is skipped).
optional_packages=(wkhtmltopdf dosfstools fusefat
    # Corvane for Windows from here (scripts/windows-tests.sh, windows-deps.sh,
    # windows-package.sh): MinGW-w64, Wine, NSIS, and what the Wine walk drives.
    g++-mingw-w64-x86-64-posix libz-mingw-w64-dev googletest wine64 nsis zip unzip
    ninja-build tcl xdotool imagemagick)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
mkdir -p "$root/build"
log="$root/build/setup-apt.log"
: >"$log"

# Runs an apt command with its output in the log; on failure shows the log.
apt_quiet() {
    if ! DEBIAN_FRONTEND=noninteractive $sudo "$@" >>"$log" 2>&1; then
        echo "setup.sh: '$*' failed; its output ($log):" >&2
        tail -n 40 "$log" >&2
        exit 1
    fi
}
updated=""
apt_update() {
    if [ -z "$updated" ]; then
        echo "Reading the package lists (apt-get update)"
        apt_quiet apt-get update
        updated=1
    fi
}
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
# Whether apt offers a package. Empty package lists (a fresh container) offer
# nothing: they are read first.
offered() {
    if ! compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then apt_update; fi
    apt-cache policy "$1" 2>/dev/null | awk '$1 == "Candidate:" && $2 != "(none)" { found = 1 } END { exit !found }'
}

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done
if [ -n "$checks" ]; then
    for choice in "${check_choices[@]}"; do
        chosen=""
        for p in $choice; do
            if installed "$p"; then
                chosen=$p
                break
            fi
        done
        [ -n "$chosen" ] && continue
        for p in $choice; do
            if offered "$p"; then
                chosen=$p
                missing+=("$p")
                break
            fi
        done
        [ -n "$chosen" ] || echo "Not installing ${choice// / or }: this system offers none of them"
    done
fi
for p in "${optional_packages[@]}"; do
    installed "$p" && continue
    if offered "$p"; then
        missing+=("$p")
    else
        echo "Not installing $p: this system offers no package of it (the built-in PDF writer is used)"
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    apt_update
    echo "Installing ${#missing[@]} packages and what they need: ${missing[*]}"
    apt_quiet apt-get install -y --no-install-recommends "${missing[@]}"
fi

jobs=$(nproc)
# The build type is chosen once, when build/ is made; a folder configured
# before (say as Debug) keeps its own. Extra CMake options come from
# CORVANE_CMAKE_OPTIONS (test.sh turns warnings into errors with it).
configure=(-S "$root" -B "$root/build")
if [ ! -f "$root/build/CMakeCache.txt" ]; then
    configure+=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
    if command -v ccache >/dev/null; then configure+=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
fi
read -r -a extra <<<"${CORVANE_CMAKE_OPTIONS:-}"
build_log="$root/build/setup-build.log"
echo "Configuring build/ (CMake)"
if ! cmake "${configure[@]}" "${extra[@]}" >"$build_log" 2>&1; then
    cat "$build_log" >&2
    exit 1
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
# A first build takes about 10 minutes on 2 cores; its log is in build/.
echo "Building ${*:-everything} in build/ with $jobs jobs (log: build/setup-build.log)"
if ! cmake --build "$root/build" -j"$jobs" "${targets[@]}" >"$build_log" 2>&1; then
    grep -E -A5 'error:|Error [0-9]|undefined reference' "$build_log" | head -n 80 >&2 || true
    echo "setup.sh: the build failed; its output is in $build_log" >&2
    exit 1
fi
# Warnings are not errors outside test.sh, but they are shown.
grep -E -A3 'warning:' "$build_log" || true
