#include "core/store/pat_store.h"

#include <utility>

#include "core/store/pat_mailbox.h"

namespace corvane {

bool loadPatStage(const std::string& installFolder, const std::string& callSign, StoreLoad& load) {
    const std::string mailbox = findPatMailbox(installFolder, callSign, load.pathsTried);
    if (mailbox.empty())
        return false;
    PatMailboxLoad read = loadPatMailbox(mailbox);
    load.kind = StoreKind::Pat;
    load.status = StoreStatus::Loaded;
    load.list = std::move(read.list);
    load.source = mailbox;
    for (std::string& line : read.logLines)
        load.logLines.push_back(std::move(line));
    // Every file in the four folders belongs to the mailbox.
    for (const char* folder : kPatFolderNames)
        load.storeFolders.push_back(mailbox +
                                    (mailbox.empty() || mailbox.back() == '/' ? "" : "/") + folder);
    return true;
}

} // namespace corvane
