// A reader's identity and life as hosts see it: the presets (an "E" serial and a six-part model name, lens, light
// channels, model type, usage scenario, and the features they decide), a user name of the full sixteen bytes, and a
// reboot: acknowledged, then silent until the producer reports the reader lost, then found by GevNetLib's search at
// its persistent address with its name, a cleared control channel, zeroed statistics and its project's saved values.

#include "SessionFixture.h"

#include <map>

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>

using namespace simtest;
using namespace vykreadersim;
using namespace GenApi;

namespace {

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t start = 0;
    for (size_t p = text.find(separator); p != std::string::npos; p = text.find(separator, start)) {
        parts.push_back(text.substr(start, p - start));
        start = p + 1;
    }
    parts.push_back(text.substr(start));
    return parts;
}

struct PresetCase {
    const char* preset;
    const char* lens;
    int64_t channels;
    const char* scenario;
    EAccessMode autoFocus;
    EAccessMode fourthChannel;
    EAccessMode ocrTune;
};

class ReaderPresets : public ::testing::TestWithParam<PresetCase> {};

TEST_P(ReaderPresets, IdentityAndFeaturesFollowThePreset)
{
    if (!qeltest::inPrivateNetns())
        GTEST_SKIP() << "needs the private network namespace of the test runner";
    const PresetCase& c = GetParam();
    ReaderConfig config;
    config.ip = "127.0.0.2";
    config.width = 320;
    config.height = 240;
    ASSERT_TRUE(applyPreset(config, c.preset));
    ASSERT_EQ(config.identity.serial.front(), 'E');
    VirtualReader reader(config);
    std::string error;
    ASSERT_TRUE(reader.start(&error)) << error;
    qeltest::ReaderSession session;
    ASSERT_TRUE(session.open(config.identity.serial, &error)) << error;

    const auto model = split(session.getString("DeviceModelName"), '-');
    ASSERT_EQ(model.size(), 6u) << session.getString("DeviceModelName");
    EXPECT_NE(model[5].find('E') != std::string::npos || model[5].find('W') != std::string::npos, false);
    EXPECT_EQ(session.getEnum("LensType"), c.lens);
    EXPECT_EQ(session.getInt("LightChannelNum"), c.channels);
    EXPECT_EQ(session.getEnum("DeviceUsageScenario"), c.scenario);
    EXPECT_EQ(session.access("AutoFocusStart"), c.autoFocus);
    EXPECT_EQ(session.access("Channel3Enable"), c.fourthChannel);
    EXPECT_EQ(session.access("OCRAutotuneStart"), c.ocrTune);
}

INSTANTIATE_TEST_SUITE_P(Presets, ReaderPresets,
                         ::testing::Values(PresetCase{"barcode", "Liquid", 2, "BarcodeReader", WO, NA, NA},
                                           PresetCase{"ocr", "Liquid", 2, "OCR", WO, NA, WO},
                                           PresetCase{"fixed", "Fixed", 1, "BarcodeReader", NA, NA, NA},
                                           PresetCase{"quad", "C Port", 4, "BarcodeReader", NA, RW, NA},
                                           PresetCase{"t6", "Manual", 3, "BarcodeReader", NA, NA, NA},
                                           PresetCase{"semiconductor", "Liquid", 2, "Semiconductor", WO, NA, WO}),
                         [](const auto& info) { return std::string(info.param.preset); });

TEST(ReaderPresetList, EveryPresetIsKnownAndAnUnknownNameIsRefused)
{
    ReaderConfig config;
    for (const std::string& name : readerPresets())
        EXPECT_TRUE(applyPreset(config, name)) << name;
    EXPECT_FALSE(applyPreset(config, "no such reader"));
    config.powerUp["LensType"] = "Telescope";
    VirtualReader reader(config);
    std::string error;
    EXPECT_FALSE(reader.start(&error));
    EXPECT_NE(error.find("LensType"), std::string::npos) << error;
}

