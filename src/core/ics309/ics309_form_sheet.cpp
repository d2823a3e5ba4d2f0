/*
 * Describes one of the two ICS-309 forms as data: the LOG table's columns and the bands of boxes
 * around it. makeFormVariant picks the variant, whose constructor settles the columns once;
 * cellTexts then gives the texts of a row and sheet the bands of one sheet of a page. Both
 * variants keep a reference to the Ics309Pages and read widths and header texts from it, so the
 * pages must outlive the variant. The entries of cellTexts follow the order of columns_.
 */
#include "core/ics309/ics309_form_sheet.h"

#include "core/ics309/ics309_numbered_form.h"

namespace corvane {

namespace {

constexpr auto L = pdf::TextAlign::Left;
constexpr auto C = pdf::TextAlign::Center;
constexpr auto R = pdf::TextAlign::Right;
// Two lines in one cell: the line separator.
constexpr std::string_view kLineBreak = "\u2028";

// A label and its value: "TASK # " and the task number.
std::string label(std::string_view label, const std::string& value) {
    std::string text(label);
    text += value;
    return text;
}

// sheets counts the sheets of this one page, not of the report. A page drawn on three sheets
// repeats its page text on each and adds ", sheet 2 of 3" on the second; a page on one sheet gets
// no addition.
std::string pageText(const Ics309Page& page, int32_t sheet, int32_t sheets) {
    std::string text = ics309PageText(page.number, page.count);
    // A page over several sheets numbers them, so that a missing one shows.
    if (sheets > 1)
        text += ", sheet " + std::to_string(sheet) + " of " + std::to_string(sheets);
    return text;
}

// The form Corvane has always written: TASK #, OPERATIONAL PERIOD #, TASK
// NAME, RADIO OPERATOR NAME, STATION I.D. and a four-column LOG.
class ClassicForm : public Ics309FormVariant {
  public:
    explicit ClassicForm(const Ics309Pages& pages) : pages_(pages) {
        const Ics309Widths& w = pages.widths();
        // The time may not wrap; FROM and TO may wrap and also break inside an address, the
        // subject only wraps.
        columns_ = {{classic::kTimeHead, R, w.timeHead, false},
                    {classic::kFromHead, L, w.column, true, true},
                    {classic::kToHead, L, w.column, true, true},
                    {classic::kSubjectHead, L, w.subject, true}};
        listColumn_ = 2;
    }

    std::array<std::string_view, kMaxTableColumns> cellTexts(const Ics309Row& row) const override {
        // Four of the six entries are given and the last two become empty views. The views borrow
        // the row's texts, so they must not be used after those are gone.
        return {row.time, row.sender, std::string_view(), row.subject};
    }

    FormSheet sheet(const Ics309Page& page, int32_t number, int32_t sheets) const override {
        const Ics309Widths& w = pages_.widths();
        const Ics309Header& h = pages_.header();
        FormSheet sheet;
        // The third cell passes the date as its title and the time as its text; a title stands
        // above its text, so the date is the upper line.
        sheet.header.push_back({{w.third, w.third, w.third},
                                {{std::string(kIcs309Title), kBigPt, true, L},
                                 {label(classic::kTaskNumber, h.taskNumber), kBigPt, true, L},
                                 // Two lines, read as two elements.
                                 {label(classic::kTimePrepared, page.timePrepared), kFormPt, false,
                                  L, label(classic::kDatePrepared, page.datePrepared)}}});
        sheet.header.push_back(
            {{w.half, w.half},
             {{label(classic::kOperationalPeriod, h.operationalPeriod), kFormPt, false, L},
              {label(classic::kTaskName, h.taskName), kFormPt, false, L}}});
        sheet.header.push_back({{w.twoThirds, w.third},
                                {{label(classic::kOperatorName, h.operatorName), kFormPt, false, L},
                                 {label(classic::kStationId, h.stationId), kFormPt, false, L}}});
        sheet.logBar = {{1}, {{std::string(classic::kLogBar), kFormPt, true, C}}};
        sheet.footer.push_back({{w.pageCell, w.column},
                                {{pageText(page, number, sheets), kFormPt, false, L},
                                 {std::string(kIcs309FormName), kFormPt, true, C}}});
        sheet.generated = {{1}, {{ics309GeneratedLine(page.generated), kFormPt, false, R}}};
        return sheet;
    }

