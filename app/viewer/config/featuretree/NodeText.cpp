/*
 * Bounds what is read from the camera API's fixed-size records: text lengths, entry counts and
 * string terminators.
 */
#include "config/featuretree/NodeText.h"

#include <QByteArray>

#include <algorithm>

QString fieldText(const char* field, std::size_t size)
{
    // qstrnlen stops at the first NUL or after size bytes, whichever comes first.
    return QString::fromUtf8(field, static_cast<int>(qstrnlen(field, static_cast<uint>(size))));
}

int enumEntryCount(const _QEL_ENUM_VALUE_& value)
{
    return static_cast<int>(std::min<uint32_t>(value.nSupportedNum, QEL_CAM_MAX_ENUM_ENTRIES));
}

_QEL_NODE_INFO_ terminatedRecord(const _QEL_NODE_INFO_& record)
{
    _QEL_NODE_INFO_ copy = record;
    // A text that fills its whole field gives up its last byte to the terminator.
    copy.strName[sizeof copy.strName - 1] = '\0';
    copy.strDescription[sizeof copy.strDescription - 1] = '\0';
    return copy;
}
