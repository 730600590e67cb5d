// The device manager panel's groups file: any text as a serial number comes back from its key, and whatever a
// file holds reads without failing and, written back, reads the same again.
#include "devices/DeviceGroupFile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstddef>
#include <cstdint>

namespace {

QString tempFile(const char* name)
{
    return QDir::temp().filePath(
        QStringLiteral("device_group_fuzz_%1_%2").arg(QCoreApplication::applicationPid()).arg(QLatin1String(name)));
}

// The program reads the file with its application object in place; so does the target, or a value of a GUI type
// would stop it rather than show what the reader does with it.
void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "viewer_device_group_file_fuzz";
    static char* argv[] = {name, nullptr};
    static QGuiApplication application(argc, argv);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    ensureApplication();
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const QString text = QString::fromUtf8(bytes);
    if (devicegroups::serialOfKey(devicegroups::fileKey(text)) != text)
        __builtin_trap();

    const QString input = tempFile("in.ini"), output = tempFile("out.ini");
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(bytes);
    file.close();
    const QMap<QString, QString> groups = devicegroups::readGroups(input);
    QFile::remove(output);
    if (devicegroups::writeGroups(output, groups) && devicegroups::readGroups(output) != groups)
        __builtin_trap();
    QFile::remove(input);
    QFile::remove(output);
    return 0;
}
