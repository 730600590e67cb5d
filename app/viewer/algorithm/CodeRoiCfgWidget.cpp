/*
 * Turns the block's buttons and clear rows into bus events and re-reads the rows after a clear.
 * Draw first checks the reader's draw index against the numbers in use and posts only when it is
 * free; the clear rows are diverted by check functions that post ClearCodeROI and return false.
 * post() stamps each outgoing event with this reader, and the ShapeClicked handler filters
 * incoming ones by the same key.
 */
#include "algorithm/CodeRoiCfgWidget.h"

#include "algorithm/RoiOcrRules.h"

#include <paramrows/ParamPageWidgetItem.h>

#include <LxCommonGUI/LxMessageBox.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <QIcon>
#include <QPointer>
#include <QPushButton>

namespace {

using LxViewer::LxMessageBox;

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// The selectors name the class QPushButton, so the sheet, once set on the block, reaches the push
// buttons inside its rows as well as Draw and Add.
const char* const kStyle = "QPushButton:hover{ border: 1px solid rgb(75, 210, 149); }QPushButton{ height: 30px; "
                           "background-color: rgba(55, 56, 58, 0.2); border-radius: 3px; }QPushButton:disabled{ "
                           "background-color: #cccccc; color: #666666; }";

// Row labels, translated by the rows in their own context.
const char* const kDecodeRoi = QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Decode ROI");
const char* const kDrawIndex = QT_TRANSLATE_NOOP("ParamPageWidgetItem", "ROI Draw Index");
const char* const kCheckerboard = QT_TRANSLATE_NOOP("ParamPageWidgetItem", "Checkerboard ROI");
const char* const kClearAll = QT_TRANSLATE_NOOP("ParamPageWidgetItem", "ROI Clear All");
const char* const kCurrentIndex = QT_TRANSLATE_NOOP("ParamPageWidgetItem", "ROI Current Index");
const char* const kClearCurrent = QT_TRANSLATE_NOOP("ParamPageWidgetItem", "ROI Clear Current");

} // namespace

CodeRoiCfgWidget::CodeRoiCfgWidget(Device* device, QWidget* parent)
    : ParamPageWidget(device, parent), drawButton(new QPushButton(tr("Draw"), this)),
      addButton(new QPushButton(tr("Add"), this)), shapeClickedEvent(QStringLiteral("ShapeClicked"), nullptr)
{
    drawButton->setObjectName(QStringLiteral("drawButton"));
    addButton->setObjectName(QStringLiteral("addButton"));
    drawButton->setFixedHeight(30);
    addButton->setFixedHeight(30);
    drawButton->setIcon(QIcon(QStringLiteral(":/resources/icons/draw/normal.png")));
    setStyleSheet(QLatin1String(kStyle));

    // This form of the row takes a ready widget and neither device nor feature; its refresh step
    // is the function given to setUpdateFunc below.
    auto* drawItem = new ParamPageWidgetItem(QLatin1String(kDecodeRoi), drawButton, this);
    auto* drawIndexItem =
        new ParamPageWidgetItem(device, QLatin1String(kDrawIndex), QStringLiteral("ROIDrawIndex"), this);
    auto* checkerboardItem = new ParamPageWidgetItem(QLatin1String(kCheckerboard), addButton, this);
    auto* clearAllItem = new ParamPageWidgetItem(device, QLatin1String(kClearAll), QStringLiteral("ROIClearAll"), this);
    auto* currentItem =
        new ParamPageWidgetItem(device, QLatin1String(kCurrentIndex), QStringLiteral("ROICurrentIndex"), this);
    auto* clearCurrentItem =
        new ParamPageWidgetItem(device, QLatin1String(kClearCurrent), QStringLiteral("ROIClearCurrent"), this);
    // This list, not the order of creation above, sets the order in which the rows are added.
    for (ParamPageWidgetItem* row :
         {drawItem, drawIndexItem, checkerboardItem, clearAllItem, currentItem, clearCurrentItem})
        addItem(row);

    // Draw and Add follow the grab state as of the last re-read of the block.
    drawItem->setUpdateFunc([this, device] { drawButton->setEnabled(!devices()->isGrabbing(device)); });
    checkerboardItem->setUpdateFunc([this, device] { addButton->setEnabled(!devices()->isGrabbing(device)); });
    // The clear rows ask the image view, which removes the shapes and executes the reader's command; the rows
    // never execute it themselves.
    clearAllItem->setCheckFunc([this] {
        onClearAllButtonClicked();
        return false;
    });
    clearCurrentItem->setCheckFunc([this] {
        onClearCurrentButtonClicked();
        return false;
    });

    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->registerEvent(&shapeClickedEvent);
    connect(&shapeClickedEvent, &LxViewer::CoreEvent::triggered, this, &CodeRoiCfgWidget::onShapeClickedEventTriggered);
    connect(drawButton, &QPushButton::clicked, this, &CodeRoiCfgWidget::onDrawButtonClicked);
    connect(addButton, &QPushButton::clicked, this, &CodeRoiCfgWidget::onAddButtonClicked);
}

