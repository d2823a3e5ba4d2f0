#include "gui/main/list_status.h"

#include <array>

#include "core/datetime/date_format.h"

namespace corvane::gui {

namespace {

struct FolderName {
    FolderFlag folder;
    const char* name;
};

// The folders as the user knows them, in the order of the boxes.
constexpr std::array<FolderName, 8> kFolderNames = {{
    {FolderFlag::Inbox, "Inbox"},
    {FolderFlag::ReadItems, "Read Items"},
    {FolderFlag::Outbox, "Outbox"},
    {FolderFlag::SentItems, "Sent Items"},
    {FolderFlag::SavedItems, "Saved Items"},
    {FolderFlag::Drafts, "Drafts"},
    {FolderFlag::DeletedItems, "Deleted Items"},
    {FolderFlag::Other, "Other folders"},
}};

QString limitText(DateSerial value) {
    return QString::fromStdString(formatDateSerial("%Z", value));
}

QString zoneWord(int32_t timeMode) {
    return timeMode == 2 ? QStringLiteral("local") : QStringLiteral("UTC");
}

} // namespace

QString folderChoiceText(uint32_t folderMask) {
    QStringList names;
    for (const FolderName& folder : kFolderNames)
        if (hasFolder(folderMask, folder.folder))
            names.append(QString::fromLatin1(folder.name));
    if (names.isEmpty())
        return QStringLiteral("no folder");
    if (names.size() == static_cast<qsizetype>(kFolderNames.size()))
        return QStringLiteral("all folders");
    return names.join(QStringLiteral(", "));
}

QString dateRangeText(const MessageFilter& filter) {
    const QString zone = zoneWord(filter.timeMode);
    if (filter.noStartLimit && filter.noEndLimit)
        return filter.timeMode == 2 ? QStringLiteral("all dates, local time")
                                    : QStringLiteral("all dates, UTC");
    if (filter.noEndLimit)
        return QStringLiteral("from %1 %2").arg(limitText(filter.startLimit), zone);
    if (filter.noStartLimit)
        return QStringLiteral("until %1 %2").arg(limitText(filter.endLimit), zone);
    return QStringLiteral("%1 \u2013 %2 %3")
        .arg(limitText(filter.startLimit), limitText(filter.endLimit), zone);
}

QString listStatusText(int shown, int total, const MessageFilter& filter) {
    const QString separator = QStringLiteral(" \u00b7 ");
    QString text = QStringLiteral("%1 of %2 %3")
                       .arg(shown)
                       .arg(total)
                       .arg(total == 1 ? QStringLiteral("message") : QStringLiteral("messages"));
    text += separator + folderChoiceText(filter.folderMask);
    text += separator + dateRangeText(filter);
    if (!filter.search.empty())
        text += separator + QStringLiteral("search \u201c%1\u201d")
                                .arg(QString::fromStdString(filter.search.text()));
    return text;
}

QString emptyListText(const StoreOutcome& store, int total, const MessageFilter& filter) {
    if (!store.found) {
        QString text =
            QStringLiteral("No messages in %1 for %2").arg(store.installFolder, store.callSign);
        if (!store.reason.isEmpty())
            return text + QLatin1Char('\n') + store.reason;
        if (!store.pathsTried.isEmpty())
            text += QStringLiteral("\nNo message store at:\n") +
                    store.pathsTried.join(QLatin1Char('\n'));
        return text + QStringLiteral(
                          "\nCheck the call sign and the folder in \u201cProgram settings\u201d.");
    }
    if (total == 0)
        return QStringLiteral("The message store of %1 in %2 holds no messages")
            .arg(store.callSign, store.installFolder);
    if (!filter.search.empty())
        return QStringLiteral("No message matches the folders, dates and search text chosen");
    return QStringLiteral("No message matches the folders and dates chosen");
}

} // namespace corvane::gui
