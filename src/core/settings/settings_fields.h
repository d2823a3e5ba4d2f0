#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/settings/program_settings.h"

namespace corvane {

// Every field as (name, text) in declaration order, for `corvane-cli settings`.
// Numbers in decimal, flags 0/1, limits as serial numbers, columnWidths as
// "a,b,c,d,e", the history with its newlines written as "\n" and "(none)" when absent.
std::vector<std::pair<std::string, std::string>> settingsAsText(const ProgramSettings& settings);

// Sets one field from text, clipping texts to their capacity; a path that does
// not fit (kPathCapacity) and a text with a control character are refused
// instead. Limits accept a
// serial number or "YYYY-MM-DD HH:MM". A new installFolder goes to the head of
// the history. false with a reason for an unknown name or a bad value.
bool setSettingFromText(ProgramSettings& settings, std::string_view name, std::string_view value,
                        std::string& error);

// The words an enumerated setting takes, as a message lists them: "auto,
// builtin or converter"; empty for another setting.
std::string settingWordList(std::string_view name);

} // namespace corvane
