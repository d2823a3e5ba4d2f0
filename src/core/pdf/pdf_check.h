#pragma once

#include <string>

namespace corvane {

// What checkPdfFile found: complete, or the reason it is not.
struct PdfFileCheck {
    bool complete = false;
    std::string problem; // a phrase such as "it does not start with %PDF-"
};

// Whether the file at path is a complete PDF as far as its ends tell: a
// regular file that starts with "%PDF-", has "%%EOF" in its last kilobyte and
// whose "startxref" points at a cross-reference table followed by a trailer
// dictionary or at a cross-reference stream. Reads a few kilobytes whatever
// the file's size, so a huge file of junk is judged as quickly as a small one.
PdfFileCheck checkPdfFile(const std::string& path);

} // namespace corvane
