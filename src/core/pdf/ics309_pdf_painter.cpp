#include "core/pdf/ics309_pdf_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "version.h"

namespace corvane::pdf {

namespace {

// Sans-serif as the HTML form asks for ("font-family:Arial"): Arial where it
// is installed, its metric twin Liberation Sans otherwise, and DejaVu Sans
// for what neither has. fontconfig falls back further, glyph by glyph.
constexpr const char* kFontFamily = "Arial, Liberation Sans, DejaVu Sans, sans-serif";

constexpr double kMillimetre = 72.0 / 25.4;
constexpr double kMargin = 10 * kMillimetre; // as the converter leaves round the form
constexpr double kBigPt = 10.0;              // <big> of COMMUNICATIONS LOG and TASK #
constexpr double kFormPt = 8.0;              // every other text of the form
constexpr double kRuleWidth = 0.5;
constexpr double kFrameWidth = 1.0;
constexpr double kLogGrey = 210.0 / 255.0; // the LOG bar's rgb(210,210,210)
// No cell narrower than this share of the form, whatever the widths say, so
// that every cell can hold a few characters.
constexpr double kNarrowestCell = 0.06;

} // namespace

Ics309PdfPainter::Ics309PdfPainter(cairo_t* cr, const Ics309Pages& pages, PdfPageSize size)
    : cr_(cr), pages_(pages), text_(cr, kFontFamily) {
    left_ = kMargin;
    top_ = kMargin;
    formWidth_ = size.widthPt - 2 * kMargin;
    bottom_ = size.heightPt - kMargin;
    const Ics309Widths& w = pages.widths();
    columns_ = edgesFor({w.timeHead, w.column, w.column, w.subject});
    stats_.smallestTablePt = kTablePt;
}

double Ics309PdfPainter::padFor(double pt) {
    return std::max(1.5, 0.3 * pt);
}

std::vector<double> Ics309PdfPainter::edgesFor(const std::vector<int32_t>& widths) const {
    // The widths of the HTML, in pixels, as shares of the printable width.
    // Widths the settings make zero or negative get the narrowest share.
    std::vector<double> shares;
    double total = 0;
    for (int32_t w : widths) {
        shares.push_back(std::max<double>(w, 1));
        total += shares.back();
    }
    double sum = 0;
    for (double& share : shares) {
        share = std::max(share, kNarrowestCell * total);
        sum += share;
    }
    std::vector<double> edges{left_};
    double x = 0;
    for (double share : shares) {
        x += share;
        edges.push_back(left_ + formWidth_ * x / sum);
    }
    edges.back() = left_ + formWidth_;
    return edges;
}

void Ics309PdfPainter::layOutBand(Band& band, const std::vector<int32_t>& widths,
                                  std::initializer_list<CellText> cells) {
    band.edges = edgesFor(widths);
    band.cells.clear();
    band.height = 0;
    std::size_t i = 0;
    for (const CellText& cell : cells) {
        const double pad = padFor(cell.pt);
        const double inner = band.edges[i + 1] - band.edges[i] - 2 * pad;
        band.cells.push_back(text_.layOut(cell.text, inner, cell.pt, cell.bold, cell.align));
        band.height = std::max(band.height, band.cells.back().height + 2 * pad);
        ++i;
    }
}

void Ics309PdfPainter::layOutForm(const Ics309Page& page) {
    const Ics309Widths& w = pages_.widths();
    const Ics309Header& h = pages_.header();
    const std::string task = "TASK # " + h.taskNumber;
    const std::string prepared =
        // Two lines in one cell; U+2028 is Pango's line separator.
        "DATE PREPARED: " + page.datePrepared + "\u2028TIME PREPARED: " + page.timePrepared;
    const std::string period = "OPERATIONAL PERIOD # " + h.operationalPeriod;
    const std::string taskName = "TASK NAME: " + h.taskName;
    const std::string operatorName = "RADIO OPERATOR NAME: " + h.operatorName;
    const std::string station = "STATION I.D. " + h.stationId;
    const std::string pageText =
        "Page " + std::to_string(page.number) + " of " + std::to_string(page.count);
    std::string generated(kIcs309GeneratedBy);
    generated += kVersionText;
    generated += " on ";
    generated += page.generated;

    const auto L = TextAlign::Left;
    const auto C = TextAlign::Center;
    layOutBand(titleBand_, {w.third, w.third, w.third},
               {{"COMMUNICATIONS LOG", kBigPt, true, L},
                {task, kBigPt, true, L},
                {prepared, kFormPt, false, L}});
    layOutBand(periodBand_, {w.half, w.half},
               {{period, kFormPt, false, L}, {taskName, kFormPt, false, L}});
    layOutBand(operatorBand_, {w.twoThirds, w.third},
               {{operatorName, kFormPt, false, L}, {station, kFormPt, false, L}});
    layOutBand(logBand_, {1}, {{"LOG", kFormPt, true, C}});
    layOutBand(headingBand_, {w.timeHead, w.column, w.column, w.subject},
               {{"TIME", kFormPt, true, C},
                {"FROM", kFormPt, true, C},
                {"TO", kFormPt, true, C},
                {"SUBJECT", kFormPt, true, C}});
    layOutBand(footerBand_, {w.pageCell, w.column},
               {{pageText, kFormPt, false, L}, {"ICS 309", kFormPt, true, C}});
    // The footer of a sheet that continues the page says so.
    layOutBand(continuedFooterBand_, {w.pageCell, w.column},
               {{pageText + " (continued)", kFormPt, false, L}, {"ICS 309", kFormPt, true, C}});
    layOutBand(generatedBand_, {1}, {{generated, kFormPt, false, TextAlign::Right}});
}

void Ics309PdfPainter::layOutRows(const Ics309Page& page, double pt) {
    rows_.clear();
    recipients_.clear();
    const double pad = padFor(pt);
    auto inner = [&](int column) { return columns_[column + 1] - columns_[column] - 2 * pad; };
    for (const Ics309Row& row : page.rows) {
        Row laid;
        laid.time = text_.layOut(row.time, inner(0), pt, false, TextAlign::Right);
        laid.sender = text_.layOut(row.sender, inner(1), pt, false, TextAlign::Left);
        laid.subject = text_.layOut(row.subject, inner(3), pt, false, TextAlign::Left);
        laid.textsHeight = std::max({laid.time.height, laid.sender.height, laid.subject.height});
        laid.firstRecipient = static_cast<uint32_t>(recipients_.size());
        // One recipient per line, each wrapped on its own, as the HTML's <br>.
        for (std::string_view address : page.recipients(row))
            recipients_.push_back(text_.layOut(address, inner(2), pt, false, TextAlign::Left));
        laid.recipientCount = static_cast<uint32_t>(recipients_.size()) - laid.firstRecipient;
        rows_.push_back(laid);
    }
    tablePt_ = pt;
}

double Ics309PdfPainter::rowHeight(const Row& row) const {
    double to = 0;
    for (uint32_t r = 0; r < row.recipientCount; ++r)
        to += recipients_[row.firstRecipient + r].height;
    return std::max(row.textsHeight, to) + 2 * padFor(tablePt_);
}

double Ics309PdfPainter::blankHeight() {
    return text_.lineHeight(tablePt_, false) + 2 * padFor(tablePt_);
}

double Ics309PdfPainter::rowsHeight(const Ics309Page& page) {
    double height = page.blankRows * blankHeight();
    for (const Row& row : rows_)
        height += rowHeight(row);
    return height;
}

double Ics309PdfPainter::tableCapacity() const {
    const double form = titleBand_.height + periodBand_.height + operatorBand_.height +
                        logBand_.height + headingBand_.height +
                        std::max(footerBand_.height, continuedFooterBand_.height) +
                        generatedBand_.height;
    return bottom_ - top_ - form;
}

void Ics309PdfPainter::cutIntoPieces(const Ics309Page& page) {
    pieces_.clear();
    const double capacity = tableCapacity();
    const double pad2 = 2 * padFor(tablePt_);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const Row& row = rows_[i];
        const double height = rowHeight(row);
        if (height <= capacity) {
            pieces_.push_back({static_cast<int32_t>(i), 0, row.recipientCount, true, height});
            continue;
        }
        // Taller than a whole sheet: only its recipients can make it so (the
        // other texts are short), so it is cut between two recipients.
        uint32_t r = 0;
        bool withTexts = true;
        do {
            const double texts = withTexts ? row.textsHeight : 0;
            double to = 0;
            uint32_t n = 0;
            while (r + n < row.recipientCount) {
                const double next = to + recipients_[row.firstRecipient + r + n].height;
                if (n > 0 && std::max(texts, next) + pad2 > capacity)
                    break;
                to = next;
                ++n;
            }
            pieces_.push_back(
                {static_cast<int32_t>(i), r, n, withTexts, std::max(texts, to) + pad2});
            r += n;
            withTexts = false;
        } while (r < row.recipientCount);
    }
    const double blank = blankHeight();
    for (int32_t b = 0; b < page.blankRows; ++b)
        pieces_.push_back({-1, 0, 0, false, blank});
}

