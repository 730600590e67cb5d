// The commands the reader listens for on its channels: how a configured text becomes bytes (plain or strict hex,
// bounded), and which arrivals match, exactly or contained, on a stream (pieces, commands glued together, a command
// split across arrivals) and per datagram. Memory stays bounded whatever arrives.

#include "CommandMatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace vykreadersim;

namespace {

// Copies the characters one for one without a terminating zero, so "GO" becomes a pattern of
// exactly two bytes.
std::vector<uint8_t> bytes(const std::string& s)
{
    return {s.begin(), s.end()};
}

// Each row gives the text, whether it is read as hex, and the outcome. Hex digits pair up in
// either case, so "0D0a41" gives the three bytes 0D 0A 41.
TEST(CommandMatcher, ConfiguredTextsBecomeCommandsOnlyWhenTheyFit)
{
    const struct {
        const char* text;
        bool hex;
        bool ok;
        std::string expected;
    } cases[] = {
        {"start", false, true, "start"}, {"", false, false, ""},
        {"0D0a41", true, true, "\r\nA"}, {"0D0", true, false, ""}, // odd number of digits
        {"0G", true, false, ""},                                   // not a digit
        {"0D 0A", true, false, ""},                                // no separators
        {"", true, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // A fresh vector for each row: a refused text has to leave it empty, because the expected
        // string of such a row is empty.
        std::vector<uint8_t> out;
        EXPECT_EQ(parseCommand(c.text, c.hex, out), c.ok);
        EXPECT_EQ(std::string(out.begin(), out.end()), c.expected);
    }
    // The bound counts command bytes, not characters of text: twice as many hex digits still fit.
    // The hex case that is too long adds two digits instead of one, because an odd count would be
    // refused for another reason and would not test the bound.
    std::vector<uint8_t> out;
    EXPECT_TRUE(parseCommand(std::string(kMaxCommandBytes, 'x'), false, out));
    EXPECT_FALSE(parseCommand(std::string(kMaxCommandBytes + 1, 'x'), false, out));
    EXPECT_TRUE(parseCommand(std::string(2 * kMaxCommandBytes, 'A'), true, out));
    EXPECT_FALSE(parseCommand(std::string(2 * kMaxCommandBytes + 2, 'A'), true, out));
}

// Each row feeds its arrivals in order to a new stream that listens for "GO" alone. An exact
// command tolerates no other bytes around it in an arrival: "xGO" gives nothing, yet "xx" followed
// by a separate "GO" gives one match, since the garbage ends with its own arrival. Only a stream
// joins arrivals; as datagrams "G" and "O" stay two failed commands.
TEST(CommandMatcher, ArrivalsMatchExactlyOrContained)
{
    const struct {
        const char* name;
        CommandStream::Framing framing;
        bool fuzzy;
        std::vector<std::string> arrivals;
        size_t matches;
    } cases[] = {
        {"exact", CommandStream::Framing::Stream, false, {"GO"}, 1},
        {"exact, two glued", CommandStream::Framing::Stream, false, {"GOGO"}, 2},
        {"exact, split", CommandStream::Framing::Stream, false, {"G", "O"}, 1},
        {"exact, trailing line end", CommandStream::Framing::Stream, false, {"GO\r\n"}, 0},
        {"exact, leading text", CommandStream::Framing::Stream, false, {"xGO"}, 0},
        {"exact, garbage then command", CommandStream::Framing::Stream, false, {"xx", "GO"}, 1},
        {"exact, start then garbage", CommandStream::Framing::Stream, false, {"G", "x", "GO"}, 1},
        {"exact datagram, split", CommandStream::Framing::Datagram, false, {"G", "O"}, 0},
        {"exact datagram", CommandStream::Framing::Datagram, false, {"GO"}, 1},
        {"fuzzy, inside text", CommandStream::Framing::Stream, true, {"say GO now"}, 1},
        {"fuzzy, across arrivals", CommandStream::Framing::Stream, true, {"..G", "O.."}, 1},
        {"fuzzy, twice", CommandStream::Framing::Stream, true, {"GO GO"}, 2},
        {"fuzzy, not twice from the kept tail", CommandStream::Framing::Stream, true, {"xGO", "x"}, 1},
        {"fuzzy datagram, no joining", CommandStream::Framing::Datagram, true, {"G", "O"}, 0},
        {"fuzzy, case matters", CommandStream::Framing::Stream, true, {"go"}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandStream s(c.framing);
        s.setPatterns({{7, bytes("GO"), c.fuzzy}});
        // Shared by all arrivals of a row, since feed() adds to it. In the kept tail row "GO" is
        // reported by the first arrival, and the second must not add it again from bytes the
        // stream held back.
        std::vector<int> matched;
        for (const std::string& a : c.arrivals)
            s.feed(reinterpret_cast<const uint8_t*>(a.data()), a.size(), matched);
        EXPECT_EQ(matched.size(), c.matches);
        for (int id : matched)
            EXPECT_EQ(id, 7);
    }
}

TEST(CommandMatcher, SeveralCommandsOnOneStreamAndBoundedMemory)
{
    CommandStream s;
    // "ST" also begins "START" and "STOP", so the order in which candidates are tried shows in the
    // result.
    s.setPatterns({{1, bytes("START"), false}, {2, bytes("STOP"), true}, {3, bytes("ST"), false}});
    std::vector<int> matched;
    // Splits into START, ST and ST (5 + 2 + 2 bytes), hence 1, 3, 3. Taking the short command
    // first would report 3 and leave "ART", which begins no command.
    const std::string a = "STARTSTST";
    s.feed(reinterpret_cast<const uint8_t*>(a.data()), a.size(), matched);
    EXPECT_EQ(matched, (std::vector<int>{1, 3, 3})) << "the longest exact command wins where several start";
    matched.clear();
    // The leading "xx" rules out the exact commands, so only the fuzzy STOP is found.
    const std::string b = "xxSTOPxx";
    s.feed(reinterpret_cast<const uint8_t*>(b.data()), b.size(), matched);
    EXPECT_EQ(matched, (std::vector<int>{2}));

    // A peer that floods with bytes that never form a command: the stream holds at most a command's length.
    std::vector<uint8_t> flood(64 * 1024, 'S');
    // 'S' begins all three patterns, so there is always a possible start to hold on to. The limit
    // is checked after each of the 64 feeds of 64 KiB, 4 MiB in total.
    for (int i = 0; i < 64; ++i) {
        matched.clear();
        s.feed(flood.data(), flood.size(), matched);
        EXPECT_LT(s.held(), 2 * kMaxCommandBytes);
    }

    // Commands that cannot be listened for are left out.
    s.setPatterns({{1, {}, false}, {2, std::vector<uint8_t>(kMaxCommandBytes + 1, 'x'), true}});
    // One pattern is empty and the other is a single byte over the bound, so nothing of the list
    // remains.
    EXPECT_TRUE(s.patterns().empty());
}

} // namespace
