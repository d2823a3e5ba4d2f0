#include "core/ics309/ics309_pdf_painter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/ics309/ics309_address_breaks.h"
#include "version.h"

namespace corvane::pdf {

namespace {

// Sans-serif as the HTML form asks for ("font-family:Arial"): Arial where it
// is installed, its metric twin Liberation Sans otherwise, and DejaVu Sans
// for what neither has. fontconfig falls back further, glyph by glyph.
constexpr const char* kFontFamily = "Arial, Liberation Sans, DejaVu Sans, sans-serif";

constexpr double kMillimetre = 72.0 / 25.4;
constexpr double kMargin = 10 * kMillimetre; // as the converter leaves round the form
constexpr double kRuleWidth = 0.5;
constexpr double kFrameWidth = 1.0;
constexpr double kLogGrey = 210.0 / 255.0; // the LOG bar's rgb(210,210,210)
// No cell narrower than this share of the form, whatever the widths say, so
// that every cell can hold a few characters.
constexpr double kNarrowestCell = 0.06;
// The message column keeps this share of the form while the other columns
// shrink (when they can), so that a subject never goes a word a line.
constexpr double kMessageShare = 1.0 / 3.0;
// and gives up at most down to this share where the addresses need it.
constexpr double kMessageFloorShare = 1.0 / 4.0;
// The continuing message's subject says so; never broken inside.
constexpr std::string_view kContinued = "(continued)";
// The table's headings, for the tags: a column's, and a group's over two.
constexpr const char* kColumnHeading = "TH /A << /O /Table /Scope /Column >>";
constexpr const char* kGroupHeading = "TH /A << /O /Table /Scope /Column /ColSpan 2 >>";
// A line the form breaks must fit Pango's box with a little to spare.
constexpr double kBreakSlack = 0.5;

} // namespace

Ics309PdfPainter::Ics309PdfPainter(PdfDocument& out, const Ics309Pages& pages, PdfPageSize size)
    : out_(out), text_(&out, kFontFamily) {
    left_ = kMargin;
    top_ = kMargin;
    formWidth_ = size.widthPt - 2 * kMargin;
    bottom_ = size.heightPt - kMargin;
    form_ = makeFormVariant(pages);
    table_ = form_->columns();
    columnCount_ = table_.size();
    listColumn_ = form_->listColumn();
    std::vector<int32_t> shares;
    for (const TableColumn& column : table_)
        shares.push_back(column.share);
    columns_ = edgesFor(shares);
    stats_.tablePt = kTablePt;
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

void Ics309PdfPainter::layOutBand(Band& band, const FormBand& form) {
    band.edges = edgesFor(form.widths);
    band.cells.clear();
    band.titles.clear();
    band.height = 0;
    std::size_t i = 0;
    for (const FormCell& cell : form.cells) {
        const double pad = padFor(cell.pt);
        const double inner = band.edges[i + 1] - band.edges[i] - 2 * pad;
        band.titles.push_back(cell.title.empty()
                                  ? TextBlock{}
                                  : text_.layOut(cell.title, inner, cell.pt, false, cell.align));
        // A box left empty keeps the height of one line.
        const std::string_view text = cell.text.empty() ? std::string_view(" ") : cell.text;
        band.cells.push_back(text_.layOut(text, inner, cell.pt, cell.bold, cell.align));
        band.height =
            std::max(band.height, band.titles.back().height + band.cells.back().height + 2 * pad);
        ++i;
    }
}

void Ics309PdfPainter::layOutHeading() {
    const double pad = padFor(kFormPt);
    // Headings over several columns, on a line of their own.
    groupBand_.edges.clear();
    groupBand_.cells.clear();
    groupBand_.height = 0;
    for (const HeadingGroup& group : form_->headingGroups()) {
        if (groupBand_.edges.empty())
            groupBand_.edges.push_back(columns_[group.first]);
        groupBand_.edges.push_back(columns_[group.last + 1]);
        groupBand_.cells.push_back(text_.layOut(
            group.text,
            groupBand_.edges.back() - groupBand_.edges[groupBand_.edges.size() - 2] - 2 * pad,
            kFormPt, true, TextAlign::Center));
        groupBand_.height = std::max(groupBand_.height, groupBand_.cells.back().height + 2 * pad);
    }
    headingBand_.edges = columns_;
    headingBand_.cells.clear();
    headingBand_.height = 0;
    for (std::size_t i = 0; i < columnCount_; ++i) {
        headingBand_.cells.push_back(text_.layOut(table_[i].heading,
                                                  columns_[i + 1] - columns_[i] - 2 * pad, kFormPt,
                                                  true, TextAlign::Center));
        headingBand_.height = std::max(headingBand_.height, headingBand_.cells[i].height + 2 * pad);
    }
}

double Ics309PdfPainter::formHeight() const {
    double height =
        logBand_.height + groupBand_.height + headingBand_.height + generatedBand_.height;
    for (const Band& band : headerBands_)
        height += band.height;
    for (const Band& band : footerBands_)
        height += band.height;
    return height;
}

std::array<std::string_view, Ics309PdfPainter::kColumns>
Ics309PdfPainter::cellTexts(const Ics309Row& row) const {
    return form_->cellTexts(row);
}

double Ics309PdfPainter::inner(std::size_t column, double pt) const {
    return columns_[column + 1] - columns_[column] - 2 * padFor(pt);
}

double Ics309PdfPainter::lineHeight(double pt) {
    return text_.lineHeight(pt, false);
}

void Ics309PdfPainter::layOutForm(const Ics309Page& page) {
    const FormSheet sheet = form_->sheet(page, sheetsOfPage_ + 1, sheetsTotal_);
    headerBands_.resize(sheet.header.size());
    for (std::size_t i = 0; i < sheet.header.size(); ++i)
        layOutBand(headerBands_[i], sheet.header[i]);
    layOutBand(logBand_, sheet.logBar);
    layOutHeading();
    footerBands_.resize(sheet.footer.size());
    for (std::size_t i = 0; i < sheet.footer.size(); ++i)
        layOutBand(footerBands_[i], sheet.footer[i]);
    layOutBand(generatedBand_, sheet.generated);
    footerAtFoot_ = sheet.footerAtFoot;
}

// ---- Planning: column widths and the one table text size ----

double Ics309PdfPainter::wordWidth(std::string_view word) {
    // The same senders, recipients and words come back on many rows.
    if (auto it = wordWidths_.find(word); it != wordWidths_.end())
        return it->second;
    if (wordWidths_.size() > 100000)
        wordWidths_.clear();
    const double width = text_.naturalWidth(word, kTablePt, false);
    // A whole text of several words is seldom seen twice.
    if (word.find(' ') == std::string_view::npos)
        wordWidths_.emplace(word, width);
    return width;
}

void Ics309PdfPainter::planColumns(const std::array<double, kColumns>& narrowest,
                                   const std::array<double, kColumns>& floor,
                                   const std::array<double, kColumns>& widest) {
    // As a browser lays out a table: the form's shares stand when they leave
    // every column its narrowest width (its longest piece that is not
    // broken, a whole address); otherwise each column gets its narrowest
    // width and the rest is shared by the form's proportions. When the
    // narrowest widths with the message's third exceed the form, every
    // column shrinks by its share instead (shrinkColumns).
    std::array<double, kColumns> share{};
    std::array<double, kColumns> need{};
    std::array<double, kColumns> least{};
    std::array<double, kColumns> most{};
    double shareSum = 0;
    const double pad2 = 2 * padFor(kTablePt) + 0.5; // half a point to spare for rounding
    for (std::size_t i = 0; i < columnCount_; ++i) {
        share[i] = columns_[i + 1] - columns_[i];
        shareSum += share[i];
        need[i] = narrowest[i] + pad2;
        least[i] = std::min(need[i], floor[i] + pad2);
        most[i] = std::max(need[i], widest[i] + pad2);
    }
    bool sharesHold = true;
    for (std::size_t i = 0; i < columnCount_; ++i)
        sharesHold = sharesHold && share[i] >= need[i];
    if (sharesHold)
        return;
    const std::size_t message = columnCount_ - 1;
    const double messageWants =
        std::max(need[message], std::min(most[message], kMessageShare * formWidth_));
    double needSum = messageWants;
    for (std::size_t i = 0; i < message; ++i)
        needSum += need[i];
    std::array<double, kColumns> width = need;
    if (needSum > formWidth_) {
        shrinkColumns(need, least, messageWants, width);
        needSum = formWidth_;
    } else {
        width[message] = messageWants;
    }
    // The rest by the form's proportions, but no column wider than its
    // longest line while another could still use the room: a time column
    // never takes width the subjects need.
    std::array<bool, kColumns> full{};
    double rest = std::max(0.0, formWidth_ - needSum);
    for (std::size_t round = 0; round < columnCount_ && rest > 0.01; ++round) {
        double open = 0;
        for (std::size_t i = 0; i < columnCount_; ++i)
            if (!full[i])
                open += share[i];
        if (open <= 0)
            break;
        double given = 0;
        for (std::size_t i = 0; i < columnCount_; ++i) {
            if (full[i])
                continue;
            double add = rest * share[i] / open;
            if (width[i] + add >= most[i]) {
                add = std::max(0.0, most[i] - width[i]);
                full[i] = true;
            }
            width[i] += add;
            given += add;
        }
        rest -= given;
        if (given <= 0.01)
            break;
    }
    if (rest > 0.01) // every column has its longest line: the rest as the form shares it
        for (std::size_t i = 0; i < columnCount_; ++i)
            width[i] += rest * share[i] / shareSum;
    std::vector<double> edges{left_};
    for (std::size_t i = 0; i < columnCount_; ++i)
        edges.push_back(edges.back() + width[i]);
    edges.back() = left_ + formWidth_;
    columns_ = edges;
}

void Ics309PdfPainter::shrinkColumns(const std::array<double, kColumns>& need,
                                     const std::array<double, kColumns>& least, double messageWants,
                                     std::array<double, kColumns>& width) {
    // The columns that do not wrap (the time) keep their width. The others
    // give up width in steps, each column by its share of what has to go:
    // from the width that holds their longest piece whole (a whole address)
    // at full size to the width that holds it whole at the smallest size
    // (so that a page set smaller still shows each address on one line),
    // while the message keeps its third of the form; then the message goes
    // down to a quarter; then the addresses down to their longest piece
    // between breaks. Only when even those exceed the form does every
    // column shrink below them in proportion, pieces breaking inside as a
    // last resort.
    const std::size_t message = columnCount_ - 1;
    const double scale = kFloorPt / kTablePt;
    const double floorPad = 2 * padFor(kFloorPt) + kBreakSlack + 0.01;
    const double messageFloor =
        std::max(least[message], std::min(messageWants, kMessageFloorShare * formWidth_));
    std::array<double, kColumns> fit{};
    double fixed = 0, needSum = 0, fitSum = 0, leastSum = 0;
    for (std::size_t i = 0; i < message; ++i) {
        if (!table_[i].wraps) {
            fixed += need[i];
            continue;
        }
        fit[i] = table_[i].addresses
                     ? std::clamp((need[i] - 2 * padFor(kTablePt) - 0.5) * scale + floorPad,
                                  least[i], need[i])
                     : need[i];
        needSum += need[i];
        fitSum += fit[i];
        leastSum += least[i];
    }
    // Between two steps: from (to) at room == total of from, to at total of to.
    auto between = [&](const std::array<double, kColumns>& from,
                       const std::array<double, kColumns>& to, double fromSum, double toSum,
                       double room) {
        const double t =
            fromSum > toSum ? std::clamp((room - toSum) / (fromSum - toSum), 0.0, 1.0) : 1.0;
        for (std::size_t i = 0; i < message; ++i)
            if (table_[i].wraps)
                width[i] = to[i] + (from[i] - to[i]) * t;
    };
    const double open = formWidth_ - fixed;
    double messageWidth = messageWants;
    if (open - messageWants >= fitSum) {
        between(need, fit, needSum, fitSum, open - messageWants);
    } else if (open - messageFloor >= fitSum) {
        between(fit, fit, fitSum, fitSum, 0);
    } else if (open - messageFloor - fit[listColumn_] >= leastSum - least[listColumn_]) {
        // The recipients' column keeps them whole at the smallest size the
        // longest: it holds several a row, each line of it counts again.
        std::array<double, kColumns> keepList = least;
        keepList[listColumn_] = fit[listColumn_];
        between(fit, keepList, fitSum, leastSum - least[listColumn_] + fit[listColumn_],
                open - messageFloor);
    } else if (open - messageFloor >= leastSum) {
        between(fit, least, fitSum, leastSum, open - messageFloor);
    } else {
        messageWidth = least[message];
        const double room = std::max(0.0, open - messageWidth);
        for (std::size_t i = 0; i < message; ++i)
            if (table_[i].wraps)
                width[i] = least[i] * std::min(1.0, room / std::max(leastSum, 1.0));
    }
    double used = 0;
    for (std::size_t i = 0; i < message; ++i) {
        if (!table_[i].wraps)
            width[i] = need[i];
        used += width[i];
    }
    width[message] = std::max(messageWidth < messageWants ? messageFloor : 0.0, formWidth_ - used);
}

std::string_view Ics309PdfPainter::shown(std::size_t column, std::string_view text, double pt) {
    if (!table_[column].addresses)
        return text;
    const MeasureText measure = [&](std::string_view piece) {
        return text_.naturalWidth(piece, pt, false);
    };
    return breakAddress(text, inner(column, pt) - kBreakSlack, measure, breakScratch_);
}

double Ics309PdfPainter::measureRow(const Ics309Page& page, const Ics309Row& row, double pt,
                                    double limit) {
    const double pad2 = 2 * padFor(pt);
    const auto texts = cellTexts(row);
    double height = 0;
    for (std::size_t c = 0; c < columnCount_; ++c)
        if (c != listColumn_)
            height = std::max(height, text_.height(shown(c, texts[c], pt), inner(c, pt), pt, false,
                                                   table_[c].align));
    double list = 0;
    for (std::string_view address : page.recipients(row)) {
        list += text_.height(shown(listColumn_, address, pt), inner(listColumn_, pt), pt, false,
                             TextAlign::Left);
        if (list + pad2 > limit)
            return list + pad2; // enough to know it does not fit
    }
    return std::max(height, list) + pad2;
}

bool Ics309PdfPainter::pageFits(const Ics309Page& page, double pt) {
    const double capacity = bottom_ - top_ - formHeight();
    double used = page.blankRows * (lineHeight(pt) + 2 * padFor(pt));
    for (const Ics309Row& row : page.rows) {
        if (used > capacity)
            return false;
        used += measureRow(page, row, pt, capacity - used);
    }
    return used <= capacity;
}

void Ics309PdfPainter::planReport(Ics309Pages& pages) {
    Ics309Page page;
    // The columns: every text's longest unbreakable piece, over the report.
    std::array<double, kColumns> narrowest{};
    std::array<double, kColumns> floor{};
    std::array<double, kColumns> widest{};
    const MeasureText measure = [&](std::string_view piece) { return wordWidth(piece); };
    auto longestWord = [&](std::size_t column, std::string_view text) {
        const double whole = wordWidth(text);
        widest[column] = std::max(widest[column], whole);
        if (!table_[column].wraps) {
            narrowest[column] = std::max(narrowest[column], whole);
            return;
        }
        if (table_[column].addresses)
            floor[column] = std::max(floor[column], widestAddressPiece(text, measure));
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find(' ', start);
            if (end == std::string_view::npos)
                end = text.size();
            if (end > start)
                narrowest[column] =
                    std::max(narrowest[column], wordWidth(text.substr(start, end - start)));
            start = end + 1;
        }
    };
    while (pages.next(page)) {
        for (const Ics309Row& row : page.rows) {
            const auto texts = cellTexts(row);
            for (std::size_t c = 0; c < columnCount_; ++c)
                if (c != listColumn_)
                    longestWord(c, texts[c]);
            for (std::string_view address : page.recipients(row))
                longestWord(listColumn_, address);
        }
    }
    // A heading stays on one line, as in the HTML: its column is never
    // narrower than it, even when no row fills the column.
    // The subject's "(continued)" is never broken either.
    const std::size_t message = columnCount_ - 1;
    narrowest[message] = std::max(narrowest[message], wordWidth(kContinued));
    for (std::size_t c = 0; c < columnCount_; ++c) {
        const double heading = text_.naturalWidth(table_[c].heading, kFormPt, true);
        narrowest[c] = std::max(narrowest[c], heading);
        widest[c] = std::max(widest[c], heading);
        // Only addresses break between pieces; the rest at blanks.
        floor[c] = table_[c].addresses ? std::max(floor[c], heading) : narrowest[c];
    }
    wordWidths_.clear();
    wordWidths_.rehash(0);
    planColumns(narrowest, floor, widest);

    stats_.tablePt = kTablePt;
    pages.rewind();
}

// The page's table text size: the largest, in quarter points, at which the
// page fits its sheet; negative when the page does not fit even at the
// floor and goes on over further sheets at the full size. Chosen just before
// the page is drawn, so that the texts measured here are the ones drawn.
double Ics309PdfPainter::sizePage(const Ics309Page& page) {
    text_.startPage();
    sheetsOfPage_ = 0;
    sheetsTotal_ = 1;
    layOutForm(page);
    double pt = kTablePt;
    bool overfull = false;
    if (pageFits(page, kTablePt)) {
        // the full size
    } else if (!pageFits(page, kFloorPt)) {
        overfull = true;
    } else {
        int lo = static_cast<int>(kFloorPt * 4); // fits
        int hi = static_cast<int>(kTablePt * 4); // does not
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            (pageFits(page, mid / 4.0) ? lo : hi) = mid;
        }
        pt = lo / 4.0;
    }
    stats_.tablePt = std::min(stats_.tablePt, pt);
    return overfull ? -pt : pt;
}

