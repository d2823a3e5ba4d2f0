#!/usr/bin/env bash
# End-to-end checks of what a hostile user or system does to a run: special
# report targets, killed and interrupted runs, converters that misbehave, a
# file-size limit. The real corvane-cli (and corvane, where built) on stores
# written here; small shell scripts stand in for the converter.
# Usage: hostile_e2e.sh CORVANE_CLI CASE [CORVANE]
# Exit status 77: the case cannot run here (and says why).
set -u
set -m # background jobs get their own process group and keep SIGINT
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
case_name=$2
gui=${3:-}
work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
. "$(dirname "$0")/../support/check.sh"
skip() { echo "SKIP: $*"; }

make_store() { # folder, number of messages
    mkdir -p "$1/N0CALL/Data"
    awk -v n="$2" 'BEGIN {
        for (i = 1; i <= n; i++)
            printf "MSG%04d\0012026/02/%02d %02d:%02d\001SMTP:station%d@county.example\001x\001x\001x\001x\001Check-in number %d\001Inbox\001x\r\n",
                i, 1 + int(i / 24) % 28, i % 24, i % 60, i, i
    }' >"$1/N0CALL/Data/Registry.txt"
    awk -v n="$2" 'BEGIN {
        for (i = 1; i <= n; i++) printf "MSG%04d\0011\001SMTP:eoc@county.example\r\n", i
    }' >"$1/N0CALL/Data/Destinations.txt"
}
setup_home() { # home, store
    "$cli" --home "$1" settings "installFolder=$2" callSign=N0CALL >/dev/null ||
        { echo "FAIL: cannot write the settings"; exit 1; }
}

# Runs a command, keeping its exit status, stdout and stderr.
run() {
    "$@" >"$work/.stdout" 2>"$work/.stderr"
    status=$?
    out=$(cat "$work/.stdout")
    err=$(cat "$work/.stderr")
}

# A process that still runs (an orphan's zombie, not yet reaped by its new
# parent, does not count).
runs() {
    local state
    state=$(awk '{ sub(/.*\) /, ""); print substr($0, 1, 1) }' "/proc/$1/stat" 2>/dev/null)
    [ -n "$state" ] && [ "$state" != Z ] && [ "$state" != X ]
}
# Waits up to $2 seconds for file $1 to hold a line.
wait_for_line() {
    local i
    for i in $(seq 1 $(($2 * 20))); do
        grep -q . "$1" 2>/dev/null && return 0
        sleep 0.05
    done
    return 1
}
# Waits up to $2 seconds for background job $1 to end and sets exit_status
# ("still running" when it has not ended).
# Waits (at most 10 s) until process $1 is inside its open() of a FIFO,
# waiting for a writer: from then on a writer that will not wait finds it.
# Where /proc does not say, it goes on at once.
wait_for_fifo_reader() {
    local i
    for i in $(seq 1 200); do
        [ -r "/proc/$1/syscall" ] || return 0
        case "$(cut -d' ' -f1 "/proc/$1/syscall" 2>/dev/null)" in
        2 | 257) return 0 ;; # open, openat
        esac
        sleep 0.05
    done
}

wait_for_exit() {
    local i
    for i in $(seq 1 $(($2 * 20))); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.05
    done
    if kill -0 "$1" 2>/dev/null; then
        exit_status="still running"
        kill -KILL "$1"
        wait "$1" 2>/dev/null
    else
        wait "$1"
        exit_status=$?
    fi
}
# The files of folder $1 whose names mark them as temporaries of ours.
temporaries() { ls -A "$1" 2>/dev/null | grep -E '\.corvane-[0-9]+-.{6}\.tmp$' | tr '\n' ' '; }

CSV_HEAD="Date,ShortDate,From,To,Subject,MessageID"

