// The IPv4 editor: whole addresses in and out, and the key sequences that move between octets.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxInputRefusal.h"
#include "LxCommonGUI/LxIpLineEdit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QToolTip>
#include <gtest/gtest.h>
#include <vector>

using namespace LxViewer;

namespace {

// Returns the octet editors in the order they were added as children, which the tests use as octet
// order: index 0 is the first octet. The control is a line edit itself, but findChildren() returns
// only what lies below it, and the direct-children option keeps out deeper ones.
QList<QLineEdit*> fieldsOf(LxIpLineEdit& edit)
{
    return edit.findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
}

QStringList textsOf(LxIpLineEdit& edit)
{
    QStringList texts;
    for (QLineEdit* field : fieldsOf(edit))
        texts << field->text();
    return texts;
}

// Each key goes to whichever field has the focus, as typing does.
void type(const std::vector<int>& keys)
{
    for (int key : keys) {
        // Looked up anew for each key, because the key before may have moved the focus to another
        // octet.
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        // Digits and the dot are below 0x80 and are sent as characters; Qt's codes for keys such
        // as Backspace and Left lie far above that and go out as key codes.
        if (key < 0x80)
            QTest::keyClick(target, char(key));
        else
            QTest::keyClick(target, Qt::Key(key));
    }
}

} // namespace

TEST(IpLineEdit, WholeAddressesInAndOut)
{
    // setIpString() returns 1 when it takes the address and 0 when it refuses it, and a refused
    // address leaves the fields empty. Leading zeros are kept as given, so 001 stays 001, and a
    // trailing blank is enough for a refusal.
    const struct {
        const char* ip;
        int result;
        QStringList fields;
    } cases[] = {
        {"192.168.1.10", 1, {"192", "168", "1", "10"}},
        {"10.0.001.7", 1, {"10", "0", "001", "7"}},
        {"255.255.255.0", 1, {"255", "255", "255", "0"}},
        {"192.168.1", 0, {"", "", "", ""}},
        {"256.1.1.1", 0, {"", "", "", ""}},
        {"a.b.c.d", 0, {"", "", "", ""}},
        {"1.2.3.4.5", 0, {"", "", "", ""}},
        {"1.2.3.4 ", 0, {"", "", "", ""}},
    };
    for (const auto& c : cases) {
        LxIpLineEdit edit;
        QSignalSpy changed(&edit, &QLineEdit::textChanged);
        EXPECT_EQ(edit.setIpString(QLatin1String(c.ip)), c.result) << c.ip;
        EXPECT_EQ(textsOf(edit), c.fields) << c.ip;
        // Setting an address from code is silent; only edits by the user are expected to report a
        // change.
        EXPECT_EQ(changed.count(), 0) << c.ip;
        // getText() joins the four fields with dots, so empty fields give three bare dots, not an
        // empty string.
        EXPECT_EQ(edit.getText(), c.result ? QString::fromLatin1(c.ip) : QStringLiteral("..."));
        // The address lives in the child fields; the control's own text stays empty, so callers
        // must use getText().
        EXPECT_TRUE(edit.text().isEmpty());
    }
}

