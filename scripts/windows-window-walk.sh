#!/usr/bin/env bash
# The installed corvane.exe under Wine, as an operator meets it on a first
# run (called by scripts/windows-installer-tests.sh):
#   scripts/windows-window-walk.sh WINE PROGRAM_FOLDER OUT [LINUX_CLI]
# Starts C:\Program Files\Corvane\corvane.exe on an Xvfb display of its own,
# answers the first-run question for the call sign (N0CALL; the store folder
# is the default, C:\RMS Express), waits for the main window "Corvane", checks
# in the activity log (PROGRAM_FOLDER/LogFile.txt) that the sample store was
# read, saves a screenshot as OUT/corvane-wine.png, makes the CSV log and the
# ICS-309 PDF from the window by keyboard (Alt+N, Enter; Alt+3, Enter) and,
# given the Linux corvane-cli, compares them with what the Linux program makes
# of the same store with the settings the window saved (the CSV byte for
# byte, the PDF sheet by sheet); then closes the window.
# Keys go through the X server's test extension to the focused window, as a
# user's would (Wine does not take synthetic events sent to a window).
# Every wait waits for its condition (xdotool search --sync, the log line),
# bounded so that a broken build fails instead of hanging. Says what failed.
set -uo pipefail
wine=$1
program_folder=$2
out=$3
linux_cli=${4:-}
root=$(cd "$(dirname "$0")/.." && pwd)
limit=180

display=""
for n in $(seq 91 140); do
    if [ ! -e "/tmp/.X$n-lock" ] && [ ! -e "/tmp/.X11-unix/X$n" ]; then
        display=:$n
        break
    fi
done
[ -n "$display" ] || {
    echo "window: no free X display number for Xvfb"
    exit 1
}
Xvfb "$display" -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
program=""
cleanup() {
    [ -n "$program" ] && kill "$program" 2>/dev/null
    PATH=$PATH:/usr/lib/wine wineserver -k >/dev/null 2>&1
    kill "$xvfb" 2>/dev/null
    wait 2>/dev/null
}
trap cleanup EXIT
export DISPLAY=$display
# Xvfb is ready once a client can talk to it.
for _ in $(seq 1 100); do
    xdotool getmouselocation >/dev/null 2>&1 && break
    sleep 0.1
done

rm -f "$program_folder/LogFile.txt" "$program_folder"/Data/Config.ini
# A Wine server still running from the runs before (which had no display)
# would put the window on its display-less desktop: it is ended first.
PATH=$PATH:/usr/lib/wine wineserver -k >/dev/null 2>&1
PATH=$PATH:/usr/lib/wine wineserver -w >/dev/null 2>&1
"$wine" "C:\\Program Files\\Corvane\\corvane.exe" >"$out/corvane-wine.out" 2>&1 &
program=$!

# The first run asks for the call sign, the store folder proposed
# (C:\RMS Express); the call sign has the focus.
window=$(timeout "$limit" xdotool search --sync --onlyvisible --name '^RMS Express folder$' | head -1)
if [ -z "$window" ]; then
    import -display "$display" -window root "$out/corvane-wine-failed.png" 2>/dev/null
    echo "window: no first-run dialog appeared within $limit s; windows shown:" \
        "$(xdotool search --onlyvisible --name . 2>/dev/null | while read -r w; do
            printf '"%s" ' "$(xdotool getwindowname "$w")"
        done)(screen: $out/corvane-wine-failed.png, output: $out/corvane-wine.out)"
    exit 1
fi
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
xdotool type --delay 50 N0CALL
xdotool key Return

main=$(timeout "$limit" xdotool search --sync --onlyvisible --name '^Corvane$' | head -1)
if [ -z "$main" ]; then
    echo "window: the main window \"Corvane\" did not appear after the first-run dialog"
    exit 1
fi
# The store is read when the activity log says so.
read_line=""
for _ in $(seq 1 $((limit * 10))); do
    read_line=$(grep -a 'Read the RMS Express message store' "$program_folder/LogFile.txt" 2>/dev/null)
    [ -n "$read_line" ] && break
    sleep 0.1
done
if [ -z "$read_line" ]; then
    echo "window: the activity log ($program_folder/LogFile.txt) never said the sample store was read"
    exit 1
fi
import -display "$display" -window root "$out/corvane-wine.png" 2>/dev/null ||
    import -display "$display" -window "$main" "$out/corvane-wine.png"
