#include "core/ics309/ics309_document.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "core/ics309/ics309_numbered_html.h"
#include "core/ics309/ics309_pages.h"
#include "core/reports/report_buffer.h"

namespace corvane {

namespace {

constexpr int32_t kCellPadding = 3;

// The templates below are the form exactly as Corvane has always written it,
// and every byte of them stays: the HTML files and the PDFs made from them
// must not change between versions. Their oddities are kept on purpose:
//   - the document opens with "<htm>" but closes with "</html>";
//   - the outer table's style runs into its width ("font-family:Arial;"width:…"),
//     and one inner table has no blank before style (frame="void"style=…);
//   - two blanks after border="1" in most table tags;
//   - the LOG table's tag is never closed ('…style="font-family:Arial;"' then a
//     line end and "<tr>");
//   - "&nbsp" has no semicolon (blank cells and a time text that begins with a
//     blank);
//   - each message row ends with "</font></tr>" although no <font> was opened;
//   - "<td  style" with two blanks in the footer.
// The converter renders all of this as a clean form.

class HtmlPageWriter {
  public:
    explicit HtmlPageWriter(const Ics309Pages& pages) : pages_(pages) { buildRowPieces(); }

    void write(ReportBuffer& out, const Ics309Page& page) const {
        writeHeader(out, page);
        for (const Ics309Row& row : page.rows)
            writeRow(out, page, row);
        for (int32_t i = 0; i < page.blankRows; ++i)
            out.append(blankRow_);
        writeFooter(out, page);
    }

  private:
    void buildRowPieces();
    void writeHeader(ReportBuffer& out, const Ics309Page& page) const;
    void writeRow(ReportBuffer& out, const Ics309Page& page, const Ics309Row& row) const;
    void writeFooter(ReportBuffer& out, const Ics309Page& page) const;

