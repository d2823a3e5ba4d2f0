#!/usr/bin/env bash
# End-to-end checks of corvane-cli's own commands (list, settings, options).
set -u
cli=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

. "$(dirname "${BASH_SOURCE[0]}")/../support/check.sh"

# A store with the call-sign folder: winter and summer messages, a message of
# an unknown folder, recipients with and without the SMTP: prefix and a
# byte-order mark in front of the recipient file.
store="$work/rms"
mkdir -p "$store/N0CALL/Data"
S=$'\x01'
{
    printf 'MSG0001%s2026/01/15 14:30%sSMTP:ops@county.example%sx%sx%sx%sx%sShelter status, 0800%sInbox%sx\r\n' "$S" "$S" "$S" "$S" "$S" "$S" "$S" "$S" "$S"
    printf 'MSG0002%s2026/07/04 14:30%sK0TEST%sx%sx%sx%sx%sNet check-in & <roster>%sSent Items%sx\r\n' "$S" "$S" "$S" "$S" "$S" "$S" "$S" "$S" "$S"
    printf 'MSG0003%s2026/07/04 10:00%sW0DRL%sx%sx%sx%sx%sArchived%sArchive%sx\r\n' "$S" "$S" "$S" "$S" "$S" "$S" "$S" "$S" "$S"
    printf 'MSG0004%s2026/03/08 06:59%sKD0XYZ%sx%sx%sx%sx%sBefore the change%sOutbox%sx\r\n' "$S" "$S" "$S" "$S" "$S" "$S" "$S" "$S" "$S"
} > "$store/N0CALL/Data/Registry.txt"
{
    printf '\xef\xbb\xbfMSG0001%s1%sSMTP:N0CALL\r\n' "$S" "$S"
    printf 'MSG0002%s1%sW0DRL\r\n' "$S" "$S"
    printf 'MSG0001%s2%ssmtp:eoc@county.example\r\n' "$S" "$S"
} > "$store/N0CALL/Data/Destinations.txt"

home="$work/home"
"$cli" --home "$home" settings "installFolder=$store" callSign=n0call >/dev/null
check "settings save exit status" 0 $?
check "settings file written" yes "$([ -s "$home/Data/Config.ini" ] && echo yes)"

T=$'\t'
expected="Inbox${T}2026-01-15 09:30${T}ops@county.example${T}N0CALL;eoc@county.example${T}Shelter status, 0800
Outbox${T}2026-03-08 01:59${T}KD0XYZ${T}${T}Before the change
Sent${T}2026-07-04 10:30${T}K0TEST${T}W0DRL${T}Net check-in & <roster>"
check "list in local time (per-instant offsets)" "$expected" "$("$cli" --home "$home" list)"

"$cli" --home "$home" settings timeMode=1 folderMask=143 >/dev/null
expected="Inbox${T}2026-01-15 14:30Z${T}ops@county.example${T}N0CALL;eoc@county.example${T}Shelter status, 0800
Outbox${T}2026-03-08 06:59Z${T}KD0XYZ${T}${T}Before the change
Other${T}2026-07-04 10:00Z${T}W0DRL${T}${T}Archived
Sent${T}2026-07-04 14:30Z${T}K0TEST${T}W0DRL${T}Net check-in & <roster>"
check "list in UTC with the Other bit" "$expected" "$("$cli" --home "$home" list)"

# Limits are wall-clock values in the zone shown, and inclusive.
"$cli" --home "$home" settings timeMode=2 folderMask=15 "startLimit=2026-03-08 01:59" noStartLimit=0 \
    "endLimit=2026-07-04 10:30" noEndLimit=0 >/dev/null
check "local limits are inclusive" "Outbox Sent" \
    "$("$cli" --home "$home" list | cut -f1 | tr '\n' ' ' | sed 's/ $//')"

