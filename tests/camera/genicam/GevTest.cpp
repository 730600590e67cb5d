// GigE Vision cameras through a copy of the mock producer named as the suite's GigE Vision producer: the
// discovery record, the stream set-up at open, the parameter hand-over at each start, the partial-image modes,
// transfer statistics and the link loss the producer reports.
#include "ConsumerFixture.h"

#include <qeltest/ChildProcess.h>

namespace consumertest {
namespace {

using namespace std::chrono_literals;
// All 64 bits set is GenTL's value for an endless acquisition; given to StartGrab as the frame
// count, it keeps the stream running until StopGrab.
constexpr uint64_t kForever = ~0ull;

// Builds the XML of a four-byte unsigned little-endian register on the device port. A test presets
// such a register with mockcti::hexLE32 under the same address string, so width and byte order
// here must stay in step with that helper.
std::string intReg(const char* name, const char* address, const char* access = "RW")
{
    return std::string("<IntReg Name=\"") + name + "\"><Address>" + address +
           "</Address><Length>4</Length><AccessMode>" + access +
           "</AccessMode><pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>";
}

// The eight-byte, read-only counterpart of intReg. Its preset values come from hexDouble, which
// also yields eight bytes.
std::string floatReg(const char* name, const char* address)
{
    return std::string("<FloatReg Name=\"") + name + "\"><Address>" + address +
           "</Address><Length>8</Length><AccessMode>RO</AccessMode><pPort>Device</pPort>"
           "<Endianess>LittleEndian</Endianess></FloatReg>";
}

// Features added to the plain camera description, each backed by a register from 0x200 to 0x20C.
// Tests steer the consumer through these addresses: 0x204 selects the partial-image mode, 0x208
// shows whether big-endian pixels were requested, and 0x20C holds the value handed over as SCPD.
// The increment of 1 is deliberate input for OpenTunesTheStream, which expects 4 to be written.
const std::string kGevNodes = std::string(R"(
<Integer Name="GevSCPSPacketSize"><pValue>PacketSizeReg</pValue><Min>576</Min><Max>9000</Max><Inc>1</Inc></Integer>
<Enumeration Name="PartialImageOutputMode">
  <EnumEntry Name="PartialImageOutput"><Value>0</Value></EnumEntry>
  <EnumEntry Name="PartialImageDiscard"><Value>1</Value></EnumEntry>
  <EnumEntry Name="PartialImageFilled"><Value>2</Value></EnumEntry>
  <pValue>PartialReg</pValue>
</Enumeration>
<Boolean Name="pgrPixelBigEndian"><pValue>BigEndianReg</pValue><OnValue>1</OnValue><OffValue>0</OffValue></Boolean>
)") + intReg("PacketSizeReg", "0x200") +
                              intReg("PartialReg", "0x204") + intReg("BigEndianReg", "0x208") +
                              intReg("GevSCPD", "0x20C");

// With these two nodes present the hand-over is expected to announce scan type 1; descriptions
// without them give 0. The eight-byte rate starts at 0x218, so a further register must not be
// placed before 0x220.
const std::string kLineScanNodes = intReg("AcquisitionLineRate", "0x210") + floatReg("ResultingLineRate", "0x218");
const std::string kFrameRateNodes = floatReg("ResultingFrameRate", "0x220");
// TriggerMode is one feature over two registers, because pIndex adds four times the selector to
// 0x230. FrameStart (0) therefore lives at 0x230 and LineStart (1) at 0x234, which lets a test
// switch one trigger on while the other stays off.
const std::string kTriggerNodes = R"(
<Enumeration Name="TriggerSelector">
  <EnumEntry Name="FrameStart"><Value>0</Value></EnumEntry>
  <EnumEntry Name="LineStart"><Value>1</Value></EnumEntry>
  <pValue>TriggerSelectorReg</pValue>
</Enumeration>
<Enumeration Name="TriggerMode">
  <EnumEntry Name="Off"><Value>0</Value></EnumEntry>
  <EnumEntry Name="On"><Value>1</Value></EnumEntry>
  <pValue>TriggerModeReg</pValue>
</Enumeration>
<IntReg Name="TriggerModeReg"><Address>0x230</Address><pIndex Offset="4">TriggerSelectorReg</pIndex><Length>4</Length>
  <AccessMode>RW</AccessMode><pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
)" + intReg("TriggerSelectorReg", "0x228");

// Copies the value's bytes in the host's own order, so the result suits the little-endian FloatReg
// nodes on a little-endian host.
std::string hexDouble(double value)
{
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    return mockcti::Control::hex(bytes);
}

// The camera nodes with the exposure time under another name.
std::string withoutExposureTime()
{
    // References are redirected to Gain first, then the definition is renamed, so no node still
    // points at a name that has gone. The lengths 14 and 19 are those of the searched texts
    // including their delimiters. Both loops end because neither replacement contains the text
    // being searched for.
    std::string nodes = mockcti::kCameraNodes;
    for (size_t at; (at = nodes.find(">ExposureTime<")) != std::string::npos;)
        nodes.replace(at, 14, ">Gain<");
    for (size_t at; (at = nodes.find("Name=\"ExposureTime\"")) != std::string::npos;)
        nodes.replace(at, 19, "Name=\"ExposureOther\"");
    return nodes;
}

// Describes one 16 x 8 GigE camera whose discovery record differs from its standard information on
// purpose, so that a test can tell which source a value came from. Extra nodes join the camera
// description, and the serial goes both into the standard information and into the record.
Json::Value gevDevice(const std::string& extraNodes = "", const std::string& serial = "S9")
{
    Json::Value d = device("GEVDEV0", serial, "GEV", 16, 8);
    d["xml"] = mockcti::describe(std::string(mockcti::kCameraNodes) + kGevNodes + extraNodes);
    d["gevVersion"] = 0x00020001;
    // This is 1 while the record's own status below is 0; the discovery test relies on the
    // difference to see which of the two is reported.
    d["accessStatus"] = 1;
    Json::Value& r = d["gevRecord"];
    r["ip"] = "10.1.2.3";
    r["vendor"] = "VykVendor";
    r["model"] = "M1";
    r["version"] = "FW 1.2";
    r["adapterIp"] = "192.168.1.10";
    r["adapterMask"] = "255.255.255.0";
    r["mac"] = "00:11:22:33:44:55";
    r["mask"] = "255.255.0.0";
    r["gateway"] = "10.1.0.1";
    r["adapterName"] = "eth7";
    r["serial"] = serial;
    r["userName"] = "Line 2";
    r["status"] = 0;
    // The stream module has its own description and address space. The addresses 0x10, 0x2C and
    // 0x1C are the ones whose writes OpenTunesTheStream looks for, so changing one here means
    // changing the expected call there.
    d["streamXml"] = mockcti::describe(
        R"(<Boolean Name="EnablePacketResend"><pValue>ResendReg</pValue><OnValue>1</OnValue><OffValue>0</OffValue></Boolean>
<Boolean Name="EnableFilterDriver"><pValue>FilterReg</pValue><OnValue>1</OnValue><OffValue>0</OffValue></Boolean>)" +
        intReg("ResendReg", "0x10") + intReg("FilterReg", "0x2C") + intReg("ImageTimeout", "0x1C"));
    return d;
}

