// Request documents, answer parsing with the reader classification, and the relay rule.
#include "internal/RelayBudget.h"
#include "internal/ScanProtocol.h"

#include <gtest/gtest.h>
#include <json/json.h>

using Device = QELBASE::QelScanDevices::DeviceInfo_t;
using Device2 = QELBASE::QelScanDevices::DeviceInfo2_t;

namespace {

// The result argument is what stands before the JSON. Passing "ok" instead of "ok|" gives a
// document without the bar that parsing needs.
std::string answer(const std::string& json, const std::string& result = "ok|")
{
    return "<?xml version=\"1.0\"?><BarcodeScanner Version=\"1.0\"><Command><CommandID>0</CommandID>"
           "<ComamndResult>" +
           result + json +
           "</ComamndResult><Content>FindBarcodeScaner</Content><Destination>10.77.1.1</Destination></Command>"
           "</BarcodeScanner>";
}

// The first adapter has a second subnet and the second has no gateway. The first address
// identifies an adapter, and the address and mask pairs serve to match a reader's subnet.
const std::vector<scan::AdapterInfo_t> kAdapters = {
    {"10.77.1.1",
     "255.255.255.0",
     "10.77.1.254",
     "AA-BB-CC-00-00-01",
     {{"10.77.1.1", "255.255.255.0"}, {"192.168.5.1", "255.255.255.0"}}},
    {"10.77.2.1", "255.255.255.0", "", "AA-BB-CC-00-00-02", {{"10.77.2.1", "255.255.255.0"}}},
};

// Text that does not parse is reported as a non-fatal failure, and the test goes on with whatever
// value is left.
Json::Value parseJson(const std::string& text)
{
    Json::Value v;
    Json::CharReaderBuilder b;
    std::string errors;
    // newCharReader hands over ownership, so the pointer must be held and deleted here.
    std::unique_ptr<Json::CharReader> r(b.newCharReader());
    EXPECT_TRUE(r->parse(text.data(), text.data() + text.size(), &v, &errors)) << text;
    return v;
}

} // namespace

TEST(ScanProtocol, RequestDocuments)
{
    const std::string discovery = scan::discoveryRequest();
    // The prefix comparison pins the bracketed header, the XML declaration and the exact line
    // breaks and tabs, not just the elements.
    EXPECT_EQ(discovery.rfind("[BarcodeScanner, 0]<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                              "<BarcodeScanner Version=\"1.0\">\n\t<Command>\n\t\t<CommandID>0</CommandID>\n",
                              0),
              0u)
        << discovery;
    EXPECT_NE(discovery.find("\t\t<ComamndResult />\n\t\t<Content>FindBarcodeScaner</Content>\n"), std::string::npos);

    // The leading flag picks the command, IPConfigure2 for true and IPConfigure for false. The
    // first address is the reader's present one and becomes the Destination, the second is the one
    // to set.
    const std::string config =
        scan::ipConfigRequest(true, "10.77.1.50", "10.77.2.9", "255.255.255.0", "10.77.2.254", "00-11-22-33-44-55");
    EXPECT_EQ(config.rfind("[BarcodeScanner, 1]<?xml", 0), 0u);
    EXPECT_NE(config.find("<Content>IPConfigure2</Content>"), std::string::npos);
    EXPECT_NE(config.find("<Destination>10.77.1.50</Destination>"), std::string::npos);
    // The 7 is the length of "<Value>", so the substring starts at the JSON and ends before the
    // closing tag.
    const auto begin = config.find("<Value>") + 7;
    const Json::Value settings = parseJson(config.substr(begin, config.find("</Value>") - begin));
    EXPECT_EQ(settings["ipv4"].asString(), "10.77.2.9");
    EXPECT_EQ(settings["destinationIPv4"].asString(), "10.77.1.50");
    EXPECT_EQ(settings["macaddress"].asString(), "00-11-22-33-44-55");
    // Three members are checked by name above. The count catches one that is added or lost.
    EXPECT_EQ(settings.size(), 5u);
    EXPECT_NE(scan::ipConfigRequest(false, "a", "b", "c", "d", "e").find("<Content>IPConfigure</Content>"),
              std::string::npos);

    // The switch is bare JSON, so it parses without cutting off a header. Its values are strings,
    // "1" and "0", not booleans or numbers.
    const Json::Value dhcp = parseJson(scan::dhcpSwitch(false, "10.77.1.50", "00-11"));
    EXPECT_EQ(dhcp["cmd"].asString(), "1");
    EXPECT_EQ(dhcp["dhcp"].asString(), "0");
    EXPECT_EQ(dhcp["mac"].asString(), "00-11");
    EXPECT_EQ(parseJson(scan::dhcpSwitch(true, "", ""))["dhcp"].asString(), "1");
}

