/*
 * Finds words that a PDF places outside its pages by running pdftotext and scanning the boxes it
 * writes. checkTextOnPaper holds a temporary file beside the PDF for the layout, gives the child
 * two minutes and passes the text to findTextPastPaper. That is a single forward scan, in which a
 * page tag sets the size the words after it are measured against. A failed step leaves checked
 * false with a reason, so zero words means a good PDF only when checked is true.
 */
#include "core/ics309/converter_pdf_check.h"

#include <chrono>
#include <cstdlib>

#include "core/io/atomic_file.h"
#include "core/io/child_process.h"
#include "core/io/file_system.h"
#include "core/io/regular_file.h"

namespace corvane {

namespace {

// Half a point: what rounding and a glyph's side bearing may reach past.
constexpr double kTolerance = 0.5;
constexpr std::chrono::milliseconds kCheckTimeout{120000};
constexpr std::size_t kMostLayoutBytes = std::size_t{2} << 30;

// The number of attribute name="…" in the tag that starts at tag.
bool attribute(std::string_view tag, std::string_view name, double& value) {
    // The leading space makes the name match from its start, so a search for width cannot hit the
    // tail of a longer attribute name.
    std::string key(1, ' '); // built in place: GCC 12's -O3 warns falsely on " " + string
    key.append(name);
    key += "=\"";
    const std::size_t at = tag.find(key);
    if (at == std::string_view::npos)
        return false;
    // strtod needs a terminated string, which a view into the layout does not give; parsing stops
    // at the closing quote.
    const std::string number(tag.substr(at + key.size(), 32));
    char* end = nullptr;
    value = std::strtod(number.c_str(), &end);
    return end != number.c_str();
}

} // namespace

TextPastPaper findTextPastPaper(std::string_view html) {
    TextPastPaper found;
    found.checked = true;
    double width = 0, height = 0;
    int sheet = 0;
    bool sheetCounted = false;
    for (std::size_t at = html.find('<'); at != std::string_view::npos;
         at = html.find('<', at + 1)) {
        const std::size_t end = html.find('>', at);
        if (end == std::string_view::npos)
            break;
        const std::string_view tag = html.substr(at, end - at);
        if (tag.substr(0, 5) == "<page") {
            ++sheet;
            sheetCounted = false;
            // A page without a readable size turns the word test off until the next page tag, but
            // still counts as a sheet.
            if (!attribute(tag, "width", width) || !attribute(tag, "height", height))
                width = height = 0;
        } else if (tag.substr(0, 5) == "<word" && width > 0) {
            double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
            if (!attribute(tag, "xMin", xMin) || !attribute(tag, "yMin", yMin) ||
                !attribute(tag, "xMax", xMax) || !attribute(tag, "yMax", yMax))
                continue;
            // On a page 612 wide, an xMax of 612.5 still passes and 612.6 counts as past the edge.
            if (xMin >= -kTolerance && yMin >= -kTolerance && xMax <= width + kTolerance &&
                yMax <= height + kTolerance)
                continue;
            ++found.words;
            // Three such words on one sheet add 3 to words but 1 to sheets.
            if (!sheetCounted) {
                sheetCounted = true;
                ++found.sheets;
                if (found.firstSheet == 0)
                    found.firstSheet = sheet;
            }
        }
    }
    return found;
}

TextPastPaper checkTextOnPaper(const std::string& pdfPath) {
    TextPastPaper found;
    const std::string program = resolveProgram("pdftotext");
    if (program.empty()) {
        found.reason = "pdftotext is not installed";
        return found;
    }
    std::string layoutPath, reason;
    TemporaryHold hold;
    if (!createEmptyTemporaryBeside(pdfPath + ".layout", layoutPath, hold, reason)) {
        found.reason = "cannot make a temporary file: " + reason;
        return found;
    }
    ChildProcess child;
    bool ran = child.start(program, {"-bbox", "-q", pdfPath, layoutPath}) == 0 &&
               child.waitFor(kCheckTimeout) && child.exitCode() == 0;
    // After a timeout the child may still be writing, so it is stopped before its file is removed.
    if (!child.finished())
        child.terminate();
    if (ran) {
        const WholeFile layout = readRegularFile(layoutPath, kMostLayoutBytes);
        ran = layout.ok();
        if (ran)
            found = findTextPastPaper(std::string_view(layout.data.get(), layout.size));
    }
    if (!ran)
        found.reason = "pdftotext could not read the PDF";
    // Removed while the hold still keeps it ours, whether the run succeeded or not.
    removeFile(layoutPath);
    hold.release();
    return found;
}

std::string textPastPaperError(const TextPastPaper& found) {
    return "The PDF converter placed " + std::to_string(found.words) + " words past the edge " +
           "of the paper on " + std::to_string(found.sheets) + " sheets (the first on sheet " +
           std::to_string(found.firstSheet) +
           "), where they would not be printed; the PDF was not saved. Choose the built-in PDF "
           "writer, which wraps every text in its cell";
}

} // namespace corvane
