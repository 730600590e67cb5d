// Device-info records as discovery writes them from the consumer's information: each transport block, texts cut
// or missing, the 16-byte user name, the device type by model series, and the text conversions.

#include "ApiFixture.h"
#include "DeviceInfoRecord.h"

#include <cstring>

using namespace sdktest;
using namespace VYKGENICAM;

namespace {

// Checks how discovery turns a device's information into a fixed-size record. The DeviceRecords
// cases fill a FakeInfo, pass it through a QelCam_DiscoveryDevices call into a list prefilled with
// 0xAB, and compare the fields of the record that comes back. A byte still 0xAB was left alone by
// the conversion, while a zero was written by it. The DeviceRecordRules cases need no device: they
// call the qelsdk conversion functions directly with tables of inputs and expected results.
std::string Field(const char* field, size_t size)
{
    // strnlen stops at the terminator or at the field's size, so a field filled to its last byte
    // is not read past its end.
    return std::string(field, strnlen(field, size));
}

class DeviceRecords : public ApiFixture {
protected:
    // Discovers one device into a list whose bytes were 0xAB before, and returns its record.
    _QEL_DEVICE_INFO_ DiscoverOne(FakeInfo* info)
    {
        // Set takes over the reference that GigeInfo created and gives it up at the next Set, so a
        // test must neither release the info itself nor touch it after discovering another one.
        discovery.Set({info});
        auto list = std::make_unique<_QEL_DEVICE_INFO_LIST_>();
        // Without this fill, a byte the conversion skips could not be told from one it set to
        // zero.
        std::memset(list.get(), 0xAB, sizeof *list);
        EXPECT_EQ(QelCam_DiscoveryDevices(list.get(), 0), 0);
        EXPECT_EQ(list->count, 1u);
        // Returned by value, because the list is freed when this method ends.
        return list->devices[0];
    }
};

TEST_F(DeviceRecords, GigeBlock)
{
    FakeInfo* info = GigeInfo("SN-GIGE-1", "LxD2-M05");
    info->accessStatus = 1;
    info->userName = "line 7";
    // Address and MAC texts are kept under info keys, not in members; a key left out makes
    // GetExtInfo return null.
    info->ext = {{InfoKey_CameraIp, "192.168.1.10"},
                 {InfoKey_CameraMac, "02:56:59:4b:0:a1"},
                 {InfoKey_CameraSubnetMask, "255.255.255.0"},
                 {InfoKey_CameraGateway, "192.168.1.1"},
                 {InfoKey_AdapterName, "enp3s0"},
                 {InfoKey_AdapterIp, "192.168.1.2"},
                 {InfoKey_AdapterSubnetMask, "255.255.0.0"}};
    const _QEL_DEVICE_INFO_ r = DiscoverOne(info);
    const _QEL_GIGE_DEVICE_INFO_& g = r.transport.gige;
    EXPECT_EQ(r.tlType, 1u);
    EXPECT_EQ(r.devType, 2);
    EXPECT_EQ(Field(r.devId, 256), "gige-SN-GIGE-1");
    // The status is a character: access status 1 becomes '0', not the number 0.
    EXPECT_EQ(g.accessStatus, '0');
    EXPECT_EQ(Field(g.displayName, 64), "VYK LxD2-M05 (SN-GIGE-1)");
    EXPECT_EQ(Field(g.manufacturerName, 32), "VYK");
    EXPECT_EQ(Field(g.modelName, 32), "LxD2-M05");
    EXPECT_EQ(Field(g.deviceVersion, 32), "1.0.0");
    EXPECT_EQ(Field(g.userDefinedName, 16), "line 7");
    EXPECT_EQ(Field(g.serialNumber, 16), "SN-GIGE-1");
    // Groups may have one digit and lower-case letters: "0" becomes 0x00 and "a1" becomes 0xA1.
    const uint8_t mac[6] = {0x02, 0x56, 0x59, 0x4B, 0x00, 0xA1};
    EXPECT_EQ(std::memcmp(g.macAddress, mac, 6), 0);
    EXPECT_EQ(g.reserved0, 0xAB) << "not written";
    // The first number of the text lands in the lowest byte: 192, 168, 1, 10 are C0, A8, 01, 0A,
    // which gives 0x0A01A8C0.
    EXPECT_EQ(g.currentIp, 0x0A01A8C0u);
    EXPECT_EQ(g.currentSubnetMask, 0x00FFFFFFu);
    EXPECT_EQ(g.defaultGateway, 0x0101A8C0u);
    EXPECT_EQ(g.adapterIp, 0x0201A8C0u);
    // The adapter's mask and address differ from the camera's, so a mix-up of the two sets of keys
    // would fail here.
    EXPECT_EQ(g.adapterMask, 0x0000FFFFu);
    EXPECT_EQ(Field(g.adapterName, 260), "enp3s0");
    EXPECT_EQ(g.reserved1[0], 0xAB);
}

TEST_F(DeviceRecords, Usb3AndCameraLinkBlocks)
{
    FakeInfo* usb = GigeInfo("SN-U3V-1");
    // The transport type alone selects the USB3 block; the remaining texts are still those
    // GigeInfo set, hence the model LxD2-M05 below.
    usb->tlType = QelCam_TLType_Usb3;
    usb->accessStatus = 4;
    usb->ext = {{InfoKey_U3VGuid, "{guid-1}"}, {InfoKey_U3VInfo1100, "5000"}, {InfoKey_U3VInfo1101, "3"}};
    const _QEL_DEVICE_INFO_ u = DiscoverOne(usb);
    EXPECT_EQ(u.transport.usb3.accessStatus, '1');
    EXPECT_EQ(Field(u.transport.usb3.serialNumber, 64), "SN-U3V-1");
    EXPECT_EQ(Field(u.transport.usb3.modelName, 64), "LxD2-M05");
    EXPECT_EQ(Field(u.transport.usb3.deviceGuid, 64), "{guid-1}");
    EXPECT_EQ(Field(u.transport.usb3.producerInfo1100, 64), "5000");
    EXPECT_EQ(Field(u.transport.usb3.producerInfo1101, 64), "3");
    EXPECT_EQ(u.transport.usb3.reserved[0], 0xAB);

    // Both Camera Link types must fill the same block, while tlType keeps the value it was given.
    for (int32_t tl : {int32_t(QelCam_TLType_CL), int32_t(QelCam_TLType_CL_CAM_ONLY)}) {
        FakeInfo* cl = GigeInfo("SN-CL-1");
        cl->tlType = tl;
        cl->accessStatus = 1;
        // Leading space, plus sign and trailing letter are all tolerated: the text reads as 258,
        // or 0x102, and the one-byte field keeps 0x02.
        cl->ext = {{InfoKey_CLInfo1201, " +258x"},
                   {InfoKey_CLSerialPresent, "1"},
                   {InfoKey_CLBaudRate, "115200"},
                   {InfoKey_CLManufacturer, "maker"},
                   {InfoKey_CLFamily, "family"},
                   {InfoKey_CLModel, "model-25"},
                   {InfoKey_CLVersion, "v26"},
                   {InfoKey_CLSerialNumber, "serial-27"},
                   {InfoKey_CLProtocolDeviceId, std::string(300, 'p')},
                   {InfoKey_CLPortId, "VYKMV#CL_GRABBER#SERIALG1"}};
        const _QEL_DEVICE_INFO_ r = DiscoverOne(cl);
        const _QEL_CL_DEVICE_INFO_& c = r.transport.cl;
        SCOPED_TRACE(tl);
        EXPECT_EQ(r.tlType, static_cast<uint32_t>(tl));
        // This is the number 0 although the info's status is 1, which the GigE block would show as
        // the character '0'.
        EXPECT_EQ(c.accessStatus, 0);
        EXPECT_EQ(Field(c.serialNumber, 64), "SN-CL-1");
        EXPECT_EQ(c.clInfo21, 2) << "258, low byte";
        EXPECT_EQ(c.clSerialLink, 1);
        EXPECT_EQ(c.reserved0, 0xAB);
        EXPECT_EQ(c.clInfo30, 115200u);
        EXPECT_EQ(Field(c.clInfo23, 64), "maker");
        EXPECT_EQ(Field(c.clInfo24, 64), "family");
        EXPECT_EQ(Field(c.clInfo25, 64), "model-25");
        EXPECT_EQ(Field(c.clInfo26, 64), "v26");
        EXPECT_EQ(Field(c.clInfo27, 64), "serial-27");
        // 300 characters are cut to 255, leaving the last of the 256 bytes for the terminator.
        EXPECT_EQ(Field(c.clInfo28, 256), std::string(255, 'p'));
        EXPECT_EQ(Field(c.grabberSerialKey, 64), "VYKMV#CL_GRABBER#SERIALG1");
        EXPECT_EQ(c.reserved1[0], 0xAB);
    }
}

TEST_F(DeviceRecords, OtherTransportsGetAZeroBlock)
{
    for (int32_t tl : {int32_t(QelCam_TLType_CXP), int32_t(QelCam_TLType_PCI), int32_t(0x40000)}) {
        FakeInfo* info = GigeInfo("SN-X");
        info->tlType = tl;
        const _QEL_DEVICE_INFO_ r = DiscoverOne(info);
        EXPECT_EQ(r.tlType, static_cast<uint32_t>(tl));
        EXPECT_EQ(Field(r.devId, 256), "gige-SN-X");
        // The list held 0xAB before, so zeros prove that the whole block was cleared, not skipped;
        // the type and the identifier outside it are filled as usual.
        const std::vector<uint8_t> zeros(sizeof r.transport.bytes, 0);
        EXPECT_EQ(std::memcmp(r.transport.bytes, zeros.data(), zeros.size()), 0) << "tlType " << tl;
    }
}

TEST_F(DeviceRecords, LongMissingAndFullLengthTexts)
{
    // With 25 characters, the serial number is longer than its 16-byte field.
    FakeInfo* info = GigeInfo("0123456789ABCDEF-too-long");
    info->id = std::string(300, 'i');
    info->model = std::string(40, 'm');
    // An empty optional makes the getter return null, unlike an empty string, which is a text that
    // is present.
    info->vendor.reset();
    info->display.reset();
    info->version.reset();
    info->userName = "sixteen-bytes-16"; // exactly the field: no terminator
    const _QEL_DEVICE_INFO_ r = DiscoverOne(info);
    const _QEL_GIGE_DEVICE_INFO_& g = r.transport.gige;
    // Ordinary texts keep one byte for the terminator: 300 characters become 255 here, and the 40
    // of the model become 31.
    EXPECT_EQ(Field(r.devId, 256), std::string(255, 'i'));
    EXPECT_EQ(Field(g.modelName, 32), std::string(31, 'm'));
    // A missing text is written as an empty one; had the field been skipped, Field would return 32
    // bytes of 0xAB.
    EXPECT_EQ(Field(g.manufacturerName, 32), "");
    EXPECT_EQ(Field(g.displayName, 64), "");
    EXPECT_EQ(Field(g.deviceVersion, 32), "");
    // Read with an explicit length, since the name takes all 16 bytes and no terminator ends it.
    EXPECT_EQ(std::string(g.userDefinedName, 16), "sixteen-bytes-16");
    EXPECT_EQ(std::string(g.serialNumber, 16), "0123456789ABCDEF") << "directly after the user name";
    // A missing address is written as zero, whereas a missing MAC leaves its bytes as they were.
    // Code that reads the record cannot treat the two alike.
    EXPECT_EQ(g.currentIp, 0u) << "no address known";
    EXPECT_EQ(g.macAddress[0], 0xAB) << "no MAC known: not written";
    // A longer user name fills the field with its first 16 bytes; a 64-byte one fills the USB3 field.
    info = GigeInfo("SN-2");
    // The name has 18 bytes, so the cut falls just after the second hyphen.
    info->userName = "seventeen-bytes-17";
    EXPECT_EQ(std::string(DiscoverOne(info).transport.gige.userDefinedName, 16), "seventeen-bytes-");
    info = GigeInfo("SN-3");
    info->tlType = QelCam_TLType_Usb3;
    info->userName = std::string(64, 'u');
    EXPECT_EQ(std::string(DiscoverOne(info).transport.usb3.userDefinedName, 64), std::string(64, 'u'));
}

// A serial number as long as its field is kept whole (the device is looked up again by it), without a terminator;
// a longer one keeps the field's first bytes; a shorter one keeps its terminator.
TEST_F(DeviceRecords, SerialNumberFillsItsField)
{
    struct Case {
        uint32_t tlType;
        std::string serial;
        std::string field; // the field's bytes, terminator included where there is room for one
    };
    // The lengths lie one below, at and one above each field size: 15, 16 and 17 for GigE, 63, 64
    // and 65 for USB3. The first row passes an explicit length of 16 because the string would
    // otherwise end before its '\0'.
    const Case cases[] = {
        {QelCam_TLType_Gige, "E24M0500000001A", std::string("E24M0500000001A\0", 16)},
        {QelCam_TLType_Gige, "E24M05000000001A", "E24M05000000001A"},
        {QelCam_TLType_Gige, "E24M05000000001AB", "E24M05000000001A"},
        {QelCam_TLType_Usb3, std::string(63, 's'), std::string(63, 's') + '\0'},
        {QelCam_TLType_Usb3, std::string(64, 's'), std::string(64, 's')},
        {QelCam_TLType_Usb3, std::string(65, 's'), std::string(64, 's')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.serial);
        FakeInfo* info = GigeInfo(c.serial);
        info->tlType = c.tlType;
        const _QEL_DEVICE_INFO_ r = DiscoverOne(info);
        const char* field = c.tlType == QelCam_TLType_Gige ? r.transport.gige.serialNumber : r.transport.usb3.serialNumber;
        // Compares as many bytes as the row expects, so the short serials have their terminator
        // checked too.
        EXPECT_EQ(std::string(field, c.field.size()), c.field);
        // What the record's readers take from it: the text up to the terminator or the field's end.
        const size_t size = c.tlType == QelCam_TLType_Gige ? 16 : 64;
        EXPECT_EQ(Field(field, size), c.serial.substr(0, size));
    }
}

TEST(DeviceRecordRules, DeviceTypeByModelSeries)
{
    // The match is on a case-sensitive prefix, and the hyphen counts where the series has one:
    // "LxL3D-" gives 3 but "LxL3D" gives 2. "LPX" needs no hyphen. Unknown, empty and null models
    // fall back to 2.
    const std::pair<const char*, int32_t> cases[] = {
        {"LxL3D-100", 3}, {"LxL3D-", 3}, {"LPX", 3},  {"LPX9", 3}, {"LP3D-A", 3}, {"LxF3D-2", 4},  {"LxS3D-1", 5},
        {"LxL3D", 2},     {"LP", 2},     {"LP3D", 2}, {"", 2},     {nullptr, 2},  {"LxD2-M05", 2}, {"lxl3d-1", 2}};
    for (const auto& [model, type] : cases)
        EXPECT_EQ(qelsdk::DeviceTypeOfModel(model), type) << (model ? model : "null");
}

TEST(DeviceRecordRules, AccessStatusCharacters)
{
    // Status 1 gives '0', 0 and 3 give '3', and 2, 4, 5 and 6 give '1'. The values above that, 7
    // and 1000, give '2'.
    const std::pair<int32_t, char> cases[] = {{1, '0'}, {0, '3'}, {3, '3'}, {2, '1'},   {4, '1'},
                                              {5, '1'}, {6, '1'}, {7, '2'}, {1000, '2'}};
    for (const auto& [status, c] : cases)
        EXPECT_EQ(qelsdk::AccessStatusChar(status), c) << status;
}

TEST(DeviceRecordRules, AddressTexts)
{
    const std::pair<const char*, uint32_t> ips[] = {{"192.168.1.10", 0x0A01A8C0u},
                                                    {"0.0.0.0", 0},
                                                    {"255.255.255.255", 0xFFFFFFFFu},
                                                    {"10.0.0.1", 0x0100000Au},
                                                    {"1.2.3", 0},
                                                    {"1.2.3.4.5", 0},
                                                    {"1.2.3.256", 0},
                                                    {"01.002.3.4", 0x04030201u},
                                                    {" 1.2.3.4", 0},
                                                    {"1.2.3.4 ", 0},
                                                    {"1..3.4", 0},
                                                    {"1234.1.1.1", 0},
                                                    {"a.b.c.d", 0},
                                                    {"", 0},
                                                    {nullptr, 0}};
    for (const auto& [text, value] : ips)
        EXPECT_EQ(qelsdk::IpTextToUint32(text), value) << (text ? text : "null");
    EXPECT_EQ(qelsdk::Uint32ToIpText(0x0A01A8C0u), "192.168.1.10");

    struct MacCase {
        const char* text;
        // False means the text is refused and the destination must stay untouched; bytes is then
        // not looked at.
        bool written;
        uint8_t bytes[6];
    };
    // Valid text has six groups of one or two hex digits separated by colons; "002" fails for its
    // third digit.
    const MacCase macs[] = {{"02:56:59:4B:00:01", true, {0x02, 0x56, 0x59, 0x4B, 0x00, 0x01}},
                            {"a:b:c:d:e:f", true, {0xA, 0xB, 0xC, 0xD, 0xE, 0xF}},
                            {"02:56:59:4B:00", false, {}},
                            {"02:56:59:4B:00:01:02", false, {}},
                            {"02-56-59-4B-00-01", false, {}},
                            {"002:56:59:4B:00:01", false, {}},
                            {"0g:56:59:4B:00:01", false, {}},
                            {nullptr, false, {}}};
    for (const MacCase& c : macs) {
        uint8_t dest[6];
        std::memset(dest, 0xEE, sizeof dest);
        qelsdk::MacTextToBytes(dest, c.text);
        // For a refused text the first byte is enough: "02:56:59:4B:00" turns out too short only
        // at its end, so an unchanged 0xEE shows that the earlier groups were not stored on the
        // way.
        if (c.written)
            EXPECT_EQ(std::memcmp(dest, c.bytes, 6), 0) << c.text;
        else
            EXPECT_EQ(dest[0], 0xEE) << (c.text ? c.text : "null");
    }

    // Leading spaces and one sign are accepted, then digits up to the first other character, so "
    // -7x" is -7. With no digit directly after the sign, as in "- 1", the result is 0. The last
    // row needs more than 32 bits.
    const std::pair<const char*, int64_t> numbers[] = {{"42", 42},   {"  -7x", -7}, {"+3", 3},
                                                       {"", 0},      {"x1", 0},     {"9600", 9600},
                                                       {nullptr, 0}, {"- 1", 0},    {"4294967296", 1ll << 32}};
    for (const auto& [text, value] : numbers)
        EXPECT_EQ(qelsdk::DecimalTextToInt64(text), value) << (text ? text : "null");
}

} // namespace
