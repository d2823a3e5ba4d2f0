#!/usr/bin/env bash
# Sets Corvane up (packages, build) and runs every check CI runs:
#  - every test under ctest in build/ (GUI tests offscreen, end-to-end tests
#    with the real converter), warnings as errors;
#  - the formatting check (clang-format 14);
#  - the packager's Release build with GCC, warnings as errors;
#  - a clang build of the core, the command-line program and their tests
#    under AddressSanitizer and UndefinedBehaviorSanitizer, with its ctest run;
#  - the clang-tidy baseline on src/core (compile commands of the clang build);
#  - each fuzz target for a few seconds (FUZZ_SECONDS, default 10);
#  - the report tests and ./run.sh with wkhtmltopdf hidden;
#  - the Debian package of build/ (apt must be able to install it here);
#  - ./run.sh, ctest and the package on Debian 13, in a root of its own
#    (scripts/check-debian13.sh; as root, not on Debian 13 itself);
#  - that src/core outside core/io includes no POSIX or Windows header;
#  - the Windows cross-build (MinGW-w64) of the core, corvane-cli.exe and the
#    core tests, run under Wine with corvane-cli.exe end to end against the
#    Linux program (scripts/windows-tests.sh).
# Tests that fail only sometimes are found with scripts/flake-check.sh, which
# repeats the GUI and end-to-end suites (ctest --repeat until-fail:N; see its
# head); it is not a stage, since it takes long.
# Usage: ./test.sh [STAGE...] runs only the named stages, in their usual
# order; without a name it runs them all. The stages' short names:
#   setup tests package format release asan asan-gui tidy fuzz no-converter
#   debian13 headers windows
# (tests: ctest in build/; asan: the clang build and its ctest; tidy reads
# the compile commands of build-clang-asan/, so it follows asan or an earlier
# run of it). Example: ./test.sh format headers.
# A stage that cannot run here says why and is reported as skipped.
# A failing stage does not stop the others. The last line is always
# "test.sh: N passed, M failed" (tests, stages and fuzz runs); the exit status
# is 0 only when nothing failed.
set -uo pipefail
root=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc)
passed=0
failed=0

stage_names=(setup tests package format release asan asan-gui tidy fuzz no-converter debian13 headers
    windows)
selected=()
for name in "$@"; do
    case $name in
    -h | --help) sed -n '2,/^set -uo/p' "$0" | sed '$d' | sed 's/^# \{0,1\}//'; exit 0 ;;
    esac
    case " ${stage_names[*]} " in
    *" $name "*) selected+=("$name") ;;
    *) echo "test.sh: no stage '$name'; the stages: ${stage_names[*]}" >&2; exit 2 ;;
    esac
