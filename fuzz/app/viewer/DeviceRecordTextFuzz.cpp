// The panel's readers of a reader's discovery record and group texts: any bytes give names within their byte
// limit, cut between characters, a picture name that stays one safe file name, and slave rows of non-empty parts.
#include "devices/DeviceRecordText.h"

#include <QelCamDefines.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    _QEL_GIGE_DEVICE_INFO_ gige;
    std::memset(&gige, 0, sizeof gige);
    std::memcpy(&gige, data, std::min(size, sizeof gige));

    const QString name = recordtext::fieldText(gige.userDefinedName, 16);
    const QString model = recordtext::fieldText(gige.modelName, 32);
    if (name.toUtf8().size() > 16 || model.toUtf8().size() > 32)
        __builtin_trap();
    // never half a surrogate pair at the end
    if (!name.isEmpty() && name.back().isHighSurrogate())
        __builtin_trap();

    const QString picture = recordtext::versionPictureName(recordtext::fieldText(gige.deviceVersion));
    if (!picture.isEmpty()
        && (picture.contains(QLatin1Char('/')) || picture.contains(QLatin1Char('\\')) || picture.contains(QLatin1String(".."))
            || !picture.endsWith(QLatin1String(".png"))))
        __builtin_trap();

    const QString list = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(std::min<std::size_t>(size, 1 << 16)));
    for (const auto& row : recordtext::slaveRows(list)) {
        if (row.first < 1 || row.second.isEmpty() || row.second.contains(QLatin1Char(';')))
            __builtin_trap();
    }
    return 0;
}
