#include "core/pdf/ics309_pdf.h"

#include <cstring>
#include <memory>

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

    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        auto* sink = static_cast<PdfSink*>(closure);
        sink->buffer_.append(reinterpret_cast<const char*>(data), length);
        if (sink->buffer_.size() >= kChunk && !sink->flush())
            return CAIRO_STATUS_WRITE_ERROR;
        return CAIRO_STATUS_SUCCESS;
    }

    bool flush() {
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

struct SurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

bool cancelled(const std::atomic<bool>* cancel) {
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

} // namespace

PdfPageSize pageSizeFor(PaperSize paper) {
    if (paper == PaperSize::Letter)
        return {612.0, 792.0};
    return {595.276, 841.89};
}

PdfWriteResult writeIcs309Pdf(const MessageList& list, const ProgramSettings& settings,
                              const MessageFilter& filter, PaperSize paper, const std::string& path,
                              const std::atomic<bool>* cancel) {
    PdfWriteResult result;
    Ics309Pages pages(list, settings, filter);
    result.reportPages = pages.pageCount();

    AtomicFile file(path);
    if (!file.open()) {
        result.error = file.errorString();
        return result;
    }
    PdfSink sink(file);
    const PdfPageSize size = pageSizeFor(paper);
    std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_pdf_surface_create_for_stream(&PdfSink::write, &sink, size.widthPt, size.heightPt));
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_TITLE,
                                   "ICS 309 Communications Log");
    const std::string creator = std::string("Corvane ") + kVersionText;
    cairo_pdf_surface_set_metadata(surface.get(), CAIRO_PDF_METADATA_CREATOR, creator.c_str());
    std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));

    auto failure = [&](const std::string& reason) {
        // The temporary file goes; the previous PDF, if any, stays as it was.
        file.discard();
        result.ok = false;
        result.error = reason;
        return result;
    };
    auto cairoFailure = [&](cairo_status_t status) {
        if (!file.errorString().empty())
            return failure(file.errorString());
        return failure(path + ": cannot write the PDF (" + cairo_status_to_string(status) + ")");
    };

    {
        pdf::Ics309PdfPainter painter(cr.get(), pages, size);
        Ics309Page page;
        while (pages.next(page)) {
            if (cancelled(cancel))
                return failure(path + ": cancelled");
            painter.drawPage(page);
            if (cairo_status_t status = cairo_status(cr.get()); status != CAIRO_STATUS_SUCCESS)
                return cairoFailure(status);
        }
        const pdf::PdfLayoutStats& stats = painter.stats();
        result.sheets = stats.sheets;
        result.smallestTablePt = stats.smallestTablePt;
        result.continuedPages = stats.continuedPages;
        result.overflowingTexts = stats.overflowingTexts + stats.overflowingSheets;
        result.recipientsDrawn = stats.recipientsDrawn;
        result.missingGlyphs = painter.unknownGlyphs();
    }
    cr.reset();
    cairo_surface_finish(surface.get());
    if (cairo_status_t status = cairo_surface_status(surface.get()); status != CAIRO_STATUS_SUCCESS)
        return cairoFailure(status);
    surface.reset();
    if (cancelled(cancel))
        return failure(path + ": cancelled");
    if (!sink.flush() || !file.commit())
        return failure(file.errorString());
    result.ok = true;
    return result;
}

} // namespace corvane
