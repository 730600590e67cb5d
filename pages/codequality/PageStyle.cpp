#include "PageStyle.h"

#include <QFile>

namespace codequality {

QString pageStyleSheet()
{
    QFile file(QStringLiteral(":/codequality/styles/LxCodeQualityInterface.qss"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace codequality
