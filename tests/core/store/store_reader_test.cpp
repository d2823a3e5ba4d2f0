/*
 * Checks the reader of the RMS Express files, from single lines and fields up to whole stores on
 * disk. The line and field functions and the date scan come first, then texts parsed in memory,
 * then files found by path and read in chunks. An index line gives a message, and recipient lines
 * are attached to it afterwards by message ID. Several tests compare two ways to the same result,
 * such as the date scan with sscanf, so a change to one way must keep the other in step.
 */
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/datetime/date_serial.h"
#include "core/io/file_system.h"
#include "core/store/message_filter.h"
#include "core/store/store_reader.h"
#include "store_line_reader.h"
#include "store_test_files.h"

namespace corvane {
namespace {

using test::fields;
using test::indexLine;
using test::recipientLine;
using test::TempFolder;
using testing::readField;
using testing::readLine;

const std::string kDate = "2024/03/15 13:04";

// For tests of the index alone: without recipient text the entries have no recipients.
MessageList parseIndex(const std::string& text) {
    return parseMessageStore(text, {});
}

// --- readLine / readField, the reference functions ------------------------

TEST(ReadLine, EndsAtCrDropsLfAndCutsAt999) {
    char out[kLineCapacity];
    // Four lines: one with an LF inside, one that starts with the LF of a CR LF pair, one of 1200
    // bytes and one without a line end.
    const std::string text = "ab\ncd\r\nef\r" + std::string(1200, 'x') + "\ryz";
    const char* p = readLine(text.c_str(), out, sizeof out);
    EXPECT_STREQ(out, "abcd");
    p = readLine(p, out, sizeof out);
    EXPECT_STREQ(out, "ef"); // the LF after the first CR belongs to this line and is dropped
    p = readLine(p, out, sizeof out);
    // The other 201 bytes are skipped up to the CR, not returned as a line of their own, so the
    // next call gives "yz".
    EXPECT_EQ(std::string(out), std::string(999, 'x'));
    p = readLine(p, out, sizeof out);
    EXPECT_STREQ(out, "yz");
    EXPECT_EQ(*p, '\0');
    // The null pointer marks the end of the text. An empty buffer alone would not do, since an
    // empty line gives that too.
    EXPECT_EQ(readLine(p, out, sizeof out), nullptr);
    EXPECT_STREQ(out, "");
    EXPECT_EQ(readLine(nullptr, out, sizeof out), nullptr);
}

TEST(ReadField, CutsAt99AndStepsOverSeparatorAndLineEnds) {
    char out[kFieldCapacity];
    // The byte 0x01 separates fields. The literal is split before the b, which would otherwise be
    // read as part of the hex escape.
    const std::string text = std::string(150, 'a') + "\x01" + "b\x01\r\n\r" + "c";
    const char* p = readField(text.c_str(), out, sizeof out);
    EXPECT_EQ(std::string(out), std::string(99, 'a'));
    // The first call dropped bytes 100 to 150 and the separator, so this one starts at the b. It
    // then steps over its separator and the three line end bytes after it, to the c.
    p = readField(p, out, sizeof out);
    EXPECT_STREQ(out, "b");
    EXPECT_EQ(*p, 'c');
    p = readField(p, out, sizeof out);
    EXPECT_STREQ(out, "c");
    p = readField(p, out, sizeof out); // at the end: empty, stays put
    EXPECT_STREQ(out, "");
    EXPECT_EQ(*p, '\0');
}

// --- the date field -------------------------------------------------------

TEST(ParseIndexTime, ReadsAsTheCLibraryDoes) {
    // Besides plain dates these hold what sscanf treats in its own way: blanks before numbers,
    // signs that count toward the width, numbers that are too long, and texts that stop early.
    // "2024/03/15 13:045" gives minute 4, as only two characters are taken.
    const char* const cases[] = {
        "2024/03/15 13:04",
        "2024/3/5 13:04",
        " 2024/ 3/ 5  13: 4",
        "2024/03/1513:04",
        "2024/03/15\t\v13:04",
        "2024/03/15",
        "2024/03/15 13",
        "2024-03-15 13:04",
        "",
        "   ",
        "20240/03/15 13:04",
        "+2024/03/15 13:04",
        "+202/+3/-5 +1:-2",
        "-/03/15",
        "2024/03/15 13:045",
        "2024 /03/15 13:04",
        "2024/03/15 x13:04",
        "99999",
        "2024/03/15 13:04:59",
        "0001/01/01 00:00",
        "2024/+/15",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        // Numbers that sscanf does not reach keep these zeros, so "2024/03/15" gives 2024, 3, 15,
        // 0, 0.
        int c[5] = {0, 0, 0, 0, 0};
        const int converted =
            std::sscanf(text, "%4d/%2d/%2d %2d:%2d", &c[0], &c[1], &c[2], &c[3], &c[4]);
        // Left unset on purpose of the comparison below: scanIndexTime must fill all five numbers,
        // also those it could not read.
        int32_t v[5];
        const int ours = scanIndexTime(text, v);
        // sscanf returns EOF, a negative value, when the text ends before the first conversion, as
        // for "". The scan reports that as 0 numbers.
        EXPECT_EQ(ours, converted < 0 ? 0 : converted);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(v[i], c[i]) << "number " << i;
        // A text that is read only in part is not refused as such: the numbers found go into the
        // serial, with zeros for the rest.
        EXPECT_EQ(parseIndexTime(text), serialFromDateTime(c[0], c[1], c[2], c[3], c[4], 0));
    }
}

TEST(ParseIndexTime, GivesTheUtcSerialOrTheZeroDate) {
    const DateSerial expected = serialFromDateTime(2024, 3, 15, 13, 4, 0);
    EXPECT_GT(expected, 0);
    EXPECT_EQ(parseIndexTime("2024/03/15 13:04"), expected);
    EXPECT_EQ(parseIndexTime("2024/3/15 13:04"), expected);
    EXPECT_EQ(parseIndexTime(""), 0);
    EXPECT_EQ(parseIndexTime("garbage"), 0);
    // The text ends at a NUL, as it would for the C library.
    EXPECT_EQ(parseIndexTime(std::string_view("2024/03/15 13\0:04", 17)),
              serialFromDateTime(2024, 3, 15, 13, 0, 0));
}

// --- the index file -------------------------------------------------------

TEST(IndexFile, LineEndsCrLfBareCrAndLfOnly) {
    const std::string a = indexLine("A", kDate, "K0TEST", "one", "Inbox");
    const std::string b = indexLine("B", kDate, "K0TEST", "two", "Inbox");
    // CR LF, bare CR, and CR LF with no line end after the last line. The last line must count in
    // each case.
    for (const std::string& text : {a + "\r\n" + b + "\r\n", a + "\r" + b + "\r", a + "\r\n" + b}) {
        const MessageList list = parseIndex(text);
        ASSERT_EQ(list.size(), 2u);
        EXPECT_EQ(list[0].subject(), "one");
        EXPECT_EQ(list[1].messageId(), "B");
        EXPECT_EQ(list[1].loadOrder, 1);
    }
    // LF alone ends no line: both read as one line (B runs on in field 10).
    const MessageList lfOnly = parseIndex(a + "\n" + b + "\n");
    ASSERT_EQ(lfOnly.size(), 1u);
    EXPECT_EQ(lfOnly[0].messageId(), "A");
    EXPECT_EQ(lfOnly[0].subject(), "one");
    EXPECT_EQ(lfOnly[0].folder, FolderFlag::Inbox);
    // With the LF dropped this is one line: field 2 is the first date with a B at its end, and
    // field 3 is the second date.
    const MessageList shortLines = parseIndex("A\x01" + kDate + "\nB\x01" + kDate + "\n");
    ASSERT_EQ(shortLines.size(), 1u);
    EXPECT_EQ(shortLines[0].sender(), kDate); // B's date became field 3
}

TEST(IndexFile, EmptyAndLfOnlyLinesTakeNoLoadOrder) {
    // After the line end of A come three empty lines, two of them a bare CR and one with only LF
    // bytes before its CR. B must still get load order 1, not 4.
    const std::string text = indexLine("A", kDate, "x", "s", "Inbox") + "\r\n\n\n\r\r\r\n" +
                             indexLine("B", kDate, "x", "s", "Inbox") + "\r\n";
    const MessageList list = parseIndex(text);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].messageId(), "B");
    EXPECT_EQ(list[1].loadOrder, 1);
}

