// The settings dialogs: image saving (program settings), Common (reader features), result display, about box.
#include "frame/AboutWidget.h"
#include "frame/CommonSettingWidget.h"
#include "frame/ProgramGlobals.h"
#include "frame/SettingWidget.h"
#include "frame/ShowSettingWidget.h"

#include "qeltest/InMemoryReader.h"

#include <LxCommonGUI/LxCheckBox.h>
#include <LxCommonGUI/LxInputRefusal.h>
#include <LxCommonGUI/LxSpinBox.h>
#include <LxCommonGUI/LxToggleSwitch.h>
#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IConfigurationManager.h>
#include <lxviewercore/IDeviceManager.h>

#include "FrameTestSupport.h"
#include "GuiTestSupport.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <climits>

namespace {

using LxViewer::IConfigurationManager;
using LxViewer::Singleton;

// The configuration object is shared by the whole test process, so a key left out of this list
// would carry the value stored by one test into the next.
const char* const imageKeys[] = {
    "ImagePathAuto",   "ImagePath",          "ImageFormat",          "ImageQuality",   "ImagePrefix",
    "ImageFileFormat", "ImageMultiInterval", "ImageSaveCountEnable", "ImageSaveCount", "AcquireBufferCacheCount",
    "SaveCacheCount"};

IConfigurationManager* configuration()
{
    return Singleton<IConfigurationManager>::getInstance();
}

// Callers compare the result through toString(), because the tests put strings such as "0" into
// the configuration while the expected values may be numbers.
QVariant setting(const char* key)
{
    return configuration()->getConfigurationValue(QLatin1String(key));
}

// The image keys as a fresh installation has them: only the core's two defaults.
void resetImageSettings()
{
    // An invalid QVariant reads back as an empty string, which the cancel and refusal tests expect
    // for a key that the dialog did not store.
    for (const char* key : imageKeys)
        configuration()->setConfigurationValue(QLatin1String(key), QVariant(), false);
    // These two have to follow the loop, which blanks them together with the other keys.
    configuration()->setConfigurationValue(QStringLiteral("ImagePathAuto"), QStringLiteral("0"), false);
    configuration()->setConfigurationValue(QStringLiteral("ImagePath"), QStringLiteral("./"), false);
}

// The dialog with its folder chooser answered by the test.
class TestSettingWidget : public SettingWidget {
public:
    // The dialog is shown at once because the tests send it mouse and key events and later look at
    // isVisible() to see whether a button closed it. Settings must therefore be prepared before
    // construction.
    TestSettingWidget() : SettingWidget(QStringLiteral("Save Setting"), nullptr)
    {
        resize(740, 610);
        show();
    }
    // An empty string plays the part of a cancelled chooser and leaves the path field as it was.
    // It is read on each click, so a test may change it between two clicks.
    QString folderAnswer;
    // The name must be the child's object name and T its class or a base of it. Otherwise
    // findChild returns null, and the callers use the result without a check.
    template <typename T> T* child(const char* name) { return findChild<T*>(QLatin1String(name)); }

protected:
    // Answering here keeps a modal folder dialog from opening, which would block the test until
    // somebody closed it.
    QString chooseFolder() override { return folderAnswer; }
};

// First checks what the controls show for nearly blank settings, then confirms without an edit and
// checks that the shown defaults are what gets stored, including the keys that were blank before.
TEST(SettingWidget, FreshInstallationDefaultsAndTheirStoredForm)
{
    resetImageSettings();
    TestSettingWidget dialog;
    EXPECT_FALSE(dialog.child<LxViewer::LxToggleSwitch>("btnImagePathAuto")->getIsToggled());
    // The stored "./" is not shown as it stands: with the toggle off, the field holds the Pictures
    // folder below the program folder, and neither the field nor its button can be used.
    EXPECT_EQ(dialog.child<QLineEdit>("edit2DSavePath")->text(), programFolder() + QStringLiteral("/Pictures"));
    EXPECT_FALSE(dialog.child<QLineEdit>("edit2DSavePath")->isEnabled());
    EXPECT_FALSE(dialog.child<QPushButton>("btn2DPathSelect")->isEnabled());
    EXPECT_EQ(dialog.child<QComboBox>("cbox2DPixFormat")->currentText(), QStringLiteral("Bitmap(*.bmp)"));
    // isHidden() asks whether the widget itself was hidden, so the answer doesn't depend on which
    // tab page is in front, as isVisible() would.
    EXPECT_TRUE(dialog.child<QWidget>("wdgImageQuality")->isHidden());
    EXPECT_EQ(dialog.child<QSlider>("slider2DFormatQuality")->value(), 1);
    EXPECT_EQ(dialog.child<QLineEdit>("edit2DFormatQuality")->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog.child<QComboBox>("cbox2DFormatQuality")->currentIndex(), 0);
    EXPECT_EQ(dialog.child<QLineEdit>("edit2DfilePrefix")->text(), QString());
    EXPECT_EQ(dialog.child<QComboBox>("cbox2DfileFormat")->currentIndex(), 0);
    EXPECT_EQ(dialog.child<QLabel>("lbFileFormatTip")->text(), QStringLiteral("Example: PIC_20230729_0"));
    EXPECT_EQ(dialog.child<QSpinBox>("spinBoxInterval")->value(), 0);
    EXPECT_FALSE(dialog.child<QCheckBox>("chbox_saveLimit")->isChecked());
    EXPECT_EQ(dialog.child<QSpinBox>("spinBoxCountLimit")->value(), 1);
    EXPECT_EQ(dialog.child<QSpinBox>("spinBoxStreamCache")->value(), 1);
    EXPECT_EQ(dialog.child<QSpinBox>("spinBoxSaveCache")->value(), 1);
    EXPECT_EQ(dialog.child<QTabWidget>("tabWidget")->currentIndex(), 0);

    QTest::mouseClick(dialog.child<QPushButton>("confirmButton"), Qt::LeftButton);
    // Both sides are compared as text, so 0 and "0" count as equal and the type of the stored
    // value is not part of the check. The path is stored as displayed, no longer as "./".
    const struct {
        const char* key;
        QVariant value;
    } stored[] = {{"ImagePathAuto", 0},       {"ImagePath", programFolder() + QStringLiteral("/Pictures")},
                  {"ImageFormat", 0},         {"ImageQuality", 1},
                  {"ImagePrefix", QString()}, {"ImageFileFormat", 0},
                  {"ImageMultiInterval", 0},  {"ImageSaveCountEnable", 0},
                  {"ImageSaveCount", 1},      {"AcquireBufferCacheCount", 1},
                  {"SaveCacheCount", 1}};
    for (const auto& s : stored)
        EXPECT_EQ(setting(s.key).toString(), s.value.toString()) << s.key;
}

// The preset list, the slider and the text field show one quality, and a change in one has to
// reach the other two. The cases share a single dialog, so each starts from the state that the one
// before it left.
TEST(SettingWidget, QualityControlsFollowEachOther)
{
    resetImageSettings();
    // Format 1 is a format with a quality, so the quality controls are shown. The last lines of
    // the test go back to format 0 and expect them hidden again.
    configuration()->setConfigurationValue(QStringLiteral("ImageFormat"), QStringLiteral("1"), false);
    configuration()->setConfigurationValue(QStringLiteral("ImageQuality"), QStringLiteral("90"), false);
    TestSettingWidget dialog;
    auto* preset = dialog.child<QComboBox>("cbox2DFormatQuality");
    auto* slider = dialog.child<QSlider>("slider2DFormatQuality");
    auto* field = dialog.child<QLineEdit>("edit2DFormatQuality");
    EXPECT_FALSE(dialog.child<QWidget>("wdgImageQuality")->isHidden());
    EXPECT_EQ(field->text(), QStringLiteral("90"));
    // The preset index is derived from the number: in this test 9 gives 0, 31 gives 1, 80 gives 2,
    // and both 90 and 100 give 3.
    EXPECT_EQ(preset->currentIndex(), 3);

    // A quality the field cannot take (none, or past 100) stays as typed, refused; the slider and the preset show
    // the quality in force before that entry began (set by them, or by an entry the field took), neither another
    // number the field turned into nor one the typing passed through.
    const struct {
        const char* what;
        std::function<void()> act;
        QString text;
        // The value expected on the slider, which differs from the text when an entry is refused:
        // after typing 500 the field reads 500 while the slider stays at 9.
        int value;
        int presetIndex;
        bool refused;
    } cases[] = {
        {"preset High", [&] { preset->setCurrentIndex(2); }, QStringLiteral("80"), 80, 2, false},
        {"slider 31", [&] { slider->setValue(31); }, QStringLiteral("31"), 31, 1, false},
        {"typed 9",
         [&] {
             field->clear();
             QTest::keyClicks(field, QStringLiteral("9"));
         },
         QStringLiteral("9"), 9, 0, false},
        // The 9 was not entered: 31 is still in force.
        {"cleared",
         [&] {
             field->selectAll();
             QTest::keyClick(field, Qt::Key_Backspace);
             QTest::keyClick(field, Qt::Key_Return);
         },
         QString(), 31, 1, true},
        {"entered 9",
         [&] {
             // Return enters the 9 and makes it the quality in force, unlike the earlier typed 9.
             // The two refused entries that follow therefore fall back to 9 and not to 31.
             QTest::keyClicks(field, QStringLiteral("9"));
             QTest::keyClick(field, Qt::Key_Return);
         },
         QStringLiteral("9"), 9, 0, false},
        // 5 and 50 on the way are not the quality: 500 leaves the 9 entered before, not "Normal" of 50.
        {"typed 500",
         [&] {
             field->selectAll();
             QTest::keyClicks(field, QStringLiteral("500"));
         },
         QStringLiteral("500"), 9, 0, true},
        {"typed 0",
         [&] {
             // Zero lies just below the range of 1 to 100. Even after Return the text stays 0,
             // while slider and preset keep the entered 9.
             field->clear();
             QTest::keyClicks(field, QStringLiteral("0"));
             QTest::keyClick(field, Qt::Key_Return);
         },
         QStringLiteral("0"), 9, 0, true},
        {"slider 100", [&] { slider->setValue(100); }, QStringLiteral("100"), 100, 3, false},
        {"preset Best, then 500 typed",
         [&] {
             // The slider case before this one already left 100 in force and the preset at index
             // 3, so the refused 500 has to fall back to 100.
             preset->setCurrentIndex(3);
             field->selectAll();
             QTest::keyClicks(field, QStringLiteral("500"));
         },
         QStringLiteral("500"), 100, 3, true},
    };
    // The order of the rows matters: moving or removing one changes the quality in force that
    // later rows expect after a refused entry.
    for (const auto& c : cases) {
        c.act();
        EXPECT_EQ(field->text(), c.text) << c.what;
        EXPECT_EQ(slider->value(), c.value) << c.what;
        EXPECT_EQ(preset->currentIndex(), c.presetIndex) << c.what;
        EXPECT_EQ(LxViewer::isInputRefused(field), c.refused) << c.what;
    }
    dialog.child<QComboBox>("cbox2DPixFormat")->setCurrentIndex(0);
    EXPECT_TRUE(dialog.child<QWidget>("wdgImageQuality")->isHidden());
}

// Makes the same edits on both tabs for each way of leaving the dialog, then checks the stored
// values. A confirm button has to store the edits of both tabs, whichever tab it was pressed on.
TEST(SettingWidget, BothConfirmButtonsStoreBothTabsAndCancelStoresNothing)
{
    for (const char* button : {"confirmButton", "confirmButton2", "cancelButton", "cancelButton2", "titleClose"}) {
        SCOPED_TRACE(button);
        resetImageSettings();
        TestSettingWidget dialog;
        dialog.child<QLineEdit>("edit2DfilePrefix")->setText(QStringLiteral("LOT"));
        dialog.child<QSpinBox>("spinBoxSaveCache")->setValue(40);
        // Turning the toggle on enables the folder button, which the clicks below depend on.
        dialog.child<LxViewer::LxToggleSwitch>("btnImagePathAuto")->setIsToggled(true);
        EXPECT_TRUE(dialog.child<QPushButton>("btn2DPathSelect")->isEnabled());
        // The cancelled chooser comes first, while the field still holds its default, so a path
        // wiped by an empty answer would show up before the real folder is chosen.
        dialog.folderAnswer = QString();
        QTest::mouseClick(dialog.child<QPushButton>("btn2DPathSelect"), Qt::LeftButton);
        EXPECT_EQ(dialog.child<QLineEdit>("edit2DSavePath")->text(), programFolder() + QStringLiteral("/Pictures"));
        dialog.folderAnswer = QStringLiteral("/data/images");
        QTest::mouseClick(dialog.child<QPushButton>("btn2DPathSelect"), Qt::LeftButton);

        const bool confirms = QByteArray(button).startsWith("confirm");
        // This entry is no button name: it stands for closing the window itself, which has to
        // discard the edits just as the cancel buttons do.
        if (QByteArray(button) == "titleClose") {
            dialog.close();
        } else {
            // The buttons whose names end in 2 belong to the second tab, which is brought to the
            // front before the click.
            if (QByteArray(button).endsWith('2'))
                dialog.child<QTabWidget>("tabWidget")->setCurrentIndex(1);
            QTest::mouseClick(dialog.child<QPushButton>(button), Qt::LeftButton);
        }
        EXPECT_FALSE(dialog.isVisible());
        // When the dialog is not confirmed, the values from resetImageSettings() have to be
        // untouched. The path is then still the raw "./" and not the Pictures folder that the
        // field displayed.
        EXPECT_EQ(setting("ImagePrefix").toString(), confirms ? QStringLiteral("LOT") : QString());
        EXPECT_EQ(setting("SaveCacheCount").toString(), confirms ? QStringLiteral("40") : QString());
        EXPECT_EQ(setting("ImagePathAuto").toString(), confirms ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(setting("ImagePath").toString(), confirms ? QStringLiteral("/data/images") : QStringLiteral("./"));
    }
}

// Confirm with a quality refused keeps the dialog open with the reason shown and stores nothing.
TEST(SettingWidget, ConfirmRefusesAQualityOutOfRange)
{
    for (const char* button : {"confirmButton", "confirmButton2"}) {
        SCOPED_TRACE(button);
        resetImageSettings();
        configuration()->setConfigurationValue(QStringLiteral("ImageFormat"), QStringLiteral("1"), false);
        configuration()->setConfigurationValue(QStringLiteral("ImageQuality"), QStringLiteral("90"), false);
        TestSettingWidget dialog;
        // The field can take the keyboard focus only in an active window, so the test stops here
        // if the dialog does not become active.
        ASSERT_TRUE(lxtest::showActive(dialog));
        auto* field = dialog.child<QLineEdit>("edit2DFormatQuality");
        dialog.child<QLineEdit>("edit2DfilePrefix")->setText(QStringLiteral("LOT"));
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("101"));
        // Pressing the second button from the other tab checks that the dialog returns to tab 0,
        // where the refused field can be seen.
        if (QByteArray(button).endsWith('2'))
            dialog.child<QTabWidget>("tabWidget")->setCurrentIndex(1);
        QTest::mouseClick(dialog.child<QPushButton>(button), Qt::LeftButton);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.child<QTabWidget>("tabWidget")->currentIndex(), 0);
        EXPECT_EQ(field->text(), QStringLiteral("101"));
        EXPECT_TRUE(LxViewer::isInputRefused(field));
        EXPECT_EQ(LxViewer::inputRefusedReason(field), QStringLiteral("Enter a whole number from 1 to 100."));
        // The prefix was valid, yet it must not be stored either: one refused field holds back the
        // whole dialog, not just its own value.
        EXPECT_EQ(setting("ImagePrefix").toString(), QString());
        EXPECT_EQ(setting("ImageQuality").toString(), QStringLiteral("90"));
    }
}