TEST(ScanProtocol, AnswersBecomeDevicesOnlyWhenComplete)
{
    // The adapter is the address expected in the device and is compared only for cases that should
    // parse.
    struct Case {
        const char* name;
        std::string text;
        bool ok;
        const char* adapter;
    };
    const std::string good = R"({"ipv4":"10.77.1.50","adapter":"10.77.1.1","macaddress":"00-11-22-33-44-55"})";
    const Case cases[] = {
        {"complete", answer(good), true, "10.77.1.1"},
        {"reader in the adapter's second subnet",
         answer(R"({"ipv4":"192.168.5.77","adapter":"10.77.1.1","macaddress":"m"})"), true, "192.168.5.1"},
        {"reader in no subnet of the adapter",
         answer(R"({"ipv4":"172.16.0.9","adapter":"10.77.1.1","macaddress":"m"})"), true, "10.77.1.1"},
        {"adapter that is only a second address",
         answer(R"({"ipv4":"192.168.7.7","adapter":"192.168.5.1","macaddress":"m"})"), false, ""},
        {"no ipv4", answer(R"({"adapter":"10.77.1.1","macaddress":"m"})"), false, ""},
        {"empty ipv4", answer(R"({"ipv4":"","adapter":"10.77.1.1","macaddress":"m"})"), false, ""},
        {"no adapter", answer(R"({"ipv4":"10.77.1.50","macaddress":"m"})"), false, ""},
        {"empty mac", answer(R"({"ipv4":"10.77.1.50","adapter":"10.77.1.1","macaddress":""})"), false, ""},
        {"no bar", answer(good, "ok"), false, ""},
        {"broken JSON", answer(R"({"ipv4":"10.77.1.50",)"), false, ""},
        {"not XML", "ok|" + good, false, ""},
        {"JSON that is no object", answer("[1,2]"), false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Device d;
        // Both parsers must accept and refuse the same answers, whichever record they fill.
        EXPECT_EQ(scan::parseDeviceInfo(c.text, kAdapters, d), c.ok);
        Device2 d2;
        EXPECT_EQ(scan::parseDeviceInfo2(c.text, kAdapters, d2), c.ok);
        if (c.ok) {
            EXPECT_EQ(d.adapter, c.adapter);
            // Every accepted case names the first adapter. Its MAC and gateway stay the same even
            // when the second subnet's address is reported.
            EXPECT_EQ(d.adaptermac, "AA-BB-CC-00-00-01");
            EXPECT_EQ(d.adaptergateway, "10.77.1.254");
        }
    }
}

TEST(ScanProtocol, ReaderClassification)
{
    // One row holds the extra JSON members, the short model expected in the plain record, and the
    // classes and flags expected in the extended one.
    struct Case {
        const char* json;  // members besides ipv4, adapter, macaddress
        const char* model; // DeviceInfo_t::devicetype
        int32_t class1;
        uint32_t class2, class3;
        bool modelflag, usb, serialport, wireless, flage, flagb, fulltypeg;
    };
    // With a devicefulltype the model is its first part after an optional "VYK-", whatever
    // devicetype says: "SOMEBOX-LxR2" with "LxC1-a" gives LxC1. The rows without it expect
    // serialport and flage to be true. The unknown model "Thing" gets the classes 4, 3, 3 like
    // LxD2S, but not modelflag.
    const Case cases[] = {
        {R"("devicetype":"VYK-LxD2S-X")", "LxD2S", 4, 3, 3, true, false, true, false, true, false, false},
        {R"("devicetype":"LxB1-USB")", "LxB1-USB", 1, 0, 0, false, true, true, false, true, false, false},
        {R"("devicetype":"LxS3-WIRELESS")", "LxS3-WIRELESS", 1, 1, 2, false, false, true, true, true, false, false},
        {R"("devicetype":"x","devicefulltype":"VYK-LxT1-2G-a-E")", "LxT1", 1, 1, 1, false, false, false, false, true,
         false, true},
        {R"("devicetype":"x","devicefulltype":"LxF1-a-b-c-S-U")", "LxF1", 3, 0, 0, false, true, false, false, false,
         false, false},
        {R"("devicetype":"x","devicefulltype":"LxL1-a-b-c-13-ESD")", "LxL1", 0, 0, 2, false, false, true, false, true,
         false, false},
        {R"("devicetype":"x","devicefulltype":"LxW1-a-b-c-B","serialport":"1")", "LxW1", 4, 3, 3, false, false, true,
         false, false, true, false},
        {R"("devicetype":"SOMEBOX-LxR2","devicefulltype":"LxC1-a")", "LxC1", 3, 0, 0, false, false, false, false, false,
         false, false},
        {R"("devicetype":"Unknown-Thing")", "Thing", 4, 3, 3, false, false, true, false, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // The common members end in a comma, so a row's text continues the same object and the
        // brace closes it.
        const std::string text =
            answer(std::string(R"({"ipv4":"10.77.1.50","adapter":"10.77.1.1","macaddress":"m",)") + c.json + "}");
        Device d;
        ASSERT_TRUE(scan::parseDeviceInfo(text, kAdapters, d));
        // Only the plain record holds the shortened model; the extended one keeps devicetype as
        // received.
        EXPECT_EQ(d.devicetype, c.model);
        Device2 d2;
        ASSERT_TRUE(scan::parseDeviceInfo2(text, kAdapters, d2));
        EXPECT_EQ(d2.modelclass1, c.class1);
        EXPECT_EQ(d2.modelclass2, c.class2);
        EXPECT_EQ(d2.modelclass3, c.class3);
        EXPECT_EQ(d2.modelflag, c.modelflag);
        EXPECT_EQ(d2.usb, c.usb);
        EXPECT_EQ(d2.serialport, c.serialport);
        EXPECT_EQ(d2.wireless, c.wireless);
        EXPECT_EQ(d2.flage, c.flage);
        EXPECT_EQ(d2.flagb, c.flagb);
        EXPECT_EQ(d2.fulltypeg, c.fulltypeg);
    }
}

TEST(ScanProtocol, ExtendedRecordFields)
{
    // The values are strings, as the parser has to convert them. The alias is left empty on
    // purpose for its fallback, and the reader's netmask differs from the adapter's to tell the
    // two apart.
    const std::string text = answer(R"({"ipv4":"10.77.2.60","netmask":"255.255.0.0","adapter":"10.77.2.1",)"
                                    R"("macaddress":"m","producttype":"P1","devicealias":"","ImageW":" +1280px",)"
                                    R"("ImageH":"99999999999","rt":"1","busy":"0","chip":"rv1106",)"
                                    R"("devicetype":"LxB2-X","gateway":"10.77.2.254"})");
    Device2 d;
    ASSERT_TRUE(scan::parseDeviceInfo2(text, kAdapters, d));
    // Reading " +1280px" skips the blank, accepts the sign and stops at the first letter.
    EXPECT_EQ(d.ImageW, 1280);
    EXPECT_EQ(d.ImageH, 0); // out of range
    EXPECT_TRUE(d.rt);
    EXPECT_FALSE(d.busy);
    // An empty alias is replaced by the product type.
    EXPECT_EQ(d.devicealias, "P1");
    EXPECT_EQ(d.devicetype, "LxB2-X"); // as received
    EXPECT_EQ(d.netmask, "255.255.0.0");
    EXPECT_EQ(d.adapter, "10.77.2.1");
    // This mask comes from the adapter table, not from the answer's 255.255.0.0.
    EXPECT_EQ(d.adapternetmask, "255.255.255.0");

    EXPECT_EQ(scan::splitDash(""), std::vector<std::string>{});
    // An empty part in the middle is kept, but the one after a trailing dash is dropped.
    EXPECT_EQ(scan::splitDash("a--b-"), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(scan::leadingInt("-42x"), -42);
    // Text that does not begin with a number gives 0, so the result does not tell it from a real
    // zero.
    EXPECT_EQ(scan::leadingInt("x42"), 0);
}

TEST(ScanProtocol, OnlyWellFormedAnswersAreRelayed)
{
    const std::string good = answer(R"({"ipv4":"10.77.1.50","adapter":"10.77.1.1","macaddress":"m"})");
    std::string destination;
    const std::string relay = scan::relayDatagram(good, "10.77.1.2", &destination);
    EXPECT_EQ(destination, "10.77.1.1");
    EXPECT_EQ(relay.rfind("[BarcodeScanner, 0]<?xml", 0), 0u);
    EXPECT_NE(relay.find("<Destination>10.77.1.2</Destination>"), std::string::npos);

    // The four are refused for different reasons: no XML, no bar in the result, broken JSON after
    // the bar, and no result element.
    for (const std::string& bad : {std::string("garbage"), answer("{}", "no bar"), answer("{broken", "|"),
                                   std::string("<BarcodeScanner><Command><Destination>x</Destination></Command>"
                                               "</BarcodeScanner>")}) {
        EXPECT_TRUE(scan::relayDatagram(bad, "10.77.1.2", &destination).empty()) << bad;
    }
    // The length is 11 characters of header plus 6 of text. Only the first closing bracket ends
    // the header, so the later one stays.
    EXPECT_EQ(scan::answerText("[Reader, 3]rest]x", 17), "rest]x");
    EXPECT_EQ(scan::answerText("no bracket", 10), "no bracket");
}

// A few relays per sender and a bounded number in all within a second; the senders' table holds no more than the
// total, and a new second starts afresh.
TEST(ScanProtocol, RelayBudgetBoundsEachSenderTheTotalAndItsTable)
{
    scan::RelayBudget budget;
    // The time is handed to each call, so the test moves the clock itself and needs no sleeping.
    const auto start = scan::RelayBudget::Clock::now();
    int reader = 0;
    // Ten requests at one instant come from one sender, and only its own allowance is granted.
    for (int i = 0; i < 10; ++i)
        reader += budget.take(0x0a4d0102, start) ? 1 : 0;
    EXPECT_EQ(reader, scan::RelayBudget::kPerSender);
    // The flood's sender numbers stay below the reader's 0x0a4d0102, so each is a new sender. At
    // one microsecond apart, the 300,000 end after 0.3 s, within the same second.
    int flood = 0;
    for (uint32_t sender = 1; sender <= 300000; ++sender)
        flood += budget.take(sender, start + std::chrono::microseconds(sender)) ? 1 : 0;
    // The reader's grants count toward the total, so the flood gets only what they left over.
    EXPECT_EQ(reader + flood, scan::RelayBudget::kTotal);
    // Refused senders must not be entered, or the table would grow with the number of spoofed
    // addresses.
    EXPECT_LE(budget.senders(), static_cast<size_t>(scan::RelayBudget::kTotal));
    EXPECT_TRUE(budget.take(0x0a4d0102, start + std::chrono::seconds(2)));
    // The table is emptied when a new second begins, so only the sender just granted is in it.
    EXPECT_EQ(budget.senders(), 1u);
}

// Once a flood has taken the allowance of the second, each scan still relays the first answer of each sender that
// comes in while it listens, up to its share; the shares of one second are bounded like the second's allowance.
TEST(ScanProtocol, RelayBudgetKeepsEachScanAShareOnceTheSecondIsTaken)
{
    using namespace std::chrono_literals;
    scan::RelayBudget budget;
    const auto start = scan::RelayBudget::Clock::now();
    const uint32_t reader = 0x0a4d0102;
    uint32_t flood = 1;
    // A fresh sender for each request keeps the per-sender limit out of play, so exactly the total
    // is used up.
    for (int i = 0; i < scan::RelayBudget::kTotal; ++i)
        ASSERT_TRUE(budget.take(flood++, start));
    EXPECT_FALSE(budget.take(reader, start + 10ms)) << "no scan listens";

    // The scan listens from 100 ms until 600 ms after the start, and its share is open only during
    // that time.
    budget.scanSent(start + 100ms, 500ms);
    EXPECT_TRUE(budget.take(reader, start + 101ms));
    EXPECT_FALSE(budget.take(reader, start + 101ms)) << "its answer on the second port";
    int shared = 0;
    for (int i = 0; i < 1000; ++i)
        shared += budget.take(flood++, start + 102ms) ? 1 : 0;
    // One less than the share, because the reader's answer above already took one place.
    EXPECT_EQ(shared, scan::RelayBudget::kPerScan - 1);
    // 100 ms plus 500 ms is 600 ms, so the end of the listening time is already outside it.
    EXPECT_FALSE(budget.take(flood++, start + 600ms)) << "the scan no longer listens";

    // Scans one after the other within the same second: together no more than the second's allowance.
    for (int scanNo = 0; scanNo < 10; ++scanNo) {
        // The ten scans start 10 ms apart, from 600 ms to 690 ms, so they all fall into the first
        // second.
        budget.scanSent(start + 600ms + scanNo * 10ms, 10ms);
        for (int i = 0; i < 100; ++i)
            shared += budget.take(flood++, start + 600ms + scanNo * 10ms) ? 1 : 0;
    }
    // The 1 is the reader's grant at 101 ms, which is not counted in shared. The many scans ask
    // for more than is left, so the sum stops at the bound.
    EXPECT_EQ(shared + 1, scan::RelayBudget::kTotal);
    // Twice the total, because senders granted from the ordinary allowance and from the shares are
    // both in the table.
    EXPECT_LE(budget.senders(), static_cast<size_t>(2 * scan::RelayBudget::kTotal));

    // A new second starts afresh, shares and all.
    budget.scanSent(start + 1100ms, 500ms);
    // The reader was refused its second answer in the last second, and is granted again because
    // 1100 ms lies in a new one.
    EXPECT_TRUE(budget.take(reader, start + 1100ms));
    EXPECT_EQ(budget.senders(), 1u);
}
