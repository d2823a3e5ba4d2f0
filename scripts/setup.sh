#!/usr/bin/env bash
# Installs the Debian packages Corvane needs (only those missing) and builds it
# into build/: the given targets, or everything. Safe to run again: a second
# run installs nothing and rebuilds only what changed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(cmake g++ make pkg-config libgtest-dev libgmock-dev libbenchmark-dev
    qt6-base-dev poppler-utils xvfb xauth fonts-liberation
    clang libclang-rt-14-dev clang-format-14 clang-tidy-14 python3
    libcairo2-dev libpango1.0-dev fonts-dejavu-core)
# Installed only where the system offers it (Debian 13 and Raspberry Pi OS 13
# no longer do): Corvane then makes its PDFs with its own writer. The FAT
# tools give the end-to-end test a case-insensitive folder (else it is skipped).
optional_packages=(wkhtmltopdf dosfstools fusefat)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
updated=""
apt_update() {
    if [ -z "$updated" ]; then
        $sudo apt-get update -qq
        updated=1
    fi
}
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
# The version apt would install, or nothing when no package list offers one.
candidate() {
    apt-cache policy "$1" 2>/dev/null | awk '$1 == "Candidate:" && $2 != "(none)" { print $2 }'
}

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done
for p in "${optional_packages[@]}"; do
    installed "$p" && continue
    # Empty package lists (a fresh container) offer nothing: read them first.
    if [ -z "$(candidate "$p")" ] && ! compgen -G '/var/lib/apt/lists/*_Packages*' >/dev/null; then
        apt_update
    fi
    if [ -n "$(candidate "$p")" ]; then
        missing+=("$p")
    else
        echo "Not installing $p: this system offers no package of it"
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    apt_update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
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
cmake "${configure[@]}" "${extra[@]}" >/dev/null
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$root/build" -j"$jobs" "${targets[@]}"