class GevTest : public CameraFixture {
protected:
    // The file name matters along with the GEV type, as the suite's GigE Vision producer is
    // imitated under exactly this name. With openCamera false the camera is discovered and created
    // but left closed, for tests that look at what happens before Open.
    void open(Json::Value dev = gevDevice(), bool openCamera = true)
    {
        make("GEVTLVYK.cti", script("GEV", {dev}), openCamera);
    }
    // The address must equal the one in gevDevice's record, since the report identifies the camera
    // by it. ASSERT_TRUE leaves just this helper when it fails; the calling test goes on.
    void reportLost()
    {
        Json::Value lost;
        lost["cmd"] = "gigeStatus";
        lost["ip"] = "10.1.2.3";
        lost["online"] = false;
        ASSERT_TRUE(mock->request(lost)["called"].asBool());
    }
};

TEST_F(GevTest, DiscoveryRecordFillsTheInformation)
{
    open(gevDevice("", "ABCDEFGHIJKLMNOP"), false);
    EXPECT_STREQ(info->GetDeviceIdentifier(), "M1@00-11-22-33-44-55[ABCDEFGHIJKLMNOP]##167880896##");
    EXPECT_STREQ(info->GetSerialNumber(), "ABCDEFGHIJKLMNOP") << "a serial filling its field is cut to 16";
    EXPECT_STREQ(info->GetVendorName(), "VykVendor");
    EXPECT_STREQ(info->GetModelName(), "M1");
    EXPECT_STREQ(info->GetDeviceVersion(), "FW 1.2");
    EXPECT_STREQ(info->GetUserDefinedName(), "Line 2");
    EXPECT_STREQ(info->GetDisplayName(), "Mock GEVDEV0") << "the standard display name stays";
    EXPECT_EQ(info->GetAccessStatus(), 1) << "the standard access status, not the record's own code";
    const struct {
        int32_t key;
        const char* text;
    } keys[] = {{InfoKey_CameraIp, "10.1.2.3"},
                {InfoKey_CameraMac, "00:11:22:33:44:55"},
                {InfoKey_CameraSubnetMask, "255.255.0.0"},
                {InfoKey_CameraGateway, "10.1.0.1"},
                {InfoKey_AdapterName, "eth7"},
                {InfoKey_AdapterIp, "192.168.1.10"},
                {InfoKey_AdapterSubnetMask, "255.255.255.0"}};
    for (const auto& k : keys)
        EXPECT_STREQ(info->GetExtInfo(k.key), k.text) << k.key;
    // The extended identifier is the one the device opens by; a second pass names the same camera.
    ICameraInfo* again = discoverOne();
    // CreateCamera returns the object that already exists, with a reference of its own. Releasing
    // that reference leaves the fixture's camera usable, as the Open below shows.
    ICamera* same = CreateCamera(again);
    EXPECT_EQ(same, camera);
    same->Release();
    again->Release();
    EXPECT_EQ(camera->Open(1), 0);
    EXPECT_EQ(countCalls(mock->calls(), "IFOpenDevice(M1@00-11-22-33-44-55[ABCDEFGHIJKLMNOP]##167880896##"), 1u);
}

