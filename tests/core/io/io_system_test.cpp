// The interfaces of core/io as both system implementations must keep them:
// these tests run natively on Linux and, in the Windows build, under Wine.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/io/atomic_file.h"
#include "core/io/child_process.h"
#include "core/io/file_system.h"
#include "core/io/folder_files.h"
#include "core/io/instance_lock.h"
#include "core/io/local_zone.h"
#include "core/io/regular_file.h"
#include "core/io/user_folders.h"
#include "temp_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace corvane {
namespace {

using namespace std::chrono_literals;
using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

#ifdef _WIN32
constexpr const char* kHelperName = "corvane_io_tree_helper.exe";
#else
constexpr const char* kHelperName = "corvane_io_tree_helper";
#endif

TEST(WholeFileReader, Outcomes) {
    TempFolder temp;
    const std::string root = temp.folder();
    writeFile(root + "ten", "0123456789");
    writeFile(root + "empty", "");
    std::filesystem::create_directory(root + "folder");
    struct {
        std::string path;
        std::size_t cap;
        FileReadError error;
        FileKind kind;
        std::string bytes;
    } cases[] = {
        {root + "ten", 10, FileReadError::None, FileKind::Regular, "0123456789"},
        {root + "ten", 9, FileReadError::TooLarge, FileKind::Regular, ""},
        {root + "empty", 0, FileReadError::None, FileKind::Regular, ""},
        {root + "missing", 10, FileReadError::NotFound, FileKind::Missing, ""},
        {root + "missing/below", 10, FileReadError::NotFound, FileKind::Missing, ""},
        {root + "folder", 10, FileReadError::NotRegular, FileKind::Folder, ""},
    };
    for (const auto& c : cases) {
        const WholeFile file = readRegularFile(c.path, c.cap);
        EXPECT_EQ(file.error, c.error) << c.path << " cap " << c.cap;
        EXPECT_EQ(file.kind, c.kind) << c.path;
        if (c.error == FileReadError::None) {
            ASSERT_NE(file.data, nullptr);
            EXPECT_EQ(std::string(file.data.get(), file.size), c.bytes);
            EXPECT_EQ(file.data.get()[file.size], '\0'); // the readers rely on it
        } else {
            EXPECT_EQ(file.data, nullptr);
            EXPECT_FALSE(file.reason.empty()) << c.path;
        }
    }
    EXPECT_EQ(readRegularFile(root + "ten", 9).fileSize, 10u);
}

TEST(WholeFileReader, HeadOfALongerFile) {
    TempFolder temp;
    writeFile(temp.folder() + "ten", "0123456789");
    const RegularFileHead head = readRegularFileHead(temp.folder() + "ten", 4);
    EXPECT_EQ(head.status, RegularFileStatus::Ok);
    EXPECT_EQ(head.bytes, "0123");
    EXPECT_EQ(readRegularFileHead(temp.folder(), 4).status, RegularFileStatus::NotRegular);
    EXPECT_EQ(readRegularFileHead(temp.folder() + "none", 4).status, RegularFileStatus::CannotOpen);
}

// A name opened through its folder is not looked at again before the read:
// what is no longer a regular file (a folder, a FIFO put there after the
// listing) is refused by the first read, and a link is never followed.
TEST(WholeFileReader, OpenedThroughTheFolder) {
    TempFolder temp;
    const std::string root = temp.folder();
    writeFile(root + "ten", "0123456789");
    std::filesystem::create_directory(root + "folder");
#ifndef _WIN32
    std::filesystem::create_symlink(root + "ten", root + "link");
    ASSERT_EQ(::mkfifo((root + "fifo").c_str(), 0600), 0);
#endif
    FolderFiles folder;
    folder.open(root); // where the system cannot hold it, files open by path
    char buffer[16];

    RegularFileReader file;
    ASSERT_TRUE(file.openIn(folder, "ten"));
    EXPECT_EQ(file.readSomeAt(2, buffer, sizeof buffer), 8);
    EXPECT_EQ(std::string(buffer, 8), "23456789");

#ifndef _WIN32
    RegularFileReader link;
    EXPECT_FALSE(link.openIn(folder, "link"));
    EXPECT_EQ(link.error(), FileReadError::NotRegular);
#endif

    struct {
        const char* name;
        FileKind kind;
    } refused[] = {
        {"folder", FileKind::Folder},
#ifndef _WIN32
        {"fifo", FileKind::Other},
#endif
    };
    for (const auto& c : refused) {
        RegularFileReader reader;
        // Opening may succeed or fail as NotRegular; no byte is ever read.
        if (reader.openIn(folder, c.name)) {
            EXPECT_LT(reader.readSomeAt(0, buffer, sizeof buffer), 0) << c.name;
        }
        EXPECT_EQ(reader.error(), FileReadError::NotRegular) << c.name;
        EXPECT_EQ(reader.kind(), c.kind) << c.name;
    }
}

TEST(FileSystem, KindsListingAndIdentity) {
    TempFolder temp;
    const std::string root = temp.folder();
    writeFile(root + "a", "x");
    writeFile(root + "b", "x");
    std::filesystem::create_hard_link(root + "a", root + "a-too");
    std::filesystem::create_directory(root + "sub");

    EXPECT_EQ(fileKind(root + "a"), FileKind::Regular);
    EXPECT_EQ(fileKind(root + "sub"), FileKind::Folder);
    EXPECT_EQ(fileKind(root + "none"), FileKind::Missing);
    EXPECT_TRUE(isFolder(root + "sub/"));
    EXPECT_EQ(regularFileSize(root + "a"), 1);
    EXPECT_EQ(regularFileSize(root + "sub"), -1);

    // Two names of one file, one file under two spellings, two equal files.
    EXPECT_TRUE(sameFile(root + "a", root + "a-too"));
    EXPECT_TRUE(sameFile(root + "a", root + "sub/../a"));
    EXPECT_FALSE(sameFile(root + "a", root + "b"));
    EXPECT_FALSE(sameFile(root + "none", root + "none"));

    std::vector<std::string> names;
    ASSERT_TRUE(listFolder(root, names));
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a", "a-too", "b", "sub"}));
    std::string reason;
    EXPECT_FALSE(listFolder(root + "none", names, &reason));
    EXPECT_FALSE(reason.empty());

    EXPECT_TRUE(removeFile(root + "b"));
    EXPECT_EQ(fileKind(root + "b"), FileKind::Missing);
    EXPECT_TRUE(isWritableFolder(root));
    EXPECT_TRUE(isAbsolutePath(absolutePath("x")));
}

TEST(FileSystem, UserFolders) {
    EXPECT_FALSE(homeFolder().empty());
    EXPECT_FALSE(userDataFolder().empty());
    EXPECT_TRUE(isFolder(temporaryFolder())) << temporaryFolder();
    const std::string exe = executableFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_TRUE(isFolder(exe)) << exe;
    EXPECT_TRUE(processExists(currentProcessId()));
}

TEST(AtomicReplace, OverAnExistingFile) {
    TempFolder temp;
    const std::string path = temp.folder() + "report.csv";
    writeFile(path, "old contents that are longer");
    const FileIdentity before = fileIdentity(path);

    AtomicFile file(path);
    ASSERT_TRUE(file.open()) << file.errorString();
    ASSERT_TRUE(file.write("new\r\n"));
    // Until the commit the old file is there, whole.
    EXPECT_EQ(readFile(path), "old contents that are longer");
    ASSERT_TRUE(file.commit()) << file.errorString();
    EXPECT_EQ(readFile(path), "new\r\n"); // bytes as written: no line-end translation
    EXPECT_TRUE(fileIdentity(path).known);
    (void)before;

    // Nothing of ours is left beside it.
    std::vector<std::string> names;
    ASSERT_TRUE(listFolder(temp.folder(), names));
    EXPECT_EQ(names, std::vector<std::string>{"report.csv"});

    // A discarded write leaves the file as it was.
    AtomicFile second(path);
    ASSERT_TRUE(second.open());
    ASSERT_TRUE(second.write("lost"));
    second.discard();
    EXPECT_EQ(readFile(path), "new\r\n");
    ASSERT_TRUE(listFolder(temp.folder(), names));
    EXPECT_EQ(names.size(), 1u);
}

TEST(AtomicReplace, ReadOnlyTargetAndFolder) {
    TempFolder temp;
    const std::string path = temp.folder() + "locked.csv";
    writeFile(path, "keep");
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    AtomicFile file(path);
    EXPECT_FALSE(file.open());
    EXPECT_NE(file.errorString().find("read-only"), std::string::npos) << file.errorString();
    EXPECT_EQ(readFile(path), "keep");
    std::filesystem::permissions(path, std::filesystem::perms::owner_write,
                                 std::filesystem::perm_options::add);

    AtomicFile folder(temp.folder());
    EXPECT_FALSE(folder.open());
    EXPECT_NE(folder.errorString().find("folder"), std::string::npos) << folder.errorString();
}

TEST(AtomicReplace, TemporaryOfOurs) {
    TempFolder temp;
    std::string path;
    TemporaryHold fontsHold;
    ASSERT_TRUE(writeOwnedTemporary(temp.folder(), "fonts.conf", "<x/>", path, fontsHold));
    EXPECT_TRUE(fontsHold.held());
    EXPECT_EQ(readFile(path), "<x/>"); // readable by name while held
    const std::string name = path.substr(temp.folder().size());
    EXPECT_EQ(ownerOfTemporaryName(name), currentProcessId()) << name;

    const std::string target = temp.folder() + "report.pdf";
    writeFile(target, "old");
    std::string made, reason;
    TemporaryHold hold;
    ASSERT_TRUE(createEmptyTemporaryBeside(target, made, hold, reason)) << reason;
    writeFile(made, "%PDF new"); // a maker writes it by name while it is held
    ASSERT_TRUE(replaceWithTemporary(made, target, hold, reason)) << reason;
    EXPECT_FALSE(hold.held());
    EXPECT_EQ(readFile(target), "%PDF new");
    EXPECT_EQ(fileKind(made), FileKind::Missing);
    EXPECT_TRUE(removeFile(path)); // while still held
    fontsHold.release();
    EXPECT_EQ(fileKind(path), FileKind::Missing);
}

// A maker that gives the bytes itself writes the held temporary from its
// start; only the rename puts them in place. Without the hold nothing is
// written and the error names the file as the caller shows it.
TEST(AtomicReplace, TemporaryWrittenThroughItsHold) {
    TempFolder temp;
    const std::string target = temp.folder() + "report.pdf";
    writeFile(target, "the previous report");
    std::string made, reason;
    TemporaryHold hold;
    ASSERT_TRUE(createEmptyTemporaryBeside(target, made, hold, reason)) << reason;
    {
        TemporaryWriter writer(hold, made, target);
        ASSERT_TRUE(writer.write("%PDF-1.7\n")) << writer.errorString();
        ASSERT_TRUE(writer.write(std::string(100000, 'x'))) << writer.errorString();
        ASSERT_TRUE(writer.finish()) << writer.errorString();
    }
    EXPECT_TRUE(hold.held());
    EXPECT_EQ(readFile(target), "the previous report");
    ASSERT_TRUE(replaceWithTemporary(made, target, hold, reason)) << reason;
    EXPECT_EQ(readFile(target), "%PDF-1.7\n" + std::string(100000, 'x'));

    TemporaryHold none;
    TemporaryWriter unheld(none, temp.folder() + "other.pdf", "Station log.pdf");
    EXPECT_FALSE(unheld.write("%PDF"));
    EXPECT_FALSE(unheld.finish());
    EXPECT_EQ(unheld.errorString().rfind("Station log.pdf: ", 0), 0u) << unheld.errorString();
    EXPECT_EQ(fileKind(temp.folder() + "other.pdf"), FileKind::Missing);
}

// The id of a process that has ended.
long endedProcess() {
    ChildProcess child;
    if (child.start(executableFolder() + kHelperName, {"unknown mode"}) != 0 ||
        !child.waitFor(std::chrono::seconds(30)))
        return 0;
    return child.pid();
}

// A run whose process this one cannot see (another PID namespace, another
// machine on a shared folder) still holds its temporary: the cleanup leaves
// it alone until the hold is gone. The leftover of an ended run that nobody
// holds is removed.
TEST(AtomicReplace, AHeldTemporaryIsNeverRemoved) {
    TempFolder temp;
    const long ended = endedProcess();
    ASSERT_GT(ended, 0);
    ASSERT_FALSE(processExists(ended));
    const std::string target = temp.folder() + "log.pdf";
    std::string made, reason;
    TemporaryHold hold;
    ASSERT_TRUE(createEmptyTemporaryBeside(target, made, hold, reason)) << reason;
    // The same file under the name a run of an unseen process would give it.
    const std::string unseen =
        temp.folder() + ".log.pdf.corvane-" + std::to_string(ended) + "-0A1B2C.tmp";
    std::filesystem::rename(made, unseen);
    EXPECT_EQ(removeStaleTemporaries(temp.folder()), 0u);
    EXPECT_EQ(fileKind(unseen), FileKind::Regular);
    hold.release(); // the run ends without cleaning up
    EXPECT_EQ(removeStaleTemporaries(temp.folder()), 1u);
    EXPECT_EQ(fileKind(unseen), FileKind::Missing);
}

// Whether a process has ended (a zombie on POSIX counts as ended).
bool processGone(long pid) {
#ifdef _WIN32
    return !processExists(pid);
#else
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    if (!stat)
        return !processExists(pid);
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() &&
           (text[close + 2] == 'Z' || text[close + 2] == 'X');
#endif
}

TEST(ChildProcessTree, TerminateEndsTheWholeTree) {
    TempFolder temp;
    const std::string helper = executableFolder() + kHelperName;
    ASSERT_EQ(fileKind(helper), FileKind::Regular) << helper;
    const std::string pidFile = temp.folder() + "grandchild";
    ChildProcess child;
    ASSERT_EQ(child.start(helper, {"tree", pidFile}), 0);
    long grandchild = 0;
    for (int i = 0; i < 500 && grandchild <= 0; ++i) {
        std::this_thread::sleep_for(20ms);
        std::ifstream in(pidFile);
        in >> grandchild;
    }
    ASSERT_GT(grandchild, 0);
    EXPECT_TRUE(processExists(grandchild));
    EXPECT_TRUE(child.running());
    EXPECT_FALSE(child.waitFor(50ms));

    child.terminate();
    EXPECT_FALSE(child.running());
    bool gone = false;
    for (int i = 0; i < 250 && !gone; ++i) {
        gone = processGone(grandchild);
        if (!gone)
            std::this_thread::sleep_for(20ms);
    }
    EXPECT_TRUE(gone) << "the grandchild " << grandchild << " outlived terminate()";
}

TEST(ChildProcessTree, ExitCodeAndMissingProgram) {
    const std::string helper = executableFolder() + kHelperName;
    ChildProcess child;
    ASSERT_EQ(child.start(helper, {"unknown mode"}), 0);
    ASSERT_TRUE(child.waitFor(30s));
    EXPECT_EQ(child.exitCode(), 2);
    EXPECT_EQ(resolveProgram(helper), helper);
    EXPECT_NE(ChildProcess().start(executableFolder() + "no-such-program", {}), 0);
}

// One holder at a time; the next takes the lock once it is given up, and a
// lock file that cannot be made says why.
TEST(InstanceLockTest, OneHolderAtATime) {
    TempFolder temp;
    const std::string path = temp.folder() + "corvane.lock";
    InstanceLock first(path);
    InstanceLock second(path);
    ASSERT_EQ(first.tryLock(), InstanceLock::Outcome::Locked) << first.reason();
    EXPECT_TRUE(first.locked());
    EXPECT_EQ(first.holderProcess(), currentProcessId());
    EXPECT_EQ(second.tryLock(), InstanceLock::Outcome::HeldByOther);
    EXPECT_EQ(second.holderProcess(), currentProcessId());
    first.unlock();
    EXPECT_EQ(second.tryLock(), InstanceLock::Outcome::Locked) << second.reason();
    EXPECT_EQ(first.tryLock(), InstanceLock::Outcome::HeldByOther);

    InstanceLock nowhere(temp.folder() + "missing/corvane.lock");
    EXPECT_EQ(nowhere.tryLock(), InstanceLock::Outcome::Unavailable);
    EXPECT_FALSE(nowhere.reason().empty());
}

// 2026 in America/New_York: daylight saving from 8 March 07:00 UTC to
// 1 November 06:00 UTC. The test runner sets TZ=America/New_York, which on
// Windows (under Wine) becomes the system's zone.
TEST(LocalZone, OffsetsAcrossDaylightSavingChanges) {
    constexpr int64_t kSpringForward = 1772953200; // 2026-03-08 07:00:00 UTC
    constexpr int64_t kFallBack = 1793512800;      // 2026-11-01 06:00:00 UTC
    struct {
        int64_t at;
        int32_t offset;
    } cases[] = {
        {kSpringForward - 1, -5 * 3600}, {kSpringForward, -4 * 3600}, {kFallBack - 1, -4 * 3600},
        {kFallBack, -5 * 3600},          {1767225600, -5 * 3600}, // 2026-01-01
        {1782864000, -4 * 3600},                                  // 2026-07-01
    };
    for (const auto& c : cases)
        EXPECT_EQ(localZoneOffsetAt(c.at), c.offset) << c.at;
}

} // namespace
} // namespace corvane
