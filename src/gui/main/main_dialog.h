#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>

#include <QDateTime>
#include <QDialog>
#include <QModelIndex>
#include <QPointer>
#include <QTime>

#include "core/run/report_targets.h"
#include "core/settings/program_settings.h"
#include "core/store/message_entry.h"
#include "core/store/message_filter.h"
#include "core/store/store_load.h"
#include "core/store/store_snapshot.h"
#include "gui/main/list_status.h"
#include "gui/reports/report_commands.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace corvane::gui {

class EmptyListOverlay;
class LiveStore;
class RowListView;
class SearchField;
class MessageListModel;
class StoreWatcher;
struct MessageDetails;

// The main window: the message list of the chosen folders and date-time
// range, the filters, the report and settings buttons. Its whole life is one
// modal run; the settings record is the program's global one.
class CMainDialog : public QDialog {
    Q_OBJECT
  public:
    explicit CMainDialog(ProgramSettings& settings, QWidget* parent = nullptr);
    ~CMainDialog() override;

    // Start-up before the window shows: loads the settings, runs the first-run
    // dialogs as needed, opens the activity log and fills the list. false when
    // the first-run dialog was cancelled: the program ends with nothing written.
    bool initialise();

    // What the ICS-309 command uses instead of the settings' maker and
    // converter (see Ics309Choices); nullopt: the settings decide.
    void setIcs309Choices(std::optional<Ics309Choices> choices) {
        ics309Choices_ = std::move(choices);
    }

    void syncFilterControls();
    void insertListColumns();
    void saveColumnWidths();
    // Rereads the store for the call sign in the edit and refills the list.
    void reloadMessageList();
    // Refills the list from memory with the current filters and logs the count.
    void fillMessageList();
    void showStartLimit();
    void showEndLimit();

    // Column widths are kept in pixels of the classic 8-point dialog font;
    // the list shows them scaled to the font in use (at least 1).
    double columnScale() const { return columnScale_; }

    const MessageList& messageList() const;
    MessageListModel* model() const { return model_; }
    QTableView* listView() const;

    // The folder, date-time and search filter the list shows; the reports
    // take the same.
    MessageFilter currentFilter() const;
    // What the last reread found.
    const StoreOutcome& storeOutcome() const { return storeOutcome_; }
    // When the list on screen was read from the store.
    const QTime& readAt() const { return readAt_; }
    StoreWatcher* storeWatcher() const;
    StoreWatcher* journalWatcher() const { return journalWatcher_; }
    LiveStore* liveStore() const { return liveStore_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void buildControls();
    void buildListActions();
    void connectControls();
    // Size (and, when remembered, place) within the screen's free area.
    void placeWindow();
    // The window manager's frame around the window (estimated until shown).
    QMargins frameMargins() const;
    // Its size and place into the settings (saved at Exit).
    void rememberWindow();
    // The status line and the empty list's reason, after every refill.
    void showListStatus();

    void onExit();
    void onFolderCheckBox(FolderFlag folder, bool checked);
    void onOmitServiceCheckBox(bool checked);
    // The journal (main_dialog_journal.cpp): its box beside the folders,
    // "New entry..." (Ctrl+N), and notes and entries from the details.
    void onJournalCheckBox(bool checked);
    void onNewJournalEntry();
    // Writes what the details dialog of a message or entry ended with.
    void applyDetailsOutcome(int outcome, const MessageDetails& details, const QString& note);
    // The earlier versions of an entry, or of a message's note, as lines.
    QStringList journalHistory(const MessageDetails& details) const;
    // Says why the journal could not be written; false then.
    bool journalWritten(bool ok, const std::string& error);
    void onStartLimitCheckBox();
    void onEndLimitCheckBox();
    void onRefresh();
    void onSetCallSign();
    void onSetStartDate();
    void onSetEndDate();
    void onProgramSettings();
    // The list on screen as a report takes it.
    ListedMessages listedMessages() const;
    void onGenerateCsv();
    void onGenerateIcs309();
    void onProgramInformation();
    void onHelp();
    void onAbout();
    void onSearchTextChanged();
    void onSearchReturn();
    void onFindShortcut();
    void onHeaderClicked(int column);
    void sortListBy(int column, Qt::SortOrder order);
    void onOpenRow(const QModelIndex& index);
    // The details of a message by its id; one that is gone is said so.
    void openMessage(const std::string& messageId);
    void onListContextMenu(const QPoint& position);
    QList<int> selectedRows() const;
    void copySelectedRows();
    // The bold marks of new messages cleared.
    void markAllSeen();
    // Tells that the message a menu or dialog was opened for is no longer listed.
    void sayMessageGone();

    // The live list: a change of the store on disk is read in the background
    // and shown keeping selection, scroll place, sort and search.
    void applyLiveLoad(const std::shared_ptr<StoreSnapshot>& snapshot);
    // Takes in a freshly read store (from Refresh or the live list).
    void takeStore(StoreSnapshot& snapshot);

    ProgramSettings& settings_;
    MessageListModel* model_;
    double columnScale_ = 1.0;
    StoreOutcome storeOutcome_;
    SearchText search_;
    ReportGuard reportGuard_; // the store's files and the program's own: no report replaces them
    std::optional<Ics309Choices> ics309Choices_;
    LiveStore* liveStore_;
    StoreWatcher* journalWatcher_; // the journal's files, written by other programs too
    bool fittedToFrame_ = false;
    QTime readAt_;          // when the list shown was read
    QString storeIdentity_; // folder and call sign whose messages are marked new

    QPushButton* exitButton_ = nullptr;
    RowListView* listView_ = nullptr;
    SearchField* searchEdit_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    EmptyListOverlay* emptyListOverlay_ = nullptr;
    std::array<QCheckBox*, 8> folderChecks_{}; // the seven folders and "Other folders"
    QCheckBox* omitServiceCheck_ = nullptr;    // omitServiceMessages
    QCheckBox* journalCheck_ = nullptr;        // showJournal
    StoreKind storeKind_ = StoreKind::None;    // of the store shown, for notes
    std::string journalProblem_;               // why the journal was not read whole
    QPushButton* refreshButton_ = nullptr;
    QPushButton* csvButton_ = nullptr;
    QPushButton* ics309Button_ = nullptr;
    QPushButton* programSettingsButton_ = nullptr;
    QPushButton* setStartDateButton_ = nullptr;
    QLineEdit* startLimitEdit_ = nullptr;
    QLineEdit* endLimitEdit_ = nullptr;
    QPushButton* setEndDateButton_ = nullptr;
    QPushButton* programInformationButton_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    QCheckBox* startLimitCheck_ = nullptr;
    QCheckBox* endLimitCheck_ = nullptr;
    QLineEdit* callSignEdit_ = nullptr;
    QPushButton* setCallSignButton_ = nullptr;
};

} // namespace corvane::gui
