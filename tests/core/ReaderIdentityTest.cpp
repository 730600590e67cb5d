// Readers that are not one, over the whole camera stack (the camera API library, the SDK, the GenTL consumer and the
// suite's GigE Vision producer) and virtual readers on the loopback of a private network namespace: readers without
// a serial number, and a host claiming a reader's serial number and MAC, are Devices of their own, each opening its
// own reader.
#include "CoreTestHelpers.h"
#include "CameraApi.h"
#include "Device.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>
#include <vykreadersim/GevProtocol.h>
#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace LxViewer;
using namespace lxcoretest;
using namespace std::chrono_literals;

namespace {

constexpr auto kLong = 30s; // a discovery or an open under a loaded machine

// Discovers until `count` Devices are listed (answers come by broadcast, and a loaded machine may miss the
// window of one discovery).
QList<Device*> discoverUntil(int count)
{
    QList<Device*> list;
    qeltest::waitUntil(
        [&] {
            list = manager()->discoveryDevices(QelCam_TLType_Gige);
            return list.size() == count;
        },
        kLong, 10ms);
    return list;
}

// The camera API's records of one discovery.
std::vector<_QEL_DEVICE_INFO_> cameraApiRecords()
{
    auto found = std::make_unique<_QEL_DEVICE_INFO_LIST_>();
    found->count = 0;
    cameraApi().discoveryDevices(found.get(), QelCam_TLType_Gige);
    return {found->devices, found->devices + std::min<uint32_t>(found->count, QEL_CAM_MAX_DEVICE_NUM)};
}

class ReadersThatAreNotOne : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        // The camera stack writes its settings and logs below the working folder.
        m_cwd = std::make_unique<qeltest::ScopedCwd>(m_work.path());
    }
    void TearDown() override { m_cwd.reset(); }

private:
    qeltest::TempDir m_work{"lxcoreidentity"};
    std::unique_ptr<qeltest::ScopedCwd> m_cwd;
};

struct Reader {
    const char* ip;
    const char* serial;
    uint8_t macLast;
    uint32_t answerLateMs; // its discovery answers come this late
};

// Starts the readers, then checks that each is a Device of its own whose open reaches that reader alone. A failed
// assertion ends only this case.
void expectADeviceOfEachReader(const std::vector<Reader>& cases)
{
    using vykreadersim::AckRule;
    std::vector<std::unique_ptr<vykreadersim::VirtualReader>> readers;
    for (const Reader& r : cases) {
        vykreadersim::ReaderConfig config;
        config.ip = r.ip;
        config.identity.serial = r.serial;
        config.identity.mac = {0x02, 0x56, 0x59, 0x4B, 0x00, r.macLast};
        auto reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
        if (r.answerLateMs)
            reader->addAckRule(
                {vykreadersim::gev::DiscoveryCmd, AckRule::kAnyAddress, AckRule::Action::Late, r.answerLateMs, 0, -1});
        readers.push_back(std::move(reader));
    }
    struct StopAll {
        std::vector<std::unique_ptr<vykreadersim::VirtualReader>>& readers;
        ~StopAll()
        {
            for (auto& reader : readers)
                reader->stop();
            EXPECT_TRUE(discoverUntil(0).isEmpty());
        }
    } stopAll{readers};

    const QList<Device*> devices = discoverUntil(int(cases.size()));
    ASSERT_EQ(devices.size(), int(cases.size()));
    const std::vector<_QEL_DEVICE_INFO_> records = cameraApiRecords();
    for (std::size_t r = 0; r < cases.size(); ++r) {
        SCOPED_TRACE(cases[r].ip);
        const uint32_t address = inet_addr(cases[r].ip);
        const std::array<uint8_t, 6> mac = readers[r]->mac();
        auto isThisReader = [&](const _QEL_DEVICE_INFO_& record) {
            const auto& g = record.transport.gige;
            return record.tlType == unsigned(QelCam_TLType_Gige) && g.currentIp == address &&
                   std::memcmp(g.macAddress, mac.data(), mac.size()) == 0;
        };
        EXPECT_EQ(std::count_if(records.begin(), records.end(), isThisReader), 1)
            << "the camera API's record of the reader, with its MAC and address";
        const auto device = std::find_if(devices.begin(), devices.end(),
                                         [&](Device* d) { return isThisReader(manager()->getDeviceInfo(d)); });
        ASSERT_NE(device, devices.end()) << "no Device of this reader";

        ASSERT_EQ(manager()->open(*device), 0);
        for (std::size_t other = 0; other < readers.size(); ++other)
            EXPECT_EQ(readers[other]->ccp() != 0, other == r) << "the open reached " << cases[other].ip;
        manager()->close(*device);
        EXPECT_TRUE(qeltest::waitUntil([&] { return readers[r]->ccp() == 0; }, kLong));
    }
}

} // namespace

// Two readers without a serial number (one MAC or two) were one Device whose record read MAC 00:00:00:00:00:00 and
// address 0.0.0.0, and a host at another address claiming a reader's serial number and MAC, answering discovery
// first, was the only Device, and the reader's open reached the host. Each is a Device of its own with its own MAC
// and address, in the camera API's records too, and each Device's open reaches the reader at its address.
TEST_F(ReadersThatAreNotOne, AreDevicesOfTheirOwnEachOpeningItsOwnReader)
{
    const struct {
        const char* name;
        std::vector<Reader> readers;
    } cases[] = {
        {"two readers without a serial number and one MAC", {{"127.0.0.31", "", 0x31, 0}, {"127.0.0.32", "", 0x31, 0}}},
        {"two readers without a serial number, two MACs", {{"127.0.0.31", "", 0x31, 0}, {"127.0.0.32", "", 0x32, 0}}},
        {"a host claiming a reader's serial number and MAC, answering first",
         {{"127.0.0.31", "LXHONEST", 0x31, 300}, {"127.0.0.32", "LXHONEST", 0x31, 0}}},
        {"a host claiming a reader's serial number and MAC, answering later",
         {{"127.0.0.31", "LXHONEST", 0x31, 0}, {"127.0.0.32", "LXHONEST", 0x31, 300}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectADeviceOfEachReader(c.readers);
    }
}
