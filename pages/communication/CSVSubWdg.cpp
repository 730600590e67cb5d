/*
 * Builds the rows of the CSV export block and moves its values between screen and reader. Most
 * rows just name a reader feature; the folder row and the option row wrap panels made here, so
 * this class does their reading and writing itself. A chosen folder goes straight to the edit and
 * the reader. The field flags travel from the reader into m_outputOptions, through the dialog, and
 * back to the reader only if the dialog was accepted.
 */
#include "CSVSubWdg.h"

#include "CSVOutputOptionWdg.h"
#include "PageRules.h"

#include "paramrows/IpValidator.h"
#include "paramrows/ParamPageWidgetItem.h"

#include <LxCommonGUI/LxLineEdit.h>
#include <lxviewercore/IDeviceManager.h>

#include <QCoreApplication>
#include <QEvent>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// Parameter reads and writes go through this shared manager, which is told the device on each
// call.
LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// Row labels go untranslated to the rows, which translate them.
QString rowLabel(const char* text)
{
    return QString::fromUtf8(text);
}

// The layout is installed on the widget, since callers add their controls through layout();
// without margins the controls reach the panel's edges.
QWidget* panel(QWidget* parent)
{
    auto* widget = new QWidget(parent);
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    return widget;
}

} // namespace

CSVSubWdg::CSVSubWdg(Device* device, QWidget* parent)
    : ParamPageWidget(device, parent), m_chooseFolder([](QWidget* owner) {
          // The default chooser returns an empty string when the user cancels, as the chooser type
          // demands. setFolderChooser can put another function in its place, so the path handling
          // does not depend on a real dialog.
          return QFileDialog::getExistingDirectory(owner, QCoreApplication::translate("CSVSubWdg", "VykLxViewer"),
                                                   QString(), QFileDialog::ShowDirsOnly);
      })
{
    m_ipValidator = new IpValidator(32, this);
    // The keys entered here decide which flags refreshOutputOptions asks the reader for, so an
    // empty map would read nothing.
    for (const QString& feature : commpage::csvFieldFeatures())
        m_outputOptions.insert(feature, false);

    addItem(new ParamPageWidgetItem(device, rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Enable")),
                                    QStringLiteral("CSVEnable"), this));
    m_serverIpItem =
        new ParamPageWidgetItem(device, rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Save to remote host")),
                                QStringLiteral("CSVServerIP"), this);
    addItem(m_serverIpItem);

    QWidget* pathPanel = panel(this);
    m_savePathEdit = new LxViewer::LxLineEdit(pathPanel);
    m_savePathEdit->setObjectName(QStringLiteral("savePathEdit"));
    // Typing is ruled out: the path changes only through the folder button or a refresh from the
    // reader.
    m_savePathEdit->setReadOnly(true);
    m_savePathEdit->setFixedHeight(30);
    m_savePathButton = new QPushButton(pathPanel);
    m_savePathButton->setObjectName(QStringLiteral("savePathButton"));
    m_savePathButton->setFixedSize(20, 20);
    m_savePathButton->setStyleSheet(
        QStringLiteral("QPushButton {   border-radius: 50%;   border: none;   background-image: url(:/pic/path.png);   "
                       "background-repeat: no-repeat;   background-position: center;}"));
    pathPanel->layout()->addWidget(m_savePathEdit);
    pathPanel->layout()->addWidget(m_savePathButton);
    connect(m_savePathButton, &QPushButton::clicked, this, &CSVSubWdg::onSavePathButtonClicked);
    auto* pathRow = new ParamPageWidgetItem(rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "File storage path")),
                                            pathPanel, this);
    // This row holds a panel and no feature name, so it is given its own function for fetching the
    // value.
    pathRow->setUpdateFunc([this] { refreshSavePath(); });
    addItem(pathRow);

    addItem(new ParamPageWidgetItem(device, rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "File name")),
                                    QStringLiteral("CSVFileName"), this));
    addItem(new ParamPageWidgetItem(device, rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Timestamp in filename")),
                                    QStringLiteral("CSVFileNameEnableTimestamp"), this));
    addItem(new ParamPageWidgetItem(device, rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Output Strategy")),
                                    QStringLiteral("CSVOutputStrategy"), this));

    QWidget* optionPanel = panel(this);
    m_optionButton = new QPushButton(tr("Edit"), optionPanel);
    m_optionButton->setObjectName(QStringLiteral("optionButton"));
    m_optionButton->setFixedHeight(30);
    m_optionButton->setStyleSheet(QStringLiteral(
        "QPushButton {    background-color: rgba(55, 56, 58, 20%);    border: none;    border-radius: 4px;}"
        "QPushButton:pressed {    border: 1px solid rgba(75, 210, 149, 100%);    border-radius: 4px;}"));
    optionPanel->layout()->addWidget(m_optionButton);
    connect(m_optionButton, &QPushButton::clicked, this, &CSVSubWdg::onOptionButtonClicked);
    // The sixteen flags are read when the dialog opens, the only place they show: a refresh of the block need not
    // ask them.
    addItem(new ParamPageWidgetItem(rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Output option")), optionPanel,
                                    this));
}