case "$case_name" in
targets)
    make_store "$work/rms" 3
    setup_home "$work/home" "$work/rms"
    mkdir -p "$work/out/real"

    # A symbolic link: the file it names is replaced, the link stays.
    printf 'old' >"$work/out/real/log.csv"
    ln -s real/log.csv "$work/out/link.csv"
    run "$cli" --home "$work/home" csv "$work/out/link.csv"
    check "link: exit status" 0 "$status"
    check "link: still a link" yes "$([ -L "$work/out/link.csv" ] && echo yes)"
    check "link: target replaced" "$CSV_HEAD" "$(head -n 1 "$work/out/real/log.csv" | tr -d '\r')"

    # A symbolic Config.ini is no file of Corvane's own: the save is refused
    # and the file it names keeps its bytes (it might be the store's index).
    mv "$work/home/Data/Config.ini" "$work/out/Config.ini"
    ln -s "$work/out/Config.ini" "$work/home/Data/Config.ini"
    linked=$(md5sum <"$work/out/Config.ini")
    run "$cli" --home "$work/home" settings icsTaskName=Drill
    check "settings link: refused" 1 "$status"
    check_has "settings link: says why" "it is a link, not a file of Corvane's own" "$err"
    check "settings link: still a link" yes "$([ -L "$work/home/Data/Config.ini" ] && echo yes)"
    check "settings link: linked file unchanged" "$linked" "$(md5sum <"$work/out/Config.ini")"
    rm "$work/home/Data/Config.ini"
    mv "$work/out/Config.ini" "$work/home/Data/Config.ini"

    # Permissions of a replaced file stay as they were.
    printf 'old' >"$work/out/private.csv"
    chmod 600 "$work/out/private.csv"
    run "$cli" --home "$work/home" csv "$work/out/private.csv"
    check "0600: exit status" 0 "$status"
    check "0600: mode kept" 600 "$(stat -c %a "$work/out/private.csv")"

    # A read-only file is refused and left as it is.
    printf 'old' >"$work/out/readonly.csv"
    chmod 400 "$work/out/readonly.csv"
    run "$cli" --home "$work/home" csv "$work/out/readonly.csv"
    check "read-only: exit status" 1 "$status"
    check_has "read-only: reason" "$work/out/readonly.csv: the file is read-only" "$err"
    check "read-only: untouched" old "$(cat "$work/out/readonly.csv")"
    check "read-only: nothing on stdout" "" "$out"

    # Another user's file, seen by a user who may not write it.
    if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
        printf 'old' >"$work/out/roots.csv"
        chmod 644 "$work/out/roots.csv"
        chmod 777 "$work/out"
        chmod -R a+rwX "$work/home" "$work/rms"
        chmod a+x "$work"
        run setpriv --reuid=nobody --regid=nogroup --clear-groups "$cli" --home "$work/home" csv "$work/out/roots.csv"
        check "not ours: exit status" 1 "$status"
        check_has "not ours: reason" "the file is read-only" "$err"
        check "not ours: untouched" old "$(cat "$work/out/roots.csv")"
        check "not ours: owner kept" root "$(stat -c %U "$work/out/roots.csv")"
    else
        skip "a file of another owner needs root and setpriv"
    fi

    # A FIFO is written directly, never replaced by a file.
    mkfifo "$work/out/pipe.csv"
    cat "$work/out/pipe.csv" >"$work/out/from-pipe" &
    reader=$!
    wait_for_fifo_reader "$reader"
    run "$cli" --home "$work/home" csv "$work/out/pipe.csv"
    check "fifo: exit status" 0 "$status"
    wait_for_exit "$reader" 5
    check "fifo: reader ended" 0 "$exit_status"
    check "fifo: still a fifo" yes "$([ -p "$work/out/pipe.csv" ] && echo yes)"
    check "fifo: rows came through" 4 "$(wc -l <"$work/out/from-pipe")"
    # ... and one nobody reads fails at once instead of waiting forever.
    run timeout 10 "$cli" --home "$work/home" csv "$work/out/pipe.csv"
    check "fifo without reader: exit status" 1 "$status"
    check_has "fifo without reader: reason" "no program is reading from the FIFO" "$err"

    # /dev/stdout of a pipeline.
    check "stdout: rows through a pipe" "$CSV_HEAD" \
        "$("$cli" --home "$work/home" csv /dev/stdout | head -n 1 | tr -d '\r')"

    # A full device: the error is reported and the device stays a device.
    # A node of our own (mknod needs root), so that the system's /dev/full
    # is never at risk; where the scratch file system refuses device nodes,
    # a private tmpfs in a private mount namespace takes it.
    devdir="$work/dev"
    mkdir -p "$devdir"
    full_run() { "$cli" --home "$work/home" csv "$devdir/full"; }
    if mknod "$devdir/full" c 1 7 2>/dev/null && (echo x >"$devdir/full") 2>&1 | grep -q 'No space'; then
        run full_run
    elif unshare -m true 2>/dev/null; then
        rm -f "$devdir/full"
        run unshare -m bash -c 'mount -t tmpfs tmpfs "$1" && mknod "$1/full" c 1 7 &&
            "$2" --home "$3" csv "$1/full"; s=$?; [ -c "$1/full" ] || s=99; exit $s' \
            - "$devdir" "$cli" "$work/home"
    else
        status=skip
        skip "no device node can be made here"
    fi
    if [ "$status" != skip ]; then
        check "full device: exit status" 1 "$status"
        check_has "full device: reason" "No space left on device" "$err"
        check "full device: no success line" "" "$out"
        [ -e "$devdir/full" ] && check "full device: still a device" yes "$([ -c "$devdir/full" ] && echo yes)"
    fi
    check "no temporaries left" "" "$(temporaries "$work/out")$(temporaries "$work/home/Data")"
    ;;