TEST(SettingWidget, PrefixRefusesFileNameSeparators)
{
    resetImageSettings();
    TestSettingWidget dialog;
    ASSERT_TRUE(lxtest::showActive(dialog));
    auto* prefix = dialog.child<QLineEdit>("edit2DfilePrefix");
    prefix->setFocus();
    QTest::keyClicks(prefix, QStringLiteral("A\\/:*?\"<>|B"));
    EXPECT_EQ(prefix->text(), QStringLiteral("AB"));
    // The field is filled to its limit of 240 characters, so the q typed at the end has to leave
    // the length unchanged.
    prefix->setText(QString(240, QLatin1Char('p')));
    QTest::keyClick(prefix, Qt::Key_End);
    QTest::keyClicks(prefix, QStringLiteral("q"));
    EXPECT_EQ(prefix->text().size(), 240);
}

// --- Common dialog against an in-memory reader ---

struct OpenReader {
    // Must be declared before the reference below, which is initialised from it. It also outlives
    // the destructor body, so the device is closed while its manager still exists.
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader();
    Device* device = nullptr;
    OpenReader()
    {
        device = readers.discover().value(0);
        deviceManager->open(device);
        // Opening may leave entries in the log. Clearing it lets the tests compare writes() with
        // exactly what the dialog sent.
        reader.clearLog();
    }
    ~OpenReader() { deviceManager->close(device); }
};

