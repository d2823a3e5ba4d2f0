/*
 * Runs ICS-309 report generation on small message lists and checks what it leaves behind: the
 * returned result, the HTML and PDF files, the activity log, and marker files that the converter
 * scripts write next to themselves. A fixture test adjusts the shared settings, options or message
 * list, calls run(), and reads the log last, because reading closes it. One table of broken
 * converters goes through a single test body that demands the same clean-up for each. The working
 * folder and PATH belong to the whole process, so tests that change them put them back; file size
 * limits are set in a forked child for the same reason.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/ics309/converter_pdf_maker.h"
#include "core/ics309/ics309_report.h"
#include "core/io/child_process.h"
#include "core/log/activity_log.h"
#include "core/run/ics309_plan.h"
#include "minimal_pdf.h"
#include "report_fixtures.h"

namespace corvane {
namespace {

// The converter is handed the temporary through the folder Corvane holds open
// (/proc/PID/fd/N/NAME on Linux), so that a folder swapped meanwhile cannot
// redirect it: read as the folder's own path for the comparisons here.
std::string throughFolder(const std::string& args, const std::string& folder) {
    // The pattern takes the slash after the descriptor number too, so the folder passed in must
    // end with one. With folder "/tmp/x/out/", "/proc/41/fd/7/.report.pdf" becomes
    // "/tmp/x/out/.report.pdf". Text without such a prefix comes back unchanged.
    return std::regex_replace(args, std::regex("/proc/[0-9]+/fd/[0-9]+/"), folder);
}

using namespace std::chrono_literals;
using testing::makeMessageList;
using testing::minimalPdf;
using testing::numberedMessages;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;
using Status = Ics309Result::Status;

// Runs the report against stand-in converters (shell scripts) in a temporary
// program folder; the real converter and the built-in writer are exercised by
// the end-to-end tests.
class Ics309ReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        settings.programFolder = home.folder();
        // Mask 255 with both limits off lets the fixture's messages through, so a test that wants
        // filtering has to narrow this itself.
        settings.folderMask = 255;
        settings.noStartLimit = true;
        settings.noEndLimit = true;
        // The "out" folder is not created here: the run has to make it. Tests that need an earlier
        // file in place create the folder first.
        options.pdfPath = home.file("out/report.pdf");
        writeFile(home.file("sample.pdf"), minimalPdf());
        openActivityLog(home.folder());
    }
    // Tests that read the log have already closed it by now, so closing has to tolerate a second
    // call.
    void TearDown() override { closeActivityLog(); }

    // A converter script; $out is its last argument, the file it must write.
    std::string converter(const std::string& name, const std::string& body) {
        // A for loop without a list walks the script's arguments, so $out ends up holding the last
        // one. Bodies use "$0" plus a suffix for their marker files, which puts them beside the
        // script where the test can find them by path.
        std::string path = home.file(name);
        writeFile(path, "#!/bin/sh\nfor a; do out=$a; done\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }
    // Writes a complete PDF, after recording its arguments.
    std::string goodConverter() {
        // printf repeats its format for each argument, giving one per line with a newline after
        // the last. That keeps arguments containing spaces distinguishable, and tests rely on the
        // final newline when cutting out the last argument.
        return converter("conv", "printf '%s\\n' \"$@\" > \"$0.args\"; cp '" +
                                     home.file("sample.pdf") + "' \"$out\"");
    }
    // Reads the members at the moment of the call, so changes made between two calls in one test
    // take effect in the second.
    Ics309Result run() { return generateIcs309Report(list, settings, options); }
    // The log is closed first so that the file is complete when read. It is not reopened, so call
    // this after the last run whose lines matter.
    std::string log() {
        closeActivityLog();
        return readFile(home.file("LogFile.txt"));
    }
    bool logHas(const std::string& text) { return log().find(text) != std::string::npos; }
    // The names in the PDF's folder (temporaries included).
    std::vector<std::string> pdfFolderNames() {
        std::vector<std::string> names;
        // Iteration order is unspecified, hence the sort below. The iterator throws if "out" does
        // not exist, so an empty result means an existing, empty folder.
        for (const auto& entry : std::filesystem::directory_iterator(home.file("out")))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    TempFolder home;
    ProgramSettings settings;
    Ics309Options options;
    // Three messages keep most runs quick; tests that need a document of some size replace the
    // list before calling run().
    MessageList list = makeMessageList(numberedMessages(3, 1));
};

TEST_F(Ics309ReportTest, SuccessLogsEveryStageInOrder) {
    options.converter = goodConverter();
    Ics309Result result = run();
    ASSERT_TRUE(result.ok()) << result.error;
    const std::string html = home.file("Data/MessageLog.html");
    const std::string pdf = home.file("out/report.pdf");
    EXPECT_EQ(result.htmlPath, html);
    EXPECT_EQ(result.pdfPath, pdf);
    EXPECT_EQ(result.engine, PdfEngine::Converter);
    // The maker's name comes from the converter's file name, here "conv".
    EXPECT_EQ(result.makerName, "conv converter");
    EXPECT_EQ(readFile(pdf), minimalPdf());
    EXPECT_EQ(pdfFolderNames(), std::vector<std::string>{"report.pdf"});

    // The converter reads UTF-8 and lays out A4 pages; it writes a temporary
    // file beside the PDF.
    std::string args = throughFolder(readFile(options.converter + ".args"), home.file("out/"));
    // The expected text stops after the process id and a dash because what follows in the
    // temporary's name is not predictable; its ending is checked separately. The id is this
    // process's, since the name is chosen here and not by the converter.
    const std::string expectedArgs = "--encoding\nutf-8\n--page-size\nA4\n" + html + "\n" +
                                     home.file("out/.report.pdf.corvane-") +
                                     std::to_string(::getpid()) + "-";
    EXPECT_TRUE(args.starts_with(expectedArgs)) << args;
    // Cuts out the last argument. The text ends in a newline, so the search starts one character
    // before it and finds the newline that closes the previous argument. For "A4\n/x.tmp\n", 10
    // characters long, it starts at 8, finds 2, and the result begins at 3: "/x.tmp\n", with its
    // newline still attached.
    const std::string tempPath = args.substr(args.rfind('\n', args.size() - 2) + 1);
    EXPECT_TRUE(tempPath.ends_with(".tmp\n")) << tempPath;

    std::string text = readFile(html);
    EXPECT_TRUE(text.starts_with("<htm><body>\r\n")) << text.substr(0, 40);
    EXPECT_TRUE(text.ends_with("</table>\r\n</body></html>\r\n"));
    // Counts line feeds and those preceded by a carriage return. Equal counts mean no bare line
    // feed slipped in anywhere in the document.
    std::size_t lineFeeds = 0, crLfs = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            ++lineFeeds;
            crLfs += i > 0 && text[i - 1] == '\r';
        }
    EXPECT_EQ(lineFeeds, crLfs);

    std::string lines = throughFolder(log(), home.file("out/"));
    // The log joins the arguments with spaces, unlike the script's record, so the expected line is
    // built anew, with the temporary's trailing newline removed.
    std::vector<std::string> order = {
        "  Creating html file " + html + "\r\n",
        "  Successfully created " + html + "\r\n",
        "  Starting to generate pdf file...\r\n",
        "    Program file = " + options.converter + "\r\n",
        "    Program arguments = --encoding utf-8 --page-size A4 " + html + " " +
            tempPath.substr(0, tempPath.size() - 1) + "\r\n",
        "  Status from starting program = 0\r\n",
        "  Successfully created pdf file " + pdf + "\r\n",
    };
    // Each search starts where the previous match ended, so a line that appears too early is not
    // accepted. Other lines may stand between the expected ones.
    std::size_t at = 0;
    for (const std::string& line : order) {
        std::size_t found = lines.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\nin\n" << lines;
        at = found + line.size();
    }
}

TEST_F(Ics309ReportTest, LetterPaperReachesTheConverter) {
    options.converter = goodConverter();
    settings.paperSize = PaperSize::Letter;
    ASSERT_TRUE(run().ok());
    EXPECT_NE(readFile(options.converter + ".args").find("--page-size\nLetter\n"),
              std::string::npos);
    // The settings still say Letter here. The script overwrites its record on each run, so the
    // check below sees the second run's arguments alone.
    options.paperSize = PaperSize::A4; // the run's own choice wins
    ASSERT_TRUE(run().ok());
    EXPECT_NE(readFile(options.converter + ".args").find("--page-size\nA4\n"), std::string::npos);
}

struct FailureCase {
    const char* name;
    const char* script; // nullptr: no converter at that path
    Status status;
    // Looked for inside the result's message, so a distinctive part is enough.
    const char* error;
};

// Cases print as their names in test output.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

// Adds a table row to the fixture, so the scripts run with the same folders and settings as the
// single tests.
class ConverterFailureTest : public Ics309ReportTest,
                             public ::testing::WithParamInterface<FailureCase> {};

// Whatever goes wrong, the previous report stays as it was and nothing of the
// failed run is left beside it.
TEST_P(ConverterFailureTest, FailsClearlyAndKeepsThePreviousPdf) {
    const FailureCase& c = GetParam();
    std::filesystem::create_directories(home.file("out"));
    const std::string previous = minimalPdf(7);
    writeFile(options.pdfPath, previous);
    options.converter =
        c.script != nullptr ? converter("conv", c.script) : home.file("missing/conv");
    // Applies to all rows, not just the one that never ends: the other scripts have to finish
    // within half a second or they would be reported as timed out. The table's "0.5 s" text
    // depends on this value.
    options.timeout = 500ms;
    auto started = std::chrono::steady_clock::now();
    Ics309Result result = run();
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result.status, c.status) << result.error;
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    // Far below the 60 seconds of the sleeping script, so passing shows that it was ended and not
    // waited for.
    EXPECT_LT(took, 5s);
    EXPECT_EQ(readFile(options.pdfPath), previous) << "the previous PDF was changed";
    EXPECT_EQ(pdfFolderNames(), std::vector<std::string>{"report.pdf"});
    std::string lines = log();
    EXPECT_NE(lines.find("Unable to create pdf file " + options.pdfPath + "\r\n"),
              std::string::npos);
    EXPECT_EQ(lines.find("Successfully created pdf file"), std::string::npos);
}

// In the scripts, printf turns "%%" into a single percent sign, while the expected messages are
// plain text and mean "%%EOF" literally. "exec sleep" replaces the shell, so the process being
// ended is the sleeper itself and no grandchild survives. The sleeping and the self-killing script
// write some output first, which leaves a temporary to clean up. The final function supplies test
// names, which googletest requires to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Ics309, ConverterFailureTest,
    ::testing::Values(
        FailureCase{"Missing", nullptr, Status::ConverterMissing,
                    "not found or is not executable; install wkhtmltopdf or choose the built-in "
                    "PDF writer"},
        FailureCase{"ExitsNonZero", "echo 'Error: cannot load page' >&2; exit 3", Status::PdfFailed,
                    "exited with status 3 (Error: cannot load page)"},
        FailureCase{"WritesNothing", "exit 0", Status::PdfFailed, "wrote no PDF file"},
        FailureCase{"RemovesItsOutput", "rm -f \"$out\"", Status::PdfFailed, "wrote no PDF file"},
        FailureCase{"WritesNotAPdf", "echo 'this is not a pdf' > \"$out\"", Status::PdfFailed,
                    "wrote an incomplete PDF file: it does not start with %PDF-"},
        FailureCase{"WritesATruncatedPdf", "printf '%%PDF-1.4\\n1 0 obj\\n<<' > \"$out\"",
                    Status::PdfFailed, "incomplete PDF file: it does not end with %%EOF"},
        FailureCase{"Writes300MBOfZeros", "truncate -s 300M \"$out\"", Status::PdfFailed,
                    "does not start with %PDF-"},
        FailureCase{"NeverEnds", "printf partial > \"$out\"; exec sleep 60", Status::TimedOut,
                    "did not finish within 0.5 s"},
        FailureCase{"EndedBySignal", "printf '%%PDF-1.4' > \"$out\"; kill -KILL $$",
                    Status::PdfFailed, "signal 9"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(Ics309ReportTest, TheTargetIsReplacedOnlyAtTheEnd) {
    // While the converter runs, the previous report is still there.
    std::filesystem::create_directories(home.file("out"));
    writeFile(options.pdfPath, minimalPdf(3));
    // The script exits with 4 if the previous report has been emptied. It copies that report to
    // ".seen" after writing its own output, so the old file must survive even once the new one is
    // complete. If the report were gone, the last cp would fail and so would the run.
    options.converter =
        converter("conv", "cmp -s '" + options.pdfPath + "' /dev/null && exit 4; cp '" +
                              home.file("sample.pdf") + "' \"$out\"; cp '" + options.pdfPath +
                              "' \"$0.seen\"");
    Ics309Result result = run();
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(readFile(options.converter + ".seen"), minimalPdf(3));
    EXPECT_EQ(readFile(options.pdfPath), minimalPdf());
}

// A link is followed (the file it names is replaced, the link stays), and a
// replaced file keeps its mode.
TEST_F(Ics309ReportTest, ReplacesALinksTargetAndKeepsTheMode) {
    std::filesystem::create_directories(home.file("out"));
    const std::string real = home.file("out/real.pdf");
    writeFile(real, "old");
    ::chmod(real.c_str(), 0600);
    // The PDF path is now a link to real.pdf, so renaming a temporary straight onto that path
    // would replace the link and leave real.pdf with its old text.
    std::filesystem::create_symlink(real, options.pdfPath);
    options.converter = goodConverter();
    ASSERT_TRUE(run().ok());
    EXPECT_TRUE(std::filesystem::is_symlink(options.pdfPath));
    EXPECT_EQ(readFile(real), minimalPdf());
    struct stat info {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    // The mask drops the file type bits from st_mode and leaves the permission bits to compare.
    EXPECT_EQ(info.st_mode & 07777, 0600u);

    // A new report gets the usual mode of a document.
    options.pdfPath = home.file("out/new.pdf");
    ASSERT_TRUE(run().ok());
    ASSERT_EQ(::stat(options.pdfPath.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);
}

TEST_F(Ics309ReportTest, AFolderAtThePdfPathIsLeftAlone) {
    // The folder is not empty, so the check on "inside" below also shows that its contents
    // survived.
    std::filesystem::create_directories(home.file("out/report.pdf/inside"));
    options.converter = goodConverter();
    Ics309Result result = run();
    EXPECT_EQ(result.status, Status::PdfFailed);
    EXPECT_NE(result.error.find("it is a folder"), std::string::npos) << result.error;
    EXPECT_TRUE(std::filesystem::is_directory(home.file("out/report.pdf/inside")));
    // The good converter records its arguments as its first act, so a missing record proves that
    // the folder was noticed before anything was started.
    EXPECT_FALSE(std::filesystem::exists(options.converter + ".args")) << "the converter ran";
}

TEST_F(Ics309ReportTest, CancelEndsTheConverter) {
    options.converter = converter("conv", "exec sleep 60");
    std::atomic<bool> cancel{false};
    options.cancel = &cancel;
    // The delay gives the converter time to start, so that the cancel arrives while the run is
    // waiting for it. The flag is atomic because this thread sets it while the run reads it.
    std::thread canceller([&] {
        std::this_thread::sleep_for(200ms);
        cancel = true;
    });
    auto started = std::chrono::steady_clock::now();
    Ics309Result result = run();
    // Joined before the checks: the thread refers to a local flag, and destroying a thread that is
    // still joinable would terminate the program.
    canceller.join();
    EXPECT_EQ(result.status, Status::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
    EXPECT_EQ(pdfFolderNames(), std::vector<std::string>{});
}

TEST_F(Ics309ReportTest, ConverterGetsTheFontAliasInItsEnvironmentOnly) {
    // The script copies the font configuration while it is running, so the test does not depend on
    // that file still existing afterwards.
    options.converter = converter("conv", "cat \"$FONTCONFIG_FILE\" > \"$0.fonts\"; cp '" +
                                              home.file("sample.pdf") + "' \"$out\"");
    ASSERT_TRUE(run().ok());
    std::string fonts = readFile(options.converter + ".fonts");
    EXPECT_NE(fonts.find("<include ignore_missing=\"yes\">"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("<string>Arial</string>"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("<string>Liberation Sans</string>"), std::string::npos) << fonts;
    // The variable must be set for the converter alone. A value inherited from the user's
    // environment is accepted as long as it does not mention corvane.
    const char* own = std::getenv("FONTCONFIG_FILE");
    EXPECT_TRUE(own == nullptr || std::string(own).find("corvane") == std::string::npos);
}

TEST_F(Ics309ReportTest, RelativePathsReachTheConverterAbsolute) {
    options.converter = goodConverter();
    std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(home.path());
    // The leading dash could be taken for an option, and the space, semicolon and quotes would
    // break a command line put together for a shell. The path has to arrive as one absolute
    // argument.
    options.pdfPath = "-rel dir; \"q\".pdf";
    Ics309Result result = run();
    // Restored before the first ASSERT, which returns from the test on failure and would leave
    // later tests in a temporary folder.
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.pdfPath, home.file("-rel dir; \"q\".pdf"));
    std::string args = throughFolder(readFile(options.converter + ".args"), home.file(""));
    EXPECT_NE(args.find("\n" + home.file("Data/MessageLog.html") + "\n" +
                        home.file(".-rel dir; \"q\".pdf.corvane-")),
              std::string::npos)
        << args;
    EXPECT_EQ(readFile(result.pdfPath), minimalPdf());
}

// Which maker runs: the setting, overridden by the run; Auto is the built-in
// writer even where a converter is found.
TEST_F(Ics309ReportTest, ChoosesTheMaker) {
    // The checks in this test are EXPECTs, which carry on after a failure, so the line restoring
    // PATH at the end is still reached.
    const char* path = std::getenv("PATH");
    const std::string savedPath = path != nullptr ? path : "";
    ::setenv("PATH", home.path().c_str(), 1); // no converter on PATH
    settings.pdfEngine = PdfEngine::Auto;
    EXPECT_EQ(planIcs309(settings, options).engine, PdfEngine::Builtin);
    EXPECT_EQ(planIcs309(settings, options).makerName(), "built-in PDF writer");
    std::filesystem::create_directories(home.file("wkhtmltopdf"));
    // Puts a converter where the program folder is searched. The copy keeps the script's
    // executable mode, without which the lookup passes it over.
    std::filesystem::copy_file(goodConverter(), home.file("wkhtmltopdf/wkhtmltopdf"));
    EXPECT_EQ(planIcs309(settings, options).engine, PdfEngine::Builtin);
    settings.pdfEngine = PdfEngine::Converter;
    EXPECT_EQ(planIcs309(settings, options).makerName(), "wkhtmltopdf converter");
    settings.pdfEngine = PdfEngine::Builtin;
    EXPECT_EQ(planIcs309(settings, options).engine, PdfEngine::Builtin);
    options.engine = PdfEngine::Converter;
    EXPECT_EQ(planIcs309(settings, options).engine, PdfEngine::Converter);
    // Naming a converter for the run selects it even though the run's engine is Auto and the
    // settings say Builtin. This is why the other tests need to set no more than
    // options.converter.
    options.engine = PdfEngine::Auto;
    options.converter = "my-converter";
    EXPECT_EQ(planIcs309(settings, options).engine, PdfEngine::Converter);
    ::setenv("PATH", savedPath.c_str(), 1);
}

TEST_F(Ics309ReportTest, ConverterChosenButMissingSaysWhatToDo) {
    const char* path = std::getenv("PATH");
    const std::string savedPath = path != nullptr ? path : "";
    ::setenv("PATH", home.path().c_str(), 1);
    settings.pdfEngine = PdfEngine::Converter;
    // With PATH pointing at the temporary folder, a wkhtmltopdf installed on the machine cannot be
    // found. PATH is restored right after the run, before anything is checked.
    Ics309Result result = run();
    ::setenv("PATH", savedPath.c_str(), 1);
    EXPECT_EQ(result.status, Status::ConverterMissing);
    EXPECT_EQ(result.error, "The PDF converter wkhtmltopdf was not found in " + home.folder() +
                                "wkhtmltopdf/ or on PATH; install wkhtmltopdf or choose the "
                                "built-in PDF writer");
    // A start status is logged even though there was no program to start.
    EXPECT_TRUE(logHas("Status from starting program = 2\r\n"));
}

TEST_F(Ics309ReportTest, HtmlOnlyStartsNoConverter) {
    options.makePdf = false;
    // The script would leave a ".ran" file if it were started, so the file's absence is the proof.
    options.converter = converter("conv", "touch \"$0.ran\"");
    Ics309Result result = run();
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(std::filesystem::exists(home.file("Data/MessageLog.html")));
    EXPECT_FALSE(std::filesystem::exists(options.converter + ".ran"));
    EXPECT_FALSE(logHas("Starting to generate pdf file"));
}

// The run's filter, not the settings', picks the entries of the document.
TEST_F(Ics309ReportTest, TheRunsFilterSelectsTheEntries) {
    options.makePdf = false;
    settings.folderMask = 0; // nothing passes the settings' own filter
    // Starts from the settings' filter to keep its open limits, then changes just the mask, so the
    // mask alone decides whether entries appear.
    MessageFilter filter = MessageFilter::fromSettings(settings);
    filter.folderMask = 255;
    options.filter = filter;
    ASSERT_TRUE(run().ok());
    EXPECT_NE(readFile(home.file("Data/MessageLog.html")).find("Subject 2"), std::string::npos);
}

TEST_F(Ics309ReportTest, HtmlFailureStopsBeforeTheConverter) {
    // A plain file stands where the HTML's folder should be. Creating the folder then fails for
    // any user, which a test based on permissions could not promise when run as root.
    writeFile(home.file("plainfile"), "not a folder");
    options.htmlPath = home.file("plainfile/MessageLog.html");
    options.converter = converter("conv", "touch \"$0.ran\"");
    Ics309Result result = run();
    EXPECT_EQ(result.status, Status::HtmlFailed);
    EXPECT_NE(result.error.find(options.htmlPath), std::string::npos) << result.error;
    EXPECT_FALSE(std::filesystem::exists(options.converter + ".ran"));
    std::string lines = log();
    EXPECT_NE(lines.find("Unable to create folder: " + home.file("plainfile") + "\r\n"),
              std::string::npos);
    EXPECT_NE(lines.find("Unable to create " + options.htmlPath + "\r\n"), std::string::npos);
    // This wording opens the success lines of both the HTML and the PDF, so neither may have been
    // logged.
    EXPECT_EQ(lines.find("Successfully created"), std::string::npos);
}

// A full disk while the HTML is written (a file size limit in a child): the
// failure is reported and the previous HTML file stays as it was.
TEST_F(Ics309ReportTest, HtmlWriteErrorKeepsThePreviousFile) {
    std::filesystem::create_directories(home.file("Data"));
    const std::string html = home.file("Data/MessageLog.html");
    writeFile(html, "previous report");
    // Large enough to pass the 32,768-byte limit set below: even 17 bytes a message would come to
    // 34,000.
    list = makeMessageList(numberedMessages(2000, 1));
    options.makePdf = false;
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default this signal ends the process when a write goes past the limit. Ignored, the
        // write fails with an error instead, and that is the path under test.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{32 * 1024, 32 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        // The child reports through its exit status, since a googletest failure recorded here
        // would be lost to the parent. It leaves by _exit, so the fixture's teardown and
        // destructors do not run a second time on the folder the parent still uses.
        Ics309Result result = run();
        ::_exit(result.status == Status::HtmlFailed && !result.error.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // A child killed by a signal has no exit status to read, so this is checked first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write failure was not reported";
    EXPECT_EQ(readFile(html), "previous report");
}

// The built-in PDF cut short by a full disk (a file size limit in a child,
// between the HTML's size and the PDF's): the message names the report, not
// the temporary it was being written to, and the previous PDF stays.
TEST_F(Ics309ReportTest, PdfWriteErrorNamesTheReport) {
    if (!CORVANE_TESTS_BUILTIN_PDF)
        GTEST_SKIP() << "built without the built-in PDF writer";
    settings.pdfEngine = PdfEngine::Builtin;
    list = makeMessageList(numberedMessages(60, 1));
    // A normal run first, to measure both files; the limit is derived from their sizes.
    ASSERT_TRUE(run().ok());
    const auto htmlSize = std::filesystem::file_size(home.file("Data/MessageLog.html"));
    const auto pdfSize = std::filesystem::file_size(options.pdfPath);
    ASSERT_GT(pdfSize, htmlSize + 4096) << "the fixture's PDF must outgrow its HTML";
    writeFile(options.pdfPath, "previous report");
    // Carries the child's error text back, since an exit status is too small to hold it.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        // Halfway between the sizes: with 20,000 bytes of HTML and 30,000 of PDF the limit is
        // 25,000, so the HTML fits and the PDF does not. The 4,096-byte gap required above leaves
        // more than 2,000 bytes on either side.
        const rlim_t size = static_cast<rlim_t>((htmlSize + pdfSize) / 2);
        rlimit limit{size, size};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const std::string error = run().error;
        const bool written =
            ::write(pipe[1], error.data(), error.size()) == static_cast<ssize_t>(error.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(pipe[1]);
    std::string error;
    char buffer[512];
    // Reading ends when no write end of the pipe is left open. That is why the parent closes its
    // own copy first; the child's goes when it exits. Waiting for the child comes after, so it can
    // never be stuck on a full pipe.
    for (ssize_t n; (n = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        error.append(buffer, static_cast<std::size_t>(n));
    ::close(pipe[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // The text in brackets is the system's message for a write past the file size limit.
    EXPECT_EQ(error, "The built-in PDF writer failed: " + options.pdfPath +
                         ": cannot write the file (File too large)");
    EXPECT_EQ(readFile(options.pdfPath), "previous report");
}

TEST(Converter, FindsTheBundledCopyFirstThenPath) {
    TempFolder home;
    std::filesystem::create_directories(home.file("wkhtmltopdf"));
    std::string bundled = home.file("wkhtmltopdf/wkhtmltopdf");
    writeFile(bundled, "#!/bin/sh\n");
    ::chmod(bundled.c_str(), 0755);
    EXPECT_EQ(findConverter(home.folder()), bundled);

    ::chmod(bundled.c_str(), 0644); // not executable: passed over
    // The machine may or may not have wkhtmltopdf installed. Comparing with the PATH lookup holds
    // in both cases, as an empty string stands for "not found".
    std::string onPath = resolveProgram("wkhtmltopdf");
    EXPECT_EQ(findConverter(home.folder()), onPath);
    EXPECT_TRUE(onPath.empty() || onPath.front() == '/');
    EXPECT_EQ(resolveProgram("sh").front(), '/');
    EXPECT_EQ(resolveProgram("corvane-no-such-program"), "");
}

} // namespace
} // namespace corvane
