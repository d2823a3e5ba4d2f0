// Loading the message store (read, parse, attach, sort), the floor it is
// measured against (reading the same bytes and counting lines), the peak
// memory of a load, and one pass of the filter with the row texts.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/datetime/date_serial.h"
#include "core/store/message_filter.h"
#include "core/store/message_order.h"
#include "core/store/store_reader.h"
#include "run_outcome.h"
#include "synthetic_store.h"

namespace {

using corvane::bench::SyntheticStore;

const SyntheticStore& storeOf(std::size_t count) {
    static std::map<std::size_t, SyntheticStore> stores;
    auto it = stores.find(count);
    if (it == stores.end()) {
        it = stores.emplace(count, corvane::bench::writeSyntheticStore(count)).first;
        std::atexit([] {
            for (const auto& [n, store] : stores)
                corvane::bench::removeSyntheticStore(store);
        });
    }
    return it->second;
}

std::string indexPath(const SyntheticStore& s) {
    return s.installFolder + "/N0CALL/Data/Registry.txt";
}
std::string recipientPath(const SyntheticStore& s) {
    return s.installFolder + "/N0CALL/Data/Destinations.txt";
}

// The floor: read a whole file into a fresh buffer and count its lines.
std::size_t readAndCountLines(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    ::lseek(fd, 0, SEEK_SET);
    std::unique_ptr<char, decltype(&std::free)> buffer(static_cast<char*>(std::malloc(size + 1)),
                                                       &std::free);
    std::size_t got = 0;
    while (got < static_cast<std::size_t>(size)) {
        const ssize_t n = ::read(fd, buffer.get() + got, size - got);
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    std::size_t lines = 0;
    for (const char* p = buffer.get();
         (p = static_cast<const char*>(std::memchr(p, '\r', buffer.get() + got - p))); ++p)
        ++lines;
    return lines;
}

void perMessage(benchmark::State& state, std::size_t messages) {
    state.counters["per_message"] = benchmark::Counter(
        static_cast<double>(messages),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_LoadFloor(benchmark::State& state) {
    const SyntheticStore& store = storeOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(readAndCountLines(indexPath(store)));
        benchmark::DoNotOptimize(readAndCountLines(recipientPath(store)));
    }
    perMessage(state, store.messages);
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * (store.indexBytes + store.recipientBytes)));
}

void BM_LoadMessageStore(benchmark::State& state) {
    const SyntheticStore& store = storeOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        corvane::MessageList list = corvane::loadMessageStore(store.installFolder, store.callSign);
        corvane::sortMessageList(list, corvane::SortByDateTime);
        if (list.size() != store.messages)
            state.SkipWithError("wrong number of messages");
        benchmark::DoNotOptimize(list);
    }
    perMessage(state, store.messages);
    state.SetBytesProcessed(
        static_cast<int64_t>(state.iterations() * (store.indexBytes + store.recipientBytes)));
}

long statusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0)
            return std::atol(line.c_str() + n + 1);
    return -1;
}

std::string selfPath() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("/proc/self/exe");
}

// Peak memory of one load (and sort), measured in a fresh process (this
// program started again with --peak-child) so that nothing this process holds
// or has freed counts: its high-water mark less its size before the load.
void BM_LoadPeakMemory(benchmark::State& state) {
    const SyntheticStore& store = storeOf(static_cast<std::size_t>(state.range(0)));
    double peakBytes = 0;
    for (auto _ : state) {
        const std::string command =
            selfPath() + " --peak-child '" + store.installFolder + "' " + store.callSign;
        FILE* child = ::popen(command.c_str(), "r");
        long delta = -1;
        if (child == nullptr || std::fscanf(child, "%ld", &delta) != 1)
            delta = -1;
        if (child != nullptr && ::pclose(child) != 0)
            delta = -1;
        if (delta < 0) {
            state.SkipWithError("child failed");
            return;
        }
        peakBytes = static_cast<double>(delta) * 1024;
    }
    const double fileBytes = static_cast<double>(store.indexBytes + store.recipientBytes);
    state.counters["peak_MiB"] = peakBytes / (1 << 20);
    state.counters["files_MiB"] = fileBytes / (1 << 20);
    state.counters["peak_per_file_byte"] = peakBytes / fileBytes;
}

int peakChild(const char* installFolder, const char* callSign) {
    const long before = statusKiB("VmRSS:");
    corvane::MessageList list = corvane::loadMessageStore(installFolder, callSign);
    corvane::sortMessageList(list, corvane::SortByDateTime);
    const long peak = statusKiB("VmHWM:");
    if (list.empty() || before < 0 || peak < 0)
        return 1;
    std::printf("%ld\n", peak - before);
    return 0;
}

