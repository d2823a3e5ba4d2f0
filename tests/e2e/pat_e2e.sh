#!/usr/bin/env bash
# corvane-cli on the sample Pat mailbox (examples/pat): the list, the CSV
# message log and the ICS-309 HTML, end to end with the real binary.
# Usage: pat_e2e.sh CORVANE_CLI SOURCE_DIR
set -u
cli=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
root=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
passes=0

check() { # name, expected, actual
    if [ "$2" == "$3" ]; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1))
        echo "FAIL: $1"
        diff <(printf '%s\n' "$2") <(printf '%s\n' "$3") | sed 's/^/    /'
    fi
}
check_has() { # name, needle, haystack
    if [[ "$3" == *"$2"* ]]; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1))
        echo "FAIL: $1: $(printf '%q' "$2") not found in:"
        printf '%s\n' "$3" | head -20 | sed 's/^/    /'
    fi
}
check_lacks() { # name, needle, haystack
    if [[ "$3" != *"$2"* ]]; then
        passes=$((passes + 1))
    else
        failures=$((failures + 1))
        echo "FAIL: $1: $(printf '%q' "$2") found"
    fi
}

export TZ=America/New_York
home=$work/home
"$cli" --home "$home" settings "installFolder=$root/examples/pat" callSign=N0CALL folderMask=127 \
    noStartLimit=1 noEndLimit=1 >/dev/null || { echo "FAIL: cannot write the settings"; exit 1; }

# The list: local times (winter time on 28 February, summer time on 14 March),
# SMTP: removed, To before Cc, encoded subjects decoded, the damaged file left out.
T=$'\t'
expected="Saved${T}2026-02-28 14:05${T}ec.coordinator@example.org${T}N0CALL;N1CALL;N2CALL;planning@example.org${T}Drill net announcement: Saturday 14 March
Sent${T}2026-03-14 09:02${T}N0CALL${T}N1CALL;N2CALL;N3CALL${T}Net control: drill net is open, send check-ins
Read${T}2026-03-14 09:10${T}N1CALL${T}N0CALL${T}Check-in N1CALL, North fire station
Read${T}2026-03-14 09:14${T}N2CALL${T}N0CALL;N1CALL${T}Lagebericht Übung Nord
Read${T}2026-03-14 09:21${T}N3CALL${T}N0CALL${T}Check-in N3CALL, road closure at Mill Creek bridge
Inbox${T}2026-03-14 09:33${T}N2CALL${T}N0CALL${T}Relevé météo — poste 2
Inbox${T}2026-03-14 09:47${T}county.eoc@example.org${T}N0CALL;planning@example.org;N1CALL${T}ICS-213: shelter B opens at 1000 local
Sent${T}2026-03-14 10:05${T}N0CALL${T}county.eoc@example.org;N1CALL;N2CALL;N3CALL${T}Situation report 1: 3 stations checked in
Outbox${T}2026-03-14 10:40${T}N0CALL${T}logistics@example.org${T}Resource request: 20 cots & blankets for shelter B
Outbox${T}2026-03-14 11:02${T}N0CALL${T}N1CALL;N2CALL;N3CALL;ec.coordinator@example.org${T}Net control: drill net closes at 1100 local"
list=$("$cli" --home "$home" list)
check "list exit status" 0 $?
check "list" "$expected" "$list"

# The folder filter works on Pat's folders as on RMS Express's: Inbox only.
"$cli" --home "$home" settings folderMask=1 >/dev/null
check "unread messages only" "Relevé météo — poste 2
ICS-213: shelter B opens at 1000 local" "$("$cli" --home "$home" list | cut -f5)"
"$cli" --home "$home" settings folderMask=127 >/dev/null

# The CSV message log: a header and one row per message.
"$cli" --home "$home" csv "$work/log.csv" >/dev/null
check "csv exit status" 0 $?
csv=$(cat "$work/log.csv")
check "csv rows" 11 "$(printf '%s\n' "$csv" | wc -l | tr -d ' ')"
check_has "csv: decoded subject" '"Lagebericht Übung Nord",H4ZK8N2TWQ6D' "$csv"
check_has "csv: first row" '"2026-02-28 14:05","202602281405","ec.coordinator@example.org"' "$csv"
check_lacks "csv: no SMTP: prefix" "SMTP:" "$csv"
check_lacks "csv: no damaged message" "R2TQ9MK4XB7N" "$csv"

# The activity log of the csv run names the kind of store and the skipped file.
log=$(cat "$home/LogFile.txt" 2>/dev/null)
check_has "log: store kind" "Pat" "$log"
check_has "log: skipped file" "R2TQ9MK4XB7N.b2f: the file ends inside its header block." "$log"
check_has "log: load line" "10 messages read, 1 file skipped." "$log"

# The ICS-309 HTML, without the converter.
"$cli" --home "$home" ics309 --no-pdf --html "$work/log.html" >/dev/null
check "ics309 exit status" 0 $?
html=$(cat "$work/log.html" 2>/dev/null)
check_has "html: escaped subject" "Resource request: 20 cots &amp; blankets for shelter B" "$html"
check_has "html: UTF-8 subject" "Relevé météo — poste 2" "$html"
check_has "html: Pat sender" "county.eoc@example.org" "$html"
check_lacks "html: no damaged message" "R2TQ9MK4XB7N" "$html"

echo "pat e2e: $passes passed, $failures failed"
[ "$failures" -eq 0 ]
