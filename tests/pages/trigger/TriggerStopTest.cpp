// The trigger stop conditions over an in-memory reader, offscreen: titles, the add button taking the first condition
// not shown (and nothing at five), the delete, who re-reads which rows after which notice, the notices of their own
// writes, the stop command's validator by its own command format or, where the reader lacks that, the trigger
// side's, and stop addresses written only whole.
#include "TriggerPageTestSupport.h"

#include "TriggerFeatures.h"
#include "TriggerStopConfigContainerWdg.h"
#include "TriggerStopConfigWdg.h"

#include <paramrows/ByteLengthValidator.h>
#include <paramrows/HexValidator.h>

#include <LxCommonGUI/LxInputRefusal.h>
#include <LxCommonGUI/LxMultiCheckTitleWidget.h>
#include <LxCommonGUI/LxToggleSwitch.h>
#include <lxviewercore/CoreEventBus.h>

#include <QPushButton>

#include <functional>
#include <memory>

using namespace triggertest;
using triggerpage::stopFeature;

namespace {

// The container bound to the reader with stop conditions 2 to 5 switched on as `enabled` says ('+' on), shown.
std::unique_ptr<TriggerStopConfigContainerWdg> shownConditions(OpenReader& open, const char* enabled)
{
    // The reader gets its values before the container is bound and shown, so the first reading
    // already finds them.
    open.reader.setValue("InputTriggerMode", "Hold");
    // The first character stands for condition 2, so "+-+-" switches on 2 and 4. Condition 1 has
    // no flag, and `enabled` must hold four characters.
    for (int k = 2; k <= 5; ++k)
        open.reader.setValue(stopFeature("TriggerStopConfig%1Enable", k), enabled[k - 2] == '+');
    // The container has no parent and belongs to the caller. The tests declare their OpenReader
    // first, so the container is destroyed before the reader it is bound to.
    auto container = std::make_unique<TriggerStopConfigContainerWdg>(nullptr);
    container->setLxDevice(open.device);
    container->resize(500, 3000);
    // An ASSERT cannot be used here, because it returns without a value and this function returns
    // one.
    EXPECT_TRUE(lxtest::showAndWait(*container));
    return container;
}

// '+' for each stop condition shown, '-' for each hidden.
QString shown(const TriggerStopConfigContainerWdg& container)
{
    // The result has five characters, condition 1 included, while the `enabled` text has four.
    // isHidden() asks for the condition's own state; isVisible() would also turn false when the
    // container around it is hidden.
    QString flags;
    for (TriggerStopConfigWdg* config : container.configs())
        flags += config->isHidden() ? '-' : '+';
    return flags;
}

// Posting through the shared bus lets a test play another widget that sends a notice to the
// container.
LxViewer::CoreEventBus* bus()
{
    return LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
}

// Null means either that the row has no line edit or that its edit has no validator. The edit's
// validator is only lent, so callers must not delete it.
const QValidator* validatorOf(ParamPageWidgetItem* row)
{
    auto* edit = editorOf<QLineEdit>(row);
    return edit ? edit->validator() : nullptr;
}

} // namespace

TEST(TriggerStop, TitlesNameTheConditionsAndOnlyTheSwitchableOnesCanBeDeleted)
{
    OpenReader open;
    auto container = shownConditions(open, "++++");
    // The checks below index into the list, so a wrong size has to end the test here.
    ASSERT_EQ(container->configs().size(), 5);
    for (TriggerStopConfigWdg* config : container->configs()) {
        SCOPED_TRACE(config->index());
        EXPECT_EQ(config->title()->getText(), QStringLiteral("Config %1").arg(config->index()));
        EXPECT_FALSE(config->title()->isCheckBoxVisible());
        EXPECT_EQ(config->title()->isDeleteButtonVisible(), config->index() >= 2);
        // items() starts with the title while row() does not count it: the 27 items are the title
        // and the rows 0 to 25, which is why row 0 is the condition and row 25 the last stop
        // command.
        EXPECT_EQ(config->items().first(), config->title());
        EXPECT_EQ(config->items().size(), 27);
        EXPECT_EQ(config->row(0)->featureName(), stopFeature("TriggerStopConfig%1Condtion", config->index()));
        EXPECT_EQ(config->row(25)->featureName(), stopFeature("TriggerStopConfig%1SerialPortStopCMD", config->index()));
    }
    // A change of language must rebuild the title with its number kept. The events are processed
    // first so that the widgets have heard of the new translator; at(2) is condition 3.
    rowstest::ScopedTranslator translator("TriggerStopConfigWdg", "Z:");
    QApplication::processEvents();
    EXPECT_EQ(container->configs().at(2)->title()->getText(), "Z:Config 3");
}

