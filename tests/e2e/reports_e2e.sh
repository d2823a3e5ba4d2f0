#!/usr/bin/env bash
# End-to-end checks of corvane-cli's report commands: the real binary, both
# PDF makers (the built-in writer, and the real converter wkhtmltopdf where it
# is installed) and poppler's tools, on stores written here.
# Usage: reports_e2e.sh CORVANE_CLI DATA_DIR CASE
# A case that needs the converter where there is none exits 77 (skipped).
set -u
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
data=$2
case_name=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "${BASH_SOURCE[0]}")/../support/check.sh"

# Ends the case as skipped (ctest's SKIP_RETURN_CODE) with the reason.
skip_without_converter() {
    if ! command -v wkhtmltopdf >/dev/null; then
        echo "SKIP: $case_name needs wkhtmltopdf, which is not installed"
        exit 77
    fi
}

S=$'\x01'
pages() { pdfinfo "$1" 2>&1 | awk '/^Pages:/ { print $2 }'; }
index_line() { # id, "YYYY/MM/DD HH:MM", sender, subject, folder
    printf '%s%s%s%s%s%sx%sx%sx%sx%s%s%s%s%sx\r\n' "$1" "$S" "$2" "$S" "$3" "$S" "$S" "$S" "$S" "$S" "$4" "$S" "$5" "$S"
}
recipient_line() { # id, address
    printf '%s%s1%s%s\r\n' "$1" "$S" "$S" "$2"
}

# A store of 45 messages with one recipient each; message 7 has a subject
# with the characters the report must escape.
make_store_45() { # folder
    mkdir -p "$1/N0CALL/Data"
    local i subject
    for i in $(seq 1 45); do
        subject="Check-in number $i"
        [ "$i" -eq 7 ] && subject="Fuel & oil < 5 gal"
        index_line "$(printf 'MSG%04d' "$i")" "$(printf '2026/02/%02d %02d:%02d' $((1 + i / 24)) $((i % 24)) $((i % 60)))" \
            "SMTP:station$i@county.example" "$subject" "Inbox"
    done > "$1/N0CALL/Data/Registry.txt"
    for i in $(seq 1 45); do
        recipient_line "$(printf 'MSG%04d' "$i")" "SMTP:eoc@county.example"
    done > "$1/N0CALL/Data/Destinations.txt"
}

make_tiny_store() { # folder
    mkdir -p "$1/N0CALL/Data"
    {
        index_line T1 "2026/02/01 15:04" "SMTP:ops@county.example" 'Shelter list, "east" wing' "Inbox"
        index_line T2 "2026/02/01 16:10" "K0TEST" "Fuel & oil < 5 gal" "Sent Items"
        index_line T3 "2026/02/02 08:00" "W0DRL" "Net, roster" "Drafts"
        index_line "T4,x" "2026/02/03 09:30" "KD0XYZ" "Weather" "Outbox"
    } > "$1/N0CALL/Data/Registry.txt"
    {
        recipient_line T1 "SMTP:N0CALL"
        recipient_line T1 "smtp:eoc@county.example"
        recipient_line T2 "W0DRL"
        recipient_line T3 "a"
    } > "$1/N0CALL/Data/Destinations.txt"
}

setup_home() { # home, store
    "$cli" --home "$1" settings "installFolder=$2" callSign=N0CALL >/dev/null ||
        { echo "FAIL: cannot write the settings"; exit 1; }
}

# Runs a command, keeping its exit status, stdout, stderr and duration.
run() {
    local start end
    start=$(date +%s%N)
    "$@" >"$work/.stdout" 2>"$work/.stderr"
    status=$?
    end=$(date +%s%N)
    elapsed_ms=$(((end - start) / 1000000))
    out=$(cat "$work/.stdout")
    err=$(cat "$work/.stderr")
}