// ---- Drawing, a sheet at a time ----

void Ics309PdfPainter::startSheet(const Ics309Page& page, bool continued) {
    text_.startPage();
    continued_ = continued;
    layOutForm(page);
    pieces_.clear();
    recipients_.clear();
    used_ = 0;
}

void Ics309PdfPainter::endSheet() {
    if (!counting_)
        drawSheet();
    ++sheetsOfPage_;
}

void Ics309PdfPainter::layOutRowTexts(Piece& piece, const Ics309Row& row, bool continued) {
    const auto texts = cellTexts(row);
    for (std::size_t c = 0; c < columnCount_; ++c) {
        if (c == listColumn_)
            continue;
        std::string_view text = texts[c];
        // The continuing message's subject says that its row goes on from
        // the sheet before.
        if (continued && c + 1 == columnCount_) {
            continuedText_.assign(text);
            if (!continuedText_.empty())
                continuedText_ += ' ';
            continuedText_ += kContinued;
            text = continuedText_;
        }
        piece.cells[c] = text_.layOut(shown(c, text, tablePt_), inner(c, tablePt_), tablePt_, false,
                                      table_[c].align);
    }
}

double Ics309PdfPainter::pieceHeight(const Piece& piece) const {
    double height = 0;
    for (std::size_t c = 0; c < columnCount_; ++c)
        if (c != listColumn_)
            height = std::max(height, piece.cells[c].height);
    return height;
}

