#!/usr/bin/env bash
# Both forms from both PDF makers on a 4,000-message store with long e-mail
# addresses (up to 43 characters) and subjects of about 99 bytes: for each
# run the outcome, the time, the sheets and the words pdftotext finds past
# the paper's edge. The converter's run must either make a PDF with no such
# word or fail saying so (the previous PDF kept).
# Usage: bench/ics309_paper_edge_bench.sh [CORVANE_CLI] [MESSAGES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/bin/corvane-cli}
count=${2:-4000}
command -v pdftotext >/dev/null || { echo "pdftotext is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

S=$'\x01'
mkdir -p "$work/rms/N0CALL/Data"
awk -v n="$count" -v s="$S" 'BEGIN {
    for (i = 1; i <= n; i++) {
        subject = sprintf("Shelter %d status: %d cots in use, water for two days, generator fuel low, relief at 1800 hrs", i % 40, 100 + i % 60)
        printf "MSG%06d%s2026/02/%02d %02d:%02d%sSMTP:ops%d.jordan.smith-river@county-eoc.example.net%sx%sx%sx%sx%s%s%sInbox%sx\r\n",
            i, s, 1 + (i / 1440) % 28, (i / 60) % 24, i % 60, s, i % 97, s, s, s, s, s, substr(subject, 1, 99), s, s
    }
}' > "$work/rms/N0CALL/Data/Registry.txt"
awk -v n="$count" -v s="$S" 'BEGIN {
    for (i = 1; i <= n; i++) {
        printf "MSG%06d%s1%scounty.eoc-planning@county-eoc.example.net\r\n", i, s, s
        printf "MSG%06d%s1%sshelter%d.team-lead@redcross-region.example\r\n", i, s, s, i % 13
    }
}' > "$work/rms/N0CALL/Data/Destinations.txt"
"$cli" --home "$work/home" settings "installFolder=$work/rms" callSign=N0CALL >/dev/null

now_ms() { echo $(($(date +%s%N) / 1000000)); }
past_paper() { # pdf: words past the paper's edge, and the sheets they are on
    pdftotext -bbox "$1" - | awk '
        /<page / { p++; match($0, /width="[0-9.]+"/); w = substr($0, RSTART + 7, RLENGTH - 8);
                   match($0, /height="[0-9.]+"/); h = substr($0, RSTART + 8, RLENGTH - 9) }
        /<word / { match($0, /xMax="[0-9.-]+"/); x = substr($0, RSTART + 6, RLENGTH - 7);
                   match($0, /yMax="[0-9.-]+"/); y = substr($0, RSTART + 6, RLENGTH - 7);
                   if (x + 0 > w + 0.5 || y + 0 > h + 0.5) { words++; if (!(p in seen)) { seen[p] = 1; sheets++ } } }
        END { printf "%d words on %d sheets", words, sheets }'
}
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg); $count messages"
for form in classic numbered; do
    "$cli" --home "$work/home" settings "formLayout=$form" >/dev/null
    for engine in builtin converter; do
        if [ "$engine" = converter ] && ! command -v wkhtmltopdf >/dev/null; then
            echo "$form $engine: wkhtmltopdf is not installed"
            continue
        fi
        pdf="$work/$form-$engine.pdf"
        rm -f "$pdf"
        t0=$(now_ms)
        if out=$("$cli" --home "$work/home" ics309 --engine "$engine" --pdf "$pdf" 2>&1); then
            status=made
        else
            status="failed: $(printf '%s' "$out" | tail -n 1)"
        fi
        t1=$(now_ms)
        if [ -f "$pdf" ]; then
            sheets=$(pdfinfo "$pdf" | awk '/^Pages:/ { print $2 }')
            echo "$form $engine: $status in $((t1 - t0)) ms, $sheets sheets, past the paper: $(past_paper "$pdf")"
        else
            echo "$form $engine: $status in $((t1 - t0)) ms, no PDF"
        fi
    done
done
