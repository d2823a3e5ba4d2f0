/*
 * Lets the user choose where a CSV message log goes and how it is written, down to the columns and
 * their order. The constructor fills the controls from the caller's settings, and accept() writes
 * them back once the path fits and at least one column is ticked. In between, the list widget
 * itself holds the column choice: the row order is the column order and a tick means chosen, which
 * checkedColumns() reads out. updateControls() follows changes of encoding, current row and ticks
 * to keep the note and the buttons in step.
 */
#include "gui/reports/csv_file_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/reports/field_text.h"
#include "gui/reports/path_limit.h"
#include "gui/shell/ui_services.h"
#include "gui/text/store_text.h"

namespace corvane::gui {

namespace {

// Each list item carries its column's number under this role, so checkedColumns() can get the
// column back from whatever row it has moved to, without parsing the name.
constexpr int kColumnRole = Qt::UserRole;

// One line on each encoding, in the order of the stored numbers.
QString encodingNote(int index) {
    // The default case takes 0, and also the -1 that a combo box gives when nothing is selected.
    switch (index) {
    case 1:
        return CCsvFileDialog::tr("Every text as the window shows it, in UTF-8: for LibreOffice "
                                  "and scripts.");
    case 2:
        return CCsvFileDialog::tr("UTF-8 with a byte-order mark: for Excel, which then shows "
                                  "every name and subject right.");
    default:
        return CCsvFileDialog::tr("Each text as the mail store holds it, as earlier versions "
                                  "wrote it.");
    }
}

} // namespace

// The settings are held by reference, so they must outlive the dialog; nothing in them changes
// before accept(). The controls are filled first and connected last, so the filling sets off no
// slots.
CCsvFileDialog::CCsvFileDialog(ProgramSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle(tr("Create CSV message log file"));

    // Template order: Create file, Cancel, path, Browse, check box.
    createButton_ = new QPushButton(tr("C&reate file"), this);
    createButton_->setObjectName(QStringLiteral("createFileButton"));
    createButton_->setDefault(true);
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));

    auto* group = new QGroupBox(tr("File name"), this);
    pathEdit_ = new QLineEdit(group);
    pathEdit_->setObjectName(QStringLiteral("csvPathEdit"));
    pathEdit_->setMinimumWidth(400);
    showPathLimit(pathEdit_);
    pathEdit_->setAccessibleName(tr("CSV file name"));
    browseButton_ = new QPushButton(tr("&Browse"), group);
    browseButton_->setObjectName(QStringLiteral("browseButton"));
    // A push button in a dialog is auto-default unless told otherwise, and would become the
    // default button while it has the focus. Turned off, so that Create file keeps that role.
    browseButton_->setAutoDefault(false);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(pathEdit_, 1);
    groupLayout->addWidget(browseButton_);

    openAfterCheck_ = new QCheckBox(tr("&Open the CSV file after creating it"), this);
    openAfterCheck_->setObjectName(QStringLiteral("openAfterCheck"));

    // How the file is written: for the spreadsheet that will open it.
    auto* formatGroup = new QGroupBox(tr("For the spreadsheet"), this);
    encodingCombo_ = new QComboBox(formatGroup);
    encodingCombo_->setObjectName(QStringLiteral("encodingCombo"));
    // The position of an entry is its stored number: accept() casts the current index to
    // CsvEncoding and encodingNote() switches on it. Inserting or reordering entries here would
    // change what saved settings mean.
    encodingCombo_->addItems({tr("As stored"), tr("UTF-8"), tr("UTF-8 for Excel (with BOM)")});
    encodingNote_ = new QLabel(formatGroup);
    encodingNote_->setObjectName(QStringLiteral("encodingNote"));
    encodingNote_->setWordWrap(true);
    delimiterCombo_ = new QComboBox(formatGroup);
    delimiterCombo_->setObjectName(QStringLiteral("delimiterCombo"));
    // Here too the position is the stored number, cast to CsvDelimiter in accept().
    delimiterCombo_->addItems(
        {tr("Comma"), tr("Semicolon (Excel with comma decimals)"), tr("Tab")});

    columnList_ = new QListWidget(formatGroup);
    columnList_->setObjectName(QStringLiteral("columnList"));
    columnList_->setAccessibleName(tr("Columns"));
    upButton_ = new QPushButton(tr("&Up"), formatGroup);
    upButton_->setObjectName(QStringLiteral("columnUpButton"));
    upButton_->setAutoDefault(false);
    upButton_->setAccessibleName(tr("Move the column up"));
    downButton_ = new QPushButton(tr("Do&wn"), formatGroup);
    downButton_->setObjectName(QStringLiteral("columnDownButton"));
    downButton_->setAutoDefault(false);
    downButton_->setAccessibleName(tr("Move the column down"));
    auto* moveButtons = new QVBoxLayout;
    moveButtons->addWidget(upButton_);
    moveButtons->addWidget(downButton_);
    moveButtons->addStretch(1);
    auto* columnsRow = new QHBoxLayout;
    columnsRow->addWidget(columnList_, 1);
    columnsRow->addLayout(moveButtons);

    auto* formatLayout = new QFormLayout(formatGroup);
    formatLayout->addRow(tr("&Encoding:"), encodingCombo_);
    formatLayout->addRow(QString(), encodingNote_);
    formatLayout->addRow(tr("&Delimiter:"), delimiterCombo_);
    formatLayout->addRow(tr("&Columns:"), columnsRow);
    // A form row that holds a layout gets no buddy for its label, so the shortcut in "Columns"
    // would lead nowhere. The label is looked up and tied to the list by hand.
    if (auto* label = qobject_cast<QLabel*>(formatLayout->labelForField(columnsRow)))
        label->setBuddy(columnList_);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(createButton_);
    buttons->addSpacing(40);
    buttons->addWidget(cancelButton_);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(openAfterCheck_);
    layout->addWidget(formatGroup);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    // Each call puts the second widget right after the first, so the chain is built from its
    // start. A new control needs its own link here.
    setTabOrder(createButton_, cancelButton_);
    setTabOrder(cancelButton_, pathEdit_);
    setTabOrder(pathEdit_, browseButton_);
    setTabOrder(browseButton_, openAfterCheck_);
    setTabOrder(openAfterCheck_, encodingCombo_);
    setTabOrder(encodingCombo_, delimiterCombo_);
    setTabOrder(delimiterCombo_, columnList_);
    setTabOrder(columnList_, upButton_);
    setTabOrder(upButton_, downButton_);

    pathEdit_->setText(editText(settings_.csvPath));
    openAfterCheck_->setChecked(settings_.openCsvAfter);
    // A stored number with no entry falls back to the first one: with three entries 2 stays 2,
    // while 3 or -1 becomes 0. Passed on unchecked, it would leave the combo box without a
    // selection, and accept() would then store -1.
    const auto index = [](auto value, int count) {
        const int n = static_cast<int>(value);
        return n >= 0 && n < count ? n : 0;
    };
    encodingCombo_->setCurrentIndex(index(settings_.csvEncoding, encodingCombo_->count()));
    delimiterCombo_->setCurrentIndex(index(settings_.csvDelimiter, delimiterCombo_->count()));

    // The chosen columns in their order, then the others unticked.
    const CsvColumns chosen =
        settings_.csvColumns.empty() ? defaultCsvColumns() : settings_.csvColumns;
    // A separate copy, because chosen is needed unchanged for the ticks below. If all columns are
    // 1 2 3 4 and the chosen ones 3 1, the rows become 3 1 2 4 with the first two ticked.
    CsvColumns order = chosen;
    for (CsvColumn column : allCsvColumns())
        if (std::find(order.begin(), order.end(), column) == order.end())
            order.push_back(column);
    for (CsvColumn column : order) {
        const std::string_view name = csvColumnName(column);
        // A string_view need not end in a null, so the length is passed along. Giving the list as
        // parent appends the item and makes the list its owner.
        auto* item = new QListWidgetItem(
            QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())), columnList_);
        item->setData(kColumnRole, static_cast<int>(column));
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // The state is set for unticked columns too: an item that has no check state shows no box
        // to tick.
        item->setCheckState(std::find(chosen.begin(), chosen.end(), column) != chosen.end()
                                ? Qt::Checked
                                : Qt::Unchecked);
    }
    // Tall enough for every column, no taller.
    columnList_->setFixedHeight(columnList_->sizeHintForRow(0) * columnList_->count() +
                                2 * columnList_->frameWidth());
    columnList_->setCurrentRow(0);
    // Called by hand, since the signals that trigger it are connected only further down.
    updateControls();

    // The first control in tab order has the focus, as the template gives it.
    createButton_->setFocus();

    connect(createButton_, &QPushButton::clicked, this, &CCsvFileDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &CCsvFileDialog::reject);
    connect(browseButton_, &QPushButton::clicked, this, &CCsvFileDialog::onBrowse);
    connect(upButton_, &QPushButton::clicked, this, [this] { moveColumn(-1); });
    connect(downButton_, &QPushButton::clicked, this, [this] { moveColumn(1); });
    // These three signals cover what updateControls() reads: the encoding, the current row and the
    // ticks.
    connect(encodingCombo_, &QComboBox::currentIndexChanged, this, &CCsvFileDialog::updateControls);
    connect(columnList_, &QListWidget::currentRowChanged, this, &CCsvFileDialog::updateControls);
    connect(columnList_, &QListWidget::itemChanged, this, &CCsvFileDialog::updateControls);
}

