#pragma once

#include <QValidator>

namespace corvane::gui {

// Turns letters into capitals as they are typed (the length never changes,
// so the cursor stays where it was). Accepts everything.
class UpperCaseValidator : public QValidator {
  public:
    using QValidator::QValidator;

    State validate(QString& input, int& position) const override;
    void fixup(QString& input) const override;
};

} // namespace corvane::gui
