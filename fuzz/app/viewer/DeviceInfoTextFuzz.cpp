// Device-info texts from arbitrary record bytes: never past a field, never a split character, and a cut of
// well-formed UTF-8 stays well-formed.
#include "frame/DeviceInfoText.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t maxBytes = data[0] % 40;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const std::size_t length = size - 1;

    const std::size_t cut = utf8PrefixLength(text, length, maxBytes);
    if (cut > maxBytes || cut > length)
        std::abort();
    const QByteArray whole(text, static_cast<int>(length));
    const QByteArray prefix(text, static_cast<int>(cut));
    if (QString::fromUtf8(whole).toUtf8() == whole && QString::fromUtf8(prefix).toUtf8() != prefix)
        std::abort();

    _QEL_DEVICE_INFO_ info;
    std::memset(&info, 0, sizeof info);
    info.tlType = QelCam_TLType_Gige;
    std::memcpy(&info.transport.gige, text, std::min(length, sizeof info.transport.gige));
    const QString tab = deviceTabText(info);
    // Address, "(", a name of at most 32 bytes (each byte at most one character), ")".
    if (tab.size() > 15 + 2 + 32)
        std::abort();
    (void)boundedFieldText(info.transport.gige.adapterName);
    return 0;
}
