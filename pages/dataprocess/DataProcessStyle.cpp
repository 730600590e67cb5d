#include "DataProcessStyle.h"

#include <QFile>
#include <QWidget>

namespace {

QString styleSheet(const QString& name)
{
    QFile file(QStringLiteral(":/dataprocess/styles/") + name);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

namespace DataProcessStyle {

void applyActionButtons(QWidget* form)
{
    static const QString buttons = styleSheet(QStringLiteral("ActionButtons.qss"));
    QString own = form->styleSheet().trimmed();
    // A sheet of bare declarations applies to the widget and its children; as a rule it can stand beside others.
    if (!own.isEmpty() && !own.contains(QLatin1Char('{')))
        own = QStringLiteral("* { %1 }").arg(own);
    form->setStyleSheet(own.isEmpty() ? buttons : own + QLatin1Char('\n') + buttons);
}

QString asciiTableStyleSheet()
{
    static const QString table = styleSheet(QStringLiteral("AsciiTable.qss"));
    return table;
}

} // namespace DataProcessStyle
