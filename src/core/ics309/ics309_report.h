#pragma once

#include <atomic>
#include <chrono>
#include <optional>
#include <string>

#include "core/ics309/pdf_maker.h"
#include "core/reports/report_paths.h"
#include "core/settings/program_settings.h"
#include "core/store/message_entry.h"
#include "core/store/message_filter.h"

namespace corvane {

struct Ics309Options {
    std::string htmlPath; // default: programFolder + "Data/MessageLog.html"
    std::string pdfPath;  // default: icsPdfPath, else programFolder + "Data/ICS309.pdf"
    bool makePdf = true;
    std::optional<MessageFilter> filter;  // default: MessageFilter::fromSettings
    std::optional<PdfEngine> engine;      // default: settings.pdfEngine
    std::optional<PaperSize> paperSize;   // default: settings.paperSize
    std::optional<FormLayout> formLayout; // default: settings.formLayout
    std::string converter; // default: findConverter(programFolder); set means the converter
    std::chrono::milliseconds timeout = kConverterTimeout;
    const std::atomic<bool>* cancel = nullptr; // set from another thread to stop
};

struct Ics309Result {
    enum class Status { Success, HtmlFailed, ConverterMissing, PdfFailed, TimedOut, Cancelled };
    Status status = Status::PdfFailed;
    std::string htmlPath;
    std::string pdfPath;
    std::string error; // a sentence a user can act on when not Success
    // Made, but with a shortfall to tell the user of (characters without a
    // glyph); empty otherwise.
    std::string warning;
    // The maker chosen for the PDF (Auto never stays here) and its name for
    // messages, e.g. "built-in PDF writer"; empty when no PDF was asked for.
    PdfEngine engine = PdfEngine::Builtin;
    std::string makerName;
    bool ok() const { return status == Status::Success; }
};

// The files a run writes: the options' paths, else the defaults; as given
// (the run makes them absolute). Both front ends check them before the run.
struct Ics309Paths {
    std::string html;
    std::string pdf;
};
Ics309Paths ics309Paths(const ProgramSettings& settings, const Ics309Options& options);

// The maker a run would use: Auto is the built-in writer; a converter named
// in options means the converter.
PdfEngine chooseIcs309Engine(const ProgramSettings& settings, const Ics309Options& options);

// The name of the maker chooseIcs309Engine picks, for the progress notice:
// "built-in PDF writer", "wkhtmltopdf converter".
std::string ics309MakerName(const ProgramSettings& settings, const Ics309Options& options);

// The ICS-309 run in four stages: prepare the paths and folders, write the
// HTML document (CR LF line ends, through a temporary file), make the PDF
// with the chosen maker into a temporary file beside the target, and report
// the outcome. Only a complete PDF replaces the previous one, which is
// otherwise left as it was. Logs every stage.
Ics309Result generateIcs309Report(const MessageList& list, const ProgramSettings& settings,
                                  const Ics309Options& options);

} // namespace corvane