CSVSubWdg::~CSVSubWdg() = default;

void CSVSubWdg::setFolderChooser(FolderChooser chooser)
{
    m_chooseFolder = std::move(chooser);
}

void CSVSubWdg::refreshSavePath()
{
    QString path;
    devices()->getParamString(device(), QStringLiteral("CSVSavePath"), path);
    // Showing the reader's value is not an edit; the blocker keeps anything listening to the field
    // from taking it for one.
    const QSignalBlocker blocker(m_savePathEdit);
    m_savePathEdit->setText(path);
}

void CSVSubWdg::refreshOutputOptions()
{
    // Each call gets the map's own value as its output. The keys do not change, so the iterator
    // stays valid throughout.
    for (auto it = m_outputOptions.begin(); it != m_outputOptions.end(); ++it)
        devices()->getParamBool(device(), it.key(), it.value());
}

void CSVSubWdg::onSavePathButtonClicked()
{
    // A cancelled chooser answers nothing: the path stays, on screen and on the reader.
    const QString path = m_chooseFolder(this);
    if (path.isEmpty())
        return;
    m_savePathEdit->setText(path);
    // Written at once, with no saving step, unlike the field flags.
    devices()->setParamString(device(), QStringLiteral("CSVSavePath"), path);
}

void CSVSubWdg::onOptionButtonClicked()
{
    // Reads first, so the dialog opens on the reader's present flags and not on those left from
    // its last use.
    refreshOutputOptions();
    auto* dialog = new CSVOutputOptionWdg(this);
    dialog->resize(530, 360);
    dialog->setOutputOptions(m_outputOptions);
    // exec returns only when the dialog closes. On acceptance the edited map replaces the block's
    // and every flag is written, changed or not; otherwise the map keeps what was just read and
    // nothing is written.
    if (dialog->exec() == QDialog::Accepted) {
        dialog->getOutputOptions(m_outputOptions);
        for (auto it = m_outputOptions.cbegin(); it != m_outputOptions.cend(); ++it)
            devices()->setParamBool(device(), it.key(), it.value());
    }
    // Closing does not delete the dialog, and its parent is this block, so without this each
    // opening would leave another hidden child behind.
    dialog->deleteLater();
}

void CSVSubWdg::showEvent(QShowEvent* event)
{
    ParamPageWidget::showEvent(event);
    // Runs on every show, after the base class has handled the event, and not once in the
    // constructor.
    m_serverIpItem->setValidator(m_ipValidator);
}

void CSVSubWdg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslate();
        const QSignalBlocker blocker(m_optionButton);
        // The text was fixed by tr() at construction, so it has to be fetched again in the new
        // language.
        m_optionButton->setText(tr("Edit"));
    }
    ParamPageWidget::changeEvent(event);
}
