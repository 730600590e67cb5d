// Parameter access by feature name: thin translations between Qt types and the camera API's node functions on the
// reader's own node map (kind Camera). Reads write their outputs only when they succeed.
#include "IDeviceManagerPrivate.h"

#include "CameraApi.h"
#include "Device.h"

#include <QByteArray>

#include <climits>
#include <memory>
#include <vector>

using namespace LxViewer;

namespace {

// Each Ex call below passes this source; getNodes and getNodeType take no such argument.
constexpr QelXmlSource kCamera = QelCam_DeviceXml_Camera;

// Clamps to the range of int: with a 32-bit int, 3,000,000,000 becomes 2,147,483,647, where a
// plain cast would typically give -1,294,967,296.
int saturatedInt(int64_t value)
{
    return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : static_cast<int>(value);
}

// strnlen stops at size, so a field filled to its last byte without a terminator is not read past
// its end.
QString nodeText(const char* text, std::size_t size)
{
    return QString::fromUtf8(text, static_cast<int>(strnlen(text, size)));
}

} // namespace

// Hands the API result back unchanged, so a setter can wrap its call in one return statement. Only
// a write that returned 0 is reported to the Device; a refused one leaves no trace there.
long IDeviceManagerPrivate::noteWrite(const Ref& device, const QString& name, long result)
{
    if (result == 0)
        device->noteWrite(name);
    return result;
}

// Asks twice: the call with a null array yields the count, the second fills a vector of that size.
// The caller's list is cleared only after both succeed, so a failure leaves its old names in
// place.
long IDeviceManagerPrivate::getNodeList(Device* device, QList<QString>& names)
{
    Ref d = acquire(device);
    if (!d)
        return -1;
    const CameraApi& api = cameraApi();
    unsigned int count = 0;
    const int sized = api.getNodes(d->handle(), nullptr, &count);
    if (sized != 0)
        return sized;
    std::vector<_QEL_NODE_INFO_> nodes(count);
    const int result = api.getNodes(d->handle(), nodes.data(), &count);
    if (result == 0) {
        names.clear();
        // The second call receives count by pointer and may change it, while the vector keeps the
        // size from the first call; checking both keeps the index inside the vector.
        for (unsigned int i = 0; i < count && i < nodes.size(); ++i)
            names.append(nodeText(nodes[i].strName, sizeof(nodes[i].strName)));
    }
    return result;
}

// Unknown stands for a Device that could not be acquired as well as for a failed query, so callers
// cannot tell the two apart.
QelCamNodeType IDeviceManagerPrivate::getNodeType(Device* device, const QString& name)
{
    Ref d = acquire(device);
    if (!d)
        return QelCam_NodeType_Unknown;
    int type = 0;
    // The temporary from toUtf8 lives until the end of the full expression, so its pointer stays
    // valid throughout the call. The other calls here that convert the name inline rely on the
    // same rule.
    if (cameraApi().getNodeType(d->handle(), name.toUtf8().constData(), &type) != 0)
        return QelCam_NodeType_Unknown;
    return static_cast<QelCamNodeType>(type);
}

// NI is the answer for every failure, so a node that cannot be queried looks the same as one
// reported with that mode.
QelCamNodeAccessMode IDeviceManagerPrivate::getNodeAccessMode(Device* device, const QString& name)
{
    Ref d = acquire(device);
    if (!d)
        return QelCam_NodeAccessMode_NI;
    int mode = QelCam_NodeAccessMode_NI;
    if (cameraApi().getNodeAccessModeEx(d->handle(), kCamera, name.toUtf8().constData(), &mode) != 0)
        return QelCam_NodeAccessMode_NI;
    return static_cast<QelCamNodeAccessMode>(mode);
}

long IDeviceManagerPrivate::getParamBool(Device* device, const QString& name, bool& value)
{
    Ref d = acquire(device);
    if (!d)
        return -1;
    bool read = false;
    const int result = cameraApi().getBoolValueEx(d->handle(), kCamera, name.toUtf8().constData(), &read);
    if (result == 0)
        value = read;
    return result;
}

// The qint64 arguments select the 64-bit overload below, which does the read. Its results land in
// a local array first, so the caller's ints keep their values when it fails.
long IDeviceManagerPrivate::getParamInt(Device* device, const QString& name, int& value, int& min, int& max, int& inc)
{
    qint64 wide[4] = {};
    const long result = getParamInt(device, name, wide[0], wide[1], wide[2], wide[3]);
    if (result == 0) {
        // Saturated, not cut: a maximum of 2^63 - 1 ("no limit") stays the largest int.
        value = saturatedInt(wide[0]);
        min = saturatedInt(wide[1]);
        max = saturatedInt(wide[2]);
        inc = saturatedInt(wide[3]);
    }
    return result;
}

long IDeviceManagerPrivate::getParamInt(Device* device, const QString& name, qint64& value, qint64& min, qint64& max,
                                        qint64& inc)
{
    Ref d = acquire(device);
    if (!d)
        return -1;
    _QEL_INT_VALUE_ record{};
    const int result = cameraApi().getIntValueEx(d->handle(), kCamera, name.toUtf8().constData(), &record);
    if (result == 0) {
        value = record.nCurValue;
        min = record.nMin;
        max = record.nMax;
        inc = record.nInc;
    }
    return result;
}

