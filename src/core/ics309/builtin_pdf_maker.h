#pragma once

#include "core/ics309/pdf_maker.h"

namespace corvane {

// Corvane's own PDF writer: draws the report pages straight into the PDF.
class BuiltinPdfMaker : public PdfMaker {
  public:
    std::string name() const override { return "built-in PDF writer"; }
    PdfMakerOutcome make(const PdfJob& job) override;
};

} // namespace corvane
