// Keyboard access of a window: every labelled control reachable by its own
// Alt+letter, no letter used twice.

#include <QAbstractButton>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QWidget>

#include "gui_test_support.h"

namespace corvane::testing {

QString shownText(const QString& text) {
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i; // "&&" shows one ampersand, "&x" an underlined x
        shown += text[i];
    }
    return shown;
}

QStringList mnemonicProblems(QWidget* window) {
    QStringList problems;
    QMap<QString, QString> owners; // Alt+letter -> the text that takes it
    auto take = [&](const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        if (key.isEmpty()) {
            problems.append(QStringLiteral("no mnemonic: \"%1\"").arg(text));
            return;
        }
        const QString name = key.toString();
        if (owners.contains(name))
            problems.append(
                QStringLiteral("%1 twice: \"%2\" and \"%3\"").arg(name, owners.value(name), text));
        owners.insert(name, text);
    };
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window))
            continue;
        if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            const QString shown = shownText(button->text());
            // OK, Cancel and Close answer to Enter and Escape.
            if (!shown.isEmpty() && shown != QLatin1String("OK") &&
                shown != QLatin1String("Cancel") && shown != QLatin1String("Close"))
                take(button->text());
        } else if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (label->buddy() != nullptr)
                take(label->text());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            if (group->isCheckable())
                take(group->title());
        }
    }
    return problems;
}

} // namespace corvane::testing
