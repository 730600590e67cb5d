/*
 * Translates the consumer's camera information into the fixed-size record that API callers
 * receive, and converts addresses and numbers between text and binary. FillDeviceRecord sets the
 * transport type first, because that type selects which block writer runs; the writers then fetch
 * each text from the camera information and pass it through the copy and parse helpers. Those
 * helpers accept missing or malformed text without reporting an error, so a field ends up empty,
 * zero or, for the MAC address, unchanged. Nothing here keeps state between calls.
 */
#include "DeviceInfoRecord.h"

#include "ModelSeries.h"
#include "RecordText.h"

#include <cctype>
#include <cstdio>
#include <cstring>

using namespace VYKGENICAM;

namespace qelsdk {

namespace {

// A text cut to the field's size minus one and terminated; a missing text is written empty.
void CopyText(char* field, size_t size, const char* text)
{
    // The size must be at least 1, or size - 1 would wrap around. With a 16-byte field and a
    // 20-character text, 15 characters are copied and field[15] becomes the terminator. Bytes
    // behind the terminator keep what they held.
    const size_t n = text ? strnlen(text, size - 1) : 0;
    if (n)
        std::memcpy(field, text, n);
    field[n] = '\0';
}

// The user-defined name and the serial number fill their whole field, without a terminator, when they are as long
// as the field: a GigE Vision device's 16-byte serial or name uses all 16 bytes, and a reader must stay findable by
// its full serial. Readers of the record stop at the field's end.
void CopyWholeField(char* field, size_t size, const char* text)
{
    // The length reaches the size only when no terminator lies within the first size bytes. For a
    // 16-byte field, 16 or more characters fill it whole, while 15 go through CopyText and end
    // with a terminator.
    const size_t n = text ? strnlen(text, size) : 0;
    if (n == size) {
        std::memcpy(field, text, size);
        return;
    }
    CopyText(field, size, text);
}

// The six texts every transport block has, each in a field of its block's size.
template <typename Block> void WriteCommonTexts(Block& block, ICameraInfo& info)
{
    // Each sizeof gives the field's own capacity, which holds only while these members are arrays;
    // for a pointer member it would be the pointer's size.
    CopyText(block.displayName, sizeof block.displayName, info.GetDisplayName());
    CopyText(block.manufacturerName, sizeof block.manufacturerName, info.GetVendorName());
    CopyText(block.modelName, sizeof block.modelName, info.GetModelName());
    CopyText(block.deviceVersion, sizeof block.deviceVersion, info.GetDeviceVersion());
    CopyWholeField(block.userDefinedName, sizeof block.userDefinedName, info.GetUserDefinedName());
    CopyWholeField(block.serialNumber, sizeof block.serialNumber, info.GetSerialNumber());
}

void WriteGigeBlock(_QEL_GIGE_DEVICE_INFO_& gige, ICameraInfo& info)
{
    gige.accessStatus = AccessStatusChar(info.GetAccessStatus());
    WriteCommonTexts(gige, info);
    MacTextToBytes(gige.macAddress, info.GetExtInfo(InfoKey_CameraMac));
    gige.currentIp = IpTextToUint32(info.GetExtInfo(InfoKey_CameraIp));
    gige.currentSubnetMask = IpTextToUint32(info.GetExtInfo(InfoKey_CameraSubnetMask));
    gige.defaultGateway = IpTextToUint32(info.GetExtInfo(InfoKey_CameraGateway));
    gige.adapterIp = IpTextToUint32(info.GetExtInfo(InfoKey_AdapterIp));
    gige.adapterMask = IpTextToUint32(info.GetExtInfo(InfoKey_AdapterSubnetMask));
    CopyText(gige.adapterName, sizeof gige.adapterName, info.GetExtInfo(InfoKey_AdapterName));
}

void WriteUsb3Block(_QEL_USB3_DEVICE_INFO_& usb3, ICameraInfo& info)
{
    usb3.accessStatus = AccessStatusChar(info.GetAccessStatus());
    WriteCommonTexts(usb3, info);
    CopyText(usb3.deviceGuid, sizeof usb3.deviceGuid, info.GetExtInfo(InfoKey_U3VGuid));
    CopyText(usb3.producerInfo1100, sizeof usb3.producerInfo1100, info.GetExtInfo(InfoKey_U3VInfo1100));
    CopyText(usb3.producerInfo1101, sizeof usb3.producerInfo1101, info.GetExtInfo(InfoKey_U3VInfo1101));
}

void WriteCameraLinkBlock(_QEL_CL_DEVICE_INFO_& cl, ICameraInfo& info)
{
    // This is the number zero, not the character '0' that AccessStatusChar returns for status 1;
    // the camera's status is not asked for here.
    cl.accessStatus = 0;
    WriteCommonTexts(cl, info);
    // The number arrives as decimal text and only its low 8 bits are kept, so "256" would be
    // stored as 0, just like a missing text.
    cl.clInfo21 = static_cast<uint8_t>(DecimalTextToInt64(info.GetExtInfo(InfoKey_CLInfo1201)));
    cl.clSerialLink = static_cast<uint8_t>(DecimalTextToInt64(info.GetExtInfo(InfoKey_CLSerialPresent)));
    CopyText(cl.clInfo23, sizeof cl.clInfo23, info.GetExtInfo(InfoKey_CLManufacturer));
    CopyText(cl.clInfo24, sizeof cl.clInfo24, info.GetExtInfo(InfoKey_CLFamily));
    CopyText(cl.clInfo25, sizeof cl.clInfo25, info.GetExtInfo(InfoKey_CLModel));
    CopyText(cl.clInfo26, sizeof cl.clInfo26, info.GetExtInfo(InfoKey_CLVersion));
    CopyText(cl.clInfo27, sizeof cl.clInfo27, info.GetExtInfo(InfoKey_CLSerialNumber));
    CopyText(cl.clInfo28, sizeof cl.clInfo28, info.GetExtInfo(InfoKey_CLProtocolDeviceId));
    CopyText(cl.grabberSerialKey, sizeof cl.grabberSerialKey, info.GetExtInfo(InfoKey_CLPortId));
    cl.clInfo30 = static_cast<uint32_t>(DecimalTextToInt64(info.GetExtInfo(InfoKey_CLBaudRate)));
}

// One to `maxDigits` digits of the base at text[i]; their value, or -1 when there are none.
int ReadDigits(const char* text, size_t& i, int maxDigits, int base)
{
    int value = 0, digits = 0;
    // The index belongs to the caller and ends on the first character not consumed. In base 16,
    // "1A" gives 1, then 1 * 16 + 10 = 26. The terminator is not a digit, so the loop cannot run
    // past the end of the text.
    while (digits < maxDigits) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            break;
        value = value * base + digit;
        ++digits;
        ++i;
    }
    return digits ? value : -1;
}

// `count` groups of digits separated by `separator`, and nothing else.
bool ReadGroups(const char* text, int count, char separator, int maxDigits, int base, int* groups)
{
    size_t i = 0;
    for (int g = 0; g < count; ++g) {
        // If the text ends early, the terminator differs from the separator and the function
        // returns at once, so nothing behind it is read. An overlong group fails here too: of
        // "1921.0.0.1" three digits are taken, and the next character is '1', not '.'.
        if (g > 0 && text[i++] != separator)
            return false;
        groups[g] = ReadDigits(text, i, maxDigits, base);
        if (groups[g] < 0)
            return false;
    }
    // Trailing characters make the whole text invalid. Groups may already be written by then, so
    // callers use the array only after true.
    return text[i] == '\0';
}

} // namespace

