/*
 * Builds the page number text and the generated line, inserting the caller's numbers and text as
 * given, without checking them.
 */
#include "core/ics309/ics309_texts.h"

#include "version.h"

namespace corvane {

std::string ics309PageText(int32_t number, int32_t count) {
    return "Page " + std::to_string(number) + " of " + std::to_string(count);
}

std::string ics309GeneratedLine(std::string_view generated) {
    std::string line(kIcs309GeneratedBy);
    line += kVersionText;
    line += " on ";
    line += generated;
    return line;
}

} // namespace corvane
