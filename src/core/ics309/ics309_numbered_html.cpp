#include "core/ics309/ics309_numbered_html.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

namespace {

constexpr int32_t kCellPadding = 3;

// A band of the form: one row of boxes in a table of its own, inside the
// form's frame, so that each band keeps its own cell widths.
constexpr const char* kBandOpen =
    "<tr><td><table border=\"1\" cellspacing=\"0\" cellpadding=\"%d\" "
    "frame=\"void\" style=\"font-family:Arial;width:100%%;\">\n";
constexpr const char* kBandClose = "</table></td></tr>\n";

// The log's band: its columns fixed to the form's widths, so that a long
// text wraps in its cell (a word wider than the cell broken inside) rather
// than widening the table past the paper.
constexpr const char* kLogOpen =
    "<tr><td><table border=\"1\" cellspacing=\"0\" cellpadding=\"%d\" "
    "frame=\"void\" style=\"font-family:Arial;width:100%%;table-layout:fixed;\">\n";

// The generated line's band: no rules, each cell as wide as its text.
constexpr const char* kGeneratedOpen =
    "<tr><td><table border=\"0\" cellspacing=\"0\" cellpadding=\"%d\" "
    "style=\"font-family:Arial;width:100%%;\"><tr>";
constexpr const char* kGeneratedClose = "</tr></table></td></tr>\n";

const char* alignAttribute(pdf::TextAlign align) {
    switch (align) {
    case pdf::TextAlign::Center:
        return " align=\"center\"";
    case pdf::TextAlign::Right:
        return " align=\"right\"";
    case pdf::TextAlign::Left:
        break;
    }
    return "";
}

// text escaped, a line separator (the period box's two limits, the Time
// heading's zone) written as a line break.
void appendLines(ReportBuffer& out, std::string_view text) {
    constexpr std::string_view kLineSeparator = "\u2028";
    for (std::size_t at; (at = text.find(kLineSeparator)) != std::string_view::npos;) {
        out.appendEscaped(text.substr(0, at));
        out.append("<br>");
        text.remove_prefix(at + kLineSeparator.size());
    }
    out.appendEscaped(text);
}

// A cell's text in its style: bold, and big where the form sets it larger
// (the title); a blank where it is empty, so that the box keeps its line.
void appendText(ReportBuffer& out, const FormCell& cell) {
    const bool big = cell.pt > kFormPt;
    if (cell.bold)
        out.append("<b>");
    if (big)
        out.append("<big>");
    if (cell.text.empty())
        out.append("&nbsp;");
    else
        appendLines(out, cell.text);
    if (big)
        out.append("</big>");
    if (cell.bold)
        out.append("</b>");
}

// A cell of a band, width pixels wide (0: as wide as its text); a box has
// its numbered title small on top, its value below.
void appendCell(ReportBuffer& out, const FormCell& cell, int32_t width) {
    out.append("<td");
    if (width > 0)
        out.appendFormatted(" style=\"width:%dpx\"", width);
    if (!cell.title.empty())
        out.append(" valign=\"top\"");
    out.append(alignAttribute(cell.align));
    out.append(">");
    if (!cell.title.empty()) {
        out.append("<small>");
        out.appendEscaped(cell.title);
        out.append("</small><br>");
    }
    appendText(out, cell);
    out.append("</td>");
}

void appendBand(ReportBuffer& out, const FormBand& band) {
    out.appendFormatted(kBandOpen, kCellPadding);
    out.append("<tr>");
    for (std::size_t i = 0; i < band.cells.size(); ++i)
        appendCell(out, band.cells[i], band.widths[i]);
    out.append("</tr>\n");
    out.append(kBandClose);
}

// The LOG bar: its one cell shaded across the form.
void appendBar(ReportBuffer& out, const FormBand& band) {
    for (const FormCell& cell : band.cells) {
        out.append("<tr><td");
        out.append(alignAttribute(cell.align));
        out.append(" style=\"background-color:rgb(210,210,210)\">");
        appendText(out, cell);
        out.append("</td></tr>\n");
    }
}

void appendGenerated(ReportBuffer& out, const FormBand& band) {
    out.appendFormatted(kGeneratedOpen, kCellPadding);
    for (const FormCell& cell : band.cells)
        appendCell(out, cell, 0);
    out.append(kGeneratedClose);
}

void appendHeading(ReportBuffer& out, std::string_view text, std::string_view span) {
    out.append("<td");
    out.append(span);
    out.append(" align=\"center\" style=\"word-wrap:break-word\"><b>");
    appendLines(out, text);
    out.append("</b></td>");
}

// A cell the form leaves empty: a blank row's, or one filled in by hand.
void appendBlankCell(ReportBuffer& out, int32_t width) {
    out.appendFormatted("<td style=\"width:%dpx\">&nbsp;</td>", width);
}

// An address, with a break opportunity after each at sign and dot: where it
// is wider than its cell it breaks there first.
void appendAddress(ReportBuffer& out, std::string_view address) {
    std::size_t begin = 0;
    for (std::size_t at = 0; at + 1 < address.size(); ++at) {
        if (address[at] != '@' && address[at] != '.')
            continue;
        out.appendEscaped(address.substr(begin, at + 1 - begin));
        out.append("<wbr>");
        begin = at + 1;
    }
    out.appendEscaped(address.substr(begin));
}

} // namespace

