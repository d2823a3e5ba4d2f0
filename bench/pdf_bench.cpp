// The built-in PDF writer: reports of 10, 100 and 1000 pages (40 messages a
// page), whose cost per page should stay flat and whose peak memory should
// not grow with the page count, as pages are drawn and written one at a time.
// Then the whole `corvane-cli ics309` run at 100 pages with each PDF maker,
// side by side on the same store: the built-in writer and the converter.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include <unistd.h>

#include "core/datetime/date_serial.h"
#include "core/ics309/ics309_pdf.h"
#include "core/settings/program_settings.h"
#include "core/store/message_entry.h"
#include "synthetic_store.h"

namespace {

using namespace corvane;

constexpr int kPerPage = 40;

// pages × 40 messages, one recipient each: one report page per 40 messages.
const MessageList& listOf(int pages) {
    static std::map<int, MessageList> lists;
    if (auto it = lists.find(pages); it != lists.end())
        return it->second;
    MessageList list;
    const DateSerial start = serialFromDateTime(2026, 2, 1, 0, 0, 0);
    for (int i = 0; i < pages * kPerPage; ++i) {
        MessageEntry& e = list.addEntry("MSG" + std::to_string(i),
                                        "station" + std::to_string(i % 97) + "@county.example",
                                        "Check-in number " + std::to_string(i) + " from the field");
        e.dateTime = start + 60.0 * i;
        e.folder = FolderFlag::Inbox;
        e.loadOrder = i;
        e.firstRecipient = static_cast<uint32_t>(list.recipientStorage().size());
        e.recipientCount = 1;
        list.addRecipient("eoc@county.example");
    }
    return lists.emplace(pages, std::move(list)).first->second;
}

long statusKb(const char* field) {
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return -1;
}

// Starts a new peak-memory count at the present resident size (Linux).
void resetPeakMemory() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::string tempPath(const std::string& name) {
    return (std::filesystem::temp_directory_path() /
            ("corvane-pdf-bench-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

void BM_WritePdf(benchmark::State& state) {
    const int pages = static_cast<int>(state.range(0));
    const MessageList& list = listOf(pages);
    ProgramSettings settings;
    settings.folderMask = 255;
    settings.noStartLimit = settings.noEndLimit = true;
    const MessageFilter filter = MessageFilter::fromSettings(settings);
    Ics309Format format = Ics309Format::fromSettings(settings);
    format.paper = PaperSize::A4;
    const std::string path = tempPath("writer.pdf");
    long peakGrowthKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakMemory();
        const long before = statusKb("VmRSS");
        state.ResumeTiming();
        PdfWriteResult result = writeIcs309Pdf({list, filter}, format, path);
        state.PauseTiming();
        if (!result.ok || result.reportPages != pages)
            state.SkipWithError(result.error.c_str());
        peakGrowthKb = std::max(peakGrowthKb, statusKb("VmHWM") - before);
        state.ResumeTiming();
    }
    // Time per page (CPU time of this thread: the figure that stays
    // meaningful on a busy machine), shown with an SI prefix (m: ms).
    state.counters["s_per_page"] = benchmark::Counter(
        pages, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["peak_growth_MB"] = static_cast<double>(peakGrowthKb) / 1024;
    state.counters["pdf_KB_per_page"] =
        static_cast<double>(std::filesystem::file_size(path)) / 1024 / pages;
    std::filesystem::remove(path);
}
BENCHMARK(BM_WritePdf)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

#ifdef CORVANE_CLI
// A program folder whose settings point at a synthetic store of 100 pages.
const std::string& cliHome() {
    static const std::string home = [] {
        bench::SyntheticStore store = bench::writeSyntheticStore(100 * kPerPage, 1);
        const std::string folder = store.installFolder + "/home";
        const std::string command = std::string(CORVANE_CLI) + " --home '" + folder +
                                    "' settings 'installFolder=" + store.installFolder +
                                    "' callSign=N0CALL folderMask=255 "
                                    ">/dev/null 2>&1";
        if (std::system(command.c_str()) != 0)
            std::abort();
        return folder;
    }();
    return home;
}

// The whole command: load the store, write the HTML, make the PDF, check it
// and put it in place.
void BM_CliIcs309(benchmark::State& state, const char* engine) {
    const std::string pdf = tempPath(std::string(engine) + ".pdf");
    const std::string command = std::string(CORVANE_CLI) + " --home '" + cliHome() +
                                "' ics309 --engine " + engine + " --pdf '" + pdf +
                                "' >/dev/null 2>&1";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError((std::string(engine) + ": corvane-cli failed").c_str());
            break;
        }
    if (std::filesystem::exists(pdf)) {
        state.counters["pdf_KB"] = static_cast<double>(std::filesystem::file_size(pdf)) / 1024;
        std::filesystem::remove(pdf);
    }
}
BENCHMARK_CAPTURE(BM_CliIcs309, builtin_100_pages, "builtin")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2);
BENCHMARK_CAPTURE(BM_CliIcs309, converter_100_pages, "converter")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(5);
#endif

} // namespace

BENCHMARK_MAIN();