// The producer names a camera that its record's fields do not tell from another (no serial number, or a host
// claiming another's serial number and MAC) by its address after the extended form: that identifier is the only
// one that opens this very camera, and it stays; any other is replaced by the extended form as before.
TEST_F(GevTest, AProducersIdentifierThatNamesTheCameraByMoreThanItsRecordStays)
{
    // Model, MAC, serial and adapter address of gevDevice's record in the extended form. An
    // identifier is kept when it begins with this form built from its own record; the [S8] case
    // carries the same trailing address but fails on the serial and is replaced.
    const std::string form = "M1@00-11-22-33-44-55[S9]##167880896##";
    const struct {
        std::string producerId, serial, kept;
    } cases[] = {
        {"M1@00-11-22-33-44-55[]##167880896##10.1.2.3", "", "M1@00-11-22-33-44-55[]##167880896##10.1.2.3"},
        {form + "10.1.2.3", "S9", form + "10.1.2.3"},
        {form, "S9", form},
        {"M1@00-11-22-33-44-55[S8]##167880896##10.1.2.3", "S9", form}, // not this record's form
        {"GEVDEV0", "S9", form},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.producerId);
        Json::Value dev = gevDevice("", c.serial);
        dev["id"] = c.producerId;
        open(dev);
        EXPECT_STREQ(info->GetDeviceIdentifier(), c.kept.c_str());
        // The text has no closing bracket, so it would also match a longer identifier that starts
        // the same way. The exact comparison above is what separates the bare form from the form
        // with the address behind it.
        EXPECT_EQ(countCalls(mock->calls(), "IFOpenDevice(" + c.kept), 1u);
        // Each case needs a producer with another script, so the camera and producer of this round
        // have to go before the next open.
        close();
    }
}

TEST_F(GevTest, ProducerWithoutTheRecordKeepsStandardInformation)
{
    // Neither a gevRecord nor the special producer file name is present here, so discovery has
    // just the standard information to work with. The identifier stays GEVDEV0 and the camera
    // address is reported as a null pointer, not as empty text.
    Json::Value dev = device("GEVDEV0", "S1", "GEV");
    install("MockGEVTL.cti", script("GEV", {dev}));
    Init();
    ICameraInfo* plain = discoverOne();
    ASSERT_NE(plain, nullptr);
    EXPECT_STREQ(plain->GetDeviceIdentifier(), "GEVDEV0");
    EXPECT_EQ(plain->GetExtInfo(InfoKey_CameraIp), nullptr);
    plain->Release();
}

