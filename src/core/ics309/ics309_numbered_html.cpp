#include "core/ics309/ics309_numbered_html.h"

#include <cstdint>

namespace corvane {

namespace {

constexpr int32_t kCellPadding = 3;

// A band of the form: one row of boxes in a table of its own, inside the
// form's frame, so that each band keeps its own cell widths.
constexpr const char* kBandOpen =
    "<tr><td><table border=\"1\" cellspacing=\"0\" cellpadding=\"%d\" "
    "frame=\"void\" style=\"font-family:Arial;width:100%%;\">\n";
constexpr const char* kBandClose = "</table></td></tr>\n";

// A box: its numbered title small on top, its value below.
void box(ReportBuffer& out, int32_t width, std::string_view title, std::string_view value) {
    out.appendFormatted("<td style=\"width:%dpx\" valign=\"top\"><small>", width);
    out.appendEscaped(title);
    out.append("</small><br>");
    if (value.empty())
        out.append("&nbsp;");
    else
        out.appendEscaped(value);
    out.append("</td>");
}

// The log's band: its columns fixed to the form's widths, so that a long
// text wraps in its cell (a word wider than the cell broken inside) rather
// than widening the table past the paper.
constexpr const char* kLogOpen =
    "<tr><td><table border=\"1\" cellspacing=\"0\" cellpadding=\"%d\" "
    "frame=\"void\" style=\"font-family:Arial;width:100%%;table-layout:fixed;\">\n";
constexpr const char* kLogCell = "<td style=\"width:%dpx;word-wrap:break-word\">";

void heading(ReportBuffer& out, std::string_view text, const char* span) {
    out.appendFormatted("<td%s align=\"center\" style=\"word-wrap:break-word\"><b>", span);
    // A line separator (the Time heading's zone) is a line break.
    constexpr std::string_view kLineSeparator = "\u2028";
    for (std::size_t at; (at = text.find(kLineSeparator)) != std::string_view::npos;) {
        out.appendEscaped(text.substr(0, at));
        out.append("<br>");
        text.remove_prefix(at + kLineSeparator.size());
    }
    out.appendEscaped(text);
    out.append("</b></td>");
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

NumberedHtmlWriter::NumberedHtmlWriter(const Ics309Pages& pages) : pages_(pages) {}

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
    writeHeader(out);
    for (const Ics309Row& row : page.rows)
        writeRow(out, page, row);
    const auto& columns = pages_.numberedWidths().columns;
    for (int32_t i = 0; i < page.blankRows; ++i) {
        out.append("<tr>");
        for (int32_t width : columns)
            out.appendFormatted("<td style=\"width:%dpx\">&nbsp;</td>", width);
        out.append("</tr>\n");
    }
    out.append(kBandClose);
    writeFooter(out, page);
    out.append("</table>\n");
    if (page.number < page.count)
        out.append("</div>\n");
}

void NumberedHtmlWriter::writeHeader(ReportBuffer& out) const {
    const Ics309NumberedWidths& w = pages_.numberedWidths();
    const Ics309NumberedHeader& h = pages_.numberedHeader();
    out.appendFormatted(kBandOpen, kCellPadding);
    out.appendFormatted("<tr><td style=\"width:%dpx\"><b><big>", w.third);
    out.appendEscaped(numbered::kTitle);
    out.append("</big></b></td>");
    box(out, w.third, numbered::kIncidentBox, h.incident);
    out.appendFormatted("<td style=\"width:%dpx\" valign=\"top\"><small>", w.third);
    out.appendEscaped(numbered::kPeriodBox);
    out.append("</small><br>");
    out.appendEscaped(h.periodFrom);
    out.append("<br>");
    out.appendEscaped(h.periodTo);
    out.append("</td></tr>\n");
    out.append(kBandClose);

    out.appendFormatted(kBandOpen, kCellPadding);
    out.append("<tr>");
    box(out, w.half, numbered::kNetBox, h.netName);
    box(out, w.half, numbered::kOperatorBox, h.radioOperator);
    out.append("</tr>\n");
    out.append(kBandClose);

    out.append("<tr><td align=\"center\" style=\"background-color:rgb(210,210,210)\"><b>");
    out.appendEscaped(numbered::kLogBox);
    out.append("</b></td></tr>\n");

    // The log: FROM and TO each over a call sign and a message number.
    out.appendFormatted(kLogOpen, kCellPadding);
    out.append("<colgroup>");
    for (int32_t width : w.columns)
        out.appendFormatted("<col style=\"width:%dpx\">", width);
    out.append("</colgroup>\n<tr>");
    heading(out, h.timeHeading, " rowspan=\"2\"");
    heading(out, numbered::kFromHead, " colspan=\"2\"");
    heading(out, numbered::kToHead, " colspan=\"2\"");
    heading(out, numbered::kMessageHead, " rowspan=\"2\"");
    out.append("</tr>\n<tr>");
    for (std::string_view head :
         {numbered::kCallHead, numbered::kMsgHead, numbered::kCallHead, numbered::kMsgHead})
        heading(out, head, "");
    out.append("</tr>\n");
}

void NumberedHtmlWriter::writeRow(ReportBuffer& out, const Ics309Page& page,
                                  const Ics309Row& row) const {
    const auto& c = pages_.numberedWidths().columns;
    // A time breaks at its blanks only where its cell is too narrow.
    out.appendFormatted("<tr><td style=\"width:%dpx;word-wrap:break-word\" align=\"right\">", c[0]);
    out.appendEscaped(row.time);
    out.append("</td>");
    out.appendFormatted(kLogCell, c[1]);
    appendAddress(out, row.sender);
    out.append("</td>");
    out.appendFormatted(kLogCell, c[2]);
    out.appendEscaped(row.messageId);
    out.append("</td>");
    out.appendFormatted(kLogCell, c[3]);
    bool first = true;
    for (std::string_view address : page.recipients(row)) {
        if (!first)
            out.append("<br>");
        first = false;
        appendAddress(out, address);
    }
    // TO Msg # is the receiving station's to fill in by hand.
    out.appendFormatted("</td><td style=\"width:%dpx\">&nbsp;</td>", c[4]);
    out.appendFormatted(kLogCell, c[5]);
    out.appendEscaped(row.subject);
    out.append("</td></tr>\n");
}

void NumberedHtmlWriter::writeFooter(ReportBuffer& out, const Ics309Page& page) const {
    const Ics309NumberedWidths& w = pages_.numberedWidths();
    out.appendFormatted(kBandOpen, kCellPadding);
    out.append("<tr>");
    box(out, w.half, numbered::kPreparedByBox, pages_.numberedHeader().preparedBy);
    box(out, w.quarter, numbered::kPreparedBox, page.isoDatePrepared + " " + page.timePrepared);
    out.appendFormatted("<td style=\"width:%dpx\" valign=\"top\"><small>", w.quarter);
    out.appendEscaped(numbered::kPageBox);
    out.append("</small><br>");
    out.append(ics309PageText(page.number, page.count));
    out.append("</td></tr>\n");
    out.append(kBandClose);
    out.appendFormatted("<tr><td><table border=\"0\" cellspacing=\"0\" cellpadding=\"%d\" "
                        "style=\"font-family:Arial;width:100%%;\"><tr><td><b>",
                        kCellPadding);
    out.appendEscaped(numbered::kFormName);
    out.append("</b></td><td align=\"right\">");
    out.append(ics309GeneratedLine(page.generated));
    out.append("</td></tr></table></td></tr>\n");
}

} // namespace corvane
