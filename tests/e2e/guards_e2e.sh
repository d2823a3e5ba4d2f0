#!/usr/bin/env bash
# End-to-end checks of what guards the station's store, the operator's
# terminal and the record of a run against hostile paths, texts and files:
# report paths that climb out of folders still to be made, reach into a Pat
# mailbox or spell a store file in another letter case; remote texts with
# control characters; a Pat mailbox read only in part; a FIFO as the log;
# settings values that do not fit or hold control characters.
# Usage: guards_e2e.sh CORVANE_CLI CASE
set -u
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
case_name=$2
work=$(mktemp -d)
chmod 755 "$work"
mounted=""
cleanup() {
    [ -n "$mounted" ] && { umount "$mounted" 2>/dev/null || fusermount -u "$mounted" 2>/dev/null; }
    rm -rf "$work"
}
trap cleanup EXIT
# shellcheck source=../support/check.sh
. "$(dirname "$0")/../support/check.sh"

S=$'\x01'
index_line() { # id, "YYYY/MM/DD HH:MM", sender, subject, folder
    printf '%s%s%s%s%s%sx%sx%sx%sx%s%s%s%s%sx\r\n' "$1" "$S" "$2" "$S" "$3" "$S" "$S" "$S" "$S" "$S" "$4" "$S" "$5" "$S"
}

run() {
    "$@" >"$work/.stdout" 2>"$work/.stderr"
    status=$?
    out=$(cat "$work/.stdout")
    err=$(cat "$work/.stderr")
}

# Every file and folder below $1 with the checksum of each file.
tree_sum() { (cd "$1" && find . -print0 | sort -z | xargs -0 -I{} sh -c 'if [ -f "{}" ]; then md5sum "{}"; else echo "{}"; fi'); }

pat_message() { # mid, subject line bytes
    printf 'Mid: %s\r\nDate: 2026/02/01 15:04\r\nFrom: K0TEST\r\nSubject: %s\r\nTo: N0CALL\r\n\r\n' "$1" "$2"
}

setup_home() { # home, install folder
    "$cli" --home "$1" settings "installFolder=$2" callSign=N0CALL "csvPath=$1/old.csv" \
        "icsPdfPath=$1/old.pdf" openCsvAfter=0 openPdfAfter=0 >/dev/null ||
        { echo "FAIL: cannot write the settings"; exit 1; }
    printf 'previous csv' >"$1/old.csv"
}

# Refused with "$2" in the message, exit 1, nothing written.
refused() { # label, expected part of the message, command...
    local label=$1 part=$2
    shift 2
    run "$@"
    check "$label: exit status" 1 "$status"
    check_has "$label: refused" "$part" "$err"
    check_lacks "$label: no count" "Wrote" "$out"
}

