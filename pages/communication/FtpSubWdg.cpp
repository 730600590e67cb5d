/*
 * Builds the rows of the FTP upload block and moves values between their editors and the reader
 * through the device manager. Rows given a feature name are bound to it by ParamPageWidgetItem,
 * while the quality, rendering, folder and rule panels pull their values through refresh functions
 * and write when the user acts. Refreshes block the widgets' signals or rely on signals that only
 * the user causes, so that reading does not turn into writing. The folder flags feed the popup,
 * and the shown rule feeds the dialog and the name preview. The connection test runs on a pool
 * thread and hands back one bool.
 */
#include "FtpSubWdg.h"

#include "FtpNameRule.h"
#include "PageRules.h"

#include "paramrows/IpValidator.h"
#include "paramrows/ParamPageWidgetItem.h"
#include "paramrows/RowRules.h"

#include <LxCommonGUI/LxCheckBox.h>
#include <LxCommonGUI/LxLineEdit.h>
#include <LxCommonGUI/LxPopupWidget.h>
#include <LxCommonGUI/LxSlider.h>
#include <LxCommonGUI/LxSpinBox.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <qelplatform/ResultHandOver.h>

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {

// Used on the GUI thread and, during a connection test, from a pool thread as well, so it must not
// come to depend on anything tied to the page.
LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// Row labels go untranslated to the rows, which translate them.
QString rowLabel(const char* text)
{
    // The source text is the key its translation is looked up by: callers mark it with
    // QT_TRANSLATE_NOOP in the ParamPageWidgetItem context so that lupdate collects it.
    return QString::fromUtf8(text);
}

// The order is shared with m_folderFlags, the arguments of folderFormatText and the popup's texts:
// index 0 is the device ID, 1 the time, 2 the trigger number. Changing one of them alone would
// write a tick to the wrong feature.
const char* const kFeatureOfFolderFlag[] = {"FtpDeviceID", "FtpGenerateTimestamp", "TriggerNumber"};

// arg() replaces only a percent sign followed by a place number, so the 50% in the text stays as
// it is. With "hide" the picture becomes :/pic/hide.png.
QString roundButtonStyle(const char* picture)
{
    return QStringLiteral(
               "QPushButton {   border-radius: 50%;   border: none;   background-image: url(:/pic/%1.png);   "
               "background-repeat: no-repeat;   background-position: center;}")
        .arg(QLatin1String(picture));
}

QString resultStyle(bool passed)
{
    return QStringLiteral("QLabel {  padding-left: 15px;  background-image: url(:/pic/%1.png);  background-repeat: "
                          "no-repeat;  background-position: left center;}")
        .arg(passed ? QLatin1String("succeed") : QLatin1String("failed"));
}

const QString kFlatButtonStyle =
    QStringLiteral("QPushButton {    background-color: rgba(55, 56, 58, 20%);    border: none;    border-radius: 4px;}"
                   "QPushButton:pressed {    border: 1px solid rgba(75, 210, 149, 100%);    border-radius: 4px;}");

} // namespace

