#!/usr/bin/env bash
# Sets Corvane up (packages, build) and runs the whole test suite: every test
# under ctest (GUI tests offscreen, end-to-end tests with the real converter),
# the core tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and each fuzz target for a few seconds (FUZZ_SECONDS, default 10).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT

# Runs ctest in a build folder and adds its counts to the summary.
run_ctest() {
    local build=$1 log
    log=$(mktemp)
    local status=0
    (cd "$build" && ctest --output-on-failure -j"$jobs") 2>&1 | tee "$log" || status=$?
    sed -n 's/.* tests passed, \([0-9]*\) tests failed out of \([0-9]*\)$/\1 \2/p' "$log" >>"$summary"
    rm -f "$log"
    return $status
}

echo "== Tests"
run_ctest "$root/build"

echo "== Core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON \
    -DCORVANE_BUILD_GUI=OFF -DCORVANE_BUILD_BENCH=OFF -DCORVANE_BUILD_DOCS=OFF >/dev/null
cmake --build "$root/build-asan" -j"$jobs" >/dev/null
export ASAN_OPTIONS=detect_leaks=1
run_ctest "$root/build-asan"

echo "== Fuzz targets"
"$root/fuzz/run.sh" "${FUZZ_SECONDS:-10}"

echo "== Reports without wkhtmltopdf"
# As on a system that offers no converter (Debian 13): the report tests and
# the README's main command with wkhtmltopdf hidden from PATH.
reports_without_converter() {
    local bin log status=0 dir entry
    bin=$(mktemp -d)
    log=$(mktemp)
    local IFS=:
    for dir in $PATH; do
        for entry in "$dir"/*; do
            [ "$(basename "$entry")" = wkhtmltopdf ] && continue
            [ -e "$bin/$(basename "$entry")" ] || ln -s "$entry" "$bin/" 2>/dev/null || true
        done
    done
    unset IFS
    if PATH=$bin command -v wkhtmltopdf >/dev/null; then
        echo "wkhtmltopdf is still on PATH"
        status=1
    fi
    (cd "$root/build" && PATH=$bin ctest --output-on-failure -j"$jobs" -R 'reports|ics309|Ics309') \
        2>&1 | tee "$log" || status=$?
    sed -n 's/.* tests passed, \([0-9]*\) tests failed out of \([0-9]*\)$/\1 \2/p' "$log" >>"$summary"
    local pdf="$root/build/sample-home/Data/ICS309.pdf"
    rm -f "$pdf"
    if PATH=$bin CORVANE_HEADLESS=1 "$root/run.sh" && pdfinfo "$pdf" | grep -q '^Pages:'; then
        echo "run.sh without wkhtmltopdf: $(pdfinfo "$pdf" | grep '^Pages:' | tr -s ' ')"
        echo "0 1" >>"$summary"
    else
        echo "run.sh without wkhtmltopdf made no ICS-309 PDF"
        echo "1 1" >>"$summary"
        status=1
    fi
    rm -rf "$bin" "$log"
    return $status
}
reports_without_converter

awk '{ failed += $1; total += $2 } END { printf "test.sh: %d passed, %d failed\n", total - failed, failed }' "$summary"
