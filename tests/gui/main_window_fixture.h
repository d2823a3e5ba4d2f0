#pragma once

// A started main window over a temporary program folder, with the activity
// log captured and every dialog answered by a ModalDriver.

#include <functional>
#include <memory>

#include <QStringList>

#include "core/log/activity_log.h"
#include "gui/main/main_dialog.h"
#include "gui/main/message_list_model.h"
#include "gui_test_support.h"

namespace corvane::testing {

struct MainWindowFixture {
    // tweak adjusts the settings written to Config.ini before the start.
    explicit MainWindowFixture(const std::function<void(ProgramSettings&)>& tweak = {}) {
        ProgramSettings initial = folder.settings();
        if (tweak)
            tweak(initial);
        folder.writeConfig(initial);
        settings = folder.freshSettings();
        dialog = std::make_unique<gui::CMainDialog>(settings);
        started = dialog->initialise();
    }
    ~MainWindowFixture() { closeActivityLog(); }

    gui::MessageListModel& model() const { return *dialog->model(); }

    // Each shown row as "Log|Time|From|To|Subject".
    QStringList rows() const {
        QStringList result;
        for (int row = 0; row < model().rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < gui::MessageListModel::ColumnCount; ++column)
                cells.append(model().cellText(row, column));
            result.append(cells.join(QLatin1Char('|')));
        }
        return result;
    }

    // Column 4 of every shown row.
    QStringList subjects() const {
        QStringList result;
        for (int row = 0; row < model().rowCount(); ++row)
            result.append(model().cellText(row, gui::MessageListModel::SubjectColumn));
        return result;
    }

    TempProgramFolder folder;
    FakeUiServices ui;
    LogCapture log;
    ProgramSettings settings;
    std::unique_ptr<gui::CMainDialog> dialog;
    ModalDriver driver;
    bool started = false;
};

} // namespace corvane::testing
