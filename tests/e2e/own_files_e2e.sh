#!/usr/bin/env bash
# End-to-end checks that no file Corvane writes for itself (the settings, the
# activity log, the HTML document) and no report reaches the station's store:
# links of every kind planted at those names, a report folder swapped for a
# link to the store while reports are written, and the smaller guards of the
# record of a run (one log line per entry, escaped errors, option words in any
# letter case, folders named like message files).
# Usage: own_files_e2e.sh CORVANE_CLI CASE
set -u
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
case_name=$2
work=$(mktemp -d)
chmod 755 "$work"
swapper=""
cleanup() {
    [ -n "$swapper" ] && kill "$swapper" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=../support/check.sh
. "$(dirname "$0")/../support/check.sh"

S=$'\x01'
index_line() { # id, "YYYY/MM/DD HH:MM", sender, subject, folder
    printf '%s%s%s%s%s%sx%sx%sx%sx%s%s%s%s%sx\r\n' "$1" "$S" "$2" "$S" "$3" "$S" "$S" "$S" "$S" "$S" "$4" "$S" "$5" "$S"
}

pat_message() { # mid
    printf 'Mid: %s\r\nDate: 2026/02/01 15:04\r\nFrom: K0TEST\r\nSubject: Status\r\nTo: N0CALL\r\n\r\nbody\r\n' "$1"
}

run() {
    "$@" >"$work/.stdout" 2>"$work/.stderr"
    status=$?
    out=$(cat "$work/.stdout")
    err=$(cat "$work/.stderr")
}

# Every file and folder below $1 with the checksum of each file.
tree_sum() { (cd "$1" && find . -print0 | sort -z | xargs -0 -I{} sh -c 'if [ -f "{}" ]; then md5sum "{}"; else echo "{}"; fi'); }

# An RMS Express store with a Pat mailbox beside it, both of N0CALL.
make_store() { # folder
    mkdir -p "$1/N0CALL/Data" "$1/N0CALL/in"
    index_line A "2026/02/01 15:04" K0TEST "Status" Inbox >"$1/N0CALL/Data/Registry.txt"
    printf 'A\x01N1CALL\r\n' >"$1/N0CALL/Data/Destinations.txt"
    pat_message P1 >"$1/N0CALL/in/P1.b2f"
}

make_home() { # home, install folder
    "$cli" --home "$1" settings "installFolder=$2" callSign=N0CALL "csvPath=$1/old.csv" \
        "icsPdfPath=$1/old.pdf" openCsvAfter=0 openPdfAfter=0 >/dev/null ||
        { echo "FAIL: cannot write the settings"; exit 1; }
}

case "$case_name" in
own_files)
    # Files Corvane writes for itself x the links an attacker or an unlucky
    # operator may leave at their names. The store must keep every byte;
    # the settings save fails, the log is left off (the report still made),
    # the HTML document is refused.
    for kind in link_registry link_destinations link_b2f hard_registry hard_b2f folder; do
        for file in config log html; do
            label="$file as $kind"
            rm -rf "$work/t" && mkdir -p "$work/t"
            store="$work/t/rms"
            make_store "$store"
            home="$work/t/home"
            case "$file" in
            config) name="Data/Config.ini" ;;
            log) name="LogFile.txt" ;;
            html) name="Data/MessageLog.html" ;;
            esac
            if [ "$kind" = folder ]; then
                # The program folder is a link into the store's Data folder,
                # where a settings file was planted.
                make_home "$work/t/plain" "$store"
                mkdir -p "$store/N0CALL/Data/h"
                cp -r "$work/t/plain/Data" "$store/N0CALL/Data/h/Data"
                ln -s "$store/N0CALL/Data/h" "$home"
            else
                make_home "$home" "$store"
                rm -f "$home/$name"
                case "$kind" in
                link_registry) ln -s "$store/N0CALL/Data/Registry.txt" "$home/$name" ;;
                link_destinations) ln -s "$store/N0CALL/Data/Destinations.txt" "$home/$name" ;;
                link_b2f) ln -s "$store/N0CALL/in/P1.b2f" "$home/$name" ;;
                hard_registry) ln "$store/N0CALL/Data/Registry.txt" "$home/$name" ;;
                hard_b2f) ln "$store/N0CALL/in/P1.b2f" "$home/$name" ;;
                esac
            fi
            before=$(tree_sum "$store")
            case "$file" in
            config)
                run "$cli" --home "$home" settings "installFolder=$store" callSign=N0CALL icsTaskName=Drill
                check "$label: save refused" 1 "$status"
                check_has "$label: says why" "Cannot save the settings" "$err"
                ;;
            log)
                run "$cli" --home "$home" csv "$work/t/out.csv"
                check "$label: report made" 0 "$status"
                check_has "$label: log left off" "nothing is logged in this run" "$err"
                ;;
            html)
                run "$cli" --home "$home" ics309 --no-pdf
                check "$label: html refused" 1 "$status"
                check_has "$label: says why" "HTML file" "$err"
                ;;
            esac
            check "$label: store unchanged" "$before" "$(tree_sum "$store")"
        done
    done
    ;;
