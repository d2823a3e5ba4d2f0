// The controls of the main window, their tab order (the order on screen) and
// their connections to the handlers.

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

#include "core/store/message_entry.h"
#include "gui/main/main_dialog.h"
#include "gui/main/message_list_model.h"
#include "gui/widgets/empty_list_overlay.h"
#include "gui/widgets/program_icon.h"
#include "gui/widgets/row_list_view.h"
#include "gui/widgets/search_field.h"
#include "gui/widgets/upper_case_validator.h"

namespace corvane::gui {

namespace {

struct FolderBox {
    const char* caption; // translated in CMainDialog's context
    const char* objectName;
    FolderFlag folder;
};

constexpr std::array<FolderBox, 8> kFolderBoxes = {{
    {QT_TRANSLATE_NOOP("corvane::gui::CMainDialog", "In&box"), "inboxCheck", FolderFlag::Inbox},
    {QT_TRANSLATE_NOOP("corvane::gui::CMainDialog", "Re&ad Items"), "readItemsCheck",
     FolderFlag::ReadItems},
    {QT_TRANSLATE_NOOP("corvane::gui::CMainDialog", "O&utbox"), "outboxCheck", FolderFlag::Outbox},
    {QT_TRANSLATE_NOOP("corvane::gui::CMainDialog", "Sent &Items"), "sentItemsCheck",
     FolderFlag::SentItems},
    {QT_TRANSLATE_NOOP("corvane::gui::CMainDialog", "Sa&ved items"), "savedItemsCheck",
     FolderFlag::SavedItems},
    {QT_TRANSLATE_NOOP("corvane::gui::CMainDialog", "&Drafts"), "draftsCheck", FolderFlag::Drafts},
    {QT_TRANSLATE_NOOP("corvane::gui::CMainDialog", "Dele&ted items"), "deletedItemsCheck",
     FolderFlag::DeletedItems},
    // Messages of folders the seven do not name.
    {QT_TRANSLATE_NOOP("corvane::gui::CMainDialog", "Other &folders"), "otherFoldersCheck",
     FolderFlag::Other},
}};

// The same folders in the same order as the core's folder table.
constexpr bool sameFoldersAsTheCore() {
    if (kFolderBoxes.size() != std::size(kFolders))
        return false;
    for (std::size_t i = 0; i < kFolderBoxes.size(); ++i)
        if (kFolderBoxes[i].folder != kFolders[i].flag)
            return false;
    return true;
}
static_assert(sameFoldersAsTheCore());

QPushButton* makeButton(const QString& caption, const char* objectName, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(objectName));
    return button;
}

QGroupBox* makeGroup(const QString& caption, const char* objectName, QWidget* parent) {
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(QString::fromLatin1(objectName));
    return group;
}

QLineEdit* makeLimitEdit(const char* objectName, const QString& accessibleName, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setAccessibleName(accessibleName);
    edit->setReadOnly(true);
    // Room for "dd-Mmm-yyyy hh:mm".
    edit->setMinimumWidth(
        edit->fontMetrics().horizontalAdvance(QStringLiteral("00-May-0000 00:00")) + 16);
    return edit;
}

// Group boxes with little room around their one or two rows, so that the
// list keeps its height on a small screen.
void compact(QLayout* layout) {
    layout->setContentsMargins(8, 2, 8, 4);
    layout->setSpacing(4);
}

} // namespace

