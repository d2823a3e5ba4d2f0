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
constexpr double kRuleWidth = 0.5;
constexpr double kFrameWidth = 1.0;
constexpr double kLogGrey = 210.0 / 255.0; // the LOG bar's rgb(210,210,210)
// No cell narrower than this share of the form, whatever the widths say, so
// that every cell can hold a few characters.
constexpr double kNarrowestCell = 0.06;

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
    band.height = 0;
    std::size_t i = 0;
    for (const FormCell& cell : form.cells) {
        const double pad = padFor(cell.pt);
        const double inner = band.edges[i + 1] - band.edges[i] - 2 * pad;
        band.cells.push_back(text_.layOut(cell.text, inner, cell.pt, cell.bold, cell.align));
        band.height = std::max(band.height, band.cells.back().height + 2 * pad);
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
    const FormSheet sheet = form_->sheet(page, continued_);
    headerBands_.resize(sheet.header.size());
    for (std::size_t i = 0; i < sheet.header.size(); ++i)
        layOutBand(headerBands_[i], sheet.header[i]);
    layOutBand(logBand_, sheet.logBar);
    layOutHeading();
    footerBands_.resize(sheet.footer.size());
    for (std::size_t i = 0; i < sheet.footer.size(); ++i)
        layOutBand(footerBands_[i], sheet.footer[i]);
    layOutBand(generatedBand_, sheet.generated);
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
                                   const std::array<double, kColumns>& widest) {
    // As a browser lays out a table: the form's shares stand when they leave
    // every column its narrowest width (its longest piece that cannot be
    // broken); otherwise each column gets its narrowest width and the rest is
    // shared by the form's proportions. A piece wider than the whole form
    // can give it is broken: the widest columns are capped first.
    std::array<double, kColumns> share{};
    std::array<double, kColumns> need{};
    double shareSum = 0;
    for (std::size_t i = 0; i < columnCount_; ++i) {
        share[i] = columns_[i + 1] - columns_[i];
        shareSum += share[i];
        // Half a point to spare: the fast path and Pango may round apart.
        need[i] = narrowest[i] + 2 * padFor(kTablePt) + 0.5;
    }
    bool sharesHold = true;
    for (std::size_t i = 0; i < columnCount_; ++i)
        sharesHold = sharesHold && share[i] >= need[i];
    if (sharesHold)
        return;
    double needSum = 0;
    for (double n : need)
        needSum += n;
    if (needSum > formWidth_) {
        // The cap c with the sum of min(need, c) equal to the form's width.
        double lo = 0, hi = formWidth_;
        for (int step = 0; step < 50; ++step) {
            const double c = (lo + hi) / 2;
            double sum = 0;
            for (double n : need)
                sum += std::min(n, c);
            (sum > formWidth_ ? hi : lo) = c;
        }
        needSum = 0;
        for (double& n : need) {
            n = std::min(n, lo);
            needSum += n;
        }
    }
    // The rest by the form's proportions, but no column wider than its
    // longest line while another could still use the room: a time column
    // never takes width the subjects need.
    std::array<double, kColumns> width = need;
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
            const double most = widest[i] + 2 * padFor(kTablePt) + 0.5;
            double add = rest * share[i] / open;
            if (width[i] + add >= most) {
                add = std::max(0.0, most - width[i]);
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

double Ics309PdfPainter::measureRow(const Ics309Page& page, const Ics309Row& row, double pt,
                                    double limit) {
    const double pad2 = 2 * padFor(pt);
    const auto texts = cellTexts(row);
    double height = 0;
    for (std::size_t c = 0; c < columnCount_; ++c)
        if (c != listColumn_)
            height =
                std::max(height, text_.height(texts[c], inner(c, pt), pt, false, table_[c].align));
    double list = 0;
    for (std::string_view address : page.recipients(row)) {
        list += text_.height(address, inner(listColumn_, pt), pt, false, TextAlign::Left);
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
    std::array<double, kColumns> widest{};
    auto longestWord = [&](std::size_t column, std::string_view text) {
        const double whole = wordWidth(text);
        widest[column] = std::max(widest[column], whole);
        if (!table_[column].wraps) {
            narrowest[column] = std::max(narrowest[column], whole);
            return;
        }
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
    for (std::size_t c = 0; c < columnCount_; ++c) {
        const double heading = text_.naturalWidth(table_[c].heading, kFormPt, true);
        narrowest[c] = std::max(narrowest[c], heading);
        widest[c] = std::max(widest[c], heading);
    }
    wordWidths_.clear();
    wordWidths_.rehash(0);
    planColumns(narrowest, widest);

    // The table text size: the largest, in quarter points, at which every
    // page fits its sheet. A page that does not fit even at the floor goes on
    // over further sheets at the report's size and does not lower it.
    pages.rewind();
    tablePt_ = kTablePt;
    while (pages.next(page)) {
        text_.startPage();
        layOutForm(page);
        if (pageFits(page, tablePt_) || !pageFits(page, kFloorPt))
            continue;
        int lo = static_cast<int>(kFloorPt * 4); // fits
        int hi = static_cast<int>(tablePt_ * 4); // does not
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            (pageFits(page, mid / 4.0) ? lo : hi) = mid;
        }
        tablePt_ = lo / 4.0;
    }
    pages.rewind();
    stats_.tablePt = tablePt_;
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
            continuedText_ += continuedText_.empty() ? "(continued)" : " (continued)";
            text = continuedText_;
        }
        piece.cells[c] = text_.layOut(text, inner(c, tablePt_), tablePt_, false, table_[c].align);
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
            recipients_.push_back(text_.layOut(address, inner(listColumn_, tablePt_), tablePt_,
                                               false, TextAlign::Left));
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
            text_.layOut(address, inner(listColumn_, tablePt_), tablePt_, false, TextAlign::Left);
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
            block = text_.layOut(address, inner(listColumn_, tablePt_), tablePt_, false,
                                 TextAlign::Left);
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

void Ics309PdfPainter::drawPage(const Ics309Page& page) {
    page_ = &page;
    sheetsOfPage_ = 0;
    startSheet(page, false);
    for (const Ics309Row& row : page.rows)
        placeRow(page, row);
    for (int32_t b = 0; b < page.blankRows; ++b)
        placeBlank();
    endSheet();
    if (sheetsOfPage_ > 1)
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
                                  std::size_t ruleFrom, std::size_t ruleTo) {
    for (std::size_t i = 0; i < band.cells.size(); ++i) {
        const TextBlock& block = band.cells[i];
        const double pad = (band.edges[i + 1] - band.edges[i] - block.width) / 2;
        // Vertically centred in its band, as the form's header cells are.
        text_.beginTag(cellTag);
        drawBlock(block, band.edges[i] + pad, y + (band.height - block.height) / 2);
        text_.endTag(cellTag);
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
                double ry = y + pad;
                for (uint32_t r = 0; r < piece.count; ++r) {
                    const TextBlock& block = recipients_[piece.first + r];
                    drawBlock(block, columns_[c] + pad, ry);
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
        text_.beginTag("TR");
        y = drawBand(groupBand_, y, true, "TH", from, to);
        text_.endTag("TR");
    }
    text_.beginTag("TR");
    y = drawBand(headingBand_, y, true, "TH");
    text_.endTag("TR");
    const double rowsTop = y;
    for (const Piece& piece : pieces_) {
        drawPiece(piece, y);
        y += piece.height;
    }
    text_.endTag("Table");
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
