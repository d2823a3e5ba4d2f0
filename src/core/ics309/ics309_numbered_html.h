#pragma once

#include "core/ics309/ics309_pages.h"
#include "core/reports/report_buffer.h"

namespace corvane {

// Writes pages of the numbered ICS 309 (boxes 1 to 8) as HTML for the
// converter: the same pages, rows and texts as the classic form, escaped the
// same way, in the numbered form's boxes and six-column log.
class NumberedHtmlWriter {
  public:
    explicit NumberedHtmlWriter(const Ics309Pages& pages);

    void writeStart(ReportBuffer& out) const;
    void writePage(ReportBuffer& out, const Ics309Page& page) const;
    void writeEnd(ReportBuffer& out) const;

  private:
    void writeHeader(ReportBuffer& out) const;
    void writeRow(ReportBuffer& out, const Ics309Page& page, const Ics309Row& row) const;
    void writeFooter(ReportBuffer& out, const Ics309Page& page) const;

    const Ics309Pages& pages_;
};

} // namespace corvane
