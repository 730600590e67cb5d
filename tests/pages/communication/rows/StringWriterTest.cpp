// The build of the parameter-row framework that the page libraries compile in: String rows write their text.
#include "paramrows/ByteLengthValidator.h"
#include "paramrows/HexValidator.h"
#include "paramrows/IpValidator.h"
#include "paramrows/ParamPageWidget.h"
#include "paramrows/ParamPageWidgetItem.h"

#include "GuiTestSupport.h"
#include "RowsTestSupport.h"

#include <LxCommonGUI/LxInputRefusal.h>

#include <QLineEdit>
#include <QSignalSpy>
#include <QToolTip>

using namespace rowstest;

TEST(ParamRowsWithStringWriter, StringRowsWriteTheirTextWhenEditingFinishes)
{
    OpenReader open;
    open.add("TString", QelCam_NodeType_String);
    open.reader.setValue("TString", "Line 1");
    ParamPageWidget page(open.device, nullptr);
    auto* row = new ParamPageWidgetItem(open.device, "Name", "TString", &page);
    page.addItem(row);
    ASSERT_TRUE(lxtest::showAndWait(page));
    auto* edit = qobject_cast<QLineEdit*>(row->editorWidget());
    ASSERT_NE(edit, nullptr);
    QSignalSpy changes(row, &ParamPageWidgetItem::valueChanged);

    edit->selectAll();
    QTest::keyClicks(edit, "Line 2");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(open.reader.writes(), QStringList({"TString=Line 2"}));
    EXPECT_EQ(changes.count(), 1);

    // The reader refuses a text too long for it: the re-read shows what it holds.
    open.reader.clearLog();
    edit->setText(QString(2000, QLatin1Char('x')));
    emit edit->editingFinished();
    EXPECT_TRUE(open.reader.writes().isEmpty());
    EXPECT_EQ(edit->text(), "Line 2");
}

TEST(ParamRowsWithStringWriter, AddressRowsWriteOnlyWholeAddressesInCanonicalForm)
{
    OpenReader open;
    open.add("TIp", QelCam_NodeType_String);
    open.reader.setValue("TIp", "192.168.1.10");
    ParamPageWidget page(open.device, nullptr);
    auto* row = new ParamPageWidgetItem(open.device, "Server IP", "TIp", &page);
    page.addItem(row);
    IpValidator ip(32, &page);
    ASSERT_TRUE(lxtest::showActive(page));
    row->setValidator(&ip);
    auto* edit = qobject_cast<QLineEdit*>(row->editorWidget());
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    ASSERT_TRUE(lxtest::waitUntil([&] { return edit->hasFocus(); }));

    // A partial address stays in the editor and is never written, by Return, by leaving or by a stray signal.
    edit->selectAll();
    QTest::keyClicks(edit, "10.0.0");
    QTest::keyClick(edit, Qt::Key_Return);
    emit edit->editingFinished();
    EXPECT_EQ(edit->text(), "10.0.0");
    // A fifth octet or an octet over 255 stays as typed, refused, and is not written either.
    QTest::keyClicks(edit, ".2567.8");
    EXPECT_EQ(edit->text(), "10.0.0.2567.8");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_TRUE(LxViewer::isInputRefused(edit));
    EXPECT_TRUE(open.reader.writes().isEmpty());

    edit->selectAll();
    QTest::keyClicks(edit, "010.001.0.07");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(open.reader.writes(), QStringList({"TIp=10.1.0.7"}));
    EXPECT_EQ(edit->text(), "10.1.0.7");
}

