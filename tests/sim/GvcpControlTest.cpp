// The control channel privilege (exclusive and control access, release, heartbeat expiry) and FORCEIP.

#include "GvcpClient.h"

#include <qeltest/ChildProcess.h>

#include <gtest/gtest.h>

#include <filesystem>

using namespace simtest;
using namespace vykreadersim;
using namespace std::chrono_literals;

namespace {

// Drives a simulated reader over real UDP sockets and checks who may hold its control channel and
// how it changes its address. Each test starts its own VirtualReader, sends commands through
// GvcpClient or a bare socket, and compares the acknowledge with the state the reader object
// reports. The privilege lives in the CCP register: the tests write 1 for exclusive access, 2 for
// control access and 0 to release it. The address tests build a payload with forceIpPayload and
// broadcast it, so the MAC inside it is what selects the reader.
ReaderConfig config(const std::string& ip = "127.0.0.2")
{
    ReaderConfig c;
    c.ip = ip;
    c.identity.mac = {0x02, 0x56, 0x59, 0x4B, 0x20, 0x01};
    return c;
}

// The MAC fills bytes 2 to 7. Address, mask and gateway are four bytes each at 20, 36 and 52, so
// the gateway ends exactly at the 56-byte size. The remaining bytes stay zero.
Bytes forceIpPayload(const std::array<uint8_t, 6>& mac, const std::string& ip, const std::string& mask,
                     const std::string& gateway)
{
    Bytes p(56, 0);
    std::copy(mac.begin(), mac.end(), p.begin() + 2);
    // Most significant byte first: 0x7F00004D is stored as 7F 00 00 4D, whatever the byte order of
    // the machine.
    auto put = [&](size_t off, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            p[off + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    };
    put(20, ipOf(ip));
    put(36, ipOf(mask));
    put(52, ipOf(gateway));
    return p;
}

TEST(ControlChannel, ExclusiveAccessShutsOthersOutControlAccessOnlyFromWriting)
{
    VirtualReader reader(config());
    ASSERT_TRUE(reader.start());
    // Both clients are built alike and send from the same IP, so the reader can tell them apart by
    // their port only.
    GvcpClient owner("127.0.0.2");
    GvcpClient other("127.0.0.2");

    ASSERT_EQ(owner.writeReg(gev::reg::Ccp, 1), 0);
    EXPECT_EQ(reader.ccp(), 1u);
    EXPECT_EQ(reader.primaryIp(), ipOf("127.0.0.1"));
    EXPECT_EQ(reader.primaryPort(), owner.socket().port());
    uint16_t status = 0;
    // Exclusive access refuses reads too: the call returns no value and the reason comes back
    // through status.
    EXPECT_FALSE(other.readReg(gev::reg::Ccp, &status));
    EXPECT_EQ(status, gev::AccessDenied);
    // Asking for the weaker control access does not get past an exclusive owner either.
    EXPECT_EQ(other.writeReg(gev::reg::Ccp, 2), gev::AccessDenied);
    EXPECT_EQ(owner.readReg(gev::reg::Ccp), 1u);

    // The owner switches to control access: others may read again, still not write.
    ASSERT_EQ(owner.writeReg(gev::reg::Ccp, 2), 0);
    EXPECT_EQ(other.readReg(gev::reg::Ccp), 2u);
    // The owner itself could write this register, so the refusal comes from the missing privilege
    // and not from the address or the value.
    EXPECT_EQ(other.writeReg(gev::reg::HeartbeatTimeout, 4000), gev::AccessDenied);
    EXPECT_EQ(other.writeReg(gev::reg::Ccp, 2), gev::AccessDenied);

    // Release: the other application may take it.
    ASSERT_EQ(owner.writeReg(gev::reg::Ccp, 0), 0);
    // A release also clears the recorded owner, back to address 0.
    EXPECT_EQ(reader.primaryIp(), 0u);
    EXPECT_EQ(other.writeReg(gev::reg::Ccp, 2), 0);
    // The port proves that ownership moved, because the IP is the same for both clients.
    EXPECT_EQ(reader.primaryPort(), other.socket().port());
}

TEST(ControlChannel, HeartbeatExpiryDropsThePrivilegeAndClosesTheChannels)
{
    VirtualReader reader(config());
    ASSERT_TRUE(reader.start());
    GvcpClient host("127.0.0.2");
    // Control has to come first, since the three writes below are refused without it.
    ASSERT_EQ(host.writeReg(gev::reg::Ccp, 2), 0);
    ASSERT_EQ(host.writeReg(gev::reg::HeartbeatTimeout, 1000), 0);
    // Opens the message channel so that the expiry has something to close; the port is checked to
    // be 0 again at the end.
    ASSERT_EQ(host.writeReg(gev::reg::Mcda, ipOf("127.0.0.1")), 0);
    ASSERT_EQ(host.writeReg(gev::reg::Mcp, 6000), 0);

    // Reading CCP three times a timeout keeps the privilege.
    const auto keepUntil = std::chrono::steady_clock::now() + 1500ms;
    // Taken just before each read, so it lies no later than the moment the reader restarts its
    // timer. The silence measured from it therefore cannot come out too short.
    auto silentSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < keepUntil) {
        std::this_thread::sleep_for(200ms); // the heartbeat period under test
        silentSince = std::chrono::steady_clock::now();
        ASSERT_EQ(host.readReg(gev::reg::Ccp), 2u);
    }
    EXPECT_EQ(reader.ccp(), 2u);

    // Silence: dropped a little after the timeout.
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader.ccp() == 0; }, 5000ms));
    // The timeout is 1000 ms; 50 ms of slack absorbs timer differences while still catching a
    // privilege dropped too early.
    EXPECT_GE(std::chrono::steady_clock::now() - silentSince, 950ms);
    EXPECT_EQ(reader.stats().heartbeatExpiries, 1u);
    EXPECT_EQ(reader.readRegister(gev::reg::Mcp), 0u);
    // The former owner has no special standing after the expiry and would have to write CCP again
    // first.
    EXPECT_EQ(host.writeReg(gev::reg::HeartbeatTimeout, 3000), gev::AccessDenied);
}

