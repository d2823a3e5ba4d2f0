#!/usr/bin/env bash
# End-to-end checks of corvane-cli when the message store cannot be read, when
# a report path is a file of the store or named twice, when no message
# matches, and of the activity log shared with a running window.
# Usage: store_failures_e2e.sh CORVANE_CLI CASE
set -u
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
case_name=$2
work=$(mktemp -d)
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
# shellcheck source=../support/check.sh
. "$(dirname "$0")/../support/check.sh"

S=$'\x01'
index_line() { # id, "YYYY/MM/DD HH:MM", sender, subject, folder
    printf '%s%s%s%s%s%sx%sx%sx%sx%s%s%s%s%sx\r\n' "$1" "$S" "$2" "$S" "$3" "$S" "$S" "$S" "$S" "$S" "$4" "$S" "$5" "$S"
}

# Runs a command, keeping its exit status, stdout and stderr.
run() {
    "$@" >"$work/.stdout" 2>"$work/.stderr"
    status=$?
    out=$(cat "$work/.stdout")
    err=$(cat "$work/.stderr")
}

# A program folder whose settings name install folder $2 and call sign n0call
# (lower case: looked up as N0CALL), with earlier reports in place.
setup_home() { # home, install folder
    "$cli" --home "$1" settings "installFolder=$2" callSign=n0call "csvPath=$1/old.csv" \
        "icsPdfPath=$1/old.pdf" >/dev/null || { echo "FAIL: cannot write the settings"; exit 1; }
    printf 'previous csv' >"$1/old.csv"
    printf 'previous html' >"$1/Data/MessageLog.html"
    printf 'previous pdf' >"$1/old.pdf"
}

reports_untouched() { # label, home
    check "$1: CSV untouched" "previous csv" "$(cat "$2/old.csv")"
    check "$1: HTML untouched" "previous html" "$(cat "$2/Data/MessageLog.html")"
    check "$1: PDF untouched" "previous pdf" "$(cat "$2/old.pdf")"
}