leftovers)
    make_store "$work/rms" 3
    setup_home "$work/home" "$work/rms"
    mkdir -p "$work/out"
    # The pid of a process that has ended, and of one that still runs.
    sh -c 'exit 0' &
    dead=$!
    wait "$dead"
    sleep 300 &
    alive=$!
    for name in "log.csv.corvane-$dead-AB3DE9" "Config.ini.corvane-$dead-F00099"; do
        head -c 100000 /dev/zero >"$work/home/Data/.$name.tmp"
    done
    head -c 100000 /dev/zero >"$work/out/.log.csv.corvane-$dead-0A0A0A.tmp"
    printf 'x' >"$work/out/.log.csv.corvane-$alive-0B0B0B.tmp"
    printf 'x' >"$work/out/log.csv.aB3dE9" # not ours to judge
    printf 'x' >"$work/out/.notes.corvane-$dead-backup.tmp" # not a name of ours
    run "$cli" --home "$work/home" csv "$work/out/log.csv"
    check "csv: exit status" 0 "$status"
    check "csv: the ended run's temporary is gone, the living one's stays" \
        ".log.csv.corvane-$alive-0B0B0B.tmp .notes.corvane-$dead-backup.tmp log.csv log.csv.aB3dE9 " "$(ls -A "$work/out" | sort | tr '\n' ' ')"
    run "$cli" --home "$work/home" settings icsTaskName=Drill
    check "settings: leftovers beside Config.ini gone" "Config.ini " "$(ls -A "$work/home/Data" | tr '\n' ' ')"

    # The same for the PDF beside its target and for the converter's font
    # configuration in the temporary folder; the converter copies a PDF made
    # by the built-in writer and notes the font configuration it was given.
    mkdir -p "$work/pdf" "$work/tmp" "$work/bin"
    run "$cli" --home "$work/home" ics309 --engine builtin --pdf "$work/sample.pdf"
    check "sample PDF: exit status" 0 "$status"
    printf '#!/bin/sh\necho "$FONTCONFIG_FILE" >"$0.config"\nfc-match Arial >"$0.fonts" 2>&1\nfor last; do :; done\ncp "%s" "$last"\n' \
        "$work/sample.pdf" >"$work/bin/copy"
    chmod +x "$work/bin/copy"
    for owner in "$dead" "$alive"; do
        head -c 100000 /dev/zero >"$work/pdf/.report.pdf.corvane-$owner-0C0C0C.tmp"
        printf '<fontconfig/>' >"$work/tmp/.corvane-fonts.conf.corvane-$owner-0D0D0D.tmp"
    done
    run env TMPDIR="$work/tmp" "$cli" --home "$work/home" ics309 --pdf "$work/pdf/report.pdf" \
        --converter "$work/bin/copy"
    check "ics309: exit status" 0 "$status"
    check "ics309: the converter's PDF in place" yes \
        "$(cmp -s "$work/sample.pdf" "$work/pdf/report.pdf" && echo yes)"
    check "ics309: beside the PDF, the ended run's temporary is gone" \
        ".report.pdf.corvane-$alive-0C0C0C.tmp report.pdf " "$(ls -A "$work/pdf" | sort | tr '\n' ' ')"
    check "ics309: font configurations, the ended run's is gone and this run's too" \
        ".corvane-fonts.conf.corvane-$alive-0D0D0D.tmp " "$(ls -A "$work/tmp" | tr '\n' ' ')"
    config=$(cat "$work/bin/copy.config")
    check "ics309: the font configuration is named as a temporary of this run" yes \
        "$([[ "$(basename "$config")" =~ ^\.corvane-fonts\.conf\.corvane-[0-9]+-[0-9A-F]{6}\.tmp$ ]] &&
            [ "$(dirname "$config")" = "$work/tmp" ] && echo yes)"
    if command -v fc-match >/dev/null; then
        check_lacks "ics309: fontconfig reads it" "Fontconfig error" "$(cat "$work/bin/copy.fonts")"
        check_has "ics309: Arial is served by Liberation Sans" "Liberation Sans" "$(cat "$work/bin/copy.fonts")"
    fi
    kill "$alive"
    wait "$alive" 2>/dev/null

    # A run killed while it writes leaves its temporary; the next run clears it.
    make_store "$work/big" 200000
    setup_home "$work/home2" "$work/big"
    caught=no
    for attempt in 1 2 3 4 5; do
        "$cli" --home "$work/home2" csv "$work/out/big.csv" >/dev/null 2>&1 &
        victim=$!
        while kill -0 "$victim" 2>/dev/null; do # builtins only: a tight watch
            if compgen -G "$work/out/.big.csv.corvane-*.tmp" >/dev/null; then
                kill -KILL "$victim"
                break
            fi
        done
        wait "$victim" 2>/dev/null
        if compgen -G "$work/out/.big.csv.corvane-*.tmp" >/dev/null; then
            caught=yes
            break
        fi
    done
    if [ "$caught" = yes ]; then
        run "$cli" --home "$work/home2" csv "$work/out/big.csv"
        check "killed run: next run succeeds" 0 "$status"
        check "killed run: its temporary is gone" "" "$(compgen -G "$work/out/.big.csv.corvane-*.tmp")"
    else
        skip "no run could be caught while writing"
    fi
    ;;
