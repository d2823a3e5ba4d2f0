#!/usr/bin/env bash
# corvane-cli's journal end to end: a voice contact and a phone call logged,
# a Winlink message annotated, one CSV and one ICS-309 in time order with
# station numbers that stay the same on the next run; nothing written while
# the journal is unused.
set -u
cli=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT

. "$(dirname "${BASH_SOURCE[0]}")/../support/check.sh"

store="$work/rms"
mkdir -p "$store/N0CALL/Data"
S=$'\x01'
{
    printf 'MSGAAAA00001%s2026/07/04 14:00%sK0TEST%sx%sx%sx%sx%sShelter count%sInbox%sx\r\n' "$S" "$S" "$S" "$S" "$S" "$S" "$S" "$S" "$S"
    printf 'MSGAAAA00002%s2026/07/04 16:00%sN0CALL%sx%sx%sx%sx%sSupply request%sSent Items%sx\r\n' "$S" "$S" "$S" "$S" "$S" "$S" "$S" "$S" "$S"
} > "$store/N0CALL/Data/Registry.txt"
printf 'MSGAAAA00002%s1%sW0EOC\r\n' "$S" "$S" > "$store/N0CALL/Data/Destinations.txt"

home="$work/home"
"$cli" --home "$home" settings "installFolder=$store" callSign=N0CALL timeMode=1 >/dev/null
check "settings saved" 0 $?

# Unused: reports made, no journal file.
"$cli" --home "$home" csv "$work/before.csv" >/dev/null
"$cli" --home "$home" ics309 --no-pdf --html "$work/before.html" >/dev/null
"$cli" --home "$home" list >/dev/null
check "no journal made by reading runs" "no" "$([ -e "$home/Data/Journal.sqlite3" ] && echo yes || echo no)"

"$cli" --home "$home" journal add --method voice --in --time 2026-07-04T15:00Z \
    --from "EOC NET" --to N0CALL --subject "Road 9 closed" --note "told shelter" >/dev/null
check "voice entry added" 0 $?
"$cli" --home "$home" journal add --method phone --out --time 2026-07-04T13:30Z \
    --from N0CALL --to "County EM" --subject "Generator fuel" >/dev/null
check "phone entry added" 0 $?
"$cli" --home "$home" journal add --method telegraph --subject x 2>/dev/null
check "unknown method refused" 2 $?
"$cli" --home "$home" journal note MSGAAAA00001 "passed to logistics" >/dev/null
check "note written" 0 $?
"$cli" --home "$home" journal note NOSUCHID "x" 2>/dev/null
check "note on an unknown message refused" 1 $?
"$cli" --home "$home" journal edit 2 --subject "Generator fuel, 40 gal" >/dev/null
check "entry edited" 0 $?

T=$'\t'
expected="Journal${T}2026-07-04 13:30Z${T}N0CALL${T}County EM${T}Generator fuel, 40 gal
Inbox${T}2026-07-04 14:00Z${T}K0TEST${T}${T}Shelter count
Journal${T}2026-07-04 15:00Z${T}EOC NET${T}N0CALL${T}Road 9 closed
Sent${T}2026-07-04 16:00Z${T}N0CALL${T}W0EOC${T}Supply request"
check "list holds the entries in time order" "$expected" "$("$cli" --home "$home" list)"
check "history kept" "Generator fuel" \
    "$("$cli" --home "$home" journal list --history | grep '^  was' | cut -f7)"

"$cli" --home "$home" csv --columns Date,From,Subject,MessageID,Method,Notes "$work/log.csv" >/dev/null
expected='Date,From,Subject,MessageID,Method,Notes
"2026-07-04 13:30Z","N0CALL","Generator fuel, 40 gal",Journal-2,"phone",""
"2026-07-04 14:00Z","K0TEST","Shelter count",MSGAAAA00001,"Winlink","passed to logistics"
"2026-07-04 15:00Z","EOC NET","Road 9 closed",Journal-1,"voice","told shelter"
"2026-07-04 16:00Z","N0CALL","Supply request",MSGAAAA00002,"Winlink",""'
check "CSV with Method and Notes" "$expected" "$(tr -d '\r' < "$work/log.csv")"

# Station numbers: given in time order on the first numbered report, the
# same on the next one, a newly arrived older message takes the next.
"$cli" --home "$home" settings stationNumbers=1 stationNumberPrefix=EOC- >/dev/null
"$cli" --home "$home" ics309 --form numbered --no-pdf --html "$work/one.html" >/dev/null
check "numbered report" 0 $?
numbers() { grep -o 'EOC-[0-9]*' "$1" | tr '\n' ' '; }
check "numbers in time order" "EOC-1 EOC-2 EOC-3 EOC-4 " "$(numbers "$work/one.html")"
grep -q "Shelter count — passed to logistics" "$work/one.html"
check "note follows the subject" 0 $?
printf 'MSGAAAA00000%s2026/07/04 12:00%sK0OLD%sx%sx%sx%sx%sEarly word%sInbox%sx\r\n' "$S" "$S" "$S" "$S" "$S" "$S" "$S" "$S" "$S" >> "$store/N0CALL/Data/Registry.txt"
"$cli" --home "$home" ics309 --form numbered --no-pdf --html "$work/two.html" >/dev/null
check "an older message takes the next number" "EOC-5 EOC-1 EOC-2 EOC-3 EOC-4 " "$(numbers "$work/two.html")"

"$cli" --home "$home" journal delete 1 >/dev/null
check "entry deleted" 0 $?
check "deleted entry left out of the list" 4 "$("$cli" --home "$home" list | wc -l | tr -d ' ')"
check "deleted entry still listed on request" "deleted" \
    "$("$cli" --home "$home" journal list --deleted | grep '^1' | cut -f10)"

# A damaged journal is said, and nothing in it is lost or changed.
printf 'not a journal at all, but 8 bytes more' > "$home/Data/Journal.sqlite3"
rm -f "$home/Data/Journal.sqlite3-wal" "$home/Data/Journal.sqlite3-shm"
out=$("$cli" --home "$home" list 2>&1 >/dev/null)
check "damaged journal said" yes "$(grep -q 'damaged or not a journal' <<<"$out" && echo yes)"
"$cli" --home "$home" journal add --method voice --subject x 2>/dev/null
check "no entry added to a damaged journal" 1 $?
check "damaged journal left as it was" "not a journal at all, but 8 bytes more" \
    "$(cat "$home/Data/Journal.sqlite3")"

check_summary cli.journal
