#!/usr/bin/env bash
# Checks that every tracked C++ file (.cpp, .h) is formatted as .clang-format
# says, with clang-format 14 (the version Debian 12 ships; other versions
# format some constructs differently). Lists the files that are not.
# Usage: scripts/check-format.sh [--fix]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# Exit status: 0 formatted, 1 not, 77 skipped (no clang-format 14 here).
formatter=${CLANG_FORMAT:-clang-format-14}
if ! command -v "$formatter" >/dev/null; then
    other=$(clang-format --version 2>/dev/null | grep -o 'version [0-9]*' || true)
    echo "check-format.sh: skipped: $formatter is not installed${other:+ (this system offers clang-format ${other#version })};" \
        "the formatting is checked with version 14 (scripts/setup.sh --checks installs it where the system offers it)"
    exit 77
fi
if ! "$formatter" --version | grep -q "version 14\."; then
    echo "check-format.sh: skipped: $formatter is not clang-format 14: $("$formatter" --version)"
    exit 77
fi
cd "$root"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
    "$formatter" -i "${files[@]}"
    exit 0
fi
unformatted=()
for f in "${files[@]}"; do
    if ! "$formatter" --dry-run --Werror "$f" >/dev/null 2>&1; then
        unformatted+=("$f")
    fi
done
if [ ${#unformatted[@]} -gt 0 ]; then
    echo "Not formatted (fix with scripts/check-format.sh --fix):"
    printf '  %s\n' "${unformatted[@]}"
    echo "check-format.sh: ${#unformatted[@]} of ${#files[@]} files not formatted"
    exit 1
fi
echo "check-format.sh: all ${#files[@]} files formatted"
