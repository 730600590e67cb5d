#include "outside/projecttransfer/ExportFileName.h"

#include "projects/ProjectRules.h"

#include <QDir>
#include <QFileInfo>

namespace projecttransfer {

namespace {
const QString kSuffix = QStringLiteral(".lxp");

bool unsafe(QChar c)
{
    return projects::isForbiddenNameChar(c) || c.category() == QChar::Other_Control ||
           c.category() == QChar::Other_Format || c == QChar(0x2028) || c == QChar(0x2029);
}

QString trimmed(QString text)
{
    auto edge = [](QChar c) { return c == QLatin1Char('.') || c.isSpace(); };
    while (!text.isEmpty() && edge(text.front()))
        text.remove(0, 1);
    while (!text.isEmpty() && edge(text.back()))
        text.chop(1);
    return text;
}
} // namespace

QString exportFileName(const QString& name, int index)
{
    QString clean;
    for (QChar c : name) {
        if (!unsafe(c))
            clean += c;
    }
    clean = trimmed(projects::cutToBytes(trimmed(clean), 200));
    if (clean.isEmpty())
        clean = index > 0 ? QStringLiteral("Project%1").arg(index) : QStringLiteral("Project");
    return clean + kSuffix;
}

QString freeExportPath(const QString& folder, const QString& fileName)
{
    const QDir dir(folder);
    QString base = fileName;
    if (base.endsWith(kSuffix))
        base.chop(kSuffix.size());
    for (int n = 1; n < 1000; ++n) {
        const QString candidate =
            dir.filePath(n == 1 ? base + kSuffix : QStringLiteral("%1 (%2)%3").arg(base).arg(n).arg(kSuffix));
        if (!QFileInfo::exists(candidate) && !QFileInfo(candidate).isSymLink())
            return candidate;
    }
    return QString();
}

} // namespace projecttransfer
