// GVCP discovery: the 256-byte acknowledge and its field offsets, who answers a broadcast, and that the
// acknowledge follows changes of the user-defined name.

#include "GvcpClient.h"

#include <gtest/gtest.h>

#include <map>

using namespace simtest;
using namespace vykreadersim;

namespace {

// Broadcasts discovery commands and checks which simulated readers answer and which bytes they
// send. Each test starts readers configured by readerAt, calls discover to gather the answers
// keyed by sender address, and cuts text out of them with field. Since the map holds one entry per
// sender, its size is the number of readers that answered. Some tests also change the reader
// between or before broadcasts, over GVCP or through its own interface, and look for the effect in
// the next answer.
ReaderConfig readerAt(const std::string& ip, const std::string& serial, uint8_t macLow)
{
    ReaderConfig c;
    c.ip = ip;
    // Loopback addresses get the 8-bit mask and others a 24-bit one; the acknowledge test expects
    // the former at offset 60.
    c.netmask = ip.rfind("127.", 0) == 0 ? "255.0.0.0" : "255.255.255.0";
    c.identity.serial = serial;
    c.identity.mac = {0x02, 0x56, 0x59, 0x4B, 0x10, macLow};
    // The number is printed in decimal: 0x21 gives "line-33".
    c.identity.userName = "line-" + std::to_string(macLow);
    return c;
}

// Broadcasts one DISCOVERY_CMD from `local` and collects the answers by sender for `window`.
std::map<uint32_t, Bytes> discover(const std::string& local, std::chrono::milliseconds window)
{
    // Each call opens its own socket, so answers to an earlier broadcast do not mix with these.
    UdpSocket s(local, 0, true);
    s.sendTo(GvcpClient::command(gev::DiscoveryCmd, {}, 1, 0x11), "255.255.255.255", gev::kGvcpPort);
    std::map<uint32_t, Bytes> answers;
    const auto end = std::chrono::steady_clock::now() + window;
    while (std::chrono::steady_clock::now() < end) {
        uint32_t from = 0;
        // Waits in slices of 50 ms and goes on after an empty one, so slower readers are still
        // collected. The window can be overrun by about one slice.
        auto b = s.receive(std::chrono::milliseconds(50), &from);
        if (b)
            answers[from] = *b;
    }
    return answers;
}

// Text fields have a fixed size and are cut at the first zero byte; a completely filled field has
// none and is returned whole. The caller must make sure that offset plus size lies within b.
std::string field(const Bytes& b, size_t offset, size_t size)
{
    std::string s(reinterpret_cast<const char*>(b.data() + offset), size);
    return s.substr(0, s.find('\0'));
}

TEST(GvcpDiscovery, AckCarriesTheBootstrapFieldsAtTheirOffsets)
{
    VirtualReader reader(readerAt("127.0.0.2", "VYKDISC1", 0x21));
    std::string error;
    ASSERT_TRUE(reader.start(&error)) << error;

    const auto answers = discover("127.0.0.1", std::chrono::milliseconds(400));
    // Checked first because at() below throws when the sender is absent.
    ASSERT_EQ(answers.count(ipOf("127.0.0.2")), 1u);
    const Bytes& a = answers.at(ipOf("127.0.0.2"));
    // The offsets below count from the start of the datagram, 8 header bytes included: payload
    // offset 36 is read at 44. The last field, 16 bytes at 240, ends at 256.
    ASSERT_EQ(a.size(), 256u);
    EXPECT_EQ(rd16(a.data()), 0); // status
    EXPECT_EQ(rd16(a.data() + 2), gev::DiscoveryAck);
    EXPECT_EQ(rd16(a.data() + 4), 248); // payload length
    EXPECT_EQ(rd16(a.data() + 6), 1);   // acknowledge id = request id
    EXPECT_EQ(rd16(a.data() + 8), 2);   // GigE Vision 2.0
    EXPECT_EQ(rd16(a.data() + 10), 0);
    EXPECT_EQ(rd32(a.data() + 12), 0x80000001u); // device mode: big-endian, UTF-8
    EXPECT_EQ(rd16(a.data() + 18), 0x0256);      // MAC high
    EXPECT_EQ(rd32(a.data() + 20), 0x594B1021u); // MAC low
    EXPECT_EQ(rd32(a.data() + 24) & 0x7u, 0x7u); // persistent, DHCP, link-local supported
    EXPECT_EQ(rd32(a.data() + 44), ipOf("127.0.0.2"));
    EXPECT_EQ(rd32(a.data() + 60), ipOf("255.0.0.0"));
    EXPECT_EQ(rd32(a.data() + 76), 0u);
    EXPECT_EQ(field(a, 80, 32), "VYK");
    EXPECT_EQ(field(a, 112, 32), "LxD2-M05-12-LQ-K5-E");
    EXPECT_EQ(field(a, 144, 32), "V1.2.3.20240101_LxD2-M05"); // the firmware version, then the model's picture
    EXPECT_EQ(field(a, 224, 16), "VYKDISC1");
    EXPECT_EQ(field(a, 240, 16), "line-33");
    EXPECT_EQ(reader.stats().discoveries, 1u);
}

TEST(GvcpDiscovery, EveryReaderOnTheWireAnswersAndOnlyThoseOnIt)
{
    // Two readers on loopback and one on the far end of a veth pair.
    VirtualReader a(readerAt("127.0.0.2", "VYKDISCA", 1));
    VirtualReader b(readerAt("127.0.0.3", "VYKDISCB", 2));
    VirtualReader c(readerAt("10.77.1.2", "VYKDISCC", 3));
    std::string error;
    ASSERT_TRUE(a.start(&error)) << error;
    ASSERT_TRUE(b.start(&error)) << error;
    ASSERT_TRUE(c.start(&error)) << error;

    auto onLoopback = discover("127.0.0.1", std::chrono::milliseconds(400));
    // The veth reader must be missing here although the command went to the limited broadcast
    // address; the reverse is checked below.
    EXPECT_EQ(onLoopback.size(), 2u);
    EXPECT_TRUE(onLoopback.count(ipOf("127.0.0.2")));
    EXPECT_TRUE(onLoopback.count(ipOf("127.0.0.3")));

    auto onVeth = discover("10.77.1.1", std::chrono::milliseconds(400));
    ASSERT_EQ(onVeth.size(), 1u);
    EXPECT_EQ(field(onVeth.begin()->second, 224, 16), "VYKDISCC");
}

TEST(GvcpDiscovery, UserDefinedNameWrittenByTheHostShowsInTheNextAnswer)
{
    VirtualReader reader(readerAt("127.0.0.2", "VYKDISC2", 0x22));
    ASSERT_TRUE(reader.start());
    GvcpClient host("127.0.0.2");
    // Writing the name needs the privilege, while the discovery afterwards comes from a different
    // socket without it.
    ASSERT_EQ(host.writeReg(gev::reg::Ccp, 2), 0);
    ASSERT_EQ(host.writeMem(gev::reg::UserDefinedName, stringBytes("Dock 7", 16)), 0);

    const auto answers = discover("127.0.0.1", std::chrono::milliseconds(300));
    ASSERT_TRUE(answers.count(ipOf("127.0.0.2")));
    EXPECT_EQ(field(answers.at(ipOf("127.0.0.2")), 240, 16), "Dock 7");
    // The name must also show as a feature of the reader, not only in the acknowledge.
    std::string name;
    ASSERT_TRUE(reader.featureString("DeviceUserID", name));
    EXPECT_EQ(name, "Dock 7");
}

TEST(GvcpDiscovery, UnpluggedReaderStaysSilent)
{
    VirtualReader reader(readerAt("127.0.0.2", "VYKDISC3", 0x23));
    ASSERT_TRUE(reader.start());
    reader.setUnplugged(true);
    EXPECT_TRUE(discover("127.0.0.1", std::chrono::milliseconds(300)).empty());
    // The same reader object answers again without a new start().
    reader.setUnplugged(false);
    EXPECT_EQ(discover("127.0.0.1", std::chrono::milliseconds(300)).size(), 1u);
}

} // namespace