bool Ics309PdfPainter::placeShortRow(const Ics309Page& page, const Ics309Row& row) {
    // Most rows: laid out whole, then placed, on the next sheet when they do
    // not fit the rest of this one (laid out again there: a new sheet
    // empties the text store).
    const double pad2 = 2 * padFor(tablePt_);
    const double capacity = bottom_ - top_ - formHeight();
    for (int attempt = 0; attempt < 2; ++attempt) {
        Piece piece;
        layOutRowTexts(piece, row, false);
        double list = 0;
        piece.first = static_cast<uint32_t>(recipients_.size());
        for (std::string_view address : page.recipients(row)) {
            recipients_.push_back(text_.layOut(shown(listColumn_, address, tablePt_),
                                               inner(listColumn_, tablePt_), tablePt_, false,
                                               TextAlign::Left));
            list += recipients_.back().height;
            ++piece.count;
        }
        piece.height = std::max(pieceHeight(piece), list) + pad2;
        if (piece.height > capacity) { // taller than a sheet: placed piece by piece
            recipients_.resize(piece.first);
            return false;
        }
        if (pieces_.empty() || used_ + piece.height <= capacity) {
            pieces_.push_back(piece);
            used_ += piece.height;
            return true;
        }
        endSheet();
        startSheet(page, true);
    }
    return false;
}