case "$case_name" in
pdf | builtin)
    # The same checks for both makers: the converter (found on PATH) and
    # the built-in writer.
    engine=builtin maker="built-in PDF writer"
    if [ "$case_name" = pdf ]; then
        skip_without_converter
        engine=converter maker="wkhtmltopdf converter"
    fi
    make_store_45 "$work/rms"
    setup_home "$work/home" "$work/rms"
    run "$cli" --home "$work/home" ics309 --engine "$engine"
    pdf="$work/home/Data/ICS309.pdf"
    check "exit status" 0 "$status"
    check "success line names the PDF and the maker" "Wrote $pdf with the $maker" "$out"
    check "pages" 2 "$(pages "$pdf")"
    page1=$(pdftotext -layout -f 1 -l 1 "$pdf" -)
    page2=$(pdftotext -layout -f 2 -l 2 "$pdf" -)
    check_has "page 1 title" "COMMUNICATIONS LOG" "$page1"
    check_has "page 1 footer" "Page 1 of 2" "$page1"
    check_has "page 2 footer" "Page 2 of 2" "$page2"
    check_has "page 2 title" "COMMUNICATIONS LOG" "$page2"
    check_has "escaped subject shows as typed" "Fuel & oil < 5 gal" "$page1"
    check_lacks "page 2 is not page 1" "Page 1 of 2" "$page2"
    check_has "sans-serif face" "LiberationSans" "$(pdffonts "$pdf")"
    check "every font embedded" "" "$(pdffonts "$pdf" | awk 'NR > 2 && $(NF - 4) != "yes"')"
    check_has "A4 paper" "pts (A4)" "$(pdfinfo "$pdf" | sed -n 's/^Page size: *//p')"
    if [ "$engine" = builtin ]; then
        check "log: the maker after the start line" $'Starting to generate pdf file...\n  Built-in PDF writer' \
            "$(tr -d '\r' < "$work/home/LogFile.txt" | cut -c11- | grep -A1 '^Starting to generate')"
        # US Letter, set as the window would store it.
        "$cli" --home "$work/home" settings paperSize=letter >/dev/null
        run "$cli" --home "$work/home" ics309 --engine builtin
        check "letter: exit status" 0 "$status"
        check "letter: paper" "612 x 792 pts (letter)" "$(pdfinfo "$pdf" | sed -n 's/^Page size: *//p')"
        check "letter: pages" 2 "$(pages "$pdf")"
    fi
    log=$(tr -d '\r' < "$work/home/LogFile.txt")
    check_has "log: started" "  Program started.  Version = $CORVANE_VERSION" "$log"
    check_has "log: html" "  Successfully created $work/home/Data/MessageLog.html" "$log"
    check_has "log: pdf" "  Successfully created pdf file $pdf" "$log"
    check "log: last line" "Program stopping" "$(tail -n 1 <<<"$log" | cut -c11-)"
    check "no temporary files" "Config.ini ICS309.pdf MessageLog.html " "$(ls "$work/home/Data" | sort | tr '\n' ' ')"
    ;;