// The steps build on each other, so their order matters. From "++-+-" the first add takes 3, the
// next takes 5, and the third finds nothing hidden and neither writes nor posts. After 3 is
// deleted, the next add takes 3 again.
TEST(TriggerStop, AddSwitchesOnTheFirstConditionNotShownAndDeleteSwitchesItOff)
{
    OpenReader open;
    auto container = shownConditions(open, "+-+-");
    EXPECT_EQ(shown(*container), "++-+-");
    qeltest::BusListener notices("TriggerStopConditionEvent");
    // An add and a delete post the same event. They differ in the payload: only the add carries
    // the key "TriggerStopConditionEvent" beside the reader.
    const struct {
        const char* action; // "add", or the condition whose delete button is clicked
        const char* write;
        const char* shown;
        const char* notice; // keys of the payload, "" when nothing was posted
    } steps[] = {
        {"add", "TriggerStopConfig3Enable=1", "++++-", "IDevice,TriggerStopConditionEvent"},
        {"add", "TriggerStopConfig5Enable=1", "+++++", "IDevice,TriggerStopConditionEvent"},
        {"add", "", "+++++", ""},
        {"3", "TriggerStopConfig3Enable=0", "++-++", "IDevice"},
        {"add", "TriggerStopConfig3Enable=1", "+++++", "IDevice,TriggerStopConditionEvent"},
        {"2", "TriggerStopConfig2Enable=0", "+-+++", "IDevice"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.action);
        // Both logs are emptied before the action, so that each step is judged by its own write
        // and notice.
        open.reader.clearLog();
        notices.payloads.clear();
        if (QString(step.action) == "add") {
            container->addStopConfig();
        } else {
            LxViewer::LxMultiCheckTitleWidget* title =
                container->configs().at(QString(step.action).toInt() - 1)->title();
            // The title's last push button is taken as its delete button. The mouse click runs the
            // whole way from the button to the write; condition k stands at position k - 1.
            QTest::mouseClick(title->findChildren<QPushButton*>().last(), Qt::LeftButton);
        }
        // A step without a write needs an empty list; a list holding one empty string would not
        // compare equal.
        EXPECT_EQ(open.reader.writes(), QString(step.write).isEmpty() ? QStringList() : QStringList(step.write));
        EXPECT_EQ(shown(*container), step.shown);
        if (QString(step.notice).isEmpty()) {
            EXPECT_TRUE(notices.payloads.isEmpty());
            continue;
        }
        // The first payload is read below, so the test must stop here if there is none.
        ASSERT_EQ(notices.payloads.size(), 1);
        EXPECT_EQ(notices.payloads.first().keys().join(','), step.notice);
        EXPECT_EQ(notices.payloads.first().value("IDevice").value<IDevice>(), open.device);
        // The added key has an empty text as its value, so a listener can only go by its presence.
        if (notices.payloads.first().contains("TriggerStopConditionEvent")) {
            EXPECT_EQ(notices.payloads.first().value("TriggerStopConditionEvent").toString(), "");
        }
    }
    // The container shown again takes the conditions from the reader: a failed read hides one.
    open.reader.failReads("TriggerStopConfig4Enable", qeltest::ReaderCode::NotReadable);
    // Before this the conditions stood at "+-+++", and nobody switched 4 off. Showing the
    // container reads the switches again, and the one that cannot be read counts as off.
    container->hide();
    container->show();
    EXPECT_EQ(shown(*container), "+-+-+");
}

