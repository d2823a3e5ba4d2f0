/*
 * Turns the state of the message list into translated text: the status line below it and the
 * explanation shown when it is empty. The status line is put together from counts, folders and
 * date range, with optional parts added only when they apply. Folder names come from one table,
 * checked against the core's at compile time. The functions keep no state, so each call depends on
 * its arguments, the locale, the translation and the zone names.
 */
#include "gui/main/list_status.h"

#include <array>
#include <cstdint>

#include <QLocale>

#include "core/datetime/date_format.h"

namespace corvane::gui {

namespace {

// The name is the untranslated source text: QT_TRANSLATE_NOOP only marks it for the translation
// tools. Each use passes it through tr(), so the table can be constant and still follow the
// translator installed at run time.
struct FolderName {
    FolderFlag folder;
    const char* name;
};

// The folders as the user knows them, in the order of the boxes.
constexpr std::array<FolderName, 8> kFolderNames = {{
    {FolderFlag::Inbox, QT_TRANSLATE_NOOP("ListStatusText", "Inbox")},
    {FolderFlag::ReadItems, QT_TRANSLATE_NOOP("ListStatusText", "Read Items")},
    {FolderFlag::Outbox, QT_TRANSLATE_NOOP("ListStatusText", "Outbox")},
    {FolderFlag::SentItems, QT_TRANSLATE_NOOP("ListStatusText", "Sent Items")},
    {FolderFlag::SavedItems, QT_TRANSLATE_NOOP("ListStatusText", "Saved Items")},
    {FolderFlag::Drafts, QT_TRANSLATE_NOOP("ListStatusText", "Drafts")},
    {FolderFlag::DeletedItems, QT_TRANSLATE_NOOP("ListStatusText", "Deleted Items")},
    {FolderFlag::Other, QT_TRANSLATE_NOOP("ListStatusText", "Other folders")},
}};

// The same folders in the same order as the core's folder table.
constexpr bool sameFoldersAsTheCore() {
    // The sizes are compared first, so the index below stays within both arrays.
    if (kFolderNames.size() != std::size(kFolders))
        return false;
    for (std::size_t i = 0; i < kFolderNames.size(); ++i)
        if (kFolderNames[i].folder != kFolders[i].flag)
            return false;
    return true;
}
// Adding, removing or reordering a folder in just one of the two tables stops the build here.
static_assert(sameFoldersAsTheCore());

// The day is padded to two places (" 3-Oct-2026"): no blank inside a sentence.
QString limitText(DateSerial value) {
    return QString::fromStdString(formatDateSerial("%Z", value)).trimmed();
}

QString zoneWord(int32_t timeMode) {
    return isLocalTime(timeMode) ? ListStatusText::tr("local time, %1").arg(localZoneName())
                                 : ListStatusText::tr("UTC");
}

} // namespace

// (The core's names rather than Qt's local time: on Windows those come from
// the C library, which takes a TZ variable set for other programs as rules.)
QString localZoneName() {
    return QString::fromStdString(localZoneNames());
}

QString localZoneNameAt(DateSerial utc) {
    // The corvane:: qualifier is needed, since the bare name would find this function itself. When
    // the core gives no name for the instant, the zone's general name stands in.
    const QString name = QString::fromStdString(corvane::localZoneNameAt(utc));
    return name.isEmpty() ? localZoneName() : name;
}

QString folderName(FolderFlag folder) {
    // Looks for an exact match with a single flag; a value not in the table falls through to
    // "Other folders".
    for (const FolderName& name : kFolderNames)
        if (name.folder == folder)
            return ListStatusText::tr(name.name);
    return ListStatusText::tr("Other folders");
}

QString folderChoiceText(uint32_t folderMask) {
    QStringList names;
    for (const FolderName& folder : kFolderNames)
        if (hasFolder(folderMask, folder.folder))
            names.append(ListStatusText::tr(folder.name));
    if (names.isEmpty())
        return ListStatusText::tr("no folder");
    // Eight names collected means every folder in the table is chosen. Bits outside the table add
    // no name, so they cannot affect this count.
    if (names.size() == static_cast<qsizetype>(kFolderNames.size()))
        return ListStatusText::tr("all folders");
    return names.join(QStringLiteral(", "));
}

QString dateRangeText(const MessageFilter& filter) {
    const QString zone = zoneWord(filter.timeMode);
    // Both limits open has to be tested first: the next test alone would also accept that case and
    // print a start limit that is not in force.
    if (filter.noStartLimit && filter.noEndLimit)
        return ListStatusText::tr("all dates, %1").arg(zone);
    if (filter.noEndLimit)
        return ListStatusText::tr("from %1 %2").arg(limitText(filter.startLimit), zone);
    if (filter.noStartLimit)
        return ListStatusText::tr("until %1 %2").arg(limitText(filter.endLimit), zone);
    // The values go into one arg() call, which fills all places in a single pass, so a percent
    // sign in a value is not taken for a place marker.
    return ListStatusText::tr("%1 \u2013 %2 %3")
        .arg(limitText(filter.startLimit), limitText(filter.endLimit), zone);
}

QString listStatusText(int shown, int total, const MessageFilter& filter, int newCount,
                       const QTime& readAt, int serviceLeftOut) {
    const QString separator = QStringLiteral(" \u00b7 ");
    // Counts grouped as the user's locale writes numbers ("60,000 of 100,000").
    const QLocale locale;
    // The total picks the singular, not the number shown: "1 of 1 message", but "1 of 48
    // messages".
    QString text = total == 1 ? ListStatusText::tr("%1 of %2 message")
                                    .arg(locale.toString(shown), locale.toString(total))
                              : ListStatusText::tr("%1 of %2 messages")
                                    .arg(locale.toString(shown), locale.toString(total));
    if (newCount > 0)
        text += separator + ListStatusText::tr("%1 new (bold)").arg(locale.toString(newCount));
    text += separator + folderChoiceText(filter.folderMask);
    text += separator + dateRangeText(filter);
    // Depends on the filter, not on the count, so the part also appears with zero messages left
    // out. %L1 groups the digits by locale.
    if (filter.omitService)
        text += separator +
                (serviceLeftOut == 1
                     ? ListStatusText::tr("1 service message left out")
                     : ListStatusText::tr("%L1 service messages left out").arg(serviceLeftOut));
    if (!filter.search.empty())
        text += separator + ListStatusText::tr("search \u201c%1\u201d")
                                .arg(QString::fromStdString(filter.search.text()));
    // A default QTime is invalid, so callers that pass no time get no "updated" part.
    if (readAt.isValid())
        text += separator +
                ListStatusText::tr("updated %1").arg(readAt.toString(QStringLiteral("HH:mm:ss")));
    return text;
}

QString emptyListText(const StoreOutcome& store, int total, const MessageFilter& filter) {
    // The causes are tested from the outside in: no store read, a store without messages, then a
    // filter that matches none. An empty store would also match nothing, so testing the filter
    // earlier would blame the user's choices.
    if (!store.found) {
        QString text =
            ListStatusText::tr("No messages in %1 for %2").arg(store.installFolder, store.callSign);
        // A known reason replaces the list of paths and the advice to check the settings.
        if (!store.reason.isEmpty())
            return text + QLatin1Char('\n') + store.reason;
        if (!store.pathsTried.isEmpty())
            text += ListStatusText::tr("\nNo message store at:\n") +
                    store.pathsTried.join(QLatin1Char('\n'));
        return text + ListStatusText::tr(
                          "\nCheck the call sign and the folder in \u201cProgram settings\u201d.");
    }
    if (total == 0)
        return ListStatusText::tr("The message store of %1 in %2 holds no messages")
            .arg(store.callSign, store.installFolder);
    if (!filter.search.empty())
        return ListStatusText::tr("No message matches the folders, dates and search text chosen");
    return ListStatusText::tr("No message matches the folders and dates chosen");
}

} // namespace corvane::gui
