/*
 * Builds the OCR rows of one reader and keeps them in step with the reader and the image view. A
 * change of the OCR switch, recognition mode or decode type is posted on the bus, and the block
 * listens to that same post to show or hide its two custom rows. Mode and type changes first pass
 * a check callback, which may ask the user and clear the drawn ROIs. The decode test starts
 * acquisition and a one-second timer polls for its result, which then decides whether
 * follow-decode mode allows drawing. The block can be destroyed while a question is open, so
 * nothing touches its members after Gone.
 */
#include "algorithm/OcrCfgWidget.h"

#include <paramrows/ParamPageWidgetItem.h>

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxMessageBox.h>
#include <LxCommonGUI/LxPopupWidget.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/Singleton.h>

#include <QCursor>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <memory>

namespace {

using LxViewer::LxMessageBox;

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// Read-only and read-write nodes count as readable. For any other mode the callers skip the read
// and keep their default.
bool readable(QelCamNodeAccessMode mode)
{
    return mode == QelCam_NodeAccessMode_RO || mode == QelCam_NodeAccessMode_RW;
}

// The range and increment are required by the call and dropped here. `preset` is what comes back
// if the call leaves the value untouched.
int readInt(Device* device, const char* name, int preset)
{
    int value = preset, minimum = 0, maximum = 0, increment = 0;
    devices()->getParamInt(device, QLatin1String(name), value, minimum, maximum, increment);
    return value;
}

// Null both for a null row and for a row whose editor is not an LxComboBox, so every caller has to
// cope with null.
LxViewer::LxComboBox* comboOf(ParamPageWidgetItem* row)
{
    return row ? qobject_cast<LxViewer::LxComboBox*>(row->editorWidget()) : nullptr;
}

// Signals are blocked so that an index set by code is not taken for a choice of the user, which
// could start the check callbacks and their questions again.
void setIndexQuietly(QComboBox* combo, int index)
{
    if (!combo)
        return;
    const QSignalBlocker blocker(combo);
    combo->setCurrentIndex(index);
}

// Set on the whole block, so it reaches every button inside it; the tip button escapes it through
// its own sheet below.
const char* const kStyle = "QPushButton:hover{ border: 1px solid rgb(75, 210, 149); }QPushButton{ width: 60px; "
                           "height: 30px; background-color: rgba(55, 56, 58, 0.2); border-radius: 3px; "
                           "}QPushButton:disabled{ background-color: #cccccc; color: #666666; }";
const char* const kTipStyle = "QPushButton{ image: url(:/resources/icons/ocrRoiTip/normal.png); border: none; "
                              "background-color: transparent; }QPushButton:hover{ image: "
                              "url(:/resources/icons/ocrRoiTip/hover.png); }";

// Row labels, translated by the rows in their own context.
struct RowText {
    const char* label;
    const char* feature; // null: a custom row
};
const RowText kRows[] = {
    {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "OCR Enable"), "OCR"},
    {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Mode"), "OCRMode"},
    {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Num Threshold"), "OCRNumThreshold"},
    {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Horizontal GapRate"), "OCRHorizontalGapRate"},
    {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Use Classify"), "OCRUseClassify"},
    {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Remove Space"), "OCRRemoveSpace"},
    {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Contain CN"), "OCRIsContainCN"},
    {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Recognition Mode"), "OCRROIRecognitionMode"},
    {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Decode Type"), "OCRROIDecodeType"},
    {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Decode Test"), nullptr},
    {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "OCR ROI"), nullptr},
    {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Clear All"), "OCRROIClearAll"},
    {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Current Index"), "OCRROICurrentIndex"},
    {QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Clear Current"), "OCRROIClearCurrent"},
};
// The reader's entries of the block's recognition mode and decode type rows, as the rows translate them.
[[maybe_unused]] const char* const kEntries[] = {
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "OCRAlone"), QT_TRANSLATE_NOOP("ParamPageWidgetItem", "OCRFollowDecode"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "General"),  QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Digits"),
    QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Letters"),
};
// Positions in kRows, counted from 0: the recognition mode is the eighth entry, hence 7, and the
// names after it count on to 13. Inserting or moving an entry in kRows means adjusting these, or
// the callbacks below attach to the wrong rows.
enum RowIndex {
    OcrEnableRow = 0,
    RecognitionModeRow = 7,
    DecodeTypeRow,
    DecodeTestRow,
    OcrRoiRow,
    ClearAllRow,
    CurrentIndexRow,
    ClearCurrentRow
};

} // namespace

OcrCfgWidget::OcrCfgWidget(Device* device, QWidget* parent)
    : ParamPageWidget(device, parent), drawButton(new QPushButton(tr("Draw"), this)), tipButton(new QPushButton(this)),
      drawRowWidget(new QWidget(this)), shapeClickedEvent(QStringLiteral("ShapeClicked"), nullptr),
      ocrParamUpdateEvent(QStringLiteral("OcrParamUpdate"), nullptr), recognitionRowWidget(new QWidget(this)),
      recognitionButton(new QPushButton(this)), recognitionIcon(new QLabel(this)), recognitionText(new QLabel(this))
{
    drawButton->setObjectName(QStringLiteral("drawButton"));
    tipButton->setObjectName(QStringLiteral("tipButton"));
    recognitionButton->setObjectName(QStringLiteral("recognitionButton"));
    recognitionIcon->setObjectName(QStringLiteral("recognitionIcon"));
    recognitionText->setObjectName(QStringLiteral("recognitionText"));

    recognitionButton->setText(tr("Recognition"));
    drawButton->setFixedHeight(30);
    tipButton->setFixedSize(25, 25);
    recognitionIcon->setFixedSize(16, 16);
    recognitionIcon->setScaledContents(true);
    recognitionText->setFixedWidth(30);
    auto* drawLayout = new QHBoxLayout(drawRowWidget);
    drawLayout->setContentsMargins(0, 0, 0, 0);
    drawLayout->setSpacing(0);
    drawLayout->addWidget(drawButton);
    drawLayout->addWidget(tipButton);
    auto* recognitionLayout = new QHBoxLayout(recognitionRowWidget);
    recognitionLayout->setContentsMargins(0, 0, 0, 0);
    recognitionLayout->setSpacing(6);
    recognitionLayout->addWidget(recognitionButton);
    recognitionLayout->addWidget(recognitionIcon);
    recognitionLayout->addWidget(recognitionText);
    drawButton->setIcon(QIcon(QStringLiteral(":/resources/icons/draw/normal.png")));
    // A sheet on the widget itself wins over the one inherited from the block, so this button
    // stays a bare icon without the border and size of kStyle.
    tipButton->setStyleSheet(QLatin1String(kTipStyle));
    connect(tipButton, &QPushButton::clicked, this, &OcrCfgWidget::onTipButtonClicked);
    setStyleSheet(QLatin1String(kStyle));

    QList<ParamPageWidgetItem*> rows;
    // rows.size() is read before the new row is appended, so it equals the index of the row being
    // built: at "Decode Test" nine rows exist and 9 matches DecodeTestRow. The other entry without
    // a feature gets the draw widget.
    for (const RowText& row : kRows) {
        if (row.feature)
            rows << new ParamPageWidgetItem(device, QLatin1String(row.label), QLatin1String(row.feature), this);
        else
            rows << new ParamPageWidgetItem(QLatin1String(row.label),
                                            rows.size() == DecodeTestRow ? recognitionRowWidget : drawRowWidget, this);
        addItem(rows.last());
    }
    recognitionModeItem = rows.at(RecognitionModeRow);
    decodeTypeItem = rows.at(DecodeTypeRow);
    decodeTestItem = rows.at(DecodeTestRow);
    ocrRoiItem = rows.at(OcrRoiRow);

    // After the page's own re-read (addItem connected that first).
    for (ParamPageWidgetItem* row : {rows.at(OcrEnableRow), recognitionModeItem, decodeTypeItem})
        connect(row, &ParamPageWidgetItem::valueChanged, this, &OcrCfgWidget::onOcrParamChanged);
    // The check runs before the row writes the new value; returning false keeps the row from
    // writing.
    recognitionModeItem->setCheckFunc([this] { return recognitionModeChangedPreCallback(); });
    decodeTypeItem->setCheckFunc([this] { return roiDecodeTypeChangedPreCallback(); });
    // Both clear rows are handled entirely by the block's own slots, so their checks return false
    // and the row does nothing further itself.
    rows.at(ClearAllRow)->setCheckFunc([this] {
        onClearAllButtonClicked();
        return false;
    });
    rows.at(ClearCurrentRow)->setCheckFunc([this] {
        onClearCurrentButtonClicked();
        return false;
    });
    // Locks the Recognition button while the reader is grabbing. isHidden() reports the row's own
    // hidden flag, so the state is also kept up while the page as a whole is not on screen.
    decodeTestItem->setUpdateFunc([this, device] {
        if (!decodeTypeItem->isHidden())
            recognitionRowWidget->setEnabled(!devices()->isGrabbing(device));
    });
    // Disables the whole row widget during a grab, which covers the tip button as well as Draw.
    ocrRoiItem->setUpdateFunc([this, device] { drawRowWidget->setEnabled(!devices()->isGrabbing(device)); });

    // The interval and kMaxPolls belong together: 30 polls at 1000 ms make the 30 s that the
    // message in onTimeOut() names. Changing the interval alone would make that text wrong.
    pollTimer.setInterval(1000);
    connect(&pollTimer, &QTimer::timeout, this, &OcrCfgWidget::onTimeOut);

    auto* bus = LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
    bus->registerEvent(&shapeClickedEvent);
    bus->registerEvent(&ocrParamUpdateEvent);
    connect(&shapeClickedEvent, &LxViewer::CoreEvent::triggered, this, &OcrCfgWidget::onShapeClickedEventTriggered);
    connect(&ocrParamUpdateEvent, &LxViewer::CoreEvent::triggered, this, &OcrCfgWidget::onOcrParamUpdateEventTrigger);
    connect(drawButton, &QPushButton::clicked, this, &OcrCfgWidget::onDrawButtonClicked);
    connect(recognitionButton, &QPushButton::clicked, this, &OcrCfgWidget::onRecognitionButtonClicked);

    // Takes over a result the reader already holds: 1 shows OK at once, while 0 or any other value
    // shows NG.
    setRecognitionState(readInt(device, "OCRROIDecodeState", 0));
    // The block's own event is registered: the custom rows take their first visibility from this post.
    postOcrParamUpdate(device);
}

// Both events are members and are destroyed after this body, so they have to leave the bus here;
// otherwise the bus would keep pointers to dead objects.
OcrCfgWidget::~OcrCfgWidget()
{
    pollTimer.stop();
    auto* bus = LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
    bus->unRegisterEvent(&shapeClickedEvent);
    bus->unRegisterEvent(&ocrParamUpdateEvent);
}

void OcrCfgWidget::postOcrParamUpdate(Device* device)
{
    bool ocr = false;
    devices()->getParamBool(device, QStringLiteral("OCR"), ocr);
    // The fallback for a reader without a readable mode node. It makes the visibility rule hide
    // "Decode Test", since that row needs a mode other than stand-alone.
    QString mode = QLatin1String(RoiOcrRules::kOcrAlone);
    // Filled by both enum reads and not used afterwards; only the current values go into the
    // payload.
    QList<QString> entries;
    if (readable(devices()->getNodeAccessMode(device, QStringLiteral("OCRROIRecognitionMode"))))
        devices()->getParamEnum(device, QStringLiteral("OCRROIRecognitionMode"), mode, entries);
    QString decodeType;
    if (readable(devices()->getNodeAccessMode(device, QStringLiteral("OCRDecodeType"))))
        devices()->getParamEnum(device, QStringLiteral("OCRDecodeType"), decodeType, entries);
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(
        QStringLiteral("OcrParamUpdate"), {{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device)},
                                           {QStringLiteral("OCR"), ocr},
                                           {QStringLiteral("OCRROIRecognitionMode"), mode},
                                           {QStringLiteral("OCRDecodeType"), decodeType}});
}

// Adds this block's reader to the payload, replacing an "IDevice" entry the caller may have set,
// so that listeners can tell which reader is meant.
void OcrCfgWidget::post(const QString& name, QVariantMap data) const
{
    data.insert(QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device()));
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(name, data);
}

OcrCfgWidget::Answer OcrCfgWidget::ask(const QString& text, bool withCancel, bool titleButtons)
{
    // exec() runs a nested event loop in which the block can be deleted. This guard turns null
    // then, and it is a local, so it can still be read afterwards.
    const QPointer<OcrCfgWidget> self(this);
    auto* box = new LxMessageBox(tr("Info"), text, LxMessageBox::Information, this);
    box->setAdjustDialogSizeEnable(false);
    // LxMessageBox has a setButtonTypes of its own for the answer buttons, so the cast is needed
    // to reach the one of the base class, which is a separate setting.
    if (!titleButtons)
        static_cast<LxViewer::LxBaseWidget*>(box)->setButtonTypes(LxViewer::LxBaseWidget::NoButton);
    box->setButtonTypes(withCancel ? LxMessageBox::ConfirmButton | LxMessageBox::CancelButton
                                   : LxMessageBox::ButtonTypes(LxMessageBox::ConfirmButton));
    box->setButtonText(LxMessageBox::ConfirmButton, tr("Confirm"));
    if (withCancel)
        box->setButtonText(LxMessageBox::CancelButton, tr("Cancel"));
    // Starts as false, so a box closed without a button press counts as Cancel. It is shared with
    // the lambda and belongs to neither the box nor the block, so it can be read even if both are
    // gone.
    auto confirmed = std::make_shared<bool>(false);
    connect(box, &LxMessageBox::buttonPress, box, [box, confirmed](LxMessageBox::ButtonType type) {
        *confirmed = type == LxMessageBox::ConfirmButton;
        box->accept();
    });
    // The box is the block's child: it goes with the block when the block goes while it is open.
    const QPointer<LxMessageBox> open(box);
    // Blocks until the box is answered or destroyed. No member may be used after this before
    // `self` has been checked.
    box->exec();
    if (open)
        open->deleteLater();
    if (!self)
        return Answer::Gone;
    return *confirmed ? Answer::Confirm : Answer::Cancel;
}

// Runs when the user has picked a mode but before it is written. Only leaving stand-alone mode
// with ROIs present leads to a question: index 0, an unreadable count or a count of 0 all pass
// straight through.
bool OcrCfgWidget::recognitionModeChangedPreCallback()
{
    LxViewer::LxComboBox* combo = comboOf(recognitionModeItem);
    // Read before the question and the clearing, because the re-read further down overwrites the
    // combo. Without a combo this is 0, which lets the change pass unasked.
    const int chosen = combo ? combo->currentIndex() : 0;
    if (chosen == 0)
        return true;
    if (!readable(devices()->getNodeAccessMode(device(), QStringLiteral("OCRROIValidCount"))))
        return true;
    if (readInt(device(), "OCRROIValidCount", 0) == 0)
        return true;
    const Answer answer =
        ask(tr("Under the follow algorithm decoding mode, the drawn character recognition ROI will be "
               "cleared.Do you want to switch ? "),
            true, false);
    if (answer == Answer::Gone)
        return false;
    if (answer == Answer::Cancel) {
        // The pick was index 1 or higher while the reader was not changed, so the combo goes back
        // to stand-alone to match it.
        setIndexQuietly(comboOf(recognitionModeItem), 0);
        return false;
    }
    // First the reader drops its ROIs, then the old test result is voided, then the image view is
    // told to clear and the rows are re-read.
    devices()->executeCMD(device(), QStringLiteral("OCRROIClearAll"));
    setRecognitionState(0);
    onClearAllButtonClicked();
    // The clear re-read the rows, which put the reader's old mode back into the combo: the row writes the entry
    // at the combo's index, so the mode the user chose goes back there.
    setIndexQuietly(comboOf(recognitionModeItem), chosen);
    return true;
}

// With no ROI drawn the change passes at once, but the last test result is still reset because it
// was reached with the previous type. With ROIs the user has to agree to lose them.
bool OcrCfgWidget::roiDecodeTypeChangedPreCallback()
{
    if (readInt(device(), "OCRROIValidCount", 0) == 0) {
        setRecognitionState(0);
        return true;
    }
    LxViewer::LxComboBox* combo = comboOf(decodeTypeItem);
    // Taken before the clearing, whose updateWidget() re-reads the rows and may put the old type
    // back into the combo.
    const int chosen = combo ? combo->currentIndex() : -1;
    const Answer answer = ask(tr("Under the follow algorithm decoding mode, switching the decoding type requires "
                                 "redrawing the character recognition ROI."),
                              true, false);
    if (answer == Answer::Gone)
        return false;
    if (answer == Answer::Confirm) {
        devices()->executeCMD(device(), QStringLiteral("OCRROIClearAll"));
        setRecognitionState(0);
        onClearAllButtonClicked();
        // Stored so that the shared line below puts the confirmed type back into the combo, from
        // which the row then writes it.
        decodeTypeIndex = chosen;
    }
    setIndexQuietly(comboOf(decodeTypeItem), decodeTypeIndex);
    return answer == Answer::Confirm;
}

// Two conditions are checked before the image view is asked to draw. In follow-decode mode (index
// 1) the shown result must be 1, so 0 or -1 stops here; in stand-alone mode (index 0) the result
// does not matter. After that a slot must be free: "11011" lets the drawing start, "11111" does
// not.
void OcrCfgWidget::onDrawButtonClicked()
{
    const LxViewer::LxComboBox* combo = comboOf(recognitionModeItem);
    if (combo && RoiOcrRules::ocrDrawNeedsSuccessfulTest(combo->currentIndex(), recognitionState)) {
        ask(tr("Please ensure that the barcode recognition is successful before drawing the character recognition "
               "ROI."),
            false, false);
        return;
    }
    QString inUse;
    devices()->getParamString(device(), QStringLiteral("OCRROIInUseIndexs"), inUse);
    if (RoiOcrRules::ocrRoiSlotsFull(inUse)) {
        ask(tr("The number of ROIs has reached the upper limit."), false, true);
        return;
    }
    post(QStringLiteral("DrawCodeROI"), {{QStringLiteral("RoiType"), 1}});
}

// ClearType 0 stands for all ROIs, while Clear Current sends 1 together with an index. This slot
// sends no command to the reader itself, so the two check callbacks execute "OCRROIClearAll"
// before calling it.
void OcrCfgWidget::onClearAllButtonClicked()
{
    post(QStringLiteral("ClearCodeROI"), {{QStringLiteral("RoiType"), 1}, {QStringLiteral("ClearType"), 0}});
    updateWidget();
}

void OcrCfgWidget::onClearCurrentButtonClicked()
{
    // The index is read from the reader when the button is pressed, not taken from the row's
    // editor.
    const int index = readInt(device(), "OCRROICurrentIndex", 1);
    post(QStringLiteral("ClearCodeROI"),
         {{QStringLiteral("RoiType"), 1}, {QStringLiteral("ClearType"), 1}, {QStringLiteral("CurrentIndex"), index}});
    updateWidget();
}

// A click on a shape in the image view makes this block re-read its rows. Events about another
// reader are ignored.
void OcrCfgWidget::onShapeClickedEventTriggered(QMap<QString, QVariant> data)
{
    if (data.value(QStringLiteral("IDevice")).value<IDevice>() == device())
        updateWidget();
}

// The start mode is set before acquisition is requested, and the test command follows that
// request. The result arrives later through onTimeOut(), which also ends the acquisition.
void OcrCfgWidget::onRecognitionButtonClicked()
{
    devices()->setParamInt(device(), QStringLiteral("StartMode"), 1);
    post(QStringLiteral("StartAcquire"), {});
    devices()->executeCMD(device(), QStringLiteral("OCRROIDecodeTest"));
    const LxViewer::LxComboBox* combo = comboOf(decodeTypeItem);
    // Remembers the type this test runs with, so that a declined type change can put the combo
    // back to it.
    decodeTypeIndex = combo ? combo->currentIndex() : -1;
    // Resets the poll count, so pressing the button again during a test gives it the full number
    // of polls once more.
    decodeTest.start();
    pollTimer.start();
}

void OcrCfgWidget::onTimeOut()
{
    // The preset 0 means "not finished", so a read that yields nothing uses up one poll instead of
    // ending the test.
    const std::optional<int> result = decodeTest.poll(readInt(device(), "OCRROIDecodeState", 0));
    if (!result)
        return;
    // Stopped before anything is reported, so no further tick can handle the same test twice.
    pollTimer.stop();
    if (*result == RoiOcrRules::DecodeTestPoll::kNoAnswer)
        LxViewer::Singleton<LxViewer::ILogger>::getInstance()->error(
            device(),
            tr("The OCR ROI decode test gave no result within %1 s.").arg(RoiOcrRules::DecodeTestPoll::kMaxPolls),
            true);
    // A test without an answer arrives here as -1 and shows NG like a failed one. Acquisition is
    // stopped in either case.
    setRecognitionState(*result);
    post(QStringLiteral("StopAcquire"), {});
}

// The one place that changes the stored result and its display, so the icon, the text and the
// check before drawing agree. Only 1 is OK; the raw value is kept, so 0 and -1 stay distinct
// although both show NG.
void OcrCfgWidget::setRecognitionState(int state)
{
    recognitionState = state;
    const bool ok = state == RoiOcrRules::kDecodeTestOk;
    recognitionIcon->setPixmap(QPixmap(ok ? QStringLiteral(":/resources/icons/recognitionStatus/success.png")
                                          : QStringLiteral(":/resources/icons/recognitionStatus/failed.png")));
    recognitionText->setText(ok ? tr("OK") : tr("NG"));
    recognitionText->setStyleSheet(ok ? QStringLiteral("color: green;") : QStringLiteral("color: red;"));
}

void OcrCfgWidget::onTipButtonClicked()
{
    LxViewer::LxPopupWidget* popup = LxViewer::LxPopupWidget::createAutoDelete(this);
    auto* content = new QWidget(popup);
    auto* layout = new QVBoxLayout(content);
    auto* text = new QLabel(tr("When drawing, please ensure that the selected ROI region contains only the target "
                               "characters and completely covers the longest character string. Multi-line characters "
                               "need to be drawn in separate regions."),
                            content);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* pictureRow = new QHBoxLayout;
    auto* picture = new QLabel(content);
    picture->setFixedSize(100, 139);
    picture->setPixmap(QPixmap(QStringLiteral(":/resources/icons/ocrRoiTip/pic.png")));
    picture->setScaledContents(true);
    pictureRow->addStretch();
    pictureRow->addWidget(picture);
    pictureRow->addStretch();
    layout->addLayout(pictureRow);
    popup->setContentWidget(content);
    // Shown before it is moved, because the size used for clamping is only settled once the popup
    // has been laid out.
    popup->show();

    const QPoint cursor = QCursor::pos();
    // The primary screen is the fallback if no screen contains the cursor. With several monitors
    // the popup has to be fitted to the one the user is working on.
    QScreen* screen = QGuiApplication::primaryScreen();
    for (QScreen* candidate : QGuiApplication::screens()) {
        if (candidate->geometry().contains(cursor)) {
            screen = candidate;
            break;
        }
    }
    const QRect available = screen ? screen->availableGeometry() : QRect();
    // Starts 20 pixels right of and 20 above the button's top left corner, in global coordinates
    // as needed for a top-level window. Without any screen this point is used unclamped.
    const QPoint wanted = tipButton->mapToGlobal(QPoint(20, -20));
    popup->move(screen ? RoiOcrRules::clampPopup(wanted, popup->size(), available) : wanted);
}

void OcrCfgWidget::onOcrParamUpdateEventTrigger(QMap<QString, QVariant> data)
{
    if (data.value(QStringLiteral("IDevice")).value<IDevice>() != device())
        return;
    // The rows follow the payload rather than a new read of the reader, so a post for this reader
    // from elsewhere has the same effect as one from this block.
    const RoiOcrRules::OcrRowVisibility rows = RoiOcrRules::ocrRowVisibility(data);
    decodeTestItem->setVisible(rows.decodeTest);
    ocrRoiItem->setVisible(rows.ocrRoi);
}

// Does not touch the rows directly: the post comes back through ocrParamUpdateEvent, and the
// handler above sets their visibility.
void OcrCfgWidget::onOcrParamChanged()
{
    postOcrParamUpdate(device());
}

// The rows are retranslated by the base class. The texts set by hand are repeated here, and OK or
// NG is chosen again from the stored result.
void OcrCfgWidget::retranslate()
{
    ParamPageWidget::retranslate();
    drawButton->setText(tr("Draw"));
    recognitionButton->setText(tr("Recognition"));
    recognitionText->setText(recognitionState == RoiOcrRules::kDecodeTestOk ? tr("OK") : tr("NG"));
}
