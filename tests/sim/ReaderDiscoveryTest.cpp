// The reader discovery responder on UDP 5165/55165: the JSON answer to the XML request, IP setting by that
// protocol, the DHCP switch, and what it must not answer.

#include "GvcpClient.h"

#include <json/json.h>
#include <pugixml.hpp>
#include <qeltest/ChildProcess.h>

#include <gtest/gtest.h>

using namespace simtest;
using namespace vykreadersim;
using namespace std::chrono_literals;

namespace {

std::string requestDocument(const std::string& content, const std::string& value, const std::string& destination,
                            const std::string& result = "")
{
    // The tag spellings belong to the protocol and must stay as they are; parseAnswer() looks up
    // the same ones. The arguments go in unescaped, so a value must not contain < or &. The quotes
    // of a JSON value do no harm in element text.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<BarcodeScanner Version=\"1.0\">\n"
           "\t<Command>\n\t\t<CommandID>0</CommandID>\n\t\t<ComamndType>0</ComamndType>\n"
           "\t\t<ComamndStatus>0</ComamndStatus>\n\t\t<ComamndResult>" +
           result + "</ComamndResult>\n\t\t<Content>" + content + "</Content>\n\t\t<Value>" + value +
           "</Value>\n\t\t<Source />\n\t\t<Destination>" + destination +
           "</Destination>\n\t</Command>\n</BarcodeScanner>\n";
}

std::string toText(const Bytes& b)
{
    return std::string(b.begin(), b.end());
}

Bytes toBytes(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

// One reply in pieces. The status has a tag of its own, while result is only the part of the
// result tag before the bar; the JSON after the bar is parsed into json.
struct Answer {
    std::string prefix;
    std::string status, result;
    std::string content, source, destination;
    Json::Value json;
};

// Splits an answer datagram into its parts; fails the test when it is malformed.
Answer parseAnswer(const std::string& text)
{
    Answer a;
    // The first closing bracket ends the prefix, which keeps it, as in "[BarcodeScanner, 0]".
    // Brackets further on in the document do not matter.
    const auto bracket = text.find(']');
    EXPECT_NE(bracket, std::string::npos);
    a.prefix = text.substr(0, bracket + 1);
    pugi::xml_document doc;
    // The default flags of pugixml drop the XML declaration. Without parse_declaration the first
    // child would be the root element and the checks on the declaration would fail.
    EXPECT_TRUE(doc.load_string(text.c_str() + bracket + 1, pugi::parse_default | pugi::parse_declaration)) << text;
    const auto decl = doc.first_child();
    EXPECT_EQ(decl.type(), pugi::node_declaration);
    EXPECT_STREQ(decl.attribute("standalone").value(), "yes");
    const auto command = doc.child("BarcodeScanner").child("Command");
    EXPECT_STREQ(doc.child("BarcodeScanner").attribute("Version").value(), "1.0");
    // child_value gives an empty string for a tag that is absent, so a missing field shows up as a
    // failed comparison in the test, not here.
    a.content = command.child_value("Content");
    a.source = command.child_value("Source");
    a.destination = command.child_value("Destination");
    const std::string result = command.child_value("ComamndResult");
    a.status = command.child_value("ComamndStatus");
    // For a result such as 0|{"busy":"0"} this keeps "0", and the text after the first bar goes to
    // the JSON parser. A bar inside the JSON therefore stays part of it.
    a.result = result.substr(0, result.find('|'));
    const auto bar = result.find('|');
    EXPECT_NE(bar, std::string::npos) << result;
    Json::CharReaderBuilder b;
    std::string errors;
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    const std::string json = result.substr(bar + 1);
    EXPECT_TRUE(r->parse(json.data(), json.data() + json.size(), &a.json, &errors)) << errors;
    return a;
}

// The sockets are members, so they are open before SetUp() starts the reader and no answer can
// arrive ahead of its listener. They are also closed before the reader is destroyed, as members go
// in reverse order.
class ReaderDiscovery : public ::testing::Test {
protected:
    void SetUp() override
    {
        ReaderConfig c;
        c.ip = "127.0.0.2";
        c.identity.serial = "VYKSCAN01";
        c.identity.userName = "Gate 3";
        // The IP setting tests have to name this MAC; the one ending in 02 that they also try
        // stands for a different reader.
        c.identity.mac = {0x02, 0x56, 0x59, 0x4B, 0x30, 0x01};
        // The address the reader is expected to take in the DHCP test.
        c.dhcpAddress = "127.0.0.66";
        reader = std::make_unique<VirtualReader>(c);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
    }
    // The PC side: answers arrive by broadcast on 5166 and 55166; requests leave from an adapter socket.
    std::optional<Answer> ask(const std::string& datagram, uint16_t port, std::chrono::milliseconds wait = 1000ms)
    {
        pc.sendTo(toBytes(datagram), "255.255.255.255", port);
        // The answer port is one above the request port: 5165 is answered on 5166, and 55165 on
        // 55166.
        UdpSocket& in = port == 5165 ? answers5166 : answers55166;
        auto b = in.receive(wait);
        // Silence is a valid outcome that the tests for ignored datagrams expect, so it is
        // returned and not failed here. Those tests pass a shorter wait because they sit through
        // all of it.
        if (!b)
            return std::nullopt;
        return parseAnswer(toText(*b));
    }

    std::unique_ptr<VirtualReader> reader;
    UdpSocket answers5166{"0.0.0.0", 5166, false, true};
    UdpSocket answers55166{"0.0.0.0", 55166, false, true};
    UdpSocket pc{"127.0.0.1", 50000, true, true};
};

TEST_F(ReaderDiscovery, AnswersTheXmlRequestWithItsJsonRecord)
{
    for (uint16_t port : {5165, 55165}) {
        SCOPED_TRACE(port);
        auto a = ask("[BarcodeScanner, 0]" + requestDocument("FindBarcodeScaner", "", ""), port);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->prefix, "[BarcodeScanner, 0]");
        EXPECT_EQ(a->content, "FindBarcodeScaner");
        EXPECT_EQ(a->source, "127.0.0.2");
        EXPECT_EQ(a->destination, "127.0.0.1");
        const Json::Value& j = a->json;
        EXPECT_EQ(j["ipv4"].asString(), "127.0.0.2");
        EXPECT_EQ(j["netmask"].asString(), "255.0.0.0");
        EXPECT_EQ(j["adapter"].asString(), "127.0.0.1"); // the PC's address the request came from
        EXPECT_EQ(j["macaddress"].asString(), "02:56:59:4B:30:01");
        EXPECT_EQ(j["sn"].asString(), "VYKSCAN01");
        EXPECT_EQ(j["devicealias"].asString(), "Gate 3");
        EXPECT_EQ(j["devicemaker"].asString(), "VYK");
        EXPECT_EQ(j["devicefulltype"].asString(), "VYK-LxD2-M05-12-E");
        EXPECT_EQ(j["ImageW"].asString(), "1280");
        EXPECT_EQ(j["ImageH"].asString(), "1024");
        EXPECT_EQ(j["busy"].asString(), "0");
        // These only have to be present and filled. Indexing a const Json::Value yields null for a
        // missing key, so a missing one fails isString() and is not created.
        for (const char* key :
             {"codeversion", "devicetype", "firmware", "producttype", "gateway", "chip", "rt", "serialport"})
            EXPECT_TRUE(j[key].isString() && !j[key].asString().empty()) << key;
    }
    // One request per port, each counted once.
    EXPECT_EQ(reader->stats().readerDiscoveries, 2u);
}

TEST_F(ReaderDiscovery, BusyWhileAnApplicationHoldsTheReader)
{
    GvcpClient app("127.0.0.2");
    // Writing 2 to this register takes control of the reader. The question follows at once, since
    // control lapses when the heartbeat runs out.
    ASSERT_EQ(app.writeReg(gev::reg::Ccp, 2), 0);
    auto a = ask("[BarcodeScanner, 0]" + requestDocument("FindBarcodeScaner", "", ""), 5165);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->json["busy"].asString(), "1");
}

