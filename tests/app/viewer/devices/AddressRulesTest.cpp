// The address rules of the IP dialog: record words as text, the addresses "Auto" tries, and the verdict on the
// three fields against the adapter.
#include "devices/IpAddressRules.h"

#include <QSet>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>

using namespace ipaddr;

namespace {

TEST(AddressRules, RecordWordsReadFirstOctetFromTheLowestByte)
{
    // Read from the lowest byte up: C0 is 192, A8 is 168, 01 is 1 and 0A is 10. The last check,
    // with dotted(), takes the first octet from the highest byte, so the same address is
    // 0xC0A8010A there.
    EXPECT_EQ(dottedFromNetworkWord(0x0A01A8C0u), "192.168.1.10");
    EXPECT_EQ(dottedFromNetworkWord(0), "0.0.0.0");
    EXPECT_EQ(dottedFromNetworkWord(0xFFFFFFFFu), "255.255.255.255");
    EXPECT_EQ(dotted(0xC0A8010Au), "192.168.1.10");
}

TEST(AddressRules, AutoCandidatesAreTheSubnetsHostsInRisingOrder)
{
    struct Case {
        uint32_t ip, mask;
        int count;
        QString first, last;
    } cases[] = {
        // /24: 1 to 254 without the adapter's own
        {0xC0A8010Au, 0xFFFFFF00u, 253, "192.168.1.1", "192.168.1.254"},
        // /28 at .33: .33 to .46, the adapter at .40 left out
        {0xC0A80128u, 0xFFFFFFF0u, 13, "192.168.1.33", "192.168.1.46"},
        // /16: the first 254 hosts, across a third-octet boundary
        {0xAC100505u, 0xFFFF0000u, 254, "172.16.0.1", "172.16.0.254"},
        {0x0A000001u, 0xFFFFFE00u, 254, "10.0.0.2", "10.0.0.255"},
        // /30: two hosts, one is the adapter
        {0x0A000001u, 0xFFFFFFFCu, 1, "10.0.0.2", "10.0.0.2"},
        // nothing to offer: no adapter, no room, a mask with holes
        {0, 0xFFFFFF00u, 0, "", ""},
        {0x0A000001u, 0xFFFFFFFEu, 0, "", ""},
        {0x0A000001u, 0xFFFFFFFFu, 0, "", ""},
        {0x0A000001u, 0xFF00FF00u, 0, "", ""},
    };
    for (const Case& c : cases) {
        const QStringList got = autoIpCandidates(c.ip, c.mask);
        SCOPED_TRACE(dotted(c.ip).toStdString() + "/" + dotted(c.mask).toStdString());
        // Ends the test on a wrong count, so that first(), last() and at() are not called on a
        // list that is too short.
        ASSERT_EQ(got.size(), c.count);
        if (c.count == 0)
            continue;
        EXPECT_EQ(got.first(), c.first);
        EXPECT_EQ(got.last(), c.last);
        EXPECT_FALSE(got.contains(dotted(c.ip)));
    }
    // /24: exactly 1..254 less the adapter's 10
    const QStringList slash24 = autoIpCandidates(0xC0A8010Au, 0xFFFFFF00u);
    // Index 8 is the ninth host, .9. The adapter's .10 is left out, which moves .11 to index 9.
    EXPECT_EQ(slash24.at(8), "192.168.1.9");
    EXPECT_EQ(slash24.at(9), "192.168.1.11");
}

TEST(AddressRules, FieldCheckTable)
{
    const QString nic = "192.168.1.10", nicMask = "255.255.255.0";
    using S = FieldState;
    struct Case {
        const char *ip, *mask, *gateway;
        S ipState, maskState, gatewayState;
        const char* ipTip;
        bool confirm, known, reachable;
    } cases[] = {
        {"192.168.1.20", "255.255.255.0", "192.168.1.1", S::None, S::None, S::None, nullptr, true, true, true},
        {"192.168.1.10", "255.255.255.0", "192.168.1.1", S::Error, S::None, S::None, "IP conflict.", false, false,
         true},
        {"192.168..5", "255.255.255.0", "192.168.1.1", S::Error, S::None, S::None,
         "Check the validity of the IP address.", false, false, true},
        {"192.168.1.20", "255.0.255.0", "192.168.1.1", S::None, S::Error, S::None, nullptr, false, false, true},
        {"192.168.1.20", "255.255.255.0", "...", S::None, S::None, S::Error, nullptr, false, false, true},
        // gateway outside the address's subnet
        {"192.168.1.20", "255.255.255.0", "192.168.2.1", S::Error, S::None, S::Error,
         "Device IP Address does not match Device Gateway.", false, true, false},
        // another mask only warns at the mask
        {"192.168.1.20", "255.255.0.0", "192.168.1.1", S::None, S::Warning, S::None, nullptr, true, true, true},
        // a valid setting in another subnet: unreachable, but may be confirmed
        {"10.0.0.5", "255.255.255.0", "10.0.0.1", S::Warning, S::None, S::Warning,
         "This IP is unreachable. Confirm to continue?", true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ip) + " " + c.mask + " " + c.gateway);
        const IpFieldCheck got = checkIpFields(c.ip, c.mask, c.gateway, nic, nicMask);
        EXPECT_EQ(got.ip.state, c.ipState);
        EXPECT_EQ(got.mask.state, c.maskState);
        EXPECT_EQ(got.gateway.state, c.gatewayState);
        // A null tip in the table means there is no text to compare; the loop below still requires
        // that a field has a tip exactly when it is marked.
        if (c.ipTip) {
            EXPECT_STREQ(got.ip.tip, c.ipTip);
        }
        for (const FieldMark& m : {got.ip, got.mask, got.gateway})
            EXPECT_EQ(m.state == S::None, m.tip == nullptr);
        EXPECT_EQ(got.confirmEnabled, c.confirm);
        EXPECT_EQ(got.reachableKnown, c.known);
        if (c.known) {
            EXPECT_EQ(got.reachable, c.reachable);
        }
    }
}

} // namespace

