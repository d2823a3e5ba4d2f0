/*
 * Runs checkPdfFile on small files written to a temporary folder and compares its verdict and, for
 * refused files, a part of its reason. Most cases come from one table, where a complete document
 * is built and then cut, padded or altered in one spot. Paths that are no regular file, and a very
 * large file, have tests of their own because a byte string cannot express them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "core/pdf/pdf_check.h"
#include "minimal_pdf.h"
#include "report_fixtures.h"

namespace corvane {
namespace {

using testing::minimalPdf;
using testing::minimalXrefStreamPdf;
using testing::TempFolder;
using testing::writeFile;

struct CheckCase {
    const char* name;
    std::string bytes;
    bool complete;
    const char* problem; // part of the reason when not complete
};

// GoogleTest finds this by argument-dependent lookup; a failure then shows the case's name instead
// of a dump of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) {
    *os << c.name;
}

std::string cut(std::string text, std::size_t length) {
    return text.substr(0, length);
}

// Changes the first match only. The text must contain from: otherwise find gives npos and replace
// throws std::out_of_range. Replacements of equal length, such as trailer by garbage, leave the
// file's byte offsets valid, so only the keyword is wrong.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

class PdfCheckTest : public ::testing::TestWithParam<CheckCase> {};

TEST_P(PdfCheckTest, JudgesTheFileByItsEnds) {
    const CheckCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder.file("report.pdf");
    writeFile(path, c.bytes);
    PdfFileCheck check = checkPdfFile(path);
    EXPECT_EQ(check.complete, c.complete) << check.problem;
    if (!c.complete) {
        EXPECT_NE(check.problem.find(c.problem), std::string::npos) << check.problem;
    }
}

// Four trailing line-end bytes are accepted but 2000 spaces are not, so %%EOF has to stand near
// the end. Html lacks both marks and still expects the %PDF- reason, which therefore takes
// precedence. Putting 9999 before the startxref offset turns, say, 412 into 9999412, far past the
// end. The names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Pdf, PdfCheckTest,
    ::testing::Values(
        CheckCase{"Complete", minimalPdf(), true, ""},
        // %%EOF stands 8 KB before the end of a large file's last window.
        CheckCase{"CompleteLarge", minimalPdf(200000), true, ""},
        CheckCase{"XrefStream", minimalXrefStreamPdf(), true, ""},
        CheckCase{"TrailingLineEnds", minimalPdf() + "\r\n\r\n", true, ""},
        CheckCase{"Empty", "", false, "empty"},
        CheckCase{"NotAPdf", "this is not a pdf\n%%EOF\n", false, "%PDF-"},
        CheckCase{"Html", "<htm><body>\r\n", false, "%PDF-"},
        CheckCase{"CutShort", cut(minimalPdf(), minimalPdf().size() - 20), false, "%%EOF"},
        CheckCase{"CutInTheObjects", cut(minimalPdf(), 60), false, "%%EOF"},
        CheckCase{"EofFarFromTheEnd", minimalPdf() + std::string(2000, ' '), false, "%%EOF"},
        CheckCase{"NoStartxref", replaced(minimalPdf(), "startxref", "startxxxx"), false,
                  "trailer"},
        CheckCase{"StartxrefPastTheEnd", replaced(minimalPdf(), "startxref\n", "startxref\n9999"),
                  false, "trailer"},
        CheckCase{"NoTrailerDictionary", replaced(minimalPdf(), "trailer\n<<", "garbage\n<<"),
                  false, "trailer dictionary"},
        CheckCase{"PointsAtNoXref", replaced(minimalXrefStreamPdf(), "/XRef", "/Page"), false,
                  "trailer"}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST(PdfCheck, OtherFilesAreNotPdfs) {
    TempFolder folder;
    EXPECT_FALSE(checkPdfFile(folder.file("missing.pdf")).complete);
    EXPECT_FALSE(checkPdfFile(folder.path()).complete);
    const std::string fifo = folder.file("fifo.pdf");
    // Nobody opens the FIFO for writing, so a plain blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    PdfFileCheck check = checkPdfFile(fifo); // must not wait for a writer
    EXPECT_FALSE(check.complete);
    EXPECT_NE(check.problem.find("not a regular file"), std::string::npos) << check.problem;
}

// 300 MB of zeros, as a lying converter wrote them (a sparse file here, so
// the test costs no disk).
TEST(PdfCheck, HugeJunkIsRefused) {
    TempFolder folder;
    const std::string path = folder.file("zeros.pdf");
    writeFile(path, "");
    // truncate needs an existing file, hence the empty write before it; growing the file makes the
    // added bytes read as zeros.
    ASSERT_EQ(::truncate(path.c_str(), 300LL * 1024 * 1024), 0);
    PdfFileCheck check = checkPdfFile(path);
    EXPECT_FALSE(check.complete);
    EXPECT_NE(check.problem.find("%PDF-"), std::string::npos) << check.problem;
}

} // namespace
} // namespace corvane