  private:
    const Ics309Pages& pages_;
};

// The numbered ICS 309: boxes 1 to 8 and a six-column log whose FROM and TO
// each have a call sign and a message number.
class NumberedForm : public Ics309FormVariant {
  public:
    explicit NumberedForm(const Ics309Pages& pages) : pages_(pages) {
        const auto& c = pages.numberedWidths().columns;
        // The first heading is a view of the pages' own string, which can carry the time zone on a
        // second line. With a column width of 120 and a page width of 1000 the shares are four
        // times 120, then 2 * 120 / 3 = 80, and 1000 - 480 - 80 = 440 for the message.
        columns_ = {{pages.numberedHeader().timeHeading, R, c[0], false},
                    {numbered::kCallHead, L, c[1], true, true},
                    {numbered::kMsgHead, L, c[2], true},
                    {numbered::kCallHead, L, c[3], true, true},
                    // TO Msg # is the receiving station's to fill in by hand.
                    {numbered::kMsgHead, L, c[4], true, false, true},
                    {numbered::kMessageHead, L, c[5], true}};
        listColumn_ = 3;
        // first and last are inclusive column indexes. The groups with an empty text stand for
        // columns without a shared heading, so that the four span columns 0 to 5 without a gap; a
        // column added or moved above changes these numbers too.
        groups_ = {{"", 0, 0}, {numbered::kFromHead, 1, 2}, {numbered::kToHead, 3, 4}, {"", 5, 5}};
    }

    std::array<std::string_view, kMaxTableColumns> cellTexts(const Ics309Row& row) const override {
        // Columns 3 and 4 are empty for different reasons: 3 is the list of recipients, 4 is
        // written by hand. The message number belongs to FROM.
        return {row.time,           row.sender,         row.messageId,
                std::string_view(), std::string_view(), row.subject};
    }

    FormSheet sheet(const Ics309Page& page, int32_t number, int32_t sheets) const override {
        const Ics309NumberedWidths& w = pages_.numberedWidths();
        const Ics309NumberedHeader& h = pages_.numberedHeader();
        auto box = [](std::string_view title, const std::string& value) {
            return FormCell{value, kFormPt, false, L, std::string(title)};
        };
        FormSheet sheet;
        sheet.header.push_back(
            {{w.third, w.third, w.third},
             {{std::string(numbered::kTitle), kBigPt, true, L},
              box(numbered::kIncidentBox, h.incident),
              box(numbered::kPeriodBox, h.periodFrom + std::string(kLineBreak) + h.periodTo)}});
        sheet.header.push_back(
            {{w.half, w.half},
             {box(numbered::kNetBox, h.netName), box(numbered::kOperatorBox, h.radioOperator)}});
        sheet.logBar = {{1}, {{std::string(numbered::kLogBox), kFormPt, true, C}}};
        sheet.footer.push_back(
            {{w.half, w.quarter, w.quarter},
             {box(numbered::kPreparedByBox, h.preparedBy),
              box(numbered::kPreparedBox, page.isoDatePrepared + " " + page.timePrepared),
              box(numbered::kPageBox, pageText(page, number, sheets))}});
        sheet.footerAtFoot = true;
        // The shares 1 and 3 give the form name a quarter of the width and the generated line the
        // rest: 200 and 600 of 800.
        sheet.generated = {{1, 3},
                           {{std::string(numbered::kFormName), kFormPt, true, L},
                            {ics309GeneratedLine(page.generated), kFormPt, false, R}}};
        return sheet;
    }

  private:
    const Ics309Pages& pages_;
};

} // namespace

std::unique_ptr<Ics309FormVariant> makeFormVariant(const Ics309Pages& pages) {
    if (pages.layout() == FormLayout::Numbered)
        return std::make_unique<NumberedForm>(pages);
    return std::make_unique<ClassicForm>(pages);
}

} // namespace corvane