TEST_F(ReaderDiscovery, AnswersAndRelaysAndGarbageGetNoAnswer)
{
    // An answer document relayed by a PC carries a result: answering it would ping-pong forever.
    EXPECT_FALSE(
        ask("[BarcodeScanner, 0]" + requestDocument("FindBarcodeScaner", "", "127.0.0.1", "0|{}"), 5165, 300ms));
    // The prefix is right but the XML breaks off; the next datagram has neither prefix nor
    // document. The counter stays at 0, so ignored datagrams are not counted as discoveries.
    EXPECT_FALSE(ask("[BarcodeScanner, 0]<BarcodeScanner><Command>", 5165, 300ms));
    EXPECT_FALSE(ask("hello", 55165, 300ms));
    EXPECT_EQ(reader->stats().readerDiscoveries, 0u);
}

TEST_F(ReaderDiscovery, IpSettingMovesTheReaderWhenAddressAndMacMatch)
{
    // The MAC is written with dashes and in lower case, while the reader reports it with colons
    // and in upper case, so the comparison must not depend on the notation.
    const std::string value = "{\n\t\"destinationIPv4\" : \"127.0.0.2\",\n\t\"gateway\" : \"127.0.0.254\",\n"
                              "\t\"ipv4\" : \"127.0.0.40\",\n\t\"macaddress\" : \"02-56-59-4b-30-02\",\n"
                              "\t\"netmask\" : \"255.0.0.0\"\n}";
    // Another reader's MAC: nothing happens.
    EXPECT_FALSE(ask("[BarcodeScanner, 1]" + requestDocument("IPConfigure", value, "127.0.0.2"), 5165, 300ms));
    EXPECT_EQ(reader->ip(), "127.0.0.2");

    std::string mine = value;
    // Turns only the last two octets into the reader's own, so the MAC is the one difference
    // between the ignored request and the accepted one.
    mine.replace(mine.find("30-02"), 5, "30-01");
    auto a = ask("[BarcodeScanner, 1]" + requestDocument("IPConfigure", mine, "127.0.0.2"), 5165);
    ASSERT_TRUE(a);
    // The reply already carries the new address, and the PC still hears it because it comes as a
    // broadcast.
    EXPECT_EQ(a->json["ipv4"].asString(), "127.0.0.40");
    EXPECT_EQ(a->json["gateway"].asString(), "127.0.0.254");
    EXPECT_EQ(reader->ip(), "127.0.0.40");
    // A static setting is persistent.
    GvcpClient gvcp("127.0.0.40");
    EXPECT_EQ(gvcp.readReg(gev::reg::PersistentIp), ipOf("127.0.0.40"));
    // The low two bits tell how the address is obtained: 1 after a static setting, 2 after the
    // DHCP switch. A failed read becomes 0 and so fails the check.
    EXPECT_EQ(gvcp.readReg(gev::reg::NetworkConfiguration).value_or(0) & 0x3, 0x1u);

    // The same request again names the old address: no longer this reader.
    EXPECT_FALSE(ask("[BarcodeScanner, 1]" + requestDocument("IPConfigure", mine, "127.0.0.2"), 5165, 300ms));
}

