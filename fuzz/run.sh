#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS seconds
# (default 30) on a copy of its seed corpus.
set -euo pipefail
seconds=${1:-30}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_FUZZ_BUILD:-$root/build-fuzz}
cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCORVANE_FUZZ=ON -DCORVANE_BUILD_GUI=OFF -DCORVANE_BUILD_TESTS=OFF \
    -DCORVANE_BUILD_BENCH=OFF -DCORVANE_BUILD_DOCS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
status=0
passed=0
failed=0
for fuzzer in "$build"/bin/*_fuzzer; do
    name=$(basename "$fuzzer")
    work=$(mktemp -d)
    if [ -d "$root/fuzz/corpus/$name" ]; then cp -r "$root/fuzz/corpus/$name/." "$work/"; fi
    echo "== $name (${seconds}s)"
    if ! "$fuzzer" -max_total_time="$seconds" -max_len=4096 -print_final_stats=0 "$work" 2>"$work.log"; then
        tail -n 60 "$work.log"
        status=1
        failed=$((failed + 1))
    else
        tail -n 1 "$work.log"
        passed=$((passed + 1))
    fi
    rm -rf "$work" "$work.log"
done
echo "fuzz: $passed passed, $failed failed"
exit $status
