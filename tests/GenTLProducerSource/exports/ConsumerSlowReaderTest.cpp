// A consumer with two virtual readers, one of them slow to answer: what it holds up of the other's calls.
#include "ConsumerFixture.h"

#include <future>

namespace consumertest {
namespace {

constexpr uint16_t kWriteReg = 0x0082;
constexpr uint32_t kControlPrivilege = 0x0A00;

class TwoReaderConsumerTest : public LoadedProducerTest {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        for (int i = 0; i < 2; ++i) {
            vykreadersim::ReaderConfig config;
            config.ip = "127.0.0." + std::to_string(2 + i);
            config.identity.serial = "VYKSLOWC" + std::to_string(i);
            config.identity.mac[5] = static_cast<uint8_t>(0x50 + i);
            readers[i] = std::make_unique<vykreadersim::VirtualReader>(config);
            std::string error;
            ASSERT_TRUE(readers[i]->start(&error)) << error;
        }
        Load();
        ASSERT_TRUE(OpenFirstInterface(system, iface, 2));
        // Discovery sorts by address: the reader at .2 comes first.
        for (uint32_t i = 0; i < 2; ++i) {
            size_t size = 0;
            ASSERT_EQ(lib->IFGetDeviceID(iface, i, nullptr, &size), GC_ERR_SUCCESS);
            ids[i].assign(size, '\0');
            ASSERT_EQ(lib->IFGetDeviceID(iface, i, ids[i].data(), &size), GC_ERR_SUCCESS);
        }
    }

    DEV_HANDLE Open(int i)
    {
        DEV_HANDLE device = nullptr;
        EXPECT_EQ(lib->IFOpenDevice(iface, ids[i].c_str(), DEVICE_ACCESS_CONTROL, &device), GC_ERR_SUCCESS);
        return device;
    }

