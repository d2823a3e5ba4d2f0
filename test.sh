#!/usr/bin/env bash
# Sets Corvane up (packages, build) and runs the whole test suite: every test
# under ctest (GUI tests offscreen, end-to-end tests with the real converter),
# the core tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and each fuzz target for a few seconds (FUZZ_SECONDS, default 10).
set -euo pipefail
root=$(cd "$(dirname "$0")" && pwd)
"$root/scripts/setup.sh"
jobs=$(nproc)

echo "== Tests"
(cd "$root/build" && ctest --output-on-failure -j"$jobs")

echo "== Core tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DCORVANE_SANITIZE=ON \
    -DCORVANE_BUILD_GUI=OFF -DCORVANE_BUILD_BENCH=OFF -DCORVANE_BUILD_DOCS=OFF >/dev/null
cmake --build "$root/build-asan" -j"$jobs" >/dev/null
(cd "$root/build-asan" && ASAN_OPTIONS=detect_leaks=1 ctest --output-on-failure -j"$jobs")

echo "== Fuzz targets"
"$root/fuzz/run.sh" "${FUZZ_SECONDS:-10}"
