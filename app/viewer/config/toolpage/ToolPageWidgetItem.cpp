/*
 * Shows one reader feature as a label with a matching editor and keeps the two sides in step.
 * setParameter() picks the editor by node type and connects it to a slot; the slot writes the
 * edit, calls updateItem() to read the feature back, and emits valueChanged. updateItem() also
 * runs on each show, and it blocks the editor's signals so that a refresh is never taken for an
 * edit. Mouse events only change the background colour, which paintEvent() fills in.
 */
#include "config/toolpage/ToolPageWidgetItem.h"

#include "config/featuretree/FeatureNodeApi.h"

#include <LxCommonGUI/LxComboWheelBlocker.h>
#include <LxCommonGUI/LxDoubleSpinBox.h>
#include <LxCommonGUI/LxSpinBox.h>
#include <LxCommonGUI/LxToggleSwitch.h>
#include <lxviewercore/IDeviceManager.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QCursor>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QSpinBox>

#include <algorithm>
#include <climits>

namespace {

const char* const kCommandStyle = "QPushButton{border: 1px solid rgba(55,56,58,60%);border-radius: 2px;}"
                                  "QPushButton::hover{background-color: rgb(216, 216, 216);}"
                                  "QPushButton::pressed{background-color: rgb(180, 180, 180);}"
                                  "QPushButton::disabled{border: 1px solid #CCCCCC;color: #CCCCCC;}";

// Looks the text up at run time; without a matching translation the text itself comes back.
QString labelTranslation(const QString& text)
{
    return QCoreApplication::translate("QObject", text.toUtf8().constData());
}

} // namespace

ToolPageWidgetItem::ToolPageWidgetItem(QWidget* parent) : QWidget(parent)
{
}

// Keeps the untranslated text as well, because retranslate() has to start from it.
void ToolPageWidgetItem::makeLabel(const QString& labelText)
{
    m_label = new QLabel(labelTranslation(labelText), this);
    m_label->setAttribute(Qt::WA_TranslucentBackground);
    m_labelText = labelText;
}

// Needs both the label and the editor. Qt refuses a second layout on the same widget, so an item
// is set up once, by either setParameter() or setWidget().
void ToolPageWidgetItem::layOut()
{
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_editor);
    layout->setContentsMargins(30, 3, 10, 3);
    setFixedHeight(40);
}

// Creates the editor without a value; the value and range arrive with updateItem() when the item
// is shown. For a node type not handled here, no editor or layout is made, and updateItem() then
// returns at once.
void ToolPageWidgetItem::setParameter(Device* device, const QString& featureName, const QString& labelText)
{
    makeLabel(labelText);
    m_device = device;
    m_featureName = featureName;
    switch (featureDeviceManager()->getNodeType(device, featureName)) {
    case QelCam_NodeType_Bool: {
        auto* holder = new QWidget(this);
        auto* layout = new QHBoxLayout(holder);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addStretch();
        auto* toggle = new LxViewer::LxToggleSwitch(holder);
        toggle->setFixedSize(60, 28);
        layout->addWidget(toggle);
        connect(toggle, &LxViewer::LxToggleSwitch::toggled, this, &ToolPageWidgetItem::onBoolParameterChanged);
        // The editor is the holder that pushes the switch to the right, so updateItem() has to
        // search it for the switch.
        m_editor = holder;
        break;
    }
    case QelCam_NodeType_Int: {
        // The suite's boxes refuse a number out of range as typed instead of cutting it to another one.
        auto* box = new LxViewer::LxSpinBox(this);
        box->setSliderVisible(false);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        // editingFinished comes on Enter or loss of focus, so typing 150 writes once and not 1, 15
        // and 150 in turn.
        connect(box, &QSpinBox::editingFinished, this, &ToolPageWidgetItem::onIntParameterChanged);
        m_editor = box;
        break;
    }
    case QelCam_NodeType_Float: {
        auto* box = new LxViewer::LxDoubleSpinBox(this);
        box->setSliderVisible(false);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        connect(box, &QDoubleSpinBox::editingFinished, this, &ToolPageWidgetItem::onFloatParameterChanged);
        m_editor = box;
        break;
    }
    case QelCam_NodeType_Enum: {
        auto* box = new QComboBox(this);
        // A wheel turn while the user scrolls the page must not write another value to the reader.
        LxViewer::LxComboWheelBlocker::install(box);
        connect(box, &QComboBox::currentTextChanged, this, &ToolPageWidgetItem::onEnumParameterChanged);
        m_editor = box;
        break;
    }
    case QelCam_NodeType_Cmd: {
        auto* button = new QPushButton(QStringLiteral("Execute"), this);
        button->setStyleSheet(QLatin1String(kCommandStyle));
        connect(button, &QPushButton::clicked, this, &ToolPageWidgetItem::onCommandParameterChanged);
        m_editor = button;
        break;
    }
    default:
        return;
    }
    layOut();
}