// A written condition re-reads all its own rows and the others only their condition row, hence
// "cac.c". A change of source re-reads everything shown, a changed command format only the stop
// command.
TEST(TriggerStop, NoticesReReadTheRowsTheyConcern)
{
    // Conditions 1, 2, 3 and 5 shown; 4 hidden reads nothing. Counts are re-reads per condition: of its condition
    // row ("cond"), of its stop command rows ("cmd", all four channels), of all its rows ("all").
    const struct {
        const char* what;
        std::function<void(OpenReader&, TriggerStopConfigContainerWdg&)> act;
        const char* rereads; // per condition 1 to 5: '.' nothing, 'c' its condition row only, 'a' all its rows,
                             // 's' the stop command row of the TCP server only
    } cases[] = {
        {"condition 2 written",
         [](OpenReader&, TriggerStopConfigContainerWdg& c) { chooseEntry(c.configs().at(1)->row(0), "StopCommand"); },
         "cac.c"},
        {"condition 3 deleted",
         [](OpenReader&, TriggerStopConfigContainerWdg& c) { emit c.configs().at(2)->title()->deleteButtonClicked(); },
         "ccc.c"},
        {"a condition added elsewhere",
         [](OpenReader& o, TriggerStopConfigContainerWdg&) {
             // This payload names just the reader, without the key that an add puts in, and the
             // condition rows are still re-read.
             bus()->post("TriggerStopConditionEvent", triggerpage::devicePayload(o.device));
         },
         "ccc.c"},
        {"the trigger source changed",
         [](OpenReader& o, TriggerStopConfigContainerWdg&) {
             bus()->post("triggerSource", triggerpage::devicePayload(o.device));
         },
         "aaa.a"},
        {"the TCP server's format changed",
         [](OpenReader& o, TriggerStopConfigContainerWdg&) {
             bus()->post("tcpserverCMDFormatEvent", triggerpage::devicePayload(o.device));
         },
         "sss.s"},
        {"another reader's source changed",
         [](OpenReader& o, TriggerStopConfigContainerWdg&) {
             // The event is the right one but the payload names a different reader, so nothing may
             // be read.
             bus()->post("triggerSource", triggerpage::devicePayload(o.openAnother()));
         },
         "....."},
    };
    // Every case gets a fresh reader and container, so no write or deletion carries over into the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        OpenReader open;
        auto container = shownConditions(open, "++-+");
        // Binding and showing have already read the rows; those reads must not be counted.
        open.reader.clearLog();
        c.act(open, *container);
        QString rereads;
        for (int k = 1; k <= 5; ++k) {
            const int cond = open.accessReads(stopFeature("TriggerStopConfig%1Condtion", k));
            // The frame count row stands for "all rows": neither a condition notice nor a format
            // notice re-reads it.
            const int frames = open.accessReads(stopFeature("TriggerStopConfig%1FrameCount", k));
            const int stop = open.accessReads(stopFeature("TriggerStopConfig%1TcpServerStopCMD", k));
            // A second read would mean that a condition handled the same change twice, for
            // instance by also hearing its own notice.
            EXPECT_LE(cond, 1) << "condition " << k << " re-reads its row once";
            // The widest re-read is tested first, because re-reading all rows also touches the
            // condition row and the stop command. In any other order an 'a' would show up as 'c'
            // or 's'.
            rereads += frames > 0 ? 'a' : cond > 0 ? 'c' : stop > 0 ? 's' : '.';
        }
        EXPECT_EQ(rereads, c.rereads);
    }
}

// Two rows of condition 1 post under different event names: the decode counting switch under its
// own, the condition row under the one shared by all stop conditions. Both payloads name only the
// reader.
TEST(TriggerStop, DecodeCountingWritePostsItsNotice)
{
    OpenReader open;
    auto container = shownConditions(open, "----");
    qeltest::BusListener counting("TriggerStopDecodeCountEnable");
    qeltest::BusListener conditions("TriggerStopConditionEvent");
    ParamPageWidgetItem* row = container->configs().at(0)->row(triggerpage::kCodeCountEnableRow);
    row->editorWidget()->findChild<LxViewer::LxToggleSwitch*>()->setIsToggled(true); // as a click does
    EXPECT_EQ(open.reader.writes(), QStringList("TriggerStopConfig1CodeCountEnable=1"));
    ASSERT_EQ(counting.payloads.size(), 1);
    EXPECT_EQ(counting.payloads.first().keys(), QStringList("IDevice"));
    // The switch must not post the condition notice too, which would make the conditions re-read
    // their rows.
    EXPECT_TRUE(conditions.payloads.isEmpty());

    chooseEntry(container->configs().at(0)->row(triggerpage::kStopConditionRow), "Duration");
    ASSERT_EQ(conditions.payloads.size(), 1) << "heard by every other listener";
    EXPECT_EQ(conditions.payloads.first().keys(), QStringList("IDevice"));
}