void Ics309PdfPainter::drawPage(const Ics309Page& page) {
    text_.startPage();
    layOutForm(page);
    const double capacity = tableCapacity();
    auto fits = [&](double pt) {
        layOutRows(page, pt);
        return rowsHeight(page) <= capacity;
    };
    // The largest size, in quarter points, at which the page's rows fit.
    if (!fits(kTablePt) && fits(kFloorPt)) {
        int lo = static_cast<int>(kFloorPt * 4); // fits
        int hi = static_cast<int>(kTablePt * 4); // does not
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            (fits(mid / 4.0) ? lo : hi) = mid;
        }
        if (tablePt_ != lo / 4.0)
            fits(lo / 4.0);
    }
    stats_.smallestTablePt = std::min(stats_.smallestTablePt, tablePt_);

    cutIntoPieces(page);
    std::size_t first = 0;
    double used = 0;
    int sheets = 0;
    for (std::size_t k = 0; k < pieces_.size(); ++k) {
        if (k > first && used + pieces_[k].height > capacity) {
            drawSheet(first, k, sheets++ > 0);
            first = k;
            used = 0;
        }
        used += pieces_[k].height;
    }
    drawSheet(first, pieces_.size(), sheets++ > 0);
    if (sheets > 1)
        ++stats_.continuedPages;
}

