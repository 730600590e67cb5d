// The reader of the program's settings files (main settings, password store, transfer settings, device groups,
// the update tool's settings): any bytes read without decoding a serialized value, and the same each time (a key
// refused on one line may still be read from a later one: the last line of a key holds, as in Qt's reader).
#include "lxviewercore/PlainIni.h"

#include <cstddef>
#include <cstdint>

namespace {

bool plain(const QVariant& value)
{
    switch (value.type()) {
    case QVariant::Invalid:
    case QVariant::String:
    case QVariant::StringList:
    case QVariant::ByteArray:
        return true;
    case QVariant::List:
        for (const QVariant& item : value.toList()) {
            if (item.type() == QVariant::List || !plain(item))
                return false;
        }
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    for (LxViewer::IniText text : {LxViewer::IniText::Latin1, LxViewer::IniText::Utf8}) {
        QStringList refused;
        const QSettings::SettingsMap map = LxViewer::readPlainIni(bytes, text, &refused);
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (!plain(it.value()))
                __builtin_trap();
        }
        if (LxViewer::readPlainIni(bytes, text) != map)
            __builtin_trap();
    }
    return 0;
}