folder_swap)
    # A report folder swapped between a real folder and a link to the store's
    # Data folder while CSV reports named like the store's index are written
    # into it: the store keeps every byte and no temporary file is left there.
    store="$work/rms"
    make_store "$store"
    home="$work/home"
    make_home "$home" "$store"
    mkdir "$work/real"
    ln -s "$store/N0CALL/Data" "$work/link"
    python3 - "$work" <<'PY' &
import os, sys
w = sys.argv[1]
out, real, link = w + "/out", w + "/real", w + "/link"
while True:
    os.rename(real, out); os.rename(out, real)
    os.rename(link, out); os.rename(out, link)
PY
    swapper=$!
    registry=$(md5sum <"$store/N0CALL/Data/Registry.txt")
    before=$(tree_sum "$store")
    runs=${CORVANE_SWAP_RUNS:-100}
    changed=0
    written=0
    for _ in $(seq "$runs"); do
        "$cli" --home "$home" csv "$work/out/Registry.txt" >/dev/null 2>&1 && written=$((written + 1))
        [ "$(md5sum <"$store/N0CALL/Data/Registry.txt")" = "$registry" ] || changed=$((changed + 1))
    done
    kill "$swapper" && wait "$swapper" 2>/dev/null
    swapper=""
    echo "folder_swap: the store changed in $changed of $runs runs ($written reports written)"
    check "store index unchanged in every run" 0 "$changed"
    check "store unchanged, no temporary left in it" "$before" "$(tree_sum "$store")"
    ;;
run_record)
    store="$work/rms"
    make_store "$store"
    home="$work/home"
    make_home "$home" "$store"
    # A line feed in a report path cannot start a forged line of the log.
    forged="21:40:00  Successfully created forged.csv"
    run "$cli" --home "$home" csv "$work/a"$'\n'"$forged"
    check "line feed path: written" 0 "$status"
    check "line feed path: no forged line" 0 "$(tr -d '\r' <"$home/LogFile.txt" | grep -c "^$forged")"
    check_has "line feed path: escaped" 'a\n21:40:00' "$(cat "$home/LogFile.txt")"
    # An ESC in a path reaches standard error as an escape, never raw.
    esc=$'\e'
    run "$cli" --home "$home" csv "$work/x${esc}[31mred/missing/b.csv"
    check "escape in path: fails" 1 "$status"
    check_lacks "escape in path: not raw" "$esc" "$err"
    check_has "escape in path: shown" 'x\x1b[31mred' "$err"
    # Option words in any letter case, as the settings take them.
    for option in "--form Numbered" "--form CLASSIC" "--engine Builtin"; do
        # shellcheck disable=SC2086
        run "$cli" --home "$home" ics309 --no-pdf $option
        check "$option: accepted" 0 "$status"
    done
    run "$cli" --home "$home" csv --encoding UTF8-BOM --delimiter Semicolon "$work/c.csv"
    check "csv words: accepted" 0 "$status"
    run "$cli" --home "$home" ics309 --no-pdf --form boxed
    check "unknown form word: refused" 2 "$status"
    # A folder named like a message file in a Pat mailbox is no message.
    pat="$work/pat"
    mkdir -p "$pat/N0CALL/in/x.b2f" "$pat/N0CALL/out"
    make_home "$home" "$pat"
    run "$cli" --home "$home" csv "$work/d.csv"
    check "b2f folder alone: empty report" 0 "$status"
    check_lacks "b2f folder alone: no unreadable file" "could not be read" "$err"
    pat_message P2 >"$pat/N0CALL/out/P2.b2f"
    ln -s "$pat/N0CALL/in/x.b2f" "$pat/N0CALL/in/y.b2f"
    run "$cli" --home "$home" csv "$work/e.csv"
    check "b2f folder with a message: written" 0 "$status"
    check_lacks "b2f folder with a message: no warning" "Warning" "$err"
    check_has "b2f folder with a message: counted" "Wrote 1 entries" "$out"
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
check_summary "own_files.$case_name"
