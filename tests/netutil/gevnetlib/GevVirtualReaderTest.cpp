// GevNetLib against the virtual reader and aravis's fake camera together, in a private network namespace with a
// veth pair: the search finds both in order, and the reader takes static, persistent and DHCP settings.
#include "GevNetLib.h"
#include "GevTestSearch.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/ManyReaders.h"

#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdlib>
#include <cstring>

using namespace std::chrono_literals;

namespace {

class GevVirtualReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "binds UDP 3956 and broadcasts: runs in a private network namespace only";
        vykreadersim::ReaderConfig config;
        config.ip = "10.77.1.2";
        config.netmask = "255.255.255.0";
        config.gateway = "10.77.1.254";
        config.manageAddresses = true;
        config.dhcpAddress = "10.77.1.99";
        reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
    }

    std::unique_ptr<vykreadersim::VirtualReader> reader;
};

} // namespace

TEST_F(GevVirtualReaderTest, SearchFindsTheReaderAndTheFakeCameraInOrder)
{
    qeltest::ChildProcess fake({"arv-fake-gv-camera-0.8", "-i", "127.0.0.1"});
    const auto cameras = searchUntil(2);
    ASSERT_EQ(cameras.size(), 2u);
    // Last octet most significant: 127.0.0.1 before 10.77.1.2.
    EXPECT_EQ(cameras.front().ip, inet_addr("127.0.0.1"));
    EXPECT_EQ(text(cameras.front().manufacturer, 32), "Aravis");
    const GevCameraInfo& vyk = cameras.back();
    EXPECT_EQ(vyk.ip, inet_addr("10.77.1.2"));
    EXPECT_EQ(vyk.mask, inet_addr("255.255.255.0"));
    EXPECT_EQ(vyk.gateway, inet_addr("10.77.1.254"));
    // The demo reader's own identity: an "E" serial, a model text of six parts, its firmware in the device version.
    EXPECT_EQ(text(vyk.serial, 16), "E24M05000001");
    EXPECT_EQ(text(vyk.model, 32), "LxD2-M05-12-LQ-K5-E");
    EXPECT_EQ(text(vyk.deviceVersion, 32), "V1.2.3.20240101_LxD2-M05");
    EXPECT_EQ(vyk.adapterIp & vyk.adapterMask, inet_addr("10.77.1.0"));
    const uint8_t mac[6] = {0x02, 0x56, 0x59, 0x4B, 0x00, 0x01};
    EXPECT_EQ(std::memcmp(vyk.mac, mac, 6), 0);

    // Held by another application: exclusive or control access shows in the status.
    reader->takeControl(2);
    const auto busy = searchUntil(2);
    ASSERT_EQ(busy.size(), 2u);
    EXPECT_EQ(busy.back().status, 3);
}

// Every reader answers the one search at once: all the answers wait for the search, none is dropped. Each reader's
// address is one more adapter address of the interface, so each reader answers every one of the search's sockets,
// some 200 answers to each: a list that was whole only while the search kept up with them would miss readers on a
// busy PC, so the search's own sockets must drop none of them. The readers' sockets are not the search's: on a
// loaded machine they drop some of the 200 broadcasts each receives, which costs the list nothing (every reader
// still answers the others).
TEST_F(GevVirtualReaderTest, EveryOneOfManyReadersAnsweringAtOnceIsListed)
{
    constexpr int kReaders = 200;
    const auto more = qeltest::startReaders("10.77.1.", 3, kReaders - 1, "255.255.255.0");
    const qeltest::UdpDrops before = qeltest::udpDrops();
    ASSERT_GE(before.namespaceErrors, 0);
    std::list<GevCameraInfo> cameras;
    SearchCamera(cameras);
    EXPECT_EQ(cameras.size(), static_cast<size_t>(kReaders));
    EXPECT_EQ(qeltest::udpDropsOfSocketsClosedSince(before, qeltest::udpDrops()), 0);
}

TEST_F(GevVirtualReaderTest, StaticPersistentAndDhcpSettings)
{
    EXPECT_EQ(SetCameraIP("E24M05000001", "10.77.1.20", "255.255.255.0", "10.77.1.1", 1), GEV_SETIP_OK);
    EXPECT_EQ(reader->ip(), "10.77.1.20");
    EXPECT_EQ(reader->readRegister(0x064C), ntohl(inet_addr("10.77.1.20")));
    EXPECT_EQ(reader->readRegister(0x065C), ntohl(inet_addr("255.255.255.0")));
    EXPECT_EQ(reader->readRegister(0x066C), ntohl(inet_addr("10.77.1.1")));
    EXPECT_EQ(reader->readRegister(0x0014) & 3u, 1u);
    EXPECT_EQ(reader->ccp(), 0u);

    EXPECT_EQ(SetCameraIP("E24M05000001", "0.0.0.0", "255.255.255.0", "0.0.0.0", 0), GEV_SETIP_OK);
    EXPECT_EQ(reader->readRegister(0x0014) & 3u, 2u);
    // Its IP configuration starts again with DHCP on: it leaves the persistent address for its lease.
    EXPECT_TRUE(qeltest::waitUntil([&] { return reader->ip() == "10.77.1.99"; }, 20s)) << reader->ip();

    EXPECT_EQ(SetCameraIP("NOSUCHREADER", "10.77.1.21", "255.255.255.0", "10.77.1.1", 0), GEV_SETIP_NOT_FOUND);
}

// An address outside the PC's subnet: once the reader has taken it, the PC reaches it no more (the namespace's
// routing refuses every datagram the PC sends there), so the persistent setting must already be written.
TEST_F(GevVirtualReaderTest, PersistentAddressOutsideThePcsSubnetIsWrittenWhileTheReaderIsReachable)
{
    // The reader's new address is local to the namespace, which the local table would reach: a rule before it
    // makes the subnet as unreachable from here as it is from a PC on another network.
    ASSERT_EQ(std::system("ip rule add pref 100 lookup local && ip rule del pref 0 && "
                          "ip rule add pref 10 to 10.77.9.0/24 iif lo prohibit"),
              0);
    EXPECT_EQ(SetCameraIP("E24M05000001", "10.77.9.5", "255.255.255.0", "10.77.9.1", 1), GEV_SETIP_OK);
    EXPECT_EQ(reader->ip(), "10.77.9.5");
    EXPECT_EQ(reader->readRegister(0x064C), ntohl(inet_addr("10.77.9.5")));
    EXPECT_EQ(reader->readRegister(0x065C), ntohl(inet_addr("255.255.255.0")));
    EXPECT_EQ(reader->readRegister(0x066C), ntohl(inet_addr("10.77.9.1")));
    EXPECT_EQ(reader->readRegister(0x0014) & 3u, 1u);
    EXPECT_EQ(reader->ccp(), 0u);
    std::system("ip rule del pref 10; ip rule add pref 0 lookup local && ip rule del pref 100");
}

TEST_F(GevVirtualReaderTest, ForceIpAckThatNeverArrivesStillChangesTheAddress)
{
    // The reader takes the address but its acknowledges come too late for every try.
    vykreadersim::AckRule rule;
    rule.command = 0x0004;
    rule.action = vykreadersim::AckRule::Action::Late;
    rule.delayMs = 30000;
    reader->addAckRule(rule);
    EXPECT_EQ(SetCameraIP("E24M05000001", "10.77.1.30", "255.255.255.0", "10.77.1.1", 1), GEV_SETIP_OK);
    EXPECT_EQ(reader->ip(), "10.77.1.30");
    EXPECT_EQ(reader->readRegister(0x064C), ntohl(inet_addr("10.77.1.30")));
}
