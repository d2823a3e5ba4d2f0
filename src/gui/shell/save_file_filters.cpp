/*
 * Turns (description, pattern) pairs into Qt name filters and works out the extension a typed file
 * name gets. UiServices::chooseSaveFile takes the suffix from the selected filter's pattern and
 * applies it to the chosen path. The functions keep no state.
 */
#include "gui/shell/save_file_filters.h"

#include <QCoreApplication>

namespace corvane::gui {

namespace {

// The texts of this file are translated in this context.
struct SaveFileFiltersText {
    Q_DECLARE_TR_FUNCTIONS(SaveFileFiltersText)
};

QString qtPattern(const QString& pattern) {
    return pattern.trimmed() == QLatin1String("*.*") ? QStringLiteral("*") : pattern.trimmed();
}

} // namespace

QString nameFilterText(const QPair<QString, QString>& filter) {
    return filter.first + QStringLiteral(" (") + qtPattern(filter.second) + QLatin1Char(')');
}

QStringList nameFilterTexts(const QList<QPair<QString, QString>>& filters) {
    QStringList texts;
    for (const auto& filter : filters)
        texts.append(nameFilterText(filter));
    // The result always has an entry, which chooseSaveFile relies on when it takes the first one.
    if (texts.isEmpty())
        texts.append(nameFilterText({SaveFileFiltersText::tr("All files"), QStringLiteral("*.*")}));
    return texts;
}

QString defaultSuffixOf(const QString& pattern) {
    const QString trimmed = pattern.trimmed();
    if (!trimmed.startsWith(QLatin1String("*.")))
        return {};
    const QString suffix = trimmed.mid(2);
    // "*.csv" yields "csv"; "*.tar.gz" and "*.csv *.txt" yield nothing, because the full stop or
    // space fails this test.
    for (QChar c : suffix) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_') && c != QLatin1Char('-'))
            return {};
    }
    return suffix;
}

QString withDefaultSuffix(const QString& path, const QString& suffix) {
    if (path.isEmpty() || suffix.isEmpty())
        return path;
    // Only the last component counts: "/data.d/report" with "csv" becomes "/data.d/report.csv".
    const QString name = path.section(QLatin1Char('/'), -1);
    if (name.isEmpty() || name.contains(QLatin1Char('.')))
        return path;
    return path + QLatin1Char('.') + suffix;
}

} // namespace corvane::gui
