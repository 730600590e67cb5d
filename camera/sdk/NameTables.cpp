/*
 * Translates numeric codes of the camera API and of PFNC pixel formats into constant texts and
 * answers two feature questions: whether a format is mono and which legacy names a feature may
 * have. Each enumeration has a table of value and name rows, searched by lookup, or by
 * lookupSigned where the code arrives signed. The large pixel-format table is searched by halves
 * instead and therefore depends on its order. The tables are constant, so the functions share no
 * changing state and can be called from several threads in any order.
 */
#include "NameTables.h"

#include <QelCamDefines.h>

#include <algorithm>
#include <cstring>
#include <iterator>

namespace qelsdk {

namespace {

// One row of a table. Values are unsigned, so a negative enumerator in a braced row is a narrowing
// error at compile time and cannot wrap unnoticed.
struct ValueName {
    uint32_t value;
    const char* name;
};

// Rows must ascend by value, with 0 first, because PixelFormatName searches by halves. The
// assertion below checks how many rows there are, not their order.
constexpr ValueName kPixelFormats[] = {
    {0, "PixelTypeUnknown"},
#include "PixelFormatNames.inc"
};
static_assert(std::size(kPixelFormats) == 256, "PixelTypeUnknown and 255 PFNC names");

// Not in ascending order (0x01100005 stands before 0x010C0006), so IsMonoPixelFormat has to walk
// the list and cannot search it by halves.
constexpr uint32_t kMonoFormats[] = {0x01080001, 0x01080002, 0x01100003, 0x010C0004, 0x01100005, 0x010C0006,
                                     0x01100025, 0x01100007, 0x010A0046, 0x010C0047, 0x010E0104};

// Walks the rows from the start, so their order matters only if two share a value; then the first
// wins. N comes from the array itself, so a table can grow without a count to update. The result
// points at static text, which callers must not free.
template <size_t N> const char* lookup(const ValueName (&table)[N], uint32_t value)
{
    for (const ValueName& e : table)
        if (e.value == value)
            return e.name;
    return "Invalid";
}

// In this and the following enumeration tables the text is typed out beside its enumerator, and
// the compiler does not check that the two agree. A code without a row comes out as "Invalid", so
// a new enumerator needs a row of its own.
constexpr ValueName kNodeMapKinds[] = {{QelCam_DeviceXml_Camera, "QelCam_DeviceXml_Camera"},
                                       {QelCam_DeviceXml_Card, "QelCam_DeviceXml_Card"},
                                       {QelCam_DeviceXml_TL, "QelCam_DeviceXml_TL"},
                                       {QelCam_DeviceXml_IF, "QelCam_DeviceXml_IF"},
                                       {QelCam_DeviceXml_DS, "QelCam_DeviceXml_DS"}};
constexpr ValueName kGrabStrategies[] = {{QelCam_GrabStrategy_OneByOne, "QelCam_GrabStrategy_OneByOne"},
                                         {QelCam_GrabStrategy_Latest, "QelCam_GrabStrategy_Latest"},
                                         {QelCam_GrabStrategy_Upcoming, "QelCam_GrabStrategy_Upcoming"}};
constexpr ValueName kGrabModes[] = {{QelCam_GrabMode_LP3D_None, "QelCam_GrabMode_LP3D_None"},
                                    {QelCam_GrabMode_LP3D_Image, "QelCam_GrabMode_LP3D_Image"},
                                    {QelCam_GrabMode_LP3D_Contour, "QelCam_GrabMode_LP3D_Contour"},
                                    {QelCam_GrabMode_LP3D_BatchContour, "QelCam_GrabMode_LP3D_BatchContour"}};
constexpr ValueName kTLTypes[] = {{QelCam_TLType_Unknown, "QelCam_TLType_Unknown"},
                                  {QelCam_TLType_Gige, "QelCam_TLType_Gige"},
                                  {QelCam_TLType_Usb3, "QelCam_TLType_Usb3"},
                                  {QelCam_TLType_CL, "QelCam_TLType_CL"},
                                  {QelCam_TLType_CXP, "QelCam_TLType_CXP"},
                                  {QelCam_TLType_IIDC, "QelCam_TLType_IIDC"},
                                  {QelCam_TLType_UVC, "QelCam_TLType_UVC"},
                                  {QelCam_TLType_CLHS, "QelCam_TLType_CLHS"},
                                  {QelCam_TLType_Ethernet, "QelCam_TLType_Ethernet"},
                                  {QelCam_TLType_PCI, "QelCam_TLType_PCI"},
                                  {QelCam_TLType_CL_CAM_ONLY, "QelCam_TLType_CL_CAM_ONLY"}};
constexpr ValueName kDeviceTypes[] = {{QelCam_DeviceType_Unknown, "QelCam_DeviceType_Unknown"},
                                      {QelCam_DeviceType_2D, "QelCam_DeviceType_2D"},
                                      {QelCam_DeviceType_3DLP, "QelCam_DeviceType_3DLP"},
                                      {QelCam_DeviceType_3DFP, "QelCam_DeviceType_3DFP"},
                                      {QelCam_DeviceType_3DLS, "QelCam_DeviceType_3DLS"}};
constexpr ValueName kNodeTypes[] = {
    {QelCam_NodeType_Unknown, "QelCam_NodeType_Unknown"},  {QelCam_NodeType_Bool, "QelCam_NodeType_Bool"},
    {QelCam_NodeType_Int, "QelCam_NodeType_Int"},          {QelCam_NodeType_Float, "QelCam_NodeType_Float"},
    {QelCam_NodeType_Enum, "QelCam_NodeType_Enum"},        {QelCam_NodeType_Cmd, "QelCam_NodeType_Cmd"},
    {QelCam_NodeType_String, "QelCam_NodeType_String"},    {QelCam_NodeType_Category, "QelCam_NodeType_Category"},
    {QelCam_NodeType_Register, "QelCam_NodeType_Register"}};
constexpr ValueName kAccessModes[] = {{QelCam_NodeAccessMode_NI, "QelCam_NodeAccessMode_NI"},
                                      {QelCam_NodeAccessMode_NA, "QelCam_NodeAccessMode_NA"},
                                      {QelCam_NodeAccessMode_WO, "QelCam_NodeAccessMode_WO"},
                                      {QelCam_NodeAccessMode_RO, "QelCam_NodeAccessMode_RO"},
                                      {QelCam_NodeAccessMode_RW, "QelCam_NodeAccessMode_RW"},
                                      {QelCam_NodeAccessMode_Unknown, "QelCam_NodeAccessMode_Unknown"},
                                      {QelCam_NodeAccessMode_CycleDetect, "QelCam_NodeAccessMode_CycleDetect"}};
constexpr ValueName kNameSpaces[] = {{QelCam_NodeNameSpace_Custom, "QelCam_NodeNameSpace_Custom"},
                                     {QelCam_NodeNameSpace_Standard, "QelCam_NodeNameSpace_Standard"},
                                     {QelCam_NodeNameSpace_Unknown, "QelCam_NodeNameSpace_Unknown"}};
constexpr ValueName kVisibilities[] = {{QelCam_NodeVisibility_Beginner, "QelCam_NodeVisibility_Beginner"},
                                       {QelCam_NodeVisibility_Expert, "QelCam_NodeVisibility_Expert"},
                                       {QelCam_NodeVisibility_Guru, "QelCam_NodeVisibility_Guru"},
                                       {QelCam_NodeVisibility_Invisible, "QelCam_NodeVisibility_Invisible"},
                                       {QelCam_NodeVisibility_Unknown, "QelCam_NodeVisibility_Unknown"}};
// These rows hold display texts, not enumerator spellings. QelCam_PayloadMode_Unknown is a listed
// code and gives "Unknown mode", while a code without a row gives "Invalid".
constexpr ValueName kPayloadModes[] = {{QelCam_PayloadMode_Unknown, "Unknown mode"},
                                       {QelCam_PayloadMode_2D, "2D mode"},
                                       {QelCam_PayloadMode_Image, "Image mode"},
                                       {QelCam_PayloadMode_Contour, "Contour mode"},
                                       {QelCam_PayloadMode_BatchContour, "BatchContour mode"},
                                       {QelCam_PayloadMode_ACC, "ACC mode"},
                                       {QelCam_PayloadMode_FP3D, "FP3D mode"},
                                       {QelCam_PayloadMode_LS3D, "LS3D mode"}};
// The codes are plain numbers here, not enumerators, so a renumbering elsewhere would not reach
// this table.
constexpr ValueName kDataTypes[] = {{0, "uchar"}, {1, "char"},  {2, "ushort"}, {3, "short"},
                                    {4, "int"},   {5, "float"}, {6, "double"}};

// NodeMapAccessor::IsAvailable writes out the same four names and two suffixes, so a change here
// has to be made there too. The order of the suffixes is the order in which the names are
// returned.
constexpr const char* kAliasedFeatures[] = {"ExposureTime", "Gain", "TriggerDelay", "AcquisitionFrameRate"};
constexpr const char* kAliasSuffixes[] = {"Abs", "Raw"};

// Signed values outside a table must not wrap onto an entry.
template <size_t N> const char* lookupSigned(const ValueName (&table)[N], int32_t value)
{
    // The cast alone would turn -1 into 4294967295, which would match a row holding that code.
    return value < 0 ? "Invalid" : lookup(table, static_cast<uint32_t>(value));
}

} // namespace

const char* PixelFormatName(uint32_t pixelFormat)
{
    const auto* end = std::end(kPixelFormats);
    // Finds the first row whose value is not below the code. For an unlisted code that is the next
    // larger row, or the end if the code is above them all, so the result is tested against the
    // end before it is read and then compared for equality.
    const auto* it = std::lower_bound(std::begin(kPixelFormats), end, pixelFormat,
                                      [](const ValueName& e, uint32_t v) { return e.value < v; });
    return it != end && it->value == pixelFormat ? it->name : "Invalid";
}

bool IsMonoPixelFormat(uint32_t pixelFormat)
{
    return std::find(std::begin(kMonoFormats), std::end(kMonoFormats), pixelFormat) != std::end(kMonoFormats);
}

const char* NodeMapKindName(int32_t kind)
{
    return lookupSigned(kNodeMapKinds, kind);
}
const char* GrabStrategyName(int32_t strategy)
{
    return lookupSigned(kGrabStrategies, strategy);
}
const char* GrabModeLP3DName(int32_t mode)
{
    return lookupSigned(kGrabModes, mode);
}
const char* TLTypeName(uint32_t tlType)
{
    // The code is already unsigned, so it needs no test for negative values.
    return lookup(kTLTypes, tlType);
}
const char* DeviceTypeName(int32_t deviceType)
{
    return lookupSigned(kDeviceTypes, deviceType);
}
const char* NodeTypeName(int32_t type)
{
    return lookupSigned(kNodeTypes, type);
}
const char* NodeAccessModeName(int32_t mode)
{
    return lookupSigned(kAccessModes, mode);
}
const char* NodeNameSpaceName(int32_t nameSpace)
{
    return lookupSigned(kNameSpaces, nameSpace);
}
const char* NodeVisibilityName(int32_t visibility)
{
    return lookupSigned(kVisibilities, visibility);
}
const char* PayloadModeName(int32_t mode)
{
    return lookupSigned(kPayloadModes, mode);
}
const char* DataTypeName(int32_t type)
{
    return lookupSigned(kDataTypes, type);
}

// Unlike DeviceTypeName, this gives an empty text for the unknown, 3DFP and 3DLS types as well as
// for codes outside the enumeration, so an empty result does not tell these apart.
const char* ShortDeviceTypeName(int32_t deviceType)
{
    switch (deviceType) {
    case QelCam_DeviceType_2D:
        return "2D";
    case QelCam_DeviceType_3DLP:
        return "3DLP";
    default:
        return "";
    }
}

// "Gain" gives "GainAbs" and then "GainRaw"; "gain" and "GainAuto" give an empty list, as the
// whole name is compared with its case. The name passed in is not part of the result.
std::vector<std::string> LegacyFeatureNames(const std::string& name)
{
    std::vector<std::string> names;
    for (const char* aliased : kAliasedFeatures)
        if (name == aliased)
            for (const char* suffix : kAliasSuffixes)
                names.push_back(name + suffix);
    return names;
}

} // namespace qelsdk
