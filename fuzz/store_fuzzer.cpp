// Arbitrary bytes as the two files of a message store: the first byte says
// where the index text ends and the recipient text begins. The in-place
// parser must agree with a plain reading through readLine and readField and
// the pending-list attachment, and nothing may crash.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/store/message_entry.h"
#include "core/store/store_reader.h"
#include "store_line_reader.h"

namespace {

using namespace corvane;
using corvane::testing::readField;
using corvane::testing::readLine;

// What check compares for one message. Its strings own their text, so nothing in the expected side
// points into the buffers the parser works on.
struct Model {
    std::string id, sender, subject;
    DateSerial dateTime = 0;
    FolderFlag folder{};
    std::vector<std::string> recipients;
};

// The text ends at its first NUL: "ab\0cd" gives "ab", and without a NUL find returns npos, so
// substr takes everything. One UTF-8 byte order mark at the front is dropped afterwards.
std::string withoutMark(std::string_view text) {
    std::string s(text.substr(0, text.find('\0')));
    if (s.size() >= 3 && s.compare(0, 3, "\xEF\xBB\xBF") == 0)
        s.erase(0, 3);
    return s;
}

// Calls visit(fieldsOfLine) for every non-empty line, fields read with readField.
template <typename Visit> void readLines(const std::string& text, int fieldCount, Visit visit) {
    char line[kLineCapacity];
    const char* pos = text.c_str();
    while ((pos = readLine(pos, line, sizeof line)) != nullptr) {
        if (line[0] != '\0') {
            std::vector<std::string> fields;
            const char* f = line;
            // f carries the position from one field to the next. A line always yields fieldCount
            // strings, so the visitors below may index up to fieldCount - 1 without a size check.
            for (int i = 0; i < fieldCount; ++i) {
                char field[kFieldCapacity];
                f = readField(f, field, sizeof field);
                fields.emplace_back(field);
            }
            visit(fields);
        }
        // pos on the terminator means the last line has been visited, so another readLine is not
        // tried.
        if (*pos == '\0')
            break;
    }
}

std::vector<Model> reference(std::string_view indexText, std::string_view recipientText) {
    std::vector<Model> models;
    readLines(withoutMark(indexText), 9, [&](const std::vector<std::string>& f) {
        Model m;
        m.id = f[0];
        m.dateTime = parseIndexTime(f[1]);
        m.sender = std::string(stripSmtpPrefix(f[2]));
        m.subject = f[7];
        m.folder = folderFromName(f[8]);
        models.push_back(std::move(m));
    });
    std::vector<std::pair<std::string, std::string>> pending;
    readLines(withoutMark(recipientText), 3, [&](const std::vector<std::string>& f) {
        pending.emplace_back(f[0], std::string(stripSmtpPrefix(f[2])));
    });
    // A recipient goes to the first message with its id and leaves pending. With messages A, A and
    // recipients A:x, A:y, the first message gets x and y and the second gets none. Recipients
    // whose id matches no message are dropped with pending.
    for (auto& m : models)
        for (auto it = pending.begin(); it != pending.end();)
            if (it->first == m.id) {
                m.recipients.push_back(it->second);
                // erase already returns the following element, so only the other branch advances.
                it = pending.erase(it);
            } else {
                ++it;
            }
    return models;
}

void check(const MessageList& list, const std::vector<Model>& expected) {
    // Comes first because the loop below indexes expected by the list's size.
    if (list.size() != expected.size())
        std::abort();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const MessageEntry& e = list[i];
        const Model& m = expected[i];
        // loadOrder must equal the position in the list, so a reordered list fails even when its
        // fields match.
        if (e.messageId() != m.id || e.sender() != m.sender || e.subject() != m.subject ||
            e.folder != m.folder || e.loadOrder != static_cast<int32_t>(i) ||
            !(e.dateTime == m.dateTime))
            std::abort();
        const auto recipients = list.recipients(e);
        if (recipients.size() != m.recipients.size() ||
            e.recipientCount != static_cast<int32_t>(m.recipients.size()))
            std::abort();
        for (std::size_t k = 0; k < recipients.size(); ++k)
            if (recipients[k].address() != m.recipients[k])
                std::abort();
    }
}

FileText textOf(std::string_view bytes) {
    FileText text;
    // One byte more than the text for the terminator, which text.size does not count. The memory
    // comes from malloc, hence the deleter with free.
    text.data = std::shared_ptr<char>(static_cast<char*>(std::malloc(bytes.size() + 1)),
                                      [](char* p) { std::free(p); });
    // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
    if (!bytes.empty())
        std::memcpy(text.data.get(), bytes.data(), bytes.size());
    text.data.get()[bytes.size()] = '\0';
    text.size = bytes.size();
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    // The first byte is a share of the rest: 0 gives the index nothing, 255 gives it everything,
    // and 128 with 100 bytes left gives 12800 / 255 = 50.
    const std::size_t split = std::min<std::size_t>(rest.size(), data[0] * rest.size() / 255);
    const std::string_view indexText = rest.substr(0, split);
    const std::string_view recipientText = rest.substr(split);

    const std::vector<Model> expected = reference(indexText, recipientText);
    check(parseMessageStore(indexText, recipientText), expected);

    // The second way in, through separate calls, is held to the same expectation. The index is
    // read first, since recipients attach to messages already in the list.
    MessageList list;
    readMessageIndex(textOf(indexText), list);
    attachRecipients(textOf(recipientText), list);
    check(list, expected);
    return 0;
}
