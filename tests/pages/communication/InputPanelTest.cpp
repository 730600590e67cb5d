// The trigger input forms that the page places nowhere, over an in-memory reader: loading writes nothing, the
// format is told from the stored lengths, and a hexadecimal command is stored padded with its length in bytes.
#include "CommPageTestSupport.h"

#include "LxCommunicationInputWdg.h"
#include "TriggerTcpServerConfigWdg.h"

#include "GuiTestSupport.h"

#include "ui_LxCommunicationInputWdg.h"
#include "ui_TriggerTcpServerConfigWdg.h"

#include <LxCommonGUI/LxInputRefusal.h>

#include <QToolTip>
#include <QWheelEvent>

using namespace commtest;
using qeltest::FeatureSpec;

namespace {

// The features these forms read as numbers and strings, which the trigger page's reader keeps otherwise.
void addInputFeatures(OpenReader& open)
{
    for (const char* name : {"TriggerTcpServerStartCMDLen", "TriggerTcpServerFtpStorageImageCMDLen", "InputTriggerMode",
                             "InputTriggerSource", "InputTriggerDelay"}) {
        FeatureSpec feature;
        feature.name = name;
        open.reader.addFeature(feature);
    }
    for (const char* name : {"TriggerTcpServerFtpStorageImageCMD"})
        open.add(name, QelCam_NodeType_String);
    for (const char* name : {"TriggerCMDFuzzyMatching", "InputTrigeerCache", "InputTriggerEnable"})
        open.add(name, QelCam_NodeType_Bool);
}

} // namespace