TEST_F(GevTest, OpenTunesTheStream)
{
    open();
    // The logged values are little-endian bytes: 4002 is 0x0240 or 576, 2823 is 0x2328 or 9000,
    // and 0400 is 4, which are the minimum, maximum and increment of the packet size. The last
    // write, d0070000, sets ImageTimeout to 2000.
    const auto calls = mock->calls();
    // Packet-size bounds of the camera (an increment of 1 becomes 4), then the search.
    const std::vector<std::string> writes = {
        "GCWritePort(stream:GEVDEV0, 0x228, 4002)",    "GCWritePort(stream:GEVDEV0, 0x22c, 2823)",
        "GCWritePort(stream:GEVDEV0, 0x230, 0400)",    "GCWritePort(stream:GEVDEV0, 0x24, 30040000)",
        "GCWritePort(stream:GEVDEV0, 0x10, 01000000)", "GCWritePort(stream:GEVDEV0, 0x2c, 01000000)",
        "GCWritePort(stream:GEVDEV0, 0x1c, d0070000)"};
    // firstCall yields calls.size() for a call that is absent, so presence is checked first.
    // Comparing neighbours then proves the whole order, which matters because the bounds have to
    // be in place before the search starts.
    for (size_t i = 0; i < writes.size(); ++i) {
        EXPECT_LT(firstCall(calls, writes[i]), calls.size()) << writes[i];
        if (i > 0) {
            EXPECT_LT(firstCall(calls, writes[i - 1]), firstCall(calls, writes[i]));
        }
    }
    EXPECT_TRUE(camera->IsConnected());
    camera->Close();
    EXPECT_FALSE(camera->IsConnected());
}

