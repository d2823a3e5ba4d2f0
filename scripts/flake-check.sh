#!/usr/bin/env bash
# Runs tests again and again to find the ones that fail only sometimes: each
# test of the chosen suites is repeated until it fails or has passed N times
# (ctest --repeat until-fail:N). A test that fails even once is a fault to
# mend, not to rerun.
#
#   scripts/flake-check.sh [--build DIR] [--repeat N] [--no-converter] [SUITE...]
#
# SUITE is gui (the window's tests, gui_*), e2e (the end-to-end tests:
# reports.*, hostile.*, store_failures.*, pat.e2e, guards.*,
# csv_spreadsheet.*), reports (every report test, as test.sh's "Reports
# without wkhtmltopdf" stage picks them) or a ctest regular expression of
# your own; default: gui e2e. --no-converter hides wkhtmltopdf from PATH as
# that stage does. N defaults to 20; DIR to build/. Run it while the machine
# is busy (another build at the same time) to find races that a quiet
# machine hides. The exit status is ctest's: 0 only when every repetition of
# every test passed.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"
repeat=20
hide_converter=0
suites=()
while [ $# -gt 0 ]; do
    case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --repeat) repeat=$2; shift 2 ;;
    --no-converter) hide_converter=1; shift ;;
    -h | --help) sed -n '2,18p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) suites+=("$1"); shift ;;
    esac
done
[ ${#suites[@]} -gt 0 ] || suites=(gui e2e)

patterns=()
for suite in "${suites[@]}"; do
    case $suite in
    gui) patterns+=('^gui_') ;;
    e2e) patterns+=('^(reports|hostile|store_failures|pat|guards|csv_spreadsheet)\.') ;;
    reports) patterns+=('reports|ics309|Ics309') ;;
    *) patterns+=("$suite") ;;
    esac
done
regex=$(IFS='|'; echo "${patterns[*]}")

if [ $hide_converter -eq 1 ]; then
    # A PATH of links to every program but wkhtmltopdf.
    bin=$(mktemp -d)
    trap 'rm -rf "$bin"' EXIT
    IFS=: read -ra dirs <<<"$PATH"
    for dir in "${dirs[@]}"; do
        for entry in "$dir"/*; do
            [ "$(basename "$entry")" = wkhtmltopdf ] && continue
            [ -e "$bin/$(basename "$entry")" ] || ln -s "$entry" "$bin/" 2>/dev/null || true
        done
    done
    export PATH=$bin
fi

echo "flake-check: '$regex' in ${build#"$root"/}, until-fail:$repeat" \
    "$([ $hide_converter -eq 1 ] && echo '(wkhtmltopdf hidden)')"
cd "$build" && ctest --output-on-failure -R "$regex" --repeat "until-fail:$repeat"
