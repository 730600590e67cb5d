/*
 * Keeps the mouse wheel from changing a combo box: an event filter, owned by the box it watches,
 * swallows the wheel events sent to that box.
 */
#include "LxCommonGUI/LxComboWheelBlocker.h"

#include <QComboBox>
#include <QEvent>

namespace LxViewer {

namespace {
const char* const BlockerName = "LxComboWheelBlocker";
}

LxComboWheelBlocker::LxComboWheelBlocker(QObject* parent) : QObject(parent)
{
    setObjectName(QLatin1String(BlockerName));
}

LxComboWheelBlocker::~LxComboWheelBlocker() = default;

bool LxComboWheelBlocker::isComboBoxWheel(QObject* watched, QEvent* event)
{
    return event->type() == QEvent::Wheel && qobject_cast<QComboBox*>(watched);
}

void LxComboWheelBlocker::install(QComboBox* comboBox)
{
    // The blocker sits directly under the box with a fixed name, so a repeated call finds it and
    // adds no second filter.
    if (!comboBox || comboBox->findChild<LxComboWheelBlocker*>(QLatin1String(BlockerName), Qt::FindDirectChildrenOnly))
        return;
    comboBox->installEventFilter(new LxComboWheelBlocker(comboBox));
}

void LxComboWheelBlocker::installOnChildren(QWidget* widget)
{
    if (!widget)
        return;
    // findChildren leaves out the widget itself, so it gets its own call; install ignores the null
    // of a failed cast.
    install(qobject_cast<QComboBox*>(widget));
    for (QComboBox* comboBox : widget->findChildren<QComboBox*>())
        install(comboBox);
}

bool LxComboWheelBlocker::eventFilter(QObject* watched, QEvent* event)
{
    return isComboBoxWheel(watched, event) || QObject::eventFilter(watched, event);
}

} // namespace LxViewer
