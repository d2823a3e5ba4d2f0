#!/usr/bin/env bash
# One run's choice of messages on the sample stores: service traffic left
# out, --from/--to/--folders/--call, a Pat folder of the user's own and two
# call signs in one log; the settings file untouched by all of it.
# Usage: selection_e2e.sh CORVANE_CLI SOURCE_DIR
set -u
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
root=$2
. "$root/tests/support/check.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export TZ=America/New_York

# The sample Pat mailbox with Winlink's own traffic added (a position report,
# an account notice, an options change) and a drill folder of the user's; the
# sample RMS Express store as a second station, EOC1.
install=$work/install
mkdir -p "$install"
cp -R "$root/examples/pat/N0CALL" "$install/N0CALL"
cp -R "$root/examples/rms-express/N0CALL" "$install/EOC1"
b2f() { # folder, mid, date, from, to, type
    printf 'Mid: %s\r\nDate: %s\r\nFrom: %s\r\nSubject: %s\r\nTo: %s\r\nType: %s\r\n\r\n' \
        "$2" "$3" "$4" "$2 subject" "$5" "$6" >"$install/N0CALL/$1/$2.b2f"
}
b2f sent POSREPORT01 "2026/03/14 14:30" N0CALL QTH "Position Report"
b2f in NOTICE00001 "2026/03/14 14:31" SERVICE N0CALL Service
b2f sent OPTIONS0001 "2026/03/14 14:32" N0CALL SYSTEM Option
mkdir -p "$install/N0CALL/drill"
b2f drill DRILL000001 "2026/03/14 14:50" N5CALL N0CALL Private

home=$work/home
"$cli" --home "$home" settings "installFolder=$install" callSign=N0CALL folderMask=255 \
    noStartLimit=1 noEndLimit=1 >/dev/null || { echo "FAIL: cannot write the settings"; exit 1; }
config=$home/Data/Config.ini
cp "$config" "$work/config.before"

# Service traffic: in the log unless left out; the run says how many.
all=$("$cli" --home "$home" csv --columns MessageID,From,To "$work/all.csv")
check "csv exit status" 0 $?
check_has "service rows without the option" "POSREPORT01" "$(cat "$work/all.csv")"
check_lacks "no note without the option" "service message" "$all"
out=$("$cli" --home "$home" --verbose csv --omit-service --columns MessageID,From,To \
    "$work/incident.csv" 2>"$work/verbose.txt")
check "csv --omit-service exit status" 0 $?
check_has "csv --omit-service says so" "(3 service messages left out)" "$out"
check_has "--verbose says so" "3 service messages left out" "$(cat "$work/verbose.txt")"
incident=$(cat "$work/incident.csv")
for mid in POSREPORT01 NOTICE00001 OPTIONS0001; do
    check_lacks "csv --omit-service leaves out $mid" "$mid" "$incident"
done
check "csv --omit-service keeps the rest" $(($(wc -l <"$work/all.csv") - 3)) \
    "$(wc -l <"$work/incident.csv")"
list=$("$cli" --home "$home" list --omit-service)
check_lacks "list --omit-service" "QTH" "$list"
"$cli" --home "$home" ics309 --omit-service --no-pdf --html "$work/log.html" >/dev/null \
    2>"$work/ics.txt"
check "ics309 --omit-service exit status" 0 $?
check_lacks "ics309 --omit-service" "POSREPORT01 subject" "$(cat "$work/log.html")"
check_has "ics309 --omit-service says so" "3 service messages left out" "$(cat "$work/ics.txt")"

# A user's own Pat folder: its message is listed as Other.
check_has "drill folder listed" $'Other\t2026-03-14 10:50\tN5CALL' "$list"

# One shift: from 09:10 to 09:40 local time, inbox and read only.
T=$'\t'
shift=$("$cli" --home "$home" list --from 2026-03-14T09:10 --to=2026-03-14T13:40Z \
    --folders inbox,READ)
check "list --from --to --folders" "Read${T}2026-03-14 09:10${T}N1CALL${T}N0CALL${T}Check-in N1CALL, North fire station
Read${T}2026-03-14 09:14${T}N2CALL${T}N0CALL;N1CALL${T}Lagebericht Übung Nord
Read${T}2026-03-14 09:21${T}N3CALL${T}N0CALL${T}Check-in N3CALL, road closure at Mill Creek bridge
Inbox${T}2026-03-14 09:33${T}N2CALL${T}N0CALL${T}Relevé météo — poste 2" "$shift"
open=$("$cli" --home "$home" list --from 2026-03-14T11:00)
check "--from alone: an open end" "Outbox${T}2026-03-14 11:02" "$(printf '%s\n' "$open" | cut -f1,2)"
"$cli" --home "$home" csv --from 2026-03-14 --to 2026-03-14 --folders sent --call N0CALL \
    --columns MessageID "$work/shift.csv" >/dev/null
check "csv with every selection option" 0 $?
check "csv shift rows" "$(printf 'MessageID\r\n5TB2QX7PLM3C\r\nW3DF6PZ2KC8J\r\nPOSREPORT01\r\nOPTIONS0001\r')" \
    "$(cat "$work/shift.csv")"

# Two call signs, one log: EOC1's RMS Express messages and N0CALL's Pat ones
# in time order, with the Station column; the settings say nothing of it.
"$cli" --home "$home" csv --call N0CALL,EOC1 --columns Date,MessageID,Station \
    "$work/both.csv" >/dev/null
check "csv --call two call signs" 0 $?
both=$(cat "$work/both.csv")
check_has "Pat station" "POSREPORT01,\"N0CALL\"" "$both"
check_has "RMS Express station" "QQVVLSV2VKFR,\"EOC1\"" "$both"
n0=$("$cli" --home "$home" list 2>/dev/null | wc -l)
eoc=$("$cli" --home "$home" list --call eoc1 2>/dev/null | wc -l)
check "every message of both" $((n0 + eoc + 1)) "$(wc -l <"$work/both.csv")"
first=$(sed -n 2p "$work/both.csv")
check_has "time order: EOC1's January messages first" "QQVVLSV2VKFR" "$first"

# Bad values: exit 2 and the accepted forms.
for args in "--from 14.03.2026" "--to 2026-02-30" "--from" "--folders inbox,attic" \
    "--call N0CALL;EOC1" "--from 2026-03-15 --to 2026-03-14"; do
    # shellcheck disable=SC2086
    err=$("$cli" --home "$home" csv $args "$work/bad.csv" 2>&1 >/dev/null)
    check "refused: $args" 2 $?
done
err=$("$cli" --home "$home" list --from 14.03.2026 2>&1)
check_has "the date forms are named" "2026-12-17T08:00Z (UTC)" "$err"
err=$("$cli" --home "$home" ics309 --folders attic 2>&1)
check_has "the folder words are named" "inbox, read, outbox, sent, saved, drafts, deleted, other" \
    "$err"
check "no report from a refused run" "" "$(ls "$work" | grep bad.csv)"

# None of it was saved.
cmp -s "$config" "$work/config.before"
check "Config.ini untouched" 0 $?

check_summary "selection e2e"