// A host told by PENDING_ACK to wait may send nothing, its heartbeat included, until the acknowledge comes: the
// privilege is kept while the command works, however long past the timeout, and the timeout counts from the
// acknowledge on.
TEST(ControlChannel, ACommandAtWorkKeepsItsSendersPrivilege)
{
    VirtualReader reader(config());
    ASSERT_TRUE(reader.start());
    GvcpClient host("127.0.0.2");
    ASSERT_EQ(host.writeReg(gev::reg::Ccp, 2), 0);
    ASSERT_EQ(host.writeReg(gev::reg::HeartbeatTimeout, 500), 0);
    // Holds the acknowledge back for 1200 ms, more than twice the 500 ms timeout, and announces
    // 1500 ms to the host. The final 1 limits the rule to one use.
    reader.addAckRule({gev::WriteRegCmd, gev::reg::Scps0, AckRule::Action::Pending, 1200, 1500, 1});
    Bytes p;
    be32(p, gev::reg::Scps0);
    be32(p, 1400);
    const auto ack = host.transact(gev::WriteRegCmd, p, 3000ms);
    // Read right after the acknowledge, as the starting point for the second half of the test.
    const auto answered = std::chrono::steady_clock::now();
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->status, 0);
    EXPECT_EQ(reader.ccp(), 2u);
    EXPECT_EQ(reader.stats().heartbeatExpiries, 0u);

    ASSERT_TRUE(qeltest::waitUntil([&] { return reader.ccp() == 0; }, 5000ms));
    // If the timeout ran from the command and not from the acknowledge, the privilege would be
    // gone almost at once and this check would fail. The 50 ms below the timeout are tolerance.
    EXPECT_GE(std::chrono::steady_clock::now() - answered, 450ms);
}

TEST(ControlChannel, HeartbeatDisabledKeepsTheSilentOwner)
{
    VirtualReader reader(config());
    ASSERT_TRUE(reader.start());
    GvcpClient host("127.0.0.2");
    ASSERT_EQ(host.writeReg(gev::reg::Ccp, 2), 0);
    // Writing 1 here turns the heartbeat check off. It needs the privilege taken in the line
    // before.
    ASSERT_EQ(host.writeReg(gev::reg::GvcpConfiguration, 1), 0);
    ASSERT_EQ(host.writeReg(gev::reg::HeartbeatTimeout, 500), 0);
    std::this_thread::sleep_for(1200ms); // longer than the timeout: nothing may happen
    EXPECT_EQ(reader.ccp(), 2u);
}

TEST(ControlChannel, FaultApiTakesAndDropsThePrivilege)
{
    VirtualReader reader(config());
    ASSERT_TRUE(reader.start());
    GvcpClient host("127.0.0.2");
    ASSERT_EQ(host.writeReg(gev::reg::Ccp, 2), 0);
    // Acts on the reader directly, without a GVCP command, so the host learns of the loss only by
    // reading CCP.
    reader.dropPrivilege();
    EXPECT_EQ(host.readReg(gev::reg::Ccp), 0u);
    reader.takeControl(1); // someone else, exclusively
    uint16_t status = 0;
    EXPECT_FALSE(host.readReg(gev::reg::Ccp, &status));
    EXPECT_EQ(status, gev::AccessDenied);
    // Taking control with 0 leaves no owner, so the host may read again.
    reader.takeControl(0);
    EXPECT_EQ(host.readReg(gev::reg::Ccp), 0u);
}