void Ics309PdfPainter::placeRow(const Ics309Page& page, const Ics309Row& row) {
    constexpr uint32_t kShortRow = 64; // recipients laid out before the row is placed
    if (row.recipientCount <= kShortRow && placeShortRow(page, row))
        return;
    const double pad2 = 2 * padFor(tablePt_);
    double capacity = bottom_ - top_ - formHeight();
    const double whole = measureRow(page, row, tablePt_, capacity);
    // A row that fits a sheet is never split: it starts the next sheet.
    // A taller one starts here when at least its first line fits.
    const double first = whole <= capacity ? whole : pad2 + 2 * lineHeight(tablePt_);
    if (!pieces_.empty() && used_ + first > capacity) {
        endSheet();
        startSheet(page, true);
        capacity = bottom_ - top_ - formHeight();
    }
    Piece piece;
    layOutRowTexts(piece, row, false);
    double texts = pieceHeight(piece);
    double list = 0;
    piece.first = static_cast<uint32_t>(recipients_.size());
    for (std::string_view address : page.recipients(row)) {
        TextBlock block =
            text_.layOut(shown(listColumn_, address, tablePt_), inner(listColumn_, tablePt_),
                         tablePt_, false, TextAlign::Left);
        if (piece.count > 0 && std::max(texts, list + block.height) + pad2 > capacity - used_) {
            piece.height = std::max(texts, list) + pad2;
            pieces_.push_back(piece);
            used_ += piece.height;
            endSheet();
            startSheet(page, true);
            capacity = bottom_ - top_ - formHeight();
            piece = Piece{};
            layOutRowTexts(piece, row, true);
            texts = pieceHeight(piece);
            list = 0;
            // The sheet's text store was emptied: lay the address out again.
            block = text_.layOut(shown(listColumn_, address, tablePt_),
                                 inner(listColumn_, tablePt_), tablePt_, false, TextAlign::Left);
        }
        recipients_.push_back(block);
        ++piece.count;
        list += block.height;
    }
    piece.height = std::max(texts, list) + pad2;
    pieces_.push_back(piece);
    used_ += piece.height;
}

