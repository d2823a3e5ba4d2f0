#pragma once

// Whether a benchmark run finished with a measurement. google-benchmark 1.8
// replaced the run's `error_occurred` flag with `skipped` (skipped with a
// message or with an error); Debian 12 ships 1.7, Debian 13 ships 1.9.

namespace corvane::bench {

template <typename Run> bool runMeasured(const Run& run) {
    if constexpr (requires { run.skipped; })
        return !run.skipped;
    else
        return !run.error_occurred;
}

} // namespace corvane::bench
