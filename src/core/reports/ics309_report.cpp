/*
 * Writes the log document to an HTML file and, if asked, has a separate converter program turn
 * that file into a PDF. The HTML file stays in place when a later step fails. Trouble with a
 * folder or the font setup does not end the run by itself; the other failures do, with a status
 * and a sentence in the result. The converter is judged by how it ended and by the file it left,
 * which is why the old PDF is dealt with before it starts.
 */
#include "reports/ics309_report.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>
#include <unistd.h>

#include "io/atomic_file.h"
#include "reports/activity_log.h"
#include "reports/converter.h"
#include "reports/ics309_document.h"
#include "settings/folder_path.h"

namespace corvane {

namespace {

// The longest single wait between two looks at the cancel flag; a larger value makes a cancel
// request take effect later.
constexpr std::chrono::milliseconds kCancelPollInterval{50};

// The document with every "\n" as CR LF, written through a temporary file.
bool writeHtmlFile(const std::string& path, const std::string& document, std::string& error) {
    AtomicFile file(path);
    bool ok = file.open();
    std::string chunk;
    chunk.reserve(1 << 20);
    std::size_t pos = 0;
    // Copies one line a turn, so "a\nb" becomes "a\r\nb"; a last line without a newline gets none.
    // Text goes to the file once at least 1 MiB has gathered.
    while (ok && pos < document.size()) {
        std::size_t newline = document.find('\n', pos);
        std::size_t end = newline == std::string::npos ? document.size() : newline;
        chunk.append(document, pos, end - pos);
        if (newline != std::string::npos)
            chunk.append("\r\n");
        pos = end + (newline != std::string::npos ? 1 : 0);
        if (chunk.size() >= (1 << 20)) {
            ok = file.write(chunk);
            chunk.clear();
        }
    }
    // Writes what is left in the chunk, then commits. The && chain stops at the first failure, so
    // commit is not reached after a failed open or write.
    ok = ok && file.write(chunk) && file.commit();
    if (!ok)
        error = file.errorString();
    return ok;
}

// A private font configuration for the converter: the system's own, plus
// Arial served by the metric-compatible Liberation Sans, so that the report's
// "font-family:Arial" comes out sans-serif rather than in a serif fallback.
class FontConfig {
public:
    // A failure in here is not reported: path_ stays empty, environment() returns nothing, and the
    // conversion goes ahead without the Arial rule.
    FontConfig() {
        const char* tmp = std::getenv("TMPDIR");
        std::string path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") +
                           "/corvane-fonts-XXXXXX.conf";
        // mkstemps replaces the six X in place, so it gets the string's own buffer. The 5 is the
        // length of the ".conf" suffix, which it leaves alone.
        int fd = ::mkstemps(path.data(), 5);
        if (fd < 0)
            return;
        // A configuration already named in the environment is included instead of the system's, so
        // setting the same variable for the converter adds to that configuration rather than
        // hiding it.
        const char* base = std::getenv("FONTCONFIG_FILE");
        std::string include = base != nullptr && *base != '\0' ? base : "/etc/fonts/fonts.conf";
        std::string text =
            "<?xml version=\"1.0\"?>\n"
            "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
            "<fontconfig>\n"
            "  <include ignore_missing=\"yes\">" + include + "</include>\n"
            "  <match target=\"pattern\">\n"
            "    <test qual=\"any\" name=\"family\"><string>Arial</string></test>\n"
            "    <edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>Liberation Sans</string></edit>\n"
            "  </match>\n"
            "</fontconfig>\n";
        bool ok = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
        ::close(fd);
        if (ok)
            path_ = path;
        else
            ::unlink(path.c_str());
    }
    ~FontConfig() {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    // A copy would delete the file in its own destructor while the other object still names it.
    FontConfig(const FontConfig&) = delete;
    FontConfig& operator=(const FontConfig&) = delete;

    std::vector<std::string> environment() const {
        if (path_.empty())
            return {};
        return {"FONTCONFIG_FILE=" + path_};
    }

private:
    std::string path_;
};

// False for a missing path, a folder and a zero-length file, so an old PDF that was emptied and
// never refilled does not count as output. stat follows symbolic links, so the target is what gets
// tested.
bool isNonEmptyFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
}

// Whole seconds are shown without a fraction, 185000 ms as 185; other durations get one decimal,
// 1500 ms as 1.5.
std::string secondsText(std::chrono::milliseconds duration) {
    auto ms = duration.count();
    if (ms % 1000 == 0)
        return std::to_string(ms / 1000);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ms) / 1000.0);
    return text;
}

