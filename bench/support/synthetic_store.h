#pragma once

// Writes synthetic message stores for the benchmarks: lines laid out as the
// mail client writes them (CR LF, byte 1 between fields, twelve index fields,
// a byte-order mark before the recipient file), realistic field lengths.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace corvane::bench {

struct SyntheticStore {
    std::string installFolder; // holds N0CALL/Data/{Registry,Destinations}.txt
    std::string callSign = "N0CALL";
    std::size_t indexBytes = 0;
    std::size_t recipientBytes = 0;
    std::size_t messages = 0;
};

inline uint64_t nextRandom(uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

// count messages with recipientsPerMessage recipients each, in a new folder
// below the system's temporary folder. Dates mostly rise through the file
// with a few out of order, as in a real store.
// A compact store has short texts and no optional fields, so that ten
// million messages fit in the largest index that is loaded.
inline SyntheticStore writeSyntheticStore(std::size_t count, int recipientsPerMessage = 2,
                                          bool compact = false) {
    SyntheticStore store;
    store.messages = count;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        std::abort();
    store.installFolder = pattern;
    const std::filesystem::path data = std::filesystem::path(pattern) / store.callSign / "Data";
    std::filesystem::create_directories(data);

    static const char* const folders[] = {"Inbox",         "Read Items",  "Sent Items",
                                          "Outbox",        "Saved Items", "Drafts",
                                          "Deleted Items", "Read Items"};
    static const char* const subjects[] = {
        "ICS-213 General Message: shelter status update",
        "Damage report: road closed at the county line",
        "Resource request: water and cots for Shelter A",
        "RE: Net check-in roster",
        "Welfare traffic for the Red Cross liaison",
        "Hourly situation report from the EOC",
    };
    static const char* const senders[] = {"SMTP:ec.coordinator@example.org", "K0TEST", "W0DRL",
                                          "SMTP:county.eoc@example.org",     "N0CALL", "KD0XYZ"};
    const char sep = '\x01';
    std::string index, recipients = "\xEF\xBB\xBF";
    index.reserve(count * (compact ? 80 : 150));
    recipients.reserve(count * recipientsPerMessage * 48);
    uint64_t state = 0x2545F4914F6CDD1Dull;
    long minutes = 0;
    char buffer[64];
    for (std::size_t i = 0; i < count; ++i) {
        const uint64_t r = nextRandom(state);
        char id[13];
        for (int k = 0; k < 12; ++k)
            id[k] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789"[(r >> (k * 5)) & 31];
        id[12] = '\0';
        minutes += static_cast<long>(r % 3);
        long m = minutes - ((r >> 60) == 0 ? 30 : 0); // now and then one out of order
        const long day = m / 1440;
        std::snprintf(buffer, sizeof buffer, "%04ld/%02ld/%02ld %02ld:%02ld", 2020 + day / 336,
                      (day / 28) % 12 + 1, day % 28 + 1, (m / 60) % 24, m % 60);
        const std::string date = buffer;
        if (compact) { // id, date, sender, four empty fields, subject, folder
            static const char* const shortSubjects[] = {"Status", "Check-in", "Net report",
                                                        "RE: roster"};
            static const char* const shortSenders[] = {"K0TEST", "W0DRL", "N0CALL", "KD0XYZ"};
            index += id;
            index += sep;
            index += date;
            index += sep;
            index += shortSenders[r % 4];
            index.append(5, sep);
            index += shortSubjects[(r >> 33) % 4];
            index += sep;
            index += folders[(r >> 40) % 8];
            index += "\r\n";
            for (int k = 0; k < recipientsPerMessage; ++k) {
                recipients += id;
                recipients += sep;
                recipients += '0';
                recipients += sep;
                recipients += shortSenders[(r >> 8) % 4];
                recipients += "\r\n";
            }
            continue;
        }
        index += id;
        index += sep;
        index += date;
        index += sep;
        index += senders[r % 6];
        index += sep;
        index += std::to_string(900 + (r >> 20) % 3000);
        index += sep;
        index += "0";
        index += sep;
        index += (r >> 30) % 2 ? "True" : "False";
        index += sep;
        index += "VARA HF";
        index += sep;
        index += subjects[(r >> 33) % 6];
        index += sep;
        index += folders[(r >> 40) % 8];
        index += sep;
        index += date;
        index += sep;
        index += sep;
        index += "N0CALL\r\n";
        for (int k = 0; k < recipientsPerMessage; ++k) {
            recipients += id;
            recipients += sep;
            recipients += k ? "1" : "0";
            recipients += sep;
            recipients += k ? "SMTP:county.eoc@example.org" : "K0TEST";
            recipients += sep;
            recipients += "\r\n";
        }
    }
    std::ofstream(data / "Registry.txt", std::ios::binary)
        .write(index.data(), static_cast<std::streamsize>(index.size()));
    std::ofstream(data / "Destinations.txt", std::ios::binary)
        .write(recipients.data(), static_cast<std::streamsize>(recipients.size()));
    store.indexBytes = index.size();
    store.recipientBytes = recipients.size();
    return store;
}

inline void removeSyntheticStore(const SyntheticStore& store) {
    std::error_code ignored;
    std::filesystem::remove_all(store.installFolder, ignored);
}

} // namespace corvane::bench