void CMainDialog::buildControls() {
    // The frame with the call sign, the list and Refresh.
    auto* corvaneGroup = makeGroup(tr("Corvane"), "corvaneGroup", this);
    auto* callSignLabel = new QLabel(tr("Call sign &of station:"), corvaneGroup);
    callSignEdit_ = new QLineEdit(corvaneGroup);
    callSignEdit_->setObjectName(QStringLiteral("callSignEdit"));
    callSignEdit_->setValidator(new UpperCaseValidator(callSignEdit_));
    callSignEdit_->setFixedWidth(
        callSignEdit_->fontMetrics().horizontalAdvance(QStringLiteral("WWWWWWWWWW")));
    callSignLabel->setBuddy(callSignEdit_);
    setCallSignButton_ = makeButton(tr("Set &Callsign"), "setCallSignButton", corvaneGroup);
    auto* callSignRow = new QHBoxLayout;
    callSignRow->addWidget(callSignLabel);
    callSignRow->addWidget(callSignEdit_);
    callSignRow->addSpacing(8);
    callSignRow->addWidget(setCallSignButton_);
    callSignRow->addStretch();

    // The search field above the list, on the call sign's row.
    auto* searchLabel = new QLabel(tr("&Quick search:"), corvaneGroup);
    searchEdit_ = new SearchField(corvaneGroup);
    searchEdit_->setObjectName(QStringLiteral("searchEdit"));
    searchEdit_->setPlaceholderText(tr("Text in any column (Ctrl+F)"));
    searchEdit_->setMinimumWidth(searchEdit_->fontMetrics().horizontalAdvance(QLatin1Char('x')) *
                                 28);
    searchLabel->setBuddy(searchEdit_);
    callSignRow->addWidget(searchLabel);
    callSignRow->addWidget(searchEdit_, 1);

    auto* rowList = new RowListView(corvaneGroup);
    listView_ = rowList;
    listView_->setObjectName(QStringLiteral("messageList"));
    listView_->setAccessibleName(tr("Messages"));
    listView_->setModel(model_);
    listView_->setSelectionBehavior(QAbstractItemView::SelectRows);
    listView_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    listView_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView_->setShowGrid(false);
    listView_->setWordWrap(false);
    listView_->setSortingEnabled(false); // the header's clicks sort the model, not the view
    // Tab moves on to the next control; the arrows, Home, End and the page keys move in the list.
    listView_->setTabKeyNavigation(false);
    listView_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    listView_->verticalHeader()->hide();
    // One fixed row height: the view then never measures rows, whatever the count.
    listView_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    listView_->verticalHeader()->setDefaultSectionSize(listView_->fontMetrics().height() + 6);
    QHeaderView* header = listView_->horizontalHeader();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(false);
    header->setHighlightSections(false);
    header->setStretchLastSection(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setSectionResizeMode(QHeaderView::Interactive);
    listView_->setMinimumHeight(120);
    listView_->setContextMenuPolicy(Qt::CustomContextMenu);
    emptyListOverlay_ = new EmptyListOverlay(listView_);
    connect(rowList, &RowListView::openRequested, this, &CMainDialog::onOpenRow);

    statusLabel_ = new QLabel(corvaneGroup);
    statusLabel_->setObjectName(QStringLiteral("statusLabel"));
    statusLabel_->setTextFormat(Qt::PlainText);
    statusLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    statusLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    // Refresh at the end of the status line: one row less above the filters.
    refreshButton_ = makeButton(tr("&Refresh message list"), "refreshButton", corvaneGroup);
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(statusLabel_, 1);
    statusRow->addWidget(refreshButton_);

    auto* corvaneLayout = new QVBoxLayout(corvaneGroup);
    corvaneLayout->setContentsMargins(8, 4, 8, 6);
    corvaneLayout->setSpacing(4);
    corvaneLayout->addLayout(callSignRow);
    corvaneLayout->addWidget(listView_, 1);
    corvaneLayout->addLayout(statusRow);

    // The folder boxes.
    auto* foldersGroup = makeGroup(tr("Logs to include"), "foldersGroup", this);
    auto* foldersLayout = new QHBoxLayout(foldersGroup);
    compact(foldersLayout);
    for (std::size_t i = 0; i < kFolderBoxes.size(); ++i) {
        auto* box = new QCheckBox(tr(kFolderBoxes[i].caption), foldersGroup);
        box->setObjectName(QString::fromLatin1(kFolderBoxes[i].objectName));
        folderChecks_[i] = box;
        foldersLayout->addWidget(box);
        foldersLayout->addStretch();
    }

    // The date-time range.
    auto* limitsGroup = makeGroup(tr("Date-time range for log entries"), "limitsGroup", this);
    startLimitCheck_ = new QCheckBox(tr("Li&mit start date/time:"), limitsGroup);
    startLimitCheck_->setObjectName(QStringLiteral("startLimitCheck"));
    startLimitEdit_ = makeLimitEdit("startLimitEdit", tr("Start date/time"), limitsGroup);
    setStartDateButton_ = makeButton(tr("&Set start date"), "setStartDateButton", limitsGroup);
    endLimitCheck_ = new QCheckBox(tr("&Limit end date/time:"), limitsGroup);
    endLimitCheck_->setObjectName(QStringLiteral("endLimitCheck"));
    endLimitEdit_ = makeLimitEdit("endLimitEdit", tr("End date/time"), limitsGroup);
    setEndDateButton_ = makeButton(tr("Set &end date"), "setEndDateButton", limitsGroup);
    // The two limits one above the other, so that the window fits 800 pixels.
    auto* limitsLayout = new QGridLayout(limitsGroup);
    compact(limitsLayout);
    limitsLayout->addWidget(startLimitCheck_, 0, 0);
    limitsLayout->addWidget(startLimitEdit_, 0, 1);
    limitsLayout->addWidget(setStartDateButton_, 0, 2);
    limitsLayout->addWidget(endLimitCheck_, 1, 0);
    limitsLayout->addWidget(endLimitEdit_, 1, 1);
    limitsLayout->addWidget(setEndDateButton_, 1, 2);
    limitsLayout->setColumnStretch(3, 1);
    // Winlink's own traffic (position reports, account notices) is no part
    // of an incident's log. Beside the limits, right under the folder boxes,
    // so that the list keeps its rows on a small screen.
    omitServiceCheck_ = new QCheckBox(tr("Leave out &Winlink service messages"), limitsGroup);
    omitServiceCheck_->setObjectName(QStringLiteral("omitServiceCheck"));
    limitsLayout->addWidget(omitServiceCheck_, 0, 4);
    // The operator's own entries, a folder of their own: right under the
    // folder boxes (a ninth box there would make the window wider than 800
    // pixels).
    journalCheck_ = new QCheckBox(tr("&Journal"), limitsGroup);
    journalCheck_->setObjectName(QStringLiteral("journalCheck"));
    limitsLayout->addWidget(journalCheck_, 1, 4);
    limitsLayout->setVerticalSpacing(2);

    // The reports, and settings with help and information, side by side.
    auto* reportsGroup = makeGroup(tr("Generate message log reports"), "reportsGroup", this);
    ics309Button_ = makeButton(tr("Generate ICS-&309 report"), "ics309Button", reportsGroup);
    csvButton_ = makeButton(tr("Ge&nerate CSV file"), "csvButton", reportsGroup);
    auto* reportsLayout = new QHBoxLayout(reportsGroup);
    compact(reportsLayout);
    reportsLayout->addWidget(ics309Button_);
    reportsLayout->addWidget(csvButton_);

    auto* programGroup = makeGroup(tr("Program settings and information"), "programGroup", this);
    programSettingsButton_ =
        makeButton(tr("&Program settings"), "programSettingsButton", programGroup);
    helpButton_ = makeButton(tr("&Help"), "helpButton", programGroup);
    programInformationButton_ =
        makeButton(tr("Pro&gram information"), "programInformationButton", programGroup);
    auto* programLayout = new QHBoxLayout(programGroup);
    compact(programLayout);
    programLayout->addWidget(programSettingsButton_);
    programLayout->addWidget(helpButton_);
    programLayout->addWidget(programInformationButton_);

    auto* buttonsRow = new QHBoxLayout;
    buttonsRow->addWidget(reportsGroup, 231);
    buttonsRow->addWidget(programGroup, 297);

    exitButton_ = makeButton(tr("E&xit"), "exitButton", this);
    exitButton_->setDefault(true);
    exitButton_->setMinimumWidth(
        exitButton_->fontMetrics().horizontalAdvance(QStringLiteral("Exit")) * 5);
    auto* exitRow = new QHBoxLayout;
    exitRow->addStretch();
    exitRow->addWidget(exitButton_);
    exitRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(corvaneGroup, 1);
    layout->addWidget(foldersGroup);
    layout->addWidget(limitsGroup);
    layout->addLayout(buttonsRow);
    layout->addLayout(exitRow);

    // Tab order: the order on screen, top to bottom and left to right. The
    // focus still starts on Exit (initialise()).
    QList<QWidget*> order = {callSignEdit_, setCallSignButton_, searchEdit_, listView_,
                             refreshButton_};
    for (QCheckBox* box : folderChecks_)
        order.append(box);
    order.append({startLimitCheck_, startLimitEdit_, setStartDateButton_, omitServiceCheck_,
                  endLimitCheck_, endLimitEdit_, setEndDateButton_, journalCheck_, ics309Button_,
                  csvButton_, programSettingsButton_, helpButton_, programInformationButton_,
                  exitButton_});
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);

    // The About item of the window menu, where a Linux user looks for it.
    auto* aboutAction = new QAction(tr("&About Corvane..."), this);
    aboutAction->setObjectName(QStringLiteral("aboutAction"));
    aboutAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
    aboutAction->setShortcutContext(Qt::WindowShortcut);
    connect(aboutAction, &QAction::triggered, this, &CMainDialog::onAbout);
    addAction(aboutAction);
    setContextMenuPolicy(Qt::ActionsContextMenu);

    // Ctrl+N: a new journal entry. A shortcut, not an action of the window,
    // so that the window menu keeps the About item alone.
    auto* newEntryShortcut = new QShortcut(QKeySequence::New, this);
    newEntryShortcut->setObjectName(QStringLiteral("newEntryShortcut"));
    connect(newEntryShortcut, &QShortcut::activated, this, &CMainDialog::onNewJournalEntry);

    auto* findShortcut = new QShortcut(QKeySequence::Find, this);
    findShortcut->setObjectName(QStringLiteral("findShortcut"));
    connect(findShortcut, &QShortcut::activated, this, &CMainDialog::onFindShortcut);

    buildListActions();
}

