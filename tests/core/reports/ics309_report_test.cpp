/*
 * Drives the report from a message list to an HTML file and on to a PDF made by an external
 * program. The fixture keeps settings, options and a message list around a temporary program
 * folder; a test adjusts them, installs a shell script as the converter, calls run() and then
 * judges the result, the files on disk and the activity log. The scripts get the HTML path as $1
 * and the PDF path as $2, and leave their evidence in files named after $0. The log is read after
 * the run, because reading it closes it. The last test covers the search for the converter program
 * itself.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "report_fixtures.h"
#include "reports/activity_log.h"
#include "reports/converter.h"
#include "reports/ics309_report.h"

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::makeMessageList;
using testing::numberedMessages;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;
using Status = Ics309Result::Status;

// Runs the report against stand-in converters (shell scripts) in a temporary
// program folder; the real converter is exercised by the end-to-end tests.
class Ics309ReportTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.programFolder = home.folder();
        settings.folderMask = 255;
        settings.noStartLimit = true;
        settings.noEndLimit = true;
        // The "out" folder is not made here. Tests that plant an old PDF create it first; in the
        // others the report has to create it, or the script's redirection to $2 would fail.
        options.pdfPath = home.file("out/report.pdf");
        openActivityLog(home.folder());
    }
    void TearDown() override { closeActivityLog(); }

    // Writes the body as an executable script and returns its path, which tests also use as the
    // prefix of the evidence files: "$0.args" in a script is options.converter + ".args" here.
    std::string converter(const std::string& name, const std::string& body) {
        std::string path = home.file(name);
        writeFile(path, "#!/bin/sh\n" + body + "\n");
        ::chmod(path.c_str(), 0755);
        return path;
    }
    Ics309Result run() { return generateIcs309Report(list, settings, options); }
    // Closes the log before reading, so that everything written is in the file. Call it after
    // run(), since later lines would find the log closed. TearDown() then closes it a second time,
    // so closing has to tolerate being repeated.
    std::string log() {
        closeActivityLog();
        return readFile(home.file("LogFile.txt"));
    }
    bool logHas(const std::string& text) { return log().find(text) != std::string::npos; }

    TempFolder home;
    ProgramSettings settings;
    Ics309Options options;
    MessageList list = makeMessageList(numberedMessages(3, 1));
};

TEST_F(Ics309ReportTest, SuccessLogsEveryStageInOrder) {
    // The script writes each argument on its own line and then a few bytes as the PDF. The doubled
    // percent sign is for the shell's printf, which prints one.
    options.converter = converter("conv", "printf '%s\\n' \"$@\" > \"$0.args\"; printf '%%PDF-1.4 x' > \"$2\"");
    Ics309Result result = run();
    ASSERT_TRUE(result.ok()) << result.error;
    const std::string html = home.file("Data/MessageLog.html");
    const std::string pdf = home.file("out/report.pdf");
    EXPECT_EQ(result.htmlPath, html);
    EXPECT_EQ(result.pdfPath, pdf);
    // Exactly two lines are expected, so an extra option or a path split at a space would show up
    // here.
    EXPECT_EQ(readFile(options.converter + ".args"), html + "\n" + pdf + "\n");

    std::string text = readFile(html);
    EXPECT_TRUE(text.starts_with("<htm><body>\r\n")) << text.substr(0, 40);
    EXPECT_TRUE(text.ends_with("</table>\r\n</body></html>\r\n"));
    // A line feed counts in crLfs only when a carriage return stands before it, so one bare line
    // feed makes the two counts differ. The i > 0 test keeps the look-back inside the text.
    std::size_t lineFeeds = 0, crLfs = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n') {
            ++lineFeeds;
            crLfs += i > 0 && text[i - 1] == '\r';
        }
    EXPECT_EQ(lineFeeds, crLfs);

    std::string lines = log();
    std::vector<std::string> order = {
        "  Creating html file " + html + "\r\n",
        "  Successfully created " + html + "\r\n",
        "  Starting to generate pdf file...\r\n",
        "    Program file = " + options.converter + "\r\n",
        "    Program arguments = " + html + " " + pdf + "\r\n",
        "  Status from starting program = 0\r\n",
        "  Successfully created pdf file " + pdf + "\r\n",
    };
    // Each search starts where the previous match ended, so a line logged too early is not found.
    // Other lines may stand in between.
    std::size_t at = 0;
    for (const std::string& line : order) {
        std::size_t found = lines.find(line, at);
        ASSERT_NE(found, std::string::npos) << line << "\nin\n" << lines;
        at = found + line.size();
    }
}

// One way for the converter to fail. The error text is only a part that the result's message must
// contain, not the whole message.
struct FailureCase {
    const char* name;
    const char* script; // nullptr: no converter at that path
    Status status;
    const char* error;
};

// Cases print as their names in test output.
void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ConverterFailureTest : public Ics309ReportTest,
                             public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ConverterFailureTest, FailsClearlyAndLeavesNoPdf) {
    const FailureCase& c = GetParam();
    std::filesystem::create_directories(home.file("out"));
    // The old PDF is planted for each case, even the one without a converter, so its absence
    // afterwards shows that a failed run also removes what an earlier run left.
    writeFile(options.pdfPath, "%PDF stale report of an earlier run");
    options.converter = c.script != nullptr ? converter("conv", c.script) : home.file("missing/conv");
    // The limit holds for all cases: a script that should fail in another way has to end within
    // half a second, or the status becomes TimedOut.
    options.timeout = 500ms;
    auto started = std::chrono::steady_clock::now();
    Ics309Result result = run();
    auto took = std::chrono::steady_clock::now() - started;
    EXPECT_EQ(result.status, c.status) << result.error;
    EXPECT_NE(result.error.find(c.error), std::string::npos) << result.error;
    // Far below the script's sleep of 60 seconds, so passing means that the converter was stopped
    // and not waited for.
    EXPECT_LT(took, 5s);
    EXPECT_FALSE(std::filesystem::exists(options.pdfPath)) << "a stale or partial PDF remains";
    std::string lines = log();
    EXPECT_NE(lines.find("Unable to create pdf file " + options.pdfPath + "\r\n"), std::string::npos);
    EXPECT_EQ(lines.find("Successfully created pdf file"), std::string::npos);
}

// The cases cover a missing program, a bad exit status with its stderr text quoted in the message,
// a clean exit with no file or an empty one, a timeout and a signal. NeverEnds first leaves a
// partial file, which must go too; its exec replaces the shell, so the process that gets stopped
// is the sleeping one and no child stays behind.
INSTANTIATE_TEST_SUITE_P(
    Ics309, ConverterFailureTest,
    ::testing::Values(
        FailureCase{"Missing", nullptr, Status::ConverterMissing, "not found"},
        FailureCase{"ExitsNonZero", "echo 'Error: cannot load page' >&2; exit 3", Status::PdfFailed,
                    "exited with status 3 (Error: cannot load page)"},
        FailureCase{"WritesNothing", "exit 0", Status::PdfFailed, "wrote no PDF file"},
        FailureCase{"WritesEmptyFile", ": > \"$2\"", Status::PdfFailed, "wrote no PDF file"},
        FailureCase{"NeverEnds", "printf partial > \"$2\"; exec sleep 60", Status::TimedOut,
                    "did not finish within 0.5 s"},
        FailureCase{"EndedBySignal", "kill -KILL $$", Status::PdfFailed, "signal 9"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(Ics309ReportTest, StalePdfIsNeverTakenForTheNewOne) {
    // The converter checks that the old file is gone before it writes.
    std::filesystem::create_directories(home.file("out"));
    writeFile(options.pdfPath, "%PDF stale");
    // Exit status 4 would turn the run into a failure if the old file were still there when the
    // converter starts.
    options.converter = converter("conv", "test -e \"$2\" && exit 4; printf '%%PDF new' > \"$2\"");
    Ics309Result result = run();
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(readFile(options.pdfPath), "%PDF new");
}

TEST_F(Ics309ReportTest, CancelEndsTheConverter) {
    options.converter = converter("conv", "exec sleep 60");
    std::atomic<bool> cancel{false};
    options.cancel = &cancel;
    // run() blocks this thread, so the flag has to be set from another one. The pause gives the
    // converter time to start, so that the cancel meets a running process.
    std::thread canceller([&] {
        std::this_thread::sleep_for(200ms);
        cancel = true;
    });
    auto started = std::chrono::steady_clock::now();
    Ics309Result result = run();
    // The thread must be joined before it is destroyed, or std::terminate ends the test program.
    // It also uses the local flag by reference.
    canceller.join();
    EXPECT_EQ(result.status, Status::Cancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST_F(Ics309ReportTest, ConverterGetsTheFontAliasInItsEnvironmentOnly) {
    // The script copies the font configuration while it runs, so the check does not depend on that
    // file outliving the converter.
    options.converter = converter(
        "conv", "cat \"$FONTCONFIG_FILE\" > \"$0.fonts\"; printf '%%PDF x' > \"$2\"");
    ASSERT_TRUE(run().ok());
    std::string fonts = readFile(options.converter + ".fonts");
    EXPECT_NE(fonts.find("<include ignore_missing=\"yes\">"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("<string>Arial</string>"), std::string::npos) << fonts;
    EXPECT_NE(fonts.find("<string>Liberation Sans</string>"), std::string::npos) << fonts;
    // The variable must not leak into this process: it is either unset or does not mention the
    // program.
    const char* own = std::getenv("FONTCONFIG_FILE");
    EXPECT_TRUE(own == nullptr || std::string(own).find("corvane") == std::string::npos);
}

TEST_F(Ics309ReportTest, RelativePathsReachTheConverterAbsolute) {
    options.converter = converter("conv", "printf '%s\\n' \"$@\" > \"$0.args\"; printf '%%PDF x' > \"$2\"");
    std::string cwd = std::filesystem::current_path().string();
    std::filesystem::current_path(home.path());
    // A leading dash, spaces, a semicolon and quotes would each go wrong if the name were read as
    // an option or passed through a shell. As an absolute path it starts with a slash instead of
    // the dash.
    options.pdfPath = "-rel dir; \"q\".pdf";
    Ics309Result result = run();
    // The working directory belongs to the whole process, so it is restored before an assertion
    // can leave the test early.
    std::filesystem::current_path(cwd);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.pdfPath, home.file("-rel dir; \"q\".pdf"));
    EXPECT_EQ(readFile(options.converter + ".args"),
              home.file("Data/MessageLog.html") + "\n" + home.file("-rel dir; \"q\".pdf") + "\n");
    EXPECT_TRUE(std::filesystem::exists(result.pdfPath));
}

TEST_F(Ics309ReportTest, HtmlOnlyStartsNoConverter) {
    options.makePdf = false;
    // The marker file appears only if the script is run.
    options.converter = converter("conv", "touch \"$0.ran\"");
    Ics309Result result = run();
    ASSERT_TRUE(result.ok());
    EXPECT_TRUE(std::filesystem::exists(home.file("Data/MessageLog.html")));
    EXPECT_FALSE(std::filesystem::exists(options.converter + ".ran"));
    EXPECT_FALSE(logHas("Starting to generate pdf file"));
}

TEST_F(Ics309ReportTest, HtmlFailureStopsBeforeTheConverter) {
    // A plain file where a folder is needed makes creating the folder fail whatever the user's
    // rights, even for root.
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
    EXPECT_EQ(lines.find("Successfully created"), std::string::npos);
}

// A full disk while the HTML is written (a file size limit in a child): the
// failure is reported and the previous HTML file stays as it was.
TEST_F(Ics309ReportTest, HtmlWriteErrorKeepsThePreviousFile) {
    std::filesystem::create_directories(home.file("Data"));
    const std::string html = home.file("Data/MessageLog.html");
    writeFile(html, "previous report");
    list = makeMessageList(numberedMessages(2000, 1));
    options.makePdf = false;
    // The size limit is set in a child, because it applies to the whole process and would also hit
    // the tests that follow. The child leaves through _exit, so the fixture's cleanup runs only in
    // the parent.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // By default this signal kills a process that exceeds the limit. Ignored, it lets the
        // write fail with an error that the report can handle.
        std::signal(SIGXFSZ, SIG_IGN);
        // 32 KiB is meant to be too small for the HTML of the 2000 messages set above.
        rlimit limit{32 * 1024, 32 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        Ics309Result result = run();
        ::_exit(result.status == Status::HtmlFailed && !result.error.empty() ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    // An exit status exists only if the child ended normally, so this comes before WEXITSTATUS.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write failure was not reported";
    EXPECT_EQ(readFile(html), "previous report");
}

TEST(Converter, FindsTheBundledCopyFirstThenPath) {
    TempFolder home;
    std::filesystem::create_directories(home.file("wkhtmltopdf"));
    std::string bundled = home.file("wkhtmltopdf/wkhtmltopdf");
    writeFile(bundled, "#!/bin/sh\n");
    ::chmod(bundled.c_str(), 0755);
    EXPECT_EQ(findConverter(home.folder()), bundled);

    ::chmod(bundled.c_str(), 0644); // not executable: passed over
    // The machine may or may not have the program installed. If not, both look-ups give an empty
    // string and the comparison still holds.
    std::string onPath = resolveProgram("wkhtmltopdf");
    EXPECT_EQ(findConverter(home.folder()), onPath);
    EXPECT_TRUE(onPath.empty() || onPath.front() == '/');
    EXPECT_EQ(resolveProgram("sh").front(), '/');
    EXPECT_EQ(resolveProgram("corvane-no-such-program"), "");
}

} // namespace
} // namespace corvane
