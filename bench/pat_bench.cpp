// Loading a Pat mailbox (list, open and read the header block of every
// message file, parse, sort), the floor it is measured against (open, read
// the first 4 KiB of and close every one of the same files), and the peak
// memory of a load against the bytes of the header blocks.

#include <benchmark/benchmark.h>

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/store/message_order.h"
#include "core/store/pat_mailbox.h"
#include "run_outcome.h"

namespace {

// A mailbox of typical Pat files: 12 header lines, a 1-4 KiB body, one in
// ten with an attachment of 8-40 KiB, spread over the four folders.
struct SyntheticMailbox {
    std::string root; // the mailbox folder (holds in, out, sent, archive)
    std::size_t messages = 0;
    // Summed from the lengths of the generated headers. Bodies and attachments are left out, as
    // this is the divisor for peak memory per header byte.
    std::size_t headerBytes = 0;                    // header blocks with their empty line
    std::vector<std::pair<int, std::string>> files; // folder index, name
};

const char* const kFolders[4] = {"in", "out", "sent", "archive"};

SyntheticMailbox writeMailbox(std::size_t count) {
    SyntheticMailbox box;
    // mkdtemp overwrites the six X characters in place, so the pattern has to be a writable string
    // that ends in them.
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-pat-XXXXXX").string();
    box.root = ::mkdtemp(pattern.data());
    for (const char* folder : kFolders)
        std::filesystem::create_directory(box.root + "/" + folder);
    // The seed is fixed and restarts on each call, so the first 1,000 messages of a 10,000-message
    // mailbox match those of a 1,000-message one. It must not be zero, because these shifts and
    // XORs would then yield zero forever.
    uint64_t seed = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    // Both buffers must be at least as long as the largest size drawn below: 1024 + 3071 = 4095
    // bytes of body and 8192 + 32767 = 40959 of attachment.
    const std::string body(4096, 'b');
    const std::string attachment(40 * 1024, 'a');
    for (std::size_t i = 0; i < count; ++i) {
        const int roll = static_cast<int>(next() % 20);
        // Of the 20 equally likely rolls, 0-13 go to in, 14-15 to out, 16-18 to sent and 19 to
        // archive: 70, 10, 15 and 5 percent.
        const int folder = roll < 14 ? 0 : roll < 16 ? 1 : roll < 19 ? 2 : 3;
        char mid[16];
        // The shift leaves 48 bits, which is 12 hex digits and fits the array with its terminator.
        // The value also names the file, so a repeat within one folder would overwrite a message
        // and leave fewer files than box.messages.
        std::snprintf(mid, sizeof mid, "%012llX", static_cast<unsigned long long>(next() >> 16));
        const std::size_t bodySize = 1024 + next() % 3072;
        const bool attached = next() % 10 == 0;
        const std::size_t attachmentSize = attached ? 8192 + next() % 32768 : 0;
        char header[1024];
        // The last CRLF in the format is the empty line that ends the header block, so n counts it
        // too. Days stop at 28 to be valid in every month.
        const int n = std::snprintf(
            header, sizeof header,
            "Mid: %s\r\nBody: %zu\r\nContent-Transfer-Encoding: 8bit\r\n"
            "Content-Type: text/plain; charset=ISO-8859-1\r\nDate: 2026/%02d/%02d %02d:%02d\r\n"
            "%sFrom: N%dCALL\r\nMbo: N0CALL\r\nSubject: Drill net check-in number %zu\r\n"
            "To: N0CALL\r\nTo: SMTP:eoc@example.org\r\nType: Private\r\n%s\r\n",
            mid, bodySize, static_cast<int>(1 + next() % 12), static_cast<int>(1 + next() % 28),
            static_cast<int>(next() % 24), static_cast<int>(next() % 60),
            attached ? "File: 9000 report.pdf\r\n" : "", static_cast<int>(next() % 10), i,
            folder == 0 ? "X-Unread: true\r\n" : "");
        const std::string name = std::string(mid) + ".b2f";
        std::ofstream out(box.root + "/" + kFolders[folder] + "/" + name, std::ios::binary);
        out.write(header, n);
        out.write(body.data(), static_cast<std::streamsize>(bodySize));
        if (attached) {
            out.write("\r\n", 2);
            out.write(attachment.data(), static_cast<std::streamsize>(attachmentSize));
        }
        box.headerBytes += static_cast<std::size_t>(n);
        box.files.emplace_back(folder, name);
    }
    box.messages = count;
    return box;
}

const SyntheticMailbox& mailboxOf(std::size_t count) {
    // Each size is written once and shared by every benchmark that asks for it. Map nodes do not
    // move, so references handed out earlier stay valid when another size is added.
    static std::map<std::size_t, SyntheticMailbox> boxes;
    auto it = boxes.find(count);
    if (it == boxes.end()) {
        it = boxes.emplace(count, writeMailbox(count)).first;
        // Registered after the static map is built, so it runs before the map is destroyed. Each
        // new size registers it again; a later pass finds the folders gone and does nothing. A
        // --peak-child process does not come through here, so it leaves its parent's mailbox in
        // place.
        std::atexit([] {
            for (const auto& [n, box] : boxes) {
                std::error_code ignored;
                std::filesystem::remove_all(box.root, ignored);
            }
        });
    }
    return it->second;
}

void perMessage(benchmark::State& state, std::size_t messages) {
    // The rate is messages times iterations over time, and inverting it gives time per message:
    // 10,000 messages in 20 ms show as 2 us.
    state.counters["per_message"] = benchmark::Counter(
        static_cast<double>(messages),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// The floor: list each folder, open each file through its folder, read its
// first 4 KiB, close it.
void BM_PatFloor(benchmark::State& state) {
    const SyntheticMailbox& box = mailboxOf(static_cast<std::size_t>(state.range(0)));
    char buffer[4096];
    for (auto _ : state) {
        std::size_t bytes = 0;
        for (const char* folderName : kFolders) {
            DIR* folder = ::opendir((box.root + "/" + folderName).c_str());
            if (folder == nullptr)
                continue;
            // This descriptor belongs to the directory stream and is closed by closedir, so it
            // must not be closed on its own.
            const int folderFd = ::dirfd(folder);
            while (const dirent* entry = ::readdir(folder)) {
                // Skips the "." and ".." entries, which readdir returns along with the files.
                if (entry->d_name[0] == '.')
                    continue;
                const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_CLOEXEC);
                if (fd < 0)
                    continue;
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                // A failed read returns -1, which would become a huge number if cast to size_t.
                bytes += n > 0 ? static_cast<std::size_t>(n) : 0;
                ::close(fd);
            }
            ::closedir(folder);
        }
        benchmark::DoNotOptimize(bytes);
    }
    perMessage(state, box.messages);
}

void BM_PatLoad(benchmark::State& state) {
    const SyntheticMailbox& box = mailboxOf(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        // Declared inside the loop, so freeing the previous result is part of the measured time.
        corvane::PatMailboxLoad load = corvane::loadPatMailbox(box.root);
        corvane::sortMessageList(load.list, corvane::SortByDateTime);
        if (load.list.size() != box.messages)
            state.SkipWithError("wrong number of messages");
        benchmark::DoNotOptimize(load);
    }
    perMessage(state, box.messages);
}

long statusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::size_t n = std::strlen(field);
    // The field is passed with its colon. The extra 1 steps over the tab after it, and atol skips
    // the padding and stops before the unit: "VmRSS:", a tab and "5124 kB" give 5124.
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0)
            return std::atol(line.c_str() + n + 1);
    return -1;
}