TEST(IndexFile, LongFieldsAndLinesAreCut) {
    const std::string longId(150, 'i');
    MessageList list = parseIndex(indexLine(longId, kDate, "K0TEST", "subject", "Sent Items"));
    ASSERT_EQ(list.size(), 1u);
    // A cut field must not shift the ones after it, so the date, sender and folder of the same
    // line are checked as well.
    EXPECT_EQ(list[0].messageId(), longId.substr(0, 99));
    EXPECT_EQ(list[0].dateTime, serialFromDateTime(2024, 3, 15, 13, 4, 0));
    EXPECT_EQ(list[0].sender(), "K0TEST");
    EXPECT_EQ(list[0].folder, FolderFlag::SentItems);

    // A line past 999 bytes: the folder name beyond the cut is lost; LF bytes
    // do not count toward the 999.
    const std::string pad(990, 'p');
    // ID, date and sender take 18 bytes, so with the 990 of the pad the line passes 999 before the
    // folder name begins.
    const std::string line = fields({"X", kDate, "s", "", "", "", "", pad, "Inbox"});
    list = parseIndex(line + "\rnext");
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].folder, FolderFlag::Other);
    EXPECT_EQ(list[0].subject(), pad.substr(0, 99));
    // The rest of the long line is dropped up to its CR, so it does not show up as a message
    // between the two.
    EXPECT_EQ(list[1].messageId(), "next");

    const std::string shortPad(960, 'p');
    // The texts add up to 18 + 960 + 5 = 983 bytes, which with the separators stays within 999.
    const std::string withLf = fields({"X", kDate, "s", "", "", "", "", shortPad, "Inbox"});
    std::string spread;
    for (char c : withLf)
        spread += std::string(1, c) + "\n"; // twice as long with LF bytes, all dropped
    // If LF bytes counted, the line would be cut about halfway and the folder would read as Other.
    list = parseIndex(spread);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].folder, FolderFlag::Inbox);
}

