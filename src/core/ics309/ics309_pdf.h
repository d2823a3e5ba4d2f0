#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ics309/ics309_format.h"
#include "core/pdf/pdf_sink.h"

namespace corvane {

// A sheet's size in PostScript points (1/72 inch).
struct PdfPageSize {
    double widthPt;
    double heightPt;
};

// A4 is 595.276 × 841.89 pt, US Letter 612 × 792 pt.
PdfPageSize pageSizeFor(PaperSize paper);

// The outcome of one PDF run. reportPages counts the report's pages ("Page i
// of N"); sheets counts the PDF pages, more than reportPages only where a
// page's rows had to continue on a further sheet. error says what went wrong
// in words a user can act on, naming the file.
struct PdfWriteResult {
    bool ok = false;
    std::string error;
    int32_t reportPages = 0;
    int32_t sheets = 0;
    // How the pages were laid out: the report's one table text size (8 pt
    // when every page fits its sheet at that size), the report pages continued on a
    // further sheet, texts that did not fit their cell or sheet (none is
    // expected), recipient lines drawn, and characters no font could show.
    double tablePt = 0;
    int32_t continuedPages = 0;
    int32_t overflowingTexts = 0;
    int32_t recipientsDrawn = 0;
    std::vector<uint32_t> missingCharacters; // distinct, in code point order
};

// The warning for characters no installed font has, e.g. "3 characters have
// no glyph in the installed fonts (U+1F4A7 …); install a font that has
// them"; empty when there are none.
std::string missingGlyphsWarning(const std::vector<uint32_t>& characters);

// Draws the ICS-309 report of the selection in the format into sink, which
// it finishes on success; its owner throws a failed file away. path names the
// file in messages. The cancel flag, when given, is read between pages.
PdfWriteResult drawIcs309Pdf(const Ics309Selection& selection, const Ics309Format& format,
                             PdfSink& sink, const std::string& path,
                             const std::atomic<bool>* cancel = nullptr);

// Draws the ICS-309 report of the selection in the format straight to PDF at
// path, through a temporary file renamed into place only on success (a failed
// or cancelled run leaves the previous file untouched and no temporary). The
// cancel flag, when given, is read between pages.
PdfWriteResult writeIcs309Pdf(const Ics309Selection& selection, const Ics309Format& format,
                              const std::string& path, const std::atomic<bool>* cancel = nullptr);

} // namespace corvane
