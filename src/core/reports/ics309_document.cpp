/*
 * Lays out the messages that pass the filter as a paged HTML form with a fixed number of row units
 * a page. The same pagination walk runs twice: without a buffer it counts the pages, with one it
 * writes the rows, so a page can print the total before later pages exist. Where a page stops is
 * handed to the next walk as an entry index and, with one row per recipient, the recipient to go
 * on with. The cell markup is built once with the writer and reused by the rows.
 */
#include "reports/ics309_document.h"

#include <cstddef>
#include <limits>

#include "datetime/date_format.h"
#include "datetime/date_serial.h"
#include "reports/format_text.h"
#include "reports/report_buffer.h"
#include "version.h"

namespace corvane {

namespace {

// Stands for no entry, which ends the document, for no recipient to resume at, and in writeRow for
// all recipients in one cell. Zero cannot serve, as it is a valid index.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
constexpr int32_t kCellPadding = 3;
// Row units of every recipient after the first in the combined layout (its
// extra line in the TO cell).
constexpr double kExtraRecipientWeight = 0.703;

// The widths are 32-bit integer arithmetic that truncates; products wrap as
// they would in 32 bits rather than overflow.
int32_t wrap32(int64_t value) {
    // Keeps the low 32 bits: 2147483648 comes back as -2147483648, and a division that follows
    // works on that value.
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

struct PageStart {
    std::size_t entry = kNone;
    std::size_t cursor = kNone; // recipient to resume at (one row per recipient)
};

// Pixel widths derived from two settings. For a page of 1001 and a column of 150, twoThirds is
// 2002 / 3 = 667, not twice third (333), because the product comes before the division. subject is
// 1001 - 450 = 551, so three columns and the subject fill the page; pageCell plus one column does
// the same in the footer.
struct Widths {
    int32_t third, half, twoThirds, timeHead, column, subject, pageCell, width;

    explicit Widths(const ProgramSettings& s) {
        const int64_t w = s.pageWidth;
        const int64_t c = s.columnWidth;
        width = s.pageWidth;
        column = s.columnWidth;
        third = wrap32(w) / 3;
        half = wrap32(w) / 2;
        twoThirds = wrap32(2 * w) / 3;
        timeHead = wrap32(3 * c) / 2;
        subject = wrap32(w - wrap32(3 * c));
        pageCell = wrap32(w - c);
    }
};

// Refers to the list and settings without copying them, so both must outlive the writer and stay
// unchanged between pages: a page start is an index into the list. The const methods share time_
// as scratch, so two threads cannot use one writer.
class Ics309Writer {
  public:
    Ics309Writer(const MessageList& list, const ProgramSettings& settings)
        : list_(list), settings_(settings), filter_(MessageFilter::fromSettings(settings)),
          widths_(settings), rowsPerPage_(effectiveMessagesPerPage(settings)) {
        buildRowPieces();
    }

    // Points at entry 0 without testing the filter. A non-empty list where nothing passes
    // therefore takes one turn of the page loops and counts as one page, while writePage adds no
    // text for it.
    PageStart head() const { return {list_.empty() ? kNone : 0, kNone}; }

    // Walks one page by the pagination rule from start, writing its rows into
    // out when out is given; returns the next page start. used gets the row
    // units the page's messages take.
    PageStart walkPage(PageStart start, ReportBuffer* out, double& used) const;

    PageStart writePage(ReportBuffer& out, PageStart start, int32_t page, int32_t pageCount) const;

  private:
    bool passes(std::size_t i) const { return passesFilter(list_[i], filter_); }
    std::size_t firstPassingFrom(std::size_t i) const {
        for (; i < list_.size(); ++i)
            if (passes(i))
                return i;
        return kNone;
    }
    void buildRowPieces();
    void writeRow(ReportBuffer& out, const MessageEntry& entry, std::size_t recipient) const;
    void writeHeader(ReportBuffer& out, int32_t page, int32_t pageCount) const;
    void writeFooter(ReportBuffer& out, int32_t page, int32_t pageCount) const;

    const MessageList& list_;
    const ProgramSettings& settings_;
    MessageFilter filter_;
    Widths widths_;
    int32_t rowsPerPage_;
    mutable std::string time_; // scratch for a row's time text
    std::string timeCellOpen_, senderCellOpen_, toCellOpen_, subjectCellOpen_, blankRow_;
};

void Ics309Writer::buildRowPieces() {
    auto cell = [](const char* head, int32_t width, const char* tail) {
        std::string piece = head;
        appendDecimal(piece, width);
        piece += tail;
        return piece;
    };
    const int32_t c = widths_.column;
    timeCellOpen_ = cell("<tr><td style=\"width:", c, "px;white-space:nowrap\" align=\"right\">");
    // This piece and the next two begin by closing the cell before them, so writeRow has to append
    // the four in this order.
    senderCellOpen_ = cell("</td><td style=\"width:", c, "px;white-space:nowrap\">");
    toCellOpen_ = cell("</td><td style=\"width:", c, "px;white-space:nowrap\">");
    subjectCellOpen_ = cell("</td><td style=\"width:", widths_.subject, "px;white-space:nowrap\">");
    blankRow_ = "<tr>";
    for (int32_t w : {c, c, c, widths_.subject})
        blankRow_ += cell("<td style=\"width:", w, "px\">&nbsp</td>");
    blankRow_ += "</tr>\n";
}

void Ics309Writer::writeRow(ReportBuffer& out, const MessageEntry& entry,
                            std::size_t recipient) const {
    out.append(timeCellOpen_);
    time_.clear();
    appendEntryTime(time_, entry.dateTime, settings_.timeMode);
    // A blank at the start of a cell collapses when HTML is shown; the &nbsp before it keeps a
    // padded time indented.
    if (!time_.empty() && time_.front() == ' ')
        out.append("&nbsp");
    out.append(time_);
    out.append(senderCellOpen_);
    out.appendEscaped(entry.sender);
    out.append(toCellOpen_);
    auto recipients = list_.recipients(entry);
    if (recipient != kNone) {
        out.appendEscaped(recipients[recipient].address);
    } else {
        for (std::size_t r = 0; r < recipients.size(); ++r) {
            if (r > 0)
                out.append("<br>");
            out.appendEscaped(recipients[r].address);
        }
    }
    out.append(subjectCellOpen_);
    out.appendEscaped(entry.subject);
    out.append("</td></font></tr>\n");
}

// Takes entries from start until the next would exceed the limit. No decision about a page break
// depends on out, so counting and writing break at the same places. writePage needs used for its
// filler rows.
PageStart Ics309Writer::walkPage(PageStart start, ReportBuffer* out, double& used) const {
    used = 0;
    if (start.entry == kNone || firstPassingFrom(start.entry) == kNone)
        return {};
    const double limit = rowsPerPage_;
    std::size_t lastTaken = kNone;
    std::size_t cursor = start.cursor;

    if (settings_.combineRecipients) {
        for (std::size_t i = start.entry; i < list_.size(); ++i) {
            if (!passes(i))
                continue;
            const int32_t k = list_[i].recipientCount;
            // The first entry of a page is taken whatever its size, or one larger than a page
            // would never be passed. Later ones must fit whole: with a limit of 20 and used at 18,
            // two recipients give 19.703 and stay, three give 20.406 and move to the next page.
            if (lastTaken != kNone) {
                double t = (k - 1) * kExtraRecipientWeight + used + 1;
                if (t > limit)
                    break;
            }
            if (out != nullptr)
                writeRow(*out, list_[i], kNone);
            used += 1;
            // Repeated addition can round differently from the single product in the test above,
            // so replacing this loop with a product could move a page break that falls right at
            // the limit.
            for (int32_t r = 1; r < k; ++r)
                used += kExtraRecipientWeight;
            lastTaken = i;
        }
        cursor = kNone;
    } else {
        bool pageFull = false;
        for (std::size_t i = start.entry; i < list_.size() && !pageFull; ++i) {
            if (!passes(i))
                continue;
            if (used + 1 > limit)
                break;
            // Set before any row is written, so an entry without recipients, which gets no row
            // here, is still passed over and not met again.
            lastTaken = i;
            std::size_t r = cursor != kNone ? cursor : 0;
            cursor = kNone;
            const auto count = static_cast<std::size_t>(list_[i].recipientCount);
            for (; r < count; ++r) {
                if (used + 1 > limit) {
                    // With 25 recipients on an empty page of 20 rows, recipients 0 to 19 are
                    // written, cursor becomes 20, and the next page starts at the same entry with
                    // the remaining 5.
                    cursor = r;
                    pageFull = true;
                    break;
                }
                if (out != nullptr)
                    writeRow(*out, list_[i], r);
                used += 1;
            }
        }
    }

    // Nothing is taken when the limit is below one row in the layout with one row per recipient.
    // Returning no start ends the page loop instead of repeating the same page.
    if (lastTaken == kNone)
        return {};
    if (cursor != kNone)
        return {lastTaken, cursor};
    // Looking ahead for an entry that passes keeps a tail of filtered-out messages from producing
    // a page of its own.
    return {firstPassingFrom(lastTaken + 1), kNone};
}

// Leaves the outer table and the log table open for the rows; writeFooter closes them, so the two
// must be changed together.
void Ics309Writer::writeHeader(ReportBuffer& out, int32_t page, int32_t pageCount) const {
    const Widths& w = widths_;
    const int32_t p = kCellPadding;
    // The last page gets no wrapper, so no page break follows it. writeFooter tests the same
    // condition before it closes the div.
    if (page < pageCount)
        out.append("<div style=\"PAGE-BREAK-AFTER:always;\">\n");
    out.appendFormatted("<table border=\"1\"  cellspacing=\"0\" cellpadding=\"0\" "
                        "style=\"font-family:Arial;\"width:%dpx;\">\n",
                        w.width);
    out.append("<tr><td>\n");
    out.appendFormatted("<table border=\"1\"  cellspacing=\"0\" cellpadding=\"%d\" frame=\"void\" "
                        "style=\"font-family:Arial;\"><tr><td width=\"%d\"><b><big>COMMUNICATIONS "
                        "LOG</big></b></td>",
                        p, w.third);
    out.appendFormatted("<td width=\"%d\"><b><big>TASK # ", w.third);
    out.appendEscaped(settings_.icsTaskNumber);
    out.append("</big></b></td>");
    // The prepared date and time are read separately, as the page is written.
    std::string datePrepared = formatDateSerial("%z", currentLocalSerial());
    std::string timePrepared = formatDateSerial("%h", currentLocalSerial());
    out.appendFormatted(
        "<td width=\"%d\"><table border=\"0\"  cellspacing=\"0\" cellpadding=\"%d\" frame=\"void\" "
        "style=\"font-family:Arial;\"><tr><td>DATE PREPARED: %s</td></tr><tr><td>TIME PREPARED: "
        "%s</td></tr></table></td>\n",
        w.third, p, datePrepared.c_str(), timePrepared.c_str());
    out.append("</tr></table></td></tr>\n");
    out.appendFormatted("<tr><td><table border=\"1\"  cellspacing=\"0\" cellpadding=\"%d\" "
                        "frame=\"void\"style=\"font-family:Arial;\">\n",
                        p);
    out.appendFormatted("<tr><td width=\"%d\">OPERATIONAL PERIOD # ", w.half);
    out.appendEscaped(settings_.icsOperationalPeriod);
    out.appendFormatted("</td><td width=\"%d\">TASK NAME: ", w.half);
    out.appendEscaped(settings_.icsTaskName);
    out.append("</td></tr></table></td></tr>\n");
    out.appendFormatted(
        "<tr><td><table border=\"1\"  cellspacing=\"0\" cellpadding=\"%d\" frame=\"void\" "
        "style=\"font-family:Arial;\"><tr><td width=\"%d\">RADIO OPERATOR NAME: ",
        p, w.twoThirds);
    out.appendEscaped(settings_.icsOperatorName);
    out.appendFormatted("</td><td width=\"%d\">STATION I.D. ", w.third);
    out.appendEscaped(settings_.icsStationId);
    out.append("</td></tr></table></td></tr>\n");
    out.append("<tr><td align=\"center\" "
               "style=\"background-color:rgb(210,210,210)\"><b>LOG</b></td></tr>\n");
    out.appendFormatted("<tr><td><table border=\"1\" cellspacing=\"0\" cellpadding=\"%d\" "
                        "style=\"font-family:Arial;\"\n",
                        p);
    out.appendFormatted("<tr><td style=\"width:%dpx\" align=\"center\"><b>TIME</b></td><td "
                        "style=\"width:%dpx\" align=\"center\"><b>FROM</b></td><td "
                        "style=\"width:%dpx\" align=\"center\"><b>TO</b></td><td "
                        "style=\"width:%dpx\" align=\"center\"><b>SUBJECT</b></td></tr>\n",
                        w.timeHead, w.column, w.column, w.subject);
}

void Ics309Writer::writeFooter(ReportBuffer& out, int32_t page, int32_t pageCount) const {
    const Widths& w = widths_;
    out.append("</table></td></tr>\n");
    out.appendFormatted(
        "<tr><td><table border=\"1\"  cellspacing=\"0\" cellpadding=\"%d\" frame=\"void\" "
        "style=\"font-family:Arial;\"><tr><td style=\"width:%dpx\">Page %d of %d</td><td  "
        "style=\"width:%dpx\" align=\"center\"><b>ICS 309</b></td></tr></table></td></tr>\n",
        kCellPadding, w.pageCell, page, pageCount, w.column);
    std::string generated = formatDateSerial("%G", currentLocalSerial());
    out.appendFormatted(
        "<tr><td><table border=\"0\" cellspacing=\"0\" cellpadding=\"1\" frame=\"void\" "
        "style=\"font-family:Arial;\"><tr><td align=\"right\" style=\"width:%dpx\">ICS-309 report "
        "generated by Corvane version %s on %s</td></tr></table></td></tr>\n",
        w.width, kVersionText, generated.c_str());
    out.append("</table>\n");
    out.append("</table>\n");
    if (page < pageCount)
        out.append("</div>\n");
}

PageStart Ics309Writer::writePage(ReportBuffer& out, PageStart start, int32_t page,
                                  int32_t pageCount) const {
    double used = 0;
    if (start.entry == kNone || firstPassingFrom(start.entry) == kNone)
        return {};
    writeHeader(out, page, pageCount);
    PageStart next = walkPage(start, &out, used);
    // Fills the page with blank rows as long as a whole one fits. With 20 rows a page and used at
    // 17.703, two are added and the count stops at 19.703.
    while (used + 1 <= rowsPerPage_) {
        out.append(blankRow_);
        used += 1;
    }
    writeFooter(out, page, pageCount);
    return next;
}

} // namespace

int32_t countIcs309Pages(const MessageList& list, const ProgramSettings& settings) {
    Ics309Writer writer(list, settings);
    int32_t pages = 0;
    double used = 0;
    for (PageStart start = writer.head(); start.entry != kNone; ++pages)
        start = writer.walkPage(start, nullptr, used);
    return pages;
}

std::string buildIcs309Document(const MessageList& list, const ProgramSettings& settings) {
    Ics309Writer writer(list, settings);
    ReportBuffer out;
    // The total must be known before the first page is written, since pages print it and compare
    // their number with it to place the page break.
    const int32_t pageCount = countIcs309Pages(list, settings);
    // Room for the whole document at once: about 2.6 KB of form per page and
    // 0.4 KB per row, so a large report is not copied while it grows.
    out.reserve(64 + static_cast<std::size_t>(pageCount) * 8192 + list.size() * 448);
    out.append("<htm><body>\n");
    int32_t page = 1;
    for (PageStart start = writer.head(); start.entry != kNone; ++page)
        start = writer.writePage(out, start, page, pageCount);
    out.append("</body></html>\n");
    return out.release();
}

} // namespace corvane