failures)
    make_store_45 "$work/rms"
    setup_home "$work/home" "$work/rms"
    pdf="$work/out/report.pdf"
    mkdir -p "$work/bin" "$work/out"
    # Converters that fail, or lie: each writes (or not) its last argument.
    converter_script() { # name, body
        printf '#!/bin/sh\nfor a; do out=$a; done\n%s\n' "$2" > "$work/bin/$1"
        chmod +x "$work/bin/$1"
    }
    converter_script fails 'echo "Error: the page could not be loaded" >&2; exit 1'
    converter_script silent 'exit 0'
    converter_script hangs 'echo $$ > "$0.pid"; printf "%%PDF-1.4 partial" > "$out"; exec sleep 300'
    converter_script not_a_pdf 'echo "this is not a pdf" > "$out"'
    converter_script truncated 'printf "%%PDF-1.4\n1 0 obj\n<< /Type /Catalog" > "$out"'
    converter_script zeros 'head -c 300000000 /dev/zero > "$out"'
    converter_script killed 'echo $$ > "$0.pid"; printf "%%PDF-1.4\n" > "$out"; kill -KILL $$'
    # The report of an earlier run, complete: it must survive every failure.
    setup_home "$work/earlier" "$work/rms"
    "$cli" --home "$work/earlier" ics309 --engine builtin --pdf "$work/previous.pdf" >/dev/null 2>&1 ||
        printf '%%PDF-1.4 previous report\n%%%%EOF\n' > "$work/previous.pdf"
    for converter in missing fails silent hangs not_a_pdf truncated zeros killed; do
        cp "$work/previous.pdf" "$pdf"
        program="$work/bin/$converter"
        : >"$work/home/LogFile.txt" # corvane-cli adds to the log: look at this run's lines only
        timeout=60
        [ "$converter" = hangs ] && timeout=2
        run "$cli" --home "$work/home" ics309 --pdf "$pdf" --converter "$program" --timeout "$timeout"
        check "$converter: exit status" 1 "$status"
        check "$converter: one line on stderr" 1 "$(printf '%s\n' "$err" | wc -l)"
        check "$converter: nothing on stdout" "" "$out"
        check "$converter: bounded time" yes "$([ "$elapsed_ms" -lt 60000 ] && echo yes)"
        check "$converter: previous PDF intact" yes "$(cmp -s "$work/previous.pdf" "$pdf" && echo yes)"
        check "$converter: no temporary left" "report.pdf" "$(ls -A "$work/out")"
        log=$(tr -d '\r' < "$work/home/LogFile.txt")
        check_lacks "$converter: no success line" "Successfully created pdf file" "$log"
        check_has "$converter: failure line" "Unable to create pdf file $pdf" "$log"
        case $converter in
        missing) check_has "missing: reason" "corvane-cli: The PDF converter $program was not found" "$err"
            check_has "missing: what to do" "install wkhtmltopdf or choose the built-in PDF writer" "$err" ;;
        fails) check_has "fails: reason" "exited with status 1 (Error: the page could not be loaded)" "$err" ;;
        silent) check_has "silent: reason" "wrote no PDF file at $pdf" "$err" ;;
        hangs) check_has "hangs: reason" "did not finish within 2 s" "$err"
            check "hangs: converter ended" no "$(kill -0 "$(cat "$work/bin/hangs.pid")" 2>/dev/null && echo yes || echo no)" ;;
        not_a_pdf) check_has "not a PDF: reason" "wrote an incomplete PDF file: it does not start with %PDF-" "$err" ;;
        truncated) check_has "truncated: reason" "incomplete PDF file: it does not end with %%EOF" "$err" ;;
        zeros) check_has "zeros: reason" "it does not start with %PDF-" "$err" ;;
        killed) check_has "killed: reason" "ended by signal 9" "$err" ;;
        esac
    done
    # The converter asked for, and none anywhere: say what to do next.
    run env PATH=/nonexistent "$cli" --home "$work/home" ics309 --pdf "$pdf" --engine converter
    check "no converter: exit status" 1 "$status"
    check_has "no converter: reason" "wkhtmltopdf was not found in $work/home/wkhtmltopdf/ or on PATH; install wkhtmltopdf or choose the built-in PDF writer" "$err"
    check "no converter: previous PDF intact" yes "$(cmp -s "$work/previous.pdf" "$pdf" && echo yes)"
    # Automatic choice without a converter: the built-in writer.
    run env PATH=/nonexistent "$cli" --home "$work/home" ics309 --pdf "$pdf"
    check "automatic without converter: exit status" 0 "$status"
    check "automatic without converter: maker" "Wrote $pdf with the built-in PDF writer" "$out"
    check "automatic without converter: pages" 2 "$(pages "$pdf")"
    ;;
stale)
    make_store_45 "$work/rms"
    setup_home "$work/home" "$work/rms"
    pdf="$work/home/Data/ICS309.pdf"
    printf 'stale' > "$pdf"
    run "$cli" --home "$work/home" ics309
    check "exit status" 0 "$status"
    check "a real PDF replaced the stale file" 2 "$(pages "$pdf")"
    # A folder where the PDF belongs: the run fails and leaves it alone.
    mkdir -p "$work/dir.pdf/inside"
    run "$cli" --home "$work/home" ics309 --pdf "$work/dir.pdf"
    check "folder: exit status" 1 "$status"
    check_has "folder: reason" "Cannot replace $work/dir.pdf: it is a folder" "$err"
    check "folder: left alone" yes "$([ -d "$work/dir.pdf/inside" ] && echo yes)"
    # An old PDF in a folder we cannot change: it is never taken for new.
    mkdir -p "$work/locked"
    printf 'stale' > "$work/locked/report.pdf"
    chmod 444 "$work/locked/report.pdf"
    chmod 555 "$work/locked"
    if [ -w "$work/locked" ]; then
        echo "(running as root: the locked-folder check is skipped)"
    else
        run "$cli" --home "$work/home" ics309 --pdf "$work/locked/report.pdf"
        check "locked: exit status" 1 "$status"
        check "locked: old file untouched" "stale" "$(cat "$work/locked/report.pdf")"
        check_has "locked: reason" "Cannot write the PDF file $work/locked/report.pdf" "$err"
    fi
    chmod 755 "$work/locked"
    ;;