    const Ics309Pages& pages_;
    std::string timeCellOpen_, senderCellOpen_, toCellOpen_, subjectCellOpen_, blankRow_;
};

void HtmlPageWriter::buildRowPieces() {
    auto cell = [](const char* head, int32_t width, const char* tail) {
        std::string piece = head;
        piece += std::to_string(width);
        piece += tail;
        return piece;
    };
    const int32_t c = pages_.widths().column;
    const int32_t subject = pages_.widths().subject;
    timeCellOpen_ = cell("<tr><td style=\"width:", c, "px;white-space:nowrap\" align=\"right\">");
    senderCellOpen_ = cell("</td><td style=\"width:", c, "px;white-space:nowrap\">");
    toCellOpen_ = cell("</td><td style=\"width:", c, "px;white-space:nowrap\">");
    subjectCellOpen_ = cell("</td><td style=\"width:", subject, "px;white-space:nowrap\">");
    blankRow_ = "<tr>";
    for (int32_t w : {c, c, c, subject})
        blankRow_ += cell("<td style=\"width:", w, "px\">&nbsp</td>");
    blankRow_ += "</tr>\n";
}

void HtmlPageWriter::writeRow(ReportBuffer& out, const Ics309Page& page,
                              const Ics309Row& row) const {
    out.append(timeCellOpen_);
    if (!row.time.empty() && row.time.front() == ' ')
        out.append("&nbsp");
    out.append(row.time);
    out.append(senderCellOpen_);
    out.appendEscaped(row.sender);
    out.append(toCellOpen_);
    bool first = true;
    for (std::string_view address : page.recipients(row)) {
        if (!first)
            out.append("<br>");
        first = false;
        out.appendEscaped(address);
    }
    out.append(subjectCellOpen_);
    out.appendEscaped(row.subject);
    out.append("</td></font></tr>\n");
}

// clang-format off: one template per line, as the form reads.
void HtmlPageWriter::writeHeader(ReportBuffer& out, const Ics309Page& page) const {
    const Ics309Widths& w = pages_.widths();
    const Ics309Header& h = pages_.header();
    const int32_t p = kCellPadding;
    if (page.number < page.count)
        out.append("<div style=\"PAGE-BREAK-AFTER:always;\">\n");
    out.appendFormatted("<table border=\"1\"  cellspacing=\"0\" cellpadding=\"0\" "
                        "style=\"font-family:Arial;\"width:%dpx;\">\n",
                        w.page);
    out.append("<tr><td>\n");
    out.appendFormatted("<table border=\"1\"  cellspacing=\"0\" cellpadding=\"%d\" frame=\"void\" "
                        "style=\"font-family:Arial;\"><tr><td width=\"%d\"><b><big>",
                        p, w.third);
    out.append(kIcs309Title);
    out.append("</big></b></td>");
    out.appendFormatted("<td width=\"%d\"><b><big>", w.third);
    out.append(classic::kTaskNumber);
    out.appendEscaped(h.taskNumber);
    out.append("</big></b></td>");
    out.appendFormatted(
        "<td width=\"%d\"><table border=\"0\"  cellspacing=\"0\" cellpadding=\"%d\" frame=\"void\" "
        "style=\"font-family:Arial;\"><tr><td>",
        w.third, p);
    out.append(classic::kDatePrepared);
    out.append(page.datePrepared);
    out.append("</td></tr><tr><td>");
    out.append(classic::kTimePrepared);
    out.append(page.timePrepared);
    out.append("</td></tr></table></td>\n");
    out.append("</tr></table></td></tr>\n");
    out.appendFormatted("<tr><td><table border=\"1\"  cellspacing=\"0\" cellpadding=\"%d\" "
                        "frame=\"void\"style=\"font-family:Arial;\">\n",
                        p);
    out.appendFormatted("<tr><td width=\"%d\">", w.half);
    out.append(classic::kOperationalPeriod);
    out.appendEscaped(h.operationalPeriod);
    out.appendFormatted("</td><td width=\"%d\">", w.half);
    out.append(classic::kTaskName);
    out.appendEscaped(h.taskName);
    out.append("</td></tr></table></td></tr>\n");
    out.appendFormatted(
        "<tr><td><table border=\"1\"  cellspacing=\"0\" cellpadding=\"%d\" frame=\"void\" "
        "style=\"font-family:Arial;\"><tr><td width=\"%d\">",
        p, w.twoThirds);
    out.append(classic::kOperatorName);
    out.appendEscaped(h.operatorName);
    out.appendFormatted("</td><td width=\"%d\">", w.third);
    out.append(classic::kStationId);
    out.appendEscaped(h.stationId);
    out.append("</td></tr></table></td></tr>\n");
    out.append("<tr><td align=\"center\" style=\"background-color:rgb(210,210,210)\"><b>");
    out.append(classic::kLogBar);
    out.append("</b></td></tr>\n");
    out.appendFormatted("<tr><td><table border=\"1\" cellspacing=\"0\" cellpadding=\"%d\" "
                        "style=\"font-family:Arial;\"\n",
                        p);
    out.append("<tr>");
    const std::pair<int32_t, std::string_view> heads[] = {{w.timeHead, classic::kTimeHead},
                                                          {w.column, classic::kFromHead},
                                                          {w.column, classic::kToHead},
                                                          {w.subject, classic::kSubjectHead}};
    for (const auto& [width, head] : heads) {
        out.appendFormatted("<td style=\"width:%dpx\" align=\"center\"><b>", width);
        out.append(head);
        out.append("</b></td>");
    }
    out.append("</tr>\n");
}

void HtmlPageWriter::writeFooter(ReportBuffer& out, const Ics309Page& page) const {
    const Ics309Widths& w = pages_.widths();
    out.append("</table></td></tr>\n");
    out.appendFormatted(
        "<tr><td><table border=\"1\"  cellspacing=\"0\" cellpadding=\"%d\" frame=\"void\" "
        "style=\"font-family:Arial;\"><tr><td style=\"width:%dpx\">",
        kCellPadding, w.pageCell);
    out.append(ics309PageText(page.number, page.count));
    out.appendFormatted("</td><td  style=\"width:%dpx\" align=\"center\"><b>", w.column);
    out.append(kIcs309FormName);
    out.append("</b></td></tr></table></td></tr>\n");
    out.appendFormatted(
        "<tr><td><table border=\"0\" cellspacing=\"0\" cellpadding=\"1\" frame=\"void\" "
        "style=\"font-family:Arial;\"><tr><td align=\"right\" style=\"width:%dpx\">",
        w.page);
    out.append(ics309GeneratedLine(page.generated));
    out.append("</td></tr></table></td></tr>\n");
    out.append("</table>\n");
    out.append("</table>\n");
    if (page.number < page.count)
        out.append("</div>\n");
}
// clang-format on

} // namespace

int32_t countIcs309Pages(const MessageList& list, const Ics309Format& format,
                         const MessageFilter& filter) {
    return Ics309Pages(list, format, filter).pageCount();
}

std::string buildIcs309Document(const MessageList& list, const Ics309Format& format,
                                const MessageFilter& filter) {
    Ics309Pages pages(list, format, filter);
    ReportBuffer out;
    // Room for the whole document at once: about 2.6 KB of form per page and
    // 0.4 KB per row, so a large report is not copied while it grows.
    out.reserve(64 + static_cast<std::size_t>(pages.pageCount()) * 8192 + list.size() * 448);
    Ics309Page page;
    if (pages.layout() == FormLayout::Numbered) {
        NumberedHtmlWriter writer(pages);
        writer.writeStart(out);
        while (pages.next(page))
            writer.writePage(out, page);
        writer.writeEnd(out);
        return out.release();
    }
    HtmlPageWriter writer(pages);
    out.append("<htm><body>\n");
    while (pages.next(page))
        writer.write(out, page);
    out.append("</body></html>\n");
    return out.release();
}

} // namespace corvane
