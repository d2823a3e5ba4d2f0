#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/ics309/ics309_form_sheet.h"
#include "core/ics309/ics309_pages.h"
#include "core/ics309/ics309_pdf.h"
#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_text.h"

namespace corvane::pdf {

// What the painter did, for the result and for tests that check the layout.
struct PdfLayoutStats {
    int32_t sheets = 0;
    double tablePt = 0;            // the smallest table text size of the report's pages
    int32_t overflowingTexts = 0;  // texts wider than their cell (expected: none)
    int32_t overflowingSheets = 0; // sheets whose content runs past the bottom margin
    int32_t recipientsDrawn = 0;   // recipient texts drawn, over every sheet
    int32_t continuedPages = 0;    // report pages that needed more than one sheet
};

// Draws report pages into a PdfDocument. Each page is the form of the
// HTML document: the header bands, the LOG bar, the table heading, the
// page's rows and blank rows, "Page i of N" with "ICS 309", and the generated
// line. The form variant (classic or numbered, ics309_form_sheet.h) says what
// the bands hold and what the table's columns are; everything else here is
// the same for both.
//
// The table's column widths are planned over the whole report before the
// first page (planReport), as a browser gives them to the texts of every page
// (planColumns). Each page's table text size is chosen just before the page
// is drawn (sizePage), so that the texts measured are the texts drawn: the
// largest size, down to kFloorPt, at which the page fits its sheet. The size
// is chosen per page, so
// that one heavy page does not make every other page small; the floor keeps
// every sheet readable. A page whose rows do not fit their sheet even at
// kFloorPt continues on further sheets at kTablePt; each further sheet
// repeats the form and the continuing message's time, sender and subject,
// marked "(continued)", and the footers number the page's sheets ("Page 95 of
// 1414, sheet 2 of 3"). Rows are laid out and drawn a sheet at a time: memory
// is bounded by a sheet, whatever one message holds.
class Ics309PdfPainter {
  public:
    static constexpr double kTablePt = 8.0;                   // table text when every page fits
    static constexpr double kFloorPt = 6.0;                   // the smallest table text drawn
    static constexpr std::size_t kColumns = kMaxTableColumns; // the most a form has

    Ics309PdfPainter(PdfDocument& out, const Ics309Pages& pages, PdfPageSize size);

    // Plans the column widths from every page of the report. pages is a
    // fresh walk over the same report as the painter's.
    void planReport(Ics309Pages& pages);

    // Draws page onto one sheet or more.
    void drawPage(const Ics309Page& page);

    const PdfLayoutStats& stats() const { return stats_; }
    const TextSetter& text() const { return text_; }

  private:
    struct Band {
        std::vector<double> edges; // x of each cell's left side, and the right side last
        std::vector<TextBlock> cells;
        std::vector<TextBlock> titles; // above the cells' texts; height 0 for none
        double height = 0;
    };
    // A band of the LOG table on a sheet: a message row or the part of one
    // that fits (its recipients_ from first), or a blank row.
    struct Piece {
        bool blank = false;
        std::array<TextBlock, kColumns> cells{}; // the list column's stays empty
        uint32_t first = 0;
        uint32_t count = 0;
        double height = 0;
    };

    void layOutForm(const Ics309Page& page);
    double sizePage(const Ics309Page& page);
    void layOutBand(Band& band, const FormBand& form);
    void layOutHeading();
    double formHeight() const;

    // The texts of row's cells, the list column's left empty.
    std::array<std::string_view, kColumns> cellTexts(const Ics309Row& row) const;
    double inner(std::size_t column, double pt) const;
    double lineHeight(double pt);
    // The height row takes at pt, or a value above limit as soon as it is
    // known to be (measuring only, nothing kept).
    double measureRow(const Ics309Page& page, const Ics309Row& row, double pt, double limit);
    bool pageFits(const Ics309Page& page, double pt);
    // narrowest: each column's longest piece that is not broken (a whole
    // address); floor: the longest piece an address may break into; widest:
    // the longest text.
    void planColumns(const std::array<double, kColumns>& narrowest,
                     const std::array<double, kColumns>& floor,
                     const std::array<double, kColumns>& widest);
    // planColumns when the narrowest widths exceed the form: width from need
    // (narrowest) down towards least (the floors).
    void shrinkColumns(const std::array<double, kColumns>& need,
                       const std::array<double, kColumns>& least, double messageWants,
                       std::array<double, kColumns>& width);
    // The text of column as it is laid out at pt: an address with its
    // breaks (valid until the next call).
    std::string_view shown(std::size_t column, std::string_view text, double pt);
    double wordWidth(std::string_view word);

    // Sheet by sheet drawing of one page.
    void startSheet(const Ics309Page& page, bool continued);
    void endSheet();
    // Places page's rows on its sheets, drawing them unless counting_;
    // returns the sheets it took.
    int32_t placePage(const Ics309Page& page);
    void layOutRowTexts(Piece& piece, const Ics309Row& row, bool continued);
    void placeRow(const Ics309Page& page, const Ics309Row& row);
    bool placeShortRow(const Ics309Page& page, const Ics309Row& row);
    void placeBlank();
    double pieceHeight(const Piece& piece) const;

    void drawSheet();
    // cellTag: the structure element of each cell's text ("P", "TH").
    // ruleFrom, ruleTo: the cells whose bottom is ruled (all by default).
    // cellTags: a tag for each cell instead of cellTag.
    double drawBand(const Band& band, double y, bool rules, const char* cellTag,
                    std::size_t ruleFrom = 0, std::size_t ruleTo = SIZE_MAX,
                    const char* const* cellTags = nullptr);
    void drawPiece(const Piece& piece, double y);
    void drawBlock(const TextBlock& block, double x, double y);
    void rule(double x0, double y0, double x1, double y1);

    static double padFor(double pt);
    std::vector<double> edgesFor(const std::vector<int32_t>& widths) const;

    PdfDocument& out_;
    TextSetter text_;
    double left_ = 0, top_ = 0, formWidth_ = 0, bottom_ = 0;
    std::unique_ptr<Ics309FormVariant> form_;
    std::vector<TableColumn> table_;
    std::size_t columnCount_ = 0;
    std::size_t listColumn_ = 0; // the recipients, one a line

    std::vector<Band> headerBands_, footerBands_;
    Band logBand_, groupBand_, headingBand_, generatedBand_; // groupBand_: may have no cells
    bool footerAtFoot_ = false;
    std::vector<double> columns_; // the LOG table's cell edges, for the whole report
    double tablePt_ = kTablePt;   // of the page being drawn
    std::string breakScratch_;
    // Looked up by string_view: no string made for a word already measured.
    struct WordHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };
    std::unordered_map<std::string, double, WordHash, std::equal_to<>>
        wordWidths_; // while planning

    // The sheet being filled.
    const Ics309Page* page_ = nullptr;
    bool continued_ = false;
    int32_t sheetsOfPage_ = 0;
    int32_t sheetsTotal_ = 1; // of the page being drawn
    bool counting_ = false;   // placing the page's rows only to count its sheets
    double used_ = 0;
    std::vector<Piece> pieces_;
    std::vector<TextBlock> recipients_;
    std::string continuedText_;
    PdfLayoutStats stats_;
};

} // namespace corvane::pdf
