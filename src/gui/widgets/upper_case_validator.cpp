#include "gui/widgets/upper_case_validator.h"

namespace corvane::gui {

QValidator::State UpperCaseValidator::validate(QString& input, int&) const {
    fixup(input);
    return Acceptable;
}

void UpperCaseValidator::fixup(QString& input) const {
    for (QChar& c : input) {
        // One character for one: a letter whose capital is longer stays.
        const QChar upper = c.toUpper();
        if (upper != c)
            c = upper;
    }
}

} // namespace corvane::gui
