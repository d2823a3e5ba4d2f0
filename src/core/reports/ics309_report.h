#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "settings/program_settings.h"
#include "store/message_entry.h"

namespace corvane {

struct Ics309Options {
    std::string htmlPath;  // default: programFolder + "Data/MessageLog.html"
    std::string pdfPath;   // default: icsPdfPath, else programFolder + "Data/ICS309.pdf"
    bool makePdf = true;
    std::string converter; // default: findConverter(programFolder)
    std::chrono::milliseconds timeout{185000};
    const std::atomic<bool>* cancel = nullptr; // set from another thread to stop
};

struct Ics309Result {
    enum class Status { Success, HtmlFailed, ConverterMissing, PdfFailed, TimedOut, Cancelled };
    Status status = Status::PdfFailed;
    std::string htmlPath;
    std::string pdfPath;
    std::string error; // a sentence a user can act on when not Success
    bool ok() const { return status == Status::Success; }
};

// The default PDF path: icsPdfPath, or programFolder + "Data/ICS309.pdf".
std::string defaultIcs309PdfPath(const ProgramSettings& settings);

// Builds the document, writes the HTML file (CR LF line ends, through a
// temporary file), and unless !makePdf converts it: deletes the old PDF, runs
// the converter with the two absolute paths, waits for it to end, and succeeds
// only when it exited with 0 and left a non-empty PDF. Logs every stage.
Ics309Result generateIcs309Report(const MessageList& list, const ProgramSettings& settings,
                                  const Ics309Options& options);

} // namespace corvane
