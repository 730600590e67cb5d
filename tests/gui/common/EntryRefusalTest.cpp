// Entries the fields cannot take: a number out of range, too many decimals, an octet past 255 stay as typed,
// marked refused with the reason, and are never handed on as another value; the slider popup leaves on Enter and
// Escape.
#include "GuiTestSupport.h"

#include "LxCommonGUI/LxDoubleSpinBox.h"
#include "LxCommonGUI/LxInputRefusal.h"
#include "LxCommonGUI/LxIpLineEdit.h"
#include "LxCommonGUI/LxPopupWidget.h"
#include "LxCommonGUI/LxRangeSpinBox.h"
#include "LxCommonGUI/LxSpinBox.h"
#include "LxSpinBox_p.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolTip>
#include <gtest/gtest.h>

#include <algorithm>

using namespace LxViewer;

namespace {

// A box in a window beside a line edit that can take the focus away.
struct Host {
    Host()
    {
        other = new QLineEdit(&window);
        other->setGeometry(20, 200, 120, 30);
        window.resize(300, 260);
    }
    template <typename Box> Box* add()
    {
        auto* box = new Box(&window);
        box->setGeometry(20, 20, 160, 30);
        return box;
    }

    QWidget window;
    QLineEdit* other;
};

// How the user ends an entry.
enum class End { Enter, FocusOut };

void finish(QAbstractSpinBox* box, QLineEdit* other, End end)
{
    if (end == End::Enter)
        QTest::keyClick(box, Qt::Key_Return);
    else
        other->setFocus(Qt::MouseFocusReason);
}

} // namespace