void Ics309PdfPainter::placeBlank() {
    // Blank rows fill a page up to its row count; where a page had to go on
    // over further sheets, those that no longer fit are left out.
    const double height = lineHeight(tablePt_) + 2 * padFor(tablePt_);
    if (used_ + height > bottom_ - top_ - formHeight() + 0.01)
        return;
    Piece piece;
    piece.blank = true;
    piece.height = height;
    pieces_.push_back(piece);
    used_ += height;
}

int32_t Ics309PdfPainter::placePage(const Ics309Page& page) {
    sheetsOfPage_ = 0;
    startSheet(page, false);
    for (const Ics309Row& row : page.rows)
        placeRow(page, row);
    for (int32_t b = 0; b < page.blankRows; ++b)
        placeBlank();
    endSheet();
    return sheetsOfPage_;
}

void Ics309PdfPainter::drawPage(const Ics309Page& page) {
    const double planned = sizePage(page);
    page_ = &page;
    tablePt_ = std::fabs(planned);
    sheetsTotal_ = 1;
    if (planned < 0) {
        // The footers number the page's sheets: count them first, again
        // while the count's own text changes how many there are.
        counting_ = true;
        int32_t guess = 2;
        for (int round = 0; round < 4; ++round) {
            sheetsTotal_ = guess;
            const int32_t counted = placePage(page);
            if (counted == guess)
                break;
            guess = counted;
        }
        sheetsTotal_ = guess;
        counting_ = false;
    }
    if (placePage(page) > 1)
        ++stats_.continuedPages;
    page_ = nullptr;
}

