/*
 * Checks how a discovery record becomes a device entry, how the entry forms its identifier, and
 * which identifiers it accepts as its own. Records built from a fake camera go in through
 * FillFromDiscovery; the tests then compare the entry's fields, its GetID text and the answers of
 * IsDevice, and turn entries back into records with ToDiscoveryRecord. The identifier joins model,
 * MAC address, serial number and adapter address, with the camera address added when the entry
 * asks for it. Fixed-size record fields may be full and have no terminator, which several cases
 * exercise.
 */
#include "DeviceInfo.h"
#include "FakeGevEngine.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace GenTL;
using gentltest::FakeCamera;
using gentltest::MakeRecord;
using gentltest::NetAddress;

namespace {

// Fields not set here keep the defaults of FakeCamera; the adapter name eth0 expected in the round
// trip is one of them.
CDeviceInfo Example()
{
    FakeCamera camera;
    camera.model = "GC-100";
    camera.serial = "SN123";
    camera.vendor = "Maker";
    const uint8_t mac[6] = {0x00, 0x11, 0x1C, 0x02, 0xA3, 0x4F};
    std::memcpy(camera.mac, mac, 6);
    camera.adapterIp = "192.168.1.2";
    camera.ip = "192.168.1.5";
    CDeviceInfo info;
    info.FillFromDiscovery(MakeRecord(camera));
    return info;
}

// 192.168.1.2 held in network byte order, read as a number.
const std::string kAdapter = std::to_string(NetAddress("192.168.1.2"));

} // namespace

TEST(DeviceInfoTest, IdAndDisplayName)
{
    const CDeviceInfo info = Example();
    const std::string id = info.GetID();
    // One zero byte belongs to the returned string, after the last "##". Comparing as std::string
    // sees it, whereas passing c_str() on, as other tests do, drops it.
    EXPECT_EQ(id, "GC-100@00-11-1C-02-A3-4F[SN123]##" + kAdapter + "##" + std::string(1, '\0'));
    // The bytes 192, 168, 1, 2 lie in memory in that order, and read as a little-endian number
    // they are 0x0201A8C0, which is 33663168.
    EXPECT_EQ(kAdapter, "33663168");
    EXPECT_EQ(info.GetDisplayName(), "Maker:GC-100:SN123@192.168.1.5");

    // Without a serial number, or with an adapter address of 0, no identifier is formed and the
    // result is empty.
    CDeviceInfo noSerial = info;
    noSerial.m_strDeviceSerialNumber.clear();
    EXPECT_EQ(noSerial.GetID(), "");
    CDeviceInfo noAdapter = info;
    noAdapter.m_iAdapterIPAddress = 0;
    EXPECT_EQ(noAdapter.GetID(), "");
}