int32_t DeviceTypeOfModel(const char* modelName)
{
    return ModelSeriesDeviceType(modelName);
}

char AccessStatusChar(int32_t accessStatus)
{
    // The results are characters, not numbers, and several statuses share one, so the original
    // status cannot be recovered from the record.
    switch (accessStatus) {
    case 1:
        return '0';
    case 0:
    case 3:
        return '3';
    case 2:
    case 4:
    case 5:
    case 6:
        return '1';
    default:
        return '2'; // above 6, as GenTL's unsigned value
    }
}

uint32_t IpTextToUint32(const char* text)
{
    int groups[4];
    if (!text || !ReadGroups(text, 4, '.', 3, 10, groups))
        return 0;
    uint32_t value = 0;
    for (int g = 3; g >= 0; --g) {
        // A part above 255 is no address (it would spill into its neighbour).
        if (groups[g] > 255)
            return 0;
        value = value << 8 | static_cast<uint32_t>(groups[g]);
    }
    return value;
}

void MacTextToBytes(uint8_t* dest, const char* text)
{
    int groups[6];
    // The bytes are written only after all six groups have been read, so the destination is never
    // half filled. Two hex digits reach at most 255, so the casts below lose nothing.
    if (!dest || !text || !ReadGroups(text, 6, ':', 2, 16, groups))
        return;
    for (int j = 0; j < 6; ++j)
        dest[j] = static_cast<uint8_t>(groups[j]);
}

