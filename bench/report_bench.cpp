// The report writers: the CSV message log of 10k to 1M rows against the floor
// of writing the same bytes with one large write through the same
// temporary-file-and-rename path, the whole CSV run (load the store from
// disk, sort it, write the log), the CSV rows built in memory, and the
// ICS-309 document of 10k and 100k messages. Cost per row should stay flat as
// the count grows.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <malloc.h>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>

#include "core/datetime/date_serial.h"
#include "core/ics309/ics309_document.h"
#include "core/io/atomic_file.h"
#include "core/reports/csv_log.h"
#include "core/run/ics309_plan.h"
#include "core/settings/program_settings.h"
#include "core/store/message_entry.h"
#include "core/store/message_filter.h"
#include "core/store/message_order.h"
#include "core/store/store_reader.h"
#include "synthetic_store.h"

namespace {

using namespace corvane;

// A list of count messages with two recipients each, spread over a year so
// that local time crosses the daylight-saving changes.
MessageList makeList(std::size_t count) {
    MessageList list;
    list.entries().reserve(count);
    list.recipientStorage().reserve(2 * count);
    const DateSerial start = serialFromDateTime(2025, 1, 1, 0, 0, 0);
    for (std::size_t i = 0; i < count; ++i) {
        MessageEntry& e =
            list.addEntry("MSG" + std::to_string(100000000 + i),
                          "station" + std::to_string(i % 977) + "@county.example",
                          "Shelter status report, number " + std::to_string(i) + ", all \"quiet\"");
        e.dateTime = start + 60.0 * static_cast<double>((i * 7919) % 525600);
        e.folder = (i % 5 == 0) ? FolderFlag::SentItems : FolderFlag::Inbox;
        e.loadOrder = static_cast<int32_t>(i);
        e.firstRecipient = static_cast<uint32_t>(list.recipientStorage().size());
        e.recipientCount = 2;
        list.addRecipient("eoc@county.example");
        list.addRecipient("K" + std::to_string(i % 89) + "ABC");
    }
    return list;
}

const MessageList& listOf(std::size_t count) {
    static std::map<std::size_t, MessageList> lists;
    auto it = lists.find(count);
    if (it == lists.end())
        it = lists.emplace(count, makeList(count)).first;
    return it->second;
}

ProgramSettings reportSettings() {
    ProgramSettings settings;
    settings.timeMode = 2;
    settings.combineRecipients = true;
    settings.folderMask = 255;
    settings.noStartLimit = true;
    settings.noEndLimit = true;
    return settings;
}

std::string outputPath() {
    const char* dir = std::getenv("TMPDIR");
    return std::string(dir != nullptr ? dir : "/tmp") + "/corvane-bench-" +
           std::to_string(::getpid()) + ".csv";
}

void BM_CsvLog(benchmark::State& state) {
    const MessageList& list = listOf(static_cast<std::size_t>(state.range(0)));
    const ProgramSettings settings = reportSettings();
    const std::string path = outputPath();
    int64_t rows = 0;
    for (auto _ : state) {
        CsvResult result = writeCsvLog(path, list, settings);
        if (!result.ok)
            state.SkipWithError(result.error.c_str());
        rows = result.rows;
    }
    state.SetItemsProcessed(state.iterations() * rows);
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (f != nullptr) {
        std::fseek(f, 0, SEEK_END);
        state.counters["bytes"] = static_cast<double>(std::ftell(f));
        std::fclose(f);
    }
    std::remove(path.c_str());
}

// The floor: the same bytes written with one large write through the same
// temporary file, sync and rename.
void BM_CsvWriteFloor(benchmark::State& state) {
    const MessageList& list = listOf(static_cast<std::size_t>(state.range(0)));
    const ProgramSettings settings = reportSettings();
    const std::string path = outputPath();
    std::string bytes = csvHeader(CsvFormat::fromSettings(settings));
    CsvRowWriter rows(CsvFormat::fromSettings(settings));
    for (const MessageEntry& e : list)
        rows.append(bytes, list, e);
    for (auto _ : state) {
        AtomicFile file(path);
        if (!(file.open() && file.write(bytes) && file.commit()))
            state.SkipWithError(file.errorString().c_str());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
    state.counters["bytes"] = static_cast<double>(bytes.size());
    std::remove(path.c_str());
}

// Every CSV choice against the floor of its own bytes: the same log written
// by the writer and, with one write, by the floor. Run them interleaved
// (--benchmark_enable_random_interleaving=true with repetitions) so that a
// busy machine weighs on both alike; the ratio is of CPU time.
struct CsvChoice {
    const char* name;
    void (*apply)(CsvFormat&);
};
const CsvChoice kCsvChoices[] = {
    {"default", [](CsvFormat&) {}},
    {"utf8", [](CsvFormat& f) { f.encoding = CsvEncoding::Utf8; }},
    {"utf8-bom", [](CsvFormat& f) { f.encoding = CsvEncoding::Utf8Bom; }},
    {"semicolon", [](CsvFormat& f) { f.delimiter = CsvDelimiter::Semicolon; }},
    {"tab", [](CsvFormat& f) { f.delimiter = CsvDelimiter::Tab; }},
    {"all-columns",
     [](CsvFormat& f) { f.columns.assign(allCsvColumns().begin(), allCsvColumns().end()); }},
    {"row-per-recipient", [](CsvFormat& f) { f.combineRecipients = false; }},
    {"everything",
     [](CsvFormat& f) {
         f.encoding = CsvEncoding::Utf8Bom;
         f.delimiter = CsvDelimiter::Semicolon;
         f.columns.assign(allCsvColumns().begin(), allCsvColumns().end());
         f.combineRecipients = false;
     }},
};

CsvFormat choiceFormat(int64_t choice) {
    CsvFormat format = CsvFormat::fromSettings(reportSettings());
    kCsvChoices[choice].apply(format);
    return format;
}

void BM_CsvChoice(benchmark::State& state) {
    const MessageList& list = listOf(static_cast<std::size_t>(state.range(1)));
    const CsvFormat format = choiceFormat(state.range(0));
    const MessageFilter filter = MessageFilter::fromSettings(reportSettings());
    const std::string path = outputPath();
    for (auto _ : state) {
        CsvResult result = writeCsvLog(path, list, format, filter);
        if (!result.ok)
            state.SkipWithError(result.error.c_str());
    }
    state.SetLabel(kCsvChoices[state.range(0)].name);
    std::remove(path.c_str());
}

void BM_CsvChoiceFloor(benchmark::State& state) {
    const MessageList& list = listOf(static_cast<std::size_t>(state.range(1)));
    const CsvFormat format = choiceFormat(state.range(0));
    const std::string path = outputPath();
    std::string bytes = csvHeader(format);
    CsvRowWriter rows(format);
    for (const MessageEntry& e : list)
        rows.append(bytes, list, e);
    for (auto _ : state) {
        AtomicFile file(path);
        if (!(file.open() && file.write(bytes) && file.commit()))
            state.SkipWithError(file.errorString().c_str());
    }
    state.SetLabel(kCsvChoices[state.range(0)].name);
    state.counters["bytes"] = static_cast<double>(bytes.size());
    std::remove(path.c_str());
}

void csvChoiceArgs(benchmark::internal::Benchmark* b) {
    for (int64_t choice = 0; choice < static_cast<int64_t>(std::size(kCsvChoices)); ++choice)
        b->Args({choice, 1000000});
}

// The whole run of `corvane-cli csv` but for the process: read the store from
// disk, sort it, filter it and write the log.
void BM_CsvWholeRun(benchmark::State& state) {
    static std::map<std::size_t, bench::SyntheticStore> stores;
    const auto count = static_cast<std::size_t>(state.range(0));
    auto it = stores.find(count);
    if (it == stores.end()) {
        it = stores.emplace(count, bench::writeSyntheticStore(count)).first;
        std::atexit([] {
            for (const auto& [n, store] : stores)
                bench::removeSyntheticStore(store);
        });
    }
    const bench::SyntheticStore& store = it->second;
    const ProgramSettings settings = reportSettings();
    const std::string path = outputPath();
    int64_t rows = 0;
    for (auto _ : state) {
        MessageList list = loadMessageStore(store.installFolder, store.callSign);
        sortMessageList(list, SortByDateTime);
        CsvResult result = writeCsvLog(path, list, settings);
        if (!result.ok)
            state.SkipWithError(result.error.c_str());
        rows = result.rows;
    }
    state.SetItemsProcessed(state.iterations() * rows);
    std::remove(path.c_str());
}

// The rows alone, built in memory (no file), in the default format and in
// UTF-8 with semicolons and all nine columns.
void rowsInMemory(benchmark::State& state, const CsvFormat& format) {
    const MessageList& list = listOf(static_cast<std::size_t>(state.range(0)));
    std::string out;
    for (auto _ : state) {
        out.clear();
        CsvRowWriter rows(format);
        for (const MessageEntry& e : list)
            rows.append(out, list, e);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
}

void BM_CsvRowsInMemory(benchmark::State& state) {
    rowsInMemory(state, CsvFormat::fromSettings(reportSettings()));
}

void BM_CsvRowsInMemoryAllColumnsUtf8(benchmark::State& state) {
    CsvFormat format = CsvFormat::fromSettings(reportSettings());
    format.encoding = CsvEncoding::Utf8Bom;
    format.delimiter = CsvDelimiter::Semicolon;
    format.columns.assign(allCsvColumns().begin(), allCsvColumns().end());
    rowsInMemory(state, format);
}

void BM_Ics309Document(benchmark::State& state) {
    const MessageList& list = listOf(static_cast<std::size_t>(state.range(0)));
    const ProgramSettings settings = reportSettings();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string document = buildIcs309Document(list, settings);
        size = document.size();
        benchmark::DoNotOptimize(document.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(list.size()));
    state.counters["bytes"] = static_cast<double>(size);
}

BENCHMARK(BM_CsvLog)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvWriteFloor)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvChoice)->Apply(csvChoiceArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvChoiceFloor)->Apply(csvChoiceArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvWholeRun)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvRowsInMemory)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvRowsInMemoryAllColumnsUtf8)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ics309Document)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Every large buffer comes fresh from the system at every size, as in a
    // one-shot run; otherwise small sizes reuse warm heap memory and large
    // ones pay the page faults, which hides the cost per row.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
