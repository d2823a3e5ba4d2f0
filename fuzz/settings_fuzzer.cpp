// Any bytes as a settings image: decoding must stay inside the bytes, and an
// image that decodes must survive encode -> decode unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "core/settings/settings_file.h"

namespace {

// Compares the bytes because a limit decoded from arbitrary input may be NaN, which == would
// report as different from itself. In turn, 0.0 and -0.0 count as different here.
bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Compares field by field, so a setting missing from this list could change in the round trip
// unnoticed. programFolder is left out, as the caller gives both records the same one.
bool sameRecord(const corvane::ProgramSettings& a, const corvane::ProgramSettings& b) {
    // An absent history is saved as an empty one; every reader treats the two
    // alike (no install folder known).
    const std::string historyA = a.installFolderHistory.value_or("");
    const std::string historyB = b.installFolderHistory.value_or("");
    return a.callSign == b.callSign && a.installFolder == b.installFolder &&
           a.icsPdfPath == b.icsPdfPath && a.csvPath == b.csvPath && historyA == historyB &&
           sameBits(a.startLimit, b.startLimit) && a.noStartLimit == b.noStartLimit &&
           sameBits(a.endLimit, b.endLimit) && a.timeMode == b.timeMode &&
           a.noEndLimit == b.noEndLimit && a.folderMask == b.folderMask &&
           a.columnWidths == b.columnWidths && a.listSortKey == b.listSortKey &&
           a.pageWidth == b.pageWidth && a.columnWidth == b.columnWidth &&
           a.reservedLayoutValue == b.reservedLayoutValue &&
           a.messagesPerPage == b.messagesPerPage && a.combineRecipients == b.combineRecipients &&
           a.icsTaskNumber == b.icsTaskNumber && a.icsOperationalPeriod == b.icsOperationalPeriod &&
           a.icsTaskName == b.icsTaskName && a.icsOperatorName == b.icsOperatorName &&
           a.icsStationId == b.icsStationId && a.openPdfAfter == b.openPdfAfter &&
           a.openCsvAfter == b.openCsvAfter;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view image(reinterpret_cast<const char*>(data), size);
    corvane::ProgramSettings first;
    // Set before decoding and to the same value for both records, so the folder cannot cause a
    // difference between them.
    first.programFolder = "/fuzz/";
    if (!corvane::decodeSettingsImage(image, first))
        return 0;
    const std::vector<uint8_t> encoded = corvane::encodeSettingsImage(first);
    corvane::ProgramSettings second;
    second.programFolder = "/fuzz/";
    // Refusing the input image above is a normal result, but refusing what encodeSettingsImage has
    // just produced is a failure. The records are compared, not the bytes of the two images.
    if (!corvane::decodeSettingsImage(
            std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()),
            second))
        __builtin_trap();
    if (!sameRecord(first, second))
        __builtin_trap();
    return 0;
}
