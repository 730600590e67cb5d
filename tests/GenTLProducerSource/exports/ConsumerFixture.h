#pragma once

// A GenTL consumer that knows the producer only as a file: copied into a folder of its own, loaded with dlopen,
// every function bound by name. Peers for it: aravis's fake camera and the virtual reader, on loopback inside
// the private network namespace of the test runner.

#include "ProducerLibrary.h"

#include <vykreadersim/VirtualReader.h>

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace consumertest {

using namespace GenTL;
using namespace std::chrono_literals;

inline std::string ProducerFile()
{
    return qeltest::binPath("GEVTLVYK.cti");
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

    // Opens the library, the system and its first interface; true once a discovery there lists `devices` devices
    // (the peers are up).
    bool OpenFirstInterface(TL_HANDLE& system, IF_HANDLE& iface, uint32_t devices)
    {
        char id[64];
        size_t size = sizeof id;
        const bool opened = lib->GCInitLib() == GC_ERR_SUCCESS && lib->TLOpen(&system) == GC_ERR_SUCCESS &&
                            lib->TLUpdateInterfaceList(system, nullptr, 1000) == GC_ERR_SUCCESS &&
                            lib->TLGetInterfaceID(system, 0, id, &size) == GC_ERR_SUCCESS &&
                            lib->TLOpenInterface(system, id, &iface) == GC_ERR_SUCCESS;
        if (!opened) {
            ADD_FAILURE() << "the library, the system or its first interface did not open: " << LastErrorText();
            return false;
        }
        return qeltest::waitUntil(
            [&] {
                uint32_t count = 0;
                return lib->IFUpdateDeviceList(iface, nullptr, 1000) == GC_ERR_SUCCESS &&
                       lib->IFGetNumDevices(iface, &count) == GC_ERR_SUCCESS && count == devices;
            },
            20s, 10ms);
    }

    std::unique_ptr<ProducerLibrary> lib;

private:
    qeltest::TempDir m_folder{"gentlcti"};
    qeltest::TempDir m_work{"gentlconsumer"};
    std::unique_ptr<qeltest::ScopedCwd> m_cwd;
};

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
        ASSERT_TRUE(OpenFirstInterface(system, iface, 1)) << PeerOutput();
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
        // Small frames at a high rate keep a run of a hundred frames short.
        config.width = 320;
        config.height = 240;
        config.frameRate = 200;
        reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
    }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
};

} // namespace consumertest