if [ ! -s "$out/corvane-wine.png" ]; then
    echo "window: no screenshot could be taken"
    exit 1
fi
# A message box the report leaves (its success, or that no program opens
# the file here) is answered with Enter, bounded; not the report's own dialog
# ($1), which may still be closing.
answer_box() {
    local box
    for _ in $(seq 1 100); do
        box=$(xdotool search --onlyvisible --name . 2>/dev/null | grep -vx -e "$main" -e "$1" | head -1)
        if [ -n "$box" ]; then
            xdotool windowactivate --sync "$box" 2>/dev/null || xdotool windowfocus --sync "$box"
            xdotool key Return
            return
        fi
        sleep 0.1
    done
}

# The CSV log made from the window: Alt+N opens its dialog, Enter creates it
# at the default path in the program folder.
csv=$program_folder/Data/MessageLog.csv
rm -f "$csv"
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool key alt+n
dialog=$(timeout 60 xdotool search --sync --onlyvisible --name '^Create CSV message log file$' | head -1)
if [ -z "$dialog" ]; then
    echo "window: Alt+N in the main window opened no \"Create CSV message log file\" dialog"
    exit 1
fi
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog"
xdotool key Return
for _ in $(seq 1 $((limit * 10))); do
    [ -s "$csv" ] && break
    sleep 0.1
done
if [ ! -s "$csv" ]; then
    echo "window: the CSV log made from the window left no file at $csv"
    exit 1
fi
answer_box "$dialog"

# The ICS-309 PDF made from the window: Alt+3 opens its dialog, Enter
# generates it at the default path in the program folder.
pdf=$program_folder/Data/ICS309.pdf
rm -f "$pdf"
xdotool windowactivate --sync "$main" 2>/dev/null || xdotool windowfocus --sync "$main"
xdotool key alt+3
dialog=$(timeout 60 xdotool search --sync --onlyvisible --name '^ICS-309 control$' | head -1)
if [ -z "$dialog" ]; then
    echo "window: Alt+3 in the main window opened no \"ICS-309 control\" dialog"
    exit 1
fi
xdotool windowactivate --sync "$dialog" 2>/dev/null || xdotool windowfocus --sync "$dialog"
xdotool key Return
for _ in $(seq 1 $((limit * 10))); do
    [ -s "$pdf" ] && pdfinfo "$pdf" >/dev/null 2>&1 && break
    sleep 0.1
done
if ! pdfinfo "$pdf" >/dev/null 2>&1; then
    echo "window: the ICS-309 made from the window left no readable PDF at $pdf"
    exit 1
fi
# The Linux program on the same store, with the settings the window saved
# (its folders, range and form); only the store's place differs.
if [ -n "$linux_cli" ]; then
    linux_home=$out/window-walk-linux
    rm -rf "$linux_home"
    mkdir -p "$linux_home/Data"
    cp "$program_folder/Data/Config.ini" "$linux_home/Data/"
    linux_pdf=$linux_home/ICS309.pdf
    if ! "$linux_cli" --home "$linux_home" settings "installFolder=$root/examples/rms-express" \
        >/dev/null || ! "$linux_cli" --home "$linux_home" ics309 --engine builtin \
        --html "$linux_home/ICS309.html" --pdf "$linux_pdf" >/dev/null; then
        echo "window: the Linux program could not make the PDF to compare with"
        exit 1
    fi
    if ! problem=$("$root/scripts/same-pdf-sheets.sh" "$linux_pdf" "$pdf" 2>&1); then
        echo "$problem"
        echo "window: the window's ICS-309 PDF differs from the Linux program's"
        exit 1
    fi
    if ! "$linux_cli" --home "$linux_home" csv "$linux_home/MessageLog.csv" >/dev/null ||
        ! cmp "$linux_home/MessageLog.csv" "$csv"; then
        echo "window: the window's CSV log differs from the Linux program's"
        exit 1
    fi
fi
answer_box "$dialog"
cp "$pdf" "$out/corvane-wine-ics309.pdf"

# Closed the way a user closes it; the log then ends its run.
xdotool windowclose "$main" 2>/dev/null || xdotool key --window "$main" alt+F4
for _ in $(seq 1 $((limit * 10))); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
program=""
echo "window: $read_line; the CSV log and the ICS-309 PDF made from the window ($(pdfinfo "$pdf" | sed -n 's/^Pages: *//p') sheets${linux_cli:+, the same words as on Linux})"
exit 0
