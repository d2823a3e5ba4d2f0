#pragma once

#include <cstdint>

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <QTime>

#include "core/datetime/date_serial.h"
#include "core/store/message_filter.h"

namespace corvane::gui {

// The texts of this file are translated in this context.
struct ListStatusText {
    Q_DECLARE_TR_FUNCTIONS(ListStatusText)
};

// The line under the message list: "23 of 48 messages · Inbox, Sent Items ·
// 3-Oct-2026 06:00 – 4-Oct-2026 23:59 local time, EST/EDT", with the search
// text when one is typed, the count of new messages when there are any, the
// service messages left out when the filter leaves them out, and when the
// store was last read ("updated 14:02:11") when that is known.
QString listStatusText(int shown, int total, const MessageFilter& filter, int newCount = 0,
                       const QTime& readAt = {}, int serviceLeftOut = 0);

// The zone of local times by its abbreviations, standard first ("EST/EDT",
// "CET/CEST"; one name where the zone keeps one all year).
QString localZoneName();

// The local zone's abbreviation in force at one instant (a UTC date serial):
// "EDT" in October, "EST" in December.
QString localZoneNameAt(DateSerial utc);

// A folder's name as the user knows it ("Inbox", "Sent Items", "Other folders").
QString folderName(FolderFlag folder);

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
    QString mailbox;        // the Pat mailbox read (empty for other kinds)
};
QString emptyListText(const StoreOutcome& store, int total, const MessageFilter& filter);

} // namespace corvane::gui