// The bus was given the address of a member, so it must let go here, while the member still
// exists.
CodeRoiCfgWidget::~CodeRoiCfgWidget()
{
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->unRegisterEvent(&shapeClickedEvent);
}

void CodeRoiCfgWidget::retranslate()
{
    // The rows give every push-button editor the text "Execute", the two buttons of the custom rows included.
    ParamPageWidget::retranslate();
    drawButton->setText(tr("Draw"));
    addButton->setText(tr("Add"));
}

// Takes the map by value, so the reader is added without touching the caller's map. An "IDevice"
// entry already in it is replaced.
void CodeRoiCfgWidget::post(const QString& name, QVariantMap data) const
{
    data.insert(QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device()));
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(name, data);
}

void CodeRoiCfgWidget::onDrawButtonClicked()
{
    // The index starts at 1, which stands if the read writes nothing. The range values are
    // arguments the call needs; they are not used.
    int drawIndex = 1, minimum = 0, maximum = 0, increment = 0;
    devices()->getParamInt(device(), QStringLiteral("ROIDrawIndex"), drawIndex, minimum, maximum, increment);
    QString inUse;
    devices()->getParamString(device(), QStringLiteral("ROIInUseIndexs"), inUse);
    if (!RoiOcrRules::codeRoiNumberInUse(drawIndex, inUse)) {
        post(QStringLiteral("DrawCodeROI"), {{QStringLiteral("RoiType"), 0}});
        return;
    }
    auto* box =
        new LxMessageBox(tr("Info"), tr("Current draw number is already in use."), LxMessageBox::Information, this);
    box->setButtonTypes(LxMessageBox::ConfirmButton);
    box->setButtonText(LxMessageBox::ConfirmButton, tr("Confirm"));
    connect(box, &LxMessageBox::buttonPress, box, [box] { box->accept(); });
    // The box goes with the block when the block goes while it is open (its reader lost, its page closed).
    const QPointer<LxMessageBox> open(box);
    // Runs a nested event loop in which this block can be destroyed, and the box, its child, with
    // it. Code after this line may therefore use the QPointer but no member.
    box->exec();
    if (open)
        open->deleteLater();
}

void CodeRoiCfgWidget::onAddButtonClicked()
{
    post(QStringLiteral("AddCodeMultiROI"), {});
}

// Runs inside the row's check function. The re-read follows the post so that the rows pick up what
// the event's handlers have changed by then.
void CodeRoiCfgWidget::onClearAllButtonClicked()
{
    post(QStringLiteral("ClearCodeROI"), {{QStringLiteral("RoiType"), 0}, {QStringLiteral("ClearType"), 0}});
    updateWidget();
}

// Reads the index from the reader at the moment of the click: with ROICurrentIndex at 3 the event
// carries ClearType 1 and CurrentIndex 3. Clearing all sends ClearType 0 and no index.
void CodeRoiCfgWidget::onClearCurrentButtonClicked()
{
    int index = 1, minimum = 0, maximum = 0, increment = 0;
    devices()->getParamInt(device(), QStringLiteral("ROICurrentIndex"), index, minimum, maximum, increment);
    post(QStringLiteral("ClearCodeROI"),
         {{QStringLiteral("RoiType"), 0}, {QStringLiteral("ClearType"), 1}, {QStringLiteral("CurrentIndex"), index}});
    updateWidget();
}

// Re-reads the rows only when the event names this block's own reader.
void CodeRoiCfgWidget::onShapeClickedEventTriggered(QMap<QString, QVariant> data)
{
    if (data.value(QStringLiteral("IDevice")).value<IDevice>() == device())
        updateWidget();
}
