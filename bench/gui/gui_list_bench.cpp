// The main window's list on large stores: the refill after a filter change
// (goal: well under 100 ms on 1,000,000 messages, repaint included) and the
// whole start of the window on 100,000 messages (goal: under 1 s).

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QTableView>
#include <QThread>

#include "core/log/activity_log.h"
#include "core/settings/settings_file.h"
#include "core/store/message_order.h"
#include "core/store/store_reader.h"
#include "gui/main/main_dialog.h"
#include "gui/main/message_list_model.h"
#include "synthetic_journal.h"
#include "synthetic_store.h"

using namespace corvane;

namespace {

// One store per size for the whole run, removed at its end.
struct Stores {
    std::map<std::size_t, bench::SyntheticStore> bySize;
    ~Stores() {
        for (const auto& [size, store] : bySize)
            bench::removeSyntheticStore(store);
    }
};

const bench::SyntheticStore& storeOf(std::size_t count) {
    static Stores stores;
    auto it = stores.bySize.find(count);
    if (it == stores.bySize.end())
        it = stores.bySize.emplace(count, bench::writeSyntheticStore(count)).first;
    return it->second;
}

MessageList loadSorted(const bench::SyntheticStore& store) {
    MessageList list = loadMessageStore(store.installFolder, store.callSign);
    sortMessageList(list, SortByDateTime);
    return list;
}

// A filter change: one folder box toggled, as the window does it.
void BM_FilterChangeModelOnly(benchmark::State& state) {
    const auto& store = storeOf(static_cast<std::size_t>(state.range(0)));
    gui::MessageListModel model;
    MessageFilter filter;
    model.setMessageList(loadSorted(store), filter);
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        filter.folderMask = wide ? 127u : 15u;
        model.setFilter(filter);
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FilterChangeModelOnly)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// The same with a shown list view that repaints its visible rows.
void BM_FilterChangeWithRepaint(benchmark::State& state) {
    const auto& store = storeOf(static_cast<std::size_t>(state.range(0)));
    gui::MessageListModel model;
    MessageFilter filter;
    model.setMessageList(loadSorted(store), filter);
    QTableView view;
    view.setModel(&model);
    view.resize(900, 400);
    view.show();
    QApplication::processEvents();
    bool wide = false;
    for (auto _ : state) {
        wide = !wide;
        filter.folderMask = wide ? 127u : 15u;
        model.setFilter(filter);
        view.repaint();
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FilterChangeWithRepaint)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

// One keystroke in the search field (goal: under 50 ms on 100,000 messages,
// repaint included): the next prefix of a word is typed, and every row is
// matched against it again, as the window does it.
void BM_SearchKeystroke(benchmark::State& state) {
    const auto& store = storeOf(static_cast<std::size_t>(state.range(0)));
    gui::MessageListModel model;
    MessageFilter filter;
    filter.folderMask = 127;
    model.setMessageList(loadSorted(store), filter);
    QTableView view;
    view.setModel(&model);
    view.resize(900, 400);
    view.show();
    QApplication::processEvents();
    // Texts as typed: ASCII through a sender, a subject and a time; one with
    // a letter outside ASCII, which takes the decoding path.
    const std::vector<std::string> words =
        state.range(1) == 0 ? std::vector<std::string>{"w", "w0", "w0d", "w0dr", "w0drl"}
                            : std::vector<std::string>{"\xc3\xbc",
                                                       "\xc3\xbc"
                                                       "b",
                                                       "\xc3\xbc"
                                                       "bu"};
    std::size_t next = 0;
    for (auto _ : state) {
        filter.search = SearchText(words[next++ % words.size()]);
        model.setFilter(filter);
        view.repaint();
        benchmark::DoNotOptimize(model.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SearchKeystroke)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->ArgNames({"messages", "nonAscii"})
    ->Unit(benchmark::kMillisecond);

// A header click: the shown rows ordered by the sender column.
void BM_SortBySender(benchmark::State& state) {
    const auto& store = storeOf(static_cast<std::size_t>(state.range(0)));
    gui::MessageListModel model;
    MessageFilter filter;
    filter.folderMask = 127;
    model.setMessageList(loadSorted(store), filter);
    bool descending = false;
    for (auto _ : state) {
        descending = !descending;
        model.setSortColumn(gui::MessageListModel::FromColumn,
                            descending ? Qt::DescendingOrder : Qt::AscendingOrder);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_SortBySender)->Arg(100'000)->Unit(benchmark::kMillisecond);

// A search keystroke with the list sorted by Subject (goal: under 50 ms on
// 100,000 messages): the rows are taken from the column's order, made once.
void BM_SearchKeystrokeSortedBySubject(benchmark::State& state) {
    const auto& store = storeOf(static_cast<std::size_t>(state.range(0)));
    gui::MessageListModel model;
    MessageFilter filter;
    filter.folderMask = 127;
    model.setMessageList(loadSorted(store), filter);
    model.setSortColumn(gui::MessageListModel::SubjectColumn, Qt::AscendingOrder);
    QTableView view;
    view.setModel(&model);
    view.resize(900, 400);
    view.show();
    QApplication::processEvents();
    const std::vector<std::string> words = {"w", "w0", "w0d", "w0dr", "w0drl", ""};
    std::size_t next = 0;
    for (auto _ : state) {
        filter.search = SearchText(words[next++ % words.size()]);
        model.setFilter(filter);
        view.repaint();
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_SearchKeystrokeSortedBySubject)->Arg(100'000)->Unit(benchmark::kMillisecond);

// The first header click on Subject after a reread (goal: under 150 ms on
// 100,000 messages): the column's order is made from case-folded keys.
void BM_HeaderClickSortBySubject(benchmark::State& state) {
    const auto& store = storeOf(static_cast<std::size_t>(state.range(0)));
    gui::MessageListModel model;
    MessageFilter filter;
    filter.folderMask = 127;
    for (auto _ : state) {
        state.PauseTiming();
        model.setSortColumn(-1, Qt::AscendingOrder);
        model.setMessageList(loadSorted(store), filter);
        state.ResumeTiming();
        model.setSortColumn(gui::MessageListModel::SubjectColumn, Qt::AscendingOrder);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_HeaderClickSortBySubject)->Arg(100'000)->Unit(benchmark::kMillisecond);

// Start-up of the window: settings, store read and ordered, list filled, shown.
// The whole start of the window: a store of range(0) messages, and a journal
// of range(1) entries in the program folder. What a journal of 100,000
// entries adds to the start is compared with what 100,000 more messages of
// the store add (goal: no more than 20% over).
void BM_MainWindowStart(benchmark::State& state) {
    const auto& store = storeOf(static_cast<std::size_t>(state.range(0)));
    const auto journalEntries = static_cast<std::size_t>(state.range(1));
    const std::string programFolder =
        store.installFolder + "/program-" + std::to_string(journalEntries) + "/";
    std::filesystem::create_directories(programFolder + "Data");
    ProgramSettings initial;
    initial.programFolder = programFolder;
    initial.configPath = programFolder + "Data/Config.ini";
    initial.installFolder = store.installFolder;
    initial.installFolderHistory = store.installFolder + "\n";
    initial.callSign = store.callSign;
    initial.folderMask = 127;
    if (!saveSettings(initial))
        state.SkipWithError("cannot write Config.ini");
    if (journalEntries > 0 && !std::filesystem::exists(Journal::pathIn(programFolder)) &&
        !bench::writeSyntheticJournal(programFolder, journalEntries))
        state.SkipWithError("cannot write the journal");
    for (auto _ : state) {
        ProgramSettings settings;
        settings.programFolder = programFolder;
        auto dialog = std::make_unique<gui::CMainDialog>(settings);
        if (!dialog->initialise())
            state.SkipWithError("start-up did not finish");
        dialog->show();
        dialog->repaint();
        benchmark::DoNotOptimize(dialog->model()->rowCount());
        state.PauseTiming();
        dialog.reset();
        closeActivityLog();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_MainWindowStart)
    ->Args({100'000, 0})
    ->Args({200'000, 0})
    ->Args({100'000, 100'000})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A window on 100,000 messages, shown, for the refresh and sort benchmarks.
std::unique_ptr<gui::CMainDialog>
openWindow(benchmark::State& state, const bench::SyntheticStore& store, ProgramSettings& settings) {
    const std::string programFolder = store.installFolder + "/program/";
    std::filesystem::create_directories(programFolder + "Data");
    ProgramSettings initial;
    initial.programFolder = programFolder;
    initial.configPath = programFolder + "Data/Config.ini";
    initial.installFolder = store.installFolder;
    initial.installFolderHistory = store.installFolder + "\n";
    initial.callSign = store.callSign;
    initial.folderMask = 127;
    if (!saveSettings(initial))
        state.SkipWithError("cannot write Config.ini");
    settings = ProgramSettings{};
    settings.programFolder = programFolder;
    auto dialog = std::make_unique<gui::CMainDialog>(settings);
    if (!dialog->initialise())
        state.SkipWithError("start-up did not finish");
    dialog->show();
    QApplication::processEvents();
    return dialog;
}

// A refresh of the window (store read again, list replaced, selection and
// place restored) with no row or every row selected: the selection must cost
// little beside the read (goal: the restore under 150 ms of CPU on 100,000
// messages all selected).
void BM_RefreshWithSelection(benchmark::State& state) {
    const auto& store = storeOf(static_cast<std::size_t>(state.range(0)));
    ProgramSettings settings;
    auto dialog = openWindow(state, store, settings);
    for (auto _ : state) {
        state.PauseTiming();
        if (state.range(1) != 0)
            dialog->listView()->selectAll();
        else
            dialog->listView()->clearSelection();
        state.ResumeTiming();
        dialog->reloadMessageList();
        benchmark::DoNotOptimize(dialog->model()->rowCount());
    }
    dialog.reset();
    closeActivityLog();
}
BENCHMARK(BM_RefreshWithSelection)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->ArgNames({"messages", "allSelected"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// A header click (sender, ascending and descending in turn) with no row or
// every row selected (goal: under 150 ms of CPU on 100,000 messages).
void BM_SortWithSelection(benchmark::State& state) {
    const auto& store = storeOf(static_cast<std::size_t>(state.range(0)));
    ProgramSettings settings;
    auto dialog = openWindow(state, store, settings);
    QHeaderView* header = dialog->listView()->horizontalHeader();
    emit header->sectionClicked(gui::MessageListModel::FromColumn); // the column's order made
    for (auto _ : state) {
        state.PauseTiming();
        if (state.range(1) != 0)
            dialog->listView()->selectAll();
        else
            dialog->listView()->clearSelection();
        state.ResumeTiming();
        emit header->sectionClicked(gui::MessageListModel::FromColumn);
        benchmark::DoNotOptimize(dialog->model()->rowCount());
    }
    dialog.reset();
    closeActivityLog();
}
BENCHMARK(BM_SortWithSelection)
    ->Args({100'000, 0})
    ->Args({100'000, 1})
    ->ArgNames({"messages", "allSelected"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(6);

// The live list: one message appended to the index of a shown window on
// 100,000 messages, until its row is in the list (goal: within 1 s of the
// write). maxStallMs is the longest the event loop was kept from running
// meanwhile (the window stays usable while the store is read again).
void BM_LiveReloadAfterAppend(benchmark::State& state) {
    const auto& store = storeOf(static_cast<std::size_t>(state.range(0)));
    const std::string programFolder = store.installFolder + "/program/";
    std::filesystem::create_directories(programFolder + "Data");
    ProgramSettings initial;
    initial.programFolder = programFolder;
    initial.configPath = programFolder + "Data/Config.ini";
    initial.installFolder = store.installFolder;
    initial.installFolderHistory = store.installFolder + "\n";
    initial.callSign = store.callSign;
    initial.folderMask = 127;
    if (!saveSettings(initial))
        state.SkipWithError("cannot write Config.ini");
    ProgramSettings settings;
    settings.programFolder = programFolder;
    auto dialog = std::make_unique<gui::CMainDialog>(settings);
    if (!dialog->initialise())
        state.SkipWithError("start-up did not finish");
    dialog->show();
    QApplication::processEvents();
    const std::string index = store.installFolder + "/" + store.callSign + "/Data/Registry.txt";
    // Numbered across every run and repetition of this program: the store
    // keeps the lines appended before, and a reused identifier would already
    // be on screen, ending the wait at once.
    static int round = 0;
    double maxStall = 0;
    for (auto _ : state) {
        const std::string id = "LIVE" + std::to_string(100000 + ++round);
        const std::string line = id + "\x01"
                                      "2030/01/01 00:00\x01W0NEW\x01x\x01x\x01x\x01x\x01Live "
                                      "message\x01Inbox\x01tail\r\n";
        {
            std::FILE* file = std::fopen(index.c_str(), "ab");
            std::fwrite(line.data(), 1, line.size(), file);
            std::fclose(file);
        }
        QElapsedTimer wait;
        wait.start();
        qint64 last = 0;
        while (dialog->model()->rowOfMessage(id) < 0 && wait.elapsed() < 10000) {
            QApplication::processEvents(QEventLoop::AllEvents, 5);
            const qint64 now = wait.elapsed();
            maxStall = std::max(maxStall, static_cast<double>(now - last));
            last = now;
            QThread::msleep(1);
        }
        if (dialog->model()->rowOfMessage(id) < 0)
            state.SkipWithError("the new row did not appear");
        state.SetIterationTime(static_cast<double>(wait.nsecsElapsed()) / 1e9);
    }
    state.counters["maxStallMs"] = maxStall;
    dialog.reset();
    closeActivityLog();
}
BENCHMARK(BM_LiveReloadAfterAppend)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
