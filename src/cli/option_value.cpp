/*
 * Matches one option in either spelling and moves i only when the value is the next word, so the
 * caller's loop passes both.
 */
#include "option_value.h"

namespace corvane::cli {

bool takeValue(const std::vector<std::string>& args, std::size_t& i, std::string_view name,
               std::string& value, bool& missing) {
    std::string_view arg = args[i];
    if (arg == name) {
        if (i + 1 >= args.size()) {
            missing = true;
            return true;
        }
        value = args[++i];
        missing = value.empty();
        return true;
    }
    // The "=" must follow the name directly: "--to" does not match "--topic=x".
    if (arg.size() > name.size() && arg.starts_with(name) && arg[name.size()] == '=') {
        value = std::string(arg.substr(name.size() + 1));
        missing = value.empty();
        return true;
    }
    return false;
}

} // namespace corvane::cli