TEST(TriggerInputPanels, LoadingWritesNothingAndTellsTheFormatFromTheLengths)
{
    const struct {
        int length;
        const char* command;
        int format;
        const char* shown;
    } cases[] = {{2, "0A0B", 1, "0A0B"}, {4, "0A0B", 0, "0A0B"}, {0, "0A0B", 0, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        OpenReader open;
        addInputFeatures(open);
        open.reader.setValue("TriggerTcpServerStartCMDLen", c.length);
        open.reader.setValue("TriggerTcpServerStartCMD", c.command);
        open.reader.setValue("InputTriggerMode", 1);
        open.reader.setValue("TriggerCMDFuzzyMatching", true);
        open.reader.clearLog();
        LxCommunicationInputWdg input(nullptr);
        input.setLxDevice(open.device);
        Ui::TriggerTcpServerConfigWdg* form = input.commandPanel()->form();
        EXPECT_EQ(form->CmdFormat_comboBox->currentIndex(), c.format);
        EXPECT_EQ(form->StartTriggerCmd_lineEdit->text(), QString(c.shown));
        EXPECT_TRUE(form->gridWidget->getIsToggled());
        EXPECT_EQ(input.form()->TriggerMode_comboBox->currentIndex(), 1);
        EXPECT_TRUE(open.reader.writes().isEmpty());
    }
}

TEST(TriggerInputPanels, HexCommandsArePaddedAndStoredWithTheirLength)
{
    OpenReader open;
    addInputFeatures(open);
    LxCommunicationInputWdg input(nullptr);
    input.setLxDevice(open.device);
    ASSERT_TRUE(lxtest::showAndWait(input));
    Ui::TriggerTcpServerConfigWdg* form = input.commandPanel()->form();
    open.reader.clearLog();

    form->CmdFormat_comboBox->setCurrentIndex(1);
    EXPECT_EQ(open.reader.writes(),
              QStringList({"TriggerTcpServerStartCMDLen=0", "TriggerTcpServerFtpStorageImageCMDLen=0"}));
    const QValidator* hex = form->StartTriggerCmd_lineEdit->validator();
    ASSERT_NE(hex, nullptr);
    open.reader.clearLog();
    QTest::keyClicks(form->StartTriggerCmd_lineEdit, "AxBC");
    EXPECT_EQ(form->StartTriggerCmd_lineEdit->text(), "ABC");
    QTest::keyClick(form->StartTriggerCmd_lineEdit, Qt::Key_Return);
    EXPECT_EQ(open.reader.writes(), QStringList({"TriggerTcpServerStartCMD=ABC0", "TriggerTcpServerStartCMDLen=2"}));
    EXPECT_EQ(form->StartTriggerCmd_lineEdit->text(), "ABC") << "the editor keeps what was typed";

    // Back and forth: one validator per line edit, set and taken away, never made anew.
    form->CmdFormat_comboBox->setCurrentIndex(0);
    EXPECT_EQ(form->StartTriggerCmd_lineEdit->validator(), nullptr);
    form->CmdFormat_comboBox->setCurrentIndex(1);
    EXPECT_EQ(form->StartTriggerCmd_lineEdit->validator(), hex);
    open.reader.clearLog();
    form->CmdFormat_comboBox->setCurrentIndex(0);
    QTest::keyClicks(form->StartTriggerCmd_lineEdit, "ABC");
    QTest::keyClick(form->StartTriggerCmd_lineEdit, Qt::Key_Return);
    EXPECT_EQ(open.reader.writes().mid(2),
              QStringList({"TriggerTcpServerStartCMD=ABC", "TriggerTcpServerStartCMDLen=3"}));

    // The plain combo boxes ignore the wheel.
    const int before = form->CmdFormat_comboBox->currentIndex();
    lxtest::wheel(form->CmdFormat_comboBox, QPoint(5, 5), QPoint(0, -120));
    EXPECT_EQ(form->CmdFormat_comboBox->currentIndex(), before);

    // The mode writes the enable and the trigger mode, not the mode number for "Null".
    input.form()->TriggerMode_comboBox->setCurrentIndex(1);
    EXPECT_EQ(open.reader.writes().mid(open.reader.writes().size() - 3),
              QStringList({"InputTriggerEnable=1", "InputTriggerMode=1", "TriggerMode=On"}));
    open.reader.clearLog();
    input.form()->TriggerMode_comboBox->setCurrentIndex(0);
    EXPECT_EQ(open.reader.writes(), QStringList({"InputTriggerEnable=0", "TriggerMode=Off"}));
}

// The trigger port and delay: an entry out of range stays as typed, refused with the reason shown, and nothing is
// written (a port of 0 used to go back to the last port without a word, 70000 to lose its last digit); an entry
// in range is written.
TEST(TriggerInputPanels, NumbersOutOfRangeAreRefusedAsTypedAndNotWritten)
{
    enum class Field { Port, Delay };
    const struct {
        Field field;
        const char* typed;
        bool byEnter;
        bool refused;
        const char* written; // the write expected, or none
    } cases[] = {
        {Field::Port, "0", true, true, nullptr},
        {Field::Port, "0", false, true, nullptr},
        {Field::Port, "70000", true, true, nullptr},
        {Field::Port, "2001", true, false, "TriggerTcpServerPort=2001"},
        {Field::Delay, "99999999", true, true, nullptr},
        {Field::Delay, "-1", false, true, nullptr},
        {Field::Delay, "250", true, false, "InputTriggerDelay=250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.field == Field::Port ? "port " : "delay ") + c.typed);
        OpenReader open;
        addInputFeatures(open);
        FeatureSpec port;
        port.name = "TriggerTcpServerPort";
        port.intValue = 1024;
        port.intMin = 1;
        port.intMax = 65535;
        open.reader.addFeature(port);
        LxCommunicationInputWdg input(nullptr);
        input.setLxDevice(open.device);
        ASSERT_TRUE(lxtest::showActive(input));
        QSpinBox* box = c.field == Field::Port ? static_cast<QSpinBox*>(input.commandPanel()->form()->TcpPort_spinBox)
                                               : static_cast<QSpinBox*>(input.form()->TriggerDelay_spinBox);
        QWidget* other = input.commandPanel()->form()->StartTriggerCmd_lineEdit;
        open.reader.clearLog();
        box->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(lxtest::waitUntil([&] { return box->hasFocus(); }));
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(c.typed));
        if (c.byEnter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            other->setFocus(Qt::MouseFocusReason);
        EXPECT_EQ(box->text(), QLatin1String(c.typed));
        EXPECT_EQ(LxViewer::isInputRefused(box), c.refused);
        if (c.refused) {
            EXPECT_TRUE(open.reader.writes().isEmpty()) << qPrintable(open.reader.writes().join(' '));
            EXPECT_FALSE(LxViewer::inputRefusedReason(box).isEmpty());
            EXPECT_EQ(QToolTip::text(), LxViewer::inputRefusedReason(box));
        } else {
            EXPECT_EQ(open.reader.writes(), QStringList({QLatin1String(c.written)}));
        }
        QToolTip::hideText();
    }
}