void Ics309PdfPainter::rule(double x0, double y0, double x1, double y1) {
    out_.moveTo(x0, y0);
    out_.lineTo(x1, y1);
}

void Ics309PdfPainter::drawBlock(const TextBlock& block, double x, double y) {
    text_.draw(block, x, y);
    if (block.overflows)
        ++stats_.overflowingTexts;
}

double Ics309PdfPainter::drawBand(const Band& band, double y, bool rules, const char* cellTag,
                                  std::size_t ruleFrom, std::size_t ruleTo,
                                  const char* const* cellTags) {
    for (std::size_t i = 0; i < band.cells.size(); ++i) {
        const TextBlock& block = band.cells[i];
        const double pad = (band.edges[i + 1] - band.edges[i] - block.width) / 2;
        const char* tag = cellTags != nullptr ? cellTags[i] : cellTag;
        // Vertically centred in its band, as the form's header cells are.
        double top = y + (band.height - block.height) / 2;
        if (i < band.titles.size() && band.titles[i].height > 0) {
            const TextBlock& title = band.titles[i];
            top = y + (band.height - title.height - block.height) / 2;
            text_.beginTag("P");
            drawBlock(title, band.edges[i] + pad, top);
            text_.endTag("P");
            top += title.height;
        }
        text_.beginTag(tag);
        drawBlock(block, band.edges[i] + pad, top);
        text_.endTag(tag);
    }
    if (rules) {
        for (std::size_t i = 1; i + 1 < band.edges.size(); ++i)
            rule(band.edges[i], y, band.edges[i], y + band.height);
        ruleTo = std::min(ruleTo, band.cells.size());
        if (ruleFrom < ruleTo)
            rule(band.edges[ruleFrom], y + band.height, band.edges[ruleTo], y + band.height);
    }
    return y + band.height;
}

