/*
 * Fills the settings from the field table and keeps the install folder in step with the history of
 * folders used. The history is one text with a line per folder, and installFolder is derived from
 * its first line. updateInstallFolderHistory changes the history alone, so
 * installFolderFromHistory has to run after it for the new folder to take effect.
 */
#include "core/settings/program_settings.h"

#include <algorithm>
#include <cstdlib>

#include "core/io/program_folder_files.h"
#include "core/io/user_folders.h"
#include "core/settings/settings_table.h"

namespace corvane {

namespace {

constexpr std::size_t kMaxHistoryLines = 10;

} // namespace

std::string defaultInstallFolder() {
    return clipText(windowsDriveC() + "RMS Express", kPathCapacity);
}

ProgramSettings::ProgramSettings() {
    // The initial values are the field table's; one clock reading serves both limits.
    std::optional<DateSerial> now;
    for (const SettingField& field : settingFields())
        applySettingValue(*this, field, field.initial, now);
}

void ProgramSettings::resetPageLayout() {
    std::optional<DateSerial> now;
    for (const SettingField& field : settingFields())
        if (field.pageLayout)
            applySettingValue(*this, field, field.initial, now);
}

void ProgramSettings::copySettings(const ProgramSettings& source) {
    if (this != &source)
        *this = source;
}

void ProgramSettings::installFolderFromHistory() {
    if (!installFolderHistory) {
        installFolder.clear();
        return;
    }
    const std::string& history = *installFolderHistory;
    // With no newline end is npos, and the whole text counts as the first line.
    const std::size_t end = history.find('\n');
    installFolder = clipText(std::string_view(history).substr(0, end), kPathCapacity);
}

std::string ProgramSettings::dataFolder() const {
    return ProgramFolder{programFolder}.dataFolder();
}

int32_t effectiveMessagesPerPage(const ProgramSettings& settings) {
    return std::clamp(settings.messagesPerPage, int32_t{1}, kMaxMessagesPerPage);
}

void updateInstallFolderHistory(std::optional<std::string>& history, std::string_view folder) {
    const std::string text = clipText(folder, kPathCapacity);
    if (text.empty())
        return;
    // The newline is part of the entry so that the prefix test below matches a whole line: "/a"
    // followed by a newline does not match a first line "/ab".
    const std::string entry = text + '\n';
    if (!history) {
        history = entry;
        return;
    }
    const std::string_view old = *history;
    if (old.substr(0, entry.size()) == entry)
        return;

    // Walk the old lines: drop the first one equal to the entry when case is
    // ignored, and keep at most ten of the others.
    std::string rest;
    rest.reserve(old.size());
    bool removed = false;
    std::size_t kept = 0;
    std::size_t pos = 0;
    // The removed line does not count towards the ten, so the result holds up to eleven lines with
    // the new head.
    while (pos < old.size() && kept < kMaxHistoryLines) {
        const std::size_t newline = old.find('\n', pos);
        // A line keeps its newline, as the entry does, so the two compare directly and rest needs
        // no separators added.
        const std::size_t end = newline == std::string_view::npos ? old.size() : newline + 1;
        const std::string_view line = old.substr(pos, end - pos);
        pos = end;
        if (!removed && equalsIgnoringAsciiCase(line, entry)) {
            removed = true;
            continue;
        }
        rest.append(line);
        ++kept;
    }
    // old is a view into the history's own text, so the history may be replaced only now that the
    // walk is over.
    history = entry + rest;
}

} // namespace corvane