case "$case_name" in
store_kinds)
    # What stands where the index should be, and whether a report must fail.
    for kind in missing_folder directory fifo unreadable empty_index; do
        for command in csv ics309; do
            label="$kind/$command"
            home="$work/$label/home"
            rms="$work/$label/rms"
            mkdir -p "$home" "$rms/N0CALL/Data"
            index="$rms/N0CALL/Data/Registry.txt"
            runner=()
            reason=""
            case "$kind" in
            missing_folder) rm -rf "$rms"; reason="No message store was found for N0CALL in $rms" ;;
            directory) mkdir "$index"; reason="$index is a folder" ;;
            fifo) mkfifo "$index"; reason="$index is a FIFO" ;;
            unreadable)
                if ! setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
                    echo "SKIP: $label: cannot run as nobody here (needs root and setpriv)"
                    continue
                fi
                index_line A "2026/02/01 15:04" K0TEST "Status" Inbox >"$index"
                chmod 000 "$index"
                runner=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
                reason="Cannot open $index: Permission denied"
                ;;
            empty_index) : >"$index" ;;
            esac
            setup_home "$home" "$rms"
            : >"$home/LogFile.txt"
            [ ${#runner[@]} -gt 0 ] && chown -R nobody "$home"
            args=("$command")
            [ "$command" = ics309 ] && args+=(--no-pdf)
            run timeout 20 "${runner[@]}" "$cli" --home "$home" "${args[@]}"
            log=$(tr -d '\r' <"$home/LogFile.txt")
            if [ "$kind" = empty_index ]; then
                check "$label: exit status" 0 "$status"
                check_has "$label: note" "corvane-cli: Note: no message matches the folders and dates chosen; the report is empty." "$err"
                if [ "$command" = csv ]; then
                    check_has "$label: written" "Wrote 0 entries to $home/old.csv" "$out"
                    check_lacks "$label: CSV replaced" "previous" "$(cat "$home/old.csv")"
                else
                    check "$label: written" "$home/Data/MessageLog.html" "$out"
                    check_lacks "$label: HTML replaced" "previous" "$(cat "$home/Data/MessageLog.html")"
                fi
                check_has "$label: log names the store" "Read the RMS Express message store $index" "$log"
                continue
            fi
            check "$label: exit status" 1 "$status"
            check "$label: nothing on stdout" "" "$out"
            check_has "$label: reason" "corvane-cli: Cannot read the message store: $reason" "$err"
            check_has "$label: paths tried" "Paths tried: $index, $rms/Data/Registry.txt" "$err"
            check_lacks "$label: no success line" "Successfully created" "$log"
            check_has "$label: log says why" "No message store read: " "$log"
            reports_untouched "$label" "$home"
        done
    done
    # list keeps exit status 0 and says why on standard error.
    setup_home "$work/list/home" "$work/list/none"
    run "$cli" --home "$work/list/home" list
    check "list: exit status" 0 "$status"
    check "list: no rows" "" "$out"
    check_has "list: reason" "corvane-cli: No message store was found for N0CALL in $work/list/none" "$err"
    # A store that is there but cannot be read: list fails like the reports.
    mkdir -p "$work/list/refused/rms/N0CALL/Data/Registry.txt"
    setup_home "$work/list/refused/home" "$work/list/refused/rms"
    run "$cli" --home "$work/list/refused/home" list
    check "list of an unreadable store: exit status" 1 "$status"
    check "list of an unreadable store: no rows" "" "$out"
    check_has "list of an unreadable store: reason" "Registry.txt is a folder" "$err"
    # No settings yet: the message says how to set them.
    run "$cli" --home "$work/fresh" csv "$work/fresh.csv"
    check "no settings: exit status" 1 "$status"
    check_has "no settings: hint" "corvane-cli settings installFolder=FOLDER callSign=CALL" "$err"
    check "no settings: no CSV" no "$([ -e "$work/fresh.csv" ] && echo yes || echo no)"
    ;;
refusals)
    rms="$work/rms"
    mkdir -p "$rms/N0CALL/Data" "$work/out"
    index_line A "2026/02/01 15:04" K0TEST "Status" Inbox >"$rms/N0CALL/Data/Registry.txt"
    cp "$rms/N0CALL/Data/Registry.txt" "$work/index.before"
    home="$work/home"
    setup_home "$home" "$rms"
    settings_before=$("$cli" --home "$home" settings)
    ln -s "$rms/N0CALL/Data/Registry.txt" "$work/out/link.csv"
    for target in "$rms/N0CALL/Data/Registry.txt" "$rms/N0CALL/Data/../Data/./Registry.txt" \
        "$work/out/link.csv" "$rms/N0CALL/Data/Destinations.txt" "$home/Data/Config.ini"; do
        run "$cli" --home "$home" csv "$target"
        check "csv $target: exit status" 1 "$status"
        check_has "csv $target: refused" "must not be replaced; choose another path." "$err"
        check_lacks "csv $target: no count" "Wrote" "$out"
    done
    run "$cli" --home "$home" ics309 --no-pdf --html "$rms/N0CALL/Data/Registry.txt"
    check "ics309 --html store: exit status" 1 "$status"
    check_has "ics309 --html store: refused" "The HTML file $rms/N0CALL/Data/Registry.txt is a file of the message store" "$err"
    run "$cli" --home "$home" ics309 --pdf "$rms/N0CALL/Data/Registry.txt"
    check "ics309 --pdf store: exit status" 1 "$status"
    check_has "ics309 --pdf store: refused" "The PDF file $rms/N0CALL/Data/Registry.txt is a file of the message store" "$err"
    check "store index untouched" "$(od -c "$work/index.before")" "$(od -c "$rms/N0CALL/Data/Registry.txt")"
    check "no recipient file made" no "$([ -e "$rms/N0CALL/Data/Destinations.txt" ] && echo yes || echo no)"
    printf 'previous html' >"$work/out/same"
    ln -s same "$work/out/same-link"
    for pair in "$work/out/same $work/out/same" "$work/out/same $work/out/./same-link" \
        "$work/out/new.x $work/out/new.x"; do
        read -r html pdf <<<"$pair"
        run "$cli" --home "$home" ics309 --html "$html" --pdf "$pdf"
        check "--html $html --pdf $pdf: exit status" 1 "$status"
        check_has "--html $html --pdf $pdf: refused" "HTML file and PDF file are the same file" "$err"
    done
    check "HTML kept" "previous html" "$(cat "$work/out/same")"
    check "nothing made" no "$([ -e "$work/out/new.x" ] && echo yes || echo no)"
    check "Config.ini kept" "$settings_before" "$("$cli" --home "$home" settings)"
    ;;
empty_selection)
    rms="$work/rms"
    mkdir -p "$rms/N0CALL/Data"
    index_line A "2026/02/01 15:04" K0TEST "Status" Inbox >"$rms/N0CALL/Data/Registry.txt"
    home="$work/home"
    setup_home "$home" "$rms"
    run "$cli" --home "$home" csv
    check "a match: exit status" 0 "$status"
    check_lacks "a match: no note" "Note:" "$err"
    "$cli" --home "$home" settings folderMask=2 >/dev/null
    for command in csv "ics309 --no-pdf"; do
        # shellcheck disable=SC2086
        run "$cli" --home "$home" $command
        check "$command: exit status" 0 "$status"
        check "$command: note" "corvane-cli: Note: no message matches the folders and dates chosen; the report is empty." "$err"
    done
    check "empty CSV: header only" 1 "$(wc -l <"$home/old.csv" | tr -d ' ')"
    ;;
log_append)
    rms="$work/rms"
    mkdir -p "$rms/N0CALL/Data"
    index_line A "2026/02/01 15:04" K0TEST "Status" Inbox >"$rms/N0CALL/Data/Registry.txt"
    home="$work/home"
    setup_home "$home" "$rms"
    printf '10:00:00  Program started.  Version = 1.9.0\r\n10:00:00  Call sign = N0CALL\r\n' >"$home/LogFile.txt"
    "$cli" --home "$home" csv >/dev/null
    "$cli" --home "$home" ics309 --no-pdf >/dev/null
    log=$(tr -d '\r' <"$home/LogFile.txt")
    check "the window's lines stay first" "10:00:00  Program started.  Version = 1.9.0" "$(head -n 1 <<<"$log")"
    check "two runs added" 3 "$(grep -c 'Program started' <<<"$log")"
    check "both ended" 2 "$(grep -c 'Program stopping' <<<"$log")"
    check "CR LF kept" "$(wc -l <"$home/LogFile.txt" | tr -d ' ')" "$(grep -c $'\r$' "$home/LogFile.txt")"
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac

check_summary "$case_name"
