// The build of the parameter-row framework that the page libraries compile in: String rows write their text.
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