file_size)
    make_store "$work/rms" 45
    setup_home "$work/home" "$work/rms"
    printf 'previous log' >"$work/log.csv"
    # ulimit -f counts 1024-byte blocks in bash: the log of 45 rows is larger.
    run bash -c 'ulimit -f 2; exec "$@"' - "$cli" --home "$work/home" csv "$work/log.csv"
    check "exit status" 1 "$status"
    check_has "reason" "File too large" "$err"
    check "nothing on stdout" "" "$out"
    check "previous log untouched" "previous log" "$(cat "$work/log.csv")"
    check "no temporaries left" "" "$(temporaries "$work")"
    ;;
interrupt)
    make_store "$work/rms" 45
    setup_home "$work/home" "$work/rms"
    mkdir -p "$work/bin" "$work/tmp"
    # Converters that start a helper in the background and then take their
    # time; the second ignores SIGTERM, as does its helper.
    printf '#!/bin/sh\nsleep 300 &\necho $! > "$0.helper"\necho $$ > "$0.pid"\nwait\n' >"$work/bin/slow"
    printf '#!/bin/sh\ntrap "" TERM\nsleep 300 &\necho $! > "$0.helper"\necho $$ > "$0.pid"\nwhile :; do sleep 1; done\n' >"$work/bin/stubborn"
    chmod +x "$work/bin/"*
    for signal in INT HUP TERM; do
        for converter in slow stubborn; do
            name="$signal/$converter"
            program="$work/bin/$converter"
            rm -f "$program.pid" "$program.helper"
            pdf="$work/out-$signal-$converter/report.pdf"
            TMPDIR="$work/tmp" "$cli" --home "$work/home" ics309 --pdf "$pdf" --converter "$program" \
                >"$work/.stdout" 2>"$work/.stderr" &
            runner=$!
            if ! wait_for_line "$program.helper" 10; then
                check "$name: converter started" yes no
                kill -KILL "$runner"
                continue
            fi
            check "$name: font configuration made" 1 "$(temporaries "$work/tmp" | wc -w)"
            kill -"$signal" "$runner"
            wait_for_exit "$runner" 10
            check "$name: exit status" 1 "$exit_status"
            check "$name: no success line" "" "$(cat "$work/.stdout")"
            check_has "$name: reason" "cancelled" "$(cat "$work/.stderr")"
            check "$name: converter ended" no "$(runs "$(cat "$program.pid")" && echo yes || echo no)"
            check "$name: its helper ended" no "$(runs "$(cat "$program.helper")" && echo yes || echo no)"
            check "$name: no PDF" no "$([ -e "$pdf" ] && echo yes || echo no)"
            check "$name: no temporaries" "" "$(temporaries "$work/tmp")$(temporaries "$(dirname "$pdf")")$(temporaries "$work/home/Data")"
            log=$(tr -d '\r' <"$work/home/LogFile.txt")
            check_lacks "$name: log has no success line" "Successfully created pdf file" "$log"
        done
    done
    ;;