// The API works in double and the results are narrowed to float, which holds about seven
// significant digits: 16,777,217 comes back as 16,777,216.
long IDeviceManagerPrivate::getParamFloat(Device* device, const QString& name, float& value, float& min, float& max,
                                          float& inc)
{
    Ref d = acquire(device);
    if (!d)
        return -1;
    _QEL_FLOAT_VALUE_ record{};
    const int result = cameraApi().getFloatValueEx(d->handle(), kCamera, name.toUtf8().constData(), &record);
    if (result == 0) {
        value = static_cast<float>(record.dCurValue);
        min = static_cast<float>(record.dMin);
        max = static_cast<float>(record.dMax);
        inc = static_cast<float>(record.dInc);
    }
    return result;
}

long IDeviceManagerPrivate::getParamEnum(Device* device, const QString& name, QString& current, QList<QString>& entries)
{
    Ref d = acquire(device);
    if (!d)
        return -1;
    // Allocated on the heap because the record carries a whole table of entries; make_unique also
    // zeroes it.
    auto record = std::make_unique<_QEL_ENUM_VALUE_>();
    const int result = cameraApi().getEnumValueEx(d->handle(), kCamera, name.toUtf8().constData(), record.get());
    entries.clear();
    if (result != 0)
        return result;
    // The count comes from the camera API, so it is capped before it is used to index the entry
    // table.
    const uint32_t count = std::min<uint32_t>(record->nSupportedNum, QEL_CAM_MAX_ENUM_ENTRIES);
    for (uint32_t i = 0; i < count; ++i) {
        const _QEL_ENUM_ENTRY_& entry = record->stSupportValue[i];
        const QString entryName = nodeText(entry.strSymbolic, sizeof(entry.strSymbolic));
        entries.append(entryName);
        // The current value is a number and is turned into text by finding its entry. If no entry
        // carries that number, current keeps what the caller passed in; if several do, the last
        // one wins.
        if (entry.nValue == record->nCurValue)
            current = entryName;
    }
    return result;
}

long IDeviceManagerPrivate::getParamString(Device* device, const QString& name, QString& value)
{
    Ref d = acquire(device);
    if (!d)
        return -1;
    // The call is given no buffer length, so the array has to keep the size the API defines for
    // string values.
    char text[QEL_CAM_STRING_VALUE_SIZE] = {};
    const int result = cameraApi().getStringValueEx(d->handle(), kCamera, name.toUtf8().constData(), text);
    if (result == 0)
        value = nodeText(text, sizeof(text));
    return result;
}

long IDeviceManagerPrivate::setParamBool(Device* device, const QString& name, bool value)
{
    Ref d = acquire(device);
    if (!d)
        return -1;
    return noteWrite(d, name, cameraApi().setBoolValueEx(d->handle(), kCamera, name.toUtf8().constData(), value));
}

// The cast picks the qint64 overload; without it the call would resolve to this function again and
// recurse without end.
long IDeviceManagerPrivate::setParamInt(Device* device, const QString& name, int value)
{
    return setParamInt(device, name, static_cast<qint64>(value));
}

// No range or increment check is made here: the API's result decides, and a value outside the
// node's limits is not adjusted first.
long IDeviceManagerPrivate::setParamInt(Device* device, const QString& name, const qint64& value)
{
    Ref d = acquire(device);
    if (!d)
        return -1;
    return noteWrite(d, name, cameraApi().setIntValueEx(d->handle(), kCamera, name.toUtf8().constData(), value));
}

// Widening to double is exact, but it keeps the float's rounding: 0.1f is sent as about
// 0.100000001.
long IDeviceManagerPrivate::setParamFloat(Device* device, const QString& name, float value)
{
    Ref d = acquire(device);
    if (!d)
        return -1;
    return noteWrite(d, name,
                     cameraApi().setFloatValueEx(d->handle(), kCamera, name.toUtf8().constData(), double(value)));
}

// The API writes an enum by number, so the entry list is read first to translate the text. The
// match is exact and case-sensitive, and the first matching entry is written. A failed read
// returns its own error code and nothing is written.
long IDeviceManagerPrivate::setParamEnum(Device* device, const QString& name, const QString& entry)
{
    Ref d = acquire(device);
    if (!d)
        return -1;
    // Held in a variable because both the read and the write use its pointer, in separate
    // statements.
    const QByteArray node = name.toUtf8();
    auto record = std::make_unique<_QEL_ENUM_VALUE_>();
    const int read = cameraApi().getEnumValueEx(d->handle(), kCamera, node.constData(), record.get());
    if (read != 0)
        return read;
    const uint32_t count = std::min<uint32_t>(record->nSupportedNum, QEL_CAM_MAX_ENUM_ENTRIES);
    for (uint32_t i = 0; i < count; ++i) {
        const _QEL_ENUM_ENTRY_& e = record->stSupportValue[i];
        if (nodeText(e.strSymbolic, sizeof(e.strSymbolic)) == entry)
            return noteWrite(d, name, cameraApi().setEnumValueEx(d->handle(), kCamera, node.constData(), e.nValue));
    }
    // An entry the reader does not list: writing some other value (such as 0) would change a setting unasked.
    return QelCam_ErrParameter;
}

long IDeviceManagerPrivate::setParamString(Device* device, const QString& name, const QString& value)
{
    Ref d = acquire(device);
    if (!d)
        return -1;
    return noteWrite(
        d, name,
        cameraApi().setStringValueEx(d->handle(), kCamera, name.toUtf8().constData(), value.toUtf8().constData()));
}

// A command that succeeded is reported through noteCommand, not noteWrite, so the Device can treat
// running a command differently from changing a value.
long IDeviceManagerPrivate::executeCMD(Device* device, const QString& name)
{
    Ref d = acquire(device);
    if (!d)
        return -1;
    const int result = cameraApi().setCommandValueEx(d->handle(), kCamera, name.toUtf8().constData());
    if (result == 0)
        d->noteCommand(name);
    return result;
}
