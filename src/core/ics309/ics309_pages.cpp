/*
 * Splits the messages that pass the filter into report pages and fills each page with decoded row
 * texts. The constructor runs the page walk once without a page, just to count. next() then
 * repeats that walk from the saved start with a page to add rows to, so both passes must see the
 * same list and filter for the count to hold. Row texts are views, many of them into the page's
 * own string pool, and last only until that page is filled again.
 */
#include "core/ics309/ics309_pages.h"

#include <limits>

#include "core/datetime/date_format.h"
#include "core/datetime/date_serial.h"
#include "core/datetime/time_mode.h"
#include "core/text/store_text.h"

namespace corvane {

namespace {

// As a list index it marks the end of the selection, as a cursor it means no message is to be
// resumed, and as addRow's recipient it asks for all recipients in one row.
constexpr std::size_t kNone = std::numeric_limits<std::size_t>::max();
// Row units of every recipient after the first in the combined layout (its
// extra line in the TO cell).
constexpr double kExtraRecipientWeight = 0.703;

// The widths are 32-bit integer arithmetic that truncates; products wrap as
// they would in 32 bits rather than overflow.
int32_t wrap32(int64_t value) {
    return static_cast<int32_t>(static_cast<uint32_t>(value));
}

} // namespace

Ics309Widths::Ics309Widths(int32_t pageWidth, int32_t columnWidth) {
    const int64_t w = pageWidth;
    const int64_t c = columnWidth;
    page = pageWidth;
    column = columnWidth;
    third = wrap32(w) / 3;
    half = wrap32(w) / 2;
    // Multiplied before dividing, which matters when truncating: W = 701 gives 1402 / 3 = 467,
    // while twice the third would give 466.
    twoThirds = wrap32(2 * w) / 3;
    timeHead = wrap32(3 * c) / 2;
    subject = wrap32(w - wrap32(3 * c));
    pageCell = wrap32(w - c);
}

void Ics309Page::clear() {
    rows.clear();
    recipientTexts.clear();
    // Only the count goes back to zero; the pool's strings stay allocated and are overwritten by
    // the next page.
    poolUsed = 0;
    blankRows = 0;
}

std::string& Ics309Page::newText() {
    // A deque keeps its elements in place as it grows, so views into the
    // strings (short ones included) stay valid for the whole page.
    std::string& text = poolUsed < textPool.size() ? textPool[poolUsed] : textPool.emplace_back();
    ++poolUsed;
    text.clear();
    return text;
}

// next_ is initialised by a filter search, so list_ and filter_ must stay declared before it.
Ics309Pages::Ics309Pages(const MessageList& list, const Ics309Format& format,
                         const MessageFilter& filter)
    : list_(list), filter_(filter), timeMode_(format.timeMode),
      widths_(format.pageWidth, format.columnWidth),
      header_{decodeStoreText(format.texts.taskNumber),
              decodeStoreText(format.texts.operationalPeriod),
              decodeStoreText(format.texts.taskName), decodeStoreText(format.texts.operatorName),
              decodeStoreText(format.texts.stationId)},
      layout_(format.layout == FormLayout::Numbered ? FormLayout::Numbered : FormLayout::Classic),
      numberedWidths_(format.pageWidth, format.columnWidth), combined_(format.combineRecipients),
      rowsPerPage_(format.rowsPerPage), next_{firstPassingFrom(0), kNone} {
    int32_t pages = 0;
    double used = 0;
    for (Start start = next_; start.entry != kNone; ++pages)
        start = walk(start, nullptr, used);
    // A selection without messages still makes one page: the empty form.
    pageCount_ = pages < 1 ? 1 : pages;
    if (layout_ == FormLayout::Numbered)
        numberedHeader_ = makeNumberedHeader(format, filter_, timeSpan());
}

Ics309TimeSpan Ics309Pages::timeSpan() const {
    Ics309TimeSpan span;
    for (std::size_t i = firstPassingFrom(0); i < list_.size(); ++i) {
        if (!passes(i))
            continue;
        const DateSerial t = list_[i].dateTime;
        if (!span.earliest || t < *span.earliest)
            span.earliest = t;
        if (!span.latest || t > *span.latest)
            span.latest = t;
        if (isLocalTime(timeMode_)) {
            const int32_t offset = localOffsetMinutes(t);
            // The reference offset is that of the first passing message in list order, not of the
            // earliest one. In UTC mode it stays empty.
            if (!span.localOffset)
                span.localOffset = offset;
            else if (*span.localOffset != offset)
                span.offsetChanges = true;
        }
    }
    return span;
}

bool Ics309Pages::passes(std::size_t i) const {
    return passesFilter(list_, list_[i], filter_);
}

std::size_t Ics309Pages::firstPassingFrom(std::size_t i) const {
    for (; i < list_.size(); ++i)
        if (passes(i))
            return i;
    return kNone;
}

std::string_view Ics309Pages::decoded(Ics309Page& page, std::string_view bytes) const {
    if (const auto text = utf8Text(bytes))
        return *text;
    std::string& text = page.newText();
    appendWindows1252AsUtf8(text, bytes);
    return text;
}

void Ics309Pages::addRow(Ics309Page& page, const MessageEntry& entry, std::size_t recipient) const {
    Ics309Row row;
    std::string& time = page.newText();
    appendEntryTime(time, entry.dateTime, timeMode_);
    if (layout_ == FormLayout::Numbered && numberedHeader_.zonePerRow) {
        time += ' ';
        time += zoneText(localOffsetMinutes(entry.dateTime));
    }
    // The view is taken only once the text is complete, because appending may move the string's
    // characters.
    row.time = time;
    row.messageId = decoded(page, entry.messageId());
    row.sender = decoded(page, entry.sender());
    row.subject = decoded(page, entry.subject());
    // The journal's station number stands for the message id; its note
    // follows the subject.
    if (const EntryAnnotation* annotation = list_.annotation(entry)) {
        if (!annotation->stationNumber.empty())
            row.messageId = annotation->stationNumber;
        if (!annotation->note.empty()) {
            std::string& subject = page.newText();
            subject.append(row.subject).append(" \u2014 ").append(annotation->note);
            row.subject = subject;
        }
    }
    // An index rather than a pointer, since recipientTexts may reallocate as later rows add to it.
    row.firstRecipient = static_cast<uint32_t>(page.recipientTexts.size());
    auto recipients = list_.recipients(entry);
    if (recipient != kNone) {
        page.recipientTexts.push_back(decoded(page, recipients[recipient].address()));
    } else {
        for (const RecipientEntry& r : recipients)
            page.recipientTexts.push_back(decoded(page, r.address()));
    }
    row.recipientCount = static_cast<uint32_t>(page.recipientTexts.size()) - row.firstRecipient;
    page.rows.push_back(row);
}

// Without a page it only measures, taking the same decisions as when it adds rows.
Ics309Pages::Start Ics309Pages::walk(Start start, Ics309Page* page, double& used) const {
    used = 0;
    if (start.entry == kNone || firstPassingFrom(start.entry) == kNone)
        return {kNone, kNone};
    const double limit = rowsPerPage_;
    std::size_t lastTaken = kNone;
    std::size_t cursor = start.cursor;

    if (combined_) {
        for (std::size_t i = start.entry; i < list_.size(); ++i) {
            if (!passes(i))
                continue;
            const int32_t k = list_[i].recipientCount;
            // The first message is taken even if it alone exceeds the limit, otherwise the start
            // would never advance. With a limit of 10 and 8 used, two recipients fit (9.703) but
            // three (10.406) go to the next page.
            if (lastTaken != kNone) {
                double t = (k - 1) * kExtraRecipientWeight + used + 1;
                if (t > limit)
                    break;
            }
            if (page != nullptr)
                addRow(*page, list_[i], kNone);
            used += 1;
            // Repeated addition can round differently from the product tested above, so merging
            // the two could shift a page break.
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
            lastTaken = i;
            // The cursor applies only to the message the page starts with; later ones begin at
            // their first recipient.
            std::size_t r = cursor != kNone ? cursor : 0;
            cursor = kNone;
            const auto count = static_cast<std::size_t>(list_[i].recipientCount);
            for (; r < count; ++r) {
                // With a limit of 3, a message of five recipients opening a page leaves cursor 3,
                // and the next page starts with its fourth recipient.
                if (used + 1 > limit) {
                    cursor = r;
                    pageFull = true;
                    break;
                }
                if (page != nullptr)
                    addRow(*page, list_[i], r);
                used += 1;
            }
        }
    }

    // Reached when the limit is below one row; ending here keeps the constructor's counting loop
    // finite.
    if (lastTaken == kNone)
        return {kNone, kNone};
    if (cursor != kNone)
        return {lastTaken, cursor};
    return {firstPassingFrom(lastTaken + 1), kNone};
}

void Ics309Pages::rewind() {
    given_ = 0;
    next_ = {firstPassingFrom(0), kNone};
}

bool Ics309Pages::next(Ics309Page& page) {
    // The count decides the end, not next_, so an empty selection still gets its one page.
    if (given_ >= pageCount_)
        return false;
    page.clear();
    page.number = ++given_;
    page.count = pageCount_;
    // The prepared date and time are read separately, as the page is made.
    page.datePrepared = formatDateSerial("%z", currentLocalSerial());
    page.timePrepared = formatDateSerial("%h", currentLocalSerial());
    page.isoDatePrepared = formatDateSerial("%g", currentLocalSerial());
    double used = 0;
    next_ = walk(next_, &page, used);
    // Only whole rows are filled up: 7.406 used of 10 gives two blank rows, and an overfull page
    // gives none.
    while (used + 1 <= rowsPerPage_) {
        ++page.blankRows;
        used += 1;
    }
    page.generated = formatDateSerial("%G", currentLocalSerial());
    return true;
}

} // namespace corvane