settings=$("$cli" --home "$home" settings)
check "call sign upper-cased" "callSign=N0CALL" "$(grep '^callSign=' <<<"$settings")"
check "history holds the folder" "installFolderHistory=$store\\n" "$(grep '^installFolderHistory=' <<<"$settings")"
check "column widths" "columnWidths=43,107,135,135,400" "$(grep '^columnWidths=' <<<"$settings")"
check "field count" 43 "$(wc -l <<<"$settings" | tr -d ' ')"
check "new settings at their defaults" "paperSize=a4 pdfEngine=auto windowWidth=0 windowHeight=0" \
    "$(grep -E '^(paperSize|pdfEngine|windowWidth|windowHeight)=' <<<"$settings" | tr '\n' ' ' | sed 's/ $//')"

# The enumerated settings take their words in any case and print them in lower case.
"$cli" --home "$home" settings paperSize=Letter pdfEngine=CONVERTER windowLeft=-8 windowWidth=900 >/dev/null
check "new settings saved" "paperSize=letter pdfEngine=converter windowLeft=-8 windowWidth=900" \
    "$("$cli" --home "$home" settings | grep -E '^(paperSize|pdfEngine|windowLeft|windowWidth)=' | tr '\n' ' ' | sed 's/ $//')"

# Refused values: exit 2, one line saying what is expected, nothing saved.
before=$(cat "$home/Data/Config.ini" | od -An -tx1)
while IFS='|' read -r arg expected; do
    "$cli" --home "$home" settings "$arg" 2>"$work/err" >/dev/null
    check "refused $arg exit status" 2 $?
    check "refused $arg message" "corvane-cli: bad value '${arg#*=}' for ${arg%%=*}: $expected expected" "$(cat "$work/err")"
done <<'TABLE'
messagesPerPage=0|a whole number from 1 to 1000
messagesPerPage=1001|a whole number from 1 to 1000
messagesPerPage=2147483647|a whole number from 1 to 1000
paperSize=legal|a4 or letter
pdfEngine=wkhtml|auto, builtin or converter
formLayout=ics309|classic or numbered
windowHeight=-1|a whole number from 0 to 2147483647
csvEncoding=latin1|stored, utf8 or utf8-bom
csvDelimiter=pipe|comma, semicolon or tab
TABLE
# An unknown column is refused with the names that exist.
"$cli" --home "$home" settings csvEncoding=utf8 csvColumns=Date,Sender,To 2>"$work/err" >/dev/null
check "refused column exit status" 2 $?
check "refused column message" "corvane-cli: bad value 'Date,Sender,To' for csvColumns: unknown column 'Sender'; the columns are Date, ShortDate, From, To, Subject, MessageID, Folder, DateUTC, RecipientCount, Station, Method, Notes" "$(cat "$work/err")"
check "refused values leave the file" "$before" "$(cat "$home/Data/Config.ini" | od -An -tx1)"
"$cli" --home "$home" settings paperSize=a4 pdfEngine=auto windowLeft=0 windowWidth=0 >/dev/null

# The form: classic at first, numbered from the settings, either for one run.
check "form at first" "formLayout=classic" "$(grep '^formLayout=' <<<"$settings")"
"$cli" --home "$home" settings formLayout=Numbered "icsNetName=County <net>" >/dev/null
check "numbered form saved" "formLayout=numbered icsNetName=County <net> icsPreparedBy=" \
    "$("$cli" --home "$home" settings | grep -E '^(formLayout|icsNetName|icsPreparedBy)=' | tr '\n' ' ' | sed 's/ $//')"
"$cli" --home "$home" ics309 --no-pdf --html "$work/numbered.html" >/dev/null
check "numbered form written" 1 "$(grep -c '5\. Communications Log' "$work/numbered.html")"
check "net name escaped" 1 "$(grep -c 'County &lt;net&gt;' "$work/numbered.html")"
"$cli" --home "$home" ics309 --no-pdf --form classic --html "$work/classic.html" >/dev/null
check "--form classic for one run" "1 0" \
    "$(grep -c 'TASK # ' "$work/classic.html") $(grep -c 'Communications Log' "$work/classic.html")"