// Builds and shows the Common dialog for a device, which may be null. Declare it after OpenReader,
// so that the dialog is destroyed before the device is closed.
struct Common {
    CommonSettingWidget dialog;
    explicit Common(Device* device) : dialog(device, nullptr)
    {
        dialog.resize(400, 250);
        dialog.show();
    }
    LxViewer::LxToggleSwitch* toggle()
    {
        return dialog.findChild<LxViewer::LxToggleSwitch*>(QStringLiteral("runOnConnectSwitch"));
    }
    QSpinBox* heartbeat() { return dialog.findChild<QSpinBox*>(QStringLiteral("heartbeatSpinBox")); }
    QSpinBox* resultCount() { return dialog.findChild<QSpinBox*>(QStringLiteral("resultCountSpinBox")); }
    void click(const char* button)
    {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QLatin1String(button)), Qt::LeftButton);
    }
};

// Saving sends the three features in a fixed order, including the heartbeat that was not edited
// here. A clean save also closes the dialog and reports no WriteError.
TEST(CommonSettingWidget, ShowsTheReaderAndSavesTheEdits)
{
    OpenReader open;
    Common common(open.device);
    EXPECT_FALSE(common.toggle()->getIsToggled());
    EXPECT_EQ(common.heartbeat()->value(), 3000);
    EXPECT_EQ(common.heartbeat()->minimum(), 500);
    EXPECT_EQ(common.heartbeat()->maximum(), 600000);
    EXPECT_EQ(common.resultCount()->value(), 1000);
    EXPECT_EQ(common.resultCount()->maximum(), INT_MAX);

    common.toggle()->setIsToggled(true);
    common.resultCount()->setValue(5);
    // The listener is created just before the save, so it collects errors from this point on.
    frametest::BusListener errors(QStringLiteral("WriteError"));
    common.click("saveButton");
    EXPECT_FALSE(common.dialog.isVisible());
    EXPECT_EQ(open.reader.writes(),
              QStringList({QStringLiteral("RunOnConnect=1"), QStringLiteral("GevHeartbeatTimeout=3000"),
                           QStringLiteral("DisplayResultCount=5")}));
    EXPECT_TRUE(errors.payloads.isEmpty());
}