// What the producer is told before each start, by the camera's features.
TEST_F(GevTest, ParameterHandOver)
{
    // One camera set-up and the calls it must cause: nodes decide which features exist, registers
    // maps an address to its preset bytes, and sent lists the expected calls in order.
    struct Case {
        const char* what;
        std::string nodes;
        Json::Value registers;
        std::vector<std::string> sent;
    };
    auto regs = [](std::initializer_list<std::pair<const char*, std::string>> items) {
        Json::Value v(Json::objectValue);
        for (const auto& [k, hex] : items)
            v[k] = hex;
        return v;
    };
    // In the line-scan case the frame rate is derived: 20000 from ResultingLineRate divided by the
    // 1000 in register 0x104 gives 20. Features that are absent or left unset are sent as 0. The
    // two trigger cases cross selector and mode, so reading the mode of whichever trigger happens
    // to be selected would give the wrong answer in both.
    const Case cases[] = {
        {"line scan",
         kLineScanNodes,
         regs({{"0x104", mockcti::hexLE32(1000)},
               {"0x218", hexDouble(20000)},
               {"0x120", hexDouble(150)},
               {"0x20C", mockcti::hexLE32(1234)}}),
         {"SetGigECameraScanType(10.1.2.3, 1)", "SetGigECameraTriggerSelector(10.1.2.3, 0)",
          "SetGigECameraFrameRate(10.1.2.3, 20)", "SetGigECameraExposureTime(10.1.2.3, 150)",
          "SetGigECameraSCPD(10.1.2.3, 1234)"}},
        {"area scan with a frame rate",
         kFrameRateNodes,
         regs({{"0x220", hexDouble(30.5)}}),
         {"SetGigECameraScanType(10.1.2.3, 0)", "SetGigECameraTriggerSelector(10.1.2.3, 0)",
          "SetGigECameraFrameRate(10.1.2.3, 30.5)", "SetGigECameraExposureTime(10.1.2.3, 0)",
          "SetGigECameraSCPD(10.1.2.3, 0)"}},
        {"line-start trigger on",
         kTriggerNodes,
         regs({{"0x228", mockcti::hexLE32(0)}, {"0x234", mockcti::hexLE32(1)}}),
         {"SetGigECameraScanType(10.1.2.3, 0)", "SetGigECameraTriggerSelector(10.1.2.3, 1)",
          "SetGigECameraFrameRate(10.1.2.3, 0)"}},
        {"line-start trigger off",
         kTriggerNodes,
         regs({{"0x228", mockcti::hexLE32(1)}, {"0x230", mockcti::hexLE32(1)}}),
         {"SetGigECameraTriggerSelector(10.1.2.3, 0)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value dev = gevDevice(c.nodes);
        for (const auto& key : c.registers.getMemberNames())
            dev["registers"][key] = c.registers[key];
        open(dev);
        ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
        const auto calls = mock->calls();
        // Starts at 0 so that the first expected call passes at any position; after that each call
        // must come no earlier than the one before it. Once the loop ends, last is the position of
        // the final hand-over call.
        size_t last = 0;
        for (const auto& line : c.sent) {
            const size_t at = firstCall(calls, line);
            EXPECT_LT(at, calls.size()) << line;
            EXPECT_GE(at, last) << line;
            last = at;
        }
        EXPECT_LT(last, firstCall(calls, "DSStartAcquisition")) << "told before the stream starts";
        // To learn the LineStart mode the consumer has to select LineStart first. The case that
        // begins with selector 0 shows that the user's choice is restored afterwards, and the one
        // that begins with 1 that it is left as it was.
        if (c.nodes == kTriggerNodes) {
            const auto selector = mock->request(Json::Value([] {
                Json::Value r;
                r["cmd"] = "read";
                r["address"] = 0x228;
                return r;
            }()));
            EXPECT_EQ(selector["data"].asString(), c.registers["0x228"].asString()) << "the selector is put back";
        }
        close();
    }
}

TEST_F(GevTest, ExposureTimeOnlyAsAnIntegerSendsZero)
{
    // The camera offers 5000 only through ExposureTimeRaw, a feature of another name and type. The
    // call is still made, with 0, so the producer does not keep a value from elsewhere and the raw
    // number is never passed off as an exposure time.
    Json::Value dev = gevDevice();
    dev["xml"] = mockcti::describe(withoutExposureTime() + kGevNodes + intReg("ExposureTimeRaw", "0x240"));
    dev["registers"]["0x240"] = mockcti::hexLE32(5000);
    open(dev);
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
    EXPECT_EQ(countCalls(mock->calls(), "SetGigECameraExposureTime(10.1.2.3, 0)"), 1u);
}

TEST_F(GevTest, PartialImageModes)
{
    // The camera is 16 x 8 but just 4 lines arrive. Mode 0 hands out those 4 lines, mode 1 drops
    // the frame and the wait ends with -11, and mode 2 pads the image to 8 lines. A camera without
    // the feature behaves as in mode 0.
    const struct {
        const char* what;
        int mode; // -1: the camera has no such feature
        int32_t result;
        uint64_t height;
    } cases[] = {{"output", 0, 0, 4}, {"discard", 1, -11, 0}, {"filled", 2, 0, 8}, {"no feature", -1, 0, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Json::Value dev = gevDevice();
        if (c.mode < 0)
            dev["xml"] = mockcti::describe(mockcti::kCameraNodes);
        else
            dev["registers"]["0x204"] = mockcti::hexLE32(static_cast<uint32_t>(c.mode));
        open(dev);
        // Fixes the pool at four, the number the discard case waits for to know that all buffers
        // are queued again.
        camera->SetBufferCount(4);
        ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
        deliver(frame(16, 4, 0x77));
        IImage* image = nullptr;
        EXPECT_EQ(camera->GetImage(&image, 5000), c.result);
        if (c.result == 0) {
            ASSERT_NE(image, nullptr);
            EXPECT_EQ(image->GetHeight(), c.height);
            // The 16 x 4 pixels received end at byte 63, so 64 is the first filled-in byte and 127
            // the last of the full 16 x 8 image.
            const auto* pixels = static_cast<const uint8_t*>(image->GetBase());
            EXPECT_EQ(pixels[63], 0x77);
            if (c.height == 8) {
                EXPECT_EQ(pixels[64], 0) << "missing lines are zero";
                EXPECT_EQ(pixels[127], 0);
                EXPECT_NE(image->GetDisplayData(), nullptr);
            }
            image->Release();
        } else {
            EXPECT_EQ(image, nullptr);
            EXPECT_TRUE(qeltest::waitUntil([&] { return mock->state()["input"].asUInt64() == 4; }, 10s))
                << "the discarded frame's buffer is queued again";
        }
        close();
    }
}

TEST_F(GevTest, TransferStatisticsAndChunkPayloads)
{
    // A colour format is preset so that the chunk payload below, which carries pixel format 0, can
    // be seen to take its format from the camera.
    Json::Value dev = gevDevice();
    dev["registers"]["0x108"] = mockcti::hexLE32(0x01080009); // BayerRG8
    open(dev);
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
    NetTransInfo stats = camera->GetNetTransInfo();
    EXPECT_EQ(stats.bytesDelivered + stats.completeFrames + stats.incompleteFrames + stats.missingPackets, 0u);
    Json::Value f = frame(16, 8);
    f["missing"] = 3;
    f["resendRequests"] = 2;
    f["resent"] = 1;
    // Two complete frames and one incomplete. The result of GetImage is not compared because it
    // differs for the incomplete one; what counts is that an image comes each time and is
    // released.
    for (bool incomplete : {false, false, true}) {
        f["incomplete"] = incomplete;
        deliver(f);
        IImage* image = nullptr;
        camera->GetImage(&image, 5000);
        ASSERT_NE(image, nullptr);
        image->Release();
    }
    // A chunk payload of a line-scan camera: geometry and format of the camera.
    Json::Value chunkPayload = frame(0, 0);
    // This width marks a geometry the camera did not tell, so both dimensions come from the
    // camera's features: the image is 8 lines high although the payload says 128.
    chunkPayload["width"] = 0xFFFFFFFFu;
    chunkPayload["height"] = 128;
    chunkPayload["payloadType"] = 4;
    chunkPayload["pixelFormat"] = 0;
    chunkPayload["bytes"] = 128; // the camera's 16 x 8 pixels
    deliver(chunkPayload);
    IImage* image = nullptr;
    ASSERT_EQ(camera->GetImage(&image, 5000), 0);
    EXPECT_EQ(image->GetWidth(), 16u);
    EXPECT_EQ(image->GetHeight(), 8u);
    EXPECT_EQ(image->GetPixelFormat(), 0x01080009u);
    EXPECT_EQ(image->GetDisplayChannels(), 3u);
    image->Release();
    // The chunk payload counts as a complete frame, making three, and adds its 128 bytes to the
    // total. It brings no packet counts, so three frames with 3 missing, 2 requested and 1 resent
    // packets add up to 9, 6 and 3.
    stats = camera->GetNetTransInfo();
    EXPECT_EQ(stats.completeFrames, 3u);
    EXPECT_EQ(stats.incompleteFrames, 1u);
    EXPECT_EQ(stats.bytesDelivered, 4u * 128u);
    EXPECT_EQ(stats.missingPackets, 9u);
    EXPECT_EQ(stats.resendRequests, 6u);
    EXPECT_EQ(stats.resentPackets, 3u);
    camera->StopGrab();
    ASSERT_EQ(camera->StartGrab(GrabStrategy_OneByOne, kForever), 0);
    stats = camera->GetNetTransInfo();
    EXPECT_EQ(stats.completeFrames + stats.bytesDelivered, 0u) << "counted afresh from each start";
    EXPECT_LT(firstCall(mock->calls(), "GCWritePort(remote:GEVDEV0, 0x208, 01000000)"), mock->calls().size())
        << "the camera is asked for big-endian pixels";
}

TEST_F(GevTest, LinkLossIsReportedOnce)
{
    open(gevDevice(), false);
    // The sink lives on this test's stack while the camera belongs to the fixture and lives
    // longer, hence the SetEventSink(nullptr) at the end.
    EventSink sink;
    camera->SetEventSink(&sink);
    reportLost();
    EXPECT_TRUE(sink.received().empty()) << "a camera that is not open is not touched";
    ASSERT_EQ(camera->Open(1), 0);
    EXPECT_TRUE(camera->IsConnected());
    // A report that the link is up must not raise an event; the single entry expected below would
    // otherwise have company. The two losses that follow check that a camera already marked lost
    // does not report again.
    Json::Value online;
    online["cmd"] = "gigeStatus";
    online["ip"] = "10.1.2.3";
    online["online"] = true;
    mock->request(online);
    reportLost();
    reportLost();
    EXPECT_EQ(sink.received(), std::vector<int32_t>{CameraEvent_Lost});
    EXPECT_FALSE(camera->IsConnected());
    // Opening again brings the link up.
    ASSERT_EQ(camera->Open(1), 0);
    // Open was called again without a Close in between, so a lost camera can be recovered
    // directly.
    EXPECT_TRUE(camera->IsConnected());
    camera->SetEventSink(nullptr);
}

} // namespace
} // namespace consumertest
