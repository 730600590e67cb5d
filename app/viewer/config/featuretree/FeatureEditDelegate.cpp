/*
 * Shows and edits the value column of the feature tree, with the reader as the source of truth.
 * Painting asks for the node's access mode to choose grey or normal text; opening an editor asks
 * again. setEditorData() fills the editor from the reader and stores the filled value on it as a
 * property, and setModelData() passes a value to the model only if it is accepted and differs from
 * that one. Command nodes skip this path: their button runs the command directly and may announce
 * a project switch on the event bus.
 */
#include "config/featuretree/FeatureEditDelegate.h"

#include "config/featuretree/FeatureItem.h"
#include "config/featuretree/FeatureNodeApi.h"
#include "config/featuretree/Int64SpinBox.h"
#include "config/featuretree/NodeText.h"

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxDoubleSpinBox.h>
#include <LxCommonGUI/LxInputRefusal.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/Singleton.h>

#include <QApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolTip>

#include <cmath>

namespace {

// The editor's value as it was filled; what the editor holds at commit is written only when it differs.
const char* const kFilledValue = "featureFilledValue";
const char* const kCommandBound = "featureCommandBound";

// A number editor holding a text it cannot take (out of range, too many decimals, none).
bool refusesItsText(const QWidget* editor)
{
    // Only spin boxes can refuse; for combo boxes, line edits and buttons this is false.
    const auto* box = qobject_cast<const QAbstractSpinBox*>(editor);
    return box && !box->hasAcceptableInput();
}

QelXmlSource kindOf(const FeatureItem& item)
{
    return static_cast<QelXmlSource>(item.xmlKind);
}

// Reads an editor in the form the model is given. It serves both after filling and at commit, so
// the two values compare like with like. The result is invalid for a command node or an editor of
// an unexpected class, and then nothing is written.
QVariant editorValue(QWidget* editor, int type)
{
    switch (type) {
    case QelCam_NodeType_Bool:
        if (auto* box = qobject_cast<QComboBox*>(editor))
            return QVariant(box->currentIndex() != 0);
        break;
    case QelCam_NodeType_Int:
        if (auto* box = qobject_cast<Int64SpinBox*>(editor))
            return QVariant(static_cast<qlonglong>(box->value()));
        break;
    case QelCam_NodeType_Float:
        if (auto* box = qobject_cast<QDoubleSpinBox*>(editor))
            return QVariant(box->value());
        break;
    case QelCam_NodeType_Enum:
        // An enumeration whose value matched no entry opens without a choice; without one nothing is written.
        if (auto* box = qobject_cast<QComboBox*>(editor))
            return box->currentIndex() < 0 ? QVariant() : QVariant(box->currentText());
        break;
    case QelCam_NodeType_String:
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            return QVariant(line->text());
        break;
    default:
        break;
    }
    return QVariant();
}

} // namespace

FeatureEditDelegate::FeatureEditDelegate(QObject* parent) : QStyledItemDelegate(parent)
{
}

FeatureItem* FeatureEditDelegate::itemOf(const QModelIndex& index)
{
    // The cast relies on the index coming straight from the feature tree's model, whose internal
    // pointers are FeatureItems; an index of a proxy model must not be passed.
    return index.isValid() ? static_cast<FeatureItem*>(index.internalPointer()) : nullptr;
}

// Asks the reader on each call, as the mode is not cached. An empty result means the query failed,
// which callers treat differently from a mode that forbids writing.
std::optional<int> FeatureEditDelegate::accessMode(const FeatureItem& item)
{
    int mode = QelCam_NodeAccessMode_NI;
    if (featureNodeApi().getNodeAccessModeEx(item.cameraHandle, kindOf(item), item.nodeInfo.strName, &mode) != 0)
        return std::nullopt;
    return mode;
}

// An unanswered query counts as not writable.
bool FeatureEditDelegate::isWritable(std::optional<int> mode)
{
    return mode && (*mode == QelCam_NodeAccessMode_WO || *mode == QelCam_NodeAccessMode_RW);
}

// Gives the decimals a float editor needs to show one step, kept within 2 to 6: 0.0005 gives 4,
// 0.1 gives 2 and 0.00000001 gives 6.
int FeatureEditDelegate::decimalsForIncrement(double increment)
{
    // Written as a negation so that NaN is caught along with zero and negative steps; the
    // logarithm below needs a positive finite number.
    if (!(increment > 0) || !std::isfinite(increment))
        return 2;
    // The small subtraction absorbs rounding in the logarithm: if 0.001 came out a hair above 3,
    // ceil would otherwise make it 4.
    const int decimals = static_cast<int>(std::ceil(-std::log10(increment) - 1e-9));
    return std::clamp(decimals, 2, 6);
}

void FeatureEditDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Only column 1 holds values. Other columns get no item, so they cost no query and are not
    // greyed.
    FeatureItem* item = index.column() == 1 ? itemOf(index) : nullptr;
    const std::optional<int> mode = item ? accessMode(*item) : std::nullopt;
    // The style option reads the value once; a value the reader does not let write now is shown in grey.
    QStyleOptionViewItem cell(option);
    // Passes the mode to displayText(), which initStyleOption() calls and which has no parameter
    // for it. It is reset right after, so calls made outside a paint use the stock format.
    m_paintAccess = mode;
    initStyleOption(&cell, index);
    m_paintAccess.reset();
    // A failed query leaves the text in its normal colour, although createEditor() will not open
    // such a cell.
    const bool grey = item && mode && !isWritable(mode);
    m_cells.paint(painter, cell, cell.text, grey ? std::optional<QColor>(Qt::gray) : std::nullopt);
}

// In grey, 2.5 reads "2.500" and an integer is printed plainly; values in normal colour follow the
// locale.
QString FeatureEditDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    // A value the paint in progress shows in grey keeps the grey text's own form (floats with three decimals).
    if (m_paintAccess && *m_paintAccess && !isWritable(*m_paintAccess))
        return value.type() == QVariant::Double ? QString::number(static_cast<float>(value.toDouble()), 'f', 3)
                                                : value.toString();
    return QStyledItemDelegate::displayText(value, locale);
}

QWidget* FeatureEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& /*option*/,
                                           const QModelIndex& index) const
{
    FeatureItem* item = index.column() == 1 ? itemOf(index) : nullptr;
    // The mode may have changed since the last paint, so it is asked again. Returning null keeps
    // the view from opening an editor.
    if (!item || !isWritable(accessMode(*item)))
        return nullptr;
    switch (item->nodeInfo.nNodeType) {
    case QelCam_NodeType_Bool: {
        auto* box = new LxViewer::LxComboBox(parent);
        // The order matters: setEditorData() and editorValue() take index 0 as false and 1 as
        // true, never looking at the translated text.
        box->addItem(tr("False"));
        box->addItem(tr("True"));
        return box;
    }
    case QelCam_NodeType_Int: {
        auto* box = new Int64SpinBox(parent);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        return box;
    }
    case QelCam_NodeType_Float: {
        auto* box = new LxViewer::LxDoubleSpinBox(parent);
        box->setSliderVisible(false);
        box->setContextMenuPolicy(Qt::NoContextMenu);
        return box;
    }
    case QelCam_NodeType_Enum:
        // Left empty here; setEditorData() adds the entries the reader reports.
        return new LxViewer::LxComboBox(parent);
    case QelCam_NodeType_Cmd:
        return new QPushButton(QStringLiteral("Execute"), parent);
    case QelCam_NodeType_String: {
        auto* line = new QLineEdit(parent);
        // Leaves one place in the reader's string field for the closing zero.
        line->setMaxLength(QEL_CAM_STRING_VALUE_SIZE - 1);
        return line;
    }
    default:
        return nullptr;
    }
}