std::string Uint32ToIpText(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", value & 0xFF, value >> 8 & 0xFF, value >> 16 & 0xFF,
                  value >> 24 & 0xFF);
    return text;
}

int64_t DecimalTextToInt64(const char* text)
{
    if (!text)
        return 0;
    size_t i = 0;
    // The cast matters: isspace is undefined for negative values other than EOF, which a plain
    // char above 127 may become.
    while (std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    bool negative = false;
    if (text[i] == '+' || text[i] == '-')
        negative = text[i++] == '-';
    // Accumulated without sign, so an overlong number wraps instead of overflowing.
    uint64_t value = 0;
    // Reading stops at the first other character, without an error: " -42abc" gives -42 and "abc"
    // gives 0.
    while (text[i] >= '0' && text[i] <= '9')
        value = value * 10 + static_cast<uint64_t>(text[i++] - '0');
    // Negating in unsigned arithmetic also works for the smallest 64-bit value, whose magnitude
    // has no signed counterpart.
    return static_cast<int64_t>(negative ? 0 - value : value);
}

void FillDeviceRecord(_QEL_DEVICE_INFO_& record, ICameraInfo& info)
{
    record.tlType = static_cast<uint32_t>(info.GetTLType());
    record.devType = DeviceTypeOfModel(info.GetModelName());
    CopyText(record.devId, sizeof record.devId, info.GetDeviceIdentifier());
    switch (record.tlType) {
    case QelCam_TLType_Gige:
        WriteGigeBlock(record.transport.gige, info);
        break;
    case QelCam_TLType_Usb3:
        WriteUsb3Block(record.transport.usb3, info);
        break;
    case QelCam_TLType_CL:
    case QelCam_TLType_CL_CAM_ONLY:
        WriteCameraLinkBlock(record.transport.cl, info);
        break;
    default:
        // Other transports have no writer here, so the block is cleared and a reused record shows
        // nothing of an earlier device.
        std::memset(record.transport.bytes, 0, sizeof record.transport.bytes);
        break;
    }
}

std::string RecordModelText(const _QEL_DEVICE_INFO_& record)
{
    const auto& t = record.transport;
    switch (record.tlType) {
    case QelCam_TLType_Gige:
        return FieldText(t.gige.modelName, sizeof t.gige.modelName);
    case QelCam_TLType_Usb3:
        return FieldText(t.usb3.modelName, sizeof t.usb3.modelName);
    // For Camera Link the model comes from clInfo25, filled from InfoKey_CLModel, and not from the
    // common modelName field.
    case QelCam_TLType_CL:
        return FieldText(t.cl.clInfo25, sizeof t.cl.clInfo25);
    default:
        return {};
    }
}

const char* TransportShortName(uint32_t tlType)
{
    // The results are string literals, so they stay valid without an owner; an unlisted type gives
    // an empty text, never null.
    switch (tlType) {
    case QelCam_TLType_Gige:
        return "GigE";
    case QelCam_TLType_Usb3:
        return "Usb3";
    case QelCam_TLType_CL:
        return "CL";
    case QelCam_TLType_CXP:
        return "CXP";
    case QelCam_TLType_IIDC:
        return "IIDC";
    case QelCam_TLType_UVC:
        return "UVC";
    case QelCam_TLType_CLHS:
        return "CLHS";
    case QelCam_TLType_Ethernet:
        return "Ethernet";
    case QelCam_TLType_PCI:
        return "PCI";
    case QelCam_TLType_CL_CAM_ONLY:
        return "CL_CAM_ONLY";
    default:
        return "";
    }
}

} // namespace qelsdk