odd_paths)
    make_store_45 "$work/rms store"
    home="$work/home with blanks"
    setup_home "$home" "$work/rms store"
    odd="$work/it's \"odd\"; really"
    run "$cli" --home "$home" ics309 --html "$odd/MessageLog.html" --pdf "$odd/-report; \$(x).pdf"
    check "exit status" 0 "$status"
    check_has "names the PDF" "Wrote $odd/-report; \$(x).pdf with the " "$out"
    check "PDF written" 2 "$(pages "$odd/-report; \$(x).pdf")"
    # A relative path is taken against the current folder.
    mkdir -p "$work/cwd"
    (cd "$work/cwd" && "$cli" --home "$home" ics309 --pdf "-x; y.pdf" >/dev/null 2>&1)
    check "relative PDF path" yes "$([ -s "$work/cwd/-x; y.pdf" ] && echo yes)"
    ;;
same_pages)
    # Both makers on the same store and settings: the same pages, and on each
    # page the same text in the same order. The text is taken in the order it
    # is drawn (pdftotext -raw) without its white space, so that a long
    # address wrapped inside its cell by one maker and not by the other reads
    # the same. The prepared and generated times come from the clock: their
    # minutes are set aside.
    skip_without_converter
    make_store_45 "$work/rms45"
    make_tiny_store "$work/tiny"
    words() { # pdf, page
        pdftotext -raw -f "$2" -l "$2" "$1" - | tr -d ' \t\r\n\f' |
            sed -E 's/([0-9]{2}):[0-9]{2}(OPERATIONAL|$)/\1:MM\2/g; s/(PREPARED:[0-9]{2}):[0-9]{2}/\1:MM/'
    }
    # store, combineRecipients, timeMode, messagesPerPage
    while read -r store combine time_mode per_page; do
        row="$store combine=$combine timeMode=$time_mode messagesPerPage=$per_page"
        home="$work/home-$store-$combine-$time_mode-$per_page"
        setup_home "$home" "$work/$store"
        "$cli" --home "$home" settings combineRecipients="$combine" timeMode="$time_mode" \
            messagesPerPage="$per_page" icsTaskNumber=7 "icsTaskName=Flood & fire" >/dev/null
        run "$cli" --home "$home" ics309 --engine builtin --pdf "$home/builtin.pdf"
        check "$row: built-in exit status" 0 "$status"
        run "$cli" --home "$home" ics309 --engine converter --pdf "$home/converter.pdf"
        check "$row: converter exit status" 0 "$status"
        n=$(pages "$home/converter.pdf")
        check "$row: pages" "$n" "$(pages "$home/builtin.pdf")"
        for i in $(seq 1 "$n"); do
            check "$row: text of page $i" "$(words "$home/converter.pdf" "$i")" \
                "$(words "$home/builtin.pdf" "$i")"
        done
    done <<'ROWS'
rms45 1 2 40
rms45 0 1 10
rms45 1 1 1
tiny 0 2 1
tiny 1 1 10
tiny 0 1 40
ROWS
    ;;
csv)
    make_tiny_store "$work/rms"
    setup_home "$work/home" "$work/rms"
    run "$cli" --home "$work/home" csv
    check "exit status" 0 "$status"
    check "default path message" "Wrote 3 entries to $work/home/Data/MessageLog.csv" "$out"
    check "combined, local time" "$(od -c "$data/tiny_combined_local.csv")" \
        "$(od -c "$work/home/Data/MessageLog.csv")"
    "$cli" --home "$work/home" settings combineRecipients=0 timeMode=1 >/dev/null
    run "$cli" --home "$work/home" csv "$work/per recipient.csv"
    check "exit status" 0 "$status"
    check "path message" "Wrote 3 entries to $work/per recipient.csv" "$out"
    check "one row per recipient, UTC" "$(od -c "$data/tiny_per_recipient_utc.csv")" \
        "$(od -c "$work/per recipient.csv")"
    log=$(tr -d '\r' < "$work/home/LogFile.txt")
    check_has "log line" "  Successfully created $work/per recipient.csv" "$log"
    # A failure keeps the previous file and says why.
    printf 'previous' > "$work/kept.csv"
    run "$cli" --home "$work/home" csv "$work/missing/folder/log.csv"
    check "missing folder: exit status" 1 "$status"
    check_has "missing folder: reason" "corvane-cli: Cannot write the CSV file $work/missing/folder/log.csv" "$err"
    check_lacks "missing folder: no count" "Wrote" "$out"
    check_has "missing folder: log" "Unable to create file: $work/missing/folder/log.csv" \
        "$(tr -d '\r' < "$work/home/LogFile.txt")"
    ;;
