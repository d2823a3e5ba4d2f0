// Both forms from both PDF makers: the built-in writer and the real converter
// draw the same pages with the same words, read back with poppler's tools.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "command_output.h"
#include "core/ics309/converter_pdf_maker.h"
#include "core/ics309/ics309_document.h"
#include "core/ics309/ics309_report.h"
#include "core/run/ics309_plan.h"
#include "pdf_sheets.h"
#include "report_fixtures.h"

namespace corvane {
namespace {

using testing::FixedClock;
using testing::FixtureMessage;
using testing::makeMessageList;
using testing::TempFolder;
using testing::utcTime;

std::string run(const std::string& command) {
    return testing::commandOutput(command);
}

// The text of each sheet.
std::vector<std::string> sheets(const std::string& pdf) {
    // The final "-" sends the text to standard output, where run picks it up. With -layout, words
    // standing side by side on the paper stay on one line of text, which the search for a sender
    // and its message number on the same line depends on.
    return testing::splitSheets(run("pdftotext -layout '" + pdf + "' -"));
}

// The words of a sheet, sorted: the makers may place them differently, but
// they must draw the same ones.
std::vector<std::string> sortedWords(const std::string& text) {
    // Repeated words are kept, so a word that one maker draws twice and the other once still makes
    // the two lists differ.
    std::vector<std::string> words = testing::splitWords(text);
    std::sort(words.begin(), words.end());
    return words;
}

// A drill's traffic: message numbers as Winlink gives them, texts with the
// characters HTML takes as markup, a Windows-1252 name.
std::vector<FixtureMessage> drill(int count, int recipients) {
    std::vector<FixtureMessage> messages;
    for (int i = 1; i <= count; ++i) {
        FixtureMessage m;
        char id[16];
        std::snprintf(id, sizeof id, "QX%03dZR7K", i);
        m.id = id;
        // Times run one minute apart from 08:01: message 45 is at 08:45, and i / 60 would carry
        // message 60 over to 09:00.
        m.dateTime = serialFromDateTime(2024, 3, 15, 8 + i / 60, i % 60, 0);
        m.sender = "K" + std::to_string(i) + "ABC";
        m.subject = "Shelter report " + std::to_string(i);
        for (int r = 1; r <= recipients; ++r)
            m.recipients.push_back("W" + std::to_string(r) + "EOC-" + std::to_string(i));
        messages.push_back(m);
    }
    // These two indexes exist only from three messages up. The sender replaced here is the one the
    // row check at the end of the test has to translate to UTF-8.
    if (count >= 3) {
        messages[1].subject = "Fuel & water < 20% \"urgent\"";
        messages[2].sender = "\xC9quipe"; // Windows-1252 É
    }
    return messages;
}

// One set of messages with the settings it is printed under. limits switches the start and the end
// limit on together, so no store has just one of them.
struct StoreCase {
    const char* name;
    std::vector<FixtureMessage> messages;
    bool combine;
    int32_t perPage;
    int32_t timeMode;
    bool limits;
};

// The tests refer to a store by its position here, so a new entry also needs a higher upper bound
// in the Range of the instantiation. The name becomes part of the test's name and should hold only
// letters and digits. 45 messages overrun one page of 40; 14 messages with three recipients each
// give 42 rows.
std::vector<StoreCase> stores() {
    return {
        {"TwoPagesCombined", drill(45, 1), true, 40, 1, false},
        {"RowPerRecipientLocal", drill(14, 3), false, 40, 2, true},
        {"ThreeRecipientsCombined", drill(20, 3), true, 40, 1, true},
        {"Empty", {}, true, 40, 1, false},
    };
}

ProgramSettings settingsFor(const StoreCase& store, FormLayout layout, const TempFolder& home) {
    ProgramSettings s;
    s.programFolder = home.folder();
    s.formLayout = layout;
    s.combineRecipients = store.combine;
    s.messagesPerPage = store.perPage;
    s.timeMode = store.timeMode;
    s.folderMask = 255;
    // Both limits have to enclose the drill's times, since the test expects rows for every message
    // whether they are on or off.
    s.noStartLimit = !store.limits;
    s.noEndLimit = !store.limits;
    s.startLimit = serialFromDateTime(2024, 3, 15, 4, 0, 0);
    s.endLimit = serialFromDateTime(2024, 3, 15, 23, 59, 0);
    s.icsTaskNumber = "24-0017";
    s.icsTaskName = "Flood & Fire";
    s.icsOperationalPeriod = "2";
    s.icsOperatorName = "Ann Lee";
    s.icsStationId = "EOC-1";
    s.icsNetName = "County ARES <net>";
    s.callSign = "N0CALL";
    return s;
}

std::string makePdf(const MessageList& list, const ProgramSettings& settings, PdfEngine engine,
                    const std::string& path) {
    Ics309Options options;
    options.engine = engine;
    options.pdfPath = path;
    options.htmlPath = path + ".html";
    const Ics309Result result = generateIcs309Report(list, settings, options);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns a string. After a failure the path is still handed back, and the test goes on
    // to read it.
    EXPECT_TRUE(result.ok()) << result.error;
    return path;
}

int count(const std::string& text, const std::string& piece) {
    int n = 0;
    // Finds are counted without overlap, as the search resumes behind each one. The piece must not
    // be empty, because an empty one would be found at the same place for ever.
    for (std::size_t at = text.find(piece); at != std::string::npos;
         at = text.find(piece, at + piece.size()))
        ++n;
    return n;
}

// The parameter is a position in stores() and the form to draw.
class Ics309Layouts : public ::testing::TestWithParam<std::tuple<std::size_t, FormLayout>> {};

TEST_P(Ics309Layouts, SameWordsOnEveryPageFromBothMakers) {
    if (!testing::kBuiltinPdfWriter)
        GTEST_SKIP() << "this build has no built-in PDF writer";
    if (findConverter("/nonexistent/").empty())
        GTEST_SKIP() << "wkhtmltopdf is not installed";
    const StoreCase store = stores()[std::get<0>(GetParam())];
    const FormLayout layout = std::get<1>(GetParam());
    // One fixed time for both runs: the prepared time is among the words compared, and a minute
    // passing between the two PDFs would make them differ.
    FixedClock clock(utcTime(2024, 3, 20, 9, 5, 0));
    TempFolder home;
    const MessageList list = makeMessageList(store.messages);
    const ProgramSettings settings = settingsFor(store, layout, home);
    const int pages = countIcs309Pages(list, settings);

    const auto builtin = sheets(makePdf(list, settings, PdfEngine::Builtin, home.file("b.pdf")));
    const auto converter =
        sheets(makePdf(list, settings, PdfEngine::Converter, home.file("c.pdf")));
    // The loop below indexes both lists by page, so a wrong number of sheets has to end the test
    // here.
    ASSERT_EQ(builtin.size(), static_cast<std::size_t>(pages));
    ASSERT_EQ(converter.size(), static_cast<std::size_t>(pages));
    for (int p = 0; p < pages; ++p) {
        const std::string pageText =
            "Page " + std::to_string(p + 1) + " of " + std::to_string(pages);
        for (const std::string* text : {&builtin[p], &converter[p]})
            EXPECT_EQ(count(*text, pageText), 1) << "sheet " << p + 1;
        EXPECT_EQ(sortedWords(builtin[p]), sortedWords(converter[p]))
            << "sheet " << p + 1 << "\n--- built-in:\n"
            << builtin[p] << "\n--- converter:\n"
            << converter[p];
    }

    const std::string all = [&] {
        std::string text;
        for (const std::string& sheet : builtin)
            text += sheet;
        return text;
    }();
    if (layout == FormLayout::Classic) {
        EXPECT_EQ(count(all, "TASK # 24-0017"), pages);
        EXPECT_EQ(all.find("Incident Name"), std::string::npos);
        return;
    }
    for (const char* title :
         {"COMMUNICATIONS LOG", "1. Incident Name (and activation number)",
          "2. Operational Period (Date/Time)", "4. Radio Operator (Name, Call Sign)",
          "5. Communications Log", "6. Prepared By (Name, Call Sign)", "7. Date & Time Prepared",
          "Flood & Fire #24-0017", "County ARES <net>", "ICS 309"})
        EXPECT_EQ(count(all, title), pages) << title;
    // Boxes 4 and 6: the operator's name and call sign.
    EXPECT_EQ(count(all, "Ann Lee, N0CALL"), 2 * pages);
    // Box 2: the limits when on, else the first and last message; local or UTC.
    const char* from =
        store.limits ? (store.timeMode == 2 ? "From: 2024-03-15 04:00" : "From: 2024-03-15 04:00Z")
                     : (store.messages.empty() ? "From:" : "From: 2024-03-15 08:01Z");
    // Without limits the expected text is in UTC, so a local-time store without limits would need
    // its own. For the empty store the piece is just the label.
    EXPECT_EQ(count(all, from), pages) << from;
    // Every message number once, on the line of its sender.
    for (const FixtureMessage& m : store.messages) {
        const std::string sender = m.sender == "\xC9quipe" ? "\xC3\x89quipe" : m.sender;
        const int rows = store.combine ? 1 : static_cast<int>(m.recipients.size());
        EXPECT_EQ(count(all, m.id), rows) << m.id;
        // Sender and number go into the pattern unescaped, which works as long as they hold no
        // character with a meaning in a regular expression.
        const std::regex line(sender + " +" + m.id + " ");
        EXPECT_TRUE(std::regex_search(all, line)) << m.id;
    }
}

INSTANTIATE_TEST_SUITE_P(StoresAndForms, Ics309Layouts,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 4),
                                            ::testing::Values(FormLayout::Classic,
                                                              FormLayout::Numbered)),
                         [](const auto& info) {
                             return std::string(stores()[std::get<0>(info.param)].name) +
                                    (std::get<1>(info.param) == FormLayout::Numbered ? "Numbered"
                                                                                     : "Classic");
                         });

} // namespace
} // namespace corvane
