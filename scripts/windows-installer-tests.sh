#!/usr/bin/env bash
# Corvane for Windows as an operator gets it, proven under Wine (called by
# scripts/windows-tests.sh):
#   scripts/windows-installer-tests.sh LINUX_CLI CORE_BUILD
# 1. The Windows libraries of scripts/windows-deps.sh: the small ones are
#    built when missing (minutes); Qt (about an hour of two cores) only when
#    CORVANE_BUILD_QT=1, else its absence is reported with the command that
#    fills the cache. CORVANE_BUILD_SMALL_DEPS=0 leaves the small ones out.
# 2. With Qt in the cache: corvane.exe and corvane-cli.exe cross-built on it
#    (build-windows-full/); without: the core build's corvane-cli.exe alone.
# 3. The installer and the portable zip (scripts/windows-package.sh, which
#    fails on a DLL that is neither shipped nor part of Windows).
# 4. One walk under Wine in a fresh prefix: silent install, the sample store
#    at C:\RMS Express\N0CALL\Data, the installed corvane-cli.exe list, csv
#    and ics309 --no-pdf against the Linux program, a device name refused;
#    with the window: corvane.exe under Xvfb, its first-run dialog driven,
#    the store read (activity log), a screenshot kept in the build folder;
#    then the silent uninstall, which leaves the user's program folder.
# The last line is "installer: N passed, M failed, K skipped".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux_cli=$(realpath -m "$1")
core_build=$(realpath -m "$2")
full_build=${CORVANE_WINDOWS_FULL_BUILD:-$root/build-windows-full}
passed=0
failed=0
skipped=0
pass() {
    echo "installer: PASS: $*"
    passed=$((passed + 1))
}
fail() {
    echo "installer: FAILED: $*"
    failed=$((failed + 1))
}
skip() {
    echo "installer: SKIPPED: $*"
    skipped=$((skipped + 1))
}
finish() {
    echo "installer: $passed passed, $failed failed, $skipped skipped"
    [ "$failed" -eq 0 ]
    exit
}
seconds() { echo $(($(date +%s) - $1)); }

# 1. The library cache.
deps_script=$root/scripts/windows-deps.sh
prefix=$("$deps_script" --prefix 2>/dev/null) || prefix=""
if [ -z "$prefix" ]; then
    skip "the Windows library cache: scripts/windows-deps.sh cannot read Debian's source versions here (no deb-src entry, no network)"
else
    start=$(date +%s)
    if [ "${CORVANE_BUILD_SMALL_DEPS:-1}" = 0 ]; then
        skip "the small Windows libraries: not built (CORVANE_BUILD_SMALL_DEPS=0)"
    elif "$deps_script" small >"$core_build/windows-deps-small.log" 2>&1; then
        echo "installer: the small Windows libraries are in the cache ($(seconds "$start") s): $prefix"
    else
        skip "some small Windows libraries did not build ($(seconds "$start") s; log: $core_build/windows-deps-small.log)"
    fi
    if [ "${CORVANE_BUILD_QT:-0}" = 1 ]; then
        start=$(date +%s)
        "$deps_script" qtbase >"$core_build/windows-deps-qt.log" 2>&1 ||
            fail "Qt for Windows did not build (log: $core_build/windows-deps-qt.log)"
        echo "installer: Qt for Windows: $(seconds "$start") s"
    fi
fi
# (The status is read whole first: a grep -q that stops early would end the
# status script with SIGPIPE, and pipefail would take that for "not built".)
status=""
if [ -n "$prefix" ]; then status=$("$deps_script" --status 2>/dev/null); fi
have_qt=0
if grep -q '^qtbase: built' <<<"$status"; then
    have_qt=1
fi

# 2. The programs: on the cache's libraries corvane-cli.exe with the built-in
# PDF writer, and with Qt in the cache corvane.exe as well.
have_small=0
if [ -n "$prefix" ] && ! grep -E '^(zlib|fribidi|harfbuzz|sqlite3): ' <<<"$status" |
    grep -qv ': built'; then
    have_small=1
fi
package_build=$core_build
if [ "$have_small" -eq 1 ]; then
    start=$(date +%s)
    log=$full_build/cross-build.log
    mkdir -p "$full_build"
    launcher=()
    if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
    targets=(--target corvane-cli)
    what="corvane-cli.exe with the built-in PDF writer"
    gui=OFF
    if [ "$have_qt" -eq 1 ]; then
        gui=ON
        targets+=(--target corvane)
        what="corvane.exe and $what"
    fi
    if cmake -S "$root" -B "$full_build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
        -DCORVANE_WINDOWS_DEPS="$prefix" -DCMAKE_BUILD_TYPE=Release -DCORVANE_WERROR=ON \
        -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_GUI="$gui" "${launcher[@]}" >"$log" 2>&1 &&
        cmake --build "$full_build" -j"$(nproc)" "${targets[@]}" >>"$log" 2>&1; then
        pass "$what cross-built on the cached libraries ($(seconds "$start") s)"
        package_build=$full_build
    else
        tail -30 "$log"
        fail "the cross-build of $what failed (log: $log)"
        finish
    fi