// The reader that starts without options is the one the README's demo and every tool of the suite meet first: it
// must look like a real reader (the preset barcode), with one firmware version wherever it is asked.
TEST(ReaderDefaultIdentity, IsThePresetBarcodeWithOneFirmwareVersion)
{
    ReaderConfig barcode;
    ASSERT_TRUE(applyPreset(barcode, "barcode"));
    const ReaderIdentity plain;
    EXPECT_EQ(plain.serial, barcode.identity.serial);
    EXPECT_EQ(plain.model, barcode.identity.model);
    EXPECT_EQ(plain.productType, barcode.identity.productType);
    EXPECT_EQ(plain.deviceType, barcode.identity.deviceType);
    EXPECT_EQ(plain.deviceFullType, barcode.identity.deviceFullType);
    EXPECT_EQ(deviceVersionText(plain, plain.firmware), deviceVersionText(barcode.identity, plain.firmware));

    if (!qeltest::inPrivateNetns())
        GTEST_SKIP() << "needs the private network namespace of the test runner";
    ReaderConfig config;
    config.ip = "127.0.0.2";
    VirtualReader reader(config);
    std::string error;
    ASSERT_TRUE(reader.start(&error)) << error;
    qeltest::ReaderSession session;
    ASSERT_TRUE(session.open("E24M05000001", &error)) << error;
    EXPECT_EQ(session.getString("DeviceModelName"), "LxD2-M05-12-LQ-K5-E");
    EXPECT_EQ(session.getString("DeviceFirmwareVersion"), "V1.2.3.20240101");
    // The device version of the discovery answer carries the same firmware, and names the model's picture.
    EXPECT_EQ(session.getString("DeviceVersion"), "V1.2.3.20240101_LxD2-M05");
}

class ReaderReboot : public SessionTest {
protected:
    void Configure(ReaderConfig& c) override
    {
        c.identity.serial = "VYKREBOOT01";
        c.rebootMs = 2000;
        c.timeScale = 0.5;
    }
};

// GevNetLib's search, run in a process of its own (see GevSearchProgram.cpp): serial -> "address name".
std::map<std::string, std::string> search()
{
    std::map<std::string, std::string> found;
    FILE* p = popen(("'" + qeltest::binPath("sim_gev_search") + "'").c_str(), "r");
    if (!p)
        return found;
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
        std::string text(line);
        if (!text.empty() && text.back() == '\n')
            text.pop_back();
        const auto space = text.find(' ');
        if (space != std::string::npos)
            found[text.substr(0, space)] = text.substr(space + 1);
    }
    pclose(p);
    return found;
}

TEST_F(ReaderReboot, SilentThenBackAtThePersistentAddressWithItsNameAndSavedValues)
{
    // A full sixteen-byte name, a persistent address, and a saved project value with an unsaved change on top.
    const std::string name = "Gate 16 bytes ok";
    ASSERT_EQ(name.size(), 16u);
    ASSERT_TRUE(session.setString("DeviceUserID", name));
    ASSERT_TRUE(session.setInt("GevPersistentIPAddress", ntohl(inet_addr("127.0.0.9"))));
    ASSERT_TRUE(session.setInt("ExposureTime", 1500));
    ASSERT_TRUE(session.execute("PMSave"));
    ASSERT_TRUE(session.setInt("ExposureTime", 9999));
    std::string error;
    ASSERT_TRUE(session.startGrab(4, &error)) << error;
    ASSERT_TRUE(session.nextFrame());

    session.clearStatus();
    ASSERT_TRUE(session.execute("DeviceReboot")); // acknowledged before the reader goes silent
    EXPECT_TRUE(reader->rebooting());
    EXPECT_TRUE(session.waitForStatus("127.0.0.2", 0, 60s)) << "the producer did not report the reader lost";
    session.close();

    // GevNetLib finds it again, at the persistent address, with its name.
    std::string seen;
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            const auto cameras = search();
            const auto it = cameras.find("VYKREBOOT01");
            seen = it == cameras.end() ? "" : it->second;
            return !seen.empty();
        },
        60s, 0ms));
    EXPECT_EQ(seen, "127.0.0.9 " + name);
    EXPECT_FALSE(reader->rebooting());
    EXPECT_EQ(reader->ip(), "127.0.0.9");
    EXPECT_EQ(reader->ccp(), 0u);

    ASSERT_TRUE(session.open("VYKREBOOT01", &error)) << error;
    EXPECT_EQ(session.getString("DeviceUserID"), name);
    EXPECT_EQ(session.getInt("ExposureTime"), 1500);
    EXPECT_FALSE(session.getBool("PMModified"));
    ASSERT_TRUE(session.startGrab(4, &error)) << error;
    auto frame = session.nextFrame();
    ASSERT_TRUE(frame);
    EXPECT_LE(qeltest::ReaderFrame::u64(frame->general, 0), 4u) << "statistics zeroed by the reboot";
}

} // namespace
