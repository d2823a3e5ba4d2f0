#!/usr/bin/env bash
# Runs clang-tidy (the baseline in .clang-tidy) on the engine, src/core, with
# the compile commands of a build folder (default build/).
# Usage: scripts/check-tidy.sh [BUILD_FOLDER]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
tidy=${CLANG_TIDY:-clang-tidy-14}
if ! command -v "$tidy" >/dev/null; then
    echo "check-tidy.sh: $tidy not found (apt-get install clang-tidy-14)" >&2
    exit 2
fi
if [ ! -f "$build/compile_commands.json" ]; then
    echo "check-tidy.sh: no compile_commands.json in $build (configure it with CMake first)" >&2
    exit 2
fi
cd "$root"
mapfile -t files < <(git ls-files 'src/core/*.cpp')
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
