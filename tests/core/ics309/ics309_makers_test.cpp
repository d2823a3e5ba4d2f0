#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "command_output.h"
#include "core/ics309/converter_pdf_check.h"
#include "core/ics309/converter_pdf_maker.h"
#include "core/ics309/ics309_report.h"
#include "core/log/activity_log.h"
#include "core/run/ics309_plan.h"
#include "pdf_sheets.h"
#include "report_fixtures.h"

namespace corvane {
namespace {

using testing::FixtureMessage;
using testing::makeMessageList;
using testing::TempFolder;

std::string run(const std::string& command) {
    return testing::commandOutput(command);
}

// The sheets of a PDF as pdftotext -raw reads them, with the clock's words
// (the prepared time and the generated line's time) taken out: the two runs
// may read the clock a minute apart.
std::vector<std::string> rawSheets(const std::string& pdf) {
    std::string text = run("pdftotext -raw '" + pdf + "' -");
    text = std::regex_replace(text, std::regex("TIME PREPARED: [0-9:]+"), "TIME PREPARED:");
    text = std::regex_replace(text, std::regex(" on [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]+"), "");
    text = std::regex_replace(text, std::regex(" \\(continued\\)"), "");
    text = std::regex_replace(text, std::regex(", sheet [0-9]+ of [0-9]+"), "");
    return testing::splitSheets(text);
}

bool addressCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '@' || c == '-';
}

// How many of the addresses are found whole on one line of the text.
int addressesFoundWhole(const std::string& pdf, const std::vector<FixtureMessage>& messages) {
    const std::string text = run("pdftotext -raw '" + pdf + "' -");
    int found = 0;
    for (const FixtureMessage& m : messages)
        for (const std::string& address : {m.sender}) {
            for (std::size_t at = 0; (at = text.find(address, at)) != std::string::npos; ++at) {
                const std::size_t end = at + address.size();
                if ((at == 0 || !addressCharacter(text[at - 1])) &&
                    (end == text.size() || !addressCharacter(text[end]))) {
                    ++found;
                    break;
                }
            }
        }
    return found;
}

FixtureMessage message(int n, int recipients, std::string subject = {}) {
    FixtureMessage m;
    m.id = "K" + std::to_string(n);
    m.dateTime = serialFromDateTime(2024, 3, 15, 8 + n / 60 % 12, n % 60, 0);
    m.sender = "county.eoc" + std::to_string(n) + "@example.org";
    m.subject = subject.empty() ? "Shelter status report " + std::to_string(n) : subject;
    for (int r = 1; r <= recipients; ++r)
        m.recipients.push_back("team" + std::to_string(r) + ".lead@redcross.example");
    return m;
}

struct StoreCase {
    const char* name;
    std::vector<FixtureMessage> messages;
    int32_t perPage;
    bool combine;
    bool converterLosesText; // the converter cuts a text off at the sheet's edge
};

std::vector<StoreCase> storeCases() {
    std::vector<StoreCase> cases;
    std::vector<FixtureMessage> many;
    for (int n = 1; n <= 45; ++n)
        many.push_back(message(n, 1 + n % 3));
    cases.push_back({"fortyFivePerPage1", {many.begin(), many.begin() + 3}, 1, true, false});
    cases.push_back({"fortyFivePerPage10", many, 10, true, false});
    cases.push_back({"fortyFivePerPage40", many, 40, true, false});
    cases.push_back({"oneRowPerRecipient", many, 40, false, false});
    cases.push_back({"thirtyRecipients", {message(1, 30), message(2, 2)}, 40, true, false});
    cases.push_back({"longSubjectWithoutSpaces",
                     {message(1, 2, std::string(99, 'W')), message(2, 2)},
                     40,
                     true,
                     true});
    std::vector<FixtureMessage> crowded;
    for (int n = 1; n <= 40; ++n)
        crowded.push_back(message(n, 30));
    cases.push_back({"fortyOfThirty", crowded, 40, true, false});
    return cases;
}

// The same stores through both makers, read as a user's PDF tools read them:
// per page the same words in the same order, every sender found whole, and
// the same number of sheets wherever the converter keeps each page on one.
TEST(Ics309Makers, BuiltInWriterPrintsWhatTheConverterPrints) {
    if (!testing::kBuiltinPdfWriter)
        GTEST_SKIP() << "this build has no built-in PDF writer";
    if (findConverter("").empty() || run("command -v pdftotext").empty())
        GTEST_SKIP() << "wkhtmltopdf or pdftotext is not installed";
    for (const StoreCase& c : storeCases()) {
        SCOPED_TRACE(c.name);
        TempFolder home;
        ProgramSettings settings;
        settings.programFolder = home.folder();
        settings.folderMask = 255;
        settings.noStartLimit = true;
        settings.noEndLimit = true;
        settings.timeMode = 1;
        settings.messagesPerPage = c.perPage;
        settings.combineRecipients = c.combine;
        settings.icsTaskNumber = "7";
        settings.icsTaskName = "Flood response";
        settings.icsOperatorName = "Ann Smith";
        openActivityLog(home.folder());
        const MessageList list = makeMessageList(c.messages);
        std::string pdf[2];
        int index = 0;
        for (PdfEngine engine : {PdfEngine::Builtin, PdfEngine::Converter}) {
            Ics309Options options;
            options.engine = engine;
            options.pdfPath = home.file(index == 0 ? "builtin.pdf" : "converter.pdf");
            const Ics309Result result = generateIcs309Report(list, settings, options);
            if (engine == PdfEngine::Converter && c.converterLosesText) {
                // Text cut off at the paper's edge fails the run, saying so.
                EXPECT_FALSE(result.ok());
                EXPECT_NE(result.error.find("past the edge of the paper"), std::string::npos)
                    << result.error;
                continue;
            }
            ASSERT_TRUE(result.ok()) << result.error;
            pdf[index++] = result.pdfPath;
        }
        closeActivityLog();
        if (c.converterLosesText)
            continue;
        const std::vector<std::string> builtin = rawSheets(pdf[0]);
        const std::vector<std::string> converter = rawSheets(pdf[1]);
        ASSERT_FALSE(builtin.empty());
        EXPECT_EQ(addressesFoundWhole(pdf[0], c.messages), static_cast<int>(c.messages.size()));

        // Page by page: join each maker's sheets of one page ("Page i of N").
        auto pages = [](const std::vector<std::string>& sheets) {
            std::vector<std::vector<std::string>> out;
            for (const std::string& sheet : sheets) {
                std::smatch m;
                const bool first = !std::regex_search(sheet, m, std::regex("Page ([0-9]+) of")) ||
                                   out.size() < std::stoul(m[1]);
                if (first)
                    out.emplace_back();
                for (std::string& w : testing::splitWords(sheet))
                    out.back().push_back(w);
            }
            return out;
        };
        const auto builtinPages = pages(builtin);
        const auto converterPages = pages(converter);
        const bool oneSheetAPage = converterPages.size() == converter.size();
        if (oneSheetAPage) {
            EXPECT_EQ(builtin.size(), converter.size());
        }
        ASSERT_EQ(builtinPages.size(), converterPages.size());
        // The converter repeats no header on a page's further sheets, the
        // built-in writer does: words are compared where both keep a page
        // on one sheet.
        if (!oneSheetAPage)
            continue;
        for (std::size_t p = 0; p < builtinPages.size(); ++p) {
            EXPECT_EQ(builtinPages[p], converterPages[p]) << "page " << p + 1;
        }
    }
}

// Addresses of 20 to 45 characters on both forms and both papers: the
// converter's PDF never has text past the paper's edge. The numbered form's
// HTML wraps every text in its cell; the classic form's inherited markup may
// not, and then the run fails saying so rather than losing the text.
TEST(Ics309Makers, ConverterNeverLosesTextPastThePaper) {
    if (findConverter("").empty() || run("command -v pdftotext").empty())
        GTEST_SKIP() << "wkhtmltopdf or pdftotext is not installed";
    for (std::size_t length : {20, 30, 40, 43, 45}) {
        std::vector<FixtureMessage> messages;
        for (int n = 1; n <= 30; ++n) {
            FixtureMessage m = message(n, 0);
            auto address = [&](int k) {
                std::string local = "ops" + std::to_string(k) + ".jordan.smith-riverside";
                const std::string domain =
                    length < 32 ? "@eoc.example.net" : "@county-eoc.example.net";
                local.resize(length - domain.size(), 'x');
                return local + domain;
            };
            m.sender = address(n);
            m.recipients = {address(100 + n), address(200 + n)};
            m.subject = "Shelter " + std::to_string(n) +
                        " status: 140 cots in use, water for two days, generator fuel low, "
                        "relief at 1800 hours today";
            m.subject.resize(99, '.');
            messages.push_back(m);
        }
        const MessageList list = makeMessageList(messages);
        for (FormLayout layout : {FormLayout::Classic, FormLayout::Numbered}) {
            for (PaperSize paper : {PaperSize::A4, PaperSize::Letter}) {
                SCOPED_TRACE(std::to_string(length) +
                             (layout == FormLayout::Numbered ? " numbered" : " classic") +
                             (paper == PaperSize::A4 ? " A4" : " Letter"));
                TempFolder home;
                ProgramSettings settings;
                settings.programFolder = home.folder();
                settings.folderMask = 255;
                settings.noStartLimit = true;
                settings.noEndLimit = true;
                settings.timeMode = 1;
                settings.messagesPerPage = 40;
                settings.combineRecipients = true;
                settings.formLayout = layout;
                settings.paperSize = paper;
                Ics309Options options;
                options.engine = PdfEngine::Converter;
                options.pdfPath = home.file("report.pdf");
                const Ics309Result result = generateIcs309Report(list, settings, options);
                if (!result.ok()) {
                    EXPECT_EQ(layout, FormLayout::Classic) << result.error;
                    EXPECT_NE(result.error.find("past the edge of the paper"), std::string::npos)
                        << result.error;
                    EXPECT_FALSE(std::filesystem::exists(options.pdfPath));
                    continue;
                }
                const TextPastPaper past =
                    findTextPastPaper(run("pdftotext -bbox '" + result.pdfPath + "' -"));
                EXPECT_TRUE(past.checked);
                EXPECT_EQ(past.words, 0);
            }
        }
    }
}

} // namespace
} // namespace corvane
