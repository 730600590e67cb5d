// SearchCamera against aravis's fake GigE Vision camera, on loopback and behind a veth pair, in a private network
// namespace.
#include "GevNetLib.h"
#include "GevTestSearch.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <string>

using namespace std::chrono_literals;

TEST(GevSearch, FindsCamerasSortedWithTheLastOctetMostSignificant)
{
    if (!qeltest::inPrivateNetns())
        GTEST_SKIP() << "broadcasts: runs in a private network namespace only";
    qeltest::ChildProcess loopback({"arv-fake-gv-camera-0.8", "-i", "127.0.0.1"});
    qeltest::ChildProcess veth({"arv-fake-gv-camera-0.8", "-i", "10.77.1.2"});

    const auto cameras = searchUntil(2);
    ASSERT_EQ(cameras.size(), 2u);
    // 127.0.0.1 comes before 10.77.1.2: its last octet (1) is smaller.
    auto it = cameras.begin();
    EXPECT_EQ(it->ip, inet_addr("127.0.0.1"));
    // It announces no subnet mask, so no adapter's subnet holds it better than another: the adapter of the
    // answer that came first stays, and which one that is depends on the load of the machine. The broadcast of
    // every adapter reaches it (each veth end hears the other's), so any of the three may answer first.
    const std::string adapter = text(it->adapterName, sizeof it->adapterName);
    EXPECT_TRUE((it->adapterIp == inet_addr("127.0.0.1") && adapter == "lo") ||
                (it->adapterIp == inet_addr("10.77.1.1") && adapter == "qveth1a") ||
                (it->adapterIp == inet_addr("10.77.1.2") && adapter == "qveth1b"))
        << adapter;
    ++it;
    EXPECT_EQ(it->ip, inet_addr("10.77.1.2"));
    // Seen through every adapter (it announces no subnet mask), it is listed once.
    for (const auto& camera : cameras) {
        EXPECT_EQ(text(camera.manufacturer, 32), "Aravis");
        EXPECT_EQ(text(camera.model, 32), "Fake");
        EXPECT_EQ(text(camera.serial, 16), "GV01");
        EXPECT_EQ(camera.status, 0) << "free: its CCP register reads 0";
    }
}