std::string selfPath() {
    char path[4096];
    // readlink adds no terminator, so the string is built from the returned length.
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string("/proc/self/exe");
}

// Peak memory of one load and sort, in a fresh process (this program again
// with --peak-child): its high-water mark less its size before the load.
void BM_PatPeakMemory(benchmark::State& state) {
    const SyntheticMailbox& box = mailboxOf(static_cast<std::size_t>(state.range(0)));
    double peakBytes = 0;
    for (auto _ : state) {
        // The quotes keep a path with spaces as one argument, since main expects exactly three.
        const std::string command = selfPath() + " --peak-child '" + box.root + "'";
        FILE* child = ::popen(command.c_str(), "r");
        long delta = -1;
        if (child == nullptr || std::fscanf(child, "%ld", &delta) != 1)
            delta = -1;
        // pclose waits for the child and returns its status, so a number printed by a child that
        // then failed is discarded as well.
        if (child != nullptr && ::pclose(child) != 0)
            delta = -1;
        if (delta < 0) {
            state.SkipWithError("child failed");
            return;
        }
        peakBytes = static_cast<double>(delta) * 1024;
    }
    // The child reports KiB: 51200 becomes 52428800 bytes above and 50 MiB here.
    state.counters["peak_MiB"] = peakBytes / (1 << 20);
    state.counters["headers_MiB"] = static_cast<double>(box.headerBytes) / (1 << 20);
    state.counters["peak_per_header_byte"] = peakBytes / static_cast<double>(box.headerBytes);
}