// Fills the editor from the reader, not from the model, so it starts with the current value and
// limits. If a read fails, the editor keeps what it had. It may run again on an open editor, so
// each branch must bear repeating.
void FeatureEditDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    FeatureItem* item = itemOf(index);
    if (!item)
        return;
    const FeatureNodeApi& api = featureNodeApi();
    const QelXmlSource kind = kindOf(*item);
    const char* name = item->nodeInfo.strName;
    const int type = item->nodeInfo.nNodeType;
    switch (type) {
    case QelCam_NodeType_Bool:
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            bool value = false;
            if (api.getBoolValueEx(item->cameraHandle, kind, name, &value) == 0)
                box->setCurrentIndex(value ? 1 : 0);
        }
        break;
    case QelCam_NodeType_Int:
        if (auto* box = qobject_cast<Int64SpinBox*>(editor)) {
            _QEL_INT_VALUE_ value{};
            if (api.getIntValueEx(item->cameraHandle, kind, name, &value) == 0) {
                // Limits come before the value, so the value is set against the node's range and
                // not the one the box was created with.
                box->setRange(value.nMin, value.nMax);
                box->setSingleStep(value.nInc);
                box->setValue(value.nCurValue);
            }
        }
        break;
    case QelCam_NodeType_Float:
        if (auto* box = qobject_cast<QDoubleSpinBox*>(editor)) {
            _QEL_FLOAT_VALUE_ value{};
            if (api.getFloatValueEx(item->cameraHandle, kind, name, &value) == 0) {
                // A reader that reports no increment gets steps of 0.1, shown with two decimals.
                const double step = value.dInc == 0 ? 0.1 : value.dInc;
                // Decimals must come first because the box rounds to them: with its default of
                // two, a value of 1.234 would become 1.23.
                box->setDecimals(decimalsForIncrement(step));
                box->setRange(value.dMin, value.dMax);
                box->setSingleStep(step);
                box->setValue(value.dCurValue);
            }
        }
        break;
    case QelCam_NodeType_Enum:
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            _QEL_ENUM_VALUE_ value{};
            if (api.getEnumValueEx(item->cameraHandle, kind, name, &value) == 0) {
                // Without clearing, a second fill would list the entries twice.
                box->clear();
                int current = -1;
                const int count = enumEntryCount(value);
                for (int i = 0; i < count; ++i) {
                    box->insertItem(i, fieldText(value.stSupportValue[i].strSymbolic));
                    // If several entries share the current value, the first is chosen.
                    if (current < 0 && value.stSupportValue[i].nValue == value.nCurValue)
                        current = i;
                }
                // Needed even for -1: a combo box selects the first entry added to an empty list
                // by itself, which would show a choice the reader does not have.
                box->setCurrentIndex(current);
            }
        }
        break;
    case QelCam_NodeType_Cmd:
        // The property keeps a repeated fill from connecting the button again, which would run the
        // command twice per click.
        if (auto* button = qobject_cast<QPushButton*>(editor); button && !button->property(kCommandBound).toBool()) {
            button->setProperty(kCommandBound, true);
            // The click handler keeps a pointer to the item, so the item must outlive the button.
            connect(button, &QPushButton::clicked, this, [this, item] { runCommand(*item); });
        }
        break;
    case QelCam_NodeType_String:
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            char text[QEL_CAM_STRING_VALUE_SIZE] = {};
            if (api.getStringValueEx(item->cameraHandle, kind, name, text) == 0)
                line->setText(fieldText(text));
        }
        break;
    default:
        break;
    }
    // Taken from the editor after filling, so its own rounding is no change. A reader value of
    // 1.23456 shown as 1.23 is stored as 1.23, and closing the editor untouched writes nothing.
    editor->setProperty(kFilledValue, editorValue(editor, type));
}

void FeatureEditDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    FeatureItem* item = itemOf(index);
    if (!item)
        return;
    // A refused entry is not written, nor the last value the editor took on the way to it; the editor goes, so the
    // reason is shown on the list where it was.
    if (refusesItsText(editor)) {
        if (auto* box = qobject_cast<Int64SpinBox*>(editor))
            box->takesItsText(false);
        // Reason and position are read while the editor still exists; the delayed call holds
        // copies and touches only the list, whose destruction cancels it.
        const QString reason = LxViewer::inputRefusedReason(editor);
        QWidget* list = editor->parentWidget();
        if (!reason.isEmpty() && list) {
            // After the editor has gone: the focus moving on would take a tip shown now with it.
            const QPoint where = editor->mapToGlobal(QPoint(0, editor->height()));
            QTimer::singleShot(0, list, [list, where, reason] { QToolTip::showText(where, reason, list); });
        }
        return;
    }
    const QVariant value = editorValue(editor, item->nodeInfo.nNodeType);
    // Stops commits without a value, such as a command node's, and those where the user changed
    // nothing.
    if (!value.isValid() || value == editor->property(kFilledValue))
        return;
    model->setData(index, value, Qt::EditRole);
}

bool FeatureEditDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress && refusesItsText(editor)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The stock filter would close the editor and drop the entry: the editor stays open and refuses it
            // itself, with its reason.
            editor->removeEventFilter(this);
            // The delegate is itself a filter on the editor. Were it still installed, this send
            // would come back here without end.
            QCoreApplication::sendEvent(editor, event);
            editor->installEventFilter(this);
            // The editor has already had the key, so the original event must go no further.
            return true;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}

void FeatureEditDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex& /*index*/) const
{
    editor->setGeometry(option.rect);
    // Paints at once instead of waiting for the next pass of the event loop.
    editor->repaint();
}

void FeatureEditDelegate::runCommand(FeatureItem& item) const
{
    featureNodeApi().setCommandValueEx(item.cameraHandle, kindOf(item), item.nodeInfo.strName);
    // Other commands end here; only this one is followed by an event.
    if (item.nameText != QLatin1String("PMChange"))
        return;
    // The reader has switched its project: the pages re-read it once the switch has settled.
    Device* device = item.device;
    // The device is copied out of the item beforehand, so the delayed call does not need the item.
    // The delegate is the timer's context: if it is destroyed during the delay, no event is
    // posted.
    QTimer::singleShot(kUserSetLoadDelayMs, Qt::PreciseTimer, this, [device] {
        QMap<QString, QVariant> payload;
        payload.insert(QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device));
        LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(QStringLiteral("UserSetLoad"), payload);
    });
}