Ics309Result pdfFailure(Ics309Result result, Ics309Result::Status status, std::string error) {
    logMessage("Unable to create pdf file %s\n", result.pdfPath.c_str());
    result.status = status;
    result.error = std::move(error);
    return result;
}

} // namespace

std::string defaultIcs309PdfPath(const ProgramSettings& settings) {
    if (!settings.icsPdfPath.empty())
        return settings.icsPdfPath;
    // programFolder has to end with a slash, since the folder name is joined on directly.
    return settings.programFolder + "Data/ICS309.pdf";
}

Ics309Result generateIcs309Report(const MessageList& list, const ProgramSettings& settings,
                                  const Ics309Options& options) {
    Ics309Result result;
    // Absolute paths: the converter must never take a path for an option, and
    // both programs must resolve it the same way.
    result.htmlPath = absolutePath(options.htmlPath.empty()
                                       ? settings.programFolder + "Data/MessageLog.html"
                                       : options.htmlPath);
    result.pdfPath = absolutePath(options.pdfPath.empty() ? defaultIcs309PdfPath(settings)
                                                          : options.pdfPath);

    const std::string document = buildIcs309Document(list, settings);

    const std::string dataFolder = settings.programFolder + "Data";
    if (!createFolderPath(dataFolder))
        logMessage("Unable to create folder: %s\n", dataFolder.c_str());
    // An HTML path chosen elsewhere gets its folder made the same way.
    const std::string htmlFolder = folderOfPath(result.htmlPath);
    if (htmlFolder != dataFolder && !htmlFolder.empty() && !createFolderPath(htmlFolder))
        logMessage("Unable to create folder: %s\n", htmlFolder.c_str());

    logMessage("Creating html file %s\n", result.htmlPath.c_str());
    std::string writeError;
    if (!writeHtmlFile(result.htmlPath, document, writeError)) {
        logMessage("Unable to create %s\n", result.htmlPath.c_str());
        result.status = Ics309Result::Status::HtmlFailed;
        result.error = "Cannot write the HTML file " + writeError;
        return result;
    }
    logMessage("Successfully created %s\n", result.htmlPath.c_str());
    if (!options.makePdf) {
        result.status = Ics309Result::Status::Success;
        return result;
    }

    const std::string pdfFolder = folderOfPath(result.pdfPath);
    if (!createFolderPath(pdfFolder))
        logMessage("Unable to create folder: %s\n", pdfFolder.c_str());

    // The old PDF goes first: whatever is at the path afterwards is the
    // converter's. One that cannot be removed is emptied, or the run stops.
    if (::unlink(result.pdfPath.c_str()) != 0 && errno != ENOENT) {
        // Kept because truncate can overwrite errno, and the message gives the reason the removal
        // failed.
        int unlinkError = errno;
        // Emptying does as well as removing, because the check after the conversion accepts only a
        // file with content.
        if (::truncate(result.pdfPath.c_str(), 0) != 0)
            return pdfFailure(result, Ics309Result::Status::PdfFailed,
                              "Cannot remove the old PDF file " + result.pdfPath + ": " +
                                  std::strerror(unlinkError));
    }

    // Empty when no program was found. The old PDF has been removed or emptied by now, so a
    // missing converter does not leave the previous report behind.
    const std::string converter =
        options.converter.empty() ? findConverter(settings.programFolder)
                                  : resolveProgram(options.converter);
    const std::string programPath = !converter.empty()           ? converter
                                    : options.converter.empty() ? std::string("wkhtmltopdf")
                                                                : options.converter;
    logMessage("Starting to generate pdf file...\n");
    logMessage("  Program file = %s\n", programPath.c_str());
    logMessage("  Program arguments = %s %s\n", result.htmlPath.c_str(), result.pdfPath.c_str());

    if (converter.empty()) {
        logMessage("Status from starting program = %d\n", ENOENT);
        std::string where = options.converter.empty()
                                ? "wkhtmltopdf was not found in " + settings.programFolder +
                                      "wkhtmltopdf/ or on PATH"
                                : options.converter + " was not found or is not executable";
        return pdfFailure(result, Ics309Result::Status::ConverterMissing,
                          "The PDF converter " + where);
    }

    // Declared before child and so destroyed after it: the font file named in the converter's
    // environment remains until the ChildProcess object is gone.
    FontConfig fonts;
    ChildProcess child;
    int startStatus = child.start(converter, {result.htmlPath, result.pdfPath}, fonts.environment());
    logMessage("Status from starting program = %d\n", startStatus);
    if (startStatus != 0)
        return pdfFailure(result, Ics309Result::Status::ConverterMissing,
                          "Cannot start the PDF converter " + converter + ": " +
                              std::strerror(startStatus));

    // Wait for the converter to end: it creates the PDF early and fills it
    // page by page, so only its exit says the file is complete.
    using Clock = std::chrono::steady_clock;
    // The steady clock does not jump when the system time is changed, so the timeout measures time
    // that really passed.
    const auto deadline = Clock::now() + options.timeout;
    bool cancelled = false;
    while (!child.finished()) {
        if (options.cancel != nullptr && options.cancel->load()) {
            cancelled = true;
            break;
        }
        // Cut to whole milliseconds, so less than one left counts as expired. With 120 ms left and
        // the converter still running, the waits are about 50, 50 and 20 ms.
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        child.waitFor(std::min(left, kCancelPollInterval));
    }

    std::string failure;
    Ics309Result::Status status = Ics309Result::Status::PdfFailed;
    // Asked again rather than inferred from how the loop ended: a converter that has finished by
    // now is judged by its result, even after a cancel request.
    if (!child.finished()) {
        child.terminate();
        if (cancelled) {
            status = Ics309Result::Status::Cancelled;
            failure = "PDF creation was cancelled";
        } else {
            status = Ics309Result::Status::TimedOut;
            failure = "The PDF converter did not finish within " + secondsText(options.timeout) +
                      " s and was stopped";
        }
    } else if (child.exitCode() != 0) {
        // The signal is looked at only when exitCode() is not 0, so this relies on ChildProcess
        // reporting a non-zero code for a converter ended by a signal.
        failure = child.termSignal() != 0
                      ? "The PDF converter was ended by signal " + std::to_string(child.termSignal())
                      : "The PDF converter exited with status " + std::to_string(child.exitCode());
        std::string detail = child.lastErrorLine();
        if (!detail.empty())
            failure += " (" + detail + ")";
    } else if (!isNonEmptyFile(result.pdfPath)) {
        failure = "The PDF converter wrote no PDF file at " + result.pdfPath;
    }

    // An empty text means success, so a branch above that finds a problem must set it; setting
    // status alone would have no effect.
    if (!failure.empty()) {
        // Whatever it left is incomplete or unchecked; it must not pass for a report.
        ::unlink(result.pdfPath.c_str());
        return pdfFailure(result, status, failure);
    }
    logMessage("Successfully created pdf file %s\n", result.pdfPath.c_str());
    result.status = Ics309Result::Status::Success;
    return result;
}

} // namespace corvane
