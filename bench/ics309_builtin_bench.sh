#!/usr/bin/env bash
# The built-in PDF writer alone: its cost per page from 10 to 1,000 pages
# (40 messages a page, two recipients each), and its peak memory for one
# message of 200,000 recipients, which must stay under a fixed bound however
# many recipients one message holds (the writer lays out and draws a sheet at
# a time). Needs GNU time (/usr/bin/time) for the memory figure.
# Usage: bench/ics309_builtin_bench.sh [CORVANE_CLI] [RECIPIENTS] [BOUND_MB]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/bin/corvane-cli}
recipients=${2:-200000}
bound_mb=${3:-150}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
S=$'\x01'

store() { # folder, messages, recipients per message
    mkdir -p "$1/N0CALL/Data"
    awk -v n="$2" -v s="$S" 'BEGIN {
        for (i = 1; i <= n; i++)
            printf "MSG%07d%s2026/02/%02d %02d:%02d%sSMTP:station%d@county.example%sx%sx%sx%sx%sCheck-in number %d from the field%sInbox%sx\r\n",
                i, s, 1 + (i / 1440) % 28, (i / 60) % 24, i % 60, s, i % 97, s, s, s, s, s, i, s, s
    }' > "$1/N0CALL/Data/Registry.txt"
    awk -v n="$2" -v k="$3" -v s="$S" 'BEGIN {
        for (i = 1; i <= n; i++)
            for (r = 1; r <= k; r++)
                printf "MSG%07d%s1%smember%d.lead@redcross.example\r\n", i, s, s, r
    }' > "$1/N0CALL/Data/Destinations.txt"
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
for pages in 10 100 1000; do
    store "$work/p$pages" $((pages * 40)) 2
    "$cli" --home "$work/h$pages" settings "installFolder=$work/p$pages" callSign=N0CALL >/dev/null
    best=
    for _ in 1 2 3; do
        t0=$(now_ms)
        "$cli" --home "$work/h$pages" ics309 --engine builtin --pdf "$work/p$pages.pdf" >/dev/null
        t=$(($(now_ms) - t0))
        if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    done
    sheets=$(pdfinfo "$work/p$pages.pdf" | awk '/^Pages:/ { print $2 }')
    awk -v p="$pages" -v t="$best" -v s="$sheets" \
        'BEGIN { printf "%5d report pages (%d sheets): best of 3 %6d ms, %.2f ms a sheet\n", p, s, t, t / s }'
done

store "$work/big" 1 "$recipients"
"$cli" --home "$work/hbig" settings "installFolder=$work/big" callSign=N0CALL >/dev/null
if [ -x /usr/bin/time ]; then
    html_kb=$(/usr/bin/time -f '%M' "$cli" --home "$work/hbig" ics309 --no-pdf 2>&1 >/dev/null | tail -n 1)
    pdf_kb=$(/usr/bin/time -f '%M' "$cli" --home "$work/hbig" ics309 --engine builtin \
        --pdf "$work/big.pdf" 2>&1 >/dev/null | tail -n 1)
    sheets=$(pdfinfo "$work/big.pdf" | awk '/^Pages:/ { print $2 }')
    echo "one message of $recipients recipients: $sheets sheets; peak memory ${pdf_kb} KB" \
        "(the store and HTML alone: ${html_kb} KB)"
    if [ "$pdf_kb" -gt $((bound_mb * 1024)) ]; then
        echo "FAIL: peak memory above the bound of $bound_mb MB"
        exit 1
    fi
    echo "within the bound of $bound_mb MB"
else
    echo "GNU time (/usr/bin/time) is not installed: no memory figure"
fi
