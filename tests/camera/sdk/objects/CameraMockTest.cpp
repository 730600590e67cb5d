// Camera objects of the SDK's object face over the GenTL consumer and the mock producer: attributes per
// transport, node wrappers and typed node access, the configuration file read at open, 2D grabs and the handler
// thread.

#include "CameraNode.h"
#include "MockFixture.h"
#include "WaitSignalCamera.h"

#include <qeltest/TempDir.h>

#include <atomic>
#include <cfloat>
#include <cmath>
#include <condition_variable>
#include <fstream>
#include <set>

namespace sdkobjects {
namespace {

using qelsdk::CameraAttribute;
using qelsdk::CameraNode;

Json::Value GigEDevice(const std::string& serial, int access, const std::string& ip, const std::string& mask,
                       const std::string& adapterIp, const std::string& adapterMask)
{
    Json::Value d = device("GEV0", serial, "GEV");
    d["accessStatus"] = access;
    d["version"] = "DV 1";
    d["displayName"] = "Gige display";
    d["userName"] = "gige user";
    // A reference into d: operator[] creates the member on first use, so the assignments below
    // land in the returned value.
    Json::Value& r = d["gevRecord"];
    r["ip"] = ip;
    r["mask"] = mask;
    r["gateway"] = "10.1.0.1";
    r["adapterIp"] = adapterIp;
    r["adapterMask"] = adapterMask;
    r["adapterName"] = "eth7";
    r["mac"] = "00:11:22:33:44:55";
    r["vendor"] = "VykVendor";
    r["model"] = "LxD2-M05";
    r["version"] = "FW 1.2";
    r["serial"] = serial;
    r["userName"] = "Line 2";
    return d;
}

// Builds a USB3 device entry with no gevRecord. The device ID has two parts split by a space, and
// AttributesPerTransport expects the GUID attribute to be the second part, "GUID-0042". The model
// set here replaces whatever device() filled in, while the vendor stays as device() left it.
Json::Value Usb3Device(const std::string& serial, int access)
{
    Json::Value d = device("USB0 GUID-0042", serial, "U3V");
    d["accessStatus"] = access;
    d["version"] = "UV 3";
    d["displayName"] = "Usb display";
    d["userName"] = "usb user";
    d["model"] = "LxS1-F02";
    // Wider than one byte on purpose: the speed check below expects 0x1234 to come back as 0x34,
    // its low 8 bits.
    d["custom"]["1102"] = 0x1234;
    return d;
}

// Runs one table of string getters against a camera of each transport, so that a getter reading
// the wrong transport's data shows up as a mismatch in the other column. Attributes that are not
// plain strings, or that depend on the transport in another way, are checked after the table.
TEST_F(MockObjects, AttributesPerTransport)
{
    using Getter = const char* (CameraAttribute::*)() const;
    // One getter per row as a member pointer, with the text expected on each transport. A new
    // string attribute needs only a new row; the name is used just to label a failure.
    struct Row {
        const char* name;
        Getter getter;
        const char* gige;
        const char* usb3;
    } rows[] = {
        {"vendor", &CameraAttribute::CameraManufactureName, "VykVendor", "MockVendor"},
        {"model", &CameraAttribute::CameraModel, "LxD2-M05", "LxS1-F02"},
        {"serial", &CameraAttribute::CameraSerialNumber, "SG1", "SU1"},
        {"ip", &CameraAttribute::CameraIp, "10.1.2.3", ""},
        {"mac", &CameraAttribute::CameraMac, "00:11:22:33:44:55", ""},
        {"mask", &CameraAttribute::CameraMask, "255.255.0.0", ""},
        {"gateway", &CameraAttribute::CameraGateway, "10.1.0.1", ""},
        {"adapter", &CameraAttribute::AdapterName, "eth7", ""},
        {"adapter ip", &CameraAttribute::AdapterIP, "10.1.7.7", ""},
        {"adapter mask", &CameraAttribute::AdapterMask, "255.255.0.0", ""},
        {"gige version", &CameraAttribute::GigEVersion, "FW 1.2", ""},
        {"gige user", &CameraAttribute::GigEUserdefName, "Line 2", ""},
        {"usb version", &CameraAttribute::U3VCameraVersion, "", "UV 3"},
        {"usb user", &CameraAttribute::U3VUserdefName, "", "usb user"},
        {"display", &CameraAttribute::DisplayName, "", "Usb display"},
        {"guid", &CameraAttribute::CameraGUID, "", "GUID-0042"},
        {"family", &CameraAttribute::FamilyName, "", ""},
        {"gencp", &CameraAttribute::GenCPVersion, "", ""},
        {"u3v version", &CameraAttribute::U3VVersion, "", ""},
    };
    // Pass 0 is GigE and pass 1 is USB3. The flag also picks the expected column and the branch of
    // the checks outside the table.
    for (int usb = 0; usb < 2; ++usb) {
        SCOPED_TRACE(usb ? "USB3 Vision" : "GigE Vision");
        if (usb)
            Make(script("U3V", {Usb3Device("SU1", 1)}));
        else
            Make(script("GEV", {GigEDevice("SG1", 1, "10.1.2.3", "255.255.0.0", "10.1.7.7", "255.255.0.0")}),
                 "GEVTLVYK.cti");
        // The test owns the handle that Attribute() returns. The reference on the next line is
        // taken from inside it, so the handle has to stay alive until the last check of the pass.
        std::unique_ptr<QELSDK::QelCameraAttribute> handle(camera->Attribute());
        const CameraAttribute& attribute = *HandleBinding::Inner(*handle);
        for (const Row& row : rows)
            EXPECT_STREQ((attribute.*row.getter)(), usb ? row.usb3 : row.gige) << row.name;
        EXPECT_STRNE(attribute.CameraName(), "") << "a display name on both";
        if (usb)
            EXPECT_STREQ(attribute.CameraID(), "");
        else
            EXPECT_STREQ(attribute.CameraID(), attribute.Info()->GetDeviceIdentifier());
        // rfind with position 0 looks at the start of the string only, which makes this a prefix
        // test: 0 means the ID begins with model@MAC[serial], with the MAC's colons turned into
        // dashes. On USB3 the prefix must not be found, hence npos.
        EXPECT_EQ(std::string(attribute.CameraID()).rfind("LxD2-M05@00-11-22-33-44-55[SG1]", 0),
                  usb ? std::string::npos : 0u);
        EXPECT_EQ(attribute.ProtocolType(), usb ? 2 : 1);
        EXPECT_EQ(attribute.SpeedSupport(), usb ? 0x34 : 0) << "kept to 8 bits";
        EXPECT_EQ(camera->SerialNumber(), usb ? "SU1" : "SG1");
        EXPECT_FALSE(camera->IsThreeD());
        EndCase();
    }
}

// Checks how the access status and, on GigE, the network segment combine into one camera status.
// The segment flag is checked on its own as well, because a status can hide it: access 4 on a
// foreign segment reports 1, not the 2 that access 1 and 2 report there.
TEST_F(MockObjects, StatusFollowsAccessAndSegment)
{
    const struct {
        bool gige;
        int access;
        // Null in the USB3 rows, so these may be read only in the GigE branch: building the
        // std::string parameters of GigEDevice from a null pointer is undefined.
        const char *ip, *adapterIp;
        int status;
        bool segment;
    } cases[] = {
        {true, 1, "192.168.1.64", "192.168.2.10", 2, false},
        {true, 1, "192.168.2.64", "192.168.2.10", 0, true},
        {true, 2, "192.168.1.64", "192.168.2.10", 2, false},
        {true, 4, "192.168.1.64", "192.168.2.10", 1, false},
        {true, 3, "192.168.2.64", "192.168.2.10", 3, true},
        {false, 1, nullptr, nullptr, 0, false},
        {false, 4, nullptr, nullptr, 1, false},
        {false, 5, nullptr, nullptr, 1, false},
        {false, 6, nullptr, nullptr, 1, false},
        {false, 0, nullptr, nullptr, 3, false},
    };
    // A new camera is made for every row, so no status carries over from the row before.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.gige ? "GigE " : "USB3 ") + std::to_string(c.access));
        if (c.gige)
            Make(script("GEV", {GigEDevice("SG1", c.access, c.ip, "255.255.255.0", c.adapterIp, "255.255.255.0")}),
                 "GEVTLVYK.cti");
        else
            Make(script("U3V", {Usb3Device("SU1", c.access)}));
        std::unique_ptr<QELSDK::QelCameraAttribute> handle(camera->Attribute());
        const CameraAttribute& attribute = *HandleBinding::Inner(*handle);
        EXPECT_EQ(attribute.CameraStatus(), c.status);
        EXPECT_EQ(attribute.IsNetSegmentConsistent(), c.segment);
        EndCase();
    }
}

// A camera whose remote map holds one node of each kind the wrappers serve.
Json::Value NodeCamera()
{
    // The root list names the features, not the registers behind them: StepReg or ModeReg are
    // reached only through their feature. Hidden is in the list although its visibility is
    // Invisible, so when it is missing from GetNodes later, the visibility is the reason and not
    // the list.
    const std::string nodes =
        CameraNodesWithout(WithRoot({"Width",
                                     "Height",
                                     "PixelFormat",
                                     "PayloadSize",
                                     "TLParamsLocked",
                                     "AcquisitionStart",
                                     "AcquisitionStop",
                                     "ExposureTime",
                                     "Gain",
                                     "DeviceUserID",
                                     "Step",
                                     "Five",
                                     "Half",
                                     "TriggerDelayRaw",
                                     "Mode",
                                     "Flag",
                                     "Cmd",
                                     "Blob",
                                     "Text",
                                     "Hidden",
                                     "Ratio",
                                     "Count"},
                                    "")) +
        "<Integer Name=\"Step\"><pValue>StepReg</pValue><Min>1</Min><Max>100</Max><Inc>2</Inc></Integer>\n" +
        IntReg("StepReg", "0x300") +
        "<Integer Name=\"Five\"><pValue>FiveReg</pValue><Min>0</Min><Max>100</Max><Inc>5</Inc></Integer>\n" +
        IntReg("FiveReg", "0x304") +
        "<Float Name=\"Half\"><pValue>HalfReg</pValue><Min>0</Min><Max>10</Max><Inc>0.5</Inc></Float>\n" +
        FloatReg("HalfReg", "0x308") + IntReg("TriggerDelayRaw", "0x310") +
        "<Enumeration Name=\"Mode\"><EnumEntry Name=\"A\"><Value>0</Value></EnumEntry>"
        "<EnumEntry Name=\"B\"><pIsAvailable>Never</pIsAvailable><Value>1</Value></EnumEntry>"
        "<EnumEntry Name=\"C\"><Value>2</Value></EnumEntry><EnumEntry Name=\"D\"><Value>3</Value></EnumEntry>"
        "<pValue>ModeReg</pValue></Enumeration>\n"
        "<Integer Name=\"Never\"><Value>0</Value></Integer>\n" +
        IntReg("ModeReg", "0x314") + Boolean("Flag", "0x318") +
        "<Command Name=\"Cmd\"><pValue>CmdReg</pValue><CommandValue>1</CommandValue></Command>\n" +
        IntReg("CmdReg", "0x31C") +
        "<Register Name=\"Blob\"><Address>0x320</Address><Length>4</Length><AccessMode>RW</AccessMode>"
        "<pPort>Device</pPort></Register>\n"
        "<StringReg Name=\"Text\"><Address>0x330</Address><Length>16</Length><AccessMode>RW</AccessMode>"
        "<pPort>Device</pPort></StringReg>\n" +
        IntReg("Hidden", "0x340", "RW", "<Visibility>Invisible</Visibility>") + FloatReg("Ratio", "0x348") +
        IntReg("Count", "0x350");
    Json::Value d = device("NODES0", "SN1", "U3V");
    d["xml"] = mockcti::describe(nodes);
    d["registers"]["0x314"] = mockcti::hexLE32(1); // Mode at B, which is not available
    // 2.9 tells truncation from rounding: read as an int it must give 2, where rounding would give
    // 3.
    d["registers"]["0x348"] = HexDouble(2.9);
    // Plain bytes in address order, unlike the hexLE32 values, so the register text read later has
    // the same digit order.
    d["registers"]["0x320"] = "0a0b0c0d";
    return d;
}

// Walks through the typed access of each node kind on one open camera. The steps share the mock's
// registers, so later expectations can rest on earlier writes: the enumeration has to leave its
// unavailable entry first, and the second command run relies on what the first one left behind.
TEST_F(MockObjects, NodeWrappersByType)
{
    Make(script("U3V", {NodeCamera()}));
    ASSERT_EQ(camera->Open(nullptr), 0);
    int32_t code = 0;
    CameraNode* ratio = Node("Ratio");
    ASSERT_NE(ratio, nullptr);
    int32_t asInt = 0, min = 0, max = 0, inc = 0;
    EXPECT_EQ(ratio->GetInt(&asInt, &min, &max, &inc), 0);
    EXPECT_EQ(asInt, 2) << "a float read as int is truncated";
    CameraNode* count = Node("Count");
    // The conversion truncates on the way in too: 2.9 is stored as 2, and the read back as a float
    // gives exactly 2.0.
    EXPECT_EQ(count->SetFloat(2.9f), 0);
    EXPECT_EQ(ReadRegister(0x350), 2u);
    float asFloat = 0;
    EXPECT_EQ(count->GetFloat(&asFloat), 0);
    EXPECT_EQ(asFloat, 2.0f);

    CameraNode* mode = Node("Mode");
    // Starts at a value that is no valid index, so the -1 below proves that the failing call wrote
    // the output.
    int32_t index = 7;
    QELSDK::QelStringArray names;
    // The names are filled in even though the call fails. B is unavailable and left out, so the
    // list is A, C, D, and C sits at position 1.
    EXPECT_EQ(mode->GetEnumIndex(&index, &names), 100100045) << "the current entry is not an available one";
    EXPECT_EQ(index, -1);
    ASSERT_EQ(names.length(), 3);
    EXPECT_STREQ(names[1].getStr(), "C");
    // Index 2 in the list A, C, D is D, whose value is 3. The register therefore gets 3, not the
    // index 2, which would be the value of C.
    EXPECT_EQ(mode->SetInt(2), 0) << "an int on an enumeration selects by index among the available entries";
    EXPECT_EQ(ReadRegister(0x314), 3u);
    EXPECT_EQ(mode->GetEnumIndex(&index), 0);
    EXPECT_EQ(index, 2);
    // Valid indexes run from 0 to 2 because three entries are available. Index 3 would exist if
    // the unavailable B were counted, so this also pins down which list is used.
    EXPECT_EQ(mode->SetEnumIndex(-1), 100100002);
    EXPECT_EQ(mode->SetEnumIndex(3), 100100002);
    QELSDK::QelString current;
    EXPECT_EQ(mode->GetEnumString(&current), 0);
    EXPECT_STREQ(current.getStr(), "D");
    EXPECT_EQ(mode->SetEnumString("A"), 0);
    EXPECT_EQ(ReadRegister(0x314), 0u);

    // Argument checks come before the type check; a type the operation does not serve is refused.
    const struct {
        // Each row is one call and the code it must return: 100100002 for a bad argument and
        // 100100045 for a node type that the operation does not serve. Flag shows the order of the
        // checks: GetInt with a null output gives 100100002, while the same call with a valid
        // output gives 100100045.
        const char* node;
        std::function<int32_t(CameraNode&)> call;
        int32_t code;
    } refusals[] = {
        {"Text", [](CameraNode& n) { return n.SetString(QELSDK::QelString("")); }, 100100002},
        {"Half", [](CameraNode& n) { return n.SetString(QELSDK::QelString("")); }, 100100002},
        {"Half", [](CameraNode& n) { return n.SetString(QELSDK::QelString("x")); }, 100100045},
        {"Flag", [](CameraNode& n) { return n.Execute(10); }, 100100045},
        {"Flag", [](CameraNode& n) { return n.GetInt(nullptr); }, 100100002},
        {"Flag",
         [](CameraNode& n) {
             int32_t v;
             return n.GetInt(&v);
         },
         100100045},
        {"Step", [](CameraNode& n) { return n.GetBool(nullptr); }, 100100002},
        {"Step",
         [](CameraNode& n) {
             bool b;
             return n.GetBool(&b);
         },
         100100045},
        {"Blob", [](CameraNode& n) { return n.SetRegister(QELSDK::QelString("")); }, 100100002},
        {"Mode", [](CameraNode& n) { return n.SetEnumString(nullptr); }, 100100002},
        {"Text", [](CameraNode& n) { return n.GetEnumIndex(nullptr); }, 100100002},
    };
    // The lambdas take a reference, so the lookup result is dereferenced here; a row must name a
    // node that the map holds.
    for (const auto& r : refusals)
        EXPECT_EQ(r.call(*Node(r.node)), r.code) << r.node;

    // Registers: the bytes as hexadecimal text, both ways.
    CameraNode* blob = Node("Blob");
    QELSDK::QelString bytes;
    ASSERT_EQ(blob->GetRegister(&bytes), 0);
    EXPECT_STREQ(bytes.getStr(), "0x0a0b0c0d");
    EXPECT_EQ(blob->SetRegister(QELSDK::QelString("0x01020304")), 0);
    // The text gives the bytes in address order, 01 02 03 04. ReadRegister takes them as a
    // little-endian number, so the first byte ends up lowest: 0x04030201.
    EXPECT_EQ(ReadRegister(0x320), 0x04030201u);

    CameraNode* text = Node("Text");
    EXPECT_EQ(text->SetString(QELSDK::QelString("hello")), 0);
    QELSDK::QelString read;
    EXPECT_EQ(text->GetString(&read), 0);
    EXPECT_STREQ(read.getStr(), "hello");
    bool flag = true;
    EXPECT_EQ(Node("Flag")->SetBool(true), 0);
    EXPECT_EQ(Node("Flag")->GetBool(&flag), 0);
    EXPECT_TRUE(flag);

    // A command whose last run never completes: the wait runs out (-1) and it is executed all the same.
    CameraNode* cmd = Node("Cmd");
    // The first run writes the command value 1, and the register keeps it, as the next line shows.
    // With nothing resetting it, the command looks unfinished when it is executed again.
    EXPECT_EQ(cmd->Execute(1000), 0);
    EXPECT_EQ(ReadRegister(0x31C), 1u);
    // Empties the call log so that the GCWritePort count below covers the second run only; the
    // writes made so far would otherwise satisfy it.
    mock->clearLog();
    EXPECT_EQ(cmd->Execute(20), -1);
    EXPECT_GE(countCalls(mock->calls(), "GCWritePort"), 1u);

    // Lookups: the same wrapper per kind and requested name, a new one in another kind, nothing in kind 5.
    EXPECT_EQ(Node("Step"), Node("Step"));
    EXPECT_NE(Node("Step", 0), nullptr);
    // Gain exists in the camera's map, so the refusal can only come from the kind. The two
    // failures have their own codes: 100100047 for an unknown kind and 100100041 for an unknown
    // name in a valid kind.
    EXPECT_EQ(Node("Gain", 5, &code), nullptr);
    EXPECT_EQ(code, 100100047);
    EXPECT_EQ(Node("NoSuchNode", 0, &code), nullptr);
    EXPECT_EQ(code, 100100041);
    QELSDK::QelNode bound;
    EXPECT_EQ(camera->GetNode(nullptr, &bound, 0), 100100002);
    EXPECT_EQ(camera->GetNode("Step", nullptr, 0), 100100002);
}

// Values the node handles' 32-bit integers and single-precision floats cannot hold: an open float range (+-DBL_MAX,
// as many cameras give), a register holding 1e300 or NaN, an unsigned 32-bit register. Each reads as the nearest value
// the handle holds; a NaN has none and is refused, both ways.
TEST_F(MockObjects, NodeValuesBeyondTheHandleTypesSaturate)
{
    const std::string nodes =
        CameraNodesWithout(WithRoot({"Width", "Height", "PixelFormat", "PayloadSize", "TLParamsLocked",
                                     "AcquisitionStart", "AcquisitionStop", "Open", "Huge", "NotANumber", "Count"},
                                    "")) +
        FloatReg("Open", "0x400") + FloatReg("Huge", "0x408") + FloatReg("NotANumber", "0x410") +
        IntReg("Count", "0x418");
    Json::Value d = device("NARROW0", "SN2", "U3V");
    d["xml"] = mockcti::describe(nodes);
    d["registers"]["0x400"] = HexDouble(-2.9);
    d["registers"]["0x408"] = HexDouble(1e300);
    d["registers"]["0x410"] = HexDouble(std::nan(""));
    // The largest unsigned 32-bit value, 4294967295. It does not fit into int32_t, and a plain
    // cast would turn it into -1; the handle must give INT32_MAX instead.
    d["registers"]["0x418"] = mockcti::hexLE32(0xFFFFFFFF);
    Make(script("U3V", {d}));
    ASSERT_EQ(camera->Open(nullptr), 0);

    constexpr int32_t lowest = INT32_MIN, highest = INT32_MAX;
    const struct {
        // Columns: node, return code, value, then the limits. Open holds -2.9 and gives -2, so
        // truncation goes toward zero. NotANumber fails with the value 0 but still reports its
        // limits. Count has the minimum 0 because its register is unsigned, and its maximum is cut
        // to INT32_MAX.
        const char* node;
        int32_t code, value, min, max;
    } asInts[] = {
        {"Open", 0, -2, lowest, highest},
        {"Huge", 0, highest, lowest, highest},
        {"NotANumber", 100100002, 0, lowest, highest},
        {"Count", 0, highest, 0, highest},
    };
    for (const auto& c : asInts) {
        // Every output starts at 7, a value no row expects, so an output that the call leaves
        // untouched is noticed, also in the row where the call fails.
        int32_t value = 7, min = 7, max = 7, inc = 7;
        EXPECT_EQ(Node(c.node)->GetInt(&value, &min, &max, &inc), c.code) << c.node;
        EXPECT_EQ(value, c.value) << c.node;
        EXPECT_EQ(min, c.min) << c.node;
        EXPECT_EQ(max, c.max) << c.node;
        EXPECT_EQ(inc, 1) << c.node;
    }

    float value = 0, min = 0, max = 0;
    EXPECT_EQ(Node("Open")->GetFloat(&value, &min, &max), 0);
    EXPECT_EQ(min, -FLT_MAX);
    EXPECT_EQ(max, FLT_MAX);
    EXPECT_EQ(Node("Huge")->GetFloat(&value), 0);
    EXPECT_EQ(value, FLT_MAX);

    const struct {
        // The rows run in order on one register. The NaN comes first and must leave the initial
        // 0xFFFFFFFF in place. 3e9 would fit into the unsigned register, yet 0x7FFFFFFF is
        // written, because the value goes through the handle's signed 32-bit range. 7.9 is
        // truncated to 7.
        float written;
        int32_t code;
        uint32_t held;
    } toInt[] = {{std::nanf(""), 100100002, 0xFFFFFFFF}, {3e9f, 0, 0x7FFFFFFF}, {7.9f, 0, 7}};
    for (const auto& w : toInt) {
        EXPECT_EQ(Node("Count")->SetFloat(w.written), w.code) << w.written;
        EXPECT_EQ(ReadRegister(0x418), w.held) << w.written;
    }

    // A write into the open range is checked against its +-DBL_MAX bounds narrowed to the nearest floats, not cast
    // to infinities (a plain cast of them is undefined): what lies in the range lands as written, and an infinity,
    // which lies outside any range, lands on the range's end.
    const struct {
        float written;
        double held;
    } intoOpen[] = {{2.5f, 2.5}, {-FLT_MAX, -FLT_MAX}, {HUGE_VALF, FLT_MAX}, {-HUGE_VALF, -FLT_MAX}};
    for (const auto& w : intoOpen) {
        EXPECT_EQ(Node("Open")->SetFloat(w.written), 0) << w.written;
        // An exact comparison is right here: widening a float to a double loses nothing, so the
        // register must hold precisely the float that was written or the bound it was moved to.
        EXPECT_EQ(ReadDouble(0x400), w.held) << w.written;
    }
}

// Covers how written values are fitted to a node's range and increment, how names are looked up
// and listed, and how a wrapper survives a reopen. The last part relies on the first: the 99 read
// after reopening is what the Step writes left in the register.
TEST_F(MockObjects, WritesSnapAndNamesFallBack)
{
    Make(script("U3V", {NodeCamera()}));
    ASSERT_EQ(camera->Open(nullptr), 0);
    const struct {
        // Increments count from the minimum, not from zero. Step allows 1, 3, 5 up to 99: 4
        // becomes 3, 0 is raised to 1, and 500 is cut to the maximum 100, which is not on the
        // grid, so 99 is written. Five allows multiples of 5: 7 becomes 5, and 200 becomes 100,
        // which is on the grid.
        const char* node;
        int32_t value;
        uint32_t written;
    } ints[] = {{"Step", 4, 3}, {"Step", 0, 1}, {"Step", 500, 99}, {"Five", 7, 5}, {"Five", 200, 100}};
    for (const auto& w : ints) {
        EXPECT_EQ(Node(w.node)->SetInt(w.value), 0);
        EXPECT_EQ(ReadRegister(std::string(w.node) == "Step" ? 0x300 : 0x304), w.written) << w.node << " " << w.value;
    }
    // The increment is 0.5, so 2.26 lies between 2.0 and 2.5, and 2.5 is nearer by 0.24 against
    // 0.26. Rounding down would give 2.0 and fail here.
    EXPECT_EQ(Node("Half")->SetFloat(2.26f), 0);
    EXPECT_DOUBLE_EQ(ReadDouble(0x308), 2.5);

    // Only the four known names try the "Abs" and "Raw" suffixes, case-sensitively.
    CameraNode* delay = Node("TriggerDelay");
    ASSERT_NE(delay, nullptr);
    EXPECT_STREQ(delay->Name(), "TriggerDelay");
    EXPECT_EQ(delay->CameraName(), "TriggerDelayRaw");
    EXPECT_EQ(delay->Type(), 2);
    int32_t code = 0;
    EXPECT_EQ(Node("triggerDelay", 0, &code), nullptr);
    EXPECT_EQ(code, 100100041);
    // The suffix is only ever added, not taken away: Step exists, but asking for StepRaw does not
    // fall back to it.
    EXPECT_EQ(Node("StepRaw", 0, &code), nullptr);

    // Lists hold visible features only, each under its own name.
    QELSDK::QelNodeArray nodes;
    EXPECT_EQ(camera->GetNodes(&nodes, 0), 0);
    std::set<std::string> listed;
    for (QELSDK::QelNode& n : HandleBinding::Items(nodes))
        listed.insert(HandleBinding::Inner(n)->Name());
    EXPECT_TRUE(listed.count("Step"));
    EXPECT_TRUE(listed.count("Blob"));
    EXPECT_FALSE(listed.count("Hidden"));
    // The array still holds the nodes of the successful call above, so the length 0 on the next
    // line shows that a refused kind empties it.
    EXPECT_EQ(camera->GetNodes(&nodes, 7), 100100047);
    EXPECT_EQ(nodes.length(), 0);
    EXPECT_EQ(camera->GetNodes(nullptr, 0), 100100002);

    // A wrapper finds its node again by name after the camera reopens.
    CameraNode* step = Node("Step");
    // The wrapper pointer is kept across Close on purpose. While the camera is closed it stays
    // usable but answers 100100016, the code for a camera that is not open.
    EXPECT_EQ(camera->Close(), 0);
    int32_t value = 0;
    EXPECT_EQ(step->GetInt(&value), 100100016);
    ASSERT_EQ(camera->Open(nullptr), 0);
    EXPECT_EQ(step->GetInt(&value), 0);
    EXPECT_EQ(value, 99);
}

// Opens the camera with a configuration file that mixes good lines with malformed ones, and checks
// that the good ones reach the map described by localXml while the others are passed over without
// failing the open. The registers are therefore read with "device", not from the camera's own map.
TEST_F(MockObjects, ConfigurationFileWritesTheCardMap)
{
    Json::Value d = NodeCamera();
    d["localXml"] = mockcti::describe(WithRoot(
        {"Flag2", "Num", "Ratio2", "Sel", "Label", "Blob2", "Go", "Off2"},
        Boolean("Flag2", "0x10") + Boolean("Off2", "0x14") + IntReg("Num", "0x18") + FloatReg("Ratio2", "0x20") +
            "<Enumeration Name=\"Sel\"><EnumEntry Name=\"Off\"><Value>0</Value></EnumEntry>"
            "<EnumEntry Name=\"On\"><Value>1</Value></EnumEntry><pValue>SelReg</pValue></Enumeration>\n" +
            IntReg("SelReg", "0x28") +
            "<StringReg Name=\"Label\"><Address>0x30</Address><Length>16</Length><AccessMode>RW"
            "</AccessMode><pPort>Device</pPort></StringReg>\n"
            "<Register Name=\"Blob2\"><Address>0x40</Address><Length>2</Length><AccessMode>RW</AccessMode>"
            "<pPort>Device</pPort></Register>\n"
            "<Command Name=\"Go\"><pValue>GoReg</pValue><CommandValue>1</CommandValue></Command>\n" +
            IntReg("GoReg", "0x44")));
    // Off2 starts as 1 so that the 0 expected later can only come from a write; with a 0 here, a
    // skipped line would look the same.
    d["localRegisters"]["0x14"] = mockcti::hexLE32(1);
    Make(script("U3V", {d}));
    qeltest::TempDir dir("sdkconfig");
    const std::string file = (dir / "camera.cfg").string();
    // The stream is a temporary: it is destroyed at the end of this statement, which flushes and
    // closes the file before Open reads it. A named stream would need an explicit close.
    std::ofstream(file) << "; a comment\n"
                           "Flag2 = True ; switched on\n"
                           "Off2=true\n"                   // not exactly "True": written false
                           "Num = 12x\n"                   // the leading digits
                           "Ratio2=nan-ish-not-a-number\n" // refused by the conversion: skipped
                           "Ratio2=2.5\r\n"
                           "Sel=On\n"
                           "Label=a b c\n" // spaces removed
                           "Blob2=0x0102\n"
                           "Go=1\n"            // a command takes no value
                           "Unknown=3\n"       // no such node
                           "Num=99999999999\n" // out of range: skipped, 12 stays
                           "x=y=z\n";
    ASSERT_EQ(camera->Open(file.c_str()), 0);
    EXPECT_EQ(ReadRegister(0x10, "device"), 1u);
    EXPECT_EQ(ReadRegister(0x14, "device"), 0u);
    EXPECT_EQ(ReadRegister(0x18, "device"), 12u);
    EXPECT_DOUBLE_EQ(ReadDouble(0x20, "device"), 2.5);
    EXPECT_EQ(ReadRegister(0x28, "device"), 1u);
    // Still 0: the "Go=1" line neither wrote the register nor ran the command.
    EXPECT_EQ(ReadRegister(0x44, "device"), 0u);
    // Blob2 is two bytes long but ReadRegister returns 32 bits, so the mask drops the neighbouring
    // ones. The bytes 01 02 read as little-endian give 0x0201.
    EXPECT_EQ(ReadRegister(0x40, "device") & 0xffff, 0x0201u);
    QELSDK::QelString label;
    // Kind 1 selects the map from localXml, where Label is defined; the camera's own map has no
    // node of that name.
    ASSERT_EQ(Node("Label", 1)->GetString(&label), 0);
    EXPECT_STREQ(label.getStr(), "abc");

    EXPECT_EQ(camera->Close(), 0);
    // A missing file makes Open return an error and still leaves the camera open, so a caller has
    // to close it even after this failure, as the test does before it opens again.
    EXPECT_EQ(camera->Open((dir / "missing.cfg").c_str()), 100100034);
    EXPECT_TRUE(camera->IsOpen()) << "the camera stays open";
    EXPECT_EQ(camera->Close(), 0);
    EXPECT_EQ(camera->Open(""), 0);
}

// One 16 x 8 Mono8 frame whose first chunk holds the given bytes.
Json::Value FrameWithChunk(const std::string& chunkHex, bool incomplete = false)
{
    Json::Value f = frame(16, 8, 0);
    // Two hexadecimal digits per pixel byte: 16 x 8 pixels are 128 bytes or 256 digits, each pixel
    // 0x11.
    std::string data(16 * 8 * 2, '1');
    // Overwrites the first digits without changing the total length, so the chunk lies on top of
    // the first pixels. With "a1b2c3" the first pixel and the first chunk byte are both 0xa1.
    data.replace(0, chunkHex.size(), chunkHex);
    f["data"] = data;
    Json::Value chunk;
    chunk["id"] = 7;
    chunk["offset"] = 0;
    // The length counts bytes, half the number of digits: "a1b2c3" gives 3. The text must have an
    // even number of digits.
    chunk["length"] = static_cast<int>(chunkHex.size() / 2);
    f["chunks"].append(chunk);
    if (incomplete)
        f["incomplete"] = true;
    return f;
}

// Steps one camera through its states, closed, open and grabbing, and checks the code of a grab in
// each. It then takes frames through the copying call and the two borrowing ones, and finally uses
// the mock's buffer count to show that nothing was kept.
TEST_F(MockObjects, GrabImageCopiesTheFrameAndItsFirstChunk)
{
    Make(script("U3V", {device("d", "S1", "U3V", 16, 8)}));
    QELSDK::QelImage image;
    QELSDK::QelChunkData chunk;
    // The camera is still closed, yet the code is the one for a bad argument: the null image is
    // noticed before the state. The next call, with a valid image, gets 100100016.
    EXPECT_EQ(camera->GrabImage(nullptr, &chunk), 100100002);
    EXPECT_EQ(camera->GrabImage(&image, &chunk), 100100016);
    EXPECT_EQ(camera->SetGrabTimeout(100), 100100016);
    ASSERT_EQ(camera->Open(nullptr), 0);
    EXPECT_EQ(camera->SetGrabTimeout(0), 100100002);
    // Open but not grabbing has its own code, apart from the one for a closed camera.
    EXPECT_EQ(camera->GrabImage(&image, &chunk), 100100021);
    // Short, because the grab after StartGrab has no frame to deliver and must run into the
    // timeout, 100100024. It is raised again afterwards so that a slow machine does not time out
    // on frames that are delivered.
    ASSERT_EQ(camera->SetGrabTimeout(60), 0);
    ASSERT_EQ(camera->StartGrab(0, 0), 0);
    EXPECT_EQ(camera->StartGrab(0, 0), 100100022);
    EXPECT_EQ(camera->GrabImage(&image, &chunk), 100100024);
    ASSERT_EQ(camera->SetGrabTimeout(10000), 0);

    Deliver(FrameWithChunk("a1b2c3"));
    ASSERT_EQ(camera->GrabImage(&image, &chunk), 0);
    EXPECT_EQ(std::vector<int>({image.Width(), image.Height(), image.Channels(), image.Step()}),
              std::vector<int>({16, 8, 1, 16}));
    EXPECT_EQ(image.ImageData()[0], 0xa1);
    ASSERT_EQ(chunk.getLength(), 3u);
    EXPECT_EQ(chunk.getData()[2], 0xc3);

    // A frame that holds fewer bytes than its layout: the consumer drops it (-26), no picture, and the buffer goes
    // back.
    Json::Value shortFrame = frame(16, 8, 0x22);
    // Far below the 128 bytes that a 16 x 8 Mono8 picture needs.
    shortFrame["bytes"] = 16;
    Deliver(shortFrame);
    EXPECT_EQ(camera->GrabImage(&image, &chunk), 100100027);
    EXPECT_EQ(image.ImageData()[0], 0xa1) << "the image is left as it was";
    Deliver(FrameWithChunk("00", true));
    EXPECT_EQ(camera->GrabImage(&image, &chunk), 100100027) << "the consumer's incomplete frame";

    void* raw = nullptr;
    EXPECT_EQ(camera->GetRawImage(nullptr, false), 100100002);
    EXPECT_EQ(camera->GetIimage(nullptr), 100100002);
    Deliver(FrameWithChunk("55"));
    ASSERT_EQ(camera->GetRawImage(&raw, false), 0);
    // GetRawImage hands out an untyped pointer, so the cast has to name the record type exactly.
    // The record's image is untyped too and is cast to the consumer's IImage on the next line.
    auto* record = static_cast<QELSDK::RawImageRecord*>(raw);
    EXPECT_EQ(static_cast<VYKGENICAM::IImage*>(record->image)->GetWidth(), 16u);
    // A raw record goes back through ReleaseRawImage and a consumer image through ReleaseIimage,
    // each once. A frame that is not given back would show in the announced count at the end. Both
    // release calls are also made with null.
    camera->ReleaseRawImage(raw);
    camera->ReleaseRawImage(nullptr);
    Deliver(FrameWithChunk("66"));
    void* consumerImage = nullptr;
    ASSERT_EQ(camera->GetIimage(&consumerImage), 0);
    camera->ReleaseIimage(consumerImage);
    camera->ReleaseIimage(nullptr);
    uint32_t buffers = 0;
    EXPECT_EQ(camera->GetGrabBufferCount(nullptr), 100100002);
    EXPECT_EQ(camera->GetGrabBufferCount(&buffers), 0);
    EXPECT_EQ(camera->ClearPayloadBuffer(), 0);
    EXPECT_EQ(camera->Close(), 0);
    EXPECT_EQ(mock->state()["announced"].asUInt(), 0u) << "every buffer came back";
}

// Counts the calls of every handler kind and, on request, calls a camera operation from inside the handler.
class Handlers : public QELSDK::IImageHandler, public QELSDK::IRawImageHandler {
public:
    // Keeps a reference only, so the camera has to outlive the handler object.
    explicit Handlers(LogicCamera& camera) : m_camera(camera) {}
    void OnImage(QELSDK::QelCamera handle, QELSDK::QelImage& image, QELSDK::QelChunkData&) override
    {
        Record(HandleBinding::Inner(handle), image.Width());
    }
    void OnRawImage(QELSDK::QelCamera handle, void* record) override
    {
        // The handler has to give the record back itself. It does so before Record counts the
        // call, so once WaitFor returns, the buffer is already released.
        m_camera.ReleaseRawImage(record);
        Record(HandleBinding::Inner(handle), -1);
    }
    bool WaitFor(int calls)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The count is cumulative over the object's life, so callers pass the total expected so
        // far, not the number of new calls. A call that arrived before the wait began is counted
        // as well; false means the 20 seconds ran out.
        return m_changed.wait_for(lock, 20s, [&] { return m_calls >= calls; });
    }
    std::function<int32_t()> inside; // called from the handler; its result kept
    std::vector<int32_t> insideResults;
    std::set<std::thread::id> threads;
    std::vector<int> widths;
    LogicCamera* bound = nullptr;

private:
    // Common path of both handler kinds; a width of -1 marks a raw call. It copies the callback
    // under the lock, runs it without the lock, and then stores the outcome under the lock again.
    void Record(LogicCamera* camera, int width)
    {
        std::function<int32_t()> call;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            call = inside;
        }
        // Runs unlocked because the callback enters the camera and may take long; holding m_mutex
        // meanwhile would block WaitFor in the test thread.
        const int32_t result = call ? call() : 0;
        std::lock_guard<std::mutex> lock(m_mutex);
        bound = camera;
        threads.insert(std::this_thread::get_id());
        widths.push_back(width);
        if (call)
            insideResults.push_back(result);
        // Raised last and under the same lock as the results, so a test that sees the new count
        // also finds the thread, width and result of that call.
        ++m_calls;
        m_changed.notify_all();
    }

    LogicCamera& m_camera;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex; m_changed is notified after each increase.
    int m_calls = 0;
};

