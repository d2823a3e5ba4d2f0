// The live list on stores that take seconds to read: the time from the last
// write to the list updated (goal: within the read time plus a second) and
// what the window does afterwards while nothing changes (goal: no read, and
// next to no CPU). A Pat mailbox that grows by 100,000 message files at once,
// and an RMS Express index of 1,000,000 messages with one message appended.

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>

#include "core/log/activity_log.h"
#include "core/settings/settings_file.h"
#include "gui/main/live_store.h"
#include "gui/main/main_dialog.h"
#include "gui/main/message_list_model.h"
#include "synthetic_store.h"

using namespace corvane;

namespace {

// A window on installFolder and callSign, shown.
std::unique_ptr<gui::CMainDialog>
openWindow(benchmark::State& state, const std::string& installFolder, const std::string& callSign,
           const std::string& programFolder, ProgramSettings& settings) {
    std::filesystem::create_directories(programFolder + "Data");
    ProgramSettings initial;
    initial.programFolder = programFolder;
    initial.configPath = programFolder + "Data/Config.ini";
    initial.installFolder = installFolder;
    initial.installFolderHistory = installFolder + "\n";
    initial.callSign = callSign;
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

// Runs the event loop until the list holds count messages or 600 s pass;
// the milliseconds it took, -1 when it never did.
double waitForCount(const gui::CMainDialog& dialog, std::size_t count) {
    QElapsedTimer wait;
    wait.start();
    while (dialog.model()->messageList().size() != count && wait.elapsed() < 600000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return dialog.model()->messageList().size() == count ? static_cast<double>(wait.elapsed())
                                                         : -1.0;
}

// Ten seconds of the event loop with nothing changing: reads started and the
// process's CPU seconds per second.
void measureIdle(benchmark::State& state, const gui::CMainDialog& dialog) {
    const int reads = dialog.liveStore()->readsStarted();
    const std::clock_t cpu = std::clock();
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(20);
    }
    state.counters["idleReads"] = dialog.liveStore()->readsStarted() - reads;
    state.counters["idleCpuPct"] = 100.0 * static_cast<double>(std::clock() - cpu) /
                                   CLOCKS_PER_SEC / (static_cast<double>(idle.elapsed()) / 1000.0);
}

void writePatFile(const std::string& path, std::size_t n) {
    char header[512];
    const int size = std::snprintf(
        header, sizeof header,
        "Mid: BULK%08zu\r\nBody: 40\r\nContent-Transfer-Encoding: 8bit\r\n"
        "Content-Type: text/plain; charset=ISO-8859-1\r\nDate: 2026/03/%02zu %02zu:%02zu\r\n"
        "From: N%zuCALL\r\nMbo: N0CALL\r\nSubject: Drill net check-in number %zu\r\n"
        "To: N0PAT\r\nType: Private\r\n\r\n%s",
        n, 1 + n % 28, n % 24, n % 60, n % 10, n, "Body of the message, forty bytes long...");
    std::ofstream out(path, std::ios::binary);
    out.write(header, size);
}

// 100 messages, the window open, then 100,000 more message files written.
void BM_LivePatMailboxGrows(benchmark::State& state) {
    const auto root = std::filesystem::temp_directory_path() /
                      ("corvane-live-pat-" + std::to_string(QCoreApplication::applicationPid()));
    const std::string mailbox = (root / "pat" / "N0PAT").string();
    for (const char* folder : {"in", "out", "sent", "archive"})
        std::filesystem::create_directories(mailbox + "/" + folder);
    for (std::size_t n = 0; n < 100; ++n)
        writePatFile(mailbox + "/in/START" + std::to_string(n) + ".b2f", 1'000'000 + n);
    ProgramSettings settings;
    auto dialog = openWindow(state, (root / "pat").string(), "N0PAT",
                             (root / "program").string() + "/", settings);
    const auto added = static_cast<std::size_t>(state.range(0));
    for (auto _ : state) {
        for (std::size_t n = 0; n < added; ++n)
            writePatFile(mailbox + "/in/BULK" + std::to_string(n) + ".b2f", n);
        const int readsBefore = dialog->liveStore()->readsStarted();
        const double ms = waitForCount(*dialog, 100 + added);
        if (ms < 0)
            state.SkipWithError("the new messages did not appear");
        state.SetIterationTime(ms / 1000.0);
        state.counters["readsUntilShown"] = dialog->liveStore()->readsStarted() - readsBefore;
    }
    measureIdle(state, *dialog);
    dialog.reset();
    closeActivityLog();
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}
BENCHMARK(BM_LivePatMailboxGrows)
    ->Arg(100'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

// An index of 1,000,000 messages, the window open, one message appended.
void BM_LiveRmsIndexAppend(benchmark::State& state) {
    const bench::SyntheticStore store =
        bench::writeSyntheticStore(static_cast<std::size_t>(state.range(0)));
    ProgramSettings settings;
    auto dialog = openWindow(state, store.installFolder, store.callSign,
                             store.installFolder + "/program/", settings);
    const std::string index = store.installFolder + "/" + store.callSign + "/Data/Registry.txt";
    const std::size_t before = dialog->model()->messageList().size();
    for (auto _ : state) {
        const std::string line = "LIVE0000001\x01"
                                 "2030/01/01 00:00\x01W0NEW\x01x\x01x\x01x\x01x\x01Live "
                                 "message\x01Inbox\x01tail\r\n";
        {
            std::ofstream out(index, std::ios::binary | std::ios::app);
            out.write(line.data(), static_cast<std::streamsize>(line.size()));
        }
        const int readsBefore = dialog->liveStore()->readsStarted();
        const double ms = waitForCount(*dialog, before + 1);
        if (ms < 0)
            state.SkipWithError("the new message did not appear");
        state.SetIterationTime(ms / 1000.0);
        state.counters["readsUntilShown"] = dialog->liveStore()->readsStarted() - readsBefore;
    }
    measureIdle(state, *dialog);
    dialog.reset();
    closeActivityLog();
    bench::removeSyntheticStore(store);
}
BENCHMARK(BM_LiveRmsIndexAppend)
    ->Arg(1'000'000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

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