TEST(IndexFile, SmtpPrefixRemovedOnceInAnyCase) {
    // The prefix must be complete with its colon and stand at the very start. A second prefix
    // stays, and so does one after a blank.
    const std::pair<const char*, const char*> cases[] = {
        {"SMTP:a@example.org", "a@example.org"},
        {"smtp:a@example.org", "a@example.org"},
        {"SmTp:a@example.org", "a@example.org"},
        {"SMTPa@example.org", "SMTPa@example.org"},
        {"SMTP:SMTP:a@example.org", "SMTP:a@example.org"},
        {"SMTP:", ""},
        {"SMT", "SMT"},
        {" SMTP:a", " SMTP:a"},
    };
    for (const auto& [field, expected] : cases) {
        // The same text goes in as sender and as recipient, because both must lose the prefix in
        // the same way.
        const MessageList list = parseMessageStore(indexLine("M", kDate, field, "s", "Inbox"),
                                                   recipientLine("M", field));
        ASSERT_EQ(list.size(), 1u) << field;
        EXPECT_EQ(list[0].sender(), expected) << field;
        // Holds for "SMTP:" too: the address becomes empty, but the recipient is still counted.
        ASSERT_EQ(list.recipients(list[0]).size(), 1u);
        EXPECT_EQ(list.recipients(list[0])[0].address(), expected) << field;
    }
}

TEST(IndexFile, FolderNamesIgnoreCase) {
    // Only letter case is ignored. A trailing blank or a shortened name such as "Sent" gives
    // Other.
    const std::pair<const char*, FolderFlag> cases[] = {
        {"Inbox", FolderFlag::Inbox},          {"inbox", FolderFlag::Inbox},
        {"Read Items", FolderFlag::ReadItems}, {"OUTBOX", FolderFlag::Outbox},
        {"SENT ITEMS", FolderFlag::SentItems}, {"saved items", FolderFlag::SavedItems},
        {"Drafts", FolderFlag::Drafts},        {"Deleted Items", FolderFlag::DeletedItems},
        {"Sent", FolderFlag::Other},           {"", FolderFlag::Other},
        {"Inbox ", FolderFlag::Other},         {"Archive", FolderFlag::Other},
    };
    for (const auto& [name, flag] : cases) {
        EXPECT_EQ(folderFromName(name), flag) << name;
        const MessageList list = parseIndex(indexLine("M", kDate, "s", "s", name));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].folder, flag) << name;
    }
}

TEST(IndexFile, ShortLinesGiveEmptyFields) {
    // Three lines, with three fields, one field and a lone separator. Fields that are not there
    // read as empty, which means no date and the folder Other.
    const MessageList list = parseIndex("A\x01" + kDate + "\x01K0TEST\r\nB\r\n\x01\r\n");
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].sender(), "K0TEST");
    EXPECT_EQ(list[0].subject(), "");
    EXPECT_EQ(list[0].folder, FolderFlag::Other);
    EXPECT_EQ(list[1].messageId(), "B");
    EXPECT_EQ(list[1].dateTime, 0);
    EXPECT_EQ(list[2].messageId(), ""); // a line of one separator is not empty
}

