#!/usr/bin/env bash
# What `corvane-cli ics309` adds to the converter on a one-page report: the
# whole command (load, HTML, converter run, wait) against wkhtmltopdf alone
# on the same HTML, run alternately so that both see the same machine load.
# Usage: bench/ics309_overhead.sh [CORVANE_CLI] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/bin/corvane-cli}
runs=${2:-15}
converter=$(command -v wkhtmltopdf) || { echo "wkhtmltopdf is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A one-page store: 20 messages, one recipient each.
S=$'\x01'
mkdir -p "$work/rms/N0CALL/Data"
for i in $(seq 1 20); do
    printf 'MSG%04d%s2026/02/01 10:%02d%sSMTP:station%d@county.example%sx%sx%sx%sx%sCheck-in %d%sInbox%sx\r\n' \
        "$i" "$S" "$i" "$S" "$i" "$S" "$S" "$S" "$S" "$S" "$i" "$S" "$S"
done > "$work/rms/N0CALL/Data/Registry.txt"
for i in $(seq 1 20); do
    printf 'MSG%04d%s1%seoc@county.example\r\n' "$i" "$S" "$S"
done > "$work/rms/N0CALL/Data/Destinations.txt"
"$cli" --home "$work/home" settings "installFolder=$work/rms" callSign=N0CALL >/dev/null
"$cli" --home "$work/home" ics309 --no-pdf >/dev/null
cp "$work/home/Data/MessageLog.html" "$work/alone.html"

now_ms() { echo $(($(date +%s%N) / 1000000)); }
cli_times=()
alone_times=()
differences=()
# One warm-up of each, then alternate.
"$cli" --home "$work/home" ics309 >/dev/null
"$converter" "$work/alone.html" "$work/alone.pdf" >/dev/null 2>&1
for _ in $(seq 1 "$runs"); do
    t0=$(now_ms)
    "$cli" --home "$work/home" ics309 >/dev/null
    t1=$(now_ms)
    "$converter" "$work/alone.html" "$work/alone.pdf" >/dev/null 2>&1
    t2=$(now_ms)
    cli_times+=($((t1 - t0)))
    alone_times+=($((t2 - t1)))
    differences+=($((t1 - t0 - (t2 - t1))))
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
cli_median=$(median "${cli_times[@]}")
alone_median=$(median "${alone_times[@]}")
echo "runs:                      $runs (alternating)"
echo "corvane-cli ics309:        median ${cli_median} ms  (${cli_times[*]})"
echo "wkhtmltopdf alone:         median ${alone_median} ms  (${alone_times[*]})"
echo "overhead of corvane-cli:   median of the pairwise differences $(median "${differences[@]}") ms (target: at most 50 ms)"
