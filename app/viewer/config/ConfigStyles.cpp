/*
 * Loads a named style sheet from the application's resources as UTF-8 text without surrounding
 * whitespace.
 */
#include "config/ConfigStyles.h"

#include <QFile>

QString configStyleSheet(const char* name)
{
    QFile file(QStringLiteral(":/config/styles/%1.qss").arg(QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll()).trimmed();
}