killed)
    make_store "$work/rms" 45
    setup_home "$work/home" "$work/rms"
    mkdir -p "$work/bin" "$work/tmp"
    printf '#!/bin/sh\necho $$ > "$0.pid"\nexec sleep 300\n' >"$work/bin/slow"
    chmod +x "$work/bin/slow"
    TMPDIR="$work/tmp" "$cli" --home "$work/home" ics309 --converter "$work/bin/slow" >/dev/null 2>&1 &
    runner=$!
    if wait_for_line "$work/bin/slow.pid" 10; then
        kill -KILL "$runner"
        wait "$runner"
        converter=$(cat "$work/bin/slow.pid")
        for i in $(seq 1 100); do runs "$converter" || break; sleep 0.05; done
        check "the converter died with corvane-cli" no "$(runs "$converter" && echo yes || echo no)"
    else
        check "converter started" yes no
    fi
    ;;
converter_group)
    make_store "$work/rms" 3
    setup_home "$work/home" "$work/rms"
    mkdir -p "$work/bin"
    if ! command -v wkhtmltopdf >/dev/null; then
        skip "wkhtmltopdf is not installed"
        exit 77
    fi
    # The real converter, followed by a helper left running in the background.
    printf '#!/bin/sh\nwkhtmltopdf "$@" || exit $?\nsleep 300 &\necho $! > "$0.helper"\nexit %s\n' 0 >"$work/bin/leaves0"
    printf '#!/bin/sh\nsleep 300 &\necho $! > "$0.helper"\necho "Error: failed" >&2\nexit 1\n' >"$work/bin/leaves1"
    chmod +x "$work/bin/"*
    for converter in leaves0 leaves1; do
        rm -f "$work/bin/$converter.helper"
        run "$cli" --home "$work/home" ics309 --pdf "$work/$converter.pdf" --converter "$work/bin/$converter"
        check "$converter: exit status" "${converter#leaves}" "$status"
        check "$converter: helper started" yes "$([ -s "$work/bin/$converter.helper" ] && echo yes)"
        check "$converter: helper ended with the converter" no \
            "$(runs "$(cat "$work/bin/$converter.helper" 2>/dev/null || echo 0)" && echo yes || echo no)"
    done
    ;;
error_detail)
    make_store "$work/rms" 3
    setup_home "$work/home" "$work/rms"
    mkdir -p "$work/bin"
    printf '#!/bin/sh\nprintf "Error: \\377\\376 bad \\303( \\033[31mred\\n" >&2\nexit 1\n' >"$work/bin/garbled"
    chmod +x "$work/bin/garbled"
    run "$cli" --home "$work/home" ics309 --pdf "$work/r.pdf" --converter "$work/bin/garbled"
    check "exit status" 1 "$status"
    check_has "cleaned detail" $'(Error: \uFFFD\uFFFD bad \uFFFD( [31mred)' "$err"
    check "valid UTF-8" yes "$(iconv -f UTF-8 -t UTF-8 "$work/.stderr" >/dev/null 2>&1 && echo yes)"
    check "no escape character" 0 "$(tr -cd '\033' <"$work/.stderr" | wc -c)"
    ;;
gui_signals)
    if [ -z "$gui" ] || [ ! -x "$gui" ]; then
        skip "the desktop program is not built"
        exit 77
    fi
    make_store "$work/rms" 3
    setup_home "$work/home" "$work/rms"
    for signal in HUP TERM INT; do
        : >"$work/home/LogFile.txt"
        CORVANE_HOME="$work/home" QT_QPA_PLATFORM=offscreen "$gui" >/dev/null 2>&1 &
        window=$!
        sleep 2 # the window is up and idle
        kill -"$signal" "$window"
        wait_for_exit "$window" 10
        check "$signal: the window closes as on a close" 0 "$exit_status"
        check_has "$signal: the activity log reached its file" "Program started" "$(cat "$work/home/LogFile.txt")"
    done
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac

check_summary "$case_name"