// Changes the edit only. A path that is too long still goes in whole and is refused by accept();
// without a choice the old text stays.
void CCsvFileDialog::onBrowse() {
    const std::optional<QString> path =
        UiServices::instance().chooseSaveFile(this, tr("CSV file"),
                                              {{tr("CSV (*.CSV)"), QStringLiteral("*.csv")},
                                               {tr("All files (*.*)"), QStringLiteral("*.*")}},
                                              pathEdit_->text()); // opens where the report goes now
    if (path)
        pathEdit_->setText(*path);
}

// A step of -1 moves towards the top. With no current row (-1), or a target past either end,
// nothing happens: in a list of five, row 4 cannot go to 5.
void CCsvFileDialog::moveColumn(int step) {
    const int row = columnList_->currentRow();
    const int target = row + step;
    if (row < 0 || target < 0 || target >= columnList_->count())
        return;
    // takeItem() hands the item over with its tick and column number, and insertItem() gives it
    // back to the list. The target needs no correction for the gap: moving row 1 down, old row 2
    // slips to 1 and the item goes in at 2.
    QListWidgetItem* item = columnList_->takeItem(row);
    columnList_->insertItem(target, item);
    // Taking the row out made a neighbour current. Selecting the moved column again lets repeated
    // presses carry it on, and the signal refreshes the move buttons.
    columnList_->setCurrentRow(target);
}

