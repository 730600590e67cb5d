/*
 * Runs tables of literal IPv4 texts through the static address checks of ICommonUtils and compares
 * each verdict with the expected one. Each test walks its own array with EXPECT checks that print
 * the failing text, so one wrong row does not hide the rows after it. The tests share no state,
 * and a new rule needs only a new row.
 */
#include <lxviewercore/ICommonUtils.h>

#include <gtest/gtest.h>

using LxViewer::ICommonUtils;

// Host and gateway checks must agree on each row. First octets 0, 127 and the tried ones from 224
// up are refused, and the text must be four plain decimal parts without leading zeros, signs or
// blanks.
TEST(AddressChecks, HostAddresses)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"192.168.1.10", true},
        {"10.0.0.1", true},
        {"1.0.0.0", true},
        {"223.255.255.254", true},
        {"169.254.1.1", true},
        {"0.0.0.0", false},
        {"0.1.2.3", false},
        {"127.0.0.1", false},
        {"224.0.0.1", false},
        {"240.0.0.1", false},
        {"255.255.255.255", false},
        {"10.0.0.256", false},
        {"01.2.3.4", false},
        {"1.2.3.04", false},
        {"1.2.3", false},
        {"1.2.3.4.5", false},
        {"192.168..1", false},
        {"192.168.1.", false},
        {"", false},
        {" 1.2.3.4", false},
        {"1.2.3.4 ", false},
        {"+1.2.3.4", false},
        {"1.2.3.4/24", false},
        {"0x1.2.3.4", false},
        {"1.2.3.1000", false},
        {"\xEF\xBC\x91.2.3.4", false}, // a full-width digit
    };
    for (const auto& c : cases) {
        // The text is decoded as UTF-8 so that the three bytes EF BC 91 arrive as one Unicode
        // digit. A check that took any Unicode digit would wrongly pass that row.
        EXPECT_EQ(ICommonUtils::isIpValid(QString::fromUtf8(c.text)), c.valid) << c.text;
        EXPECT_EQ(ICommonUtils::isGatewayValid(QString::fromUtf8(c.text)), c.valid) << c.text;
    }
}

TEST(AddressChecks, SubnetMasks)
{
    const struct {
        const char* text;
        bool valid;
    } cases[] = {
        {"255.255.255.0", true},   {"255.255.0.0", true},      {"255.0.0.0", true},        {"128.0.0.0", true},
        {"255.255.255.252", true}, {"255.255.255.254", false}, {"255.255.255.255", false}, {"0.0.0.0", false},
        {"255.0.255.0", false},    {"255.255.255.1", false},   {"255.255.255", false},     {"255.255.255.00", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ICommonUtils::isSubnetMaskValid(c.text), c.valid) << c.text;
}

TEST(AddressChecks, SameSubnet)
{
    const struct {
        const char *ipA, *maskA, *ipB, *maskB;
        bool same;
    } cases[] = {
        {"192.168.1.10", "255.255.255.0", "192.168.1.200", "255.255.255.0", true},
        {"192.168.1.10", "255.255.255.0", "192.168.2.10", "255.255.255.0", false},
        {"192.168.1.10", "255.255.0.0", "192.168.2.10", "255.255.0.0", true},
        // Different masks: each address must lie in the other's subnet.
        {"192.168.1.5", "255.255.0.0", "192.168.1.1", "255.255.255.0", true},
        {"192.168.1.5", "255.255.0.0", "192.168.2.1", "255.255.255.0", false},
        {"192.168.1.5", "255.255.255.0", "192.168.1.9", "255.255.0.0", true},
        {"192.168.1.5", "255.0.255.0", "192.168.1.9", "255.255.255.0", false},  // not a mask
        {"192.168.1.5", "255.255.255.0", "192.168.1.", "255.255.255.0", false}, // not an address
    };
    for (const auto& c : cases)
        EXPECT_EQ(ICommonUtils::isSameSubnet(c.ipA, c.maskA, c.ipB, c.maskB), c.same)
            << c.ipA << "/" << c.maskA << " " << c.ipB << "/" << c.maskB;
}
