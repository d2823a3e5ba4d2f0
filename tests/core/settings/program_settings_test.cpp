/*
 * Pins down the default settings, what a layout reset and a copy carry over, and the rules for the
 * install folder history. That history is one text with a folder per line, newest first, and is
 * optional: no history and an empty one are different states. One function takes the current
 * folder from its first line, another puts a chosen folder on top. The remaining tests cover
 * clipping, ASCII upper-casing and the range of messages per page.
 */
#include "core/settings/program_settings.h"

#include <chrono>
#include <cstdlib>

#include <gtest/gtest.h>

#include "core/datetime/date_serial.h"

namespace corvane {
namespace {

std::chrono::system_clock::time_point fixedClock() {
    // 16:30:15 UTC, which is 12:30:15 in New York under summer time, the value expected for
    // endLimit below.
    return std::chrono::system_clock::time_point(std::chrono::seconds(1720110615)); // 2024-07-04
}

// The constructor reads HOME and the clock, so both are replaced before it runs and put back
// before the checks.
TEST(ProgramSettings, InitialValues) {
    const char* oldHome = std::getenv("HOME");
    // Copied into a string, because the pointer from getenv may no longer be valid after setenv.
    const std::string savedHome = oldHome ? oldHome : "";
    ::setenv("HOME", "/home/op", 1);
    setClockSourceForTesting(&fixedClock);
    const ProgramSettings s;
    setClockSourceForTesting(nullptr);
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
    EXPECT_EQ(s.callSign, "");
    EXPECT_EQ(s.configPath, "");
    EXPECT_EQ(s.installFolder, "/home/op/.wine/drive_c/RMS Express");
    EXPECT_EQ(s.icsPdfPath, "");
    EXPECT_EQ(s.csvPath, "");
    EXPECT_FALSE(s.installFolderHistory.has_value());
    EXPECT_DOUBLE_EQ(s.endLimit, serialFromDateTime(2024, 7, 4, 12, 30, 15)); // New York
    EXPECT_EQ(s.startLimit, s.endLimit - 2592000);
    EXPECT_TRUE(s.noStartLimit);
    EXPECT_TRUE(s.noEndLimit);
    EXPECT_EQ(s.timeMode, 2);
    EXPECT_EQ(s.folderMask, 15u);
    EXPECT_EQ(s.columnWidths, (std::array<int32_t, 5>{43, 107, 135, 135, 400}));
    EXPECT_EQ(s.listSortKey, 1);
    EXPECT_EQ(s.pageWidth, 1200);
    EXPECT_EQ(s.columnWidth, 150);
    EXPECT_EQ(s.reservedLayoutValue, 11);
    EXPECT_EQ(s.messagesPerPage, 40);
    EXPECT_TRUE(s.combineRecipients);
    EXPECT_TRUE(s.openPdfAfter);
    EXPECT_TRUE(s.openCsvAfter);
}

TEST(ProgramSettings, ResetPageLayoutAndCopy) {
    ProgramSettings a;
    a.pageWidth = 1;
    a.columnWidth = 2;
    a.messagesPerPage = 3;
    a.reservedLayoutValue = 4;
    // Differs from the default of 2, so a reset that wrongly touched it would show.
    a.timeMode = 1;
    a.resetPageLayout();
    EXPECT_EQ(a.pageWidth, 1200);
    EXPECT_EQ(a.columnWidth, 150);
    EXPECT_EQ(a.messagesPerPage, 40);
    EXPECT_EQ(a.reservedLayoutValue, 11);
    EXPECT_EQ(a.timeMode, 1);

    a.callSign = "K0TEST";
    a.programFolder = "/p/";
    a.installFolderHistory = "/a\n/b\n";
    ProgramSettings b;
    b.copySettings(a);
    EXPECT_EQ(b.callSign, "K0TEST");
    EXPECT_EQ(b.programFolder, "/p/");
    EXPECT_EQ(b.installFolderHistory, a.installFolderHistory);
    // Copying a missing history has to clear the one b holds from the first copy, not leave it in
    // place.
    a.installFolderHistory.reset();
    b.copySettings(a);
    EXPECT_FALSE(b.installFolderHistory.has_value());
    // Copying an object onto itself must not lose its content.
    b.copySettings(b);
    EXPECT_EQ(b.callSign, "K0TEST");
}

TEST(ProgramSettings, InstallFolderFromHistory) {
    ProgramSettings s;
    s.installFolderHistory = "/A\n/B\n";
    s.installFolderFromHistory();
    EXPECT_EQ(s.installFolder, "/A");
    // Without a line end the whole text is the first line.
    s.installFolderHistory = "/only";
    s.installFolderFromHistory();
    EXPECT_EQ(s.installFolder, "/only");
    // A folder is cut to 299 characters, so 400 become 299.
    s.installFolderHistory = std::string(400, 'x') + "\n";
    s.installFolderFromHistory();
    EXPECT_EQ(s.installFolder, std::string(299, 'x'));
    s.installFolderHistory = "";
    s.installFolderFromHistory();
    EXPECT_EQ(s.installFolder, "");
    // A folder is set first, to show that a missing history clears it instead of leaving it alone.
    s.installFolder = "/x";
    s.installFolderHistory.reset();
    s.installFolderFromHistory();
    EXPECT_EQ(s.installFolder, "");
}

struct HistoryCase {
    const char* name;
    std::optional<std::string> before;
    std::string folder;
    std::optional<std::string> after;
};

class HistoryUpdateTest : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryUpdateTest, FollowsTheDialogRules) {
    // The update changes its argument in place, while the test parameter is const, so it works on
    // a copy.
    std::optional<std::string> history = GetParam().before;
    updateInstallFolderHistory(history, GetParam().folder);
    EXPECT_EQ(history, GetParam().after);
}

// Builds a numbered history: lines(1, 3) gives "L1\nL2\nL3\n".
std::string lines(int from, int to) {
    std::string text;
    for (int i = from; i <= to; ++i)
        text += "L" + std::to_string(i) + "\n";
    return text;
}

// The chosen folder goes on top in its new spelling, the first line that matches it without regard
// to case is removed, and at most ten other lines stay. With eleven old lines, a new "X" pushes
// out L11, while "l11" matches L11 and leaves L1 to L10 below it. A last line without a line end
// stays as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryUpdateTest,
    ::testing::Values(
        HistoryCase{"MovesACaseInsensitiveMatchToTheTop", "A\nB\nC\n", "b", "b\nA\nC\n"},
        HistoryCase{"ExactFirstLineChangesNothing", "A\nB\n", "A", "A\nB\n"},
        HistoryCase{"KeepsTenEarlierFolders", lines(1, 11), "X", "X\n" + lines(1, 10)},
        HistoryCase{"EmptyFolderChangesNothing", "A\nB\n", "", "A\nB\n"},
        HistoryCase{"NoHistoryStartsOne", std::nullopt, "/x", "/x\n"},
        HistoryCase{"EmptyFolderAndNoHistory", std::nullopt, "", std::nullopt},
        HistoryCase{"FirstLineInOtherCaseIsReplaced", "/home/op/RMS Express\n/b\n",
                    "/home/op/rms express", "/home/op/rms express\n/b\n"},
        HistoryCase{"OnlyTheFirstDuplicateGoes", "A\nx\nB\nX\n", "X", "X\nA\nB\nX\n"},
        HistoryCase{"MatchBelowTheTenthLine", lines(1, 11), "l11", "l11\n" + lines(1, 10)},
        HistoryCase{"UnterminatedLastLineIsKept", "A\nB", "C", "C\nA\nB"},
        HistoryCase{"LongFolderIsCut", "A\n", std::string(350, 'f'),
                    std::string(299, 'f') + "\nA\n"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TextHelpers, ClipAndUpperCase) {
    // The 20 letters are cut to the first 14.
    EXPECT_EQ(clipText("ABCDEFGHIJKLMNOPQRST", kCallSignCapacity), "ABCDEFGHIJKLMN");
    EXPECT_EQ(clipText("short", kCallSignCapacity), "short");
    EXPECT_EQ(clipText("x", 0), "");
    // The byte 0xE9 lies outside ASCII and stays unchanged, while the letter after it is still
    // converted.
    EXPECT_EQ(upperCaseAscii("n0call-9 \xe9z"), "N0CALL-9 \xe9Z");
}

TEST(EffectiveMessagesPerPage, ClampedToOneUpToTheMaximum) {
    const std::pair<int32_t, int32_t> cases[] = {
        {INT32_MIN, 1}, {-3, 1},      {0, 1},       {1, 1},
        {40, 40},       {1000, 1000}, {1001, 1000}, {INT32_MAX, 1000},
    };
    for (const auto& [stored, used] : cases) {
        ProgramSettings s;
        s.messagesPerPage = stored;
        EXPECT_EQ(effectiveMessagesPerPage(s), used) << stored;
        // The clamp applies only to the returned value: a stored 1001 is used as 1000 but stays
        // 1001 in the settings.
        EXPECT_EQ(s.messagesPerPage, stored);
    }
}

} // namespace
} // namespace corvane
