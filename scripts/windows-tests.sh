#!/usr/bin/env bash
# The core on Windows, from here: cross-builds the core, corvane-cli.exe and
# the core's GoogleTest suites with Debian's MinGW-w64 into build-windows/,
# runs the suites under Wine, and runs corvane-cli.exe list, csv and
# ics309 --no-pdf on the sample store, whose outputs must equal those of the
# Linux corvane-cli (given as $1) byte for byte, CR LF and all; then makes
# the installer and the zip and proves them under Wine
# (scripts/windows-installer-tests.sh).
# Installs MinGW-w64, GoogleTest's sources and Wine when missing; when they
# cannot be installed it says why and exits 77 having run nothing. Otherwise
# the last line is "windows: N passed, M failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux_cli=$(realpath -m "${1:-$root/build/bin/corvane-cli}")
build=${CORVANE_WINDOWS_BUILD:-$root/build-windows}
passed=0
failed=0

compiler=x86_64-w64-mingw32-g++-posix
find_wine() {
    command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || true
}
if ! command -v "$compiler" >/dev/null || [ -z "$(find_wine)" ] || [ ! -d /usr/src/googletest ]; then
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    echo "Installing MinGW-w64, GoogleTest's sources and Wine"
    { $sudo apt-get update -qq &&
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
            g++-mingw-w64-x86-64-posix googletest wine64; } >/dev/null 2>&1 || true
fi
if ! command -v "$compiler" >/dev/null; then
    echo "windows: skipped: MinGW-w64 ($compiler) is not installed and cannot be installed here"
    exit 77
fi
if [ ! -d /usr/src/googletest ]; then
    echo "windows: skipped: GoogleTest's sources (Debian package googletest) cannot be installed here"
    exit 77
fi
wine=$(find_wine)
if [ -z "$wine" ]; then
    echo "windows: skipped: Wine (wine64) is not installed and cannot be installed here"
    exit 77
fi

launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
test_targets=()
# (No pdf suite: its tests need the built-in writer or POSIX FIFOs.)
for part in datetime io text log settings store journal reports ics309 run; do
    test_targets+=(--target "corvane_${part}_tests")
done
mkdir -p "$build"
# The core's journal needs SQLite for Windows, which scripts/windows-deps.sh
# cross-builds from Debian's source into its cache (about 90 s the first
# time, nothing once it is there).
if ! "$root/scripts/windows-deps.sh" sqlite3 >"$build/windows-deps-sqlite3.log" 2>&1; then
    tail -20 "$build/windows-deps-sqlite3.log"
    echo "windows: skipped: SQLite for Windows could not be cross-built here (log: $build/windows-deps-sqlite3.log)"
    exit 77
fi
log=$build/cross-build.log
start=$(date +%s)
if ! cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCORVANE_WERROR=ON "${launcher[@]}" >"$log" 2>&1 ||
    ! cmake --build "$build" -j"$(nproc)" --target corvane-cli corvane_io_tree_helper \
        "${test_targets[@]}" >>"$log" 2>&1; then
    tail -40 "$log"
    echo "windows: the cross-build failed (log: $log)"
    echo "windows: 0 passed, 1 failed"
    exit 1
fi
echo "Cross-build of the core, corvane-cli.exe and the core tests: $(($(date +%s) - start)) s"

# A Wine of our own: its first start makes the prefix (some seconds).
export WINEPREFIX=$build/wineprefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export TZ=America/New_York
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    "$wine" wineboot --init >/dev/null 2>&1 || true
fi

