#include "core/store/pat_message_file.h"

#include <filesystem>
#include <iterator>
#include <system_error>
#include <vector>

#include "core/store/pat_mailbox.h"
#include "core/text/ascii.h"

namespace corvane {

std::string findPatMessageFile(const std::string& mailbox, std::string_view messageId) {
    if (mailbox.empty() || messageId.empty() || messageId.find('/') != std::string_view::npos)
        return {};
    const std::string wanted = std::string(messageId) + ".b2f";
    std::vector<std::string> folders(std::begin(kPatFolderNames), std::end(kPatFolderNames));
    for (std::string& folder : patUserFolders(mailbox))
        folders.push_back(std::move(folder));
    for (const std::string& folder : folders) {
        std::error_code error;
        const std::filesystem::path dir = std::filesystem::path(mailbox) / folder;
        for (std::filesystem::directory_iterator it(dir, error), end; !error && it != end;
             it.increment(error)) {
            const std::string name = it->path().filename().string();
            if (name.size() == wanted.size() && name.compare(0, messageId.size(), messageId) == 0 &&
                equalsIgnoringAsciiCase(std::string_view(name).substr(messageId.size()), ".b2f") &&
                it->is_regular_file(error))
                return it->path().string();
        }
    }
    return {};
}

} // namespace corvane
