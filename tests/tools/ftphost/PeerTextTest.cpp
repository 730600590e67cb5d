// The FTP server's cutter of peers' texts (UTF-8, without Qt): the table of hostile texts as a text and as a path,
// and bytes that are no UTF-8.
#include "../common/PeerTextCases.h"

#include "ftpserver/PeerText.h"

#include <gtest/gtest.h>

namespace {

using namespace peertexttest;

TEST(FtpPeerText, HostileTextsShowAsOneLineOfAtMostTheLimit)
{
    for (const PeerTextCase& c : hostileTexts()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ftpserver::peerText(c.text), c.shown);
        EXPECT_EQ(ftpserver::peerPath(c.text), c.shownAsPath.empty() ? c.shown : c.shownAsPath);
    }
}

TEST(FtpPeerText, EachByteThatIsNoUtf8ShowsAsOneReplacement)
{
    const struct {
        const char* name;
        std::string text;
        std::string shown;
    } cases[] = {
        {"a lone lead and a lone continuation byte",
         "a\xff\xc3"
         "b\x80",
         "a" + R + R + "b" + R},
        {"an overlong slash", "\xc0\xaf", R + R},
        {"an encoded surrogate", "\xed\xa0\x80", R + R + R},
        {"past U+10FFFF", "\xf4\x90\x80\x80", R + R + R + R},
        {"a lead cut off at the end", "ab\xe2\x80", "ab" + R + R},
        {"300 stray bytes", times(300, "\xfe"), times(256, R) + more(44)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ftpserver::peerText(c.text), c.shown);
    }
}

} // namespace
