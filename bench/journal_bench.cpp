// The journal against the message store: 100,000 entries of the journal read
// into the list (as the window's start and every report do) against 100,000
// messages of an RMS Express store, and the CSV log and ICS-309 document of
// each. The goal: the journal costs no more than 20% over the same count of
// store messages.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/ics309/ics309_document.h"
#include "core/journal/journal.h"
#include "core/journal/journal_list.h"
#include "core/reports/csv_log.h"
#include "core/run/ics309_plan.h"
#include "core/settings/program_settings.h"
#include "core/store/message_order.h"
#include "core/store/store_load.h"
#include "synthetic_journal.h"
#include "synthetic_store.h"

namespace {

using namespace corvane;

constexpr std::size_t kCount = 100000;

std::string tempFolder(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    const std::string folder = std::string(dir != nullptr ? dir : "/tmp") + "/corvane-" + name +
                               "-" + std::to_string(::getpid()) + "/";
    std::filesystem::create_directories(folder);
    return folder;
}

// A store of kCount messages with one recipient each.
const bench::SyntheticStore& store() {
    static const bench::SyntheticStore made = bench::writeSyntheticStore(kCount, 1);
    return made;
}

// A program folder whose journal holds kCount entries (synthetic_journal.h).
// (Entries in no order at all, over a year, cost more in both the load and
// the reports: see the README.)
const std::string& journalHome() {
    static const std::string home = [] {
        const std::string folder = tempFolder("journal-bench");
        if (!bench::writeSyntheticJournal(folder, kCount))
            std::abort();
        return folder;
    }();
    return home;
}

MessageList loadStoreList() {
    StoreLoad load = loadStore(store().installFolder, store().callSign);
    sortMessageList(load.list, 1);
    return std::move(load.list);
}

MessageList loadJournalList() {
    MessageList list;
    Journal journal(Journal::pathIn(journalHome()));
    journal.open(false);
    addJournalEntries(list, journal, StoreKind::RmsExpress);
    sortMessageList(list, 1);
    return list;
}

ProgramSettings reportSettings() {
    ProgramSettings settings;
    settings.timeMode = 2;
    settings.folderMask = 255;
    settings.noStartLimit = true;
    settings.noEndLimit = true;
    return settings;
}

void BM_LoadStore(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(loadStoreList().size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCount));
}
BENCHMARK(BM_LoadStore)->Unit(benchmark::kMillisecond);

void BM_LoadJournal(benchmark::State& state) {
    journalHome();
    for (auto _ : state)
        benchmark::DoNotOptimize(loadJournalList().size());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCount));
}
BENCHMARK(BM_LoadJournal)->Unit(benchmark::kMillisecond);

// The journal's rows alone, read and dropped: what SQLite costs.
void BM_ReadJournalRows(benchmark::State& state) {
    journalHome();
    for (auto _ : state) {
        Journal journal(Journal::pathIn(journalHome()));
        journal.open(false);
        std::size_t bytes = 0;
        journal.forEachEntry(
            [&bytes](const Journal::EntryView& view) { bytes += view.subject.size(); });
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCount));
}
BENCHMARK(BM_ReadJournalRows)->Unit(benchmark::kMillisecond);

// Opening and closing the journal alone.
void BM_OpenJournal(benchmark::State& state) {
    journalHome();
    for (auto _ : state) {
        Journal journal(Journal::pathIn(journalHome()));
        benchmark::DoNotOptimize(journal.open(false));
    }
}
BENCHMARK(BM_OpenJournal)->Unit(benchmark::kMillisecond);

// A whole CSV report: load, sort, write.
void csvReport(benchmark::State& state, MessageList (*load)()) {
    const std::string path = tempFolder("journal-bench-out") + "log.csv";
    const ProgramSettings settings = reportSettings();
    for (auto _ : state) {
        const MessageList list = load();
        benchmark::DoNotOptimize(writeCsvLog(path, list, settings).rows);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCount));
}
void BM_CsvReportStore(benchmark::State& state) {
    csvReport(state, loadStoreList);
}
void BM_CsvReportJournal(benchmark::State& state) {
    journalHome();
    csvReport(state, loadJournalList);
}
BENCHMARK(BM_CsvReportStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvReportJournal)->Unit(benchmark::kMillisecond);

// The CSV log alone, of a list loaded once: what the rows of each cost.
void csvWrite(benchmark::State& state, MessageList (*load)()) {
    const std::string path = tempFolder("journal-bench-out") + "log.csv";
    const ProgramSettings settings = reportSettings();
    const MessageList list = load();
    for (auto _ : state)
        benchmark::DoNotOptimize(writeCsvLog(path, list, settings).rows);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCount));
}
void BM_CsvWriteStore(benchmark::State& state) {
    csvWrite(state, loadStoreList);
}
void BM_CsvWriteJournal(benchmark::State& state) {
    journalHome();
    csvWrite(state, loadJournalList);
}
BENCHMARK(BM_CsvWriteStore)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CsvWriteJournal)->Unit(benchmark::kMillisecond);

// The ICS-309 document (the pages the PDF is drawn from) of the loaded list.
void ics309Report(benchmark::State& state, MessageList (*load)()) {
    const ProgramSettings settings = reportSettings();
    for (auto _ : state) {
        const MessageList list = load();
        benchmark::DoNotOptimize(buildIcs309Document(list, settings).size());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(kCount));
}
void BM_Ics309Store(benchmark::State& state) {
    ics309Report(state, loadStoreList);
}
void BM_Ics309Journal(benchmark::State& state) {
    journalHome();
    ics309Report(state, loadJournalList);
}
BENCHMARK(BM_Ics309Store)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ics309Journal)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::removeSyntheticStore(store());
    std::filesystem::remove_all(journalHome());
    std::filesystem::remove_all(tempFolder("journal-bench-out"));
    return 0;
}
