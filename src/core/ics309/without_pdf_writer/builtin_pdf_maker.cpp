// The built-in PDF writer's place in a build without it (a core-only build,
// such as the Windows cross-build, which has no cairo and Pango): it makes no
// PDF and says why, so that a run never claims a PDF it did not make.

#include "core/ics309/builtin_pdf_maker.h"

#include "core/log/activity_log.h"

namespace corvane {

PdfMakerOutcome BuiltinPdfMaker::make(const PdfJob&) {
    PdfMakerOutcome outcome;
    outcome.error = "This build of Corvane has no built-in PDF writer: it makes the PDF only with "
                    "a converter (wkhtmltopdf; choose it with --engine converter or pdfEngine)";
    logMessage("  %s\n", outcome.error.c_str());
    return outcome;
}

} // namespace corvane