// Shows that handlers run on a thread of their own, that calls which would wait for that thread
// are refused from inside it, and that the same calls work from the test thread. Frames are
// delivered one at a time, with a wait after each, so calls and results stay in step.
TEST_F(MockObjects, HandlersRunOnTheirThreadAndCannotJoinIt)
{
    Make(script("U3V", {device("d", "S1", "U3V", 16, 8)}));
    ASSERT_EQ(camera->Open(nullptr), 0);
    Handlers handlers(*camera);
    ASSERT_EQ(camera->RegisterImageHandler(&handlers), 0);
    ASSERT_EQ(camera->StartGrab(0, 0), 0);
    Deliver(frame(16, 8));
    ASSERT_TRUE(handlers.WaitFor(1));
    EXPECT_EQ(handlers.bound, camera.get());
    EXPECT_FALSE(handlers.threads.count(std::this_thread::get_id()));
    EXPECT_EQ(handlers.widths.front(), 16);

    // From inside the handler, each of these would join the handler's own thread.
    const std::function<int32_t()> selfJoins[] = {
        [&] { return camera->StopGrab(); },
        [&] { return camera->Close(); },
        [&] { return camera->RegisterImageHandler(nullptr); },
        [&] { return camera->RegisterRawImageHandler(&handlers); },
    };
    int calls = 1;
    for (const auto& call : selfJoins) {
        handlers.inside = call;
        // One frame triggers one handler call and so one run of the callback. The wait ends only
        // after its result is stored, so the next entry is not set while this one is still
        // running.
        Deliver(frame(16, 8));
        ASSERT_TRUE(handlers.WaitFor(++calls));
        handlers.inside = nullptr;
    }
    EXPECT_EQ(handlers.insideResults, std::vector<int32_t>(4, 100100006));
    // The refusals had no side effect: neither StopGrab nor Close ended the grabbing, which is
    // also why each later frame could still reach the handler.
    EXPECT_TRUE(camera->IsGrabbing());

    // A new registration stops the image handler; the raw one starts with the next start of grabbing.
    ASSERT_EQ(camera->RegisterRawImageHandler(&handlers), 0);
    ASSERT_EQ(camera->StopGrab(), 0);
    ASSERT_EQ(camera->StartGrab(0, 0), 0);
    Deliver(frame(16, 8));
    ASSERT_TRUE(handlers.WaitFor(++calls));
    EXPECT_EQ(handlers.widths.back(), -1);
    // Null stops every handler; Close on a grabbing camera stops grabbing first.
    ASSERT_EQ(camera->RegisterRawImageHandler(nullptr), 0);
    ASSERT_EQ(camera->RegisterImageHandler(&handlers), 0);
    EXPECT_EQ(camera->Close(), 0);
    EXPECT_FALSE(camera->IsGrabbing());
    EXPECT_FALSE(camera->IsOpen());
}