TEST(ForceIp, TakesTheAddressAndAnswersFromIt)
{
    VirtualReader reader(config());
    ASSERT_TRUE(reader.start());
    // A bare socket, because the answer is expected from an address other than the one the reader
    // had when the command was sent.
    UdpSocket s("127.0.0.1", 0, true);
    s.sendTo(
        GvcpClient::command(gev::ForceIpCmd, forceIpPayload(reader.mac(), "127.0.0.77", "255.0.0.0", "127.0.0.254"), 9),
        "255.255.255.255", gev::kGvcpPort);
    uint32_t from = 0;
    auto ack = s.receive(1000ms, &from);
    ASSERT_TRUE(ack);
    // The header takes 8 bytes: status at 0, acknowledge code at 2, request id at 6. The size is
    // checked before these are read.
    ASSERT_GE(ack->size(), 8u);
    EXPECT_EQ(rd16(ack->data()), 0);
    EXPECT_EQ(rd16(ack->data() + 2), gev::ForceIpAck);
    EXPECT_EQ(rd16(ack->data() + 6), 9);
    EXPECT_EQ(from, ipOf("127.0.0.77"));
    EXPECT_EQ(reader.ip(), "127.0.0.77");

    GvcpClient moved("127.0.0.77");
    EXPECT_EQ(moved.readReg(gev::reg::CurrentIp), ipOf("127.0.0.77"));
    EXPECT_EQ(moved.readReg(gev::reg::CurrentGateway), ipOf("127.0.0.254"));
    // Nothing may answer at the old address now. The same client is used again below, once the
    // reader has returned there.
    GvcpClient old("127.0.0.2");
    EXPECT_FALSE(old.readReg(gev::reg::CurrentIp));

    // Address 0: the reader restarts its IP configuration (persistent address, the one it started with).
    s.sendTo(
        GvcpClient::command(gev::ForceIpCmd, forceIpPayload(reader.mac(), "0.0.0.0", "0.0.0.0", "0.0.0.0"), 10, 0x00),
        "255.255.255.255", gev::kGvcpPort);
    // No acknowledge is awaited here; the test polls the reader's own address until the change has
    // happened.
    ASSERT_TRUE(qeltest::waitUntil([&] { return reader.ip() == "127.0.0.2"; }, 2000ms));
    EXPECT_EQ(old.readReg(gev::reg::CurrentIp), ipOf("127.0.0.2"));
}

TEST(ForceIp, IgnoresOtherMacsAndRefusesWhileControlled)
{
    VirtualReader reader(config());
    ASSERT_TRUE(reader.start());
    UdpSocket s("127.0.0.1", 0, true);
    auto otherMac = reader.mac();
    // Changes the last byte only, from 0x01 to 0xFE, so a reader that compared just part of the
    // MAC would be caught.
    otherMac[5] ^= 0xFF;
    s.sendTo(GvcpClient::command(gev::ForceIpCmd, forceIpPayload(otherMac, "127.0.0.78", "255.0.0.0", "0.0.0.0"), 3),
             "255.255.255.255", gev::kGvcpPort);
    // A foreign MAC gets silence and not an error status.
    EXPECT_FALSE(s.receive(300ms));
    EXPECT_EQ(reader.ip(), "127.0.0.2");

    GvcpClient owner("127.0.0.2");
    ASSERT_EQ(owner.writeReg(gev::reg::Ccp, 2), 0);
    s.sendTo(
        GvcpClient::command(gev::ForceIpCmd, forceIpPayload(reader.mac(), "127.0.0.78", "255.0.0.0", "0.0.0.0"), 4),
        "255.255.255.255", gev::kGvcpPort);
    // With the right MAC but an owner in place the reader does answer, with a refusal, and keeps
    // its address.
    auto ack = s.receive(1000ms);
    ASSERT_TRUE(ack);
    EXPECT_EQ(rd16(ack->data()), gev::AccessDenied);
    EXPECT_EQ(reader.ip(), "127.0.0.2");
}

TEST(ForceIp, AddsAnAddressThatIsNotLocalYetWhenManagingAddresses)
{
    ReaderConfig c = config("10.77.1.2");
    c.netmask = "255.255.255.0";
    c.manageAddresses = true;
    VirtualReader reader(c);
    std::string error;
    ASSERT_TRUE(reader.start(&error)) << error;
    UdpSocket s("10.77.1.1", 0, true);
    s.sendTo(
        GvcpClient::command(gev::ForceIpCmd, forceIpPayload(reader.mac(), "10.77.1.50", "255.255.255.0", "0.0.0.0"), 5),
        "255.255.255.255", gev::kGvcpPort);
    uint32_t from = 0;
    auto ack = s.receive(1000ms, &from);
    ASSERT_TRUE(ack);
    EXPECT_EQ(rd16(ack->data()), 0);
    EXPECT_EQ(from, ipOf("10.77.1.50"));
    GvcpClient moved("10.77.1.50", "10.77.1.1");
    EXPECT_EQ(moved.readReg(gev::reg::CurrentIp), ipOf("10.77.1.50"));
}

