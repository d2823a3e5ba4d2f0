#include "gui/reports/csv_file_dialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "gui/reports/field_text.h"
#include "gui/shell/ui_services.h"

namespace corvane::gui {

CCsvFileDialog::CCsvFileDialog(ProgramSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle(tr("Create CSV message log file"));

    // Template order: Create file, Cancel, path, Browse, check box.
    createButton_ = new QPushButton(tr("Create file"), this);
    createButton_->setObjectName(QStringLiteral("createFileButton"));
    createButton_->setDefault(true);
    cancelButton_ = new QPushButton(tr("Cancel"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));

    auto* group = new QGroupBox(tr("File name"), this);
    pathEdit_ = new QLineEdit(group);
    pathEdit_->setObjectName(QStringLiteral("csvPathEdit"));
    pathEdit_->setMinimumWidth(400);
    browseButton_ = new QPushButton(tr("Browse"), group);
    browseButton_->setObjectName(QStringLiteral("browseButton"));
    browseButton_->setAutoDefault(false);
    auto* groupLayout = new QHBoxLayout(group);
    groupLayout->addWidget(pathEdit_, 1);
    groupLayout->addWidget(browseButton_);

    openAfterCheck_ = new QCheckBox(tr("Open the CSV file after creating it"), this);
    openAfterCheck_->setObjectName(QStringLiteral("openAfterCheck"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(createButton_);
    buttons->addSpacing(40);
    buttons->addWidget(cancelButton_);
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(openAfterCheck_);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    setTabOrder(createButton_, cancelButton_);
    setTabOrder(cancelButton_, pathEdit_);
    setTabOrder(pathEdit_, browseButton_);
    setTabOrder(browseButton_, openAfterCheck_);

    pathEdit_->setText(editText(settings_.csvPath));
    openAfterCheck_->setChecked(settings_.openCsvAfter);
    // The first control in tab order has the focus, as the template gives it.
    createButton_->setFocus();

    connect(createButton_, &QPushButton::clicked, this, &CCsvFileDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &CCsvFileDialog::reject);
    connect(browseButton_, &QPushButton::clicked, this, &CCsvFileDialog::onBrowse);
}

void CCsvFileDialog::onBrowse() {
    const std::optional<QString> path =
        UiServices::instance().chooseSaveFile(this, tr("CSV file"),
                                              {{tr("CSV (*.CSV)"), QStringLiteral("*.csv")},
                                               {tr("All files (*.*)"), QStringLiteral("*.*")}},
                                              pathEdit_->text()); // opens where the report goes now
    if (path)
        pathEdit_->setText(*path);
}

void CCsvFileDialog::accept() {
    settings_.csvPath = settingsText(pathEdit_->text(), kPathCapacity);
    settings_.openCsvAfter = openAfterCheck_->isChecked();
    QDialog::accept();
}

} // namespace corvane::gui
