/*
 * Hands the job's selection, format and cancel flag to drawIcs309Pdf and turns the write result
 * into a PdfMakerOutcome with page counts, a status and a warning or error text.
 */
#include "core/ics309/builtin_pdf_maker.h"

#include "core/ics309/ics309_pdf.h"
#include "core/log/activity_log.h"

namespace corvane {

PdfMakerOutcome BuiltinPdfMaker::make(const PdfJob& job) {
    logMessage("  Built-in PDF writer\n");
    PdfWriteResult written =
        drawIcs309Pdf(job.selection, job.format, job.output, job.outputPath, job.cancel);
    PdfMakerOutcome outcome;
    outcome.reportPages = written.reportPages;
    outcome.sheets = written.sheets;
    // Success is tested before the cancel flag, so a cancel that arrives once the writing has
    // succeeded still reports Made.
    if (written.ok) {
        outcome.status = PdfMakerOutcome::Status::Made;
        outcome.warning = missingGlyphsWarning(written.missingCharacters);
        if (!outcome.warning.empty())
            logMessage("  %s\n", outcome.warning.c_str());
    } else if (job.cancel != nullptr && job.cancel->load()) {
        outcome.status = PdfMakerOutcome::Status::Cancelled;
        outcome.error = "PDF creation was cancelled";
    } else {
        outcome.error = "The built-in PDF writer failed: " + written.error;
    }
    return outcome;
}

} // namespace corvane