html)
    make_tiny_store "$work/rms"
    setup_home "$work/home" "$work/rms"
    run "$cli" --home "$work/home" ics309 --no-pdf
    check "exit status" 0 "$status"
    check "prints the HTML path" "$work/home/Data/MessageLog.html" "$out"
    html=$(cat "$work/home/Data/MessageLog.html")
    check_has "CR LF line ends" $'<htm><body>\r\n' "$html"
    check_has "escaped subject" "Fuel &amp; oil &lt; 5 gal" "$html"
    check "no PDF" no "$([ -e "$work/home/Data/ICS309.pdf" ] && echo yes || echo no)"
    check_lacks "no converter started" "Starting to generate pdf file" "$(cat "$work/home/LogFile.txt")"
    run "$cli" --home "$work/home" --verbose ics309 --no-pdf
    check_has "verbose mirrors the log" "Creating html file $work/home/Data/MessageLog.html" "$err"
    ;;
builtin_texts)
    # Texts cut inside a character, a header of 60 "Ω", an emoji and a
    # character no font has, through the built-in writer: the PDF and the
    # HTML show the characters (never "Î"), the missing glyph is said once
    # on standard error and in the log, and the document says what it is.
    mkdir -p "$work/rms/N0CALL/Data"
    greek=$(printf 'Καλημέρα %.0s' $(seq 1 10))     # 170 bytes: cut at 99, inside a character
    cyrillic=$(printf 'Привет %.0s' $(seq 1 10))
    cjk=$(printf '日本語の件名%.0s' $(seq 1 10))
    {
        index_line U1 "2026/02/01 10:00" "SMTP:ops@county.example" "$greek" "Inbox"
        index_line U2 "2026/02/01 10:01" "SMTP:ops@county.example" "$cyrillic" "Inbox"
        index_line U3 "2026/02/01 10:02" "SMTP:ops@county.example" "$cjk" "Inbox"
        index_line U4 "2026/02/01 10:03" "SMTP:ops@county.example" $'Water \xf0\x9f\x92\xa7 and \xf4\x8f\xbf\xbd' "Inbox"
    } > "$work/rms/N0CALL/Data/Registry.txt"
    for id in U1 U2 U3 U4; do recipient_line "$id" "SMTP:eoc@county.example"; done \
        > "$work/rms/N0CALL/Data/Destinations.txt"
    setup_home "$work/home" "$work/rms"
    omegas=$(printf 'Ω%.0s' $(seq 1 60))
    run "$cli" --home "$work/home" settings "icsOperatorName=$omegas" "icsTaskNumber=7" "icsTaskName=Flood"
    check "settings: exit status" 0 "$status"
    check "settings: cut at a character" "icsOperatorName=$(printf 'Ω%.0s' $(seq 1 49))" \
        "$("$cli" --home "$work/home" settings | grep '^icsOperatorName=')"
    run "$cli" --home "$work/home" ics309 --engine builtin
    pdf="$work/home/Data/ICS309.pdf"
    check "exit status" 0 "$status"
    check "missing glyph said once on standard error" \
        "corvane-cli: 1 character has no glyph in the installed fonts (U+10FFFD); install a font that has them" "$err"
    check_has "missing glyph in the log" "1 character has no glyph in the installed fonts (U+10FFFD)" \
        "$(cat "$work/home/LogFile.txt")"
    text=$(pdftotext -raw "$pdf" -)
    html=$(cat "$work/home/Data/MessageLog.html")
    for piece in "$(printf 'Καλημέρα %.0s' $(seq 1 5))Καλημ" "$(printf 'Привет %.0s' $(seq 1 7))Пр" \
        "$(printf '日本語の件名%.0s' $(seq 1 5))日本語" "$(printf 'Ω%.0s' $(seq 1 49))" \
        $'Water \xf0\x9f\x92\xa7 and \xf4\x8f\xbf\xbd'; do
        check_has "PDF shows ${piece:0:12}" "$piece" "$text"
        check_has "HTML shows ${piece:0:12}" "$piece" "$html"
    done
    check_lacks "no Windows-1252 reading in the PDF" "Î" "$text"
    check_lacks "no Windows-1252 reading in the HTML" "Î" "$html"
    check_lacks "no hex digits for the missing glyph" "10FFFD" "$text"
    info=$(pdfinfo "$pdf")
    check_has "title" "Title:           ICS 309 Communications Log" "$info"
    check_has "author" "Author:          $(printf 'Ω%.0s' $(seq 1 49))" "$info"
    check_has "subject" "Subject:         Task # 7: Flood" "$info"
    check_has "creator" "Creator:         Corvane $CORVANE_VERSION" "$info"
    check_has "tagged" "Tagged:          yes" "$info"
    ;;