for exe in "$build"/bin/corvane_*_tests.exe; do
    name=$(basename "$exe" .exe)
    log=$(mktemp)
    # From the build folder, so that Linux paths name Z:\ on Wine's drive.
    (cd "$build" && timeout 600 "$wine" "$exe" --gtest_brief=1) >"$log" 2>&1
    status=$?
    ok=$(sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?.*/\1/p' "$log" | tail -1)
    # Brief output lists each failed test once, with its time.
    bad=$(grep -c '^\[  FAILED  \] [^ ]*\.[^ ]* (' "$log")
    echo "$name (Wine): ${ok:-0} passed, ${bad:-0} failed (exit $status)"
    if [ "$status" -ne 0 ] || [ -z "$ok" ]; then
        grep -E '^\[  FAILED  \]|Failure|error' "$log" | head -30
        [ "$bad" -gt 0 ] || bad=1
    fi
    passed=$((passed + ${ok:-0}))
    failed=$((failed + ${bad:-0}))
    rm -f "$log"
done

# corvane-cli.exe on the sample stores (RMS Express and Pat) against the
# Linux program: list in local time (America/New_York, across a daylight
# saving change) and in UTC, the CSV log and the ICS-309 document.
e2e() {
    local out=$build/e2e status=0 side cli home store file
    rm -rf "$out"
    mkdir -p "$out"
    for store in rms-express pat; do
        for side in linux windows; do
            home=$out/$store-$side
            mkdir -p "$home"
            if [ "$side" = linux ]; then cli=("$linux_cli"); else cli=("$wine" "$build/bin/corvane-cli.exe"); fi
            (
                cd "$out" || exit 1
                "${cli[@]}" --home "$home" settings "installFolder=$root/examples/$store" \
                    callSign=N0CALL noStartLimit=1 noEndLimit=1 folderMask=127 >/dev/null &&
                    "${cli[@]}" --home "$home" list >"$store-$side.list" &&
                    "${cli[@]}" --home "$home" csv >"$store-$side.csv.out" &&
                    "${cli[@]}" --home "$home" ics309 --no-pdf >"$store-$side.ics309.out" &&
                    "${cli[@]}" --home "$home" settings timeMode=1 >/dev/null &&
                    "${cli[@]}" --home "$home" list >"$store-$side.utc.list"
            ) 2>"$out/$store-$side.err" || {
                echo "corvane-cli ($side, $store) failed:"
                cat "$out/$store-$side.err"
                status=1
            }
            # The printed paths name each side's own program folder, which
            # Windows writes with backslashes.
            for file in "$out/$store-$side".*; do
                sed -i -e "s|$home|HOME|g" -e '/HOME/ s|\\|/|g' "$file"
            done
        done
        [ "$status" -eq 0 ] || return 1
        for file in list utc.list csv.out ics309.out err; do
            [ -s "$out/$store-linux.$file" ] || [ "$file" = err ] || {
                echo "$store: the Linux program wrote no $file"
                status=1
            }
            cmp "$out/$store-linux.$file" "$out/$store-windows.$file" || {
                diff "$out/$store-linux.$file" "$out/$store-windows.$file" | head -20
                status=1
            }
        done
        for file in Data/MessageLog.csv Data/MessageLog.html; do
            cmp "$out/$store-linux/$file" "$out/$store-windows/$file" || status=1
        done
        if ! grep -q $'\r$' "$out/$store-windows/Data/MessageLog.csv"; then
            echo "the CSV log made on Windows ($store) has no CR LF line ends"
            status=1
        fi
    done
    local home=$out/rms-express-windows
    # Without the built-in writer and a converter, a PDF is refused in words,
    # as the default engine and when the built-in writer is asked for.
    local engine
    for engine in auto builtin; do
        if (cd "$out" && "$wine" "$build/bin/corvane-cli.exe" --home "$home" ics309 \
            --engine "$engine") >"$out/pdf-$engine.out" 2>&1; then
            echo "corvane-cli.exe ics309 --engine $engine claimed a PDF it cannot make"
            status=1
        elif ! grep -q 'only with a converter' "$out/pdf-$engine.out"; then
            echo "corvane-cli.exe ics309 --engine $engine did not say why it made no PDF:"
            cat "$out/pdf-$engine.out"
            status=1
        fi
    done
    return $status
}
if [ -x "$linux_cli" ]; then
    if e2e; then
        echo "corvane-cli.exe list, csv, ics309 --no-pdf: the same outputs as on Linux"
        passed=$((passed + 1))
    else
        echo "corvane-cli.exe end to end: FAILED"
        failed=$((failed + 1))
    fi
else
    echo "corvane-cli.exe end to end: skipped: no Linux corvane-cli at $linux_cli to compare with"
fi
# Corvane as Windows users get it: the library cache, the installer and the
# zip, installed and used under Wine (skips what the cache cannot give yet).
if [ -x "$linux_cli" ]; then
    log=$build/installer-tests.log
    "$root/scripts/windows-installer-tests.sh" "$linux_cli" "$build" 2>&1 | tee "$log"
    counts=$(sed -n 's/^installer: \([0-9]*\) passed, \([0-9]*\) failed, .*/\1 \2/p' "$log" | tail -1)
    if [ -z "$counts" ]; then
        echo "installer tests: no summary line (log: $log)"
        failed=$((failed + 1))
    else
        passed=$((passed + ${counts% *}))
        failed=$((failed + ${counts#* }))
    fi
else
    echo "installer tests: skipped: no Linux corvane-cli at $linux_cli to compare with"
fi
echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
