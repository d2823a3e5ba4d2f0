#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "core/ics309/ics309_format.h"
#include "core/ics309/pdf_maker.h"
#include "core/store/message_entry.h"
#include "core/store/message_filter.h"

namespace corvane {

// One ICS-309 run as decided before it starts (planIcs309 makes it from the
// settings and the run's options): what the report looks like, which
// entries it holds, where it goes and which maker makes the PDF.
struct Ics309Plan {
    Ics309Format format;
    MessageFilter filter; // the entries the report holds
    // Absolute: the converter must never take a path for an option, and both
    // programs must resolve it the same way.
    std::string htmlPath;
    std::string pdfPath;
    // The same as the options or settings name them, for messages.
    std::string htmlNamed;
    std::string pdfNamed;
    bool ownHtml = true; // the HTML document is the program folder's own, not one the user named
    bool makePdf = true;
    PdfEngine engine = PdfEngine::Builtin; // Builtin or Converter, never Auto
    std::string converterNamed;            // as the user named it; empty: the usual search
    std::string converter;                 // its absolute path; empty when not found
    std::string programFolder;             // ending in '/'
    std::chrono::milliseconds timeout = kConverterTimeout;

    // The name of the maker for messages: "built-in PDF writer", "wkhtmltopdf
    // converter".
    std::string makerName() const;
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

// The ICS-309 run in four stages: prepare the folders, write the HTML
// document (CR LF line ends, through a temporary file), make the PDF with the
// chosen maker into a temporary file beside the target, and report the
// outcome. Only a complete PDF replaces the previous one, which is otherwise
// left as it was. Logs every stage. cancel, when given, is set from another
// thread to stop.
Ics309Result generateIcs309Report(const MessageList& list, const Ics309Plan& plan,
                                  const std::atomic<bool>* cancel = nullptr);

} // namespace corvane