// Leaves the feature name empty, which makes updateItem() skip the item. The layout makes the item
// the parent of the widget.
void ToolPageWidgetItem::setWidget(const QString& labelText, QWidget* widget)
{
    makeLabel(labelText);
    m_editor = widget;
    layOut();
}

void ToolPageWidgetItem::setBackgroundColor(const QColor& colour)
{
    m_currentColor = colour;
    update();
}

// The mode starts as read-write, and that is the answer if the call leaves it untouched.
int ToolPageWidgetItem::accessMode() const
{
    // The parameter calls by name have no access query of their own: it comes straight from the camera.
    int mode = QelCam_NodeAccessMode_RW;
    void* handle = featureDeviceManager()->getDeviceHandle(m_device);
    featureNodeApi().getNodeAccessMode(handle, m_featureName.toUtf8().constData(), &mode);
    return mode;
}

// Reads the feature into the editor. If a read fails the editor keeps its old content, but the
// enabled state is still brought up to date.
void ToolPageWidgetItem::updateItem()
{
    if (!m_editor || m_featureName.isEmpty())
        return;
    const int mode = accessMode();
    switch (featureDeviceManager()->getNodeType(m_device, m_featureName)) {
    case QelCam_NodeType_Bool: {
        auto* toggle = m_editor->findChild<LxViewer::LxToggleSwitch*>();
        bool value = false;
        if (toggle && featureDeviceManager()->getParamBool(m_device, m_featureName, value) == 0) {
            // Without the blocker, a changed value would reach the toggled slot and be written
            // back to the reader.
            const QSignalBlocker blocker(toggle);
            toggle->setIsToggled(value);
        }
        break;
    }
    case QelCam_NodeType_Int: {
        auto* box = qobject_cast<QSpinBox*>(m_editor);
        int value = 0, minimum = 0, maximum = 0, increment = 1;
        if (box &&
            featureDeviceManager()->getParamInt(m_device, m_featureName, value, minimum, maximum, increment) == 0) {
            // -1 is how a reader's unbounded maximum arrives in an int; a range turned round keeps its minimum.
            if (maximum == -1)
                maximum = INT_MAX;
            // With a minimum of 10 and a maximum of 0, the maximum becomes 10 and the box accepts
            // just that number.
            maximum = std::max(maximum, minimum);
            const QSignalBlocker blocker(box);
            // The range goes first because setValue() cuts to the current range: with an old limit
            // of 99, a value of 500 would show as 99.
            box->setRange(minimum, maximum);
            box->setSingleStep(increment);
            box->setValue(value);
        }
        break;
    }
    case QelCam_NodeType_Float: {
        auto* box = qobject_cast<QDoubleSpinBox*>(m_editor);
        float value = 0, minimum = 0, maximum = 0, increment = 0;
        if (box &&
            featureDeviceManager()->getParamFloat(m_device, m_featureName, value, minimum, maximum, increment) == 0) {
            const QSignalBlocker blocker(box);
            box->setRange(minimum, std::max(maximum, minimum));
            // A step of 0 would leave the arrows without effect, so 0.01 is used instead.
            box->setSingleStep(increment == 0 ? 0.01 : increment);
            box->setValue(value);
        }
        break;
    }
    case QelCam_NodeType_Enum: {
        auto* box = qobject_cast<QComboBox*>(m_editor);
        QString current;
        QList<QString> entries;
        if (box && featureDeviceManager()->getParamEnum(m_device, m_featureName, current, entries) == 0) {
            // Clearing and refilling the box changes its current text, and each change would
            // otherwise be written to the reader as a choice.
            const QSignalBlocker blocker(box);
            box->clear();
            box->addItems(entries);
            box->setCurrentText(current);
        }
        break;
    }
    default:
        break;
    }
    // Any other mode, read-only included, disables the label and editor together.
    setEnabled(mode == QelCam_NodeAccessMode_RW);
}