else
    skip "the built-in PDF writer for Windows: its libraries (HarfBuzz, fribidi, zlib) are not" \
        "in the library cache, so the installer is made with the core build's corvane-cli.exe," \
        "which makes no PDF itself. Fill the cache with: scripts/windows-deps.sh small"
fi
if [ "$have_qt" -eq 0 ]; then
    skip "corvane.exe (the window): Qt for Windows is not in the library cache" \
        "(${prefix:-no cache}); building it takes about an hour of two cores, more than" \
        "this stage may spend. Fill the cache once with: scripts/windows-deps.sh" \
        "(or CORVANE_BUILD_QT=1 ./test.sh). The installer is made without the window."
fi

# 3. The installer and the zip.
guide=$root/build/bin/Corvane.pdf
[ -f "$guide" ] || guide=$(dirname "$linux_cli")/Corvane.pdf
start=$(date +%s)
if ! outputs=$(CORVANE_WINDOWS_DEPS="$prefix" "$root/scripts/windows-package.sh" "$package_build" \
    "$guide" 2>"$package_build/package.err"); then
    cat "$package_build/package.err"
    fail "the installer and zip could not be made (scripts/windows-package.sh)"
    finish
fi
setup=$(sed -n 1p <<<"$outputs")
zipfile=$(sed -n 2p <<<"$outputs")
pass "$(basename "$setup") and $(basename "$zipfile") made, every import shipped or part of Windows ($(seconds "$start") s)"

# 4. The walk under Wine, in a prefix of its own.
wine=$(command -v wine64 || { [ -x /usr/lib/wine/wine64 ] && echo /usr/lib/wine/wine64; } || true)
PATH=$PATH:/usr/lib/wine # wineserver
[ -n "$wine" ] || {
    skip "the install under Wine: no wine64"
    finish
}
export WINEPREFIX=$package_build/wine-install WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export TZ=America/New_York
rm -rf "$WINEPREFIX"
start=$(date +%s)
"$wine" wineboot --init >/dev/null 2>&1
drive_c=$WINEPREFIX/drive_c
installed="$drive_c/Program Files/Corvane"
if ! "$wine" "$setup" /S >/dev/null 2>&1 || [ ! -f "$installed/corvane-cli.exe" ]; then
    fail "the silent install ($(basename "$setup") /S) put no corvane-cli.exe into C:\\Program Files\\Corvane"
    finish
fi
shortcuts=("Uninstall Corvane.lnk")
[ -f "$installed/corvane.exe" ] && shortcuts+=("Corvane.lnk")
[ -f "$installed/Corvane.pdf" ] && shortcuts+=("Corvane guide.lnk")
for shortcut in "${shortcuts[@]}"; do
    [ -n "$(find "$drive_c" -path '*Start Menu/Programs/Corvane/*' -name "$shortcut" 2>/dev/null)" ] ||
        fail "the install made no Start-menu entry \"$shortcut\""
done
pass "silent install into a fresh Wine prefix ($(seconds "$start") s)"

