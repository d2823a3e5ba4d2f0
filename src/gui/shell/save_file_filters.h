#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace corvane::gui {

// One (description, pattern) pair as a Qt name filter: the description kept
// as it is, followed by the pattern in parentheses ("CSV (*.CSV) (*.csv)").
// "*.*" becomes "*" so that names without a full stop are listed too.
QString nameFilterText(const QPair<QString, QString>& filter);

QStringList nameFilterTexts(const QList<QPair<QString, QString>>& filters);

// The extension a typed name gets from a pattern such as "*.csv"; empty for
// "*", "*.*" and patterns with several extensions or wildcards.
QString defaultSuffixOf(const QString& pattern);

// path with "." + suffix appended when its file name has no extension.
QString withDefaultSuffix(const QString& path, const QString& suffix);

} // namespace corvane::gui
