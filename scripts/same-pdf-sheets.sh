#!/usr/bin/env bash
# Two ICS-309 PDFs drawn from the same store on two systems:
#   scripts/same-pdf-sheets.sh EXPECTED ACTUAL
# Succeeds, silent, when both have the same number of sheets, each sheet the
# same words in the same places (pdftotext -layout) apart from the clock
# time the report was made, and every font of ACTUAL is embedded. Otherwise
# says what differs and fails.
set -euo pipefail
expected=${1:?usage: same-pdf-sheets.sh EXPECTED ACTUAL}
actual=${2:?usage: same-pdf-sheets.sh EXPECTED ACTUAL}
for tool in pdftotext pdfinfo pdffonts; do
    command -v "$tool" >/dev/null || { echo "same-pdf-sheets: $tool (poppler-utils) is missing"; exit 1; }
done
sheets() { pdfinfo "$1" | sed -n 's/^Pages: *//p'; }
without_clock() { sed -E -f "$(dirname "$0")/without-report-clock.sed"; }
count=$(sheets "$expected")
if [ "$count" != "$(sheets "$actual")" ]; then
    echo "same-pdf-sheets: $expected has $count sheets, $actual $(sheets "$actual")"
    exit 1
fi
for sheet in $(seq 1 "$count"); do
    if ! diff <(pdftotext -layout -f "$sheet" -l "$sheet" "$expected" - | without_clock) \
        <(pdftotext -layout -f "$sheet" -l "$sheet" "$actual" - | without_clock) >/dev/null; then
        echo "same-pdf-sheets: sheet $sheet differs:"
        diff <(pdftotext -layout -f "$sheet" -l "$sheet" "$expected" - | without_clock) \
            <(pdftotext -layout -f "$sheet" -l "$sheet" "$actual" - | without_clock) | head -20
        exit 1
    fi
done
# pdffonts: two heading lines, then one line per font; "emb" is the fourth
# field from the end.
unembedded=$(pdffonts "$actual" | awk 'NR > 2 && $(NF - 4) != "yes"')
if [ -n "$unembedded" ]; then
    echo "same-pdf-sheets: fonts not embedded in $actual:"
    echo "$unembedded"
    exit 1
fi