builtin_limits)
    # No usable font, and too little memory: a clear failure, exit 1, and the
    # previous PDF stays.
    make_store_45 "$work/rms"
    setup_home "$work/home" "$work/rms"
    pdf="$work/home/Data/ICS309.pdf"
    mkdir -p "$work/home/Data"
    echo "the previous report" > "$pdf"
    printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' > "$work/empty-fonts.conf"
    run env FONTCONFIG_FILE="$work/empty-fonts.conf" "$cli" --home "$work/home" ics309 --engine builtin
    check "no fonts: exit status" 1 "$status"
    check_has "no fonts: names fontconfig" "fontconfig" "$err"
    check_has "no fonts: names the font packages" "fonts-liberation2" "$err"
    check "no fonts: the previous PDF stays" "the previous report" "$(cat "$pdf")"
    # A memory limit that the writer's own work runs into (GLib and
    # fontconfig abort by themselves under tighter ones).
    if ! (ulimit -v 200000) 2>/dev/null; then
        echo "SKIP: ulimit -v cannot be set here"
        exit 77
    fi
    mkdir -p "$work/big/N0CALL/Data"
    index_line B1 "2026/02/01 10:00" "SMTP:ops@county.example" "Roster" "Inbox" \
        > "$work/big/N0CALL/Data/Registry.txt"
    awk -v s="$S" 'BEGIN { for (i = 1; i <= 200000; i++) printf "B1%s1%smember%d@shelter.example\r\n", s, s, i }' \
        > "$work/big/N0CALL/Data/Destinations.txt"
    "$cli" --home "$work/home" settings "installFolder=$work/big" >/dev/null
    crashed=0
    for limit in 60000 80000 100000 140000; do
        run bash -c "ulimit -v $limit; exec \"\$0\" --home \"\$1\" ics309 --engine builtin" "$cli" "$work/home"
        echo "limit $limit KB: exit status $status ${err:0:200}"
        case $status in
        0) ;;
        1)
            if [[ "$err" == *"out of memory"* ]]; then
                check "out of memory at $limit KB: the previous PDF stays" "the previous report" "$(cat "$pdf")"
            fi
            ;;
        *)
            # GLib's and fontconfig's own aborts are theirs; ours is a
            # std::bad_alloc that escaped.
            [[ "$err" == *bad_alloc* ]] && crashed=1
            ;;
        esac
        [ "$status" -eq 0 ] && echo "the previous report" > "$pdf"
    done
    check "never an uncaught bad_alloc" 0 "$crashed"
    ;;
usage)
    make_tiny_store "$work/rms"
    setup_home "$work/home" "$work/rms"
    run "$cli" --home "$work/home" ics309 --bogus
    check "unknown option: exit status" 2 "$status"
    check_has "unknown option: message" "corvane-cli: unknown option '--bogus'" "$err"
    check_has "unknown option: hint" "--help" "$err"
    run "$cli" --home "$work/home" ics309 --timeout 0
    check "bad timeout: exit status" 2 "$status"
    run "$cli" --home "$work/home" ics309 --pdf
    check "missing value: exit status" 2 "$status"
    run "$cli" --home "$work/home" ics309 --engine fast
    check "unknown engine: exit status" 2 "$status"
    check_has "unknown engine: message" "--engine needs auto, builtin or converter, not 'fast'" "$err"
    run "$cli" --home "$work/home" ics309 --engine builtin --converter /bin/true
    check "builtin with a converter: exit status" 2 "$status"
    check_has "builtin with a converter: message" "--converter cannot be used with --engine builtin" "$err"
    run "$cli" --home "$work/home" csv a.csv b.csv
    check "two paths: exit status" 2 "$status"
    run "$cli" --home "$work/home" csv --fast
    check "csv unknown option: exit status" 2 "$status"
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac

check_summary "$case_name"
