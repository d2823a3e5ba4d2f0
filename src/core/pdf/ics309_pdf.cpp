/*
 * Draws the ICS 309 report as a PDF through cairo and puts it in place only once it is complete.
 * Pages come one at a time from Ics309Pages, the painter draws them on a cairo surface, and the
 * surface's output runs through PdfSink into an AtomicFile. Cairo must finish the surface before
 * the sink's last bytes are flushed, and the commit comes after both. Errors, cancellation and
 * lack of memory all end in a result with a reason, the temporary file discarded if it had been
 * opened.
 */
#include "core/pdf/ics309_pdf.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>

#include <cairo-pdf.h>
#include <cairo.h>

#include "core/io/atomic_file.h"
#include "core/pdf/ics309_pages.h"
#include "core/pdf/ics309_pdf_painter.h"
#include "version.h"

namespace corvane {

namespace {

// cairo hands its output over in small pieces; they are gathered here and
// written to the file in large ones.
class PdfSink {
  public:
    explicit PdfSink(AtomicFile& file) : file_(file) { buffer_.reserve(kChunk); }

    // Cairo's stream callback, with the sink as closure. A piece is buffered whole, so the buffer
    // can pass 64 KiB before it is written out; what is left at the end needs a flush by the
    // caller.
    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto* sink = static_cast<PdfSink*>(closure);
        sink->buffer_.append(reinterpret_cast<const char*>(data), length);
        if (sink->buffer_.size() >= kChunk && !sink->flush())
            return CAIRO_STATUS_WRITE_ERROR;
        return CAIRO_STATUS_SUCCESS;
    }

    bool flush() {
        // A failure sticks: after one failed write nothing more goes to the file, so a PDF with a
        // gap in it can't be reported as written.
        if (failed_)
            return false;
        failed_ = !file_.write(buffer_);
        buffer_.clear();
        return !failed_;
    }

  private:
    static constexpr std::size_t kChunk = 64 * 1024;
    AtomicFile& file_;
    std::string buffer_;
    bool failed_ = false;
};

// Held in a unique_ptr, the surface is released on each early return of writePdf and when an
// exception passes through it.
struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

// A null flag means the run can't be cancelled. Relaxed order is enough, as the flag itself is the
// only thing read here.
bool cancelled(const std::atomic<bool>* cancel) {
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

} // namespace

// In points of 1/72 inch: Letter is 8.5 x 72 = 612 by 11 x 72 = 792; anything else gets 210 by 297
// mm, where 210 / 25.4 x 72 = 595.276.
PdfPageSize pageSizeFor(PaperSize paper) {
    if (paper == PaperSize::Letter)
        return {612.0, 792.0};
    return {595.276, 841.89};
}

std::string missingGlyphsWarning(const std::vector<uint32_t>& characters) {
    if (characters.empty())
        return {};
    // The count covers all the characters but only the first five are named: seven of them give "7
    // characters have", five codes and an ellipsis.
    constexpr std::size_t kNamed = 5;
    std::string text = std::to_string(characters.size()) +
                       (characters.size() == 1 ? " character has" : " characters have") +
                       " no glyph in the installed fonts (";
    for (std::size_t i = 0; i < characters.size() && i < kNamed; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "%sU+%04X", i > 0 ? " " : "", characters[i]);
        text += code;
    }
    if (characters.size() > kNamed)
        text += " \u2026";
    text += "); install a font that has them";
    return text;
}

namespace {

void setMetadata(cairo_surface_t* surface, const Ics309Header& header) {
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "ICS 309 Communications Log");
    if (!header.operatorName.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_AUTHOR,
                                       header.operatorName.c_str());
    // Number and name are joined by a colon only when both are there: "Task # 12: Flood", "Task #
    // 12" or "Flood".
    std::string subject;
    if (!header.taskNumber.empty())
        subject = "Task # " + header.taskNumber;
    if (!header.taskName.empty())
        subject += (subject.empty() ? "" : ": ") + header.taskName;
    if (!subject.empty())
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_SUBJECT, subject.c_str());
    const std::string creator = std::string("Corvane ") + kVersionText;
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, creator.c_str());
    // ISO 8601 with the zone, as the PDF's CreationDate wants it.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char date[40];
    char zone[8];
    // %z gives five characters such as "+0200", split into "+02" and "00" to make "+02:00". With
    // any other length the date is not set here.
    if (std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local) > 0 &&
        std::strftime(zone, sizeof zone, "%z", &local) == 5) {
        std::string iso = date;
        iso += std::string(zone, 3) + ":" + std::string(zone + 3, 2);
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, iso.c_str());
    }
}