TEST(IndexFile, NulEndsTheTextAndByteOrderMarkIsSkipped) {
    const std::string a = indexLine("A", kDate, "s", "s", "Inbox");
    const std::string b = indexLine("B", kDate, "s", "s", "Inbox");
    // The NUL follows the first three bytes of B: its ID, the separator and one digit of the year.
    // The copy of A behind it must not be read.
    std::string withNul =
        a + "\r\n" + b.substr(0, 3) + std::string(1, '\0') + b.substr(3) + "\r\n" + a;
    MessageList list = parseIndex(withNul);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].messageId(), "B");
    EXPECT_EQ(list[1].dateTime, 0); // cut inside field 2

    // Both texts start with the mark. If it were kept, it would become part of the message ID, and
    // the recipient line would find its message only by having the same error.
    list = parseMessageStore("\xEF\xBB\xBF" + a + "\r\n",
                             "\xEF\xBB\xBF" + recipientLine("A", "W0DRL") + "\r\n");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].messageId(), "A");
    ASSERT_EQ(list[0].recipientCount, 1);
    EXPECT_EQ(list.recipients(list[0])[0].address(), "W0DRL");

    // Only a complete mark at the very start is skipped.
    list = parseIndex("\xEF\xBB" + a);
    ASSERT_EQ(list.size(), 1u);
    // The literal is split because A is a hex digit and would extend the escape.
    EXPECT_EQ(list[0].messageId(), "\xEF\xBB"
                                   "A");
}

TEST(IndexFile, FileTextInterfaceAgreesWithTheWholeLoad) {
    std::string index, recipients;
    // IDs repeat after 40 messages, so ID0 to ID9 occur twice in the index. Recipient lines run up
    // to ID44, so five of them name no message, and ID0 to ID4 are named twice.
    for (int i = 0; i < 50; ++i) {
        const std::string id = "ID" + std::to_string(i % 40);
        index += indexLine(id, "2024/03/" + std::to_string(i % 28 + 1) + " 10:00",
                           "SMTP:x" + std::to_string(i), "subject " + std::to_string(i),
                           i % 3 ? "Inbox" : "Drafts") +
                 "\r\n";
        recipients +=
            recipientLine("ID" + std::to_string(i % 45), "R" + std::to_string(i)) + "\r\n";
    }
    const MessageList whole = parseMessageStore(index, recipients);

    auto toText = [](const std::string& s) {
        FileText text;
        // The array needs its own deleter, since a shared_ptr to char would call plain delete. The
        // extra byte holds the NUL that ends the text and is not part of size.
        text.data = std::shared_ptr<char>(new char[s.size() + 1], std::default_delete<char[]>());
        std::copy(s.begin(), s.end(), text.data.get());
        text.data.get()[s.size()] = '\0';
        text.size = s.size();
        return text;
    };
    MessageList parts;
    // The index comes first, because recipients are attached to messages already in the list.
    readMessageIndex(toText(index), parts);
    attachRecipients(toText(recipients), parts);

    ASSERT_EQ(parts.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(parts[i].messageId(), whole[i].messageId());
        EXPECT_EQ(parts[i].sender(), whole[i].sender());
        EXPECT_EQ(parts[i].subject(), whole[i].subject());
        EXPECT_EQ(parts[i].dateTime, whole[i].dateTime);
        EXPECT_EQ(parts[i].folder, whole[i].folder);
        // Recipients are compared as joined text, so their order counts as well.
        EXPECT_EQ(joinRecipients(parts, parts[i]), joinRecipients(whole, whole[i]));
    }
}

// --- where the files are found --------------------------------------------

// Each '|' of a path: the system's own separator, as Corvane adds it.
std::string withSeparators(std::string path) {
    std::replace(path.begin(), path.end(), '|', kPathSeparator);
    return path;
}

