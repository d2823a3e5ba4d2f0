#pragma once

#include <QString>
#include <QStringList>

#include "core/store/message_filter.h"

namespace corvane::gui {

// The line under the message list: "23 of 48 messages · Inbox, Sent Items ·
// 3-Oct-2026 06:00 – 4-Oct-2026 23:59 local", with the search text when one
// is typed.
QString listStatusText(int shown, int total, const MessageFilter& filter);

// The folders a mask chooses, in box order ("Inbox, Sent Items"), "all
// folders" or "no folder".
QString folderChoiceText(uint32_t folderMask);

// The date-time range of the filter, with the zone the limits are read in.
QString dateRangeText(const MessageFilter& filter);

// Why the list is empty, shown inside it.
struct StoreOutcome {
    bool found = true; // a message store was found and read
    QString installFolder;
    QString callSign;
    QStringList pathsTried; // where the store was looked for
    QString reason;         // why a store found could not be read (empty when read)
};
QString emptyListText(const StoreOutcome& store, int total, const MessageFilter& filter);

} // namespace corvane::gui
