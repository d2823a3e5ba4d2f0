#include "gui/main/main_dialog.h"

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

#include "core/datetime/date_format.h"
#include "core/datetime/date_serial.h"
#include "core/run/activity_log.h"
#include "core/run/run_service.h"
#include "core/settings/settings_file.h"
#include "core/store/store_load.h"
#include "gui/dialogs/call_sign_dialog.h"
#include "gui/dialogs/install_folder_dialog.h"
#include "gui/dialogs/select_date_dialog.h"
#include "gui/dialogs/settings_dialog.h"
#include "gui/dialogs/settings_saving.h"
#include "gui/info/info_commands.h"
#include "gui/main/message_list_model.h"
#include "gui/main/store_warning.h"
#include "gui/reports/report_commands.h"
#include "gui/text/store_text.h"
#include "gui/widgets/empty_list_overlay.h"
#include "gui/widgets/program_icon.h"
#include "gui/widgets/search_field.h"

namespace corvane::gui {

namespace {

// Digit width of the 8-point dialog font the stored column widths were made for.
constexpr double kReferenceDigitWidth = 6.0;

// The folder bits of the boxes, in box order: the seven folders, then the
// folders the seven do not name.
constexpr std::array<FolderFlag, 8> kFolderBoxFlags = {
    FolderFlag::Inbox,      FolderFlag::ReadItems, FolderFlag::Outbox,       FolderFlag::SentItems,
    FolderFlag::SavedItems, FolderFlag::Drafts,    FolderFlag::DeletedItems, FolderFlag::Other};

// A wait cursor for as long as a reread lasts.
class WaitCursor {
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

} // namespace

CMainDialog::CMainDialog(ProgramSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings), model_(new MessageListModel(this)) {
    setObjectName(QStringLiteral("mainDialog"));
    setWindowTitle(QStringLiteral("Corvane"));
    setWindowIcon(programIcon());
    buildControls();
    connectControls();
    columnScale_ = std::max(1.0, listView_->fontMetrics().horizontalAdvance(QLatin1Char('0')) /
                                     kReferenceDigitWidth);
    placeWindow();
}

CMainDialog::~CMainDialog() = default;

const MessageList& CMainDialog::messageList() const {
    return model_->messageList();
}

bool CMainDialog::initialise() {
    const bool loaded = loadSettings(settings_);
    if (needsFirstRun(loaded, settings_)) {
        // The main window is not shown yet, so the first-run dialogs stand alone.
        // A folder and call sign with no store there come back to be corrected,
        // unless the user means them (the call-sign dialog still follows an
        // empty call sign).
        for (;;) {
            CInstallFolderDialog installFolderDialog(settings_);
            if (installFolderDialog.exec() != QDialog::Accepted) {
                done(0);
                return false;
            }
            if (settings_.callSign.empty() ||
                confirmStoreOrGoBack(nullptr, settings_.installFolder, settings_.callSign))
                break;
        }
        saveSettingsOrWarn(nullptr, settings_);
    }
    if (settings_.callSign.empty()) {
        CCallSignDialog callSignDialog(settings_.callSign, nullptr,
                                       fromSettingsText(settings_.installFolder));
        callSignDialog.exec();
    }

    startRunLog(settings_, LogFileMode::Rewrite);
    placeWindow();
    syncFilterControls();
    callSignEdit_->setText(fromSettingsText(settings_.callSign));
    insertListColumns();
    reloadMessageList();
    showStartLimit();
    showEndLimit();
    exitButton_->setFocus();
    return true;
}

void CMainDialog::placeWindow() {
    // The size the window is made for (or the one remembered), no larger than
    // the screen's free area at whatever scale the desktop uses.
    const bool remembered = settings_.windowWidth > 0 && settings_.windowHeight > 0;
    QSize size =
        remembered ? QSize(settings_.windowWidth, settings_.windowHeight) : QSize(980, 660);
    const QScreen* screen =
        this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        resize(size);
        return;
    }
    QRect available = screen->availableGeometry();
    if (remembered) {
        // Where it was, when that place is still on a screen.
        const QPoint place(settings_.windowLeft, settings_.windowTop);
        if (const QScreen* there = QGuiApplication::screenAt(place + QPoint(20, 20))) {
            available = there->availableGeometry();
            size = size.boundedTo(available.size());
            QRect frame(place, size);
            frame.moveRight(std::min(frame.right(), available.right()));
            frame.moveBottom(std::min(frame.bottom(), available.bottom()));
            resize(frame.size());
            move(frame.topLeft());
            return;
        }
    }
    resize(size.boundedTo(available.size()));
}

void CMainDialog::rememberWindow() {
    // The frame's place and the inside's size: what move() and resize() take.
    settings_.windowLeft = pos().x();
    settings_.windowTop = pos().y();
    settings_.windowWidth = width();
    settings_.windowHeight = height();
}

void CMainDialog::syncFilterControls() {
    for (std::size_t i = 0; i < folderChecks_.size(); ++i)
        folderChecks_[i]->setChecked(hasFolder(settings_.folderMask, kFolderBoxFlags[i]));
    endLimitCheck_->setChecked(!settings_.noEndLimit);
    startLimitCheck_->setChecked(!settings_.noStartLimit);
}

void CMainDialog::insertListColumns() {
    for (int column = 0; column < MessageListModel::ColumnCount; ++column) {
        const int32_t width = settings_.columnWidths[static_cast<std::size_t>(column)];
        listView_->setColumnWidth(column, qRound(width * columnScale_));
    }
}

void CMainDialog::saveColumnWidths() {
    for (int column = 0; column < MessageListModel::ColumnCount; ++column) {
        int32_t& stored = settings_.columnWidths[static_cast<std::size_t>(column)];
        const int shown = listView_->columnWidth(column);
        // A column the user left alone keeps its value exactly (no drift from rounding).
        if (shown != qRound(stored * columnScale_))
            stored = qRound(shown / columnScale_);
    }
}

void CMainDialog::reloadMessageList() {
    settings_.callSign = upperCaseAscii(toSettingsText(callSignEdit_->text(), kCallSignCapacity));
    {
        WaitCursor wait;
        StoreLoad load = loadSortedStore(settings_);
        reportGuard_ = ReportGuard(load, settings_);
        storeOutcome_ = StoreOutcome{};
        storeOutcome_.found = load.loaded();
        storeOutcome_.installFolder = fromSettingsText(settings_.installFolder);
        storeOutcome_.callSign = fromSettingsText(settings_.callSign);
        for (const std::string& path : load.pathsTried)
            storeOutcome_.pathsTried.append(QString::fromStdString(path));
        if (load.status != StoreStatus::Loaded && load.status != StoreStatus::NotFound)
            storeOutcome_.reason = QString::fromStdString(load.reason);
        model_->setMessageList(std::move(load.list), currentFilter());
    }
    showListStatus();
    logMessage("%d entries loaded into message list.\n", model_->rowCount());
}

void CMainDialog::fillMessageList() {
    model_->setFilter(currentFilter());
    showListStatus();
    logMessage("%d entries loaded into message list.\n", model_->rowCount());
}

MessageFilter CMainDialog::currentFilter() const {
    MessageFilter filter = MessageFilter::fromSettings(settings_);
    filter.search = search_;
    return filter;
}

void CMainDialog::showListStatus() {
    const MessageFilter filter = currentFilter();
    const int total = static_cast<int>(model_->messageList().size());
    statusLabel_->setText(listStatusText(model_->rowCount(), total, filter));
    emptyListOverlay_->setReason(emptyListText(storeOutcome_, total, filter));
}

void CMainDialog::onSearchTextChanged() {
    search_ = SearchText(searchEdit_->text().toStdString());
    // As the user types: the rows follow at once; the count is not logged
    // for every keystroke.
    model_->setFilter(currentFilter());
    showListStatus();
}

void CMainDialog::onSearchReturn() {
    // Enter in the search field goes to the rows found, not to Exit.
    listView_->setFocus();
    if (model_->rowCount() > 0 && !listView_->currentIndex().isValid())
        listView_->setCurrentIndex(model_->index(0, 0));
}

void CMainDialog::onFindShortcut() {
    searchEdit_->setFocus(Qt::ShortcutFocusReason);
    searchEdit_->selectAll();
}

void CMainDialog::onHeaderClicked(int column) {
    // First click: ascending; again: descending; a third time: list order.
    QHeaderView* header = listView_->horizontalHeader();
    if (model_->sortColumn() != column) {
        model_->setSortColumn(column, Qt::AscendingOrder);
    } else if (model_->sortOrder() == Qt::AscendingOrder) {
        model_->setSortColumn(column, Qt::DescendingOrder);
    } else {
        model_->setSortColumn(-1, Qt::AscendingOrder);
    }
    header->setSortIndicatorShown(model_->sortColumn() >= 0);
    header->setSortIndicator(model_->sortColumn(), model_->sortOrder());
    showListStatus();
}

void CMainDialog::showStartLimit() {
    const bool on = !settings_.noStartLimit;
    startLimitEdit_->setEnabled(on);
    startLimitEdit_->setText(
        on ? QString::fromStdString(formatDateSerial("%Z", settings_.startLimit)) : QString());
    setStartDateButton_->setEnabled(on);
}

void CMainDialog::showEndLimit() {
    const bool on = !settings_.noEndLimit;
    endLimitEdit_->setEnabled(on);
    endLimitEdit_->setText(on ? QString::fromStdString(formatDateSerial("%Z", settings_.endLimit))
                              : QString());
    setEndDateButton_->setEnabled(on);
}

void CMainDialog::onExit() {
    settings_.callSign = upperCaseAscii(toSettingsText(callSignEdit_->text(), kCallSignCapacity));
    saveColumnWidths();
    rememberWindow();
    saveSettingsOrWarn(this, settings_);
    stopRunLog();
    accept();
}

void CMainDialog::onFolderCheckBox(FolderFlag folder, bool checked) {
    if (checked)
        settings_.folderMask |= folderBit(folder);
    else
        settings_.folderMask &= ~folderBit(folder);
    syncFilterControls();
    fillMessageList();
}

void CMainDialog::onStartLimitCheckBox() {
    if (startLimitCheck_->isChecked()) {
        settings_.noStartLimit = false;
        // Midnight today in the zone the list shows.
        settings_.startLimit = startOfDay(currentDisplaySerial(settings_.timeMode));
    } else {
        settings_.noStartLimit = true;
    }
    showStartLimit();
    fillMessageList();
}

void CMainDialog::onEndLimitCheckBox() {
    if (endLimitCheck_->isChecked()) {
        settings_.noEndLimit = false;
        settings_.endLimit = currentDisplaySerial(settings_.timeMode);
    } else {
        settings_.noEndLimit = true;
    }
    showEndLimit();
    fillMessageList();
}

void CMainDialog::onRefresh() {
    reloadMessageList();
}

void CMainDialog::onSetCallSign() {
    reloadMessageList();
    if (storeOutcome_.found)
        return;
    if (!confirmStoreOrGoBack(this, settings_.installFolder, settings_.callSign)) {
        callSignEdit_->setFocus(Qt::OtherFocusReason);
        callSignEdit_->selectAll();
    }
}

void CMainDialog::onSetStartDate() {
    DateSerial working = settings_.startLimit;
    CSelectDateDialog dialog(QStringLiteral("Select starting date and time"), working, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    settings_.startLimit = working;
    showStartLimit();
    fillMessageList();
}

void CMainDialog::onSetEndDate() {
    DateSerial working = settings_.endLimit;
    CSelectDateDialog dialog(QStringLiteral("Select ending date and time"), working, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    settings_.endLimit = working;
    showEndLimit();
    fillMessageList();
}

void CMainDialog::onProgramSettings() {
    const std::string oldInstallFolder = settings_.installFolder;
    const int32_t oldTimeMode = settings_.timeMode;
    CSettingsDialog dialog(settings_, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    if (settings_.installFolder != oldInstallFolder || settings_.timeMode != oldTimeMode)
        reloadMessageList();
}

void CMainDialog::onGenerateCsv() {
    runCsvReportCommand(this, settings_, model_->messageList(), currentFilter(), reportGuard_);
}

void CMainDialog::onGenerateIcs309() {
    runIcs309ReportCommand(this, settings_, model_->messageList(), currentFilter(), reportGuard_);
}

void CMainDialog::onProgramInformation() {
    showProgramInformation(this);
}

void CMainDialog::onHelp() {
    openHelpDocument(this, settings_);
}

void CMainDialog::onAbout() {
    showAboutBox(this);
}

} // namespace corvane::gui