void ToolPageWidgetItem::retranslate()
{
    if (m_label)
        m_label->setText(labelTranslation(m_labelText));
}

// Writes the number, then reads the feature back, so the signal carries what the box holds after
// the refresh. The float slot differs: it sends the number it wrote.
void ToolPageWidgetItem::onIntParameterChanged()
{
    auto* box = qobject_cast<QSpinBox*>(sender());
    if (!box)
        return;
    featureDeviceManager()->setParamInt(m_device, m_featureName, box->value());
    updateItem();
    emit valueChanged(box->value());
}

void ToolPageWidgetItem::onBoolParameterChanged(bool checked)
{
    featureDeviceManager()->setParamBool(m_device, m_featureName, checked);
    updateItem();
    emit valueChanged(checked);
}

void ToolPageWidgetItem::onFloatParameterChanged()
{
    auto* box = qobject_cast<QDoubleSpinBox*>(sender());
    if (!box)
        return;
    // The box works in double but the feature is written as float, so the number is narrowed once
    // and that same value is written and signalled.
    const float value = static_cast<float>(box->value());
    featureDeviceManager()->setParamFloat(m_device, m_featureName, value);
    updateItem();
    emit valueChanged(value);
}

// The text is taken by value, so it stays intact while updateItem() clears and refills the box it
// came from.
void ToolPageWidgetItem::onEnumParameterChanged(QString value)
{
    featureDeviceManager()->setParamEnum(m_device, m_featureName, value);
    updateItem();
    emit valueChanged(value);
}

// A command has no value to read back, so there is no refresh and no valueChanged.
void ToolPageWidgetItem::onCommandParameterChanged()
{
    featureDeviceManager()->executeCMD(m_device, m_featureName);
}

// The pressed colour outlasts the release, which sets no colour; it stays until the pointer enters
// or leaves or setBackgroundColor() is called.
void ToolPageWidgetItem::mousePressEvent(QMouseEvent* event)
{
    m_currentColor = m_pressedColor;
    update();
    QWidget::mousePressEvent(event);
    emit itemClicked();
}

void ToolPageWidgetItem::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
}

void ToolPageWidgetItem::enterEvent(QEvent* event)
{
    m_currentColor = m_hoverColor;
    update();
    QWidget::enterEvent(event);
}

void ToolPageWidgetItem::leaveEvent(QEvent* event)
{
    m_currentColor = m_normalColor;
    // A repaint is requested only if the pointer is really outside the item; otherwise the normal
    // colour appears with the next paint.
    if (!rect().contains(mapFromGlobal(QCursor::pos())))
        update();
    QWidget::leaveEvent(event);
}

void ToolPageWidgetItem::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.setBrush(m_currentColor);
    // The pen has the fill's colour, since the default pen would draw a black outline.
    painter.setPen(QPen(QBrush(m_currentColor), 0));
    painter.drawRect(event->rect());
    painter.end();
    QWidget::paintEvent(event);
}

void ToolPageWidgetItem::resizeEvent(QResizeEvent* event)
{
    // The label gets half the width less 20: 180 for an item 400 wide. At 30 the result would be
    // -5, so it is held at 0.
    if (m_label)
        m_label->setFixedWidth(std::max(0, event->size().width() / 2 - 20));
    QWidget::resizeEvent(event);
}

void ToolPageWidgetItem::showEvent(QShowEvent* event)
{
    // Refreshes before the item is seen, so it does not come up with an old value.
    updateItem();
    QWidget::showEvent(event);
}