TEST(CommonSettingWidget, WritesOnlyWhatItRead)
{
    OpenReader open;
    // The failure has to be set before the dialog is built, because the dialog reads its features
    // during construction.
    open.reader.failReads(QStringLiteral("GevHeartbeatTimeout"), qeltest::ReaderCode::NodeName);
    Common common(open.device);
    // Value 0 and maximum 99 are the defaults of a plain QSpinBox, so they show that the failed
    // read left this control untouched.
    EXPECT_EQ(common.heartbeat()->value(), 0);
    EXPECT_EQ(common.heartbeat()->maximum(), 99);
    EXPECT_EQ(common.resultCount()->value(), 1000);
    open.reader.clearLog();
    common.click("saveButton");
    // The heartbeat is missing because it could not be read, and saving the 0 in its box would
    // overwrite the reader's real value. The other two are written although nobody edited them.
    EXPECT_EQ(open.reader.writes(),
              QStringList({QStringLiteral("RunOnConnect=0"), QStringLiteral("DisplayResultCount=1000")}));

    // No reader at all: nothing is read, so nothing is written and nothing reported.
    frametest::BusListener errors(QStringLiteral("WriteError"));
    Common none(nullptr);
    none.click("saveButton");
    EXPECT_TRUE(errors.payloads.isEmpty());
}