TEST(IpLineEdit, TypingMovesBetweenOctets)
{
    // A field moves on once no further digit could fit: 30 does so after two digits, since 300 is
    // already past 255, while 25 must wait for a possible 250 to 255. A dot typed after such a
    // move finds an empty octet and stays there, so 3, 0, dot, 5 gives 30 and 5 with no octet
    // skipped. A leading zero waits for the third digit, as in 095.
    const struct {
        const char* name;
        const char* start; // address the fields hold first, "" for empty fields
        int field;         // the field that has the focus
        int cursor;        // its cursor position, -1 for the end of its text
        std::vector<int> keys;
        QStringList fields; // afterwards
        int focus;
        bool focusSelected; // the focused field's text is selected
    } cases[] = {
        {"three digits move on",
         "0.168.0.0",
         0,
         -1,
         {Qt::Key_Backspace, '1', '9', '2'},
         {"192", "168", "0", "0"},
         1,
         true},
        {"a value past 25 moves on", "", 0, 0, {'3', '0'}, {"30", "", "", ""}, 1, false},
        {"and the next digit is the next octet's", "", 0, 0, {'3', '0', '1'}, {"30", "1", "", ""}, 1, false},
        {"a dot after it skips none", "", 0, 0, {'3', '0', '.', '5'}, {"30", "5", "", ""}, 1, false},
        {"a second dot skips none", "", 0, 0, {'1', '.', '.', '5'}, {"1", "5", "", ""}, 1, false},
        {"a leading zero does not move on", "", 0, 0, {'0', '9'}, {"09", "", "", ""}, 0, false},
        {"256 stays as typed, for its correction", "", 0, 0, {'2', '5', '6'}, {"256", "", "", ""}, 0, false},
        {"a dot after a full octet skips none", "", 0, 0, {'1', '9', '2', '.', '7'}, {"192", "7", "", ""}, 1, false},
        {"leading zero completes", "", 0, 0, {'0', '9', '5'}, {"095", "", "", ""}, 1, false},
        {"a digit into a full octet moves on and is lost", "255.1.2.3", 0, 1, {'7'}, {"255", "1", "2", "3"}, 1, true},
        {"one past 255 keeps the cursor", "999.1.2.3", 0, 1, {'7'}, {"999", "1", "2", "3"}, 0, false},
        {"backspace in an empty field goes back", "", 1, 0, {Qt::Key_Backspace}, {"", "", "", ""}, 0, false},
        {"then deletes there",
         "12.34.5.6",
         1,
         0,
         {Qt::Key_Backspace, Qt::Key_Backspace},
         {"1", "34", "5", "6"},
         0,
         false},
        {"left at the start of the first field stays", "1.2.3.4", 0, 0, {Qt::Key_Left}, {"1", "2", "3", "4"}, 0, false},
        {"left at a field's start goes back", "1.2.3.4", 2, 0, {Qt::Key_Left}, {"1", "2", "3", "4"}, 1, false},
        {"right at a field's end goes on", "1.2.3.4", 1, -1, {Qt::Key_Right}, {"1", "2", "3", "4"}, 2, false},
        {"dot at the end goes on, the next octet selected", "1.2.3.4", 2, -1, {'.'}, {"1", "2", "3", "4"}, 3, true},
        {"dot inside an octet stays", "12.2.3.4", 0, 1, {'.'}, {"12", "2", "3", "4"}, 0, false},
        {"dot in the last field stays", "1.2.3.4", 3, -1, {'.'}, {"1", "2", "3", "4"}, 3, false},
        {"the last field does not move on", "1.2.3.", 3, 0, {'2', '5', '5'}, {"1", "2", "3", "255"}, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LxIpLineEdit edit;
        edit.resize(220, 30);
        const QList<QLineEdit*> fields = fieldsOf(edit);
        if (*c.start) {
            const QStringList parts = QString::fromLatin1(c.start).split(QLatin1Char('.'));
            for (int i = 0; i < 4; ++i)
                fields[i]->setText(parts[i]);
        }
        // The window has to be active before setFocus(), or focusWidget() would not report the
        // field and the keys would have no target.
        ASSERT_TRUE(lxtest::showActive(edit));
        fields[c.field]->setFocus();
        // Placed after the focus change, so that the start position is the one the case asks for
        // whatever focusing does to the cursor.
        fields[c.field]->setCursorPosition(c.cursor < 0 ? fields[c.field]->text().size() : c.cursor);
        type(c.keys);
        EXPECT_EQ(textsOf(edit), c.fields);
        EXPECT_EQ(QApplication::focusWidget(), fields[c.focus]);
        EXPECT_EQ(fields[c.focus]->hasSelectedText(), c.focusSelected);
    }
}

// A whole address typed or pasted over a filled field, from wherever the user begins, gives exactly that address:
// the typed digits never land in front of an octet's old text, and an octet past 255 stays as typed, refused.
TEST(IpLineEdit, WholeAddressOverAFilledField)
{
    enum Start { Selected, AtEnd, AtStart };
    enum How { Typed, Pasted, MenuPasted };
    // Each case begins with 127.0.0.2. A full address replaces all four octets even when typing
    // begins in the third, while 5.6 begun in the second changes only the second and third and
    // gives 127.5.6.2. A pasted 12 goes into its own octet, but a pasted 1.2.3 is neither an octet
    // nor an address and changes nothing.
    const struct {
        const char* name;
        int field; // the octet the user begins in
        Start start;
        How how;
        const char* input;
        const char* text; // getText afterwards
        bool refused;
    } cases[] = {
        {"typed into the selected first octet", 0, Selected, Typed, "127.0.0.5", "127.0.0.5", false},
        {"typed at the end of the first octet", 0, AtEnd, Typed, "127.0.0.5", "127.0.0.5", false},
        {"typed at the start of the first octet", 0, AtStart, Typed, "10.1.2.3", "10.1.2.3", false},
        {"octets that move on after two digits", 0, Selected, Typed, "30.99.26.40", "30.99.26.40", false},
        {"an octet past 255", 0, Selected, Typed, "999.1.1.1", "999.1.1.1", true},
        {"an octet past 255 over a full one", 0, AtEnd, Typed, "999.1.1.1", "999.1.1.1", true},
        {"typed into the third octet", 2, AtEnd, Typed, "192.168.1.10", "192.168.1.10", false},
        {"typed into the last octet", 3, Selected, Typed, "10.0.0.1", "10.0.0.1", false},
        {"two octets from the second", 1, Selected, Typed, "5.6", "127.5.6.2", false},
        {"a dot and an octet after the first", 0, AtEnd, Typed, ".1", "127.1.0.2", false},
        {"pasted into the second octet", 1, AtStart, Pasted, "10.20.30.40", "10.20.30.40", false},
        {"pasted with blanks around it", 3, Selected, Pasted, " 192.168.1.10\n", "192.168.1.10", false},
        {"pasted past 255", 0, Selected, Pasted, "999.1.1.1", "999.1.1.1", true},
        {"pasted from the context menu", 2, AtEnd, MenuPasted, "172.16.0.9", "172.16.0.9", false},
        {"a pasted octet is the octet's own", 3, Selected, Pasted, "12", "127.0.0.12", false},
        {"a pasted part of an address is not taken", 0, Selected, Pasted, "1.2.3", "127.0.0.2", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LxIpLineEdit edit;
        edit.resize(220, 30);
        ASSERT_EQ(edit.setIpString(QStringLiteral("127.0.0.2")), 1);
        ASSERT_TRUE(lxtest::showActive(edit));
        QLineEdit* field = fieldsOf(edit)[c.field];
        field->setFocus();
        if (c.start == Selected)
            field->selectAll();
        else
            field->setCursorPosition(c.start == AtStart ? 0 : field->text().size());
        // Created after the start address and cursor are set, so it records only what the input
        // causes.
        QSignalSpy changed(&edit, &QLineEdit::textChanged);
        const QString input = QString::fromLatin1(c.input);
        if (c.how == Typed) {
            // The focused field is asked for again at every character, since typing moves through
            // the octets.
            for (const QChar ch : input)
                QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        } else {
            QApplication::clipboard()->setText(input);
            if (c.how == Pasted) {
                QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            } else {
                QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, QPoint(2, 2),
                                            field->mapToGlobal(QPoint(2, 2)));
                QApplication::sendEvent(field, &menuEvent);
                auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
                ASSERT_NE(menu, nullptr);
                // The paste action is recognised by the shortcut at the end of its text, which
                // does not depend on the language of the label.
                const QString pasteKeys = QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
                QAction* paste = nullptr;
                for (QAction* action : menu->actions())
                    if (action->text().endsWith(pasteKeys))
                        paste = action;
                ASSERT_NE(paste, nullptr);
                paste->trigger();
                // Triggering from code does not close the popup, and an open one would get in the
                // way of the cases that follow.
                menu->close();
            }
        }
        EXPECT_EQ(edit.getText(), QLatin1String(c.text));
        // The refused partial paste ends with the start address, so no change report is demanded
        // there. In the other cases the last report must carry the final address; earlier ones may
        // hold steps on the way to it.
        if (QLatin1String(c.text) != QLatin1String("127.0.0.2")) {
            EXPECT_FALSE(changed.isEmpty());
            // EXPECT_FALSE does not stop the test, and last() must not be called on an empty list.
            if (!changed.isEmpty()) {
                EXPECT_EQ(changed.last().at(0).toString(), QLatin1String(c.text));
            }
        }
        // A refused address is still returned by getText() as typed, so the refusal has to be
        // checked separately.
        EXPECT_EQ(isInputRefused(&edit), c.refused);
        QToolTip::hideText();
    }
}

TEST(IpLineEdit, EveryEditReportsTheWholeAddress)
{
    LxIpLineEdit edit;
    ASSERT_TRUE(lxtest::showActive(edit));
    QSignalSpy changed(&edit, &QLineEdit::textChanged);
    fieldsOf(edit)[0]->setFocus();
    // Four keys give four reports. Each holds all the octets, the empty ones included, so a single
    // 1 is reported as "1...".
    type({'1', '0', Qt::Key_Backspace, Qt::Key_Backspace});
    QStringList reported;
    for (const QList<QVariant>& args : changed)
        reported << args.at(0).toString();
    EXPECT_EQ(reported, (QStringList{"1...", "10...", "1...", "..."}));
}

TEST(IpLineEdit, DotsArePaintedInTheGaps)
{
    LxIpLineEdit edit;
    edit.resize(220, 30);
    edit.setIpString(QStringLiteral("1.2.3.4"));
    ASSERT_TRUE(lxtest::showAndWait(edit));
    const QImage image = lxtest::grabImage(edit);
    const QList<QLineEdit*> fields = fieldsOf(edit);
    for (int i = 0; i < 3; ++i) {
        // right() is the last pixel column inside the field, so adding 1 gives the first column of
        // the gap and 2 more the column where the dot is expected. Row 15 is the middle of the 30
        // pixel height.
        const int x = fields[i]->geometry().right() + 1 + 2;
        EXPECT_LT(image.pixelColor(x, 15).lightness(), 60) << i;
        // A light pixel six columns further on shows that the dark one belongs to a dot and not to
        // a dark background.
        EXPECT_GT(image.pixelColor(x + 6, 15).lightness(), 200) << i;
    }
}
