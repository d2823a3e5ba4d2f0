#pragma once

#include <atomic>
#include <chrono>
#include <string>

#include "core/ics309/ics309_format.h"
#include "core/pdf/pdf_sink.h"

namespace corvane {

// How long a converter may run before the run stops it: long enough for a
// large report on a slow machine, short enough that a hung one is noticed.
inline constexpr std::chrono::milliseconds kConverterTimeout{185000};

// One run of a PDF maker: what the report holds and where the PDF goes.
struct PdfJob {
    const Ics309Selection& selection;
    const Ics309Format& format;
    std::string htmlPath;   // the document just written
    std::string outputPath; // a temporary file beside the PDF: write here, by name
    PdfSink& output;        // or through this, the same file
    std::chrono::milliseconds timeout = kConverterTimeout;
    const std::atomic<bool>* cancel = nullptr;
};

struct PdfMakerOutcome {
    enum class Status { Made, Missing, Failed, TimedOut, Cancelled };
    Status status = Status::Failed;
    std::string error;   // a sentence a user can act on when not Made
    std::string warning; // made, with a shortfall the user should know of
    int reportPages = 0; // known to the built-in writer only
    int sheets = 0;
};

// A way of turning the report into a PDF file: one plug-in stage of the
// ICS-309 run. It writes job.outputPath (by name or through job.output) and
// logs its own lines; the run checks the file and moves it into place.
class PdfMaker {
  public:
    virtual ~PdfMaker() = default;
    // Names the maker in messages: "built-in PDF writer", "wkhtmltopdf converter".
    virtual std::string name() const = 0;
    virtual PdfMakerOutcome make(const PdfJob& job) = 0;
};

} // namespace corvane