TEST(CommonSettingWidget, CancelWritesNothingFailedWriteIsReported)
{
    OpenReader open;
    {
        // The inner scope destroys this first dialog before the write failure is set up and the
        // second dialog reads the reader.
        Common common(open.device);
        common.toggle()->setIsToggled(true);
        common.click("cancelButton");
        EXPECT_FALSE(common.dialog.isVisible());
        EXPECT_TRUE(open.reader.writes().isEmpty());
    }
    open.reader.failWrites(QStringLiteral("DisplayResultCount"), qeltest::ReaderCode::NotWritable);
    Common common(open.device);
    common.resultCount()->setValue(7);
    frametest::BusListener errors(QStringLiteral("WriteError"));
    common.click("saveButton");
    // The size is asserted because first() must not be called on an empty list.
    ASSERT_EQ(errors.payloads.size(), 1);
    EXPECT_EQ(errors.payloads.first().value(QStringLiteral("ErrorCode")).toLongLong(),
              qeltest::ReaderCode::NotWritable);
    // The log holds successful writes, so the two features sent before the failing one appear and
    // DisplayResultCount does not. A failure does not undo earlier writes.
    EXPECT_EQ(open.reader.writes(),
              QStringList({QStringLiteral("RunOnConnect=0"), QStringLiteral("GevHeartbeatTimeout=3000")}));
}

