#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "command_output.h"
#include "core/pdf/pdf_document.h"
#include "core/pdf/pdf_objects.h"
#include "core/pdf/pdf_text.h"
#include "report_fixtures.h"

namespace corvane::pdf {
namespace {

using corvane::testing::commandOutput;
using corvane::testing::readFile;
using corvane::testing::TempFolder;
using corvane::testing::writeFile;

constexpr const char* kFamily = "Liberation Sans, DejaVu Sans, sans-serif";

// Draws pages of tagged text rows (Latin, Greek, a character no font has)
// into document.
void drawPages(PdfDocument& document, int pages, const char* family = kFamily) {
    TextSetter text(&document, family);
    for (int page = 0; page < pages; ++page) {
        text.startPage();
        document.beginPage();
        text.beginTag("Table");
        for (int row = 0; row < 40; ++row) {
            text.beginTag("TR");
            const std::string cells[] = {
                "page " + std::to_string(page + 1) + " row " + std::to_string(row + 1),
                "AVATAR ops@county.example",
                "\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \U000F0001"};
            double x = 30;
            for (const std::string& cell : cells) {
                text.beginTag("TD");
                text.draw(text.layOut(cell, 170, 8, false, TextAlign::Left), x, 30 + 18.0 * row);
                text.endTag("TD");
                x += 180;
            }
            text.endTag("TR");
        }
        text.endTag("Table");
        document.moveTo(30, 20);
        document.lineTo(560, 20);
        document.stroke(0.5);
        text.flush();
        document.endPage();
    }
}

// Writes to path an A4 document that draw fills; the writer's error, if any.
std::string writeDrawn(const std::string& path, const std::function<void(PdfDocument&)>& draw,
                       const PdfInfo& info = {}) {
    std::string bytes;
    std::string error;
    PdfDocument document(
        [&bytes](std::string_view b) {
            bytes.append(b);
            return true;
        },
        595, 842, info);
    draw(document);
    if (!document.finish(error))
        return error.empty() ? "the writer failed" : error;
    writeFile(path, bytes);
    return {};
}

// Writes a document of pages rows to path; the writer's error, if any.
std::string writeDocument(const std::string& path, int pages, const PdfInfo& info = {},
                          const char* family = kFamily) {
    return writeDrawn(
        path, [&](PdfDocument& document) { drawPages(document, pages, family); }, info);
}

// The file a reader opens without a complaint: every object where the
// cross-reference stream says, the texts in order, each character once.
// The cross-reference fields keep the widths readers expect and grow only when
// an offset needs it: a file past 4 GiB gets a five-byte field, never a cut one.
TEST(PdfDocument, CrossReferenceFieldsAreWideEnoughForEveryOffset) {
    struct Case {
        uint64_t largest;
        int least;
        int bytes;
    };
    for (const Case& c : {Case{0, 4, 4}, Case{0xFFFFFFFFull, 4, 4}, Case{0x100000000ull, 4, 5},
                          Case{0xFFFFFFFFFFull, 4, 5}, Case{0x10000000000ull, 4, 6},
                          Case{0xFFFF, 2, 2}, Case{0x10000, 2, 3}, Case{~0ull, 4, 8}})
        EXPECT_EQ(crossReferenceWidth(c.largest, c.least), c.bytes) << c.largest;
}

TEST(PdfDocument, WritesAFileReadersOpenWithoutComplaint) {
    TempFolder folder;
    const std::string path = folder.file("doc.pdf");
    const PdfInfo info{"A title \u03a9", "An operator", "A subject", "Corvane test",
                       "D:20261215120000Z"};
    ASSERT_EQ(writeDocument(path, 30, info), "");
    const std::string shown = commandOutput("pdfinfo '" + path + "' 2>&1");
    EXPECT_NE(shown.find("Pages:           30"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Title:           A title \u03a9"), std::string::npos) << shown;
    EXPECT_NE(shown.find("Tagged:          yes"), std::string::npos) << shown;
    EXPECT_EQ(shown.find("rror"), std::string::npos) << shown;   // "Syntax Error", "Internal Error"
    EXPECT_EQ(shown.find("arning"), std::string::npos) << shown; // "Syntax Warning"
    const std::string text = commandOutput("pdftotext -raw -f 30 -l 30 '" + path + "' - 2>&1");
    EXPECT_NE(text.find("page 30 row 40 AVATAR ops@county.example "
                        "\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1 \U000F0001"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("\u200B"), std::string::npos);
    const std::string fonts = commandOutput("pdffonts '" + path + "' 2>&1");
    EXPECT_NE(fonts.find("LiberationSans"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts; // embedded, subset, mapped
}

// Characters no font has, at the start of a text and one after another:
// every text object is closed once and only after it was opened, and the
// text after the "missing" boxes is still there.
TEST(PdfDocument, TextObjectsPairUpAroundMissingGlyphs) {
    TempFolder folder;
    const std::string path = folder.file("missing.pdf");
    const std::string plain = folder.file("plain.pdf");
    const auto draw = [](PdfDocument& document) {
        TextSetter text(&document, kFamily);
        text.startPage();
        document.beginPage();
        text.beginTag("P");
        text.draw(text.layOut("\U000F0001\U000F0002 between \U000F0003\U000F0004 after", 400, 10,
                              false, TextAlign::Left),
                  30, 30);
        text.endTag("P");
        text.flush();
        document.endPage();
    };
    ASSERT_EQ(writeDrawn(path, draw), "");
    // Unpacked by qpdf: the writer puts each operator on a line of its own.
    ASSERT_EQ(
        commandOutput("qpdf --qdf --object-streams=disable '" + path + "' '" + plain + "' 2>&1"),
        "");
    std::istringstream lines(readFile(plain));
    int open = 0;
    int opened = 0;
    bool paired = true;
    for (std::string line; std::getline(lines, line);) {
        if (line == "BT") {
            paired = paired && open == 0;
            ++open;
            ++opened;
        } else if (line == "ET") {
            paired = paired && open == 1;
            --open;
        }
    }
    EXPECT_TRUE(paired && open == 0) << opened << " text objects, " << open << " left open";
    EXPECT_GT(opened, 0);
    const std::string shown = commandOutput("pdftotext -raw '" + path + "' - 2>&1");
    EXPECT_NE(shown.find(" between "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" after"), std::string::npos) << shown;
}

// Fonts with PostScript outlines (OpenType CFF) are embedded as such, where
// one is installed (Debian's URW fonts, which come with Ghostscript).
TEST(PdfDocument, EmbedsOpenTypeCffFonts) {
    const std::string family =
        commandOutput("fc-list ':fontformat=CFF:lang=el' family 2>/dev/null | "
                      "grep -v , | sort | head -n 1");
    if (family.empty())
        GTEST_SKIP() << "no OpenType CFF font with Greek is installed";
    TempFolder folder;
    const std::string path = folder.file("cff.pdf");
    const std::string name = family.substr(0, family.find('\n'));
    ASSERT_EQ(writeDocument(path, 2, {}, name.c_str()), "");
    const std::string fonts = commandOutput("pdffonts '" + path + "' 2>&1");
    EXPECT_NE(fonts.find("CID Type 0C (OT)"), std::string::npos) << fonts;
    EXPECT_EQ(fonts.find(" no "), std::string::npos) << fonts;
    const std::string text = commandOutput("pdftotext -raw -f 2 -l 2 '" + path + "' - 2>&1");
    EXPECT_NE(text.find("page 2 row 40 AVATAR ops@county.example "
                        "\u039a\u03b1\u03bb\u03b7\u03bc\u03ad\u03c1\u03b1"),
              std::string::npos)
        << text;
    // Drawn, not just listed: the page renders with ink where the rows are.
    const std::string pixels =
        commandOutput("pdftoppm -r 20 -gray -f 1 -l 1 '" + path + "' 2>/dev/null | tail -c 20000");
    EXPECT_NE(pixels.find_first_not_of('\xff'), std::string::npos);
}

// A sink that fails part way (a full disk): the document says so, and the
// sink is not called again.
TEST(PdfDocument, StopsAtTheFirstFailedWrite) {
    std::size_t calls = 0, callsAfterFailure = 0, written = 0;
    bool failedOnce = false;
    PdfDocument document(
        [&](std::string_view b) {
            ++calls;
            if (failedOnce)
                ++callsAfterFailure;
            if (written + b.size() > 300 * 1024) {
                failedOnce = true;
                return false;
            }
            written += b.size();
            return true;
        },
        595, 842, PdfInfo{});
    drawPages(document, 120);
    std::string error;
    EXPECT_FALSE(document.finish(error));
    EXPECT_TRUE(document.failed());
    EXPECT_TRUE(failedOnce);
    EXPECT_EQ(callsAfterFailure, 0u);
    EXPECT_GT(calls, 1u);
}

} // namespace
} // namespace corvane::pdf
