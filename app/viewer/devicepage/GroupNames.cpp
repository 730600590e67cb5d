/*
 * Splits an entry with a regular expression before the catalogue lookup: "Group12" becomes the
 * translated "Group%1" with 12 put in.
 */
#include "devicepage/GroupNames.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

const char kContext[] = "DeviceWidget";
// Read nowhere: it marks the text for the translation extractor, which cannot follow a context
// passed as a variable.
[[maybe_unused]] const char* const kNumberedGroup = QT_TRANSLATE_NOOP("DeviceWidget", "Group%1");

} // namespace

QString groupDisplayName(const QString& entry)
{
    static const QRegularExpression numbered(QStringLiteral("^Group(\\d+)$"));
    const QRegularExpressionMatch match = numbered.match(entry);
    if (match.hasMatch())
        return QCoreApplication::translate(kContext, "Group%1").arg(match.captured(1));
    return QCoreApplication::translate(kContext, entry.toUtf8().constData());
}