    std::unique_ptr<vykreadersim::VirtualReader> readers[2];
    TL_HANDLE system = nullptr;
    IF_HANDLE iface = nullptr;
    std::string ids[2];
};

// A reader that holds the release of its control channel for seconds (a pending acknowledge) keeps its own close
// going, and nothing else: the other device's calls, its close and its open again are answered meanwhile.
TEST_F(TwoReaderConsumerTest, ASlowCloseHoldsUpNoOtherDevice)
{
    using vykreadersim::AckRule;
    constexpr auto kHold = 5s; // the slow reader's own delay, far beyond what the other calls need
    constexpr uint32_t kHoldMs = 5000;
    DEV_HANDLE slowDevice = Open(0);
    DEV_HANDLE other = Open(1);
    ASSERT_TRUE(slowDevice && other);
    readers[0]->clearWrites();
    readers[0]->addAckRule({kWriteReg, kControlPrivilege, AckRule::Action::Pending, kHoldMs, kHoldMs, 1});
    auto slow = std::async(std::launch::async, [&] { return lib->DevClose(slowDevice); });
    ASSERT_TRUE(readers[0]->waitForWrite(kControlPrivilege, 10s)) << "the slow close gave control back";
    const auto held = std::chrono::steady_clock::now();
    // The slow close still runs, well inside the reader's hold.
    const auto stillHeld = [&] {
        return slow.wait_for(0s) == std::future_status::timeout && std::chrono::steady_clock::now() - held < kHold / 2;
    };

    INFO_DATATYPE type = 0;
    char text[256] = {};
    size_t size = sizeof text;
    EXPECT_EQ(lib->DevGetInfo(other, DEVICE_INFO_ID, &type, text, &size), GC_ERR_SUCCESS);
    EXPECT_TRUE(stillHeld()) << "the other device's call waited for the close";
    EXPECT_EQ(lib->DevClose(other), GC_ERR_SUCCESS);
    other = Open(1);
    EXPECT_NE(other, nullptr);
    EXPECT_TRUE(stillHeld()) << "the other device's close and open waited for the close";

    EXPECT_EQ(slow.get(), GC_ERR_SUCCESS);
    EXPECT_EQ(readers[0]->ccp(), 0u);
    EXPECT_EQ(lib->DevClose(other), GC_ERR_SUCCESS);
}

// An open of the interface while a slow device holds up the interface's close neither gets the module being
// closed nor leaves it registered: the open gives a working interface once the close has ended, and so does every
// later open.
TEST_F(TwoReaderConsumerTest, AnInterfaceOpenedWhileItClosesGivesAWorkingInterface)
{
    using vykreadersim::AckRule;
    constexpr uint32_t kHoldMs = 2000;
    char id[64] = {};
    size_t size = sizeof id;
    ASSERT_EQ(lib->TLGetInterfaceID(system, 0, id, &size), GC_ERR_SUCCESS);
    ASSERT_TRUE(Open(0) && Open(1));
    readers[0]->clearWrites();
    readers[0]->addAckRule({kWriteReg, kControlPrivilege, AckRule::Action::Pending, kHoldMs, kHoldMs, 1});
    auto closing = std::async(std::launch::async, [&] { return lib->IFClose(iface); });
    ASSERT_TRUE(readers[0]->waitForWrite(kControlPrivilege, 10s)) << "the close reached the slow device";
    IF_HANDLE again = nullptr;
    auto opening = std::async(std::launch::async, [&] { return lib->TLOpenInterface(system, id, &again); });

    EXPECT_EQ(closing.get(), GC_ERR_SUCCESS);
    ASSERT_EQ(opening.get(), GC_ERR_SUCCESS);
    iface = nullptr;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "opened during the close" : "opened after it");
        ASSERT_NE(again, nullptr);
        uint32_t count = 0;
        EXPECT_TRUE(qeltest::waitUntil(
            [&] {
                return lib->IFUpdateDeviceList(again, nullptr, 1000) == GC_ERR_SUCCESS &&
                       lib->IFGetNumDevices(again, &count) == GC_ERR_SUCCESS && count == 2;
            },
            20s, 10ms))
            << "devices listed: " << count;
        DEV_HANDLE device = nullptr;
        EXPECT_EQ(lib->IFOpenDevice(again, ids[0].c_str(), DEVICE_ACCESS_CONTROL, &device), GC_ERR_SUCCESS);
        EXPECT_EQ(lib->DevClose(device), GC_ERR_SUCCESS);
        EXPECT_EQ(lib->IFClose(again), GC_ERR_SUCCESS);
        again = nullptr;
        if (round == 0)
            ASSERT_EQ(lib->TLOpenInterface(system, id, &again), GC_ERR_SUCCESS);
    }
}

// An open and a close of the interface at the same moment, whichever comes first: the open's handle is either
// the one the close ends (the open came first and was told the interface is in use) or a working one, and the
// interface opens again afterwards.
TEST_F(TwoReaderConsumerTest, AnOpenRacingTheCloseOfItsInterfaceLeavesItOpenable)
{
    char id[64] = {};
    size_t size = sizeof id;
    ASSERT_EQ(lib->TLGetInterfaceID(system, 0, id, &size), GC_ERR_SUCCESS);
    for (int round = 0; round < 20; ++round) {
        SCOPED_TRACE(round);
        IF_HANDLE raced = nullptr;
        auto closing = std::async(std::launch::async, [&] { return lib->IFClose(iface); });
        const GC_ERROR opened = lib->TLOpenInterface(system, id, &raced);
        EXPECT_EQ(closing.get(), GC_ERR_SUCCESS);
        EXPECT_TRUE(opened == GC_ERR_SUCCESS || opened == GC_ERR_RESOURCE_IN_USE) << opened;

        IF_HANDLE after = nullptr;
        const GC_ERROR reopened = lib->TLOpenInterface(system, id, &after);
        ASSERT_TRUE(reopened == GC_ERR_SUCCESS || reopened == GC_ERR_RESOURCE_IN_USE) << reopened;
        if (opened == GC_ERR_SUCCESS)
            EXPECT_EQ(after, raced) << "the interface the racing open got is still the open one";
        uint32_t count = 0;
        ASSERT_EQ(lib->IFGetNumDevices(after, &count), GC_ERR_SUCCESS);
        iface = after;
    }
}

} // namespace
} // namespace consumertest