void Ics309PdfPainter::rule(double x0, double y0, double x1, double y1) {
    cairo_move_to(cr_, x0, y0);
    cairo_line_to(cr_, x1, y1);
}

void Ics309PdfPainter::drawBlock(const TextBlock& block, double x, double y, double bandHeight) {
    // Vertically centred in its band, as the converter shows table cells.
    text_.draw(block, x, y + (bandHeight - block.height) / 2);
    if (block.overflows)
        ++stats_.overflowingTexts;
}

double Ics309PdfPainter::drawBand(const Band& band, double y, bool rules) {
    for (std::size_t i = 0; i < band.cells.size(); ++i) {
        const double pad = (band.edges[i + 1] - band.edges[i] - band.cells[i].width) / 2;
        drawBlock(band.cells[i], band.edges[i] + pad, y, band.height);
    }
    if (rules) {
        for (std::size_t i = 1; i + 1 < band.edges.size(); ++i)
            rule(band.edges[i], y, band.edges[i], y + band.height);
        rule(left_, y + band.height, left_ + formWidth_, y + band.height);
        cairo_stroke(cr_);
    }
    return y + band.height;
}

void Ics309PdfPainter::drawPiece(const Piece& piece, double y) {
    const double pad = padFor(tablePt_);
    if (piece.row >= 0) {
        const Row& row = rows_[static_cast<std::size_t>(piece.row)];
        if (piece.withTexts) {
            drawBlock(row.time, columns_[0] + pad, y, piece.height);
            drawBlock(row.sender, columns_[1] + pad, y, piece.height);
            drawBlock(row.subject, columns_[3] + pad, y, piece.height);
        }
        double to = 0;
        for (uint32_t r = 0; r < piece.count; ++r)
            to += recipients_[row.firstRecipient + piece.first + r].height;
        double ry = y + (piece.height - to) / 2;
        for (uint32_t r = 0; r < piece.count; ++r) {
            const TextBlock& block = recipients_[row.firstRecipient + piece.first + r];
            drawBlock(block, columns_[2] + pad, ry, block.height);
            ry += block.height;
        }
        stats_.recipientsDrawn += static_cast<int32_t>(piece.count);
    }
    for (std::size_t i = 1; i + 1 < columns_.size(); ++i)
        rule(columns_[i], y, columns_[i], y + piece.height);
    rule(left_, y + piece.height, left_ + formWidth_, y + piece.height);
    cairo_stroke(cr_);
}

void Ics309PdfPainter::drawSheet(std::size_t firstPiece, std::size_t endPiece, bool continued) {
    cairo_set_source_rgb(cr_, 0, 0, 0);
    cairo_set_line_width(cr_, kRuleWidth);
    double y = top_;
    y = drawBand(titleBand_, y, true);
    y = drawBand(periodBand_, y, true);
    y = drawBand(operatorBand_, y, true);
    cairo_save(cr_);
    cairo_set_source_rgb(cr_, kLogGrey, kLogGrey, kLogGrey);
    cairo_rectangle(cr_, left_, y, formWidth_, logBand_.height);
    cairo_fill(cr_);
    cairo_restore(cr_);
    y = drawBand(logBand_, y, true);
    y = drawBand(headingBand_, y, true);
    for (std::size_t k = firstPiece; k < endPiece; ++k) {
        drawPiece(pieces_[k], y);
        y += pieces_[k].height;
    }
    y = drawBand(continued ? continuedFooterBand_ : footerBand_, y, true);
    y = drawBand(generatedBand_, y, false);

    cairo_set_line_width(cr_, kFrameWidth);
    cairo_rectangle(cr_, left_, top_, formWidth_, y - top_);
    cairo_stroke(cr_);
    if (y > bottom_ + 0.5)
        ++stats_.overflowingSheets;
    cairo_show_page(cr_);
    ++stats_.sheets;
}

} // namespace corvane::pdf
