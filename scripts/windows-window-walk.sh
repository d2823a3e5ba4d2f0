#!/usr/bin/env bash
# The installed corvane.exe under Wine, as an operator meets it on a first
# run (called by scripts/windows-installer-tests.sh):
#   scripts/windows-window-walk.sh WINE PROGRAM_FOLDER OUT [LINUX_PDF]
# Starts C:\Program Files\Corvane\corvane.exe on an Xvfb display of its own,
# answers the first-run question for the call sign (N0CALL; the store folder
# is the default, C:\RMS Express), waits for the main window "Corvane", checks
# in the activity log (PROGRAM_FOLDER/LogFile.txt) that the sample store was
# read, saves a screenshot as OUT/corvane-wine.png, makes the ICS-309 PDF from
# the window by keyboard (Alt+3, Enter) and, given the Linux program's PDF of
# the same store, compares them sheet by sheet; then closes the window.
# Keys go through the X server's test extension to the focused window, as a
# user's would (Wine does not take synthetic events sent to a window).
# Every wait waits for its condition (xdotool search --sync, the log line),
# bounded so that a broken build fails instead of hanging. Says what failed.
set -uo pipefail
wine=$1
program_folder=$2
out=$3
linux_pdf=${4:-}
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
"$wine" "C:\\Program Files\\Corvane\\corvane.exe" >"$out/corvane-wine.out" 2>&1 &
program=$!

# The first run asks for the station's call sign (or, where no store is
# found, for the store folder with the call sign).
window=$(timeout "$limit" xdotool search --sync --onlyvisible --name \
    '^(Enter your station call sign|RMS Express folder)$' | head -1)
if [ -z "$window" ]; then
    echo "window: no first-run dialog appeared within $limit s (output: $out/corvane-wine.out)"
    exit 1
fi
title=$(xdotool getwindowname "$window")
xdotool windowactivate --sync "$window" 2>/dev/null || xdotool windowfocus --sync "$window"
if [ "$title" = "RMS Express folder" ]; then
    echo "window: the first run did not find the sample store in C:\\RMS Express (it asked for the folder)"
    exit 1
fi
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
if [ -n "$linux_pdf" ] && ! problem=$("$root/scripts/same-pdf-sheets.sh" "$linux_pdf" "$pdf" 2>&1); then
    echo "$problem"
    echo "window: the window's ICS-309 PDF differs from the Linux program's"
    exit 1
fi
cp "$pdf" "$out/corvane-wine-ics309.pdf"

# Closed the way a user closes it; the log then ends its run.
xdotool windowclose "$main" 2>/dev/null || xdotool key --window "$main" alt+F4
for _ in $(seq 1 $((limit * 10))); do
    kill -0 "$program" 2>/dev/null || break
    sleep 0.1
done
program=""
echo "window: $read_line; ICS-309 PDF made from the window ($(pdfinfo "$pdf" | sed -n 's/^Pages: *//p') sheets${linux_pdf:+, the same words as on Linux})"
exit 0
