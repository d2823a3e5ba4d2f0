#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/ics309/ics309_format.h"
#include "core/ics309/ics309_numbered_form.h"
#include "core/store/message_entry.h"
#include "core/store/message_filter.h"

namespace corvane {

// The pages of the ICS-309 report, as both the HTML document and the PDF
// writer draw them. The pagination rule decides once, here, which rows go on
// which page; the two outputs only differ in how they draw a page. Pages are
// produced one at a time into a reused Ics309Page, so memory does not grow
// with the page count.

// The form's widths in pixels, from pageWidth (W) and columnWidth (C) with
// 32-bit integer arithmetic that truncates: W/3, W/2, (2·W)/3, (3·C)/2,
// W − 3·C and W − C.
struct Ics309Widths {
    int32_t page = 0;      // W
    int32_t column = 0;    // C
    int32_t third = 0;     // W/3
    int32_t half = 0;      // W/2
    int32_t twoThirds = 0; // (2·W)/3
    int32_t timeHead = 0;  // (3·C)/2, the TIME heading
    int32_t subject = 0;   // W − 3·C
    int32_t pageCell = 0;  // W − C, the "Page i of N" cell

    Ics309Widths(int32_t pageWidth, int32_t columnWidth);
};

// The five header texts of the form, decoded to UTF-8 as the window shows them.
struct Ics309Header {
    std::string taskNumber;
    std::string operationalPeriod;
    std::string taskName;
    std::string operatorName;
    std::string stationId;
};

// One message row of the LOG table. Texts are UTF-8 and unescaped; time is
// the entry's time text as the list shows it (it may begin with a blank).
struct Ics309Row {
    std::string_view time;
    std::string_view messageId; // the originator's message number
    std::string_view sender;
    std::string_view subject;
    uint32_t firstRecipient = 0; // into Ics309Page's recipient texts
    uint32_t recipientCount = 0; // one per row, or all of the message's when combined
};

// One page of the report. The views stay valid until the page is filled again.
struct Ics309Page {
    int32_t number = 0; // 1..count
    int32_t count = 0;
    std::string datePrepared;    // "%z" of the local time as the page is made
    std::string timePrepared;    // "%h"
    std::string isoDatePrepared; // "%g", the date as the rows give it
    std::string generated;       // "%G", for the footer line
    std::vector<Ics309Row> rows;
    int32_t blankRows = 0;

    std::span<const std::string_view> recipients(const Ics309Row& row) const {
        return {recipientTexts.data() + row.firstRecipient, row.recipientCount};
    }

    // Storage of the texts the rows point at; reused from page to page.
    std::vector<std::string_view> recipientTexts;
    std::deque<std::string> textPool;
    std::size_t poolUsed = 0;

    void clear();
    std::string& newText(); // an empty string of textPool that stays put
};

class Ics309Pages {
  public:
    // Counts the pages at once (one walk of the list, nothing kept). The list
    // must outlive this object.
    Ics309Pages(const MessageList& list, const Ics309Format& format, const MessageFilter& filter);

    // Which form the pages are drawn as; the rows and pages are the same.
    FormLayout layout() const { return layout_; }
    const Ics309Header& header() const { return header_; }
    // The boxes of the numbered form (filled for that layout only).
    const Ics309NumberedHeader& numberedHeader() const { return numberedHeader_; }
    const Ics309NumberedWidths& numberedWidths() const { return numberedWidths_; }
    const Ics309Widths& widths() const { return widths_; }
    bool combined() const { return combined_; }
    // Row units of a page: the format's.
    int32_t rowsPerPage() const { return rowsPerPage_; }
    // At least 1: a selection without messages is one page of the empty form.
    int32_t pageCount() const { return pageCount_; }

    // Fills page with the next page, reading the clock for its times; false
    // once every page has been given.
    bool next(Ics309Page& page);
    // Starts again at the first page (a second walk over the same report).
    void rewind();

  private:
    struct Start {
        std::size_t entry;
        std::size_t cursor; // recipient to resume at (one row per recipient)
    };

    bool passes(std::size_t i) const;
    std::size_t firstPassingFrom(std::size_t i) const;
    Ics309TimeSpan timeSpan() const;
    // Walks one page by the pagination rule from start, adding its rows to
    // page when given; returns the next start. used gets the row units the
    // page's messages take.
    Start walk(Start start, Ics309Page* page, double& used) const;
    void addRow(Ics309Page& page, const MessageEntry& entry, std::size_t recipient) const;
    std::string_view decoded(Ics309Page& page, std::string_view bytes) const;

    const MessageList& list_;
    MessageFilter filter_;
    int32_t timeMode_;
    Ics309Widths widths_;
    Ics309Header header_;
    FormLayout layout_;
    Ics309NumberedHeader numberedHeader_;
    Ics309NumberedWidths numberedWidths_;
    bool combined_;
    int32_t rowsPerPage_;
    int32_t pageCount_ = 1;
    int32_t given_ = 0;
    Start next_;
};

} // namespace corvane
