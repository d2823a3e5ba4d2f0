#!/usr/bin/env bash
# Sets Corvane up (packages, build) and runs it on the sample message store in
# examples/: the desktop program when a display is there, otherwise the CSV
# message log and the ICS-309 PDF, headless.
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh" corvane-cli corvane corvane_help

home="$root/build/sample-home"
cli="$root/build/bin/corvane-cli"
mkdir -p "$home"
"$cli" --home "$home" settings "installFolder=$root/examples/rms-express" callSign=N0CALL \
    "csvPath=$home/Data/MessageLog.csv" "icsPdfPath=$home/Data/ICS309.pdf" \
    noStartLimit=1 noEndLimit=1 folderMask=127 >/dev/null

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$root/build/bin/corvane" ] && [ -z "${CORVANE_HEADLESS:-}" ]; then
    echo "Starting Corvane on the sample store (program folder $home)"
    exec env CORVANE_HOME="$home" "$root/build/bin/corvane"
fi

"$cli" --home "$home" csv
"$cli" --home "$home" ics309
echo "Sample reports are in $home/Data/ (MessageLog.csv, ICS309.pdf)"