// Closes the camera while a second thread is blocked in GrabImage and checks that the wait ends
// with an error, and that the underlying camera is released only after that.
TEST_F(MockObjects, CloseWhileAnotherThreadWaits)
{
    Make(script("U3V", {device("d", "S1", "U3V", 16, 8)}));
    sdkobjects::WaitSignal* signal = nullptr;
    // Has to be set before Open, which makes the camera. The maker wraps the real camera in a
    // WaitSignal and keeps a pointer to it, so the test can see when a thread has entered the
    // wait.
    camera->Physic().SetCameraMaker([&](VYKGENICAM::ICameraInfo* info, const std::string&) {
        signal = new WaitSignal(VYKGENICAM::CreateCamera(info));
        return signal;
    });
    ASSERT_EQ(camera->Open(nullptr), 0);
    // A full minute, so that during the test the blocked grab is ended by Close rather than by its
    // own timeout.
    ASSERT_EQ(camera->SetGrabTimeout(60000), 0);
    ASSERT_EQ(camera->StartGrab(0, 0), 0);
    std::atomic<int32_t> result{1};
    std::thread waiter([&] {
        QELSDK::QelImage image;
        result = camera->GrabImage(&image, nullptr);
    });
    // Without this, Close could run before the other thread reaches the wait, and the test would
    // pass without covering the case it is for.
    ASSERT_TRUE(qeltest::waitUntil([&] { return signal->waiting.load(); }, 10s));
    // Reset right before Close so that a true value afterwards belongs to this close. The flag is
    // static and can still be read when the object behind signal is gone.
    WaitSignal::released = false;
    EXPECT_EQ(camera->Close(), 0);
    waiter.join();
    EXPECT_TRUE(WaitSignal::released.load()) << "the camera goes once the wait has ended";
    EXPECT_NE(result.load(), 0);
    EXPECT_FALSE(camera->IsOpen());
    EXPECT_EQ(camera->Close(), 100100016);
}

} // namespace
} // namespace sdkobjects