void Ics309PdfPainter::drawPiece(const Piece& piece, double y) {
    const double pad = padFor(tablePt_);
    if (!piece.blank) {
        // Cell by cell from left to right, so that the text copied out of
        // the PDF reads in the order of the columns; every text starts at
        // its cell's top.
        text_.beginTag("TR");
        for (std::size_t c = 0; c < columnCount_; ++c) {
            text_.beginTag("TD");
            if (c != listColumn_) {
                drawBlock(piece.cells[c], columns_[c] + pad, y + pad);
            } else {
                // One element a recipient, so that the addresses read apart.
                double ry = y + pad;
                for (uint32_t r = 0; r < piece.count; ++r) {
                    const TextBlock& block = recipients_[piece.first + r];
                    text_.beginTag("P");
                    drawBlock(block, columns_[c] + pad, ry);
                    text_.endTag("P");
                    ry += block.height;
                }
            }
            text_.endTag("TD");
        }
        text_.endTag("TR");
        stats_.recipientsDrawn += static_cast<int32_t>(piece.count);
    }
    // The column rules are drawn once for all the sheet's rows (drawSheet).
    rule(left_, y + piece.height, left_ + formWidth_, y + piece.height);
}

void Ics309PdfPainter::drawSheet() {
    // The LOG bar's grey first, under its rules and text. Then every rule of
    // the sheet goes into one path, stroked once, and the texts are shown
    // last, one run per font: a few large drawing operations per sheet
    // instead of hundreds of small ones.
    out_.beginPage();
    double y = top_;
    for (const Band& band : headerBands_)
        y += band.height;
    out_.fillRect(left_, y, formWidth_, logBand_.height, kLogGrey);
    // The tagged PDF's structure, in reading order: the header block, the
    // LOG table with its heading row, the footer.
    y = top_;
    text_.beginTag("Div");
    for (const Band& band : headerBands_)
        y = drawBand(band, y, true, "P");
    text_.endTag("Div");
    text_.beginTag("Table");
    y = drawBand(logBand_, y, true, "Caption");
    if (!groupBand_.cells.empty()) {
        // A group heading's bottom is ruled under the group only: the cells
        // of one column go on into the heading line below.
        std::size_t from = 0, to = groupBand_.cells.size();
        const auto& groups = form_->headingGroups();
        while (from < to && groups[from].first == groups[from].last && groups[from].text.empty())
            ++from;
        while (to > from && groups[to - 1].first == groups[to - 1].last &&
               groups[to - 1].text.empty())
            --to;
        // Each heading says which columns it heads.
        std::vector<const char*> tags;
        tags.reserve(groups.size());
        for (const HeadingGroup& group : groups)
            tags.push_back(group.last > group.first ? kGroupHeading : kColumnHeading);
        text_.beginTag("TR");
        y = drawBand(groupBand_, y, true, "TH", from, to, tags.data());
        text_.endTag("TR");
    }
    text_.beginTag("TR");
    y = drawBand(headingBand_, y, true, kColumnHeading);
    text_.endTag("TR");
    const double rowsTop = y;
    for (const Piece& piece : pieces_) {
        drawPiece(piece, y);
        y += piece.height;
    }
    text_.endTag("Table");
    if (footerAtFoot_) {
        double footer = generatedBand_.height;
        for (const Band& band : footerBands_)
            footer += band.height;
        y = std::max(y, bottom_ - footer);
    }
    if (y > rowsTop)
        for (std::size_t i = 1; i + 1 < columns_.size(); ++i)
            rule(columns_[i], rowsTop, columns_[i], y);
    text_.beginTag("Div");
    for (const Band& band : footerBands_)
        y = drawBand(band, y, true, "P");
    y = drawBand(generatedBand_, y, false, "P");
    text_.endTag("Div");
    out_.stroke(kRuleWidth);
    text_.flush();

    out_.rectangle(left_, top_, formWidth_, y - top_);
    out_.stroke(kFrameWidth);
    if (y > bottom_ + 0.5)
        ++stats_.overflowingSheets;
    out_.endPage();
    ++stats_.sheets;
}

} // namespace corvane::pdf
