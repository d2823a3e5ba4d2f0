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
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QThread>
#include <QTimer>

#include "core/datetime/date_format.h"
#include "core/datetime/date_serial.h"
#include "core/log/activity_log.h"
#include "core/run/run_service.h"
#include "core/settings/settings_file.h"
#include "core/store/message_order.h"
#include "core/store/store_load.h"
#include "core/store/store_stamp.h"
#include "gui/dialogs/call_sign_dialog.h"
#include "gui/dialogs/install_folder_dialog.h"
#include "gui/dialogs/select_date_dialog.h"
#include "gui/dialogs/settings_dialog.h"
#include "gui/dialogs/settings_saving.h"
#include "gui/info/info_commands.h"
#include "gui/main/message_list_model.h"
#include "gui/main/store_warning.h"
#include "gui/main/store_watcher.h"
#include "gui/reports/report_commands.h"
#include "gui/text/store_text.h"
#include "gui/widgets/empty_list_overlay.h"
#include "gui/widgets/program_icon.h"
#include "gui/widgets/search_field.h"

namespace corvane::gui {

namespace {

// Digit width of the 8-point dialog font the stored column widths were made for.
constexpr double kReferenceDigitWidth = 6.0;

// A wait cursor for as long as a reread lasts.
class WaitCursor {
  public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// How long a store whose last line is still being written is left alone
// before it is shown as it is (a file that simply ends without a line end).
constexpr qint64 kPartialLineGraceMs = 5000;

// The rows the user looks at, by message id, so that a reread can find them again.
struct ViewPlace {
    std::vector<std::string> selected;
    std::string current;
    int currentColumn = 0;
    std::string top;
    int scroll = 0;
};

} // namespace

// One background read of the store for the live list.
struct LiveLoad {
    std::string installFolder;
    std::string callSign;
    std::vector<std::string> paths;
    StoreLoad load;
    StoreStamp before;
    bool consistent = false;  // nothing changed while it was read
    bool partialLine = false; // a store file ends inside a line
};

CMainDialog::CMainDialog(ProgramSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint),
      settings_(settings), model_(new MessageListModel(this)),
      storeWatcher_(new StoreWatcher(this)) {
    setObjectName(QStringLiteral("mainDialog"));
    setWindowTitle(tr("Corvane"));
    setWindowIcon(programIcon());
    buildControls();
    connectControls();
    columnScale_ = std::max(1.0, listView_->fontMetrics().horizontalAdvance(QLatin1Char('0')) /
                                     kReferenceDigitWidth);
    placeWindow();
    connect(storeWatcher_, &StoreWatcher::storeChanged, this, &CMainDialog::onStoreChanged);
}

CMainDialog::~CMainDialog() {
    // A background read still running holds nothing of ours but must end first.
    if (liveThread_ != nullptr)
        liveThread_->wait();
}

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
        // The stamp before the read: a change during it shows as a change after.
        const StoreStamp stamp = stampStore(storeWatcher_->paths());
        StoreLoad load = loadSortedStore(settings_);
        const std::vector<std::string> paths = storeWatchPaths(load);
        takeStore(std::move(load), paths == storeWatcher_->paths() ? stamp : stampStore(paths));
    }
    logMessage("%d entries loaded into message list.\n", model_->rowCount());
}

void CMainDialog::takeStore(StoreLoad load, const StoreStamp& stamp) {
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
    storeWatcher_->watch(storeWatchPaths(load), stamp);

    // Keep what the user looks at: the selected rows, the current one and
    // the row at the top of the view, found again by message id.
    ViewPlace place;
    const int oldRows = model_->rowCount();
    for (const int row : selectedRows())
        place.selected.emplace_back(model_->entryAt(row).messageId());
    const QModelIndex current = listView_->currentIndex();
    if (current.isValid() && current.row() < oldRows) {
        place.current = std::string(model_->entryAt(current.row()).messageId());
        place.currentColumn = current.column();
    }
    const int topRow = listView_->rowAt(0);
    if (topRow >= 0 && topRow < oldRows)
        place.top = std::string(model_->entryAt(topRow).messageId());
    place.scroll = listView_->verticalScrollBar()->value();

    model_->setMessageList(std::move(load.list), currentFilter());
    // New rows are those that came since the window first showed this
    // station's store; another folder or call sign starts afresh.
    const QString identity =
        storeOutcome_.installFolder + QLatin1Char('\n') + storeOutcome_.callSign;
    if (identity != storeIdentity_) {
        storeIdentity_ = identity;
        model_->markAllSeen();
    }
    readAt_ = QTime::currentTime();

    QItemSelection selection;
    for (const std::string& id : place.selected) {
        const int row = model_->rowOfMessage(id);
        if (row >= 0)
            selection.select(model_->index(row, 0),
                             model_->index(row, MessageListModel::ColumnCount - 1));
    }
    if (!place.current.empty()) {
        const int row = model_->rowOfMessage(place.current);
        if (row >= 0)
            listView_->selectionModel()->setCurrentIndex(model_->index(row, place.currentColumn),
                                                         QItemSelectionModel::NoUpdate);
    }
    if (!selection.isEmpty())
        listView_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    const int newTop = place.top.empty() ? -1 : model_->rowOfMessage(place.top);
    if (newTop >= 0)
        listView_->scrollTo(model_->index(newTop, 0), QAbstractItemView::PositionAtTop);
    else
        listView_->verticalScrollBar()->setValue(place.scroll);
    showListStatus();
}

