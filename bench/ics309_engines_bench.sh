#!/usr/bin/env bash
# The two PDF makers side by side: the whole `corvane-cli ics309` run (load,
# HTML, PDF, check, rename) with --engine builtin and with --engine converter
# on the same report, run alternately so that both see the same machine load.
# Prints the median times, the ratio, peak memory and the PDF sizes.
# Usage: bench/ics309_engines_bench.sh [CORVANE_CLI] [PAGES] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cli=${1:-$root/build/bin/corvane-cli}
pages=${2:-100}
runs=${3:-7}
command -v wkhtmltopdf >/dev/null || { echo "wkhtmltopdf is not installed" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 40 messages a page (the default layout), two recipients each, e-mail senders.
S=$'\x01'
count=$((pages * 40))
mkdir -p "$work/rms/N0CALL/Data"
awk -v n="$count" -v s="$S" 'BEGIN {
    for (i = 1; i <= n; i++)
        printf "MSG%06d%s2026/02/%02d %02d:%02d%sSMTP:station%d@county.example%sx%sx%sx%sx%sCheck-in number %d from the field%sInbox%sx\r\n",
            i, s, 1 + (i / 1440) % 28, (i / 60) % 24, i % 60, s, i % 97, s, s, s, s, s, i, s, s
}' > "$work/rms/N0CALL/Data/Registry.txt"
awk -v n="$count" -v s="$S" 'BEGIN {
    for (i = 1; i <= n; i++) {
        printf "MSG%06d%s1%scounty.eoc@example.org\r\n", i, s, s
        printf "MSG%06d%s1%sshelter%d.lead@redcross.example\r\n", i, s, s, i % 13
    }
}' > "$work/rms/N0CALL/Data/Destinations.txt"
"$cli" --home "$work/home" settings "installFolder=$work/rms" callSign=N0CALL >/dev/null

now_ms() { echo $(($(date +%s%N) / 1000000)); }
make_pdf() { # engine
    "$cli" --home "$work/home" ics309 --engine "$1" --pdf "$work/$1.pdf" >/dev/null
}
builtin_times=()
converter_times=()
make_pdf builtin
make_pdf converter
for _ in $(seq 1 "$runs"); do
    t0=$(now_ms)
    make_pdf builtin
    t1=$(now_ms)
    make_pdf converter
    t2=$(now_ms)
    builtin_times+=($((t1 - t0)))
    converter_times+=($((t2 - t1)))
done

median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
peak_kb() { # engine: the largest peak resident size among the run's processes
    # (for the converter run that is the converter's), when GNU time is there
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f '%M' "$cli" --home "$work/home" ics309 --engine "$1" \
            --pdf "$work/$1.pdf" 2>&1 >/dev/null | tail -n 1
    else
        echo "?"
    fi
}
b=$(median "${builtin_times[@]}")
c=$(median "${converter_times[@]}")
echo "load average:              $(cut -d' ' -f1-3 /proc/loadavg)"
echo "report:                    $pages pages ($count messages), $runs alternating runs"
echo "ics309 --engine builtin:   median ${b} ms  (${builtin_times[*]})"
echo "ics309 --engine converter: median ${c} ms  (${converter_times[*]})"
awk -v b="$b" -v c="$c" 'BEGIN { printf "converter / builtin:       %.1f times (target: at least 20)\n", c / (b > 0 ? b : 1) }'
cpu_s() { # engine: user + system CPU seconds of the run and the processes it waited for
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f '%U %S' "$cli" --home "$work/home" ics309 --engine "$1" \
            --pdf "$work/$1.pdf" 2>&1 >/dev/null | tail -n 1 | awk '{ printf "%.2f s", $1 + $2 }'
    else
        echo "?"
    fi
}
echo "CPU time (user + system):  builtin $(cpu_s builtin), converter run $(cpu_s converter)"
echo "peak memory (KB):          builtin $(peak_kb builtin), converter run $(peak_kb converter) (largest process)"
echo "PDF size (bytes):          builtin $(stat -c %s "$work/builtin.pdf"), converter $(stat -c %s "$work/converter.pdf")"
echo "pages (pdfinfo):           builtin $(pdfinfo "$work/builtin.pdf" | awk '/^Pages:/ { print $2 }'), converter $(pdfinfo "$work/converter.pdf" | awk '/^Pages:/ { print $2 }')"