# The sample store where RMS Express keeps it, and the installed CLI on it.
mkdir -p "$drive_c/RMS Express"
cp -r "$root/examples/rms-express/N0CALL" "$drive_c/RMS Express/"
cli=("$wine" "C:\\Program Files\\Corvane\\corvane-cli.exe")
# The built-in PDF writer is in the programs built on the library cache.
no_pdf=--no-pdf
[ "$package_build" = "$full_build" ] && no_pdf=""
out=$package_build/installer-e2e
rm -rf "$out"
mkdir -p "$out/linux"
local_app=$("$wine" cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
program_folder=$("$wine" winepath -u "$local_app\\Corvane" 2>/dev/null | tr -d '\r')
status=0
(
    cd "$out" &&
        "${cli[@]}" settings 'installFolder=C:\RMS Express' callSign=N0CALL noStartLimit=1 \
            noEndLimit=1 folderMask=127 >/dev/null &&
        "${cli[@]}" list >windows.list && "${cli[@]}" csv >windows.csv.out &&
        "${cli[@]}" ics309 $no_pdf >windows.ics309.out
) 2>"$out/windows.err" || status=1
(
    cd "$out" &&
        "$linux_cli" --home "$out/linux" settings "installFolder=$root/examples/rms-express" \
            callSign=N0CALL noStartLimit=1 noEndLimit=1 folderMask=127 >/dev/null &&
        "$linux_cli" --home "$out/linux" list >linux.list
) 2>"$out/linux.err" || status=1
if [ "$status" -ne 0 ]; then
    cat "$out/windows.err" "$out/linux.err"
    fail "the installed corvane-cli.exe (or the Linux program) failed on the sample store"
elif [ ! -d "$program_folder" ]; then
    fail "the installed program kept no program folder at %LOCALAPPDATA%\\Corvane ($program_folder)"
elif ! cmp -s "$out/linux.list" "$out/windows.list"; then
    diff "$out/linux.list" "$out/windows.list" | head -20
    fail "the installed corvane-cli.exe lists the sample store differently from Linux"
else
    "$linux_cli" --home "$out/linux" csv >/dev/null 2>&1
    "$linux_cli" --home "$out/linux" ics309 $no_pdf >/dev/null 2>&1
    if ! cmp "$out/linux/Data/MessageLog.csv" "$program_folder/Data/MessageLog.csv" ||
        ! cmp <(sed -E -f "$root/scripts/without-report-clock.sed" "$out/linux/Data/MessageLog.html") \
            <(sed -E -f "$root/scripts/without-report-clock.sed" "$program_folder/Data/MessageLog.html"); then
        fail "the installed corvane-cli.exe wrote a CSV or ICS-309 document that differs from Linux's"
    elif [ -n "$no_pdf" ]; then
        pass "installed corvane-cli.exe list, csv and ics309 --no-pdf on C:\\RMS Express: as on Linux; program folder %LOCALAPPDATA%\\Corvane"
    elif problem=$("$root/scripts/same-pdf-sheets.sh" "$out/linux/Data/ICS309.pdf" \
        "$program_folder/Data/ICS309.pdf" 2>&1); then
        pass "installed corvane-cli.exe list, csv and ics309 on C:\\RMS Express: as on Linux, the built-in PDF with Linux's words on each sheet, every font embedded; program folder %LOCALAPPDATA%\\Corvane"
    else
        echo "$problem"
        fail "the installed corvane-cli.exe's built-in PDF differs from Linux's"
    fi
fi
# A report path that names a device is refused (exit 2), nothing claimed.
"${cli[@]}" csv 'C:\RMS Express\aux.csv' >"$out/aux.out" 2>&1
code=$?
if [ "$code" -eq 2 ] && grep -q 'names the Windows device AUX' "$out/aux.out"; then
    pass "corvane-cli.exe csv C:\\RMS Express\\aux.csv refused with exit 2"
else
    cat "$out/aux.out"
    fail "corvane-cli.exe csv …\\aux.csv gave exit $code instead of a refusal with exit 2"
fi

# The window, when it was built.
if [ -f "$installed/corvane.exe" ]; then
    compare_with=""
    [ -z "$no_pdf" ] && compare_with=$linux_cli
    "$root/scripts/windows-window-walk.sh" "$wine" "$program_folder" "$package_build" "$compare_with" &&
        pass "corvane.exe under Wine: first run, the sample store read, the CSV log and the ICS-309 PDF made from the window as on Linux, screenshot $package_build/corvane-wine.png" ||
        fail "corvane.exe under Wine (see above)"
fi

# The silent uninstall: the programs go, the user's program folder stays.
"$wine" "C:\\Program Files\\Corvane\\Uninstall Corvane.exe" /S >/dev/null 2>&1
# The uninstaller copies itself away and returns at once: wait for its work
# (bounded, so that a broken uninstaller fails instead of hanging).
for _ in $(seq 1 600); do
    [ -f "$installed/corvane-cli.exe" ] || [ -d "$installed/fonts" ] || break
    sleep 0.2
done
if [ -f "$installed/corvane-cli.exe" ] || [ -d "$installed/fonts" ]; then
    fail "the silent uninstall left the programs in C:\\Program Files\\Corvane"
elif [ ! -f "$program_folder/Data/MessageLog.csv" ]; then
    fail "the uninstall removed the user's program folder %LOCALAPPDATA%\\Corvane"
else
    pass "silent uninstall: the programs gone, %LOCALAPPDATA%\\Corvane kept"
fi

# The portable zip runs from its own folder, its program folder beside it.
portable=$out/portable
mkdir -p "$portable"
(cd "$portable" && unzip -q "$zipfile")
folder=$(find "$portable" -maxdepth 1 -mindepth 1 -type d | head -1)
if (cd "$folder" && "$wine" ./corvane-cli.exe settings "installFolder=C:\\RMS Express" callSign=N0CALL \
    noStartLimit=1 noEndLimit=1 folderMask=127 >/dev/null 2>&1 && "$wine" ./corvane-cli.exe csv >/dev/null 2>&1) &&
    cmp -s "$out/linux/Data/MessageLog.csv" "$folder/Data/MessageLog.csv"; then
    pass "the portable zip: corvane-cli.exe writes its CSV into Data\\ beside itself"
else
    fail "the portable zip's corvane-cli.exe did not write its CSV beside itself"
fi
wineserver -k >/dev/null 2>&1 || true
finish
