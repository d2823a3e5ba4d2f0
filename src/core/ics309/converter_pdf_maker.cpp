#include "core/ics309/converter_pdf_maker.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "core/ics309/converter_pdf_check.h"
#include "core/io/atomic_file.h"
#include "core/io/child_process.h"
#include "core/io/file_system.h"
#include "core/io/user_folders.h"
#include "core/log/activity_log.h"
#include "core/pdf/pdf_check.h"

namespace corvane {

std::string findConverter(const std::string& programFolder) {
    std::string bundled = resolveProgram(programFolder + "wkhtmltopdf/wkhtmltopdf");
    return bundled.empty() ? resolveProgram("wkhtmltopdf") : bundled;
}

namespace {

constexpr std::chrono::milliseconds kCancelPollInterval{50};

// A private font configuration for the converter: the system's own, plus
// Arial served by the metric-compatible Liberation Sans, so that the report's
// "font-family:Arial" comes out sans-serif rather than in a serif fallback.
class FontConfig {
  public:
    FontConfig() {
        // Named as every temporary file of ours, so that the next run removes
        // the one a killed run left behind.
        const std::string base = environmentVariable("FONTCONFIG_FILE");
        const std::string include = !base.empty() ? base : "/etc/fonts/fonts.conf";
        const std::string text =
            "<?xml version=\"1.0\"?>\n"
            "<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
            "<fontconfig>\n"
            "  <include ignore_missing=\"yes\">" +
            include +
            "</include>\n"
            "  <match target=\"pattern\">\n"
            "    <test qual=\"any\" name=\"family\"><string>Arial</string></test>\n"
            "    <edit name=\"family\" mode=\"assign\" binding=\"strong\"><string>Liberation "
            "Sans</string></edit>\n"
            "  </match>\n"
            "</fontconfig>\n";
        std::string path;
        // The hold keeps the file ours while the converter reads it.
        if (writeOwnedTemporary(temporaryFolder(), "corvane-fonts.conf", text, path, hold_))
            path_ = path;
    }
    ~FontConfig() {
        if (!path_.empty())
            removeFile(path_); // removed while still held, then released
        hold_.release();
    }
    FontConfig(const FontConfig&) = delete;
    FontConfig& operator=(const FontConfig&) = delete;

    std::vector<std::string> environment() const {
        if (path_.empty())
            return {};
        return {"FONTCONFIG_FILE=" + path_};
    }

  private:
    std::string path_;
    TemporaryHold hold_;
};

std::string secondsText(std::chrono::milliseconds duration) {
    auto ms = duration.count();
    if (ms % 1000 == 0)
        return std::to_string(ms / 1000);
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(ms) / 1000.0);
    return text;
}

std::string joined(const std::vector<std::string>& args) {
    std::string line;
    for (const std::string& arg : args) {
        if (!line.empty())
            line += ' ';
        line += arg;
    }
    return line;
}

PdfMakerOutcome outcome(PdfMakerOutcome::Status status, std::string error) {
    PdfMakerOutcome result;
    result.status = status;
    result.error = std::move(error);
    return result;
}

} // namespace

std::string converterMissingReason(const std::string& requested, const std::string& programFolder) {
    std::string where = requested.empty() ? "wkhtmltopdf was not found in " + programFolder +
                                                "wkhtmltopdf/ or on PATH"
                                          : requested + " was not found or is not executable";
    return where + "; install wkhtmltopdf or choose the built-in PDF writer";
}

ConverterPdfMaker::ConverterPdfMaker(std::string requested, std::string resolved,
                                     std::string programFolder)
    : requested_(std::move(requested)), resolved_(std::move(resolved)),
      programFolder_(std::move(programFolder)) {}

std::string ConverterPdfMaker::name() const {
    std::string program = !resolved_.empty()    ? resolved_
                          : !requested_.empty() ? requested_
                                                : std::string("wkhtmltopdf");
    std::size_t slash = program.rfind('/');
    if (slash != std::string::npos)
        program.erase(0, slash + 1);
    return program + " converter";
}

PdfMakerOutcome ConverterPdfMaker::make(const PdfJob& job) {
    // Texts reach the converter as UTF-8; the paper size is the user's choice
    // (A4 is also the converter's own default, so A4 reports stay as they were).
    const std::vector<std::string> args = {
        "--encoding",  "utf-8",
        "--page-size", job.format.paper == PaperSize::Letter ? "Letter" : "A4",
        job.htmlPath,  job.outputPath};
    const std::string programPath = !resolved_.empty()   ? resolved_
                                    : requested_.empty() ? std::string("wkhtmltopdf")
                                                         : requested_;
    logMessage("  Program file = %s\n", programPath.c_str());
    logMessage("  Program arguments = %s\n", joined(args).c_str());

    if (resolved_.empty()) {
        logMessage("Status from starting program = %d\n", ENOENT);
        return outcome(PdfMakerOutcome::Status::Missing,
                       "The PDF converter " + converterMissingReason(requested_, programFolder_));
    }

    FontConfig fonts;
    ChildProcess child;
    int startStatus = child.start(resolved_, args, fonts.environment());
    logMessage("Status from starting program = %d\n", startStatus);
    if (startStatus != 0)
        return outcome(PdfMakerOutcome::Status::Missing, "Cannot start the PDF converter " +
                                                             resolved_ + ": " +
                                                             std::strerror(startStatus));

    // Wait for the converter to end: it creates the PDF early and fills it
    // page by page, so only its exit says the file is complete.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + job.timeout;
    bool cancelled = false;
    while (!child.finished()) {
        if (job.cancel != nullptr && job.cancel->load()) {
            cancelled = true;
            break;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            break;
        child.waitFor(std::min(left, kCancelPollInterval));
    }

    if (!child.finished()) {
        child.terminate();
        if (cancelled)
            return outcome(PdfMakerOutcome::Status::Cancelled, "PDF creation was cancelled");
        return outcome(PdfMakerOutcome::Status::TimedOut,
                       "The PDF converter did not finish within " + secondsText(job.timeout) +
                           " s and was stopped");
    }
    if (child.exitCode() != 0) {
        std::string failure =
            child.termSignal() != 0
                ? "The PDF converter was ended by signal " + std::to_string(child.termSignal())
                : "The PDF converter exited with status " + std::to_string(child.exitCode());
        std::string detail = child.lastErrorLine();
        if (!detail.empty())
            failure += " (" + detail + ")";
        return outcome(PdfMakerOutcome::Status::Failed, failure);
    }
    // The converter cuts a text it cannot fit off at the paper's edge and
    // still succeeds: such a PDF is not the report.
    // (Only a complete PDF is read: the run refuses anything else after.)
    if (!checkPdfFile(job.outputPath).complete)
        return outcome(PdfMakerOutcome::Status::Made, {});
    const TextPastPaper past = checkTextOnPaper(job.outputPath);
    if (!past.checked) {
        logMessage("  Text past the paper's edge not checked: %s\n", past.reason.c_str());
    } else if (past.words > 0) {
        logMessage("  Words past the paper's edge = %d on %d sheets\n", past.words, past.sheets);
        return outcome(PdfMakerOutcome::Status::Failed, textPastPaperError(past));
    }
    return outcome(PdfMakerOutcome::Status::Made, {});
}

} // namespace corvane