// Every number field: what the user types, how the entry ends, and what the field then holds and hands on.
TEST(EntryRefusal, NumberFieldsKeepARefusedEntryAsTyped)
{
    const struct {
        const char* name;
        bool isDouble;
        double minimum, maximum;
        int decimals;
        double start;
        const char* typed;
        End end;
        bool refused;      // marked refused with the reason, and the reason shown
        const char* shown; // the field's text afterwards
        bool finished;     // editingFinished was emitted
        double value;      // the box's value afterwards (what a caller reads on editingFinished)
    } cases[] = {
        {"port past its maximum, Enter", false, 1, 65535, 0, 5000, "70000", End::Enter, true, "70000", false, 7000},
        {"port past its maximum, focus out", false, 1, 65535, 0, 5000, "70000", End::FocusOut, true, "70000", false,
         7000},
        {"port 0 below its minimum", false, 1, 65535, 0, 5000, "0", End::Enter, true, "0", false, 5000},
        {"port 0 below its minimum, focus out", false, 1, 65535, 0, 5000, "0", End::FocusOut, true, "0", false, 5000},
        {"negative port", false, 1, 65535, 0, 5000, "-5", End::Enter, true, "-5", false, 5000},
        {"port with a letter: the letter is not typed", false, 1, 65535, 0, 5000, "80a", End::Enter, false, "80", true,
         80},
        {"port in range", false, 1, 65535, 0, 5000, "8080", End::Enter, false, "8080", true, 8080},
        {"an emptied field is refused too", false, 1, 65535, 0, 5000, "", End::FocusOut, true, "", false, 5000},
        {"threshold past 99.99", true, 0, 99.99, 2, 0.5, "100000", End::Enter, true, "100000", false, 10},
        {"threshold with a third decimal", true, 0, 99.99, 2, 0.5, "0.955", End::FocusOut, true, "0.955", false, 0.95},
        {"threshold in range", true, 0, 99.99, 2, 0.5, "0.8", End::Enter, false, "0.80", true, 0.8},
        {"exposure below a minimum of 10", true, 10, 1000000, 1, 100, "5", End::Enter, true, "5", false, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Host host;
        QAbstractSpinBox* box = nullptr;
        if (c.isDouble) {
            auto* d = host.add<LxDoubleSpinBox>();
            d->setDecimals(c.decimals);
            d->setRange(c.minimum, c.maximum);
            d->setValue(c.start);
            box = d;
        } else {
            auto* i = host.add<LxSpinBox>();
            i->setRange(int(c.minimum), int(c.maximum));
            i->setValue(int(c.start));
            box = i;
        }
        QSignalSpy finished(box, &QAbstractSpinBox::editingFinished);
        ASSERT_TRUE(lxtest::showActive(host.window));
        box->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(lxtest::waitUntil([&] { return box->hasFocus(); }));
        box->selectAll();
        if (*c.typed)
            QTest::keyClicks(box, QLatin1String(c.typed));
        else
            QTest::keyClick(box, Qt::Key_Delete);
        finish(box, host.other, c.end);
        EXPECT_EQ(box->text(), QLatin1String(c.shown));
        EXPECT_EQ(finished.count() > 0, c.finished);
        const double value =
            c.isDouble ? static_cast<LxDoubleSpinBox*>(box)->value() : double(static_cast<LxSpinBox*>(box)->value());
        EXPECT_DOUBLE_EQ(value, c.value);
        EXPECT_EQ(isInputRefused(box), c.refused);
        if (c.refused) {
            const QString reason = inputRefusedReason(box);
            EXPECT_EQ(box->toolTip(), reason);
            EXPECT_EQ(QToolTip::text(), reason);
            EXPECT_FALSE(reason.isEmpty());
        }
        QToolTip::hideText();
    }
}

// The reason names the range the field takes, and the mark goes with the refused text, also when the caller sets
// a value with the box's signals blocked.
TEST(EntryRefusal, ReasonNamesTheRangeAndTheMarkGoesWithTheText)
{
    Host host;
    auto* port = host.add<LxSpinBox>();
    port->setRange(1, 65535);
    port->setValue(5000);
    auto* threshold = host.add<LxDoubleSpinBox>();
    threshold->setValue(0.5);
    ASSERT_TRUE(lxtest::showActive(host.window));
    port->setFocus(Qt::MouseFocusReason);
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral("70000"));
    // Marked while typed, before the entry ends.
    EXPECT_TRUE(isInputRefused(port));
    EXPECT_EQ(inputRefusedReason(port), QStringLiteral("Enter a whole number from 1 to 65535."));
    {
        const QSignalBlocker blocker(port);
        port->setValue(6000);
    }
    EXPECT_EQ(port->text(), QStringLiteral("6000"));
    // The stock box gives no signal then: the mark goes as the box shows its new text.
    EXPECT_TRUE(lxtest::waitUntil([&] { return !isInputRefused(port); }));
    EXPECT_TRUE(port->toolTip().isEmpty());

    threshold->setFocus(Qt::MouseFocusReason);
    threshold->selectAll();
    QTest::keyClicks(threshold, QStringLiteral("100000"));
    QTest::keyClick(threshold, Qt::Key_Return);
    EXPECT_EQ(inputRefusedReason(threshold),
              QStringLiteral("Enter a number from 0.00 to 99.99 with at most 2 decimals."));
    // Corrected, the entry is taken and the mark goes.
    threshold->selectAll();
    QTest::keyClicks(threshold, QStringLiteral("12.5"));
    QTest::keyClick(threshold, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(threshold->value(), 12.5);
    EXPECT_FALSE(isInputRefused(threshold));
}

// A field's own tool tip comes back when its mark goes; the refused look is the red outline.
TEST(EntryRefusal, OwnToolTipReturnsAndTheOutlineTurnsRed)
{
    Host host;
    auto* port = host.add<LxSpinBox>();
    port->setRange(1, 100);
    port->setValue(50);
    port->setSliderVisible(false);
    port->setToolTip(QStringLiteral("the field's own tip"));
    ASSERT_TRUE(lxtest::showActive(host.window));
    port->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(lxtest::waitUntil([&] { return port->hasFocus(); }));
    const QImage before = port->grab().toImage();
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral("500"));
    ASSERT_TRUE(isInputRefused(port));
    EXPECT_EQ(port->toolTip(), inputRefusedReason(port));
    const QImage refused = port->grab().toImage();
    // The outline's top edge, halfway along the box.
    const QColor edge = refused.pixelColor(refused.width() / 2, 0);
    EXPECT_GT(edge.red() - edge.green(), 40) << qPrintable(edge.name());
    EXPECT_NE(before.pixelColor(before.width() / 2, 0), edge);
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral("50"));
    EXPECT_FALSE(isInputRefused(port));
    EXPECT_EQ(port->toolTip(), QStringLiteral("the field's own tip"));
    const QImage after = port->grab().toImage();
    EXPECT_EQ(after.pixelColor(after.width() / 2, 0), before.pixelColor(before.width() / 2, 0));
}

