// A GenTL consumer that knows the producer only as a file: copied into a folder of its own, loaded with
// dlopen, every function bound by name. Against aravis's fake camera and the virtual reader, inside the private
// network namespace of the test runner.
#include "ProducerLibrary.h"

#include <vykreadersim/VirtualReader.h>

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <set>

using namespace GenTL;
using namespace std::chrono_literals;

namespace consumertest {
namespace {

std::string ProducerFile()
{
    return qeltest::binPath("GEVTLVYK.cti");
}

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

// The producer file loaded afresh from a folder of its own, with a working directory of its own (the producer
// makes its folders and settings file below the current directory when it is loaded).
class LoadedProducerTest : public ::testing::Test {
protected:
    void Load(const std::string& settings = "")
    {
        std::filesystem::copy_file(ProducerFile(), m_folder / "GEVTLVYK.cti");
        m_cwd = std::make_unique<qeltest::ScopedCwd>(m_work.path());
        if (!settings.empty()) {
            std::filesystem::create_directories(m_work / "System/Config");
            qeltest::writeFile(m_work / "System/Config/VykDriverSet.ini", settings);
        }
        lib = std::make_unique<ProducerLibrary>((m_folder / "GEVTLVYK.cti").string());
        ASSERT_TRUE(lib->loaded()) << lib->error();
    }
    void TearDown() override
    {
        if (lib && lib->loaded())
            lib->GCCloseLib();
        m_cwd.reset();
    }

    std::string LastErrorText(GC_ERROR* code = nullptr)
    {
        GC_ERROR stored = 0;
        char text[512] = {};
        size_t size = sizeof text;
        EXPECT_EQ(lib->GCGetLastError(&stored, text, &size), GC_ERR_SUCCESS);
        if (code)
            *code = stored;
        return text;
    }

    const std::filesystem::path& work() const { return m_work.path(); }

    std::unique_ptr<ProducerLibrary> lib;

private:
    qeltest::TempDir m_folder{"gentlcti"};
    qeltest::TempDir m_work{"gentlconsumer"};
    std::unique_ptr<qeltest::ScopedCwd> m_cwd;
};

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

// One GigE Vision device reached through the loopback adapter, opened up to the interface by the consumer.
class PeerConsumerTest : public LoadedProducerTest {
protected:
    virtual void StartPeer() = 0;
    virtual std::string PeerOutput() { return {}; }

    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        StartPeer();
        Load();
        ASSERT_EQ(lib->GCInitLib(), GC_ERR_SUCCESS);
        ASSERT_EQ(lib->TLOpen(&system), GC_ERR_SUCCESS);
        ASSERT_EQ(lib->TLUpdateInterfaceList(system, nullptr, 1000), GC_ERR_SUCCESS);
        char id[64];
        size_t size = sizeof id;
        ASSERT_EQ(lib->TLGetInterfaceID(system, 0, id, &size), GC_ERR_SUCCESS);
        ASSERT_EQ(lib->TLOpenInterface(system, id, &iface), GC_ERR_SUCCESS);
        // The peer is up once a discovery lists it.
        const bool found = qeltest::waitUntil(
            [&] {
                uint32_t count = 0;
                return lib->IFUpdateDeviceList(iface, nullptr, 1000) == GC_ERR_SUCCESS &&
                       lib->IFGetNumDevices(iface, &count) == GC_ERR_SUCCESS && count == 1;
            },
            20s, 10ms);
        ASSERT_TRUE(found) << PeerOutput();
        deviceID = DeviceID(0);
    }

    std::string DeviceID(uint32_t index)
    {
        size_t size = 0;
        EXPECT_EQ(lib->IFGetDeviceID(iface, index, nullptr, &size), GC_ERR_SUCCESS);
        std::string id(size, '\0');
        EXPECT_EQ(lib->IFGetDeviceID(iface, index, id.data(), &size), GC_ERR_SUCCESS);
        return id;
    }
    std::string DeviceText(DEVICE_INFO_CMD command)
    {
        INFO_DATATYPE type = 0;
        char text[256] = {};
        size_t size = sizeof text;
        EXPECT_EQ(lib->IFGetDeviceInfo(iface, deviceID.c_str(), command, &type, text, &size), GC_ERR_SUCCESS);
        EXPECT_EQ(type, INFO_DATATYPE_STRING);
        return text;
    }
    // The port's description, read through the port at the place its "Local:" URL names.
    std::string ReadLocalDescription(PORT_HANDLE port)
    {
        char url[512] = {};
        size_t size = sizeof url;
        EXPECT_EQ(lib->GCGetPortURL(port, url, &size), GC_ERR_SUCCESS);
        char file[256] = {};
        unsigned long long address = 0, length = 0;
        if (std::sscanf(url, "Local:%255[^;];%llx;%llx", file, &address, &length) != 3) {
            ADD_FAILURE() << url;
            return {};
        }
        std::string xml(length, '\0');
        size = length;
        EXPECT_EQ(lib->GCReadPort(port, address, xml.data(), &size), GC_ERR_SUCCESS) << url;
        return xml;
    }

    TL_HANDLE system = nullptr;
    IF_HANDLE iface = nullptr;
    std::string deviceID;
};

class FakeCameraConsumerTest : public PeerConsumerTest {
protected:
    void StartPeer() override
    {
        m_camera = std::make_unique<qeltest::ChildProcess>(
            std::vector<std::string>{"arv-fake-gv-camera-0.8", "-i", "127.0.0.1"});
    }
    std::string PeerOutput() override { return m_camera->output(); }

private:
    std::unique_ptr<qeltest::ChildProcess> m_camera;
};

class ReaderConsumerTest : public PeerConsumerTest {
protected:
    void StartPeer() override
    {
        vykreadersim::ReaderConfig config;
        config.ip = "127.0.0.2";
        config.identity.serial = "VYKCONSUMER1";
        reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
    }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
};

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
    EXPECT_EQ(DeviceText(DEVICE_INFO_MODEL), "LxD2-M05");
    EXPECT_NE(DeviceText(DEVICE_INFO_DISPLAYNAME).find("VYKCONSUMER1@127.0.0.2"), std::string::npos);
}

} // namespace
} // namespace consumertest
