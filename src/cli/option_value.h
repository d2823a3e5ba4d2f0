#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace corvane::cli {

// "--name VALUE" or "--name=VALUE" at args[i]; true when it is that option
// (i then stands on its value). missing: no value, or an empty one.
bool takeValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
               std::string& value, bool& missing);

} // namespace corvane::cli
