#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/ics309/ics309_pages.h"
#include "core/pdf/text_align.h"

namespace corvane {

// What the two ICS-309 forms draw differently: the bands above and below the
// LOG table and the table's columns, with their texts and widths. The PDF
// painter (ics309_pdf_painter.h) and the numbered form's HTML
// (ics309_numbered_html.h) both draw from this description; the painter's
// table planning, sheets and drawing are the same for both forms.

inline constexpr std::size_t kMaxTableColumns = 6;
inline constexpr double kBigPt = 10.0; // <big> of the title and TASK #
inline constexpr double kFormPt = 8.0; // every other text of the form

// One column of the LOG table: its heading, how its texts sit in the cell,
// its share of the form (the HTML's width in pixels), whether its texts
// may wrap at blanks (a time is never broken), whether they are addresses
// (which break after an at sign or a dot, ics309_address_breaks.h) and
// whether the column is left for the receiving station to fill in by hand.
struct TableColumn {
    std::string_view heading;
    pdf::TextAlign align;
    int32_t share;
    bool wraps;
    bool addresses = false;
    bool byHand = false;
};

// A heading over several columns (FROM over its call sign and message number).
struct HeadingGroup {
    std::string_view text;
    std::size_t first;
    std::size_t last;
};

// A cell of a band; a numbered box has its title above its value, each
// read as an element of its own. A line separator (U+2028) in text starts a
// new line; a box left empty keeps the height of one line.
struct FormCell {
    std::string text;
    double pt;
    bool bold;
    pdf::TextAlign align;
    std::string title = {};
};

// A band of boxes across the form, with the widths of the HTML in pixels
// (the generated line's band: shares of the form's width).
struct FormBand {
    std::vector<int32_t> widths;
    std::vector<FormCell> cells;
};

// The bands of one sheet, top to bottom around the LOG table.
struct FormSheet {
    std::vector<FormBand> header;
    FormBand logBar;
    std::vector<FormBand> footer;
    FormBand generated;
    // The footer stands at the foot of the sheet, the table's columns
    // running down to it, as on the paper form; else right under the rows.
    bool footerAtFoot = false;
};

class Ics309FormVariant {
  public:
    virtual ~Ics309FormVariant() = default;

    const std::vector<TableColumn>& columns() const { return columns_; }
    // The column of the recipients, one a line.
    std::size_t listColumn() const { return listColumn_; }
    // Empty for a one-line heading.
    const std::vector<HeadingGroup>& headingGroups() const { return groups_; }

    // The texts of row's cells; the list column's stays empty.
    virtual std::array<std::string_view, kMaxTableColumns>
    cellTexts(const Ics309Row& row) const = 0;
    // The bands of sheet (1..sheets) of page: a page whose rows do not fit
    // one sheet goes on over further sheets, each numbered in the footer.
    virtual FormSheet sheet(const Ics309Page& page, int32_t sheet, int32_t sheets) const = 0;

  protected:
    std::vector<TableColumn> columns_;
    std::size_t listColumn_ = 0;
    std::vector<HeadingGroup> groups_;
};

// The form of the pages' layout: classic or numbered.
std::unique_ptr<Ics309FormVariant> makeFormVariant(const Ics309Pages& pages);

} // namespace corvane
