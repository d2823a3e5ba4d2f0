#pragma once

#include <string>
#include <string_view>

namespace corvane {

// Text the converter placed past the edge of the paper: a word a reader
// never sees, which the converter does not report. Read from the layout
// pdftotext gives (its -bbox output: each page's size and each word's box).
struct TextPastPaper {
    bool checked = false; // false: the layout could not be read (reason says why)
    std::string reason;
    int words = 0;      // words whose box reaches past the paper
    int sheets = 0;     // sheets with such a word
    int firstSheet = 0; // the first of them (1-based), 0 for none
};

// The words past the paper in pdftotext's -bbox HTML.
TextPastPaper findTextPastPaper(std::string_view bboxHtml);

// Runs pdftotext on pdfPath and reads its layout; not checked (reason set)
// when pdftotext is not installed or fails.
TextPastPaper checkTextOnPaper(const std::string& pdfPath);

// What a user reads when a converter's PDF loses text: how much, where, and
// what to do instead.
std::string textPastPaperError(const TextPastPaper& found);

} // namespace corvane
