#!/usr/bin/env bash
# Runs clang-tidy (the baseline in .clang-tidy) on the engine, src/core, with
# the compile commands of a build folder (default build/).
# Usage: scripts/check-tidy.sh [BUILD_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
# clang-tidy 14 is the version the baseline is kept clean with; CLANG_TIDY
# names another one to try by hand (e.g. CLANG_TIDY=clang-tidy-19).
# Exit status: 0 no findings, 1 findings, 2 no build to check, 77 skipped (no
# clang-tidy 14 here).
tidy=${CLANG_TIDY:-clang-tidy-14}
if ! command -v "$tidy" >/dev/null; then
    other=$(clang-tidy --version 2>/dev/null | grep -o 'version [0-9]*' || true)
    echo "check-tidy.sh: skipped: $tidy is not installed${other:+ (this system offers clang-tidy ${other#version })};" \
        "the baseline is checked with version 14 (scripts/setup.sh --checks installs it where the system offers it)"
    exit 77
fi
if [ ! -f "$build/compile_commands.json" ]; then
    echo "check-tidy.sh: no compile_commands.json in $build (configure it with CMake first)" >&2
    exit 2
fi
cd "$root"
# The Windows implementations of core/io are not in this build's compile
# commands (the Windows cross-build compiles them); everything else is.
mapfile -t files < <(git ls-files 'src/core/*.cpp' | grep -v '^src/core/io/windows/')
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# One clang-tidy per core, each on its share of the files.
printf '%s\n' "${files[@]}" |
    xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet >"$log" 2>/dev/null || true
if grep -q "warning:\|error:" "$log"; then
    grep -A3 "warning:\|error:" "$log"
    echo "check-tidy.sh: $(grep -c "warning:\|error:" "$log") findings in src/core"
    exit 1
fi
echo "check-tidy.sh: no findings in ${#files[@]} files of src/core"