namespace {

TEST(AddressRules, FirstFreeAddressIsTheLowestFreeWhateverTheBatch)
{
    QStringList candidates;
    // Rising order matters, because "lowest free" means the first free entry of this list.
    for (int i = 1; i <= 40; ++i)
        candidates << QStringLiteral("10.0.0.%1").arg(i);
    struct Case {
        QSet<int> free;
        QString want;
    } cases[] = {
        {{}, ""}, {{1}, "10.0.0.1"}, {{17, 5, 30}, "10.0.0.5"}, {{40}, "10.0.0.40"}, {{33, 39}, "10.0.0.33"},
    };
    for (const Case& c : cases) {
        // One at a time, sizes that leave a shorter last batch (3 leaves 1 of 40, 16 leaves 8),
        // and a batch larger than the list. With 33 and 39 free and a batch of 16, both fall into
        // the last batch and 33 must win whichever answers first.
        for (int batch : {1, 3, 16, 64}) {
            // Atomic because the probes of one batch may run on several threads.
            std::atomic<int> asked{0};
            const QString got = firstFreeAddress(
                candidates,
                [&](const QString& ip) {
                    ++asked;
                    return !c.free.contains(ip.section('.', 3).toInt());
                },
                batch);
            EXPECT_EQ(got, c.want) << "batch " << batch;
            // The search may stop early but must not probe more often than there are candidates.
            EXPECT_LE(asked.load(), candidates.size());
        }
    }
    // a probe that throws does not offer its address
    EXPECT_EQ(firstFreeAddress(candidates,
                               [](const QString& ip) -> bool {
                                   // .1 answers as in use, .2 throws and counts as not available,
                                   // so the search has to go on and return .3.
                                   if (ip == "10.0.0.2")
                                       throw std::runtime_error("no socket");
                                   return ip != "10.0.0.2" && ip != "10.0.0.3";
                               }),
              "10.0.0.3");
}

} // namespace
