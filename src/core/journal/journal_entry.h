#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/datetime/date_serial.h"

namespace corvane {

// Which way a hand-entered contact went, seen from the station.
enum class JournalDirection : uint8_t { In = 0, Out = 1 };

// How a hand-entered contact was made. The numbers are stored in the journal
// and must not change.
enum class JournalMethod : uint8_t {
    Voice = 0,
    Phone = 1,
    Radiogram = 2,
    InPerson = 3,
    OtherWinlink = 4,
    Other = 5,
};

// The words of the methods, in the order of their stored numbers, as the
// list, the CSV log and `corvane-cli journal` spell them: "voice", "phone",
// "radiogram", "in person", "other Winlink", "other".
std::span<const std::string_view> journalMethodWords();
std::string_view journalMethodWord(JournalMethod method);
// The method a word names (letter case ignored, '-' or '_' for the blank).
std::optional<JournalMethod> journalMethodFromWord(std::string_view word);

// "in" or "out".
std::string_view journalDirectionWord(JournalDirection direction);
std::optional<JournalDirection> journalDirectionFromWord(std::string_view word);

// The longest text a journal field holds: the list keeps 255 bytes of a
// sender, recipient or subject; a note may be longer.
inline constexpr std::size_t kMaxJournalText = 255;
inline constexpr std::size_t kMaxJournalNote = 4000;

// One entry the operator wrote by hand: a voice or phone contact, a
// radiogram, a word in person. Times are UTC.
struct JournalEntry {
    int64_t id = 0; // given by the journal
    DateSerial time = 0;
    JournalDirection direction = JournalDirection::In;
    std::string from;
    std::string to;
    std::string subject;
    JournalMethod method = JournalMethod::Voice;
    std::string stationNumber; // given by hand; empty: none
    std::string note;
    bool deleted = false;
    DateSerial changed = 0; // when this version was written (UTC)

    bool operator==(const JournalEntry&) const = default;
};

// A note of the operator's on a Winlink message of the store ("action taken",
// a disposition), by the message's id and the kind of store it lies in.
struct MessageNote {
    std::string messageId;
    std::string storeKind; // "rms" or "pat"
    std::string note;
    DateSerial changed = 0;
};

// The UTC time of a wall-clock time in the zone the user sees (timeMode 2:
// local time, with the zone rules of that day; otherwise UTC itself).
DateSerial utcFromDisplayTime(DateSerial shown, int32_t timeMode);

// The message id a journal entry carries in the message list and the CSV log:
// "Journal-" and its number.
std::string journalMessageId(int64_t id);
// The same written into text, without allocating.
std::string_view journalMessageId(int64_t id, char (&text)[32]);

} // namespace corvane
