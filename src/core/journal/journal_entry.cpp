/*
 * Turns methods, directions, times and ids of journal entries into the forms the user sees or
 * types, and back. Words are written in one fixed spelling but read more loosely, and a word that
 * is not known gives nullopt. The functions keep no state.
 */
#include "core/journal/journal_entry.h"

#include <array>
#include <charconv>

#include "core/text/ascii.h"

namespace corvane {

namespace {

// A word's place is its method's stored number, and both conversions below rely on that.
constexpr std::array<std::string_view, 6> kMethodWords{"voice",     "phone",         "radiogram",
                                                       "in person", "other Winlink", "other"};

// Letter case ignored, and '-' or '_' taken for a blank ("in-person").
bool sameWord(std::string_view typed, std::string_view word) {
    // Equal lengths also keep the substr below within word.
    if (typed.size() != word.size())
        return false;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        const char c = typed[i] == '-' || typed[i] == '_' ? ' ' : typed[i];
        if (!equalsIgnoringAsciiCase(std::string_view(&c, 1), word.substr(i, 1)))
            return false;
    }
    return true;
}

} // namespace

std::span<const std::string_view> journalMethodWords() {
    return kMethodWords;
}

std::string_view journalMethodWord(JournalMethod method) {
    const auto index = static_cast<std::size_t>(method);
    // A number beyond the table reads as "other" instead of reaching past its end.
    return index < kMethodWords.size() ? kMethodWords[index] : std::string_view("other");
}

std::optional<JournalMethod> journalMethodFromWord(std::string_view word) {
    for (std::size_t i = 0; i < kMethodWords.size(); ++i)
        if (sameWord(word, kMethodWords[i]))
            return static_cast<JournalMethod>(i);
    return std::nullopt;
}

std::string_view journalDirectionWord(JournalDirection direction) {
    return direction == JournalDirection::Out ? "out" : "in";
}

std::optional<JournalDirection> journalDirectionFromWord(std::string_view word) {
    if (equalsIgnoringAsciiCase(word, "in"))
        return JournalDirection::In;
    if (equalsIgnoringAsciiCase(word, "out"))
        return JournalDirection::Out;
    return std::nullopt;
}

// A time of zero or less comes back unchanged, without a zone applied.
DateSerial utcFromDisplayTime(DateSerial shown, int32_t timeMode) {
    if (shown <= 0)
        return shown;
    // The offset at the guess, then at the time it gives: right on both
    // sides of a change of the clocks (a time the change skips moves on).
    DateSerial utc = shown - (toDisplayTime(shown, timeMode) - shown);
    // Say the clocks go from 5 to 4 hours behind UTC at 07:00 UTC, and 03:30 is shown that day.
    // The guess of 03:30 UTC still has 5 hours and gives 08:30; at 08:30 the offset is 4 hours,
    // which gives the right 07:30.
    utc = shown - (toDisplayTime(utc, timeMode) - utc);
    return utc;
}

std::string journalMessageId(int64_t id) {
    char text[32];
    return std::string(journalMessageId(id, text));
}

// The view lies in the caller's buffer and has no terminating zero. The prefix takes 8 characters
// and the longest int64_t 20, so 32 always suffice and the result of to_chars needs no check.
std::string_view journalMessageId(int64_t id, char (&text)[32]) {
    constexpr std::string_view kPrefix = "Journal-";
    kPrefix.copy(text, kPrefix.size());
    const auto end = std::to_chars(text + kPrefix.size(), text + sizeof text, id).ptr;
    return {text, static_cast<std::size_t>(end - text)};
}

} // namespace corvane
