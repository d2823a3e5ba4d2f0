// A live view's reads of a store: one consistent snapshot, judged by the
// stamps taken before and after, and the rules by which a finished read is
// shown, read again or left to settle.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/store/store_snapshot.h"
#include "store_test_files.h"

namespace corvane {
namespace {

using test::indexLine;
using test::TempFolder;

constexpr const char* kDate = "2024/03/15 13:04";
constexpr int32_t kByDate = 1;

TEST(StoreSnapshot, ReadTwiceOfAQuietStoreIsConsistentAndStampedBeforeTheRead) {
    TempFolder folder;
    folder.write("N0CALL/Data/Registry.txt", indexLine("A", kDate, "s", "x", "Inbox") + "\r\n");
    // The first read knows no paths: it cannot say what happened during it.
    const StoreSnapshot first = readStoreSnapshot(folder.path(), "N0CALL", kByDate, {});
    ASSERT_EQ(first.load.list.size(), 1u);
    EXPECT_FALSE(first.consistent);
    EXPECT_FALSE(first.watchPaths.empty());
    EXPECT_EQ(first.stamp, stampStore(first.watchPaths));

    const StoreSnapshot second =
        readStoreSnapshot(folder.path(), "N0CALL", kByDate, first.watchPaths);
    EXPECT_TRUE(second.consistent);
    EXPECT_FALSE(second.partialLine);
    EXPECT_EQ(second.watchPaths, first.watchPaths);

    // A line still being written is seen.
    folder.write("N0CALL/Data/Registry.txt",
                 indexLine("A", kDate, "s", "x", "Inbox") + "\r\nB\x01" + "2024/03");
    EXPECT_TRUE(readStoreSnapshot(folder.path(), "N0CALL", kByDate, first.watchPaths).partialLine);
}

StoreSnapshot snapshot(bool consistent, bool partialLine, int64_t size = 1) {
    StoreSnapshot result;
    result.consistent = consistent;
    result.partialLine = partialLine;
    PathStamp path;
    path.exists = true;
    path.size = size;
    result.stamp.paths.push_back(path);
    return result;
}

// One read after another, each with its verdict.
struct Step {
    bool consistent;
    bool partialLine;
    int64_t size; // of the store's one file: a line growing changes it
    int64_t atMs;
    SnapshotVerdict verdict;
};

void play(const std::vector<Step>& steps) {
    SnapshotPolicy policy;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        EXPECT_EQ(policy.judge(snapshot(step.consistent, step.partialLine, step.size), step.atMs),
                  step.verdict)
            << "step " << i;
    }
}

TEST(SnapshotPolicy, AQuietReadIsShown) {
    play({{true, false, 1, 0, SnapshotVerdict::Show}, {true, false, 1, 10, SnapshotVerdict::Show}});
}

TEST(SnapshotPolicy, AStoreInChangeIsReadOnceMoreThenShownWhateverComes) {
    // Steady traffic on a slow store: every read meets a change, and still
    // every second read reaches the screen (the list never starves).
    play({{false, false, 1, 0, SnapshotVerdict::ReadAgain},
          {false, false, 2, 10, SnapshotVerdict::Show},
          {false, false, 3, 20, SnapshotVerdict::ReadAgain},
          {true, false, 4, 30, SnapshotVerdict::Show},
          {false, false, 5, 40, SnapshotVerdict::ReadAgain}});
}

TEST(SnapshotPolicy, AHalfWrittenLineWaitsForItsGraceThenShows) {
    const int64_t grace = SnapshotPolicy::kPartialLineGraceMs;
    play({{true, true, 5, 1000, SnapshotVerdict::Wait},
          {true, true, 5, 1000 + grace - 1, SnapshotVerdict::Wait},
          {true, true, 5, 1000 + grace, SnapshotVerdict::Show},
          // A line that grows starts the wait again; finished, it shows at once.
          {true, true, 6, 9000, SnapshotVerdict::Wait},
          {true, true, 7, 9000 + grace, SnapshotVerdict::Wait},
          {true, false, 8, 9001 + grace, SnapshotVerdict::Show}});
}

TEST(SnapshotPolicy, ResetForgetsAReadThrownAway) {
    SnapshotPolicy policy;
    EXPECT_EQ(policy.judge(snapshot(false, false), 0), SnapshotVerdict::ReadAgain);
    policy.reset();
    EXPECT_EQ(policy.judge(snapshot(false, false), 0), SnapshotVerdict::ReadAgain);
}

} // namespace
} // namespace corvane
