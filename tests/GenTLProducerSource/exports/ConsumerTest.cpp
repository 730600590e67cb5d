// The producer file as a consumer sees it: its export table, what loading it does, and enumeration of the
// interface and devices against aravis's fake camera and the virtual reader.
#include "AttachedThread.h"
#include "ConsumerFixture.h"

#include <GevNetLib.h>

#include <set>

namespace consumertest {
namespace {

std::set<std::string> DefinedDynamicSymbols(const std::string& file)
{
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + file + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe)) {
        char address[64], kind[8], name[900];
        if (std::sscanf(line, "%63s %7s %899s", address, kind, name) == 3)
            names.insert(name);
    }
    pclose(pipe);
    return names;
}

TEST(ProducerFileTest, ExportsTheGenTLNamesAndNothingElse)
{
    const std::set<std::string> exported = DefinedDynamicSymbols(ProducerFile());
    const std::set<std::string> intended(ExportedNames().begin(), ExportedNames().end());
    EXPECT_EQ(exported, intended);
}

TEST_F(LoadedProducerTest, LoadsFromAnyFolderAndMakesItsFoldersAndSetting)
{
    Load();
    for (const std::string& name : ExportedNames())
        EXPECT_NE(lib->symbol(name), nullptr) << name;
    for (const char* folder : {"SystemLog/DrvLog/GEVCti", "SystemLog/DrvLog/CorvidLib", "System/Config"})
        EXPECT_TRUE(std::filesystem::is_directory(work() / folder)) << folder;
    EXPECT_NE(qeltest::readFile(work() / "System/Config/VykDriverSet.ini").find("CtiShowLogLevel=0"),
              std::string::npos);

    // Only the loading thread has called in: a second initialisation is refused and recorded.
    ASSERT_EQ(lib->GCInitLib(), GC_ERR_SUCCESS);
    EXPECT_EQ(lib->GCInitLib(), GC_ERR_RESOURCE_IN_USE);
    GC_ERROR code = 0;
    EXPECT_EQ(LastErrorText(&code), "GC_ERR_RESOURCE_IN_USE");
    EXPECT_EQ(code, GC_ERR_RESOURCE_IN_USE);
}

// The thread that loaded the producer is not counted among the callers: with one other thread attached, a second
// initialisation is still the single caller's case, refused and recorded at once.
TEST_F(LoadedProducerTest, TheLoadingThreadIsNotCountedAmongTheCallers)
{
    Load();
    ASSERT_EQ(lib->GCInitLib(), GC_ERR_SUCCESS);
    AttachedThread other([this] { lib->GCGetInfo(TL_INFO_ID, nullptr, nullptr, nullptr); });
    EXPECT_EQ(lib->GCInitLib(), GC_ERR_RESOURCE_IN_USE);
    GC_ERROR code = 0;
    EXPECT_EQ(LastErrorText(&code), "GC_ERR_RESOURCE_IN_USE");
    EXPECT_EQ(code, GC_ERR_RESOURCE_IN_USE);
}

TEST_F(LoadedProducerTest, LogsEachCallWhenTheSettingAsksForIt)
{
    Load("[Set]\nCtiShowLogLevel=10\nLogLevel=0\nFlushLevel=0\nAsyncMode=0\n");
    ASSERT_EQ(lib->GCInitLib(), GC_ERR_SUCCESS);
    TL_HANDLE system = nullptr;
    ASSERT_EQ(lib->TLOpen(&system), GC_ERR_SUCCESS);
    ASSERT_EQ(lib->TLClose(system), GC_ERR_SUCCESS);
    ASSERT_EQ(lib->GCCloseLib(), GC_ERR_SUCCESS);
    const std::string log = qeltest::readFile(work() / "SystemLog/DrvLog/GEVCti/GEVCtiLog_log.log");
    for (const char* line : {"GCInitLib->Begin", "GCInitLib->End", "TLOpen->Begin", "TLOpen->End return 0x0",
                             "TLClose->End return 0x0", "GCCloseLib->End return 0x0"})
        EXPECT_NE(log.find(line), std::string::npos) << line << "\n" << log;
}

TEST_F(FakeCameraConsumerTest, EnumeratesInterfaceAndCameraAndReadsTheirDescriptions)
{
    uint32_t count = 0;
    ASSERT_EQ(lib->TLGetNumInterfaces(system, &count), GC_ERR_SUCCESS);
    EXPECT_EQ(count, 1u);
    INFO_DATATYPE type = 0;
    char text[64] = {};
    size_t size = sizeof text;
    ASSERT_EQ(lib->IFGetInfo(iface, INTERFACE_INFO_TLTYPE, &type, text, &size), GC_ERR_SUCCESS);
    EXPECT_STREQ(text, "GEV");
    EXPECT_EQ(DeviceText(DEVICE_INFO_VENDOR), "Aravis");
    EXPECT_EQ(DeviceText(DEVICE_INFO_TLTYPE), "GEV");
    TL_HANDLE parent = nullptr;
    EXPECT_EQ(lib->IFGetParentTL(iface, &parent), GC_ERR_SUCCESS);
    EXPECT_EQ(parent, system);

    for (PORT_HANDLE port : {system, iface}) {
        const std::string xml = ReadLocalDescription(port);
        EXPECT_EQ(xml.rfind("<?xml", 0), 0u) << xml.substr(0, 64);
        EXPECT_NE(xml.find("RegisterDescription"), std::string::npos);
    }
}

TEST_F(ReaderConsumerTest, EnumeratesTheReaderWithItsIdentity)
{
    EXPECT_EQ(DeviceText(DEVICE_INFO_VENDOR), "VYK");
    EXPECT_EQ(DeviceText(DEVICE_INFO_MODEL), "LxD2-M05-12-LQ-K5-E");
    EXPECT_NE(DeviceText(DEVICE_INFO_DISPLAYNAME).find("VYKCONSUMER1@127.0.0.2"), std::string::npos);
}

// GevNetLib exports a SearchCamera of its own with another signature. A program that links it (as the camera SDK
// does) and loads the producer must still have the producer's discovery call the producer's own function.
TEST_F(ReaderConsumerTest, FindsTheReaderInAProcessThatAlsoLinksGevNetLib)
{
    std::list<GevCameraInfo> found;
    SearchCamera(found);
    EXPECT_FALSE(found.empty());
    EXPECT_EQ(DeviceText(DEVICE_INFO_MODEL), "LxD2-M05-12-LQ-K5-E");
}

} // namespace
} // namespace consumertest
