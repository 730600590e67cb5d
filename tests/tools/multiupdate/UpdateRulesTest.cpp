// The rules behind Lx MultiUpdate Tool's window, without widgets: subnet test, device type key, device records
// and their status, camera merging, status marks, group rows, the IP dialog's host number and address, the
// language of a later start.
#include "DeviceRecord.h"
#include "IpConfigRules.h"
#include "StartUp.h"
#include "SubnetTest.h"
#include "TableRules.h"

#include "qeltest/TempDir.h"

#include <QelCamDefines.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cstring>

using namespace multiupdate;

namespace {

// Turns a table's C string into a QString. An empty entry compares equal to a null QString as well
// as to an empty one, so these tables don't tell the two apart.
QString q(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(SubnetTest, Table)
{
    struct Case {
        const char *deviceIp, *deviceMask, *adapterIp, *adapterMask;
        bool same;
    };
    const Case cases[] = {
        {"192.168.1.10", "255.255.255.0", "192.168.1.200", "255.255.255.0", true},
        {"192.168.1.10", "255.255.255.0", "192.168.2.200", "255.255.255.0", false},
        // With two /24 masks only the network parts count, so network and broadcast addresses pass.
        {"192.168.1.0", "255.255.255.0", "192.168.1.200", "255.255.255.0", true},
        {"192.168.1.255", "255.255.255.0", "192.168.1.200", "255.255.255.0", true},
        // Other masks: each address must lie in the other's host range.
        {"10.0.0.0", "255.255.0.0", "10.0.9.1", "255.255.0.0", false},
        {"10.0.5.7", "255.255.0.0", "10.0.9.1", "255.255.255.0", false},
        {"10.0.9.7", "255.255.0.0", "10.0.9.1", "255.255.255.0", true},
        {"10.0.9.7", "255.255.0.0", "10.0.9.1", "255.255.0.0", true},
        {"192.168.1.10", "255.255.255.255", "192.168.1.10", "255.255.255.255", false},
        {"192.168.1.10", "255.255.255.254", "192.168.1.11", "255.255.255.0", false},
        {"192.168.1.10", "", "192.168.1.200", "255.255.255.0", false},
        {"192.168.1.10", "255.255.255.0", "192.168.1.200", "", false},
        {"192.168.1.010", "255.255.255.0", "192.168.1.200", "255.255.255.0", false},
        {"192.168.1", "255.255.255.0", "192.168.1.200", "255.255.255.0", false},
        {"192.168.1.10", "255.255.255.0", "", "255.255.255.0", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(isSameSubnet(q(c.deviceIp), q(c.deviceMask), q(c.adapterIp), q(c.adapterMask)), c.same)
            << c.deviceIp << "/" << c.deviceMask << " vs " << c.adapterIp << "/" << c.adapterMask;
    }
    EXPECT_EQ(firstHostAddress("10.0.9.77", "255.255.0.0"), "10.0.0.1");
    EXPECT_EQ(lastHostAddress("10.0.9.77", "255.255.0.0"), "10.0.255.254");
    EXPECT_EQ(lastHostAddress("10.0.9.77", "255.255.255.255"), "10.0.9.76") << "wraps: an empty range";
}

// The key needs exactly six parts between dashes: the second part, then the letters found in the
// sixth. Those letters come out in the fixed order U, E, B, W however the model writes them, so
// "EUBW" gives U_E_B_W and "WBE" gives E_B_W. Three or seven parts give an empty key, whereas an
// empty sixth part still gives the bare "M05".
TEST(DeviceTypeKey, Table)
{
    const std::pair<const char*, const char*> cases[] = {
        {"LxD2-M05-12-LQ-K5-E", "M05_E"},       {"LxD2-M05-12-LQ-K5-UW", "M05_U_W"},
        {"LxD2-M05-12-LQ-K5-WBE", "M05_E_B_W"}, {"LxD2-M05-12-LQ-K5-EUBW", "M05_U_E_B_W"},
        {"LxD2-M05-12--K5-E", "M05_E"}, // an empty part still counts
        {"LxD2-M05-12-LQ-K5-e", "M05"}, // letters are case-sensitive
        {"LxD2-M05-12-LQ-K5-", "M05"},          {"LxD2-M05-12", ""},
        {"LxD2-M05-12-LQ-K5-E-X", ""},          {"", ""},
    };
    for (const auto& [model, key] : cases)
        EXPECT_EQ(deviceTypeKey(q(model)), q(key)) << model;
}

QELBASE::QelScanDevices::DeviceInfo2_t readerAnswer(const char* ip, const char* mask, bool busy)
{
    QELBASE::QelScanDevices::DeviceInfo2_t info;
    info.adapter = "10.77.1.1";
    info.adapternetmask = "255.255.255.0";
    info.adaptergateway = "10.77.1.254";
    info.ipv4 = ip;
    info.netmask = mask;
    info.gateway = "10.77.1.254";
    info.macaddress = "02:56:59:4B:00:01";
    info.sn = "E24M05000001";
    info.producttype = "LxD2-M05-12-LQ-K5-E";
    info.ImageW = 1280;
    info.ImageH = 1024;
    info.busy = busy;
    return info;
}

TEST(ReaderRecord, StatusFromSubnetAndBusy)
{
    struct Case {
        const char *ip, *mask;
        bool busy;
        char status;
    };
    const Case cases[] = {
        {"10.77.1.2", "255.255.255.0", false, '0'},
        {"10.77.1.2", "255.255.255.0", true, '1'},
        {"192.168.50.7", "255.255.255.0", false, '2'},
        {"192.168.50.7", "255.255.255.0", true, '2'},
        {"10.77.1.2", "", false, '2'},
        {"not an address", "255.255.255.0", false, '2'},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readerRecord(readerAnswer(c.ip, c.mask, c.busy)).status, c.status) << c.ip << " busy " << c.busy;

    const DeviceRecord r = readerRecord(readerAnswer("10.77.1.2", "255.255.255.0", false));
    EXPECT_EQ(r.fullType, "LxD2-M05-12-LQ-K5-E");
    EXPECT_EQ(r.deviceType, "M05_E");
    // The key joins serial number and address with a colon, so the same serial number at another
    // address has another key. deviceKeys returns the same form further down.
    EXPECT_EQ(r.key(), "E24M05000001:10.77.1.2");
    EXPECT_EQ(r.adapterIp, "10.77.1.1");
    EXPECT_EQ(r.adapterGateway, "10.77.1.254");
    EXPECT_EQ(r.imageWidth, 1280);
    EXPECT_FALSE(r.isGige);
}

// Fills a GigE device record as the camera library would deliver it, with the access status passed
// through unchanged. Both masks are fixed at /24 and the gateway at 10.77.1.254.
_QEL_DEVICE_INFO_ cameraInfo(const char* serial, const char* model, const char* ip, const char* adapter, char access)
{
    _QEL_DEVICE_INFO_ info;
    // The zeroes terminate texts shorter than their field and leave the fields not set here at
    // zero. Without them the record would be built from whatever was on the stack.
    std::memset(&info, 0, sizeof info);
    info.tlType = QelCam_TLType_Gige;
    auto& g = info.transport.gige;
    // 16 characters fill the serial field without a terminator.
    std::memcpy(g.serialNumber, serial, std::min(std::strlen(serial), sizeof g.serialNumber));
    std::memcpy(g.modelName, model, std::min(std::strlen(model), sizeof g.modelName));
    // The bytes 0x0a and 0xff show that the text form pads to two digits and uses upper-case hex:
    // "0A:FF", not "a:ff".
    const uint8_t mac[6] = {0x02, 0x56, 0x59, 0x4b, 0x0a, 0xff};
    std::memcpy(g.macAddress, mac, 6);
    in_addr a{};
    inet_pton(AF_INET, ip, &a);
    g.currentIp = a.s_addr;
    inet_pton(AF_INET, adapter, &a);
    g.adapterIp = a.s_addr;
    inet_pton(AF_INET, "255.255.255.0", &a);
    g.currentSubnetMask = g.adapterMask = a.s_addr;
    inet_pton(AF_INET, "10.77.1.254", &a);
    g.defaultGateway = a.s_addr;
    g.accessStatus = access;
    return info;
}

TEST(CameraRecord, FieldsAndMerge)
{
    // This serial number has 16 characters and fills its field, so the conversion has to stop at
    // the field's width instead of looking for a terminator.
    const DeviceRecord c =
        cameraRecord(cameraInfo("E24M05000009ABCD", "LxD2-M05-12-LQ-K5-E", "10.77.1.30", "10.77.1.1", '3'));
    EXPECT_EQ(c.sn, "E24M05000009ABCD");
    EXPECT_EQ(c.deviceType, "M05_E");
    EXPECT_EQ(c.ip, "10.77.1.30");
    EXPECT_EQ(c.mask, "255.255.255.0");
    EXPECT_EQ(c.gateway, "10.77.1.254");
    EXPECT_EQ(c.adapterIp, "10.77.1.1");
    EXPECT_EQ(c.adapterMask, "255.255.255.0");
    // The library's defaultGateway belongs to the camera and goes to gateway; the adapter's own
    // gateway stays empty for a camera record.
    EXPECT_TRUE(c.adapterGateway.isEmpty());
    EXPECT_EQ(c.mac, "02:56:59:4B:0A:FF");
    EXPECT_EQ(c.status, '3');
    EXPECT_TRUE(c.isGige);

    // Same serial and adapter: the later record takes the first one's place; another adapter is another device.
    DevicesTypeMap map;
    DeviceRecord reader = readerRecord(readerAnswer("10.77.1.2", "255.255.255.0", false));
    DeviceRecord first =
        cameraRecord(cameraInfo("E24M05000009", "LxD2-M05-12-LQ-K5-E", "10.77.1.30", "10.77.1.1", '0'));
    DeviceRecord again =
        cameraRecord(cameraInfo("E24M05000009", "LxD2-M05-12-LQ-K5-E", "10.77.1.31", "10.77.1.1", '1'));
    DeviceRecord other = cameraRecord(cameraInfo("E24M05000009", "LxD2-M05-12-LQ-K5-E", "10.88.0.5", "10.88.0.1", '0'));
    mergeCameraRecord(map, first);
    // The reader is appended between the two merges so that the position shows: the second record
    // of the same camera must land at index 0, in front of the reader, and not at the end.
    map["M05_E"].append(reader);
    mergeCameraRecord(map, again);
    mergeCameraRecord(map, other);
    const QList<DeviceRecord>& group = map["M05_E"];
    ASSERT_EQ(group.size(), 3);
    EXPECT_EQ(group[0].ip, "10.77.1.31");
    EXPECT_EQ(group[1].sn, "E24M05000001");
    EXPECT_EQ(group[2].ip, "10.88.0.5");

    // The merge left status '1' on the first camera, so it drops out. The reader and the camera
    // behind the other adapter both have '0' and remain.
    const DevicesTypeMap connectable = connectableDevices(map);
    ASSERT_EQ(connectable.size(), 1);
    EXPECT_EQ(connectable["M05_E"].size(), 2) << "the occupied camera is not connectable";
    map["O12_U_E"].append(cameraRecord(cameraInfo("E1", "a-O12-b-c-d-EU", "10.77.1.40", "10.77.1.1", '2')));
    EXPECT_FALSE(connectableDevices(map).contains("O12_U_E")) << "a group without a connectable device is left out";
    // deviceKeys takes the groups in key order and the records in list order. It includes devices
    // that can't be connected: the first key belongs to the occupied camera and the last to the
    // one with status '2'.
    EXPECT_EQ(deviceKeys(map), QStringList({"E24M05000009:10.77.1.31", "E24M05000001:10.77.1.2",
                                            "E24M05000009:10.88.0.5", "E1:10.77.1.40"}));
    EXPECT_FALSE(isListedSerial("e24M05"));
    EXPECT_FALSE(isListedSerial(""));
}

TEST(RowMark, Table)
{
    struct Case {
        char status;
        const char* ip;
        bool held;
        RowMark::Mark mark;
        const char* name;
        const char* updateLine; // the update click's debug line of the camera
    };
    const char* const opened = "[MainWindow]:on_pushButton_update_clicked : 10.77.1.2, : 10.77.1.1";
    const Case cases[] = {
        {'0', "10.77.1.2", false, RowMark::Mark::None, "7", ""},
        {'0', "10.77.1.2", true, RowMark::Mark::Occupied, "occupy_7", ""},
        {'1', "10.77.1.2", false, RowMark::Mark::Occupied, "occupy_7", ""},
        {'2', "10.77.1.2", false, RowMark::Mark::Warning, "", ""},
        {'3', "10.77.1.2", false, RowMark::Mark::Occupied, "occupy_7", opened},
        {'3', "10.77.1.2", true, RowMark::Mark::Occupied, "occupy_7", ""}, // seen occupied: as '1'
        {'3', "192.168.9.2", false, RowMark::Mark::Warning, "", ""},
        {'x', "10.77.1.2", false, RowMark::Mark::Untouched, "", ""},
    };
    for (const Case& c : cases) {
        DeviceRecord r = readerRecord(readerAnswer(c.ip, "255.255.255.0", false));
        // The status is set by hand because readerRecord would derive '0' or '2' from the address,
        // which could not give the '1', '3' and 'x' rows.
        r.status = c.status;
        const RowMark mark = rowMark(r, c.held, 7);
        EXPECT_EQ(mark.mark, c.mark) << c.status << " " << c.ip << " held " << c.held;
        EXPECT_EQ(mark.labelName, q(c.name)) << c.status << " " << c.ip << " held " << c.held;
        // The label name carries the state: row 7 is named "7" when free and "occupy_7" when
        // occupied, and this test reads it back. The empty names of the warning and untouched rows
        // must not count as occupied.
        EXPECT_EQ(isOccupiedLabelName(mark.labelName), c.mark == RowMark::Mark::Occupied);
        EXPECT_EQ(openedInSubnetLine(r, c.held), q(c.updateLine)) << c.status << " " << c.ip << " held " << c.held;
    }
}

// A reader's text in the device list: control characters written out, everything else as received.
TEST(ShownText, ControlCharactersWrittenOut)
{
    // Controls become \x and two upper-case hex digits, including DEL and the C1 range. A
    // backslash is not doubled, so a received backslash looks the same as the start of a
    // written-out control. The NUL is built from a QChar because a C string would end at it.
    const struct {
        QString received, shown;
    } cases[] = {
        {"E24M05000001", "E24M05000001"},
        {QString::fromUtf8("LxD2-\x1b[31mred\x1b[0m"), "LxD2-\\x1B[31mred\\x1B[0m"},
        {"two\r\nlines\tand a bell\a", "two\\x0D\\x0Alines\\x09and a bell\\x07"},
        {QString(QChar(0)) + "nul and del" + QChar(0x7f), "\\x00nul and del\\x7F"},
        {QString(QChar(0x85)) + QString::fromUtf8("C1 and 中文 stay"), QString::fromUtf8("\\x85C1 and 中文 stay")},
        {"back\\slash", "back\\slash"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(multiupdate::shownText(c.received), c.shown) << c.shown.toStdString();
}

// A group takes its records plus two rows: the header and one row after the records. endRow is
// exclusive and is the next group's header row. Two records give header 0, records 1 and 2 and end
// 4; three more give header 4, records 5 to 7 and end 9.
TEST(GroupSpans, TwoAndThreeRecordsGiveNineRows)
{
    DevicesTypeMap map;
    const DeviceRecord r;
    map["A"] = {r, r};
    map["B"] = {r, r, r};
    const QList<GroupSpan> spans = groupSpans(map);
    ASSERT_EQ(spans.size(), 2);
    EXPECT_EQ(spans[0].headerRow, 0);
    EXPECT_EQ(spans[0].firstRow, 1);
    EXPECT_EQ(spans[0].endRow, 4);
    EXPECT_EQ(spans[1].headerRow, 4);
    EXPECT_EQ(spans[1].firstRow, 5);
    EXPECT_EQ(spans[1].endRow, 9);
}

TEST(IpDialogRules, HostNumberAndNewAddress)
{
    // A null second entry means refused. The host number is one to three digits with a value from
    // 1 to 254, and leading zeros are dropped as decimal, so "050" is 50. Blanks, dots and letters
    // are refused, not trimmed.
    const std::pair<const char*, const char*> cases[] = {
        {"50", "192.168.1.50"}, {"050", "192.168.1.50"}, {"1", "192.168.1.1"}, {"254", "192.168.1.254"},
        {"", nullptr},          {"0", nullptr},          {"00", nullptr},      {"000", nullptr},
        {"255", nullptr},       {"256", nullptr},        {"12.", nullptr},     {"1a", nullptr},
        {" 5", nullptr},        {"1234", nullptr},
    };
    const QStringList mask = {"255", "255", "255", "0"}, gateway = {"192", "168", "1", "1"};
    for (const auto& [host, expected] : cases) {
        NewAddress address;
        const bool ok = buildNewAddress({"192", "168", "1", q(host)}, mask, gateway, address);
        EXPECT_EQ(ok, expected != nullptr) << '"' << host << '"';
        // hostNumber must agree with buildNewAddress on each entry; a result above zero means
        // accepted.
        EXPECT_EQ(hostNumber(q(host)) > 0, expected != nullptr) << '"' << host << '"';
        if (ok) {
            EXPECT_EQ(address.ip, q(expected));
            EXPECT_EQ(address.mask, "255.255.255.0");
            EXPECT_EQ(address.gateway, "192.168.1.1");
        }
    }
    NewAddress address;
    EXPECT_FALSE(buildNewAddress({"", "", "", "50"}, mask, gateway, address)) << "no network part: refused";
    // A good host number is not enough: a gateway with empty parts refuses the whole address too.
    EXPECT_FALSE(buildNewAddress({"192", "168", "1", "50"}, mask, {"", "", "", "1"}, address));

    // The prefill keeps the network part and puts 1 in the last place. Text without a dot has no
    // network part, so just the "1" remains.
    EXPECT_EQ(prefillAddress("192.168.1.23"), "192.168.1.1");
    EXPECT_EQ(prefillAddress(""), "1");
    EXPECT_EQ(prefillAddress("adapter"), "1");
}

TEST(StartUp, LanguageOfALaterStart)
{
    struct Case {
        const char* file; // null: no settings file
        const char* argument;
        int language;
    };
    // An argument wins over the file, but it has to be written exactly: "2" and "0" are taken, "7"
    // and "02" give -1. Without an argument, a file with no language or an unreadable one gives 0,
    // while a missing file gives 1.
    const Case cases[] = {
        {"Language=1\nDeviceDisplay=0\n", nullptr, 1},
        {"DeviceDisplay=0", nullptr, 0},
        {"Language=abc", nullptr, 0},
        {nullptr, nullptr, 1},
        {"Language=0", "2", 2},
        {"Language=2", "0", 0},
        {"Language=2", "7", -1},
        {"Language=2", "02", -1},
    };
    for (const Case& c : cases) {
        // A new folder per case, so the file made by the missing-file case can't be found by the
        // next one.
        qeltest::TempDir dir("multiupdate");
        const auto path = dir / "LxMultiUpdateTool.ini";
        if (c.file)
            qeltest::writeFile(path, c.file);
        char program[] = "Lx MultiUpdate Tool";
        std::string argument = c.argument ? c.argument : "";
        // argv needs writable characters, hence the array and the std::string, which must outlive
        // the call. With no argument argc is 1, which keeps the empty string out of the count.
        char* argv[] = {program, argument.data(), nullptr};
        const int argc = c.argument ? 2 : 1;
        EXPECT_EQ(secondInstanceLanguage(argc, argv, QString::fromStdString(path.string())), c.language)
            << (c.file ? c.file : "(no file)") << " argument " << (c.argument ? c.argument : "(none)");
        if (!c.file && !c.argument) {
            EXPECT_EQ(qeltest::readFile(path), "DeviceDisplay=0") << "a missing file is made";
        }
        if (!c.file && c.argument) {
            EXPECT_FALSE(std::filesystem::exists(path));
        }
    }
}

} // namespace