// The address field: an octet past 255 stays in its field, the cursor stays for the correction, the address is
// reported as typed and shown refused; a dot in an octet just reached by a full one does not skip an octet.
TEST(EntryRefusal, AddressFieldKeepsAnOctetPast255)
{
    const struct {
        const char* typed;
        const char* text; // getText afterwards
        bool refused;
    } cases[] = {
        {"999.1.1.1", "999.1.1.1", true}, {"192.168.1.10", "192.168.1.10", false},
        {"10.0.0.1", "10.0.0.1", false},  {"192.168.1.256", "192.168.1.256", true},
        {"300.", "300...", true},         {"26.6.1.1", "26.6.1.1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        LxIpLineEdit edit;
        edit.resize(220, 30);
        ASSERT_TRUE(lxtest::showActive(edit));
        const QList<QLineEdit*> fields = edit.findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        fields[0]->setFocus();
        QSignalSpy changed(&edit, &QLineEdit::textChanged);
        for (const QChar ch : QString::fromLatin1(c.typed))
            QTest::keyClick(QApplication::focusWidget(), ch.toLatin1());
        EXPECT_EQ(edit.getText(), QLatin1String(c.text));
        EXPECT_EQ(changed.last().at(0).toString(), QLatin1String(c.text));
        EXPECT_EQ(isInputRefused(&edit), c.refused);
        if (c.refused) {
            EXPECT_FALSE(inputRefusedReason(&edit).isEmpty());
            EXPECT_EQ(QToolTip::text(), inputRefusedReason(&edit));
        }
        QToolTip::hideText();
    }
}

// Corrected, or replaced by a whole address, the address field is no longer refused.
TEST(EntryRefusal, AddressFieldMarkGoesWithTheBadOctet)
{
    LxIpLineEdit edit;
    edit.resize(220, 30);
    ASSERT_TRUE(lxtest::showActive(edit));
    const QList<QLineEdit*> fields = edit.findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    fields[0]->setFocus();
    QTest::keyClicks(fields[0], QStringLiteral("256"));
    ASSERT_TRUE(isInputRefused(&edit));
    EXPECT_EQ(QApplication::focusWidget(), fields[0]);
    QTest::keyClick(fields[0], Qt::Key_Backspace);
    QTest::keyClick(fields[0], Qt::Key_Backspace);
    EXPECT_FALSE(isInputRefused(&edit));
    QTest::keyClicks(fields[0], QStringLiteral("99"));
    ASSERT_TRUE(isInputRefused(&edit));
    EXPECT_EQ(edit.setIpString(QStringLiteral("10.1.2.3")), 1);
    EXPECT_FALSE(isInputRefused(&edit));
}

// Enter and Escape close the slider popup that would otherwise cover the row below; typing brings it back.
TEST(EntryRefusal, SliderPopupLeavesOnEnterAndEscape)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        SCOPED_TRACE(int(key));
        Host host;
        auto* port = host.add<LxSpinBox>();
        port->setRange(1, 65535);
        port->setValue(5000);
        auto* d = lxtest::privateOf<LxSpinBoxPrivate>(*port);
        d->ensureSliderPopup();
        lxtest::keepFocusOnShow(d->sliderPopup.popup);
        ASSERT_TRUE(lxtest::showActive(host.window));
        port->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(lxtest::waitUntil([&] { return d->sliderPopup.popup->isVisible(); }));
        QTest::keyClick(port, key);
        EXPECT_FALSE(d->sliderPopup.popup->isVisible());
        EXPECT_TRUE(port->hasFocus());
        QTest::keyClick(port, Qt::Key_Up);
        EXPECT_TRUE(d->sliderPopup.popup->isVisible());
    }
}

// The range editor's ends: one typed past the range stays as typed, refused, and is not taken.
TEST(EntryRefusal, RangeEditorEndsKeepARefusedEntryAsTyped)
{
    for (const bool intoRight : {false, true}) {
        SCOPED_TRACE(intoRight);
        QWidget host;
        auto* editor = new LxRangeSpinBox(&host);
        editor->setGeometry(20, 20, 240, 30);
        auto* other = new QLineEdit(&host);
        other->setGeometry(20, 200, 120, 30);
        host.resize(300, 260);
        editor->setRange(0, 100);
        editor->setLeftValue(10);
        editor->setRightValue(50);
        ASSERT_TRUE(lxtest::showActive(host));
        QList<QSpinBox*> boxes = editor->findChildren<QSpinBox*>();
        ASSERT_EQ(boxes.size(), 2);
        std::sort(boxes.begin(), boxes.end(), [](QSpinBox* a, QSpinBox* b) { return a->x() < b->x(); });
        QSpinBox* box = boxes.at(intoRight ? 1 : 0);
        box->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(lxtest::waitUntil([&] { return box->hasFocus(); }));
        box->selectAll();
        QTest::keyClicks(box, QStringLiteral("150"));
        QTest::keyClick(box, Qt::Key_Return);
        other->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(box->text(), QStringLiteral("150"));
        EXPECT_TRUE(isInputRefused(box));
        // The ends follow the typing as far as it is in range (15 on the way), not the refused entry.
        EXPECT_EQ(editor->leftValue(), intoRight ? 10 : 15);
        EXPECT_EQ(editor->rightValue(), intoRight ? 15 : 50);
        QToolTip::hideText();
    }
}