TEST(ParamRowsWithStringWriter, AValidatorDecidesWhatCanBeTypedAndWritten)
{
    OpenReader open;
    open.add("TCmd", QelCam_NodeType_String);
    open.reader.setValue("TCmd", "xyz"); // a reader value the validator would refuse is shown as it is
    ParamPageWidget page(open.device, nullptr);
    auto* row = new ParamPageWidgetItem(open.device, "Command", "TCmd", &page);
    page.addItem(row);
    HexValidator hex(128, &page);
    ASSERT_TRUE(lxtest::showAndWait(page));
    row->setValidator(&hex);
    auto* edit = qobject_cast<QLineEdit*>(row->editorWidget());
    EXPECT_EQ(edit->text(), "xyz");
    emit edit->editingFinished();
    EXPECT_TRUE(open.reader.writes().isEmpty());

    edit->clear();
    QTest::keyClicks(edit, "0aG1 f");
    EXPECT_EQ(edit->text(), "0a1f");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(open.reader.writes(), QStringList({"TCmd=0a1f"}));
}

// Every kind of row field that takes an address, a port or a bounded number: an entry it cannot take stays as
// typed, is shown refused with the reason, and nothing reaches the reader, whether the user presses Return or
// leaves the field. A good entry is written.
TEST(ParamRowsWithStringWriter, EntriesARowCannotTakeAreRefusedAsTyped)
{
    enum class Kind { Port, Address, Threshold };
    const struct {
        const char* name;
        Kind kind;
        const char* typed;
        bool byReturn;
        const char* written; // empty: nothing
    } cases[] = {
        {"UDP target port past 65535", Kind::Port, "70000", true, ""},
        {"the same, leaving the field", Kind::Port, "70000", false, ""},
        {"TCP port 0", Kind::Port, "0", true, ""},
        {"TCP port 0, leaving the field", Kind::Port, "0", false, ""},
        {"a port it takes", Kind::Port, "8080", true, "TPort=8080"},
        {"server IP with an octet past 255", Kind::Address, "999.1.1.1", true, ""},
        {"the same, leaving the field", Kind::Address, "999.1.1.1", false, ""},
        {"a fifth octet", Kind::Address, "1.2.3.4.5", true, ""},
        {"half an address, leaving the field", Kind::Address, "10.0", false, ""},
        {"an address it takes", Kind::Address, "10.0.0.7", true, "TIp=10.0.0.7"},
        {"a float past its maximum", Kind::Threshold, "100000", true, ""},
        {"the same, leaving the field", Kind::Threshold, "100000", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        OpenReader open;
        qeltest::FeatureSpec node;
        QString feature;
        if (c.kind == Kind::Port) {
            node.name = feature = QStringLiteral("TPort");
            node.type = QelCam_NodeType_Int;
            node.intMin = 1;
            node.intMax = 65535;
            node.intValue = 5000;
        } else if (c.kind == Kind::Address) {
            node.name = feature = QStringLiteral("TIp");
            node.type = QelCam_NodeType_String;
            node.stringValue = QStringLiteral("192.168.1.10");
        } else {
            node.name = feature = QStringLiteral("TLevel");
            node.type = QelCam_NodeType_Float;
            node.floatMin = 0;
            node.floatMax = 10;
            node.floatInc = 0.01;
            node.floatValue = 0.5;
        }
        open.reader.addFeature(node);
        ParamPageWidget page(open.device, nullptr);
        auto* row = new ParamPageWidgetItem(open.device, "Field", feature, &page);
        page.addItem(row);
        auto* other = new QLineEdit(&page);
        page.addItem(new ParamPageWidgetItem(QStringLiteral("Other"), other, &page));
        IpValidator ip(32, &page);
        ASSERT_TRUE(lxtest::showActive(page));
        row->setValidator(&ip);
        QWidget* editor = row->editorWidget();
        ASSERT_NE(editor, nullptr);
        editor->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(lxtest::waitUntil([&] { return editor->hasFocus(); }));
        open.reader.clearLog();

        if (auto* spin = qobject_cast<QAbstractSpinBox*>(editor))
            spin->selectAll();
        else
            qobject_cast<QLineEdit*>(editor)->selectAll();
        QTest::keyClicks(editor, QLatin1String(c.typed));
        if (c.byReturn)
            QTest::keyClick(editor, Qt::Key_Return);
        else
            other->setFocus(Qt::MouseFocusReason);

        const QStringList written = *c.written ? QStringList{QLatin1String(c.written)} : QStringList();
        EXPECT_EQ(open.reader.writes(), written);
        if (written.isEmpty()) {
            const QString shown = qobject_cast<QAbstractSpinBox*>(editor)
                                      ? qobject_cast<QAbstractSpinBox*>(editor)->text()
                                      : qobject_cast<QLineEdit*>(editor)->text();
            EXPECT_EQ(shown, QLatin1String(c.typed));
            EXPECT_TRUE(LxViewer::isInputRefused(editor));
            EXPECT_FALSE(LxViewer::inputRefusedReason(editor).isEmpty());
            EXPECT_EQ(QToolTip::text(), LxViewer::inputRefusedReason(editor));
        } else {
            EXPECT_FALSE(LxViewer::isInputRefused(editor));
        }
        QToolTip::hideText();
    }
}

// A command typed past its byte limit stays as typed while the user moves on and comes back to correct it, and
// whatever the other rows write: every write makes the page read all its rows again (a Tab into the next text row
// and a click back are such a write, the row left writes its text), and the refused entry is not replaced by the
// reader's text it stands in for. A text the reader holds anew replaces it.
TEST(ParamRowsWithStringWriter, ARefusedEntryOutlastsThePagesReReads)
{
    OpenReader open;
    open.add("TCmd", QelCam_NodeType_String);
    open.add("TNext", QelCam_NodeType_String);
    open.reader.setValue("TCmd", "start");
    open.reader.setValue("TNext", "next");
    ParamPageWidget page(open.device, nullptr);
    auto* row = new ParamPageWidgetItem(open.device, "Command", "TCmd", &page);
    auto* next = new ParamPageWidgetItem(open.device, "Next", "TNext", &page);
    page.addItem(row);
    page.addItem(next);
    ByteLengthValidator limit(128, &page);
    ASSERT_TRUE(lxtest::showActive(page));
    row->setValidator(&limit);
    auto* edit = qobject_cast<QLineEdit*>(row->editorWidget());
    auto* nextEdit = qobject_cast<QLineEdit*>(next->editorWidget());
    ASSERT_TRUE(edit && nextEdit);
    open.reader.clearLog();

    const QString typed = "T" + QString(140, 'x');
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(lxtest::waitUntil([&] { return edit->hasFocus(); }));
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QTest::keyClick(edit, Qt::Key_Tab);
    ASSERT_TRUE(lxtest::waitUntil([&] { return nextEdit->hasFocus(); }));
    QToolTip::hideText();
    QTest::mouseClick(edit, Qt::LeftButton);
    ASSERT_TRUE(lxtest::waitUntil([&] { return edit->hasFocus(); }));
    EXPECT_EQ(open.reader.writes(), QStringList({"TNext=next"})) << "the row left writes as it loses the focus";
    EXPECT_EQ(edit->text(), typed);
    EXPECT_TRUE(LxViewer::isInputRefused(edit));
    EXPECT_TRUE(LxViewer::inputRefusedReason(edit).contains("128"));

    const auto enterNext = [&](const QString& text) {
        QTest::mouseClick(nextEdit, Qt::LeftButton);
        QToolTip::hideText();
        nextEdit->selectAll();
        QTest::keyClicks(nextEdit, text);
        QTest::keyClick(nextEdit, Qt::Key_Return);
    };
    enterNext("next 2");
    EXPECT_EQ(open.reader.writes().last(), "TNext=next 2");
    EXPECT_EQ(edit->text(), typed);
    EXPECT_TRUE(LxViewer::isInputRefused(edit));

    // Another text on the reader: the next re-read shows it.
    open.reader.setValue("TCmd", "stop");
    enterNext("next 3");
    EXPECT_EQ(open.reader.writes().last(), "TNext=next 3");
    EXPECT_EQ(edit->text(), "stop");
    EXPECT_FALSE(LxViewer::isInputRefused(edit));
    EXPECT_FALSE(open.reader.writes().contains("TCmd=" + typed));
}