int peakChild(const char* root) {
    // Must be read before the load, as it is the baseline subtracted from the peak.
    const long before = statusKiB("VmRSS:");
    corvane::PatMailboxLoad load = corvane::loadPatMailbox(root);
    corvane::sortMessageList(load.list, corvane::SortByDateTime);
    const long peak = statusKiB("VmHWM:");
    // An empty list counts as failure; otherwise a load that found nothing would pass for one that
    // needs almost no memory.
    if (load.list.empty() || before < 0 || peak < 0)
        return 1;
    // The parent parses the first thing on standard output as a number, so nothing may be printed
    // before it.
    std::printf("%ld\n", peak - before);
    return 0;
}

} // namespace

BENCHMARK(BM_PatPeakMemory)->Arg(100000)->Iterations(1)->Unit(benchmark::kMillisecond);
// The function names and sizes registered here and below are looked up as text in Finalize, for
// example "BM_PatLoad/1000", so a change must be made in both places.
BENCHMARK(BM_PatFloor)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatLoad)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

// After the runs: the load against the floor of the same run, and the cost
// per message from 1,000 to 100,000 files. Best of the repetitions, CPU time
// (system time included: most of the work is in the kernel).
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Mean, median and similar aggregates are reported as runs too; the run_type test keeps
        // them out of the minimum.
        for (const Run& run : runs)
            if (corvane::bench::runMeasured(run) && run.iterations > 0 &&
                run.run_type == Run::RT_Iteration) {
                // Built from the function name and argument alone, so all repetitions share one
                // key without the suffix the library adds for them.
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
        // A benchmark that was filtered out or failed has no entry and yields 0, which is why the
        // ratios below test their divisor first.
        auto t = [&](const std::string& name) {
            auto it = seconds_.find(name);
            return it == seconds_.end() ? 0.0 : it->second;
        };
        std::printf("\nSummary\n");
        // Seconds per message: 0.02 s for 1,000 is 20 us, 2.2 s for 100,000 is 22 us, and the
        // printed ratio is 1.10. A flat cost gives 1.00.
        const double per1k = t("BM_PatLoad/1000") / 1e3;
        const double per10k = t("BM_PatLoad/10000") / 1e4;
        const double per100k = t("BM_PatLoad/100000") / 1e5;
        std::printf("load per message: 1k %.2f us, 10k %.2f us, 100k %.2f us; 100k/1k %.2f\n",
                    per1k * 1e6, per10k * 1e6, per100k * 1e6, per1k > 0 ? per100k / per1k : 0);
        const double load = t("BM_PatLoad/100000");
        const double floor = t("BM_PatFloor/100000");
        std::printf("100k load %.1f ms, floor %.1f ms: %.2f times the floor (goal 1.35)\n",
                    load * 1e3, floor * 1e3, floor > 0 ? load / floor : 0);
    }

  private:
    std::map<std::string, double> seconds_;
};

int main(int argc, char** argv) {
    // Handled before the benchmark library starts, so that its output stays out of the pipe the
    // parent reads.
    if (argc == 3 && std::strcmp(argv[1], "--peak-child") == 0)
        return peakChild(argv[2]);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