TEST(TriggerStop, StopCommandFollowsItsOwnFormatElseTheTriggerSides)
{
    // The two formats mostly hold opposite values, so the validator shows which one was used. A
    // readable own format decides even if its entry is not known: "hex" beside the trigger side's
    // "Hex" gives the text validator, not the fallback. Access NA or NI, or no such feature at
    // all, hands over to the trigger side.
    const struct {
        const char* channel;
        int row; // the stop command's
        QelCamNodeAccessMode ownAccess;
        const char* own;     // the stop side's format
        const char* trigger; // the trigger side's format
        bool hex;
    } cases[] = {
        {"TcpServer", 8, QelCam_NodeAccessMode_RW, "Hex", "String", true},
        {"TcpServer", 8, QelCam_NodeAccessMode_RW, "String", "Hex", false},
        {"TcpServer", 8, QelCam_NodeAccessMode_RO, "Hex", "String", true},
        {"TcpServer", 8, QelCam_NodeAccessMode_NA, "String", "Hex", true},
        {"TcpClient", 13, QelCam_NodeAccessMode_NI, "String", "Hex", true},
        {"TcpClient", 13, QelCam_NodeAccessMode_RW, "hex", "Hex", false}, // not the entry "Hex"
        {"Udp", 17, QelCam_NodeAccessMode_NI, nullptr, "Hex", true},      // the reader has no stop side format
        {"SerialPort", 25, QelCam_NodeAccessMode_NI, nullptr, "String", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.channel) + " own " + (c.own ? c.own : "-") + " trigger " + c.trigger);
        OpenReader open;
        const QString own = QStringLiteral("TriggerStopConfig2%1CMDFormat").arg(c.channel);
        const QString trigger = QStringLiteral("Trigger%1CMDFormat").arg(c.channel);
        if (c.own) {
            qeltest::FeatureSpec format = open.reader.feature(own);
            // The reader's own description is copied and put back with an extra entry "hex", so
            // that this value can be set below.
            format.entries = {{0, "String"}, {1, "Hex"}, {2, "hex"}};
            format.access = c.ownAccess;
            open.reader.addFeature(format);
            open.reader.setValue(own, c.own);
        } else {
            // Guards the table: with a null `own` the reader must really lack the feature, or the
            // row would test something else.
            EXPECT_FALSE(open.reader.hasFeature(own));
        }
        open.reader.setValue(trigger, c.trigger);
        auto container = shownConditions(open, "+---");
        ParamPageWidgetItem* command = container->configs().at(1)->row(c.row);
        // The row numbers in the table are fixed, so this makes sure that the row is the channel's
        // stop command before its editor is used.
        ASSERT_EQ(command->featureName(), QStringLiteral("TriggerStopConfig2%1StopCMD").arg(c.channel));
        const QValidator* validator = validatorOf(command);
        ASSERT_NE(validator, nullptr);
        // Checking both types in both directions proves that exactly the expected validator is
        // set.
        EXPECT_EQ(dynamic_cast<const HexValidator*>(validator) != nullptr, c.hex);
        EXPECT_EQ(dynamic_cast<const ByteLengthValidator*>(validator) != nullptr, !c.hex);

        // Typed: under "Hex", digits only; a stop command of more than 128 bytes stays as typed under either,
        // refused with the limit, and is not written.
        open.reader.clearLog();
        // "S0d" and 125 letters make 128 characters, just at the limit for text. Under "Hex" the
        // "S" is no digit and is dropped, which leaves 127.
        typeText(command, "S0d" + QString(125, 'a'));
        const QString expected = c.hex ? "0d" + QString(125, 'a') : "S0d" + QString(125, 'a');
        EXPECT_EQ(open.reader.writes(), QStringList(command->featureName() + "=" + expected));
        open.reader.clearLog();
        typeText(command, "S0d" + QString(200, 'a'));
        auto* edit = editorOf<QLineEdit>(command);
        // The over-long text is neither cut nor put back. Under "Hex" it has 202 digits, which
        // would be 101 bytes if two digits made one; it is refused all the same, so the limit of
        // 128 counts the characters typed.
        EXPECT_EQ(edit->text(), c.hex ? "0d" + QString(200, 'a') : "S0d" + QString(200, 'a'));
        EXPECT_TRUE(LxViewer::isInputRefused(edit));
        EXPECT_TRUE(LxViewer::inputRefusedReason(edit).contains("128"));
        EXPECT_TRUE(open.reader.writes().isEmpty());
    }
}

TEST(TriggerStop, StopAddressIsWrittenOnlyWhole)
{
    OpenReader open;
    auto container = shownConditions(open, "----");
    ParamPageWidgetItem* address = container->configs().at(0)->row(triggerpage::kStopAddressRow);
    typeText(address, "10.0.0");
    EXPECT_TRUE(open.reader.writes().isEmpty());
    typeText(address, "010.0.0.9");
    EXPECT_EQ(open.reader.writes(), QStringList("TriggerStopConfig1TcpClientServerIp=10.0.0.9"));
}