case "$case_name" in
report_paths)
    rms="$work/rms"
    mkdir -p "$rms/N0CALL/Data"
    index_line A "2026/02/01 15:04" K0TEST "Status" Inbox >"$rms/N0CALL/Data/Registry.txt"
    printf 'A\x01N1CALL\r\n' >"$rms/N0CALL/Data/Destinations.txt"
    home="$work/home"
    setup_home "$home" "$rms"
    before=$(tree_sum "$rms")
    store_file="is a file of the message store"
    store_folder="lies in the message store folder"
    # ".." over folders that do not exist yet: the writer would make them and
    # the system would resolve the path onto the store.
    refused "html over missing folders" "$store_file" \
        "$cli" --home "$home" ics309 --no-pdf --html "$work/store/x/../../rms/N0CALL/Data/Destinations.txt"
    refused "pdf over missing folders" "$store_file" \
        "$cli" --home "$home" ics309 --engine builtin --pdf "$work/y/../rms/N0CALL/Data/Registry.txt"
    refused "csv over missing folders" "$store_file" \
        "$cli" --home "$home" csv "$home/a/b/../../../rms/N0CALL/Data/Registry.txt"
    refused "csv into the Data folder" "$store_folder" "$cli" --home "$home" csv "$rms/N0CALL/Data/new/log.csv"
    refused "csv in another case" "$store_file" "$cli" --home "$home" csv "$rms/N0CALL/data/registry.txt"
    refused "csv in upper case" "$store_file" "$cli" --home "$home" csv "$rms/N0CALL/DATA/REGISTRY.TXT"
    check "RMS store untouched" "$before" "$(tree_sum "$rms")"
    check "no folder made beside it" no "$([ -e "$work/store" ] || [ -e "$home/a" ] && echo yes || echo no)"

    # Reports into a Pat mailbox, however spelled.
    pat="$work/pat"
    mkdir -p "$pat/N0CALL/in" "$pat/N0CALL/sent"
    pat_message P1 "Check-in" >"$pat/N0CALL/in/P1.b2f"
    pat_home="$work/pat-home"
    setup_home "$pat_home" "$pat"
    before=$(tree_sum "$pat")
    refused "html in a new sub-folder of in" "$store_folder" \
        "$cli" --home "$pat_home" ics309 --no-pdf --html "$pat/N0CALL/in/newsub/x.html"
    refused "pdf deep in sent" "$store_folder" \
        "$cli" --home "$pat_home" ics309 --engine builtin --pdf "$pat/N0CALL/sent/deep/er/evil.b2f"
    refused "csv in a missing archive" "$store_folder" "$cli" --home "$pat_home" csv "$pat/N0CALL/archive/log.csv"
    refused "csv over a message" "$store_folder" "$cli" --home "$pat_home" csv "$pat/N0CALL/in/P1.b2f"
    refused "csv climbing into out" "$store_folder" \
        "$cli" --home "$pat_home" csv "$work/none/../pat/N0CALL/out/log.csv"
    check "Pat mailbox untouched" "$before" "$(tree_sum "$pat")"
    # Beside the mailbox's folders is allowed.
    run "$cli" --home "$pat_home" csv "$pat/N0CALL/log.csv"
    check "csv beside the folders: exit status" 0 "$status"
    check "csv beside the folders: written" "Wrote 1 entries to $pat/N0CALL/log.csv" "$out"
    ;;
case_folding)
    # A folder that ignores letter case, as a FAT USB stick or a Windows share
    # does: an ext4 image with casefolding, else a FAT image mounted by the
    # kernel or by FUSE. Skipped where the system allows none of them.
    img="$work/fs.img"
    mnt="$work/mnt"
    mkdir -p "$mnt"
    how=""
    if [ "$(id -u)" -ne 0 ]; then
        echo "SKIP: mounting a file system image needs root"
        exit 77
    fi
    truncate -s 16M "$img"
    if mkfs.ext4 -q -O casefold "$img" 2>/dev/null && mount -o loop "$img" "$mnt" 2>/dev/null; then
        mounted=$mnt
        if mkdir "$mnt/install" && chattr +F "$mnt/install" 2>/dev/null; then
            how="ext4 casefold"
        fi
    fi
    if [ -z "$how" ]; then
        [ -n "$mounted" ] && umount "$mounted" && mounted=""
        if command -v mkfs.vfat >/dev/null && mkfs.vfat "$img" >/dev/null 2>&1; then
            if mount -o loop "$img" "$mnt" 2>/dev/null; then
                mounted=$mnt how="vfat"
            elif command -v fusefat >/dev/null && fusefat -o rw+ "$img" "$mnt" 2>/dev/null; then
                mounted=$mnt how="fusefat"
            fi
            [ -n "$how" ] && mkdir -p "$mnt/install"
        fi
    fi
    if [ -z "$how" ]; then
        echo "SKIP: no case-insensitive folder here (no ext4 casefold, no vfat mount, no fusefat)"
        exit 77
    fi
    echo "case-insensitive folder: $how"
    rms="$mnt/install"
    mkdir -p "$rms/N0CALL/Data"
    index_line A "2026/02/01 15:04" K0TEST "Status" Inbox >"$rms/N0CALL/Data/Registry.txt"
    home="$work/home"
    setup_home "$home" "$rms"
    before=$(tree_sum "$rms")
    for target in "$rms/N0CALL/Data/registry.txt" "$rms/n0call/DATA/REGISTRY.TXT" \
        "$rms/N0CALL/data/Destinations.txt" "$rms/n0call/data/new/log.csv"; do
        run "$cli" --home "$home" csv "$target"
        check "$how: csv $target: exit status" 1 "$status"
        check_has "$how: csv $target: refused" "choose another path" "$err"
    done
    check "$how: store untouched" "$before" "$(tree_sum "$rms")"
    ;;
