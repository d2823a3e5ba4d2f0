/*
 * Exercises AtomicFile on a real file system: text goes into a temporary file beside the target,
 * commit puts it in place, and destruction without commit leaves the old file as it was. Many
 * tests go through writeThrough, which turns a whole open, write and commit run into one error
 * string; the parameterised suite feeds it one kind of target after another from kTargetKinds.
 * Pipes are written in place, so for them and for devices the tests check that the node itself
 * survives. The later tests cover what decides whether a leftover temporary may be deleted: the
 * form of its name, the process id in it and the lock held on it.
 */
#include "core/io/atomic_file.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "temp_folder.h"

namespace corvane {
namespace {

using testing::readFile;
using testing::TempFolder;
using testing::writeFile;

// Sorted because directory_iterator promises no order, while callers compare the whole list or
// index into it. A name that starts with a dot sorts before one that starts with a letter, so a
// temporary comes ahead of its target.
std::vector<std::string> entries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Follows symbolic links, unlike isLink. A failed stat marks the test as failed but does not stop
// it, so info starts zeroed and the caller never compares indeterminate bytes.
struct stat statOf(const std::string& path) {
    struct stat info {};
    EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
    return info;
}

// lstat looks at the link itself, so a dangling link or a loop still counts as a link, where stat
// would fail. A missing path gives false.
bool isLink(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
}

// A process id that belonged to a process of ours that has ended.
pid_t endedProcessId() {
    pid_t pid = ::fork();
    // _exit skips the exit handlers and the stdio buffers copied from the test program, which
    // would otherwise run or be flushed a second time in the child.
    if (pid == 0)
        ::_exit(0);
    // Until it is waited for, the ended child stays a zombie that still holds its id, and a probe
    // such as kill(pid, 0) would find it.
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

// Writes "new text" through an AtomicFile at path; the error text, or "" on success.
std::string writeThrough(const std::string& path) {
    // Being local, the AtomicFile is destroyed before the caller sees the result, so whatever the
    // caller then finds in the folder is the state after its clean-up.
    AtomicFile file(path);
    // The chain stops at the first step that returns false, and errorString then speaks for that
    // step. A failure without a text gets one here, because callers take "" for success.
    if (!file.open() || !file.write("new ") || !file.write("text") || !file.commit())
        return file.errorString().empty() ? std::string("failed without a reason")
                                          : file.errorString();
    return {};
}

TEST(AtomicFile, CommitReplacesTheFile) {
    TempFolder temp;
    const std::string path = temp.folder() + "out.txt";
    writeFile(path, "old");
    AtomicFile file(path);
    ASSERT_TRUE(file.open());
    ASSERT_TRUE(file.write("new "));
    ASSERT_TRUE(file.write("text"));
    EXPECT_EQ(readFile(path), "old"); // untouched until commit
    // The temporary file beside it names the target and its owner process.
    const std::vector<std::string> during = entries(temp.folder());
    // Fatal because during[0] is read next. In sorted order during[0] is the temporary and
    // during[1] is out.txt.
    ASSERT_EQ(during.size(), 2u);
    EXPECT_EQ(ownerOfTemporaryName(during[0]), ::getpid()) << during[0];
    EXPECT_TRUE(during[0].starts_with(".out.txt.corvane-")) << during[0];
    ASSERT_TRUE(file.commit()) << file.errorString();
    EXPECT_EQ(readFile(path), "new text");
    // The AtomicFile is still alive here, so commit itself has to leave the target alone in the
    // folder; the destructor has not run yet.
    EXPECT_EQ(entries(temp.folder()), std::vector<std::string>{"out.txt"});
}

TEST(AtomicFile, DiscardKeepsTheOldFileAndLeavesNoTemporary) {
    TempFolder temp;
    const std::string path = temp.folder() + "out.txt";
    writeFile(path, "old");
    {
        // The inner scope makes the destructor run before the folder is listed below.
        AtomicFile file(path);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.write("partial"));
    } // destroyed without commit
    EXPECT_EQ(readFile(path), "old");
    EXPECT_EQ(entries(temp.folder()).size(), 1u);
}

TEST(AtomicFile, FailuresCarryThePathAndAReason) {
    TempFolder temp;
    writeFile(temp.folder() + "plain", "x");
    // "plain" is a regular file, so nothing can be created under it. This fails for root too,
    // which a folder without write permission would not.
    AtomicFile file(temp.folder() + "plain/out.txt");
    EXPECT_FALSE(file.open());
    EXPECT_NE(file.errorString().find(temp.folder() + "plain/out.txt"), std::string::npos);
    // After a failed open, write and commit must report failure as well, so a caller that missed
    // the first result still learns of it.
    EXPECT_FALSE(file.write("x"));
    EXPECT_FALSE(file.commit());

    // A target that is a folder cannot be replaced by a file.
    ASSERT_TRUE(std::filesystem::create_directory(temp.folder() + "dir"));
    AtomicFile onFolder(temp.folder() + "dir");
    EXPECT_FALSE(onFolder.open());
    EXPECT_NE(onFolder.errorString().find("folder"), std::string::npos) << onFolder.errorString();
    EXPECT_TRUE(std::filesystem::is_directory(temp.folder() + "dir"));
    // The two entries are "plain" and "dir": neither failed open may add a temporary.
    EXPECT_EQ(entries(temp.folder()).size(), 2u);
}

// What stands at the target path, what writing "new text" through it must
// give, and what must stay as it was.
struct TargetKind {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters and digits, as GoogleTest requires.
    const char* name;
    // Prepares the target in folder; returns the path to write, or "" to skip.
    std::function<std::string(const std::string& folder, std::string& skip)> prepare;
    // Otherwise a part of the expected error text; the path that was written to must appear in the
    // error too.
    const char* errorPart; // nullptr: the write succeeds
    // Runs after a failed write as well, to show that the target was not harmed.
    std::function<void(const std::string& folder)> check;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// TargetKind. Without it a parameter is printed as raw bytes.
void PrintTo(const TargetKind& kind, std::ostream* out) {
    *out << kind.name;
}

// Adds nothing of its own; it only ties the TargetKind parameter to the suite.
class AtomicFileTarget : public ::testing::TestWithParam<TargetKind> {};

// Runs one row of the table: prepare, write, compare the error, check the target, look for
// leftovers. Each row gets its own TempFolder, so rows can use the same file names.
TEST_P(AtomicFileTarget, IsWrittenAsItsKindNeeds) {
    const TargetKind& kind = GetParam();
    TempFolder temp;
    std::string skip;
    // An empty path stands for "cannot be set up here", with the reason left in skip, so such a
    // row is reported as skipped and not as failed.
    const std::string path = kind.prepare(temp.folder(), skip);
    if (path.empty())
        GTEST_SKIP() << skip;
    const std::string error = writeThrough(path);
    if (kind.errorPart == nullptr) {
        EXPECT_EQ(error, "");
    } else {
        // The error must name the path as the caller gave it. For LinkToAReadOnlyFile that is
        // link.csv, not the log.csv it leads to.
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_NE(error.find(kind.errorPart), std::string::npos) << error;
    }
    kind.check(temp.folder());
    // No temporary file is left behind, whatever happened.
    for (const std::string& name : entries(temp.folder()))
        EXPECT_EQ(ownerOfTemporaryName(name), 0) << name;
}

// In each row: the name, prepare, errorPart, check. The folder handed to the functions already
// ends in a slash, so file names are appended directly. The lambdas capture nothing; prepare and
// check agree only through the file names they both spell out.
const TargetKind kTargetKinds[] = {
    {"RegularFile",
     [](const std::string& folder, std::string&) {
         writeFile(folder + "log.csv", "old");
         ::chmod((folder + "log.csv").c_str(), 0644);
         return folder + "log.csv";
     },
     nullptr,
     [](const std::string& folder) {
         EXPECT_EQ(readFile(folder + "log.csv"), "new text");
         // The mask 07777 drops the file type and keeps the permission, set-id and sticky bits:
         // 0100644 & 07777 is 0644.
         EXPECT_EQ(statOf(folder + "log.csv").st_mode & 07777, 0644u);
     }},
    {"NewFile", [](const std::string& folder, std::string&) { return folder + "log.csv"; }, nullptr,
     [](const std::string& folder) {
         EXPECT_EQ(readFile(folder + "log.csv"), "new text");
         // There is no old file to take a mode from. 0644 is also what 0666 leaves under a umask
         // of 022.
         EXPECT_EQ(statOf(folder + "log.csv").st_mode & 07777, 0644u);
     }},
    {"SymbolicLink",
     [](const std::string& folder, std::string&) {
         std::filesystem::create_directory(folder + "real");
         writeFile(folder + "real/log.csv", "old");
         // A relative link target counts from the folder of the link, not from the working folder,
         // so a writer that resolves links itself has to join the two.
         std::filesystem::create_symlink("real/log.csv", folder + "link.csv");
         return folder + "link.csv";
     },
     nullptr,
     [](const std::string& folder) {
         EXPECT_TRUE(isLink(folder + "link.csv"));
         EXPECT_EQ(readFile(folder + "real/log.csv"), "new text");
         // The common leftover check lists only the top folder. A temporary beside the real file
         // would lie in real/, so that folder is listed here.
         EXPECT_EQ(entries(folder + "real"), std::vector<std::string>{"log.csv"});
     }},
    {"LinkToALink",
     [](const std::string& folder, std::string&) {
         writeFile(folder + "log.csv", "old");
         // The chain is second, first, log.csv, with one relative and one absolute step. Both
         // links must survive, so following just one level would fail by replacing "first" with a
         // file.
         std::filesystem::create_symlink(folder + "log.csv", folder + "first");
         std::filesystem::create_symlink("first", folder + "second");
         return folder + "second";
     },
     nullptr,
     [](const std::string& folder) {
         EXPECT_TRUE(isLink(folder + "first"));
         EXPECT_TRUE(isLink(folder + "second"));
         EXPECT_EQ(readFile(folder + "log.csv"), "new text");
     }},
    {"DanglingLink",
     [](const std::string& folder, std::string&) {
         // Links may be made before their target exists. Writing through this one has to create
         // missing.csv and keep the link.
         std::filesystem::create_symlink("missing.csv", folder + "link.csv");
         return folder + "link.csv";
     },
     nullptr,
     [](const std::string& folder) {
         EXPECT_TRUE(isLink(folder + "link.csv"));
         EXPECT_EQ(readFile(folder + "missing.csv"), "new text");
     }},
    {"LinkLoop",
     [](const std::string& folder, std::string&) {
         // a leads to b and b back to a, so resolving never reaches a file. The expected words are
         // part of the system's text for ELOOP, "Too many levels of symbolic links".
         std::filesystem::create_symlink("b", folder + "a");
         std::filesystem::create_symlink("a", folder + "b");
         return folder + "a";
     },
     "symbolic links",
     [](const std::string& folder) {
         EXPECT_TRUE(isLink(folder + "a"));
         EXPECT_TRUE(isLink(folder + "b"));
     }},
    {"PrivateFile",
     [](const std::string& folder, std::string&) {
         writeFile(folder + "Config.ini", "old");
         ::chmod((folder + "Config.ini").c_str(), 0600);
         return folder + "Config.ini";
     },
     nullptr,
     [](const std::string& folder) {
         EXPECT_EQ(readFile(folder + "Config.ini"), "new text");
         // A replacement that fell back to 0644 would open a private file to every user.
         EXPECT_EQ(statOf(folder + "Config.ini").st_mode & 07777, 0600u);
     }},
    {"GroupWritableFile",
     [](const std::string& folder, std::string&) {
         writeFile(folder + "log.csv", "old");
         ::chmod((folder + "log.csv").c_str(), 0664);
         return folder + "log.csv";
     },
     nullptr,
     [](const std::string& folder) {
         // Creating a file with mode 0664 under a umask of 022 gives only 0644, so the old mode
         // has to be set on the new file explicitly.
         EXPECT_EQ(statOf(folder + "log.csv").st_mode & 07777, 0664u);
     }},
    {"ReadOnlyFile",
     [](const std::string& folder, std::string&) {
         writeFile(folder + "log.csv", "old");
         ::chmod((folder + "log.csv").c_str(), 0400);
         return folder + "log.csv";
     },
     "is read-only",
     [](const std::string& folder) {
         // Renaming over a file needs write permission on the folder, not on the file, so the
         // system would let the replacement through. The refusal has to come from a look at the
         // mode bits, and for root as well, since this row is not skipped for root.
         EXPECT_EQ(readFile(folder + "log.csv"), "old");
         EXPECT_EQ(statOf(folder + "log.csv").st_mode & 07777, 0400u);
     }},
    {"LinkToAReadOnlyFile",
     [](const std::string& folder, std::string&) {
         writeFile(folder + "log.csv", "old");
         ::chmod((folder + "log.csv").c_str(), 0444);
         // The link's own mode says nothing about the file behind it; the read-only check must
         // look at log.csv.
         std::filesystem::create_symlink("log.csv", folder + "link.csv");
         return folder + "link.csv";
     },
     "is read-only",
     [](const std::string& folder) {
         EXPECT_TRUE(isLink(folder + "link.csv"));
         EXPECT_EQ(readFile(folder + "log.csv"), "old");
     }},
    {"FileOfAnotherOwner",
     [](const std::string& folder, std::string& skip) {
         if (::geteuid() != 0) {
             skip = "only root can give a file to another owner";
             return std::string();
         }
         writeFile(folder + "log.csv", "old");
         ::chmod((folder + "log.csv").c_str(), 0640);
         // Even root can be refused here, for instance in a user namespace that does not map this
         // id.
         if (::chown((folder + "log.csv").c_str(), 65534, 65534) != 0) {
             skip = "cannot give the file to uid 65534";
             return std::string();
         }
         return folder + "log.csv";
     },
     nullptr,
     [](const std::string& folder) {
         // A file that root creates belongs to root. If owner and group were not carried over,
         // mode 0640 would shut the former owner out of the file.
         const struct stat info = statOf(folder + "log.csv");
         EXPECT_EQ(readFile(folder + "log.csv"), "new text");
         EXPECT_EQ(info.st_uid, 65534u);
         EXPECT_EQ(info.st_gid, 65534u);
         EXPECT_EQ(info.st_mode & 07777, 0640u);
     }},
    {"FifoWithoutReader",
     [](const std::string& folder, std::string&) {
         ::mkfifo((folder + "pipe").c_str(), 0644);
         // A plain blocking open for writing would wait here forever, as nothing opens the other
         // end. The writer has to return an error instead, and the pipe must still be a pipe
         // afterwards.
         return folder + "pipe";
     },
     "no program is reading",
     [](const std::string& folder) { EXPECT_TRUE(std::filesystem::is_fifo(folder + "pipe")); }},
    {"NullDevice",
     [](const std::string& folder, std::string& skip) {
         // The node is made in the temporary folder to keep the system's own /dev/null out of it:
         // a writer that renamed over its target would, when run as root, replace the device with
         // a regular file.
         if (::mknod((folder + "null").c_str(), S_IFCHR | 0666, ::makedev(1, 3)) != 0) {
             skip = "cannot make a device node here (needs root)";
             return std::string();
         }
         // On a file system mounted with nodev, mknod can succeed while opening the node fails, so
         // one open is tried before the row counts as usable.
         const int fd = ::open((folder + "null").c_str(), O_WRONLY);
         if (fd < 0) {
             skip = "device nodes do not open on this file system (nodev)";
             return std::string();
         }
         ::close(fd);
         return folder + "null";
     },
     nullptr,
     [](const std::string& folder) {
         EXPECT_TRUE(std::filesystem::is_character_file(folder + "null"));
     }},
    {"FullDevice",
     [](const std::string& folder, std::string& skip) {
         // This device can be opened, but writing to it fails with ENOSPC. The row therefore
         // covers an error that shows up only after open has succeeded, and whose system text must
         // reach the message.
         if (::mknod((folder + "full").c_str(), S_IFCHR | 0666, ::makedev(1, 7)) != 0) {
             skip = "cannot make a device node here (needs root)";
             return std::string();
         }
         const int fd = ::open((folder + "full").c_str(), O_WRONLY);
         if (fd < 0) {
             skip = "device nodes do not open on this file system (nodev)";
             return std::string();
         }
         ::close(fd);
         return folder + "full";
     },
     "No space left on device",
     [](const std::string& folder) {
         EXPECT_TRUE(std::filesystem::is_character_file(folder + "full"));
     }},
};

// The generator makes names that can be filtered, such as
// Kinds/AtomicFileTarget.IsWrittenAsItsKindNeeds/RegularFile, in place of plain indexes.
INSTANTIATE_TEST_SUITE_P(Kinds, AtomicFileTarget, ::testing::ValuesIn(kTargetKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AtomicFile, WritesIntoAFifoThatIsRead) {
    TempFolder temp;
    const std::string path = temp.folder() + "pipe";
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // The reader opens first, as `cat pipe` would.
    auto reader = std::async(std::launch::async, [&] { return readFile(path); });
    std::string error;
    // Starting the thread does not mean that it has opened the pipe, so the write is repeated
    // every 10 ms, for about five seconds at most. Only the missing reader is retried; success or
    // another error ends the loop at once.
    for (int attempt = 0; attempt < 500; ++attempt) {
        error = writeThrough(path);
        if (error.find("no program is reading") == std::string::npos)
            break;
        ::usleep(10000); // the reader has not opened it yet
    }
    EXPECT_EQ(error, "");
    // readFile reaches the end of the pipe only when the last writer has closed it, so get returns
    // because writeThrough has destroyed its AtomicFile.
    EXPECT_EQ(reader.get(), "new text");
    EXPECT_TRUE(std::filesystem::is_fifo(path));
    EXPECT_EQ(entries(temp.folder()), std::vector<std::string>{"pipe"});
}

TEST(AtomicFile, AReaderThatLeavesAFifoIsAWriteErrorNotTheEnd) {
    TempFolder temp;
    const std::string path = temp.folder() + "pipe";
    ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    // O_NONBLOCK lets the read end open with no writer present. A blocking open would never
    // return, since the writer is opened later in this same thread.
    const int readEnd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(readEnd, 0);
    AtomicFile file(path);
    ASSERT_TRUE(file.open()) << file.errorString();
    EXPECT_TRUE(file.writesInPlace());
    ::close(readEnd);
    // Writing to a pipe without readers raises SIGPIPE, which by default ends the process. The
    // test goes on only if the signal is kept from doing that and EPIPE comes back as an ordinary
    // error.
    EXPECT_FALSE(file.write("nobody reads this"));
    EXPECT_NE(file.errorString().find("Broken pipe"), std::string::npos) << file.errorString();
}

TEST(AtomicFile, WritesThroughALinkToAnOpenPipe) {
    // /dev/stdout of a command in a pipeline is such a link.
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    // Reading this link gives a text like "pipe:[12345]", which is no path in the file system, so
    // resolving it by its text leads nowhere; opening the /proc path itself does reach the pipe.
    const std::string path = "/proc/self/fd/" + std::to_string(fds[1]);
    EXPECT_EQ(writeThrough(path), "");
    ::close(fds[1]);
    char buffer[64] = {};
    // Both writes, "new " and "text", four bytes each, already wait in the pipe, so one read
    // returns all 8. The zeroed buffer supplies the terminator for the string below.
    EXPECT_EQ(::read(fds[0], buffer, sizeof buffer), 8);
    EXPECT_EQ(std::string(buffer), "new text");
    ::close(fds[0]);
}

TEST(AtomicFile, TemporaryNamesAreRecognised) {
    // An accepted name is a dot, the target's name, ".corvane-", the process id without leading
    // zeros, "-", six characters from 0-9 and A-F, and ".tmp". The last marker counts: in
    // ".a.corvane-b.corvane-99-ABCDEF.tmp" the target is "a.corvane-b" and the owner 99.
    const struct {
        const char* name;
        // 0 means that the name is not one of our temporaries.
        long owner;
    } cases[] = {
        {".Config.ini.corvane-1234-AB3DE9.tmp", 1234},
        {".log.csv.corvane-7-000000.tmp", 7},
        {".a.corvane-b.corvane-99-ABCDEF.tmp", 99},
        {"Config.ini.aB3dE9", 0},                  // the old naming: no owner to ask
        {".Config.ini.corvane-12a-AB3DE9.tmp", 0}, // not a number
        {".Config.ini.corvane-012-AB3DE9.tmp", 0},
        {".Config.ini.corvane--AB3DE9.tmp", 0},
        {".Config.ini.corvane-12-AB3DE.tmp", 0}, // random part too short
        {".corvane-12-AB3DE9.tmp", 0},           // no name
        {".Config.ini.corvane-12-AB3DE9", 0},
        // Not a name Corvane forms: a user's file is never taken for a leftover.
        {".notes.corvane-123-backup.tmp", 0},
        {".notes.corvane-123-aB3dE9.tmp", 0},
        {".notes.corvane-123-AB3DEG.tmp", 0},
        {"log.csv", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ownerOfTemporaryName(c.name), c.owner) << c.name;
}

TEST(AtomicFile, TheNextWriterRemovesTheLeftoversOfEndedRuns) {
    TempFolder temp;
    const std::string ended = std::to_string(endedProcessId());
    const std::string alive = std::to_string(::getpid());
    // These files are plain writes without a lock, so the living process id in the first name is
    // all that protects it.
    const std::vector<std::string> keep = {
        ".log.csv.corvane-" + alive + "-AAAAAA.tmp", // a writer of this process, still at work
        "Config.ini.aB3dE9",                         // not ours to judge
        ".notes.corvane-" + ended + "-backup.tmp",   // not a name of ours
        "notes.txt",
        "log.csv",
    };
    // The second name belongs to another target, Config.ini: a writer of log.csv clears the whole
    // folder, not just the leftovers of its own file.
    const std::vector<std::string> stale = {
        ".log.csv.corvane-" + ended + "-BBBBBB.tmp",
        ".Config.ini.corvane-" + ended + "-CCCCCC.tmp",
    };
    for (const auto& name : keep)
        writeFile(temp.folder() + name, "x");
    for (const auto& name : stale)
        writeFile(temp.folder() + name, std::string(1000, 'x'));
    // A folder of that name is not a leftover file.
    std::filesystem::create_directory(temp.folder() + ".dir.corvane-" + ended + "-DDDDDD.tmp");

    EXPECT_EQ(writeThrough(temp.folder() + "log.csv"), "");
    // log.csv is in keep and stays in the list, now with new contents. Sorting again matches the
    // order that entries returns.
    std::vector<std::string> want = keep;
    want.push_back(".dir.corvane-" + ended + "-DDDDDD.tmp");
    std::sort(want.begin(), want.end());
    EXPECT_EQ(entries(temp.folder()), want);
}

TEST(AtomicFile, OwnedTemporariesAreCreatedPrivateAndCleanedUp) {
    TempFolder temp;
    const std::string ended = std::to_string(endedProcessId());
    writeFile(temp.folder() + ".fonts.conf.corvane-" + ended + "-FFFFFF.tmp", "old");
    std::string path;
    // Returns an open descriptor and stores the full name in path; the caller closes the one and
    // removes the other. The call also clears stale files, with no AtomicFile involved.
    const int fd = createOwnedTemporary(temp.folder(), "fonts.conf", path);
    ASSERT_GE(fd, 0);
    ::close(fd);
    EXPECT_TRUE(path.starts_with(temp.folder() + ".fonts.conf.corvane-")) << path;
    EXPECT_EQ(statOf(path).st_mode & 07777, 0600u);
    EXPECT_EQ(entries(temp.folder()).size(), 1u); // the leftover is gone, the new one is there
    ::unlink(path.c_str());
}

// A run whose process this one cannot see (another PID namespace, another
// machine on a shared folder) still holds the lock on its temporary: the
// cleanup leaves it alone until the lock is gone.
TEST(AtomicFile, ALockedTemporaryIsNeverRemoved) {
    TempFolder temp;
    std::string path;
    // The descriptor stays open for most of the test, because the lock lasts only as long as it
    // does.
    const int fd = createOwnedTemporary(temp.folder(), "log.csv", path);
    ASSERT_GE(fd, 0);
    // The same file under the name a run of an unseen process would give it.
    const std::string unseen =
        temp.folder() + ".log.csv.corvane-" + std::to_string(endedProcessId()) + "-0A1B2C.tmp";
    // A rename changes the name but not the file behind the open descriptor, so the lock stays
    // with it. Now the name points to an ended process and only the lock speaks for the file.
    ASSERT_EQ(::rename(path.c_str(), unseen.c_str()), 0);
    EXPECT_EQ(removeStaleTemporaries(temp.folder()), 0u);
    // A writer of another file cleans the same folder, and it must spare the locked file too.
    EXPECT_EQ(writeThrough(temp.folder() + "other.csv"), "");
    EXPECT_TRUE(std::filesystem::exists(unseen));
    ::close(fd); // the run ends without cleaning up
    // The same call returned 0 above and returns 1 now; closing the descriptor, which released the
    // lock, is the only difference.
    EXPECT_EQ(removeStaleTemporaries(temp.folder()), 1u);
    EXPECT_FALSE(std::filesystem::exists(unseen));
}

} // namespace
} // namespace corvane
