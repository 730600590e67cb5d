#include "StyleSupport.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace LxViewer {

QStyle* ownedBaseStyle(const QWidget* widget)
{
    const QStyle* current = widget ? widget->style() : QApplication::style();
    // The factory names its styles by their key; a style-sheet wrapper or an application's proxy has no key, and
    // then the application style's kind is the nearest guess.
    if (QStyle* style = current->objectName().isEmpty() ? nullptr : QStyleFactory::create(current->objectName()))
        return style;
    const QString applicationKey = QApplication::style()->objectName();
    return applicationKey.isEmpty() ? nullptr : QStyleFactory::create(applicationKey);
}

void installOwnedStyle(QWidget* widget, QStyle* style)
{
    widget->setStyle(style);
    // `destroyed` comes after the widget's children are gone and its focus is cleared.
    QObject::connect(widget, &QObject::destroyed, [style] { delete style; });
}

} // namespace LxViewer