// A line edit taking whole numbers: one out of range stays as typed, refused with the reason (while typing once more
// digits cannot bring it into range, else at the entry's end), and the edit does not finish; letters are not typed.
TEST(EntryRefusal, WholeNumberLineEditKeepsARefusedEntryAsTyped)
{
    const struct {
        int minimum, maximum;
        const char* typed;
        bool markedWhileTyping;
        End end;
        const char* shown;
        bool refused;
    } cases[] = {
        {1, 65535, "70000", true, End::Enter, "70000", true}, {1, 65535, "65536", true, End::FocusOut, "65536", true},
        {1, 65535, "0", false, End::Enter, "0", true},        {1, 65535, "", false, End::FocusOut, "", true},
        {1, 65535, "-5", false, End::Enter, "5", false},      {1, 65535, "21a21", false, End::Enter, "2121", false},
        {1, 100, "1000", true, End::Enter, "1000", true},     {-10, 10, "-11", true, End::Enter, "-11", true},
        {-10, 10, "-7", false, End::FocusOut, "-7", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        Host host;
        auto* edit = new QLineEdit(&host.window);
        edit->setGeometry(20, 20, 160, 30);
        takeWholeNumbers(edit, c.minimum, c.maximum);
        QSignalSpy finished(edit, &QLineEdit::editingFinished);
        ASSERT_TRUE(lxtest::showActive(host.window));
        edit->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(lxtest::waitUntil([&] { return edit->hasFocus(); }));
        QTest::keyClicks(edit, QLatin1String(c.typed));
        EXPECT_EQ(isInputRefused(edit), c.markedWhileTyping);
        if (c.end == End::Enter)
            QTest::keyClick(edit, Qt::Key_Return);
        else
            host.other->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(edit->text(), QLatin1String(c.shown));
        EXPECT_EQ(isInputRefused(edit), c.refused);
        EXPECT_EQ(finished.count() > 0, !c.refused);
        if (c.refused) {
            EXPECT_EQ(inputRefusedReason(edit),
                      QStringLiteral("Enter a whole number from %1 to %2.").arg(c.minimum).arg(c.maximum));
            EXPECT_EQ(QToolTip::text(), inputRefusedReason(edit));
        }
        QToolTip::hideText();
    }
}

// A watched field destroyed while it has the focus: the focus-out that QWidget's destructor sends it ends no entry,
// since the line edit and what judges its text are gone by then; nothing is judged and no reason is shown.
TEST(EntryRefusal, FieldDestroyedWithTheFocusJudgesNothing)
{
    Host host;
    auto* edit = new QLineEdit(&host.window);
    edit->setGeometry(20, 20, 160, 30);
    const QString reason = QStringLiteral("Refused while going.");
    int judged = 0;
    watchLineEditInput(edit, [&](const QString&, bool) {
        ++judged;
        return reason;
    });
    ASSERT_TRUE(lxtest::showActive(host.window));
    edit->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(lxtest::waitUntil([&] { return edit->hasFocus(); }));
    judged = 0;
    delete edit;
    EXPECT_EQ(judged, 0);
    EXPECT_NE(QToolTip::text(), reason);
    QToolTip::hideText();
}

// A refused entry on a tab page stays as typed while the page is turned away and back (as a dialog's Confirm on the
// other page does), where the stock box put its last value back in the field when it was hidden and shown.
TEST(EntryRefusal, RefusedEntryStaysWhileItsPageIsTurnedAway)
{
    const struct {
        bool isDouble;
        const char* typed;
        bool focusLeft; // the user left the field before turning the page
    } cases[] = {
        {false, "500", false}, {false, "500", true}, {false, "", true}, {true, "2.555", false}, {true, "999", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QTabWidget tabs;
        auto* front = new QWidget;
        auto* back = new QWidget;
        tabs.addTab(front, QStringLiteral("Front"));
        tabs.addTab(back, QStringLiteral("Back"));
        auto* other = new QLineEdit(back);
        other->setGeometry(20, 80, 120, 30);
        QAbstractSpinBox* box = nullptr;
        if (c.isDouble) {
            auto* d = new LxDoubleSpinBox(back);
            d->setRange(0, 100);
            d->setValue(5);
            box = d;
        } else {
            auto* i = new LxSpinBox(back);
            i->setRange(1, 200);
            i->setValue(5);
            box = i;
        }
        box->setGeometry(20, 20, 120, 30);
        tabs.resize(300, 200);
        tabs.setCurrentWidget(back);
        ASSERT_TRUE(lxtest::showActive(tabs));
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, QLatin1String(c.typed));
        if (c.focusLeft)
            other->setFocus(Qt::MouseFocusReason);
        tabs.setCurrentWidget(front);
        EXPECT_EQ(box->text(), QLatin1String(c.typed));
        tabs.setCurrentWidget(back);
        EXPECT_EQ(box->text(), QLatin1String(c.typed));
        EXPECT_TRUE(isInputRefused(box));
        EXPECT_EQ(inputRefusedReason(box),
                  c.isDouble ? QStringLiteral("Enter a number from 0.00 to 100.00 with at most 2 decimals.")
                             : QStringLiteral("Enter a whole number from 1 to 200."));
        QToolTip::hideText();
    }
}

// The check a dialog makes before it stores its fields: each field is judged as it judges an entry that ends,
// every refused one is marked, and the first is brought to the front of its tab widget with its reason shown.
TEST(EntryRefusal, DialogCheckJudgesEachFieldAndShowsTheFirstReason)
{
    QTabWidget tabs;
    auto* front = new QWidget;
    auto* back = new QWidget;
    tabs.addTab(front, QStringLiteral("Front"));
    tabs.addTab(back, QStringLiteral("Back"));
    auto* box = new LxSpinBox(back);
    box->setRange(1, 200);
    box->setGeometry(20, 20, 120, 30);
    auto* fraction = new LxDoubleSpinBox(front);
    fraction->setRange(0, 1);
    fraction->setGeometry(20, 20, 120, 30);
    auto* quality = new QLineEdit(front);
    quality->setGeometry(20, 60, 120, 30);
    takeWholeNumbers(quality, 1, 100);
    auto* name = new QLineEdit(front);
    name->setGeometry(20, 100, 120, 30);
    watchLineEditInput(name, [](const QString& text, bool finished) {
        return finished && text.isEmpty() ? QStringLiteral("Enter a name.") : QString();
    });
    // A stock validator's incomplete text is no refusal of the field's own.
    auto* prefix = new QLineEdit(front);
    prefix->setGeometry(20, 140, 120, 30);
    prefix->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^[a-z]{1,8}$")), prefix));
    tabs.resize(300, 220);
    ASSERT_TRUE(lxtest::showActive(tabs));

    const auto set = [](QAbstractSpinBox* field, const char* text) {
        field->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, QLatin1String(text));
    };
    const struct {
        const char* what;
        const char* box;      // typed on the back page
        const char* fraction; // typed on the front page
        const char* quality;
        const char* name;
        QWidget* told; // the first refused field, null when none is
        QString reason;
    } cases[] = {
        {"all taken", "150", "0.5", "80", "lot", nullptr, QString()},
        {"past the box's range", "500", "0.5", "80", "lot", box, QStringLiteral("Enter a whole number from 1 to 200.")},
        {"box emptied", "", "0.5", "80", "lot", box, QStringLiteral("Enter a whole number from 1 to 200.")},
        {"too many decimals", "150", "0.555", "80", "lot", fraction,
         QStringLiteral("Enter a number from 0.00 to 1.00 with at most 2 decimals.")},
        {"quality past 100, box refused too", "500", "0.5", "101", "lot", quality,
         QStringLiteral("Enter a whole number from 1 to 100.")},
        {"no name", "150", "0.5", "80", "", name, QStringLiteral("Enter a name.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tabs.setCurrentWidget(back);
        set(box, c.box);
        tabs.setCurrentWidget(front);
        set(fraction, c.fraction);
        quality->setText(QLatin1String(c.quality));
        name->setText(QLatin1String(c.name));
        prefix->clear();
        // The user pressed a button on the front page.
        tabs.setCurrentWidget(front);
        tabs.setFocus();
        QToolTip::hideText();

        const QList<QWidget*> fields{quality, name, fraction, box, prefix};
        EXPECT_EQ(holdsRefusedInput(fields), c.told != nullptr);
        EXPECT_FALSE(isInputRefused(prefix));
        if (!c.told)
            continue;
        EXPECT_TRUE(c.told->isVisible());
        EXPECT_EQ(inputRefusedReason(c.told), c.reason);
        EXPECT_EQ(QToolTip::text(), c.reason);
        EXPECT_EQ(isInputRefused(box), QByteArray(c.box) != "150");
        EXPECT_EQ(isInputRefused(quality), QByteArray(c.quality) != "80");
    }
    QToolTip::hideText();
}