// The numbers in the comments below count the addItem calls, so a row put in between shifts all
// that follow. The closing call to retranslateTexts sets texts on widgets made here and has to
// stay after them.
FtpSubWdg::FtpSubWdg(Device* device, QWidget* parent)
    : ParamPageWidget(device, parent), m_clock([] { return QDateTime::currentDateTime(); })
{
    m_ipValidator = new IpValidator(32, this);

    // 1: the PC's FTP server tool.
    QWidget* openPanel = panel();
    m_openButton = new QPushButton(openPanel);
    m_openButton->setObjectName(QStringLiteral("openButton"));
    m_openButton->setFixedHeight(30);
    m_openButton->setStyleSheet(kFlatButtonStyle);
    openPanel->layout()->addWidget(m_openButton);
    // The page opens no tool itself: it posts the event by name with empty data and leaves the
    // rest to whoever listens on the bus.
    connect(m_openButton, &QPushButton::clicked, this, [] {
        LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(QStringLiteral("OpenFTPTool"), {});
    });
    addItem(new ParamPageWidgetItem(rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "FTP Server")), openPanel, this));

    m_serverIpItem = new ParamPageWidgetItem(device, rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Server IP")),
                                             QStringLiteral("FtpServerIp"), this);
    addItem(m_serverIpItem);
    addItem(new ParamPageWidgetItem(device, rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Server Port")),
                                    QStringLiteral("FtpServerPort"), this));
    addItem(new ParamPageWidgetItem(device, rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "User")),
                                    QStringLiteral("FtpUserName"), this));

    // 5: the password. Never read back: the field starts empty and shows only what the user types.
    QWidget* passwordPanel = panel();
    m_passwordEdit = new LxViewer::LxLineEdit(passwordPanel);
    m_passwordEdit->setObjectName(QStringLiteral("passwordEdit"));
    m_passwordEdit->setFixedHeight(30);
    m_passwordEdit->setEchoMode(QLineEdit::Password);
    m_passwordViewButton = new QPushButton(passwordPanel);
    m_passwordViewButton->setObjectName(QStringLiteral("passwordViewButton"));
    m_passwordViewButton->setFixedSize(20, 20);
    m_passwordViewButton->setCheckable(true);
    m_passwordViewButton->setStyleSheet(roundButtonStyle("hide"));
    passwordPanel->layout()->addWidget(m_passwordEdit);
    passwordPanel->layout()->addWidget(m_passwordViewButton);
    // Qt emits editingFinished on Enter and again when the field loses focus, changed or not;
    // writePassword sorts out the calls that have something to write.
    connect(m_passwordEdit, &QLineEdit::editingFinished, this, &FtpSubWdg::writePassword);
    // Changes only how the text is drawn and which picture the button carries; the text itself and
    // its modified flag stay as they are.
    connect(m_passwordViewButton, &QPushButton::clicked, this, [this](bool checked) {
        m_passwordViewButton->setStyleSheet(roundButtonStyle(checked ? "view" : "hide"));
        m_passwordEdit->setEchoMode(checked ? QLineEdit::Normal : QLineEdit::Password);
    });
    addItem(
        new ParamPageWidgetItem(rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Password")), passwordPanel, this));

    // 6: the connection test.
    QWidget* testPanel = panel();
    m_testButton = new QPushButton(testPanel);
    m_testButton->setObjectName(QStringLiteral("testButton"));
    m_testButton->setFixedHeight(30);
    m_testButton->setStyleSheet(kFlatButtonStyle);
    m_testResultLabel = new QLabel(testPanel);
    m_testResultLabel->setObjectName(QStringLiteral("testResultLabel"));
    m_testResultLabel->setFixedSize(90, 30);
    testPanel->layout()->addWidget(m_testButton);
    testPanel->layout()->addWidget(m_testResultLabel);
    connect(m_testButton, &QPushButton::clicked, this, &FtpSubWdg::onTestCommEvent);
    addItem(new ParamPageWidgetItem(rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Communication Test")), testPanel,
                                    this));

    addItem(new ParamPageWidgetItem(device, rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Image Format")),
                                    QStringLiteral("FtpImageFormat"), this));

    // 8: the quality, a slider and a spin box that show one number; written when the user lets go of either.
    QWidget* qualityPanel = panel();
    m_qualitySlider = new LxViewer::LxSlider(Qt::Horizontal, qualityPanel);
    m_qualitySlider->setObjectName(QStringLiteral("qualitySlider"));
    m_qualitySpinBox = new LxViewer::LxSpinBox(qualityPanel);
    m_qualitySpinBox->setObjectName(QStringLiteral("qualitySpinBox"));
    m_qualitySpinBox->setFixedSize(60, 30);
    qualityPanel->layout()->addWidget(m_qualitySlider);
    qualityPanel->layout()->addWidget(m_qualitySpinBox);
    // Each control sets the other. The circle ends by itself because setValue with the value
    // already held emits nothing: the slider going to 80 sets the spin box to 80, which sets the
    // slider to 80 again and stops there.
    connect(m_qualitySlider, &QSlider::valueChanged, m_qualitySpinBox, &QSpinBox::setValue);
    connect(m_qualitySpinBox, QOverload<int>::of(&QSpinBox::valueChanged), m_qualitySlider, &QSlider::setValue);
    connect(m_qualitySpinBox, &QSpinBox::editingFinished, this, &FtpSubWdg::writeQuality);
    // A drag from 50 to 80 runs through the values between in the spin box, yet the reader gets
    // one write, at the release.
    connect(m_qualitySlider, &QSlider::sliderReleased, this, &FtpSubWdg::writeQuality);
    auto* qualityRow = new ParamPageWidgetItem(rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Image Quality")),
                                               qualityPanel, this);
    // The row is given neither device nor feature name, so this function is what brings the
    // reader's value into the panel.
    qualityRow->setUpdateFunc([this] { refreshQuality(); });
    addItem(qualityRow);

    // The first element spells out the pair type so that the list's type can be deduced and the
    // shorter braces after it convert to it. The labels are marked for translation here and passed
    // on untranslated, as with rowLabel.
    for (const auto& [label, feature] :
         {std::pair<const char*, const char*>{QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Send Condition"),
                                              "FtpSendCondition"},
          {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Image storage strategy"), "FtpImageStorageStrategy"},
          {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Specified Frame Number"), "FtpSpecifiedFrame"},
          {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Start Frame Number"), "FtpStartFrame"},
          {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Stop Frame Number"), "FtpStopFrame"}})
        addItem(new ParamPageWidgetItem(device, QString::fromUtf8(label), QString::fromUtf8(feature), this));

    // 14: what the uploaded images show.
    QWidget* renderingPanel = panel(true);
    m_roiCheckBox = new LxViewer::LxCheckBox(tr("ROI"), renderingPanel);
    m_roiCheckBox->setObjectName(QStringLiteral("roiCheckBox"));
    m_resultCheckBox = new LxViewer::LxCheckBox(renderingPanel);
    m_resultCheckBox->setObjectName(QStringLiteral("resultCheckBox"));
    renderingPanel->layout()->addWidget(m_roiCheckBox);
    renderingPanel->layout()->addWidget(m_resultCheckBox);
    // clicked, unlike toggled, is not emitted by setChecked: only the user's click writes, not the
    // refresh that sets the box from the reader.
    connect(m_roiCheckBox, &QCheckBox::clicked, this,
            [this](bool checked) { devices()->setParamBool(this->device(), QStringLiteral("ROIFrame"), checked); });
    connect(m_resultCheckBox, &QCheckBox::clicked, this,
            [this](bool checked) { devices()->setParamBool(this->device(), QStringLiteral("Result"), checked); });
    auto* renderingRow = new ParamPageWidgetItem(rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Image rendering")),
                                                 renderingPanel, this);
    renderingRow->setUpdateFunc([this] { refreshRendering(); });
    addItem(renderingRow);

    // 15: the folders made on the server.
    QWidget* folderPanel = panel();
    m_folderFormatEdit = new LxViewer::LxLineEdit(folderPanel);
    m_folderFormatEdit->setObjectName(QStringLiteral("folderFormatEdit"));
    // Read-only because the text is put together from the three flags; it changes through the
    // popup or a refresh, not by typing.
    m_folderFormatEdit->setReadOnly(true);
    m_folderFormatEdit->setFixedHeight(30);
    m_folderFormatButton = new QPushButton(folderPanel);
    m_folderFormatButton->setObjectName(QStringLiteral("folderFormatButton"));
    m_folderFormatButton->setFixedSize(20, 20);
    m_folderFormatButton->setStyleSheet(roundButtonStyle("more"));
    folderPanel->layout()->addWidget(m_folderFormatEdit);
    folderPanel->layout()->addWidget(m_folderFormatButton);
    connect(m_folderFormatButton, &QPushButton::clicked, this, &FtpSubWdg::onFolderFormatButtonClicked);
    auto* folderRow = new ParamPageWidgetItem(
        rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Folder creation format")), folderPanel, this);
    folderRow->setUpdateFunc([this] { refreshFolderFormat(); });
    addItem(folderRow);

    // 16: the file-name rule.
    QWidget* rulePanel = panel();
    m_imageNameRuleEdit = new LxViewer::LxLineEdit(rulePanel);
    m_imageNameRuleEdit->setObjectName(QStringLiteral("imageNameRuleEdit"));
    m_imageNameRuleEdit->setReadOnly(true);
    m_imageNameRuleEdit->setFixedHeight(30);
    m_imageNameRuleButton = new QPushButton(rulePanel);
    m_imageNameRuleButton->setObjectName(QStringLiteral("imageNameRuleButton"));
    m_imageNameRuleButton->setFixedSize(20, 20);
    m_imageNameRuleButton->setStyleSheet(roundButtonStyle("more"));
    rulePanel->layout()->addWidget(m_imageNameRuleEdit);
    rulePanel->layout()->addWidget(m_imageNameRuleButton);
    connect(m_imageNameRuleButton, &QPushButton::clicked, this, &FtpSubWdg::onImageNameFormatButtonClicked);
    auto* ruleRow = new ParamPageWidgetItem(
        rowLabel(QT_TRANSLATE_NOOP("ParamPageWidgetItem", "File Naming Convention")), rulePanel, this);
    ruleRow->setUpdateFunc([this] { refreshImageNameRule(); });
    addItem(ruleRow);

    // 17: the preview of a file name, not a row.
    auto* preview = new QWidget(this);
    auto* previewLayout = new QVBoxLayout(preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    m_previewTitleLabel = new QLabel(preview);
    m_previewLabel = new QLabel(preview);
    m_previewLabel->setObjectName(QStringLiteral("previewLabel"));
    m_previewLabel->setFixedHeight(30);
    m_previewLabel->setAlignment(Qt::AlignCenter);
    // A label left to detect its format could take a name with angle brackets for rich text and
    // swallow part of it; as plain text the name shows character for character.
    m_previewLabel->setTextFormat(Qt::PlainText);
    previewLayout->addWidget(m_previewTitleLabel);
    previewLayout->addWidget(m_previewLabel);
    // The preview has no update function of its own: refreshImageNameRule fills it whenever it
    // reads the rule.
    addItem(preview);

    // No verdict before a test has run: a success mark on a connection never tried would mislead.
    retranslateTexts();
}

// With a typed password still unwritten this calls the device manager, so the device has to be
// valid until the page is gone.
FtpSubWdg::~FtpSubWdg()
{
    // Closing the page takes the focus from its editors, which would end their editing into a page that is half
    // gone: a password typed and not yet written goes now, and no editor reaches this page afterwards. A test
    // still running keeps its thread; its answer finds no page.
    writePassword();
    // Cuts every connection from a descendant to this page, the lambdas with the page as context
    // and the test watcher's included. Without it, children deleted later by the QWidget
    // destructor could call into members that no longer exist.
    for (QObject* child : findChildren<QObject*>())
        disconnect(child, nullptr, this, nullptr);
}

// Makes the holder for a row's hand-made widgets, laid out from left to right. The page owns it at
// first; without margins the widgets sit flush with the holder's edges.
QWidget* FtpSubWdg::panel(bool margins)
{
    auto* widget = new QWidget(this);
    auto* layout = new QHBoxLayout(widget);
    if (!margins)
        layout->setContentsMargins(0, 0, 0, 0);
    return widget;
}

// The clock must be callable, since an empty function would throw at the next preview. Setting it
// does not redraw the preview: the new time shows after the next refresh or accepted rule.
void FtpSubWdg::setClock(std::function<QDateTime()> clock)
{
    m_clock = std::move(clock);
}

// Serves both the constructor and a language change, so it must rebuild the test's text from
// m_testPassed: empty without a verdict, "Normal" for true, "Exception" for false. The label's
// picture is not language dependent and is left to showTestResult.
void FtpSubWdg::retranslateTexts()
{
    const QSignalBlocker open(m_openButton);
    m_openButton->setText(tr("Open"));
    m_testResultLabel->setText(!m_testPassed ? QString() : *m_testPassed ? tr("Normal") : tr("Exception"));
    const QSignalBlocker test(m_testButton);
    m_testButton->setText(tr("Excute"));
    const QSignalBlocker result(m_resultCheckBox);
    m_resultCheckBox->setText(tr("Result"));
    m_previewTitleLabel->setText(tr("File Name Preview"));
    m_passwordEdit->setPlaceholderText(tr("(unchanged)"));
}

// isModified is set by the user's typing and not by setText. Typing "abc" and pressing Enter
// writes once and clears the flag; the focus leaving the field afterwards ends the editing again
// but finds nothing to write.
void FtpSubWdg::writePassword()
{
    // Only a change the user typed: leaving the field untouched keeps the reader's password, an emptied field
    // clears it.
    if (!m_passwordEdit->isModified())
        return;
    devices()->setParamString(device(), QStringLiteral("FtpPassword"), m_passwordEdit->text());
    m_passwordEdit->setModified(false);
}

// One function serves both controls: their values are linked, so the spin box also holds the
// number the slider was released at.
void FtpSubWdg::writeQuality()
{
    devices()->setParamInt(device(), QStringLiteral("FtpImageQuality"), m_qualitySpinBox->text().toInt());
}

// If the reader gives no value, both controls keep the range and number they show. Otherwise each
// is set on its own with its signals blocked, since the link between them would pass on
// half-finished states.
void FtpSubWdg::refreshQuality()
{
    int value = 0, minimum = 0, maximum = 0, increment = 0;
    if (devices()->getParamInt(device(), QStringLiteral("FtpImageQuality"), value, minimum, maximum, increment) != 0)
        return;
    const paramrows::IntRange range = paramrows::intRangeFor(value, minimum, maximum, increment);
    {
        const QSignalBlocker blocker(m_qualitySpinBox);
        // The range goes first, because setValue clamps to the range in force: 80 set while the
        // maximum is still 50 would end as 50. Changing the range can move the value too, a
        // control at 0 given 10 to 100 jumping to 10, which the blocker keeps from the slider.
        m_qualitySpinBox->setRange(range.minimum, range.maximum);
        m_qualitySpinBox->setValue(value);
        m_qualitySpinBox->setSingleStep(range.step);
    }
    const QSignalBlocker blocker(m_qualitySlider);
    m_qualitySlider->setRange(range.minimum, range.maximum);
    m_qualitySlider->setValue(value);
    m_qualitySlider->setSingleStep(range.step);
}

void FtpSubWdg::refreshRendering()
{
    bool flag = false;
    devices()->getParamBool(device(), QStringLiteral("ROIFrame"), flag);
    {
        const QSignalBlocker blocker(m_roiCheckBox);
        m_roiCheckBox->setChecked(flag);
    }
    // Reset between the two reads, so that a failed second read cannot show the ROI answer as the
    // state of the result box.
    flag = false;
    devices()->getParamBool(device(), QStringLiteral("Result"), flag);
    const QSignalBlocker blocker(m_resultCheckBox);
    m_resultCheckBox->setChecked(flag);
}

// Reads straight into m_folderFlags, the copy that both the shown text and the popup work from.
void FtpSubWdg::refreshFolderFormat()
{
    for (int i = 0; i < 3; ++i)
        devices()->getParamBool(device(), QString::fromUtf8(kFeatureOfFolderFlag[i]), m_folderFlags[i]);
    updateFolderFormatText();
}

void FtpSubWdg::updateFolderFormatText()
{
    m_folderFormatEdit->setText(commpage::folderFormatText(m_folderFlags[0], m_folderFlags[1], m_folderFlags[2],
                                                           tr("DeviceID"), tr("GenerateTime"), tr("TriggerNumber")));
}

// The boxes start from m_folderFlags, not from a new reading, so the popup agrees with the text on
// the page. Each click is written at once and there is nothing to confirm or cancel.
void FtpSubWdg::onFolderFormatButtonClicked()
{
    LxViewer::LxPopupWidget* popup = LxViewer::LxPopupWidget::createAutoDelete(m_folderFormatButton);
    popup->setObjectName(QStringLiteral("folderFormatPopup"));
    auto* content = new QWidget(popup);
    auto* layout = new QHBoxLayout(content);
    const QString texts[] = {tr("Device ID"), tr("Generate Time"), tr("Trigger number")};
    for (int i = 0; i < 3; ++i) {
        auto* box = new LxViewer::LxCheckBox(texts[i], content);
        box->setChecked(m_folderFlags[i]);
        layout->addWidget(box);
        // i is captured by value, so each box keeps its own index after the loop has ended. With
        // the page as context the connection ends with whichever goes first, the box or the page.
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) {
            devices()->setParamBool(device(), QString::fromUtf8(kFeatureOfFolderFlag[i]), checked);
            m_folderFlags[i] = checked;
            updateFolderFormatText();
        });
    }
    popup->setContentWidget(content);
    // The button is 20 pixels high, so the popup starts 15 below its top edge and covers its last
    // 5.
    popup->move(m_folderFormatButton->mapToGlobal(QPoint(0, 15)));
    popup->show();
}

// The text starts empty rather than from the field, so a reading that yields nothing empties the
// field instead of leaving an old rule that looks current.
void FtpSubWdg::refreshImageNameRule()
{
    QString rule;
    devices()->getParamString(device(), QStringLiteral("FtpImageNameRule"), rule);
    {
        const QSignalBlocker blocker(m_imageNameRuleEdit);
        m_imageNameRuleEdit->setText(rule);
        m_imageNameRuleEdit->setCursorPosition(0); // the rule's beginning in sight
    }
    updateFileNamePreview();
}

// Works from the rule on screen, not from the reader, so callers set the field first. The clock is
// asked at each call; the time in the preview stands still in between.
void FtpSubWdg::updateFileNamePreview()
{
    m_previewLabel->setText(commpage::fileNamePreview(m_imageNameRuleEdit->text(), m_clock()));
}

// exec() runs its own event loop and returns when the dialog closes; any result but Accepted
// leaves the field, the preview and the reader as they were.
void FtpSubWdg::onImageNameFormatButtonClicked()
{
    auto* dialog = new FtpNameRule(this);
    dialog->resize(530, 360);
    dialog->setNameRule(m_imageNameRuleEdit->text());
    if (dialog->exec() == QDialog::Accepted) {
        const QString rule = dialog->nameRule();
        m_imageNameRuleEdit->setText(rule);
        m_imageNameRuleEdit->setCursorPosition(0);
        updateFileNamePreview();
        devices()->setParamString(device(), QStringLiteral("FtpImageNameRule"), rule);
    }
    // The dialog is a child of the page and would otherwise pile up there, one for each click,
    // until the page is destroyed.
    dialog->deleteLater();
}

void FtpSubWdg::onTestCommEvent()
{
    // A watcher that is set means a test is running. The disabled button stops clicks, but this is
    // a public slot and can be called without it.
    if (m_testWatcher)
        return;
    m_testButton->setEnabled(false);
    // The verdict of an earlier test says nothing of this one: no verdict while it runs.
    m_testPassed.reset();
    m_testResultLabel->setStyleSheet(QString());
    m_testResultLabel->clear();
    m_testWatcher = new QFutureWatcher<void>(this);
    // The answer comes through a hand-over of its own; the watcher only says that it is there.
    auto answer = std::make_shared<qelplatform::ResultHandOver<bool>>();
    // Connected before setFuture, so that even a task that ends at once is not missed. The lambda
    // and the task share the answer, which therefore lives until both have let go of it.
    connect(m_testWatcher, &QFutureWatcher<void>::finished, this, [this, answer] {
        // An answer that was never given counts as a failed test.
        const bool passed = answer->take().value_or(false);
        // This runs inside the watcher's own signal, so the watcher may only be deleted later. The
        // pointer is cleared before connectionTestShown goes out, which lets a listener start the
        // next test at once.
        m_testWatcher->deleteLater();
        m_testWatcher = nullptr;
        m_testButton->setEnabled(true);
        showTestResult(passed);
        emit connectionTestShown(passed);
    });
    // The reader answers the test only when it has tried the server: seconds that the window goes on painting.
    Device* reader = device();
    m_testWatcher->setFuture(QtConcurrent::run([reader, answer] {
        // Stays false unless the command is accepted and the result then reads as true, so a
        // refused command shows as a failed test. The task holds the device and the answer but not
        // the page, which may be gone by now.
        bool passed = false;
        if (devices()->executeCMD(reader, QStringLiteral("FtpConnectTest")) == 0)
            devices()->getParamBool(reader, QStringLiteral("FtpConnectTestResult"), passed);
        answer->give(passed);
    }));
}

// Keeps the verdict as well as showing it, because a later language change has to word it anew.
void FtpSubWdg::showTestResult(bool passed)
{
    m_testPassed = passed;
    m_testResultLabel->setStyleSheet(resultStyle(passed));
    m_testResultLabel->setText(passed ? tr("Normal") : tr("Exception"));
}

void FtpSubWdg::showEvent(QShowEvent* event)
{
    ParamPageWidget::showEvent(event);
    // Handed over at each show, after the base class has dealt with the event, and not once in the
    // constructor.
    m_serverIpItem->setValidator(m_ipValidator);
}

void FtpSubWdg::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        // retranslate covers what the base class holds; the texts of the widgets made by this
        // class need the second call.
        retranslate();
        retranslateTexts();
    }
    ParamPageWidget::changeEvent(event);
}