TEST(StorePath, SeparatorOnlyWhenMissing) {
    // The last argument chooses the call-sign folder or the install folder itself. A separator
    // already at the end of the install path is kept as it is and not doubled.
    EXPECT_EQ(storePath("/rms", "N0CALL", "Registry.txt", true),
              withSeparators("/rms|N0CALL|Data|Registry.txt"));
    EXPECT_EQ(storePath("/rms/", "N0CALL", "Registry.txt", true),
              withSeparators("/rms/N0CALL|Data|Registry.txt"));
    EXPECT_EQ(storePath("/rms/", "N0CALL", "Destinations.txt", false),
              withSeparators("/rms/Data|Destinations.txt"));
    // An empty install path still gets its separator.
    EXPECT_EQ(storePath("", "N0CALL", "Registry.txt", true),
              withSeparators("|N0CALL|Data|Registry.txt"));
}

TEST(LoadMessageStore, CallSignFolderFirstEachFileOnItsOwn) {
    TempFolder folder;
    folder.write("N0CALL/Data/Registry.txt",
                 indexLine("A", kDate, "s", "from call sign", "Inbox") + "\r\n");
    folder.write("Data/Registry.txt",
                 indexLine("A", kDate, "s", "from install folder", "Inbox") + "\r\n");
    folder.write("Data/Destinations.txt", recipientLine("A", "SMTP:kd0xyz@example.org") + "\r\n");

    MessageList list = loadMessageStore(folder.path(), "N0CALL");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].subject(), "from call sign");
    // The ID alone links the two files, so a recipient line from one folder can belong to a
    // message from the other.
    ASSERT_EQ(list[0].recipientCount, 1); // recipient file found beside the install folder
    EXPECT_EQ(list.recipients(list[0])[0].address(), "kd0xyz@example.org");

    // The path ends in a separator here, which must make no difference.
    list = loadMessageStore(folder.path() + "/", "K0TEST"); // no such call-sign folder
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].subject(), "from install folder");

    // A folder or a FIFO where the file should be counts as missing (and the
    // FIFO must not hang the reader). Windows has no FIFO in a folder.
    TempFolder odd;
    std::filesystem::create_directories(odd.path() + "/N0CALL/Data/Registry.txt");
    std::filesystem::create_directories(odd.path() + "/Data");
#ifndef _WIN32
    // Opening a FIFO to read waits for a writer, and none ever comes here, so a reader that simply
    // opened the path would stop the test.
    ASSERT_EQ(::mkfifo((odd.path() + "/Data/Registry.txt").c_str(), 0600), 0);
#endif
    odd.write("K0TEST/Data/Registry.txt", indexLine("B", kDate, "s", "fallback", "Inbox"));
    // Neither place holds a regular file: the call-sign path is a folder and the install path a
    // FIFO, or nothing on Windows.
    EXPECT_TRUE(loadMessageStore(odd.path(), "N0CALL").empty());
    std::filesystem::remove(odd.path() + "/Data/Registry.txt");
    // The index written earlier under K0TEST now moves to the install folder. The folder at the
    // call-sign path is still there, so the message can only come from the fallback.
    std::filesystem::rename(odd.path() + "/K0TEST/Data/Registry.txt",
                            odd.path() + "/Data/Registry.txt");
    list = loadMessageStore(odd.path(), "N0CALL");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].subject(), "fallback");
}