void CMainDialog::onStoreChanged() {
    if (liveThread_ != nullptr) {
        liveAgain_ = true;
        return;
    }
    auto job = std::make_shared<LiveLoad>();
    job->installFolder = settings_.installFolder;
    job->callSign = settings_.callSign;
    job->paths = storeWatcher_->paths();
    const int32_t sortKey = settings_.listSortKey;
    // Read away from the window, which stays usable meanwhile (a large Pat
    // mailbox takes a second); the result comes back through the event loop.
    QThread* thread = QThread::create([this, job, sortKey] {
        job->before = stampStore(job->paths);
        job->load = loadStore(job->installFolder, job->callSign);
        sortMessageList(job->load.list, sortKey);
        job->consistent =
            stampStore(job->paths) == job->before && storeWatchPaths(job->load) == job->paths;
        for (const std::string& file : job->load.storeFiles)
            job->partialLine = job->partialLine || endsInsideLine(file);
        QMetaObject::invokeMethod(
            this, [this, job] { applyLiveLoad(job); }, Qt::QueuedConnection);
    });
    liveThread_ = thread;
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void CMainDialog::applyLiveLoad(const std::shared_ptr<LiveLoad>& result) {
    if (liveThread_ != nullptr)
        liveThread_->wait();
    liveThread_ = nullptr;
    const bool again = std::exchange(liveAgain_, false);
    // A Refresh or another call sign since: that read stands.
    if (result->installFolder != settings_.installFolder || result->callSign != settings_.callSign)
        return;
    if (!result->consistent || again) {
        // Changed while it was read: read again once the writing has settled.
        storeWatcher_->checkSoon();
        return;
    }
    if (result->partialLine) {
        // Half a line at the end: the writer is still at work. Shown as it is
        // only when it stays so (a file that ends without a line end).
        if (!(result->before == partialStamp_) || !partialSince_.isValid()) {
            partialStamp_ = result->before;
            partialSince_ = QDateTime::currentDateTimeUtc();
        }
        if (partialSince_.msecsTo(QDateTime::currentDateTimeUtc()) < kPartialLineGraceMs) {
            QTimer::singleShot(500, this, [this] { storeWatcher_->checkSoon(); });
            return;
        }
    }
    partialSince_ = QDateTime();
    partialStamp_ = StoreStamp{};
    logMessage("The message store changed; read again.\n");
    takeStore(std::move(result->load), result->before);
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
    // The current row stays current (and in view) in the new order.
    const QModelIndex current = listView_->currentIndex();
    const std::string currentId =
        current.isValid() ? std::string(model_->entryAt(current.row()).messageId()) : std::string();
    std::vector<std::string> selected;
    for (const int row : selectedRows())
        selected.emplace_back(model_->entryAt(row).messageId());
    model_->setSortColumn(column, order);
    QHeaderView* header = listView_->horizontalHeader();
    header->setSortIndicatorShown(model_->sortColumn() >= 0);
    header->setSortIndicator(model_->sortColumn(), model_->sortOrder());
    QItemSelection selection;
    for (const std::string& id : selected) {
        const int row = model_->rowOfMessage(id);
        if (row >= 0)
            selection.select(model_->index(row, 0),
                             model_->index(row, MessageListModel::ColumnCount - 1));
    }
    if (!currentId.empty()) {
        const int row = model_->rowOfMessage(currentId);
        if (row >= 0) {
            listView_->selectionModel()->setCurrentIndex(model_->index(row, current.column()),
                                                         QItemSelectionModel::NoUpdate);
            listView_->scrollTo(model_->index(row, current.column()));
        }
    }
    if (!selection.isEmpty())
        listView_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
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

void CMainDialog::onGenerateCsv() {
    runCsvReportCommand(this, settings_, model_->messageList(), currentFilter(), reportGuard_);
}

void CMainDialog::onGenerateIcs309() {
    runIcs309ReportCommand(this, settings_, model_->messageList(), currentFilter(), reportGuard_,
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