// The note follows the encoding; a file needs at least one column, and the
// move buttons a column that can move.
void CCsvFileDialog::updateControls() {
    encodingNote_->setText(encodingNote(encodingCombo_->currentIndex()));
    const int row = columnList_->currentRow();
    upButton_->setEnabled(row > 0);
    downButton_->setEnabled(row >= 0 && row + 1 < columnList_->count());
    createButton_->setEnabled(!checkedColumns().empty());
}

CsvColumns CCsvFileDialog::checkedColumns() const {
    CsvColumns columns;
    for (int i = 0; i < columnList_->count(); ++i) {
        const QListWidgetItem* item = columnList_->item(i);
        if (item->checkState() == Qt::Checked)
            columns.push_back(static_cast<CsvColumn>(item->data(kColumnRole).toInt()));
    }
    return columns;
}

// Both checks come before the first write, so a refused OK leaves the settings untouched and the
// dialog open.
void CCsvFileDialog::accept() {
    if (refuseLongPath(this, pathEdit_, pathEdit_->text()))
        return;
    const CsvColumns columns = checkedColumns();
    // The button is already disabled in this case, but accept() is public and so checks for
    // itself.
    if (columns.empty())
        return;
    // These go straight into the caller's object. When the file cannot be created,
    // runCsvReportCommand() builds a new dialog from the same settings, which then shows what was
    // entered here.
    settings_.csvPath = toSettingsText(pathEdit_->text(), kPathCapacity);
    settings_.openCsvAfter = openAfterCheck_->isChecked();
    settings_.csvEncoding = static_cast<CsvEncoding>(encodingCombo_->currentIndex());
    settings_.csvDelimiter = static_cast<CsvDelimiter>(delimiterCombo_->currentIndex());
    settings_.csvColumns = columns;
    QDialog::accept();
}

} // namespace corvane::gui
