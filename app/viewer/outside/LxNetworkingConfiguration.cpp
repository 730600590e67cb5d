#include "outside/LxNetworkingConfiguration.h"

#include "frame/ProgramGlobals.h"

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxMessageBox.h>
#include <lxviewercore/IDeviceManager.h>

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kMode = QStringLiteral("NetConfigWorkingMode");
const QString kRole = QStringLiteral("NetConfigRole");

// Fills the box with the reader's entries and selects the current one; a failed read leaves it empty.
void fillEntries(LxViewer::LxComboBox* box, Device* device, const QString& feature)
{
    const bool blocked = box->blockSignals(true);
    box->clear();
    QString current;
    QList<QString> entries;
    if (deviceManager->getParamEnum(device, feature, current, entries) == 0) {
        box->addItems(entries);
        box->setCurrentIndex(entries.indexOf(current));
    }
    box->blockSignals(blocked);
}

} // namespace

LxNetworkingConfiguration::LxNetworkingConfiguration(QWidget* parent)
    : LxViewer::LxBaseWidget(parent), m_modeLabel(new QLabel), m_roleLabel(new QLabel),
      m_modeBox(new LxViewer::LxComboBox), m_roleBox(new LxViewer::LxComboBox), m_saveButton(new QPushButton),
      m_cancelButton(new QPushButton)
{
    setButtonTypes(CloseButton);
    auto* content = new QWidget(this);
    content->setStyleSheet(QStringLiteral("QPushButton{ background-color: rgba(55, 56, 58, 0.2); border-radius: 3px; }"
                                          "QPushButton:hover{ border: 1px solid rgb(75, 210, 149); "
                                          "}QPushButton:pressed{ color: rgba(75, 210, 149, 255); }"
                                          "QPushButton:disabled{ background-color: #cccccc; color: #666666; }"));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 20, 20, 10);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    m_modeBox->setObjectName(QStringLiteral("workingModeComboBox"));
    m_roleBox->setObjectName(QStringLiteral("roleComboBox"));
    m_modeBox->setMinimumHeight(30);
    m_roleBox->setMinimumHeight(30);
    grid->addWidget(m_modeLabel, 0, 0);
    grid->addWidget(m_modeBox, 0, 1);
    grid->addWidget(m_roleLabel, 1, 0);
    grid->addWidget(m_roleBox, 1, 1);
    grid->setColumnStretch(1, 1);
    layout->addLayout(grid);
    layout->addStretch();
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(15);
    buttons->addStretch();
    for (QPushButton* button : {m_saveButton, m_cancelButton}) {
        button->setFixedSize(60, 30);
        buttons->addWidget(button);
    }
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    layout->addLayout(buttons);
    setContentsWidget(content);
    connect(m_modeBox, &QComboBox::currentTextChanged, this, &LxNetworkingConfiguration::onModeChanged);
    connect(m_saveButton, &QPushButton::clicked, this, &LxNetworkingConfiguration::onSaveButtonClicked);
    connect(m_cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    retranslate();
    onModeChanged();
}

void LxNetworkingConfiguration::setIDevice(Device* device)
{
    m_device = device;
    fillEntries(m_modeBox, device, kMode);
    fillEntries(m_roleBox, device, kRole);
    onModeChanged();
}

void LxNetworkingConfiguration::onModeChanged()
{
    // A reader that works alone has no role.
    m_roleBox->setEnabled(m_roleBox->count() > 0 && m_modeBox->currentText() != QLatin1String("Disable"));
    m_saveButton->setEnabled(m_modeBox->currentIndex() >= 0);
}

void LxNetworkingConfiguration::onSaveButtonClicked()
{
    long status = deviceManager->setParamEnum(m_device, kMode, m_modeBox->currentText());
    if (status == 0 && m_roleBox->isEnabled() && m_roleBox->currentIndex() >= 0)
        status = deviceManager->setParamEnum(m_device, kRole, m_roleBox->currentText());
    if (status == 0) {
        accept();
        return;
    }
    auto* box = new LxViewer::LxMessageBox(tr("Error"), tr("Write failed. (Error code: %1)").arg(status),
                                           LxViewer::LxMessageBox::Error, this);
    box->setButtonTypes(LxViewer::LxMessageBox::ConfirmButton);
    connect(box, &LxViewer::LxMessageBox::buttonPress, box, &QWidget::close);
    box->exec();
    box->deleteLater();
    // The reader may have taken the first write: show what it holds now.
    setIDevice(m_device);
}

void LxNetworkingConfiguration::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    LxViewer::LxBaseWidget::changeEvent(event);
}

void LxNetworkingConfiguration::retranslate()
{
    setTitle(tr("Net Configuration"));
    m_modeLabel->setText(tr("Working Mode"));
    m_roleLabel->setText(tr("Role"));
    m_saveButton->setText(tr("Save"));
    m_cancelButton->setText(tr("Cancel"));
}