void CMainDialog::connectControls() {
    connect(exitButton_, &QPushButton::clicked, this, &CMainDialog::onExit);
    for (std::size_t i = 0; i < folderChecks_.size(); ++i) {
        const FolderFlag folder = kFolderBoxes[i].folder;
        connect(folderChecks_[i], &QCheckBox::clicked, this,
                [this, folder](bool checked) { onFolderCheckBox(folder, checked); });
    }
    connect(omitServiceCheck_, &QCheckBox::clicked, this, &CMainDialog::onOmitServiceCheckBox);
    connect(journalCheck_, &QCheckBox::clicked, this, &CMainDialog::onJournalCheckBox);
    connect(startLimitCheck_, &QCheckBox::clicked, this, &CMainDialog::onStartLimitCheckBox);
    connect(endLimitCheck_, &QCheckBox::clicked, this, &CMainDialog::onEndLimitCheckBox);
    connect(refreshButton_, &QPushButton::clicked, this, &CMainDialog::onRefresh);
    connect(setCallSignButton_, &QPushButton::clicked, this, &CMainDialog::onSetCallSign);
    connect(setStartDateButton_, &QPushButton::clicked, this, &CMainDialog::onSetStartDate);
    connect(setEndDateButton_, &QPushButton::clicked, this, &CMainDialog::onSetEndDate);
    connect(programSettingsButton_, &QPushButton::clicked, this, &CMainDialog::onProgramSettings);
    connect(csvButton_, &QPushButton::clicked, this, &CMainDialog::onGenerateCsv);
    connect(ics309Button_, &QPushButton::clicked, this, &CMainDialog::onGenerateIcs309);
    connect(programInformationButton_, &QPushButton::clicked, this,
            &CMainDialog::onProgramInformation);
    connect(helpButton_, &QPushButton::clicked, this, &CMainDialog::onHelp);
    connect(searchEdit_, &QLineEdit::textChanged, this, &CMainDialog::onSearchTextChanged);
    connect(searchEdit_, &SearchField::enterPressed, this, &CMainDialog::onSearchReturn);
    connect(listView_->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &CMainDialog::onHeaderClicked);
    // Enter in the call sign applies it (the default button would end the run).
    callSignEdit_->installEventFilter(this);
}

} // namespace corvane::gui
