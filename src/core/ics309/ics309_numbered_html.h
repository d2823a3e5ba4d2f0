#pragma once

#include <memory>

#include "core/ics309/ics309_form_sheet.h"
#include "core/ics309/ics309_pages.h"
#include "core/reports/report_buffer.h"

namespace corvane {

// Writes pages of the numbered ICS 309 (boxes 1 to 8) as HTML for the
// converter: the same pages, rows and texts as the classic form, escaped the
// same way, drawn from the form's description (ics309_form_sheet.h) that the
// built-in PDF draws from: its bands and boxes, the LOG table's columns and
// headings, their texts and widths.
class NumberedHtmlWriter {
  public:
    explicit NumberedHtmlWriter(const Ics309Pages& pages);

    void writeStart(ReportBuffer& out) const;
    void writePage(ReportBuffer& out, const Ics309Page& page) const;
    void writeEnd(ReportBuffer& out) const;

  private:
    void writeTableHead(ReportBuffer& out) const;
    void writeRow(ReportBuffer& out, const Ics309Page& page, const Ics309Row& row) const;

    const Ics309Pages& pages_;
    std::unique_ptr<Ics309FormVariant> form_;
};

} // namespace corvane