done
# Whether a stage runs: every stage when none was named.
wanted() {
    local name
    [ ${#selected[@]} -eq 0 ] && return 0
    for name in "${selected[@]}"; do
        [ "$name" = "$1" ] && return 0
    done
    return 1
}

trap 'echo "test.sh: $passed passed, $failed failed"' EXIT

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi

# Runs one stage (a command) and counts it as one pass or one failure. A
# command that exits with 77 could not run here and has said why: the stage is
# reported as skipped and counts as neither.
stage() {
    local name=$1 status=0
    shift
    echo "== $name"
    "$@" || status=$?
    if [ $status -eq 0 ]; then
        passed=$((passed + 1))
    elif [ $status -eq 77 ]; then
        echo "test.sh: stage skipped: $name"
    else
        echo "test.sh: stage failed: $name"
        failed=$((failed + 1))
    fi
}

# Runs ctest in a build folder and adds its test counts; a run that reports no
# counts (nothing built, ctest broken) is one failure.
run_ctest() {
    local build=$1 log counts
    shift
    echo "== Tests in ${build#"$root"/}"
    log=$(mktemp)
    (cd "$build" && ctest --output-on-failure -j"$jobs" "$@") 2>&1 | tee "$log"
    counts=$(sed -n 's/.* tests passed, \([0-9]*\) tests failed out of \([0-9]*\)$/\1 \2/p' "$log")
    rm -f "$log"
    if [ -z "$counts" ]; then
        failed=$((failed + 1))
        return
    fi
    read -r f t <<<"$counts"
    passed=$((passed + t - f))
    failed=$((failed + f))
}

# Builds in a folder, configuring it first with the given options.
configure_and_build() {
    local build=$1
    shift
    cmake -S "$root" -B "$build" "${launcher[@]}" "$@" >/dev/null && cmake --build "$build" -j"$jobs" >/dev/null
}

wanted setup && stage "Setup and build (build/)" env CORVANE_CMAKE_OPTIONS="-DCORVANE_WERROR=ON" "$root/scripts/setup.sh" --checks
# LibreOffice Calc for the CSV log's spreadsheet test, for the tests only
# (about 80 MB); where it cannot be installed, or with CORVANE_NO_LIBREOFFICE=1,
# that test is skipped with its reason.
if wanted tests && [ -z "${CORVANE_NO_LIBREOFFICE:-}" ] && ! command -v libreoffice >/dev/null; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    lo=(env DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends
        libreoffice-calc-nogui)
    "${lo[@]}" >/dev/null 2>&1 || { $sudo apt-get update -qq && "${lo[@]}" >/dev/null; } ||
        echo "test.sh: LibreOffice could not be installed; its test is skipped"
fi
wanted tests && run_ctest "$root/build"

# The Debian package of build/: it must install here with what apt offers,
# and must not need the converter, which Debian 13 lacks.
debian_package() {
    local deb
    if ! (cd "$root/build" && rm -f corvane_*.deb && cpack -G DEB >cpack.log 2>&1); then
        tail -n 30 "$root/build/cpack.log"
        return 1
    fi
    deb=$(ls "$root"/build/corvane_*.deb)
    dpkg-deb -f "$deb" Package Version Depends Suggests | sed 's/^/  /'
    if dpkg-deb -f "$deb" Depends | grep -q wkhtmltopdf; then
        echo "the package depends on wkhtmltopdf"
        return 1
    fi
    if ! apt-get install --simulate "$deb" >"$root/build/package-install.log" 2>&1 ||
        ! grep -q '^Inst corvane ' "$root/build/package-install.log"; then
        cat "$root/build/package-install.log"
        echo "apt cannot install $(basename "$deb") on this system"
        return 1
    fi
    echo "apt can install $(basename "$deb") on this system ($(. /etc/os-release && echo "$PRETTY_NAME"))"
}
wanted package && stage "Debian package (build/)" debian_package

# Formatting and clang-tidy hold the code to version 14 of the tools (other
# versions format and warn differently); where the system has no version 14
# (Debian 13) they are skipped, and CI on Debian 12 enforces them.
wanted format && stage "Formatting (clang-format 14)" "$root/scripts/check-format.sh"

# What a packager types, minus the tests and the guide already built above.
wanted release && stage "Release build with GCC (build-release/)" configure_and_build "$root/build-release" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ -DCORVANE_WERROR=ON \
    -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF -DCORVANE_BUILD_DOCS=OFF

# The clang build doubles as the sanitizer build. Sanitizer reports exit with
# 86, which no Corvane program uses (corvane-cli: 1 failure, 2 usage).
wanted asan && stage "Clang build with AddressSanitizer and UndefinedBehaviorSanitizer (build-clang-asan/)" \
    configure_and_build "$root/build-clang-asan" \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_SANITIZE=ON -DCORVANE_WERROR=ON \
    -DCORVANE_BUILD_GUI=OFF -DCORVANE_BUILD_BENCH=OFF -DCORVANE_BUILD_DOCS=OFF
export ASAN_OPTIONS=detect_leaks=1:exitcode=86
export LSAN_OPTIONS=suppressions=$root/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:exitcode=86
# LibreOffice reads the same files as in build/; once is enough.
wanted asan && run_ctest "$root/build-clang-asan" -E 'csv_spreadsheet\.libreoffice'

# The window under the same sanitizers where lifetimes matter most: a report
# made while arriving traffic replaces the list, row menus over a list that
# changed, the live list, the whole selection kept through a refresh. Only
# these tests are built (build-clang-asan-gui/: about ten minutes cold).
window_under_sanitizers() {
    local build=$root/build-clang-asan-gui test status=0 targets=()
    local tests=(tst_main_live_traffic tst_main_live_list tst_main_keys tst_reports_ics309)
    for test in "${tests[@]}"; do targets+=(--target "$test"); done
    cmake -S "$root" -B "$build" "${launcher[@]}" -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_COMPILER=clang++ -DCORVANE_SANITIZE=ON -DCORVANE_WERROR=ON \
        -DCORVANE_BUILD_BENCH=OFF -DCORVANE_BUILD_DOCS=OFF >/dev/null &&
        cmake --build "$build" -j"$jobs" "${targets[@]}" >"$build/build.log" 2>&1 || {
        tail -30 "$build/build.log"
        return 1
    }
    for test in "${tests[@]}"; do
        if QT_QPA_PLATFORM=offscreen TZ=America/New_York timeout 600 "$build/bin/$test" \
            >"$build/$test.log" 2>&1; then
            echo "$test: $(grep -a '^Totals:' "$build/$test.log")"
        else
            tail -40 "$build/$test.log"
            echo "$test: FAILED under the sanitizers (log: $build/$test.log)"
            status=1
        fi
    done
    return $status
}
wanted asan-gui && stage "The window under the sanitizers (build-clang-asan-gui/)" window_under_sanitizers

wanted tidy && stage "clang-tidy baseline on src/core (clang-tidy 14)" "$root/scripts/check-tidy.sh" "$root/build-clang-asan"

fuzz_stage() {
    local fuzz_log fuzz_counts p f
    echo "== Fuzz targets"
    fuzz_log=$(mktemp)
    "$root/fuzz/run.sh" "${FUZZ_SECONDS:-10}" 2>&1 | tee "$fuzz_log"
    fuzz_counts=$(sed -n 's/^fuzz: \([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' "$fuzz_log")
    rm -f "$fuzz_log"
    if [ -n "$fuzz_counts" ]; then
        read -r p f <<<"$fuzz_counts"
        passed=$((passed + p))
        failed=$((failed + f))
    else
        failed=$((failed + 1)) # the fuzz build failed
    fi
}
wanted fuzz && fuzz_stage

# As on a system that offers no converter (Debian 13): the report tests and
# the README's main command with wkhtmltopdf hidden from PATH.
reports_without_converter() {
    local bin dir entry pdf status=0
    bin=$(mktemp -d)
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
    PATH=$bin run_ctest "$root/build" -R 'reports|ics309|Ics309'
    pdf="$root/build/sample-home/Data/ICS309.pdf"
    rm -f "$pdf"
    if PATH=$bin CORVANE_HEADLESS=1 "$root/run.sh" && pdfinfo "$pdf" | grep '^Pages:' >/dev/null; then
        echo "run.sh without wkhtmltopdf: $(pdfinfo "$pdf" | grep '^Pages:' | tr -s ' ')"
    else
        echo "run.sh without wkhtmltopdf made no ICS-309 PDF"
        status=1
    fi
    rm -rf "$bin"
    return $status
}
wanted no-converter && stage "Reports without wkhtmltopdf" reports_without_converter

# A newcomer on Debian 13, in a root of its own: ./run.sh, ctest of the main
# build, the Debian package installed into a fresh root (about 20 minutes the
# first time, a few minutes once its roots are cached).
wanted debian13 && stage "Debian 13 in a fresh root (scripts/check-debian13.sh)" "$root/scripts/check-debian13.sh"

wanted headers && stage "System headers only in core/io (scripts/check-system-headers.sh)" \
    "$root/scripts/check-system-headers.sh"

# The core on Windows: the cross-build's test suites and corvane-cli.exe end
# to end under Wine. Its tests add to the counts; it is skipped (77, with the
# reason) where MinGW-w64 or Wine cannot be installed.
windows_stage() {
    local log counts status=0
    log=$(mktemp)
    "$root/scripts/windows-tests.sh" "$root/build/bin/corvane-cli" 2>&1 | tee "$log"
    status=${PIPESTATUS[0]}
    counts=$(sed -n 's/^windows: \([0-9]*\) passed, \([0-9]*\) failed$/\1 \2/p' "$log")
    rm -f "$log"
    if [ -n "$counts" ]; then
        read -r p f <<<"$counts"
        passed=$((passed + p))
        failed=$((failed + f))
    fi
    return "$status"
}
wanted windows && stage "Windows cross-build under Wine (scripts/windows-tests.sh)" windows_stage

[ "$failed" -eq 0 ]
