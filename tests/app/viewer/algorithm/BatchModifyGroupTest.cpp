// The group-name dialog: what a user can type or paste (at most 48 bytes of UTF-8), which button it reports, and
// that it neither closes itself on its buttons nor reports its title bar's close button.
#include "algorithm/BatchModifyGroupWidget.h"

#include <LxCommonGUI/LxLineEdit.h>

#include <QApplication>
#include <QClipboard>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// Types each character as a key press that carries the text, as an input method delivers CJK characters.
void typeText(QWidget* widget, const QString& text)
{
    // Steps through UTF-16 units, so a character outside the basic plane would arrive as two
    // halves; the texts used here have none. The key code stays unknown, which leaves the text as
    // the only input.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// The widget must be declared before the spy, which connects to it while the members are being
// initialised.
struct Dialog {
    BatchModifyGroupWidget widget{nullptr};
    QSignalSpy clicked{&widget, &BatchModifyGroupWidget::buttonClicked};
    Dialog()
    {
        widget.resize(330, 170);
        widget.show();
    }
    QLineEdit* edit() { return widget.findChild<QLineEdit*>(QStringLiteral("lineEdit")); }
    void press(const char* name)
    {
        QTest::mouseClick(widget.findChild<QPushButton*>(QLatin1String(name)), Qt::LeftButton);
    }
};

TEST(GroupNameDialog, TypingAndPastingStopAtFortyEightBytes)
{
    // 16 characters of 3 bytes fill the 48 bytes exactly, as do 48 ASCII characters, so either
    // text leaves no room for one more.
    const QString cjk16 = QString(16, QChar(0x7EBF)); // 线, 3 bytes each
    const QString ascii48(48, QLatin1Char('a'));
    // Each case sets the start text, then types, then pastes; an empty step is left out. After 46
    // bytes a CJK character would make 49, so it is refused although two bytes are free. The long
    // paste brings 51 bytes and is not cut to fit, while "Line 三号" needs only 5 + 6 = 11.
    const struct {
        const char* what;
        QString start;
        QString typed;
        QString pasted;
        QString expected;
    } cases[] = {
        {"16 CJK characters fit", QString(), cjk16, QString(), cjk16},
        {"a 17th is refused", cjk16, QString(QChar(0x7EBF)), QString(), cjk16},
        {"48 ASCII characters fit", QString(), ascii48, QString(), ascii48},
        {"a 49th is refused", ascii48, QStringLiteral("b"), QString(), ascii48},
        {"a CJK character after 46 bytes is refused", QString(46, QLatin1Char('a')), QString(QChar(0x7EBF)), QString(),
         QString(46, QLatin1Char('a'))},
        {"an over-long paste is refused whole", QStringLiteral("Line"), QString(), QString(17, QChar(0x4E00)),
         QStringLiteral("Line")},
        {"a paste that fits is taken", QStringLiteral("Line "), QString(), QStringLiteral("三号"),
         QStringLiteral("Line 三号")},
    };
    for (const auto& c : cases) {
        Dialog dialog;
        dialog.edit()->setText(c.start);
        dialog.edit()->setFocus();
        // Puts the cursor at the end with nothing selected; typing over a selection would replace
        // it, free its bytes and miss the limit.
        dialog.edit()->end(false);
        if (!c.typed.isEmpty())
            typeText(dialog.edit(), c.typed);
        if (!c.pasted.isEmpty()) {
            // The paste goes through the application's real clipboard, whose former content is
            // lost.
            QApplication::clipboard()->setText(c.pasted);
            QTest::keySequence(dialog.edit(), QKeySequence::Paste);
        }
        EXPECT_EQ(dialog.widget.getGroupName(), c.expected) << c.what;
    }
}

TEST(GroupNameDialog, ButtonsReportAndLeaveTheDialogOpen)
{
    Dialog dialog;
    QTest::keyClicks(dialog.edit(), QStringLiteral(" Line 3 "));
    dialog.press("confirmButton");
    dialog.press("cancelButton");
    // The codes are 1 for confirm and 0 for cancel, in the order pressed. The second click counts
    // only because the first left the dialog on the screen.
    ASSERT_EQ(dialog.clicked.size(), 2);
    EXPECT_EQ(dialog.clicked.at(0).at(0).toInt(), 1);
    EXPECT_EQ(dialog.clicked.at(1).at(0).toInt(), 0);
    EXPECT_TRUE(dialog.widget.isVisible());
    EXPECT_EQ(dialog.widget.getGroupName(), QStringLiteral(" Line 3 ")); // not trimmed
}

TEST(GroupNameDialog, TitleBarOffersOnlyCloseWhichReportsNothing)
{
    Dialog dialog;
    const auto titleButtons =
        dialog.widget.findChild<QWidget*>(QStringLiteral("backgroundWidget"))->findChildren<QPushButton*>();
    // The buttons are told apart by position alone, so their number is checked before any is
    // indexed.
    ASSERT_EQ(titleButtons.size(), 3);
    EXPECT_FALSE(titleButtons.at(0)->isVisible()); // minimise
    EXPECT_FALSE(titleButtons.at(1)->isVisible()); // maximise
    ASSERT_TRUE(titleButtons.at(2)->isVisible());
    EXPECT_EQ(dialog.widget.windowTitle(), QStringLiteral("Batch Modify Group Name"));
    // Closing this way hides the dialog without a buttonClicked, so code that waits for that
    // signal alone would not learn of it.
    QTest::mouseClick(titleButtons.at(2), Qt::LeftButton);
    EXPECT_FALSE(dialog.widget.isVisible());
    EXPECT_TRUE(dialog.clicked.isEmpty());
}

} // namespace
