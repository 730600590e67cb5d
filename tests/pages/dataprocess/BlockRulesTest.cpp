// The blocks' rules as plain functions: rows by access mode, the reset of the unread-completion mode, the format an
// add takes, and the usage text of a format over the 23 output channels.

#include "BlockRules.h"

#include <gtest/gtest.h>

namespace {

using BlockRules::RowState;

TEST(BlockRules, RowsByAccessMode)
{
    // The position in the array is the access mode. Modes 5 and 6 give a visible, disabled row
    // here, whereas the parameter rows' rowStateFor hides them, so the two rules cannot be swapped
    // for each other.
    const RowState expected[] = {RowState::Hidden,  RowState::Hidden,   RowState::Enabled, RowState::Disabled,
                                 RowState::Enabled, RowState::Disabled, RowState::Disabled};
    for (int mode = 0; mode <= 6; ++mode)
        EXPECT_EQ(BlockRules::rowState(mode), expected[mode]) << mode;
}

TEST(BlockRules, TheCompletionModeGoesBackWhenTheDecodeCountNoLongerAllowsIt)
{
    struct Case {
        int mode;
        bool stop, fixed, reset;
    };
    // Mode 2 stays only while stop is set, whatever fixed says. Mode 3 needs both: losing either
    // one resets it. Modes 0 and 1 stay even with both off.
    const Case cases[] = {
        {0, false, false, false}, {1, false, false, false}, {2, false, false, true},
        {2, false, true, true},   {2, true, false, false},  {3, true, false, true},
        {3, true, true, false},   {3, false, true, true},   {4, true, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlockRules::completionModeNeedsReset(c.mode, c.stop, c.fixed), c.reset)
            << c.mode << " stop " << c.stop << " fixed " << c.fixed;
}

TEST(BlockRules, AnAddTakesTheLowestFormatThatSurelyDoesNotExist)
{
    using Read = BlockRules::VisibilityRead;
    // The first flag tells whether the read succeeded, the second whether the format is there. An
    // unread entry therefore says nothing about the format and has to be passed over like a taken
    // one.
    const Read free{true, false}, taken{true, true}, unread{false, false};
    // The seven entries stand for formats 2 to 8, so the result is the position plus 2: a first
    // free entry at position 1 gives 3. A result of 0 means that no format can be added.
    EXPECT_EQ(BlockRules::freeFormat({free, free, free, free, free, free, free}), 2);
    EXPECT_EQ(BlockRules::freeFormat({taken, free, taken, free, taken, taken, taken}), 3);
    EXPECT_EQ(BlockRules::freeFormat({unread, unread, free, taken, taken, taken, taken}), 4);
    EXPECT_EQ(BlockRules::freeFormat({taken, taken, taken, taken, taken, taken, taken}), 0);
    EXPECT_EQ(BlockRules::freeFormat({unread, unread, unread, unread, unread, unread, unread}), 0);
    EXPECT_EQ(BlockRules::formatReference(5), QStringLiteral("Format 5"));
}

TEST(BlockRules, UsageTextListsTheSwitchedOnUsersInTableOrder)
{
    // The order of this table decides both which read belongs to which channel and the order of
    // names in the usage text, so a few positions are pinned first.
    const auto& channels = BlockRules::formatChannels();
    ASSERT_EQ(channels.size(), 23u);
    EXPECT_STREQ(channels.front().enableFeature, "TcpServer1Enable");
    EXPECT_STREQ(channels[15].formatFeature, "ModbusTCPOutputDataFormat");
    EXPECT_STREQ(channels[21].enableFeature, "SerialPortOutEnable");
    EXPECT_STREQ(channels.back().formatFeature, "EIPOutputDataFormat");
    const auto name = [](const char* n) { return QString::fromUtf8(n); };
    const auto index = [&channels](const char* enable) {
        for (std::size_t i = 0; i < channels.size(); ++i)
            if (QLatin1String(channels[i].enableFeature) == QLatin1String(enable))
                return static_cast<int>(i);
        return -1;
    };

    // Reads are matched to channels by position, hence one for each of the 23. Untouched entries
    // count as no user, and with no user the text is empty, without even the trailing blank.
    QVector<BlockRules::ChannelRead> reads(23);
    EXPECT_EQ(BlockRules::formatUsageText(reads, 3, QStringLiteral(","), name), QString());
    // HTTP is filled in first but expected last, which shows that the table sets the order. The
    // format text has to match exactly.
    reads[index("HttpEnable")] = {true, QStringLiteral("Format 3")};
    reads[index("TcpServer2Enable")] = {true, QStringLiteral("Format 3")};
    reads[index("Udp1Enable")] = {true, QStringLiteral("Format 3")};
    reads[index("Udp2Enable")] = {false, QStringLiteral("Format 3")}; // switched off
    reads[index("Udp3Enable")] = {true, QStringLiteral("format 3")};  // letter case
    reads[index("Udp4Enable")] = {true, QStringLiteral("Format 3 ")}; // trailing blank
    reads[index("FinsEnable")] = {true, QStringLiteral("Format 4")};  // another format
    reads[index("EIPEnable")] = {true, QString()};                    // a read that failed
    // Of the eight reads only three count for format 3. The separator goes between names, and a
    // single blank follows the last one.
    EXPECT_EQ(BlockRules::formatUsageText(reads, 3, QStringLiteral(","), name),
              QStringLiteral("TCP Server 2,UDP 1,HTTP "));
    // With one user there is nothing to join, so neither separator may appear in the text.
    EXPECT_EQ(BlockRules::formatUsageText(reads, 4, QStringLiteral(","), name), QStringLiteral("Fins "));
    // A translated comma of its own.
    EXPECT_EQ(BlockRules::formatUsageText(reads, 4, QString::fromUtf8("\xEF\xBC\x8C"), name), QStringLiteral("Fins "));
}

} // namespace