TEST(DeviceInfoTest, IsDeviceTable)
{
    const CDeviceInfo info = Example();
    // A model alone is enough, while a full identifier must agree in MAC address, serial number
    // and adapter. Colons may stand for the dashes, but lower-case hex digits do not match. An
    // adapter part that is no number, or one too large for 64 bits like the row of nines, is a
    // mismatch and is not ignored.
    const struct {
        std::string id;
        bool match;
    } cases[] = {
        {"GC-100@00-11-1C-02-A3-4F[SN123]##" + kAdapter + "##", true},
        {"GC-100@00-11-1C-02-A3-4F[SN123]##" + std::to_string(NetAddress("10.0.0.1")) + "##", false},
        {"GC-100@00:11:1C:02:A3:4F[SN123]##" + kAdapter + "##", true},
        {"GC-100@00-11-1c-02-a3-4f[SN123]##" + kAdapter + "##", false},
        {"GC-100@00-11-1C-02-A3-4F[SN999]##" + kAdapter + "##", false},
        {"GC-100##" + kAdapter + "##", true},
        {"GC-100", true},
        {"GC-100@anything", true},
        {"GC-200", false},
        {"GC-100@00-11-1C-02-A3-4F[SN123]", true}, // no adapter part: the entry's own adapter stands
        {"GC-100@00-11-1C-02-A3-4F[SN123]##abc##", false},
        {"GC-100@00-11-1C-02-A3-4F[SN123]##99999999999999999999##", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(info.IsDevice(c.id.c_str()), c.match) << c.id;
    EXPECT_FALSE(info.IsDevice(nullptr));
}

// An entry that the interface names by its camera address (no serial number, or one another listed entry shares)
// carries the address after the adapter part, where a parse that reads the adapter between the first "##" and the
// last '#' still finds the adapter; an identifier with an address names only the camera there.
TEST(DeviceInfoTest, AnIdentifierWithACameraAddressNamesOnlyTheCameraThere)
{
    CDeviceInfo named = Example();
    named.m_strDeviceSerialNumber.clear();
    // The flag lets GetID name an entry that has no serial number: the brackets stay empty and the
    // camera address follows the last "##". The adapter address is still required, as the next
    // case shows.
    named.m_bIDNamesCameraAddress = true;
    const std::string bare = "GC-100@00-11-1C-02-A3-4F[]##" + kAdapter + "##";
    EXPECT_EQ(named.GetID(), bare + "192.168.1.5" + std::string(1, '\0'));
    CDeviceInfo noAdapter = named;
    noAdapter.m_iAdapterIPAddress = 0;
    EXPECT_EQ(noAdapter.GetID(), "");

    const CDeviceInfo plain = Example();
    const std::string own = "GC-100@00-11-1C-02-A3-4F[SN123]##" + kAdapter + "##";
    // The entry member is a reference, so both entries have to outlive the table.
    const struct {
        const CDeviceInfo& entry;
        std::string id;
        bool match;
    } cases[] = {
        {named, bare + "192.168.1.5", true},
        {named, bare + "192.168.1.6", false},
        {named, bare, true}, // without an address, as the plain parse reads it
        {named, "GC-100##" + kAdapter + "##192.168.1.5", true},
        {named, "GC-100##" + kAdapter + "##192.168.1.6", false},
        {plain, own + "192.168.1.5", true},
        {plain, own + "192.168.1.50", false},
        {plain, own + "x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.entry.IsDevice(c.id.c_str()), c.match) << c.id;
}

// Model and serial number contain the very characters that separate the parts of an identifier.
// Whatever GetID makes of them, IsDevice has to recognise on the same entry.
TEST(DeviceInfoTest, TheIdHandedOutAlwaysNamesItsDevice)
{
    const struct {
        std::string model, serial;
    } cases[] = {{"A@B", "S1"}, {"M#1", "S##2"}, {"M[1]", "S[2]"}, {"M", "S]"}};
    for (const auto& c : cases) {
        FakeCamera camera;
        camera.model = c.model;
        camera.serial = c.serial;
        CDeviceInfo info;
        info.FillFromDiscovery(MakeRecord(camera));
        EXPECT_TRUE(info.IsDevice(info.GetID().c_str())) << info.GetID();
    }
}

TEST(DeviceInfoTest, DiscoveryTextsAreBoundedAndSanitised)
{
    GEVDiscoveryParam record = MakeRecord(FakeCamera{});
    // With the field full to its last byte, the reader has to stop at the field's size, not at a
    // terminator.
    std::memset(record.Model, 'M', sizeof record.Model); // 32 characters, no terminator
    std::memset(record.AdapterName, 'a', sizeof record.AdapterName);
    // The user-defined name ends at its first control character (below 32, or 127); other bytes stay.
    const struct {
        // The UTF-8 literals below are split before the letter d, because d is a hex digit and
        // would otherwise be taken into the escape.
        const char* name;
        const char* kept;
    } names[] = {
        {"Linie S\xC3\xBC"
         "d",
         "Linie S\xC3\xBC"
         "d"}, // UTF-8
        {"Line\xE4xyz", "Line\xE4xyz"},
        {"Line\x7Fxyz", "Line"},
        {"Line\x1Fxyz", "Line"},
        {"Line\txyz", "Line"},
    };
    CDeviceInfo info;
    for (const auto& name : names) {
        // The name is copied without a terminator, so the field is cleared first; otherwise the
        // tail of a longer name would stay behind a shorter one.
        std::memset(record.UserDefinedName, 0, sizeof record.UserDefinedName);
        std::memcpy(record.UserDefinedName, name.name, std::strlen(name.name));
        info.FillFromDiscovery(record);
        EXPECT_EQ(info.m_strDeviceUserID, name.kept);
        EXPECT_EQ(info.m_strDeviceDisplayName, name.kept);
    }
    EXPECT_EQ(info.m_strDeviceModelName, std::string(32, 'M'));
    EXPECT_EQ(info.m_szAdapterName, std::string(32, 'a'));
    EXPECT_EQ(info.m_strDeviceMACAddress, "00:11:22:33:44:55");
    // The upper half holds the first four bytes as a little-endian word, 00 11 22 33 becoming
    // 0x33221100. The lower half is 44 55 followed by two zero bytes.
    EXPECT_EQ(info.m_iDeviceMACAddress, 0x3322110044550000ULL);

    // The same entry is filled again, so the name left from the loop must be replaced: the user ID
    // becomes empty and the display name falls back to the model.
    std::memset(record.UserDefinedName, 0, sizeof record.UserDefinedName);
    info.FillFromDiscovery(record);
    EXPECT_EQ(info.m_strDeviceUserID, "");
    EXPECT_EQ(info.m_strDeviceDisplayName, std::string(32, 'M')) << "the model names a camera without a name";
}

TEST(DeviceInfoTest, DiscoveryRecordRoundTrip)
{
    CDeviceInfo info = Example();
    // The status has one byte in the record, so 1000, which is 0x3E8, is stored as 0xE8 or 232.
    info.m_AvailableDeviceAccessStatus = 1000;
    // The record is made from a copy, so a field that copying left out would show up in the
    // comparisons below.
    const CDeviceInfo copy(info);
    const GEVDiscoveryParam record = copy.ToDiscoveryRecord();
    EXPECT_EQ(record.IP, NetAddress("192.168.1.5"));
    EXPECT_STREQ(record.Model, "GC-100");
    EXPECT_STREQ(record.SN, "SN123");
    EXPECT_STREQ(record.AdapterName, "eth0") << "the copy keeps the adapter name";
    const uint8_t mac[6] = {0x00, 0x11, 0x1C, 0x02, 0xA3, 0x4F};
    EXPECT_EQ(std::memcmp(record.MAC, mac, 6), 0);
    EXPECT_EQ(record.status, static_cast<uint8_t>(1000 & 0xFF));

    // A serial number and a user name as long as their 16-byte fields fill them whole; longer ones keep 16 bytes.
    const struct {
        // The last row is one character short of the field, so the explicit length 16 is needed to
        // include the zero byte that fills it up.
        std::string text, field;
    } full[] = {{"E24M05000000001A", "E24M05000000001A"},
                {"E24M05000000001AB", "E24M05000000001A"},
                {"E24M0500000001A", std::string("E24M0500000001A\0", 16)}};
    for (const auto& c : full) {
        SCOPED_TRACE(c.text);
        CDeviceInfo named = Example();
        named.m_strDeviceSerialNumber = c.text;
        named.m_strDeviceUserID = c.text;
        const GEVDiscoveryParam whole = named.ToDiscoveryRecord();
        // A full field has no terminator, so the string is built from the field's size; reading it
        // as a C string could run on into the next field.
        EXPECT_EQ(std::string(whole.SN, sizeof whole.SN), c.field);
        EXPECT_EQ(std::string(whole.UserDefinedName, sizeof whole.UserDefinedName), c.field);
        // Read back as the consumer and the device list do: up to the field's end.
        CDeviceInfo back;
        back.FillFromDiscovery(whole);
        // Texts of 16 characters or fewer come back unchanged, while the one of 17 loses its last
        // character.
        EXPECT_EQ(back.m_strDeviceSerialNumber, c.text.substr(0, 16));
    }
}