TEST_F(ReaderDiscovery, DhcpSwitchTakesTheLeaseAndAnswersOn55166)
{
    // This request is bare JSON without prefix or XML, yet the answer comes in the usual bracketed
    // form, so ask() can parse it.
    auto a = ask(
        "{\n\t\"cmd\" : \"1\",\n\t\"dhcp\" : \"1\",\n\t\"ip\" : \"127.0.0.2\",\n\t\"mac\" : \"02:56:59:4B:30:01\"\n}",
        55165);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->json["dhcp"].asString(), "1");
    EXPECT_EQ(a->json["ipv4"].asString(), "127.0.0.66");
    EXPECT_EQ(reader->ip(), "127.0.0.66");
    EXPECT_EQ(reader->readRegister(gev::reg::NetworkConfiguration) & 0x3, 0x2u);
}

// Addresses no reader can take: refused with a non-zero status, nothing changed, and discovery goes on working.
TEST_F(ReaderDiscovery, IpSettingToAnAddressNoReaderCanTakeIsRefused)
{
    for (const char* bad : {"255.255.255.255", "224.0.0.1", "127.255.255.255", "0.0.0.0", "127.0.0.0"}) {
        SCOPED_TRACE(bad);
        const std::string value =
            std::string("{\n\t\"destinationIPv4\" : \"127.0.0.2\",\n\t\"gateway\" : \"0.0.0.0\",\n") +
            "\t\"ipv4\" : \"" + bad + "\",\n\t\"macaddress\" : \"02:56:59:4B:30:01\",\n" +
            "\t\"netmask\" : \"255.0.0.0\"\n}";
        auto a = ask("[BarcodeScanner, 1]" + requestDocument("IPConfigure", value, "127.0.0.2"), 5165);
        // Address and MAC both match here, so the reader must reply with a refusal, unlike a
        // request for another MAC, which meets silence.
        ASSERT_TRUE(a);
        EXPECT_EQ(a->status, "1");
        EXPECT_EQ(a->result, "1");
        EXPECT_EQ(a->json["ipv4"].asString(), "127.0.0.2");
        EXPECT_EQ(reader->ip(), "127.0.0.2");
        // The refused address must not reach the persistent setting either.
        EXPECT_EQ(reader->readRegister(gev::reg::PersistentIp), ipOf("127.0.0.2"));
        auto found = ask("[BarcodeScanner, 0]" + requestDocument("FindBarcodeScaner", "", ""), 55165);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->status, "0");
        EXPECT_EQ(found->json["ipv4"].asString(), "127.0.0.2");
    }
}

} // namespace