const corvane::MessageList& sortedListOf(std::size_t count) {
    static std::map<std::size_t, corvane::MessageList> lists;
    auto it = lists.find(count);
    if (it == lists.end()) {
        const SyntheticStore& store = storeOf(count);
        corvane::MessageList list = corvane::loadMessageStore(store.installFolder, store.callSign);
        corvane::sortMessageList(list, corvane::SortByDateTime);
        it = lists.emplace(count, std::move(list)).first;
    }
    return it->second;
}

// Both limits on and local times, so that every entry is converted.
corvane::MessageFilter busyFilter() {
    corvane::MessageFilter filter;
    filter.folderMask = 0xFF;
    filter.timeMode = 2;
    filter.noStartLimit = false;
    filter.startLimit = corvane::serialFromDateTime(2020, 2, 1, 0, 0, 0);
    filter.noEndLimit = false;
    filter.endLimit = corvane::serialFromDateTime(2030, 1, 1, 0, 0, 0);
    return filter;
}

// A refill of the list's model: which entries pass.
void BM_Filter(benchmark::State& state) {
    const corvane::MessageList& list = sortedListOf(static_cast<std::size_t>(state.range(0)));
    const corvane::MessageFilter filter = busyFilter();
    std::size_t rows = 0;
    for (auto _ : state) {
        std::vector<uint32_t> passing = corvane::filterMessageList(list, filter);
        rows = passing.size();
        benchmark::DoNotOptimize(passing);
    }
    state.counters["rows"] = static_cast<double>(rows);
    perMessage(state, list.size());
}

// The filter with the five texts of every passing row, as a full refill of a
// list that holds texts (and as the reports walk the list).
void BM_FilterAndRowTexts(benchmark::State& state) {
    const corvane::MessageList& list = sortedListOf(static_cast<std::size_t>(state.range(0)));
    const corvane::MessageFilter filter = busyFilter();
    std::size_t rows = 0;
    for (auto _ : state) {
        rows = 0;
        for (uint32_t i : corvane::filterMessageList(list, filter)) {
            corvane::RowTexts texts = corvane::rowTexts(list, list[i], filter.timeMode);
            benchmark::DoNotOptimize(texts);
            ++rows;
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
    perMessage(state, list.size());
}

} // namespace

BENCHMARK(BM_LoadPeakMemory)->Arg(1000000)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadFloor)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadMessageStore)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Filter)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterAndRowTexts)->Arg(1000000)->Unit(benchmark::kMillisecond);

// After the runs, the two ratios the load is held to: cost per message from
// 10k to 1M, and the 1M load against the floor of the same run. CPU time, as
// the machine is shared while benchmarks run, best of the repetitions.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (corvane::bench::runMeasured(run) && run.iterations > 0 &&
                run.run_type == Run::RT_Iteration) {
                // The best of the repetitions: other work on the machine only adds.
                const std::string name = run.run_name.function_name + "/" + run.run_name.args;
                const double seconds =
                    run.cpu_accumulated_time / static_cast<double>(run.iterations);
                auto it = seconds_.find(name);
                if (it == seconds_.end() || seconds < it->second)
                    seconds_[name] = seconds;
            }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        auto t = [&](const std::string& name) {
            auto it = seconds_.find(name);
            return it == seconds_.end() ? 0.0 : it->second;
        };
        std::printf("\nSummary\n");
        const double perMsg10k = t("BM_LoadMessageStore/10000") / 1e4;
        const double perMsg100k = t("BM_LoadMessageStore/100000") / 1e5;
        const double perMsg1m = t("BM_LoadMessageStore/1000000") / 1e6;
        std::printf(
            "load per message: 10k %.0f ns, 100k %.0f ns, 1M %.0f ns; 1M/10k %.2f (limit 1.25)\n",
            perMsg10k * 1e9, perMsg100k * 1e9, perMsg1m * 1e9,
            perMsg10k > 0 ? perMsg1m / perMsg10k : 0);
        const double load1m = t("BM_LoadMessageStore/1000000");
        const double floor1m = t("BM_LoadFloor/1000000");
        std::printf("1M load %.1f ms, floor %.1f ms: %.2f times the floor (goal 2)\n", load1m * 1e3,
                    floor1m * 1e3, floor1m > 0 ? load1m / floor1m : 0);
        std::printf(
            "filter over 1M entries: %.1f ms; with the row texts of every passing entry: %.1f ms\n",
            t("BM_Filter/1000000") * 1e3, t("BM_FilterAndRowTexts/1000000") * 1e3);
    }

  private:
    std::map<std::string, double> seconds_;
};

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--peak-child") == 0)
        return peakChild(argv[2], argv[3]);
    // Keep freed memory in the heap: every size then measures the load itself,
    // not the first touch of fresh pages, which costs several microseconds a
    // page on a freshly started virtual machine and would only hit the sizes
    // whose buffers glibc maps afresh on every run.
    ::mallopt(M_MMAP_MAX, 0);
    ::mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
