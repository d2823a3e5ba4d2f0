#include "pdf/ics309_pdf.h"

namespace corvane {

PdfPageSize pageSizeFor(PaperSize paper) {
    if (paper == PaperSize::Letter)
        return {612.0, 792.0};
    return {595.276, 841.89};
}

PdfWriteResult writeIcs309Pdf(const MessageList&, const ProgramSettings&, const MessageFilter&,
                              PaperSize, const std::string& path, const std::atomic<bool>*) {
    PdfWriteResult result;
    result.error = path + ": the built-in PDF writer is not built yet";
    return result;
}

} // namespace corvane
