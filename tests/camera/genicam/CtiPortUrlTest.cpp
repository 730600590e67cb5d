// A module URL's claimed description length against the bound, and the refusal's text.
#include "internal/CtiPort.h"

#include <gtest/gtest.h>

namespace {

using namespace VYKGENICAM;

TEST(CtiPortUrl, ClaimedLengthsUpToTheBoundAreTakenAndLongerOnesRefusedNamingIt)
{
    // The two flags keep two kinds of failure apart: a length of 0 makes the URL unparsable but
    // yields no length refusal, while a length over the bound gives both.
    const struct {
        const char* url;
        bool parses;
        bool refusedForItsLength;
    } cases[] = {
        {"Local:Device.zip;30000000;7800", true, false},    // a real reader's zipped description
        {"Local:Device.xml;20000000;1000000", true, false}, // exactly 16 MiB
        {"Local:Device.xml;20000000;1000001", false, true},
        {"Local:Device.xml;20000000;3200000", false, true}, // 50 MiB
        {"Local:Device.xml;20000000;4000000", false, true}, // 64 MiB
        {"Local:Device.xml;20000000;0", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        LocalUrl place;
        EXPECT_EQ(ParseLocalUrl(c.url, place), c.parses);
        const std::string url = c.url;
        // Takes the text behind the last semicolon as hexadecimal, as the URL means it: 1000000 is
        // 16777216 and passes, 1000001 is 16777217 and is refused.
        const uint64_t length = std::stoull(url.substr(url.rfind(';') + 1), nullptr, 16);
        const std::string refusal = DescriptionLengthRefusal(length);
        EXPECT_EQ(!refusal.empty(), c.refusedForItsLength);
        // The text must name the claimed length in decimal as well as the bound, so a log reader
        // can compare them.
        if (c.refusedForItsLength) {
            EXPECT_NE(refusal.find(std::to_string(length) + " bytes"), std::string::npos) << refusal;
            EXPECT_NE(refusal.find("16777216 bytes (16 MiB)"), std::string::npos) << refusal;
        }
    }
}

} // namespace
