#include "gui/main/main_dialog.h"

#include <algorithm>
#include <utility>

#include <QApplication>
#include <QCheckBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include "core/datetime/date_format.h"
#include "core/datetime/date_serial.h"
#include "core/journal/journal.h"
#include "core/log/activity_log.h"
#include "core/run/run_service.h"
#include "core/settings/settings_file.h"
#include "core/store/message_order.h"
#include "core/store/store_load.h"
#include "core/store/store_snapshot.h"
#include "core/store/store_stamp.h"
#include "gui/dialogs/call_sign_dialog.h"
#include "gui/dialogs/install_folder_dialog.h"
#include "gui/dialogs/select_date_dialog.h"
#include "gui/dialogs/settings_dialog.h"
#include "gui/dialogs/settings_saving.h"
#include "gui/info/info_commands.h"
#include "gui/main/live_store.h"
#include "gui/main/message_list_model.h"
#include "gui/main/store_warning.h"
#include "gui/main/store_watcher.h"
#include "gui/reports/report_commands.h"
#include "gui/shell/cursor_scope.h"
#include "gui/shell/instance_lock.h"
#include "gui/text/store_text.h"
#include "gui/widgets/empty_list_overlay.h"
#include "gui/widgets/program_icon.h"
#include "gui/widgets/row_list_view.h"
#include "gui/widgets/search_field.h"

namespace corvane::gui {

namespace {

// Digit width of the 8-point dialog font the stored column widths were made for.
constexpr double kReferenceDigitWidth = 6.0;

} // namespace

CMainDialog::CMainDialog(ProgramSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings), model_(new MessageListModel(this)), liveStore_(new LiveStore(this)),
      journalWatcher_(new StoreWatcher(this)) {
    setObjectName(QStringLiteral("mainDialog"));
    setWindowTitle(tr("Corvane"));
    setWindowIcon(programIcon());
    buildControls();
    connectControls();
    columnScale_ = std::max(1.0, listView_->fontMetrics().horizontalAdvance(QLatin1Char('0')) /
                                     kReferenceDigitWidth);
    placeWindow();
    connect(liveStore_, &LiveStore::loaded, this, &CMainDialog::applyLiveLoad);
    // An entry or a note written by another program (corvane-cli journal,
    // a second window) is shown as the store's own changes are.
    connect(journalWatcher_, &StoreWatcher::storeChanged, this, [this] {
        const std::vector<std::string> paths = journalWatcher_->paths();
        journalWatcher_->watch(paths, stampStore(paths));
        liveStore_->readAgainSoon();
    });
}

CMainDialog::~CMainDialog() = default;

const MessageList& CMainDialog::messageList() const {
    return model_->messageList();
}

QTableView* CMainDialog::listView() const {
    return listView_;
}

StoreWatcher* CMainDialog::storeWatcher() const {
    return liveStore_->watcher();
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
    // A second start on this folder that quits brings this window forward.
    raiseOnRequest(this, QString::fromStdString(settings_.programFolder));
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

QMargins CMainDialog::frameMargins() const {
    // Known once the window manager has framed the shown window; before, a
    // title bar and a thin border as most desktops draw them.
    if (isVisible()) {
        const QRect outer = frameGeometry();
        const QRect inner = geometry();
        const QMargins real(inner.left() - outer.left(), inner.top() - outer.top(),
                            outer.right() - inner.right(), outer.bottom() - inner.bottom());
        if (!real.isNull())
            return real;
    }
    const int title = std::max(style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this), 24);
    return {4, title + 4, 4, 4};
}

void CMainDialog::placeWindow() {
    // The size the window is made for (or the one remembered), no larger than
    // the screen's free area with the frame around it, at whatever scale the
    // desktop uses.
    const bool remembered = settings_.windowWidth > 0 && settings_.windowHeight > 0;
    QSize size =
        remembered ? QSize(settings_.windowWidth, settings_.windowHeight) : QSize(980, 660);
    const QScreen* screen =
        this->screen() != nullptr ? this->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        resize(size);
        return;
    }
    const QMargins frame = frameMargins();
    QRect available = screen->availableGeometry();
    QRect outer;
    if (remembered) {
        // Where it was (the frame's corner), when that place is still on a screen.
        const QPoint place(settings_.windowLeft, settings_.windowTop);
        if (const QScreen* there = QGuiApplication::screenAt(place + QPoint(20, 20))) {
            available = there->availableGeometry();
            size = size.boundedTo(available.size().shrunkBy(frame));
            outer = QRect(place, size.grownBy(frame));
        }
    }
    if (outer.isNull()) {
        size = size.boundedTo(available.size().shrunkBy(frame));
        outer = QRect(QPoint(), size.grownBy(frame));
        outer.moveCenter(available.center());
    }
    outer.moveRight(std::min(outer.right(), available.right()));
    outer.moveBottom(std::min(outer.bottom(), available.bottom()));
    outer.moveLeft(std::max(outer.left(), available.left()));
    outer.moveTop(std::max(outer.top(), available.top()));
    resize(size);
    move(outer.topLeft());
}

void CMainDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // The real frame is known a moment after the first show: fit it then.
    if (!fittedToFrame_) {
        fittedToFrame_ = true;
        QTimer::singleShot(250, this, [this] {
            const QScreen* screen = this->screen();
            if (screen == nullptr)
                return;
            const QRect available = screen->availableGeometry();
            if (available.contains(frameGeometry()))
                return;
            const QMargins frame = frameMargins();
            const QSize size = this->size().boundedTo(available.size().shrunkBy(frame));
            QRect outer(frameGeometry().topLeft(), size.grownBy(frame));
            outer.moveRight(std::min(outer.right(), available.right()));
            outer.moveBottom(std::min(outer.bottom(), available.bottom()));
            outer.moveLeft(std::max(outer.left(), available.left()));
            outer.moveTop(std::max(outer.top(), available.top()));
            resize(size);
            move(outer.topLeft());
        });
    }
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
        folderChecks_[i]->setChecked(hasFolder(settings_.folderMask, kFolders[i].flag));
    omitServiceCheck_->setChecked(settings_.omitServiceMessages);
    journalCheck_->setChecked(settings_.showJournal);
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
        CursorScope wait(Qt::WaitCursor);
        StoreSnapshot snapshot = readStoreSnapshot(settings_.installFolder, settings_.callSign,
                                                   settings_.listSortKey, storeWatcher()->paths());
        logStoreLoad(snapshot.load);
        takeStore(snapshot);
        liveStore_->shown(snapshot, settings_.listSortKey);
    }
    logMessage("%d entries loaded into message list.\n", model_->rowCount());
}

void CMainDialog::takeStore(StoreSnapshot& snapshot) {
    StoreLoad& load = snapshot.load;
    reportGuard_ = ReportGuard(load, settings_);
    storeOutcome_ = StoreOutcome{};
    storeOutcome_.found = load.loaded();
    storeOutcome_.installFolder = fromSettingsText(settings_.installFolder);
    storeOutcome_.callSign = fromSettingsText(settings_.callSign);
    for (const std::string& path : load.pathsTried)
        storeOutcome_.pathsTried.append(QString::fromStdString(path));
    if (load.status != StoreStatus::Loaded && load.status != StoreStatus::NotFound)
        storeOutcome_.reason = QString::fromStdString(load.reason);
    if (load.kind == StoreKind::Pat)
        storeOutcome_.mailbox = QString::fromStdString(load.source);
    // The journal's entries among the messages, in the list's order.
    storeKind_ = load.kind;
    const std::size_t storeMessages = load.list.size();
    // Stamped before it is read: a change while it is read is read again.
    if (!settings_.programFolder.empty()) {
        const std::string journal = Journal::pathIn(settings_.programFolder);
        const std::vector<std::string> journalFiles{journal, journal + "-wal"};
        journalWatcher_->watch(journalFiles, stampStore(journalFiles));
    }
    addJournal(load, settings_);
    if (load.journalProblem != journalProblem_ && !load.journalProblem.empty())
        logMessage("%s\n", load.journalProblem.c_str());
    // The messages listed get their station numbers the first time they are
    // shown, so that the window's reports carry them too.
    if (settings_.stationNumbers)
        numberStationsForReport(load, settings_, MessageFilter::fromSettings(settings_));
    journalProblem_ = load.journalProblem;
    if (load.list.size() != storeMessages)
        sortMessageList(load.list, settings_.listSortKey);

    // Keep what the user looks at: the selected rows, the current one and
    // the row at the top of the view, found again by message id. The old
    // list stays alive until then: the place's ids point into it.
    const std::shared_ptr<const MessageList> old = model_->snapshot();
    const RowListView::Place place =
        listView_->place([this](int row) { return model_->messageIdAt(row); });

    model_->setMessageList(std::make_shared<const MessageList>(std::move(load.list)),
                           currentFilter());
    // New rows are those that came since the window first showed this
    // station's store; another folder or call sign starts afresh.
    const QString identity =
        storeOutcome_.installFolder + QLatin1Char('\n') + storeOutcome_.callSign;
    if (identity != storeIdentity_) {
        storeIdentity_ = identity;
        model_->markAllSeen();
    }
    readAt_ = QTime::currentTime();
    listView_->restorePlace(place, [this](const std::vector<std::string_view>& ids) {
        return model_->rowsOfMessages(ids);
    });
    showListStatus();
}

