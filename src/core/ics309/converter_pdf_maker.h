#pragma once

#include <string>

#include "core/ics309/pdf_maker.h"

namespace corvane {

// The HTML-to-PDF converter: the bundled copy programFolder +
// "wkhtmltopdf/wkhtmltopdf" when it is there, else "wkhtmltopdf" on PATH.
// Empty when neither exists.
std::string findConverter(const std::string& programFolder);

// The outside HTML-to-PDF converter (wkhtmltopdf): converts the HTML file
// that the run has just written, with its text encoding and paper size.
class ConverterPdfMaker : public PdfMaker {
  public:
    // requested: the program as the user named it (empty: the usual search in
    // programFolder); resolved: its absolute path, empty when not found.
    ConverterPdfMaker(std::string requested, std::string resolved, std::string programFolder);

    std::string name() const override;
    PdfMakerOutcome make(const PdfJob& job) override;

  private:
    std::string requested_;
    std::string resolved_;
    std::string programFolder_;
};

// What to tell a user whose converter is missing, after "The PDF converter ".
std::string converterMissingReason(const std::string& requested, const std::string& programFolder);

} // namespace corvane
