// QelScanDevices against the virtual reader's discovery responder in a private network namespace with a veth pair.
#include "QelScanDevices.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/ManyReaders.h"
#include "qeltest/Sanitizer.h"

#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using QELBASE::QelScanDevices;

namespace {

class ScanVirtualReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "broadcasts and binds the reader ports: runs in a private network namespace only";
        vykreadersim::ReaderConfig config;
        config.ip = "10.77.1.2";
        config.netmask = "255.255.255.0";
        config.gateway = "10.77.1.254";
        config.manageAddresses = true;
        config.dhcpAddress = "10.77.1.88";
        reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
    }

    // Scans until a reader with this address shows (answers of a reader that just moved take a moment).
    static std::list<QelScanDevices::DeviceInfo2_t> scanFor(const std::string& ipv4)
    {
        std::list<QelScanDevices::DeviceInfo2_t> devices;
        qeltest::waitUntil(
            [&] {
                devices.clear();
                QelScanDevices::GetInstance().ScanDevices2(devices, 500);
                for (const auto& d : devices) {
                    if (d.ipv4 == ipv4)
                        return true;
                }
                return false;
            },
            15s, 0ms);
        return devices;
    }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
};

} // namespace

TEST_F(ScanVirtualReaderTest, ReaderIsListedOnceWithItsData)
{
    const auto devices = scanFor("10.77.1.2");
    ASSERT_EQ(devices.size(), 1u) << "answers on both ports and through every adapter are merged";
    const auto& d = devices.front();
    // The demo reader's own identity, the shape the batch updater keeps: an "E" serial, a product type of six parts.
    EXPECT_EQ(d.sn, "E24M05000001");
    EXPECT_EQ(d.producttype, "LxD2-M05-12-LQ-K5-E");
    EXPECT_EQ(d.firmware, "V1.2.3.20240101");
    EXPECT_EQ(d.netmask, "255.255.255.0");
    EXPECT_EQ(d.devicefulltype, "VYK-LxD2-M05-12-E");
    EXPECT_EQ(d.modelclass1, 4);
    EXPECT_TRUE(d.modelflag);
    EXPECT_TRUE(d.flage);
    EXPECT_EQ(d.ImageW, 1280);
    EXPECT_EQ(d.adapter.rfind("10.77.1.", 0), 0u);
    EXPECT_FALSE(d.adaptermac.empty());
}

// Every reader answers the one scan at once: all the answers wait for the scan, none is dropped.
TEST_F(ScanVirtualReaderTest, EveryOneOfManyReadersAnsweringAtOnceIsListed)
{
    constexpr int kReaders = 200;
    const auto more = qeltest::startReaders("10.77.1.", 3, kReaders - 1, "255.255.255.0");
    std::list<QelScanDevices::DeviceInfo2_t> devices;
    // Each of this process's readers also takes every answer the scan relays onto their network, so the last of
    // them answer later than a reader of its own would (much later under a sanitizer).
    const int windowMs = qeltest::kSanitizer == qeltest::Sanitizer::None ? 3000 : 12000;
    QelScanDevices::GetInstance().ScanDevices2(devices, windowMs);
    EXPECT_EQ(devices.size(), static_cast<size_t>(kReaders));
}

TEST_F(ScanVirtualReaderTest, StaticAddressAndDhcp)
{
    const auto before = scanFor("10.77.1.2");
    ASSERT_EQ(before.size(), 1u);
    const std::string mac = before.front().macaddress;

    QelScanDevices::GetInstance().SetStaticIP("10.77.1.2", "10.77.1.40", "255.255.255.0", "10.77.1.254", mac);
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader->ip() == "10.77.1.40"; }, 10s));
    EXPECT_EQ(scanFor("10.77.1.40").size(), 1u);

    QelScanDevices::GetInstance().SetDeviceDhcp(true, "10.77.1.40", mac);
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader->ip() == "10.77.1.88"; }, 10s));
    EXPECT_EQ(reader->readRegister(0x0014) & 3u, 2u);
    EXPECT_EQ(scanFor("10.77.1.88").size(), 1u);
}
