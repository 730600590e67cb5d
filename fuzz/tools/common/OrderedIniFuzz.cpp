// The tools' ordered settings files (written in the caller's order, read back by the tools and the user's
// editor): any value survives escaping, and whatever a file holds, written back, reads the same again.
#include "lxtool/OrderedIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <unistd.h>

namespace {

QString tempFile(const char* name)
{
    return QDir::temp().filePath(QStringLiteral("ordered_ini_fuzz_%1_%2").arg(::getpid()).arg(QLatin1String(name)));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QString text = QString::fromUtf8(bytes);
    if (lxtool::OrderedIni::unescape(lxtool::OrderedIni::escape(text)) != text)
        __builtin_trap();

    const QString input = tempFile("in.ini"), output = tempFile("out.ini");
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes);
    file.close();
    lxtool::OrderedIni::Entries entries, again;
    if (lxtool::OrderedIni::read(input, entries) && lxtool::OrderedIni::write(output, entries) &&
        (!lxtool::OrderedIni::read(output, again) || again != entries))
        __builtin_trap();
    QFile::remove(input);
    QFile::remove(output);
    return 0;
}
