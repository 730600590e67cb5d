#pragma once

// SDK camera objects over the GenTL consumer and copies of the mock producer in a private folder: the producers a
// test installs, a camera object made from the one device found, register access to check what reached the
// device, and frames in the line-profile layout.

#include "HandleBinding.h"
#include "LogicCamera.h"

#include <genicam/ConsumerFixture.h>
#include <qeltest/ChildProcess.h>

#include <QelSDK.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace sdkobjects {

using namespace consumertest;
using namespace std::chrono_literals;
using qelsdk::HandleBinding;
using qelsdk::LogicCamera;

inline std::string IntReg(const std::string& name, const std::string& address, const std::string& access = "RW",
                          const std::string& extra = "")
{
    return "<IntReg Name=\"" + name + "\"><Address>" + address + "</Address><Length>4</Length><AccessMode>" + access +
           "</AccessMode><pPort>Device</pPort>" + extra +
           "<Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>\n";
}

inline std::string FloatReg(const std::string& name, const std::string& address)
{
    return "<FloatReg Name=\"" + name + "\"><Address>" + address +
           "</Address><Length>8</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>"
           "<Endianess>LittleEndian</Endianess></FloatReg>\n";
}

inline std::string Boolean(const std::string& name, const std::string& address)
{
    return "<Boolean Name=\"" + name + "\"><pValue>" + name + "Reg</pValue><OnValue>1</OnValue><OffValue>0</OffValue>" +
           "</Boolean>\n" + IntReg(name + "Reg", address);
}

// A category Root over the features, then the nodes.
inline std::string WithRoot(const std::vector<std::string>& features, const std::string& nodes)
{
    std::string root = "<Category Name=\"Root\" NameSpace=\"Standard\">";
    for (const std::string& f : features)
        root += "<pFeature>" + f + "</pFeature>";
    return root + "</Category>\n" + nodes;
}

// The camera nodes of the mock (image format, acquisition commands) under another Root.
inline std::string CameraNodesWithout(const std::string& root)
{
    std::string nodes = mockcti::kCameraNodes;
    const size_t begin = nodes.find("<Category Name=\"Root\"");
    const size_t end = nodes.find("</Category>", begin) + std::strlen("</Category>");
    nodes.erase(begin, end - begin);
    return root + nodes;
}

inline std::string HexLE64(uint64_t value)
{
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &value, 8);
    return mockcti::Control::hex(bytes);
}

inline std::string HexDouble(double value)
{
    uint64_t bits;
    std::memcpy(&bits, &value, 8);
    return HexLE64(bits);
}

class MockObjects : public ConsumerTest {
protected:
    // Installs the script under the producer name, starts the consumer and makes the camera object of the one
    // device found.
    void Make(const Json::Value& s, const std::string& producer = "P.cti")
    {
        install(producer, s);
        Init();
        VYKGENICAM::ICameraInfo* info = discoverOne();
        ASSERT_NE(info, nullptr);
        camera = std::make_unique<LogicCamera>(info);
        mock = std::make_unique<mockcti::Control>(folder() / producer);
    }
    void TearDown() override
    {
        camera.reset();
        ConsumerTest::TearDown();
    }
    // Ends one case of a table: the camera, the consumer and the producers go.
    void EndCase()
    {
        camera.reset();
        UnInit();
        mockcti::clearFolder(folder());
    }

    uint32_t ReadRegister(uint64_t address, const std::string& module = "remote") const
    {
        Json::Value req;
        req["cmd"] = "read";
        req["module"] = module;
        req["address"] = Json::UInt64(address);
        req["length"] = 4;
        const std::string hex = mock->request(req)["data"].asString();
        uint32_t value = 0;
        for (int i = 3; i >= 0 && hex.size() == 8; --i)
            value = value << 8 | static_cast<uint32_t>(std::stoul(hex.substr(2 * i, 2), nullptr, 16));
        return value;
    }
    double ReadDouble(uint64_t address, const std::string& module = "remote") const
    {
        Json::Value req;
        req["cmd"] = "read";
        req["module"] = module;
        req["address"] = Json::UInt64(address);
        req["length"] = 8;
        const std::string hex = mock->request(req)["data"].asString();
        uint64_t bits = 0;
        for (int i = 7; i >= 0 && hex.size() == 16; --i)
            bits = bits << 8 | std::stoull(hex.substr(2 * i, 2), nullptr, 16);
        double value;
        std::memcpy(&value, &bits, 8);
        return value;
    }
    void WriteRegister(uint64_t address, uint32_t value, const std::string& module = "remote") const
    {
        Json::Value req;
        req["cmd"] = "write";
        req["module"] = module;
        req["address"] = Json::UInt64(address);
        req["data"] = mockcti::hexLE32(value);
        mock->request(req);
    }
    // Delivers one frame, retrying while no buffer waits in the producer's input pool.
    void Deliver(const Json::Value& f)
    {
        ASSERT_TRUE(qeltest::waitUntil([&] { return mock->frame(f) == 1; }, 10s));
    }
    // A node bound through the camera, or an empty one.
    qelsdk::CameraNode* Node(const char* name, int32_t kind = 0, int32_t* code = nullptr)
    {
        QELSDK::QelNode node;
        const int32_t result = camera->GetNode(name, &node, kind);
        if (code)
            *code = result;
        return HandleBinding::Inner(node);
    }

    std::unique_ptr<LogicCamera> camera;
    std::unique_ptr<mockcti::Control> mock;
};

} // namespace sdkobjects
