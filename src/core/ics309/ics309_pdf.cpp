#include "core/ics309/ics309_pdf.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>

#include "core/datetime/date_serial.h"
#include "core/ics309/ics309_pages.h"
#include "core/ics309/ics309_pdf_painter.h"
#include "core/io/atomic_file.h"
#include "core/io/font_locator.h"
#include "core/pdf/pdf_document.h"
#include "version.h"

namespace corvane {

namespace {

bool cancelled(const std::atomic<bool>* cancel) {
    return cancel != nullptr && cancel->load(std::memory_order_relaxed);
}

} // namespace

PdfPageSize pageSizeFor(PaperSize paper) {
    if (paper == PaperSize::Letter)
        return {612.0, 792.0};
    return {595.276, 841.89};
}

std::string missingGlyphsWarning(const std::vector<uint32_t>& characters) {
    if (characters.empty())
        return {};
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

pdf::PdfInfo documentInfo(const Ics309Header& header) {
    pdf::PdfInfo info;
    info.title = kIcs309DocumentTitle;
    info.author = header.operatorName;
    if (!header.taskNumber.empty())
        info.subject = "Task # " + header.taskNumber;
    if (!header.taskName.empty())
        info.subject += (info.subject.empty() ? "" : ": ") + header.taskName;
    info.creator = std::string("Corvane ") + kVersionText;
    // The local time with its offset from UTC, as a PDF date
    // ("D:20261215143000+01'00'"), the zone's rules in force now.
    const DateSerial utc = currentUtcSerial();
    const DateSerial local = utcToLocal(utc);
    if (utc > 0 && local > 0) {
        int32_t year = 0, month = 0, day = 0;
        splitDate(local, year, month, day);
        const auto seconds = static_cast<int64_t>(std::fmod(std::floor(local), 86400.0));
        const auto offset = static_cast<int64_t>(std::llround((local - utc) / 60.0)); // minutes
        const int64_t size = std::llabs(offset);
        char date[48];
        std::snprintf(date, sizeof date, "D:%04d%02d%02d%02d%02d%02d%c%02d'%02d'", year, month, day,
                      static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                      static_cast<int>(seconds % 60), offset < 0 ? '-' : '+',
                      static_cast<int>(size / 60), static_cast<int>(size % 60));
        info.creationDate = date;
    }
    return info;
}

// Most texts without a glyph means no usable font at all (the system offers
// nothing, or only fonts without Latin letters): boxes are no report.
bool fontsUnusable(const pdf::TextSetter& text) {
    return text.textsLaidOut() > 0 && 2 * text.textsWithMissingGlyphs() > text.textsLaidOut();
}

std::string noFontsError() {
    return std::string("no usable font: ") + missingFontsAdvice();
}

PdfWriteResult drawPdf(const Ics309Selection& selection, const Ics309Format& format, PdfSink& sink,
                       const std::string& path, const std::atomic<bool>* cancel) {
    PdfWriteResult result;
    Ics309Pages pages(selection.list, format, selection.filter);
    result.reportPages = pages.pageCount();

    const PdfPageSize size = pageSizeFor(format.paper);
    pdf::PdfDocument document([&sink](std::string_view bytes) { return sink.write(bytes); },
                              size.widthPt, size.heightPt, documentInfo(pages.header()));

    auto failure = [&](const std::string& reason) {
        // The sink's owner throws the file away; the previous PDF, if any,
        // stays as it was.
        document.abandon();
        result.ok = false;
        result.error = reason;
        return result;
    };
    auto writeFailure = [&]() {
        document.abandon();
        if (document.outOfMemory())
            return failure("out of memory");
        if (!sink.errorString().empty())
            return failure(sink.errorString());
        return failure(path + ": cannot write the PDF");
    };

    pdf::Ics309PdfPainter painter(document, pages, size);
    painter.planReport(pages);
    // Texts are laid out as their pages are drawn: whether the fonts could
    // show them is judged over the whole report, once it is drawn (the file
    // is then thrown away).
    Ics309Page page;
    while (pages.next(page)) {
        if (cancelled(cancel))
            return failure(path + ": cancelled");
        painter.drawPage(page);
        if (document.failed())
            return writeFailure();
    }
    if (fontsUnusable(painter.text()))
        return failure(noFontsError());
    const pdf::PdfLayoutStats& stats = painter.stats();
    result.sheets = stats.sheets;
    result.tablePt = stats.tablePt;
    result.continuedPages = stats.continuedPages;
    result.overflowingTexts = stats.overflowingTexts + stats.overflowingSheets;
    result.recipientsDrawn = stats.recipientsDrawn;
    const auto& missing = painter.text().missingCharacters();
    result.missingCharacters.assign(missing.begin(), missing.end());

    std::string error;
    if (!document.finish(error))
        return error.empty() ? writeFailure() : failure(path + ": " + error);
    if (cancelled(cancel))
        return failure(path + ": cancelled");
    if (!sink.finish())
        return failure(sink.errorString());
    result.ok = true;
    return result;
}

// An AtomicFile as the sink of the stand-alone writer.
class AtomicFileSink : public PdfSink {
  public:
    explicit AtomicFileSink(AtomicFile& file) : file_(file) {}
    bool write(std::string_view bytes) override { return file_.write(bytes); }
    bool finish() override { return file_.commit(); }
    const std::string& errorString() const override { return file_.errorString(); }

  private:
    AtomicFile& file_;
};

} // namespace

PdfWriteResult drawIcs309Pdf(const Ics309Selection& selection, const Ics309Format& format,
                             PdfSink& sink, const std::string& path,
                             const std::atomic<bool>* cancel) {
    try {
        return drawPdf(selection, format, sink, path, cancel);
    } catch (const std::bad_alloc&) {
        // The drawing's memory is gone with the stack; the sink's owner
        // throws the file away, and the previous PDF stays.
        PdfWriteResult result;
        result.error = "out of memory";
        return result;
    }
}

PdfWriteResult writeIcs309Pdf(const Ics309Selection& selection, const Ics309Format& format,
                              const std::string& path, const std::atomic<bool>* cancel) {
    AtomicFile file(path);
    PdfWriteResult result;
    if (!file.open()) {
        // The pages are counted all the same, as by a run that fails later.
        result.reportPages = Ics309Pages(selection.list, format, selection.filter).pageCount();
        result.error = file.errorString();
        return result;
    }
    AtomicFileSink sink(file);
    result = drawIcs309Pdf(selection, format, sink, path, cancel);
    if (!result.ok)
        file.discard(); // the temporary file goes; the previous PDF stays
    return result;
}

} // namespace corvane