// Store files are read a chunk at a time: lines across chunk boundaries
// (a CR LF pair split between two reads too), a line longer than a chunk, a
// recipient that comes back to an earlier message, and a NUL byte well past
// the first chunk read as in a text read whole.
TEST(LoadMessageStore, LargeFilesReadInChunksAsAWhole) {
    TempFolder folder;
    // The byte-order mark must be skipped in the chunked reading too, or M0 would lose its
    // recipient.
    std::string index, recipients = "\xEF\xBB\xBF";
    std::vector<std::string> ids;
    for (int i = 0; i < 40000; ++i) {
        ids.push_back("M" + std::to_string(i));
        // Lengths vary so that the chunk ends fall everywhere in a line.
        index += indexLine(ids.back(), kDate, "s" + std::string(i % 37, 'x'),
                           "subject " + std::to_string(i), "Inbox") +
                 (i % 3 ? "\r\n" : "\r");
        // The long line follows message 20000 and so becomes entry 20001. It is cut within its
        // first field, so its date is lost.
        if (i == 20000)
            index += std::string(3 << 20, 'L') + "\x01" + kDate + "\r\n"; // 3 MiB: cut to 999
        recipients += recipientLine(ids.back(), "r" + std::to_string(i)) + "\r\n";
    }
    // M5 gets a second recipient long after its first, and the line for "nobody" must be passed
    // over.
    recipients += recipientLine("M5", "late") + "\r\n" + recipientLine("nobody", "x") + "\r\n";
    folder.write("N0CALL/Data/Registry.txt", index);
    folder.write("N0CALL/Data/Destinations.txt", recipients);

    const RmsStoreRead read = readRmsExpressStore(folder.path(), "N0CALL");
    ASSERT_EQ(read.status, FileReadStatus::Ok);
    EXPECT_TRUE(read.notes.empty());
    const MessageList& list = read.list;
    // The 40000 numbered messages and the long line.
    ASSERT_EQ(list.size(), 40001u);
    EXPECT_EQ(list[20001].messageId(), std::string(99, 'L'));
    EXPECT_EQ(list[20001].recipientCount, 0);
    // i counts entries and m counts the numbered messages. They part at the long line: entry 20002
    // is M20001.
    for (std::size_t i = 0, m = 0; i < list.size(); ++i) {
        if (i == 20001)
            continue;
        // Stops at the first wrong ID, since the entries after it would be off as well and fail by
        // the thousands.
        ASSERT_EQ(list[i].messageId(), ids[m]) << i;
        EXPECT_EQ(list[i].loadOrder, static_cast<int32_t>(i));
        EXPECT_EQ(list[i].subject(), "subject " + std::to_string(m));
        EXPECT_EQ(joinRecipients(list, list[i]), "r" + std::to_string(m) + (m == 5 ? ";late" : ""))
            << i;
        ++m;
    }

    // A NUL byte past the first chunk ends the index there, with its offset.
    const std::size_t nulAt = (3 << 19) + 17;
    // Replaces one byte, so the offsets of the others do not change.
    index[nulAt] = '\0';
    folder.write("N0CALL/Data/Registry.txt", index);
    const RmsStoreRead cut = readRmsExpressStore(folder.path(), "N0CALL");
    ASSERT_EQ(cut.notes.size(), 1u);
    // The offset must count from the start of the file, not from the start of a chunk.
    EXPECT_NE(cut.notes[0].find("A NUL byte at offset " + std::to_string(nulAt) + " ends"),
              std::string::npos);
    // The chunked read must find as many messages as a parse in memory of the text before the NUL.
    EXPECT_EQ(cut.list.size(), parseIndex(index.substr(0, nulAt)).size());
}

TEST(LoadMessageStore, MissingOrEmptyStoreGivesEmptyList) {
    TempFolder folder;
    EXPECT_TRUE(loadMessageStore(folder.path(), "N0CALL").empty());
    // Recipients without an index make no messages.
    folder.write("N0CALL/Data/Destinations.txt", recipientLine("A", "W0DRL"));
    EXPECT_TRUE(loadMessageStore(folder.path(), "N0CALL").empty());
    // An index with nothing but line ends holds no message, though the file itself can be read.
    folder.write("N0CALL/Data/Registry.txt", "\r\n\n\r");
    EXPECT_TRUE(loadMessageStore(folder.path(), "N0CALL").empty());
    // An index that was read has data even when it gives no message. Only the missing file below
    // gives a null pointer.
    EXPECT_FALSE(readWholeFile(folder.path() + "/N0CALL/Data/Registry.txt").data == nullptr);
    EXPECT_EQ(readWholeFile(folder.path() + "/nothing.txt").data, nullptr);
}

TEST(LoadMessageStore, LeavesTheFilesAsTheyWere) {
    TempFolder folder;
    const std::string index = indexLine("A", kDate, "SMTP:x@example.org", "s", "Inbox") + "\r\n";
    // The mark and the SMTP: prefix are what the reader leaves out of its list, so a change
    // written back to the files would show here.
    const std::string recipients =
        "\xEF\xBB\xBF" + recipientLine("A", "SMTP:y@example.org") + "\r\n";
    folder.write("N0CALL/Data/Registry.txt", index);
    folder.write("N0CALL/Data/Destinations.txt", recipients);
    const MessageList list = loadMessageStore(folder.path(), "N0CALL");
    ASSERT_EQ(list.size(), 1u);
    // readWholeFile returns the bytes as stored, including the byte-order mark, which makes an
    // exact comparison possible.
    EXPECT_EQ(readWholeFile(folder.path() + "/N0CALL/Data/Registry.txt").view(), index);
    EXPECT_EQ(readWholeFile(folder.path() + "/N0CALL/Data/Destinations.txt").view(), recipients);
}

} // namespace
} // namespace corvane