// Sends FORCEIP for the reader's MAC by broadcast and returns the acknowledge's status (nothing: no answer).
std::optional<uint16_t> forceIp(UdpSocket& s, const std::array<uint8_t, 6>& mac, const std::string& ip,
                                const std::string& mask, uint16_t requestId)
{
    s.sendTo(GvcpClient::command(gev::ForceIpCmd, forceIpPayload(mac, ip, mask, "0.0.0.0"), requestId),
             "255.255.255.255", gev::kGvcpPort);
    // Skips datagrams that are not the acknowledge for this request id, such as a late one from an
    // earlier call. The 2 s wait starts anew after each skipped datagram.
    for (;;) {
        auto ack = s.receive(2000ms);
        if (!ack)
            return std::nullopt;
        if (ack->size() >= 8 && rd16(ack->data() + 2) == gev::ForceIpAck && rd16(ack->data() + 6) == requestId)
            return rd16(ack->data());
    }
}

// Counts the entries of /proc/self/fd, so it works on Linux only. The descriptor opened for the
// listing is counted as well, equally in each call, so differences stay correct.
size_t openDescriptors()
{
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator("/proc/self/fd"), std::filesystem::directory_iterator()));
}

TEST(ForceIp, HundredsOfAddressChangesKeepNoOldSockets)
{
    VirtualReader reader(config());
    ASSERT_TRUE(reader.start());
    UdpSocket s("127.0.0.1", 0, true);
    // One change is made before counting, so that the baseline is a reader that has already moved
    // once.
    ASSERT_EQ(forceIp(s, reader.mac(), "127.0.0.77", "255.0.0.0", 1), uint16_t{0});
    const size_t before = openDescriptors();
    // More changes than a process has descriptors to spare if each kept its four sockets.
    for (uint16_t i = 0; i < 300; ++i) {
        // Round 0 goes to .78 because the reader is at .77, so each round is a real change. Round
        // 299 is odd and ends at .77, as checked below.
        const std::string next = i % 2 ? "127.0.0.77" : "127.0.0.78";
        ASSERT_EQ(forceIp(s, reader.mac(), next, "255.0.0.0", static_cast<uint16_t>(i + 2)), uint16_t{0}) << i;
    }
    EXPECT_EQ(reader.ip(), "127.0.0.77");
    EXPECT_LE(openDescriptors(), before);
    GvcpClient moved("127.0.0.77");
    EXPECT_EQ(moved.readReg(gev::reg::CurrentIp), ipOf("127.0.0.77"));
}

// An address and mask pair that the reader has to refuse.
struct RefusedAddress {
    const char* ip;
    const char* mask;
};

class ForceIpRefusal : public ::testing::TestWithParam<RefusedAddress> {};

TEST_P(ForceIpRefusal, AnswersInvalidParameterAndKeepsItsAddress)
{
    VirtualReader reader(config());
    ASSERT_TRUE(reader.start());
    UdpSocket s("127.0.0.1", 0, true);
    EXPECT_EQ(forceIp(s, reader.mac(), GetParam().ip, GetParam().mask, 7), uint16_t{gev::InvalidParameter});
    EXPECT_EQ(reader.ip(), "127.0.0.2");
    // Discovery still answers, from the old address and naming it.
    GvcpClient host("127.0.0.2");
    EXPECT_EQ(host.readReg(gev::reg::CurrentIp), ipOf("127.0.0.2"));
    s.sendTo(GvcpClient::command(gev::DiscoveryCmd, {}, 8), "255.255.255.255", gev::kGvcpPort);
    auto ack = s.receive(2000ms);
    ASSERT_TRUE(ack);
    // The 4-byte address sits at payload offset 36, so 8 header bytes and 40 payload bytes must be
    // present before it is read.
    ASSERT_GE(ack->size(), 8u + 40u);
    EXPECT_EQ(rd32(ack->data() + 8 + 36), ipOf("127.0.0.2"));
}

// In order: the limited broadcast address, a multicast address, the subnet's broadcast address
// (host bits all ones), the network address itself (host bits all zero), and a usable address
// whose mask has a gap in its ones.
INSTANTIATE_TEST_SUITE_P(Addresses, ForceIpRefusal,
                         ::testing::Values(RefusedAddress{"255.255.255.255", "255.0.0.0"},
                                           RefusedAddress{"224.0.0.1", "255.0.0.0"},
                                           RefusedAddress{"127.255.255.255", "255.0.0.0"},
                                           RefusedAddress{"127.0.0.0", "255.0.0.0"},
                                           RefusedAddress{"127.0.0.9", "255.0.255.0"}));

} // namespace
