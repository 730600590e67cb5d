// The build of the parameter-row framework that the page libraries compile in: String rows write their text.
#include "paramrows/HexValidator.h"
#include "paramrows/IpValidator.h"
#include "paramrows/ParamPageWidget.h"
#include "paramrows/ParamPageWidgetItem.h"

#include "GuiTestSupport.h"
#include "RowsTestSupport.h"

#include <QLineEdit>
#include <QSignalSpy>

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
    // A fifth octet or an octet over 255 cannot be typed.
    QTest::keyClicks(edit, ".2567.8");
    EXPECT_EQ(edit->text(), "10.0.0.25");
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