pat_unreadable)
    if ! setpriv --reuid=nobody --regid=nogroup --clear-groups true 2>/dev/null; then
        echo "SKIP: cannot run as nobody here (needs root and setpriv)"
        exit 77
    fi
    as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
    pat="$work/pat"
    mkdir -p "$pat/N0CALL/in" "$pat/N0CALL/out" "$pat/N0CALL/sent"
    pat_message P1 "Readable" >"$pat/N0CALL/in/P1.b2f"
    pat_message P2 "In a closed folder" >"$pat/N0CALL/out/P2.b2f"
    pat_message P3 "Private file" >"$pat/N0CALL/sent/P3.b2f"
    chmod 644 "$pat"/N0CALL/*/*.b2f
    chmod 000 "$pat/N0CALL/out"
    chmod 600 "$pat/N0CALL/sent/P3.b2f"
    home="$work/home"
    setup_home "$home" "$pat"
    chown -R nobody "$home"
    warning="corvane-cli: Warning: 1 of 2 message files and the folder out of the Pat mailbox could not be read; see LogFile.txt."
    run "${as_nobody[@]}" "$cli" --home "$home" csv
    check "part read: csv exit status" 0 "$status"
    check "part read: csv count" "Wrote 1 entries to $home/old.csv" "$out"
    check "part read: csv says what is missing" "$warning" "$err"
    run "${as_nobody[@]}" "$cli" --home "$home" ics309 --no-pdf
    check "part read: ics309 exit status" 0 "$status"
    check "part read: ics309 says what is missing" "$warning" "$err"
    run "${as_nobody[@]}" "$cli" --home "$home" list
    check "part read: list shows what was read" 1 "$(printf '%s\n' "$out" | grep -c .)"
    check "part read: list says what is missing" "$warning" "$err"
    log=$(tr -d '\r' <"$home/LogFile.txt")
    check_has "part read: the log names the folder" "Cannot read the folder $pat/N0CALL/out: Permission denied." "$log"
    check_has "part read: the log names the file" "Skipped $pat/N0CALL/sent/P3.b2f: cannot be opened: Permission denied." "$log"

    # Nothing at all readable: fail as for a missing store, keep the old log.
    chmod 600 "$pat/N0CALL/in/P1.b2f"
    printf 'previous csv' >"$home/old.csv"
    for command in csv "ics309 --no-pdf"; do
        # shellcheck disable=SC2086
        run "${as_nobody[@]}" "$cli" --home "$home" $command
        check "nothing read: $command exit status" 1 "$status"
        check_has "nothing read: $command reason" "Cannot read the message store: No message of the Pat mailbox $pat/N0CALL could be read: 2 of 2 message files and the folder out could not be read" "$err"
        check_lacks "nothing read: $command no count" "Wrote" "$out"
    done
    check "nothing read: old CSV kept" "previous csv" "$(cat "$home/old.csv")"
    ;;
remote_texts)
    pat="$work/pat"
    mkdir -p "$pat/N0CALL/in"
    # A subject that decodes to a line feed, a tab and an escape sequence
    # (retitle the terminal), one with raw ESC and NUL-decoding bytes, a
    # sender with a C1 CSI, and an ordinary one that must keep its bytes.
    pat_message A1 '=?UTF-8?Q?first=0Aforged=09row=1B]0;pwn=07?=' >"$pat/N0CALL/in/A1.b2f"
    pat_message A2 $'raw \x1b[31mred\x1b[0m =?UTF-8?Q?nul=00byte?=' >"$pat/N0CALL/in/A2.b2f"
    printf 'Mid: A3\r\nFrom: K0\xc2\x9b2JX\r\nSubject: c1\r\nTo: N0CALL\r\n\r\n' >"$pat/N0CALL/in/A3.b2f"
    pat_message A4 $'\xc3\x9cbung a\\b 50%' >"$pat/N0CALL/in/A4.b2f"
    printf 'damaged' >"$pat/N0CALL/in/"$'evil\nforged line \x1b[2J.b2f'
    home="$work/home"
    setup_home "$home" "$pat"
    "$cli" --home "$home" list >"$work/list.out" 2>/dev/null
    check "list: one line per message" 4 "$(wc -l <"$work/list.out")"
    check "list: no ESC byte" 0 "$(tr -cd '\033' <"$work/list.out" | wc -c)"
    check "list: no NUL byte" 0 "$(tr -cd '\000' <"$work/list.out" | wc -c)"
    check "list: no C1 control" 0 "$(grep -c $'\xc2\x9b' "$work/list.out")"
    list=$(cat "$work/list.out")
    check_has "list: line feed and tab shown" 'first\nforged\trow\x1b]0;pwn\x07' "$list"
    check_has "list: NUL shown" 'nul\x00byte' "$list"
    check_has "list: C1 shown" 'K0\u009b2JX' "$list"
    check_has "list: ordinary text keeps its bytes" $'\xc3\x9cbung a\\b 50%' "$list"
    # The log and its mirror on standard error name the damaged file escaped.
    "$cli" --home "$home" --verbose csv "$work/log.csv" >/dev/null 2>"$work/csv.err"
    check "verbose: no ESC byte on standard error" 0 "$(tr -cd '\033' <"$work/csv.err" | wc -c)"
    check "verbose: no forged line" 0 "$(grep -c '^forged line' "$work/csv.err")"
    check_has "verbose: file name shown escaped" 'evil\nforged line \x1b[2J.b2f' "$(cat "$work/csv.err")"
    log=$(cat "$home/LogFile.txt")
    check_has "log: file name shown escaped" 'evil\nforged line \x1b[2J.b2f' "$log"
    check "log: no ESC byte" 0 "$(tr -cd '\033' <"$home/LogFile.txt" | wc -c)"
    check_lacks "log: no forged line" $'\nforged line' "$log"

    # A setting with a control character is refused and the file kept.
    config_before=$(md5sum <"$home/Data/Config.ini")
    run "$cli" --home "$home" settings callSign=$'N0CALL\nforged=1'
    check "settings callSign with LF: exit status" 2 "$status"
    check_has "settings callSign with LF: reason" "control characters" "$err"
    run "$cli" --home "$home" settings icsTaskName=$'drill\x1b]0;x\x07'
    check "settings with ESC: exit status" 2 "$status"
    check "settings: file unchanged" "$config_before" "$(md5sum <"$home/Data/Config.ini")"
    check "settings: no forged line" 0 "$("$cli" --home "$home" settings | grep -c '^forged=')"
    ;;
log_fifo)
    rms="$work/rms"
    mkdir -p "$rms/N0CALL/Data"
    index_line A "2026/02/01 15:04" K0TEST "Status" Inbox >"$rms/N0CALL/Data/Registry.txt"
    home="$work/home"
    setup_home "$home" "$rms"
    mkfifo "$home/LogFile.txt"
    for command in list csv "ics309 --no-pdf"; do
        # shellcheck disable=SC2086
        run timeout 10 "$cli" --home "$home" $command
        check "FIFO log: $command does not hang" 0 "$status"
        [ "$command" = list ] && continue # the listing keeps no log
        check_has "FIFO log: $command says so once" "LogFile.txt is not a regular file; nothing is logged in this run." "$err"
        check "FIFO log: $command one line" 1 "$(grep -c 'LogFile.txt' <<<"$err")"
    done
    check "FIFO log: still a FIFO" yes "$([ -p "$home/LogFile.txt" ] && echo yes || echo no)"
    ;;
settings_values)
    home="$work/home"
    mkdir -p "$home"
    "$cli" --home "$home" settings "csvPath=$home/log.csv" >/dev/null
    config_before=$(md5sum <"$home/Data/Config.ini")
    long="/$(printf 'p%.0s' $(seq 409))"
    for name in csvPath icsPdfPath installFolder; do
        run "$cli" --home "$home" settings "$name=$long"
        check "$name of 410 bytes: exit status" 2 "$status"
        check_has "$name of 410 bytes: reason" "a path of 410 bytes is too long (at most 299 bytes)" "$err"
    done
    check "long paths: file unchanged" "$config_before" "$(md5sum <"$home/Data/Config.ini")"
    fits="/$(printf 'q%.0s' $(seq 298))"
    run "$cli" --home "$home" settings "csvPath=$fits"
    check "csvPath of 299 bytes: exit status" 0 "$status"
    check "csvPath of 299 bytes: kept whole" "csvPath=$fits" "$("$cli" --home "$home" settings | grep '^csvPath=')"
    ;;
*)
    echo "unknown case $case_name"
    exit 2
    ;;
esac
check_summary "guards.$case_name"