// Changes copies of two feature descriptions and adds them back before the dialog is built, since
// the dialog takes its limits, value and step from the reader at that moment.
TEST(CommonSettingWidget, UnboundedMaximumAndTheReadersStep)
{
    OpenReader open;
    qeltest::FeatureSpec count = open.reader.feature(QStringLiteral("DisplayResultCount"));
    count.intMin = -10;
    // A maximum of -1 means no upper limit, so the spin box gets INT_MAX. The minimum of -10 still
    // applies, and the value -3 is shown without being clamped.
    count.intMax = -1;
    count.intValue = -3;
    open.reader.addFeature(count);
    qeltest::FeatureSpec heartbeat = open.reader.feature(QStringLiteral("GevHeartbeatTimeout"));
    heartbeat.intInc = 100;
    open.reader.addFeature(heartbeat);
    Common common(open.device);
    EXPECT_EQ(common.resultCount()->maximum(), INT_MAX);
    EXPECT_EQ(common.resultCount()->value(), -3);
    EXPECT_EQ(common.heartbeat()->singleStep(), 100);
}

// --- Result display and about box ---

class TestShowSettingWidget : public ShowSettingWidget {
public:
    TestShowSettingWidget() : ShowSettingWidget(nullptr) { show(); }
    QColor answer;

protected:
    // Returns the prepared answer in place of a modal colour dialog. An invalid QColor, the
    // default, means that the user cancelled.
    QColor pickColor(const QColor&) override { return answer; }
};

TEST(ShowSettingWidget, SaveReportsTheChoiceCancelNothing)
{
    TestShowSettingWidget dialog;
    auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("comboBox"));
    auto* colour = dialog.findChild<QPushButton*>(QStringLiteral("colorSelectButton"));
    // Index 2 selects Bottom Left, and the button shows the colour twice, as its text and as its
    // background.
    dialog.setParams(2, QColor(255, 0, 0));
    EXPECT_EQ(combo->currentText(), QStringLiteral("Bottom Left"));
    EXPECT_EQ(colour->text(), QStringLiteral("rgb(255,0,0)"));
    EXPECT_EQ(colour->styleSheet(), QStringLiteral("background-color: #ff0000"));

    // The spy is attached after setParams(), so it counts what the user's actions cause. Changing
    // the position and the colour must stay silent until the dialog is confirmed.
    QSignalSpy changes(&dialog, &ShowSettingWidget::paramsChange);
    combo->setCurrentIndex(4);
    dialog.answer = QColor(); // colour dialog cancelled
    QTest::mouseClick(colour, Qt::LeftButton);
    EXPECT_EQ(colour->text(), QStringLiteral("rgb(255,0,0)"));
    dialog.answer = QColor(0, 0, 255);
    QTest::mouseClick(colour, Qt::LeftButton);
    EXPECT_EQ(colour->text(), QStringLiteral("rgb(0,0,255)"));
    EXPECT_EQ(combo->currentIndex(), 4);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("cancelButton")), Qt::LeftButton);
    EXPECT_EQ(changes.count(), 0);

    // A second dialog confirms without an edit: the signal has to carry the values given by
    // setParams(), position first and colour second.
    TestShowSettingWidget saved;
    saved.setParams(3, QColor(0, 255, 0));
    QSignalSpy savedChanges(&saved, &ShowSettingWidget::paramsChange);
    QTest::mouseClick(saved.findChild<QPushButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
    ASSERT_EQ(savedChanges.count(), 1);
    EXPECT_EQ(savedChanges.first().at(0).toInt(), 3);
    EXPECT_EQ(savedChanges.first().at(1).value<QColor>(), QColor(0, 255, 0));
}

// qVersion() gives the Qt library loaded at run time, which can differ from the one the program
// was built against, so the expected text is put together here and not written out.
TEST(AboutWidget, VersionLineNamesTheRunningQt)
{
    AboutWidget about(nullptr);
    EXPECT_EQ(AboutWidget::versionText(), QStringLiteral("V25.0.0.0 (Qt%1)").arg(QLatin1String(qVersion())));
    EXPECT_EQ(about.findChild<QLabel*>(QStringLiteral("versionLabel"))->text(),
              QStringLiteral("Software Version: ") + AboutWidget::versionText());
}

} // namespace
