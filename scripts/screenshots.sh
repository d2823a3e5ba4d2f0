#!/usr/bin/env bash
# Takes the pictures of the README and the user guide from the real programs
# on the sample store in examples/:
#   - every window, rendered offscreen by corvane-screenshots;
#   - the main window of the real corvane, started under Xvfb (when xvfb-run
#     is installed), grabbed from the X screen;
#   - page 1 of a real ICS-309 report made by corvane-cli (pdftoppm, 60 dpi).
# The main window and the ICS-309 page are copied into docs/images/ for the
# README; commit them after a visible change of the program.
#
# Usage: scripts/screenshots.sh [BUILD_DIR [OUT_DIR]]
#        (default build/ and BUILD_DIR/screenshots)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
out=${2:-$build/screenshots}
store=$root/examples/rms-express
bin=$build/bin
tool=$build/docs/corvane-screenshots
# A zone with daylight saving, so the pictures look the same on every machine.
export TZ=${TZ:-America/New_York}

cmake --build "$build" --target corvane corvane-cli corvane-screenshots -j"$(nproc)" >/dev/null
mkdir -p "$out"

echo "Rendering every window offscreen into $out"
QT_QPA_PLATFORM=offscreen "$tool" --store "$store" --out "$out"

home=$(mktemp -d)
xvfb_pid=""
cleanup() { rm -rf "$home"; }
trap cleanup EXIT

main_window=$out/main-window.png
if command -v xvfb-run >/dev/null; then
    echo "Starting the real corvane under Xvfb"
    "$bin/corvane-cli" --home "$home" settings \
        "installFolder=$store" callSign=N0CALL folderMask=15 timeMode=2 \
        columnWidths=40,95,135,150,250 \
        noStartLimit=0 "startLimit=2026-10-03 08:00" \
        noEndLimit=0 "endLimit=2026-10-04 20:00" >/dev/null
    # Black root window (-br): the grab is cut to what is not background.
    if CORVANE_HOME=$home BIN=$bin TOOL=$tool SHOT=$out/main-window-x11.png \
        xvfb-run -a -s "-screen 0 1400x900x24 -br" bash -c '
            QT_QPA_PLATFORM=xcb "$BIN/corvane" & pid=$!
            ok=1
            for _ in $(seq 1 40); do
                sleep 0.25
                if QT_QPA_PLATFORM=xcb "$TOOL" --grab-screen "$SHOT" >/dev/null 2>&1; then
                    # Let the list finish painting, then take the final picture.
                    sleep 1
                    QT_QPA_PLATFORM=xcb "$TOOL" --grab-screen "$SHOT" >/dev/null && ok=0
                    break
                fi
            done
            kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
            exit $ok'; then
        main_window=$out/main-window-x11.png
        echo "$main_window"
    else
        echo "No picture from Xvfb; using the offscreen rendering of the main window" >&2
    fi
else
    echo "xvfb-run not found; using the offscreen rendering of the main window" >&2
fi

echo "Making page 1 of the sample ICS-309 report"
cmake -DCLI="$bin/corvane-cli" -DPDFTOPPM="$(command -v pdftoppm || true)" \
    -DSTORE="$store" -DWORK_DIR="$home/ics309" -DOUTPUT="$out/ics309-page.png" \
    -P "$root/docs/MakeIcs309Picture.cmake"
test -s "$out/ics309-page.png"
echo "$out/ics309-page.png"

mkdir -p "$root/docs/images"
cp "$main_window" "$root/docs/images/main-window.png"
cp "$out/ics309-page.png" "$root/docs/images/ics309-page.png"
for picture in "$root/docs/images/main-window.png" "$root/docs/images/ics309-page.png"; do
    size=$(stat -c %s "$picture")
    if [ "$size" -gt 204800 ]; then
        echo "warning: $picture is $((size / 1024)) KB, more than the README should carry" >&2
    fi
done
echo "README pictures updated in docs/images/"
