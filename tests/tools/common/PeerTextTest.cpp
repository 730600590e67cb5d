// The cutter of peers' texts in Qt's form: the table of hostile texts as a text and as a path, a surrogate without
// its other half, and the rules against Qt's own tables of Unicode categories.
#include "PeerTextCases.h"

#include "lxtool/PeerText.h"

#include <QChar>
#include <gtest/gtest.h>

namespace {

using namespace peertexttest;

TEST(PeerText, HostileTextsShowAsOneLineOfAtMostTheLimit)
{
    for (const PeerTextCase& c : hostileTexts()) {
        SCOPED_TRACE(c.name);
        const QString text = QString::fromStdString(c.text);
        EXPECT_EQ(lxtool::peerText(text).toStdString(), c.shown);
        EXPECT_EQ(lxtool::peerPath(text).toStdString(), c.shownAsPath.empty() ? c.shown : c.shownAsPath);
    }
}

TEST(PeerText, ASurrogateWithoutItsOtherHalfShowsAsReplacement)
{
    const QString lone = QString("a") + QChar(0xD800) + "b" + QChar(0xDC00);
    EXPECT_EQ(lxtool::peerText(lone), QString("a") + QChar(0xFFFD) + "b" + QChar(0xFFFD));
    // A long text of emoji, two units each: counted and cut by characters.
    QString emoji;
    for (int i = 0; i < 300; ++i)
        emoji += QString::fromUtf8("\U0001F600");
    const QString shown = lxtool::peerText(emoji);
    EXPECT_EQ(shown.left(512), emoji.left(512));
    EXPECT_EQ(shown.mid(512), QString::fromUtf8(" \u2026 (44 more characters)"));
}

// Every character Qt's tables call a control, a format control or a line or paragraph separator shows as U+FFFD;
// every other one the rules replace is a surrogate or one those tables (of an older Unicode) do not know yet.
TEST(PeerText, TheRulesReplaceControlsFormatControlsAndSeparatorsAlone)
{
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        const QChar::Category category = QChar::category(static_cast<uint>(c));
        const bool control = category == QChar::Other_Control || category == QChar::Other_Format ||
                             category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
        if (control) {
            ASSERT_TRUE(lxtool::shownAsReplacement(c)) << std::hex << c;
        } else if (lxtool::shownAsReplacement(c)) {
            ASSERT_TRUE(category == QChar::Other_Surrogate || category == QChar::Other_NotAssigned) << std::hex << c;
        }
    }
}

} // namespace