NumberedHtmlWriter::NumberedHtmlWriter(const Ics309Pages& pages)
    : pages_(pages), form_(makeFormVariant(pages)) {}

void NumberedHtmlWriter::writeStart(ReportBuffer& out) const {
    out.append("<html><head><meta charset=\"utf-8\"><title>");
    out.append(kIcs309DocumentTitle);
    out.append("</title></head><body>\n");
}

void NumberedHtmlWriter::writeEnd(ReportBuffer& out) const {
    out.append("</body></html>\n");
}

void NumberedHtmlWriter::writePage(ReportBuffer& out, const Ics309Page& page) const {
    if (page.number < page.count)
        out.append("<div style=\"PAGE-BREAK-AFTER:always;\">\n");
    out.appendFormatted("<table border=\"1\" cellspacing=\"0\" cellpadding=\"0\" "
                        "style=\"font-family:Arial;width:%dpx;\">\n",
                        pages_.numberedWidths().page);
    // An HTML page is one sheet: the converter breaks it where it must.
    const FormSheet sheet = form_->sheet(page, 1, 1);
    for (const FormBand& band : sheet.header)
        appendBand(out, band);
    appendBar(out, sheet.logBar);
    writeTableHead(out);
    for (const Ics309Row& row : page.rows)
        writeRow(out, page, row);
    for (int32_t i = 0; i < page.blankRows; ++i) {
        out.append("<tr>");
        for (const TableColumn& column : form_->columns())
            appendBlankCell(out, column.share);
        out.append("</tr>\n");
    }
    out.append(kBandClose);
    for (const FormBand& band : sheet.footer)
        appendBand(out, band);
    appendGenerated(out, sheet.generated);
    out.append("</table>\n");
    if (page.number < page.count)
        out.append("</div>\n");
}

// The LOG table's columns and its two heading rows: a heading group spans
// its columns, whose own headings stand in the second row; a column outside
// a group spans both rows.
void NumberedHtmlWriter::writeTableHead(ReportBuffer& out) const {
    const std::vector<TableColumn>& columns = form_->columns();
    out.appendFormatted(kLogOpen, kCellPadding);
    out.append("<colgroup>");
    for (const TableColumn& column : columns)
        out.appendFormatted("<col style=\"width:%dpx\">", column.share);
    out.append("</colgroup>\n<tr>");
    for (const HeadingGroup& group : form_->headingGroups()) {
        if (group.text.empty()) {
            for (std::size_t c = group.first; c <= group.last; ++c)
                appendHeading(out, columns[c].heading, " rowspan=\"2\"");
        } else {
            const std::string span =
                " colspan=\"" + std::to_string(group.last - group.first + 1) + "\"";
            appendHeading(out, group.text, span);
        }
    }
    out.append("</tr>\n<tr>");
    for (const HeadingGroup& group : form_->headingGroups()) {
        if (group.text.empty())
            continue;
        for (std::size_t c = group.first; c <= group.last; ++c)
            appendHeading(out, columns[c].heading, "");
    }
    out.append("</tr>\n");
}

void NumberedHtmlWriter::writeRow(ReportBuffer& out, const Ics309Page& page,
                                  const Ics309Row& row) const {
    const std::vector<TableColumn>& columns = form_->columns();
    const std::array<std::string_view, kMaxTableColumns> texts = form_->cellTexts(row);
    out.append("<tr>");
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const TableColumn& column = columns[c];
        if (column.byHand) {
            appendBlankCell(out, column.share);
            continue;
        }
        // Every text may wrap in its cell: even a time breaks at its blanks
        // where its cell is too narrow for it.
        out.appendFormatted("<td style=\"width:%dpx;word-wrap:break-word\"%s>", column.share,
                            alignAttribute(column.align));
        if (c == form_->listColumn()) {
            bool first = true;
            for (std::string_view address : page.recipients(row)) {
                if (!first)
                    out.append("<br>");
                first = false;
                appendAddress(out, address);
            }
        } else if (column.addresses) {
            appendAddress(out, texts[c]);
        } else {
            out.appendEscaped(texts[c]);
        }
        out.append("</td>");
    }
    out.append("</tr>\n");
}

} // namespace corvane