check "--form leaves the setting" "formLayout=numbered" "$("$cli" --home "$home" settings | grep '^formLayout=')"
"$cli" --home "$home" ics309 --no-pdf --form=table 2>"$work/err"
check "--form refused exit status" 2 $?
check "--form refused message" "corvane-cli: --form needs classic or numbered, not 'table'" "$(head -1 "$work/err")"
"$cli" --home "$home" settings formLayout=classic icsNetName= >/dev/null
# The CSV choices: saved as words and names, and for one run from the options.
"$cli" --home "$home" settings csvEncoding=UTF8-BOM csvDelimiter=Semicolon "csvColumns=subject, date" >/dev/null
check "CSV choices saved" "csvEncoding=utf8-bom csvDelimiter=semicolon csvColumns=Subject,Date" \
    "$("$cli" --home "$home" settings | grep -E '^csv(Encoding|Delimiter|Columns)=' | tr '\n' ' ' | sed 's/ $//')"
"$cli" --home "$home" csv "$work/choices.csv" >/dev/null
check "CSV in the saved choices" "efbbbf5375626a6563743b446174650d0a" "$(head -c 17 "$work/choices.csv" | od -An -tx1 | tr -d ' \n')"
"$cli" --home "$home" csv --encoding stored --delimiter=tab --columns Folder,MessageID "$work/one-run.csv" >/dev/null
check "CSV options for one run" "Folder${T}MessageID" "$(head -1 "$work/one-run.csv" | tr -d '\r')"
check "CSV options are not saved" "csvEncoding=utf8-bom" "$("$cli" --home "$home" settings | grep '^csvEncoding=')"
for args in "--encoding=latin1" "--delimiter" "--columns=Date,Nope"; do
    "$cli" --home "$home" csv $args "$work/refused.csv" >/dev/null 2>"$work/err"
    check "csv $args exit status" 2 $?
    check "csv $args writes nothing" "" "$(ls "$work/refused.csv" 2>/dev/null)"
done
"$cli" --home "$home" settings csvEncoding=stored csvDelimiter=comma csvColumns=Date,ShortDate,From,To,Subject,MessageID >/dev/null

# Errors: usage errors exit 2, failures exit 1, each with one line.
"$cli" --home "$home" settings noSuchField=1 2>"$work/err"
check "unknown field exit status" 2 $?
"$cli" --home "$home" frobnicate 2>/dev/null
check "unknown command exit status" 2 $?
"$cli" --bogus 2>/dev/null
check "unknown option exit status" 2 $?
"$cli" 2>/dev/null
check "no command exit status" 2 $?
check "version" "$CORVANE_VERSION" "$("$cli" --version)"
"$cli" --help | grep -q "^Usage: corvane-cli"
check "help" 0 $?

# A settings file that cannot be written is reported.
touch "$work/plainfile"
"$cli" --home "$work/plainfile/home" settings callSign=K0TEST 2>"$work/err"
check "unwritable settings exit status" 1 $?
check "unwritable settings message" 1 "$(grep -c '^corvane-cli: ' "$work/err")"

# Output that cannot be written is a failure, with the system's reason.
for args in "settings" "list" "--version"; do
    # shellcheck disable=SC2086
    "$cli" --home "$home" $args >/dev/full 2>"$work/err"
    check "$args > /dev/full exit status" 1 $?
    check "$args > /dev/full message" "corvane-cli: Cannot write to standard output: No space left on device" "$(cat "$work/err")"
done

# Whatever stands at Config.ini that is not a regular file reads as damaged:
# the first-run values, at once (a FIFO used to hang).
special="$work/special"
mkdir -p "$special/Data"
for kind in fifo folder devzero; do
    rm -rf "$special/Data/Config.ini"
    case $kind in
        fifo) mkfifo "$special/Data/Config.ini" ;;
        folder) mkdir "$special/Data/Config.ini" ;;
        devzero) ln -s /dev/zero "$special/Data/Config.ini" ;;
    esac
    out=$(timeout 5 "$cli" --home "$special" settings 2>"$work/err")
    check "Config.ini as $kind exit status" 0 $?
    check "Config.ini as $kind gives the first-run values" "folderMask=15" "$(grep '^folderMask=' <<<"$out")"
done

# A store that cannot be read gives an empty list, not an error.
"$cli" --home "$home" settings "installFolder=$work/nothing-here" >/dev/null
out=$("$cli" --home "$home" list)
check "missing store exit status" 0 $?
check "missing store lists nothing" "" "$out"

check_summary cli
