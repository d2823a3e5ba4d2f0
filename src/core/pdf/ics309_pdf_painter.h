#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include <cairo.h>

#include "core/pdf/ics309_pages.h"
#include "core/pdf/ics309_pdf.h"
#include "core/pdf/pdf_text.h"

namespace corvane::pdf {

// What the painter did, for the result and for tests that check the layout.
struct PdfLayoutStats {
    int32_t sheets = 0;
    double smallestTablePt = 0;    // the smallest table text size any page needed
    int32_t overflowingTexts = 0;  // texts wider than their cell (expected: none)
    int32_t overflowingSheets = 0; // sheets whose content runs past the bottom margin
    int32_t recipientsDrawn = 0;   // recipient texts drawn, over every sheet
    int32_t continuedPages = 0;    // report pages that needed more than one sheet
};

// Draws report pages onto a cairo PDF surface, one page at a time. Each page
// is the form of the HTML document: the header block, the LOG bar, the table
// heading, the page's rows and blank rows, "Page i of N" with "ICS 309", and
// the generated line. A page whose rows do not fit its sheet gets smaller
// table text, down to kFloorPt; past that it continues on further sheets,
// each with the header block and the table heading again and the footer
// "Page i of N (continued)".
class Ics309PdfPainter {
  public:
    static constexpr double kTablePt = 8.0; // table text when the rows fit
    static constexpr double kFloorPt = 6.0; // the smallest table text drawn

    Ics309PdfPainter(cairo_t* cr, const Ics309Pages& pages, PdfPageSize size);

    // Draws page onto one sheet or more; every sheet is ended by cairo_show_page.
    void drawPage(const Ics309Page& page);

    const PdfLayoutStats& stats() const { return stats_; }
    int unknownGlyphs() const { return text_.unknownGlyphs(); }

  private:
    struct Row {
        TextBlock time, sender, subject;
        uint32_t firstRecipient = 0; // into recipients_
        uint32_t recipientCount = 0;
        double textsHeight = 0; // the tallest of time, sender and subject
    };
    // A band of the LOG table on a sheet: a message row, part of one (its
    // recipients from first, with or without the other cells), or a blank row.
    struct Piece {
        int32_t row = -1; // -1: a blank row
        uint32_t first = 0;
        uint32_t count = 0;
        bool withTexts = true;
        double height = 0;
    };
    struct Band {
        std::vector<double> edges; // x of each cell's left side, and the right side last
        std::vector<TextBlock> cells;
        double height = 0;
    };

    struct CellText {
        std::string_view text;
        double pt;
        bool bold;
        TextAlign align;
    };

    void layOutForm(const Ics309Page& page);
    void layOutBand(Band& band, const std::vector<int32_t>& widths,
                    std::initializer_list<CellText> cells);
    void layOutRows(const Ics309Page& page, double sizePt);
    double rowsHeight(const Ics309Page& page);
    double tableCapacity() const;
    void cutIntoPieces(const Ics309Page& page);

    void drawSheet(std::size_t firstPiece, std::size_t endPiece, bool continued);
    double drawBand(const Band& band, double y, bool rules);
    void drawPiece(const Piece& piece, double y);
    void drawBlock(const TextBlock& block, double x, double y, double bandHeight);
    void rule(double x0, double y0, double x1, double y1);

    static double padFor(double pt);
    double rowHeight(const Row& row) const;
    double blankHeight();
    std::vector<double> edgesFor(const std::vector<int32_t>& widths) const;

    cairo_t* cr_;
    const Ics309Pages& pages_;
    TextSetter text_;
    double left_ = 0, top_ = 0, formWidth_ = 0, bottom_ = 0;

    Band titleBand_, periodBand_, operatorBand_, logBand_, headingBand_, footerBand_,
        continuedFooterBand_, generatedBand_;
    std::vector<double> columns_; // the LOG table's cell edges
    double tablePt_ = kTablePt;
    std::vector<Row> rows_;
    std::vector<TextBlock> recipients_;
    std::vector<Piece> pieces_;
    PdfLayoutStats stats_;
};

} // namespace corvane::pdf