// Most texts without a glyph means no usable font at all (fontconfig finds
// nothing, or only fonts without Latin letters): boxes are no report.
bool fontsUnusable(const pdf::TextSetter& text) {
    // More than half must lack glyphs: of 10 texts, 5 still pass and 6 do not. With no texts laid
    // out yet, the fonts are not blamed.
    return text.textsLaidOut() > 0 && 2 * text.textsWithMissingGlyphs() > text.textsLaidOut();
}

constexpr const char* kNoFontsError =
    "no usable font: the fonts fontconfig offers have no glyphs for most of the report's texts "
    "(install fonts-liberation2 and fonts-dejavu-core, and check FONTCONFIG_FILE)";

PdfWriteResult writePdf(const MessageList& list, const ProgramSettings& settings,
                        const MessageFilter& filter, PaperSize paper, const std::string& path,
                        const std::atomic<bool>* cancel, AtomicFile& file) {
    PdfWriteResult result;
    Ics309Pages pages(list, settings, filter);
    result.reportPages = pages.pageCount();

    if (!file.open()) {
        result.error = file.errorString();
        return result;
    }
    // Declared before the surface so that it is destroyed after it; cairo may still call
    // PdfSink::write while the surface goes away.
    PdfSink sink(file);
    const PdfPageSize size = pageSizeFor(paper);
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_pdf_surface_create_for_stream(&PdfSink::write, &sink, size.widthPt, size.heightPt));
    setMetadata(surface.get(), pages.header());
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));

    auto failure = [&](const std::string& reason) {
        // The temporary file goes; the previous PDF, if any, stays as it was.
        file.discard();
        result.ok = false;
        result.error = reason;
        return result;
    };
    // The file's own error comes first because it names the cause, while cairo knows only that its
    // write callback failed.
    auto cairoFailure = [&](cairo_status_t status) {
        if (!file.errorString().empty())
            return failure(file.errorString());
        if (status == CAIRO_STATUS_NO_MEMORY)
            return failure("out of memory");
        return failure(path + ": cannot write the PDF (" + cairo_status_to_string(status) + ")");
    };

    {
        // The painter draws through cr, so this block ends its life before cr is released below.
        pdf::Ics309PdfPainter painter(cr.get(), pages, size);
        painter.planReport(pages);
        if (fontsUnusable(painter.text()))
            return failure(kNoFontsError);
        Ics309Page page;
        while (pages.next(page)) {
            if (cancelled(cancel))
                return failure(path + ": cancelled");
            painter.drawPage(page);
            if (cairo_status_t status = cairo_status(cr.get()); status != CAIRO_STATUS_SUCCESS)
                return cairoFailure(status);
        }
        // Checked again because texts laid out while drawing may have changed the share since the
        // plan.
        if (fontsUnusable(painter.text()))
            return failure(kNoFontsError);
        const pdf::PdfLayoutStats& stats = painter.stats();
        result.sheets = stats.sheets;
        result.tablePt = stats.tablePt;
        result.continuedPages = stats.continuedPages;
        // One figure for two counters, so it can include whole sheets as well as single texts.
        result.overflowingTexts = stats.overflowingTexts + stats.overflowingSheets;
        result.recipientsDrawn = stats.recipientsDrawn;
        const auto& missing = painter.text().missingCharacters();
        result.missingCharacters.assign(missing.begin(), missing.end());
    }
    cr.reset();
    // Finishing makes cairo write out the rest of the PDF, so its status can be trusted only after
    // this call.
    cairo_surface_finish(surface.get());
    if (cairo_status_t status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
        return cairoFailure(status);
    surface.reset();
    // Last chance to cancel: past this point the commit replaces the previous PDF.
    if (cancelled(cancel))
        return failure(path + ": cancelled");
    if (!sink.flush() || !file.commit())
        return failure(file.errorString());
    result.ok = true;
    return result;
}

} // namespace

PdfWriteResult writeIcs309Pdf(const MessageList& list, const ProgramSettings& settings,
                              const MessageFilter& filter, PaperSize paper, const std::string& path,
                              const std::atomic<bool>* cancel) {
    // Made outside the try block so that the handler can still discard it after writePdf's locals
    // are gone.
    AtomicFile file(path);
    try {
        return writePdf(list, settings, filter, paper, path, cancel, file);
    } catch (const std::bad_alloc&) {
        // The drawing's memory is gone with the stack; the temporary file
        // goes too, and the previous PDF stays.
        file.discard();
        PdfWriteResult result;
        result.error = "out of memory";
        return result;
    }
}

} // namespace corvane