void CMainDialog::applyLiveLoad(const std::shared_ptr<StoreSnapshot>& snapshot) {
    // Another store chosen since the read began: that choice stands.
    if (snapshot->installFolder != settings_.installFolder ||
        snapshot->callSign != settings_.callSign)
        return;
    logMessage("The message store changed; read again.\n");
    takeStore(*snapshot);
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
    statusLabel_->setText(
        listStatusText(model_->rowCount(), total, filter, model_->newRowCount(), readAt_,
                       static_cast<int>(countServiceLeftOut(model_->messageList(), filter))));
    // A narrow window cuts the line; the whole of it stays at hand.
    if (!journalProblem_.empty())
        statusLabel_->setText(statusLabel_->text() + QStringLiteral(" \u2014 ") +
                              QString::fromStdString(journalProblem_));
    statusLabel_->setToolTip(statusLabel_->text());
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
    if (model_->sortColumn() != column)
        sortListBy(column, Qt::AscendingOrder);
    else if (model_->sortOrder() == Qt::AscendingOrder)
        sortListBy(column, Qt::DescendingOrder);
    else
        sortListBy(-1, Qt::AscendingOrder);
}

void CMainDialog::sortListBy(int column, Qt::SortOrder order) {
    // The selection stays, and the current row stays current (and in view)
    // in the new order. The list itself is the same: the ids stay valid.
    const RowListView::Place place =
        listView_->place([this](int row) { return model_->messageIdAt(row); });
    model_->setSortColumn(column, order);
    QHeaderView* header = listView_->horizontalHeader();
    header->setSortIndicatorShown(model_->sortColumn() >= 0);
    header->setSortIndicator(model_->sortColumn(), model_->sortOrder());
    listView_->restorePlace(place, [this](const std::vector<std::string_view>& ids) {
        return model_->rowsOfMessages(ids);
    });
    const QModelIndex current = listView_->currentIndex();
    if (current.isValid())
        listView_->scrollTo(current);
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

void CMainDialog::onOmitServiceCheckBox(bool checked) {
    settings_.omitServiceMessages = checked;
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
    CSelectDateDialog dialog(tr("Select starting date and time"), working, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    settings_.startLimit = working;
    showStartLimit();
    fillMessageList();
}

void CMainDialog::onSetEndDate() {
    DateSerial working = settings_.endLimit;
    CSelectDateDialog dialog(tr("Select ending date and time"), working, this);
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

ListedMessages CMainDialog::listedMessages() const {
    // The list on screen now, kept for the whole report however the list
    // changes meanwhile; its result says when it was listed and what came since.
    ListedMessages listed;
    listed.list = model_->snapshot();
    listed.listedAt = readAt_;
    const QPointer<MessageListModel> model(model_);
    listed.arrivedSince = [model, reported = listed.list]() -> int {
        if (model == nullptr)
            return 0;
        const std::shared_ptr<const MessageList> now = model->snapshot();
        return now == reported ? 0 : countArrivedSince(*reported, *now);
    };
    return listed;
}

void CMainDialog::onGenerateCsv() {
    // The guard of the store as listed, like the list: a refresh meanwhile
    // changes neither.
    const ReportGuard guard = reportGuard_;
    runCsvReportCommand(this, settings_, listedMessages(), currentFilter(), guard);
}

void CMainDialog::onGenerateIcs309() {
    const ReportGuard guard = reportGuard_;
    runIcs309ReportCommand(this, settings_, listedMessages(), currentFilter(), guard,
                           ics309Choices_);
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
