// The acquisition page and its blocks over an in-memory reader: the lens rule, the preprocessing add button, the
// page refresh and retranslation, the image and focus blocks' 500 ms refresh (steps invoked, no waiting), the
// focus states, the light layouts with their channel buttons, the preprocessing groups and the mirror rows.
#include "config/AcquisitionCfgWidget.h"
#include "config/FocusCfgWidget.h"
#include "config/ImageCfgWidget.h"
#include "config/LightCfgWidget.h"
#include "config/OtherCfgWidget.h"
#include "config/PreProcessWidget.h"

#include "ui_AcquisitionCfgWidget.h"

#include "ConfigTestSupport.h"
#include "GuiTestSupport.h"

#include <LxCommonGUI/LxBlockWidget.h>
#include <LxCommonGUI/LxMultiCheckTitleWidget.h>
#include <LxCommonGUI/LxToggleSwitch.h>
#include <paramrows/CLabel.h>

#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

using namespace configtest;
using rowstest::ScopedTranslator;

namespace {

// A bound acquisition page of one open in-memory reader, shown as the device page shows it.
struct Page {
    // Declared before the page so that it is destroyed after it: members go in reverse order, and
    // the page's blocks still have their reader and device while they are torn down.
    OpenReader open;
    AcquisitionCfgWidget page;

    // `prepare` sets the reader up before the page binds to it.
    explicit Page(const std::function<void(qeltest::InMemoryReader&)>& prepare = {})
    {
        // Calling an empty std::function throws, so the default argument has to be tested first.
        if (prepare)
            prepare(open.reader);
        // Binding comes after `prepare`, so the blocks see the prepared values, access modes and
        // failures from their first read on.
        page.setIDevice(open.device);
        page.resize(616, 1400);
    }
    bool show() { return lxtest::showAndWait(page); }
    Ui::AcquisitionCfgWidgetClass* ui() const { return page.ui; }
    qeltest::InMemoryReader& reader() { return open.reader; }
};

// Turns all five slots off before turning on the listed ones, so the result does not depend on the
// reader's defaults. Slot 3, for example, becomes "PreProcess_03_Enable".
void enableSlots(qeltest::InMemoryReader& reader, std::initializer_list<int> slotsOn)
{
    for (int slot = 1; slot <= 5; ++slot)
        reader.setValue(QStringLiteral("PreProcess_0%1_Enable").arg(slot), false);
    for (int slot : slotsOn)
        reader.setValue(QStringLiteral("PreProcess_0%1_Enable").arg(slot), true);
}

// Titles of the groups in use, in slot order. isHidden looks at the title's own hide state, not at
// its ancestors, so a block inside a collapsed frame still gives its list.
QStringList shownTitles(PreProcessWidget* block)
{
    QStringList titles;
    for (PreProcessGroup* group : block->groups())
        if (!group->title()->isHidden())
            titles << group->title()->getText();
    return titles;
}

} // namespace

TEST(AcquisitionPage, FocusBlockHiddenForLensesThatCannotFocus)
{
    // Only the three lens types named with `hidden` true take the focus block away. A liquid lens
    // keeps it, and so does a lens type that cannot be read.
    struct Case {
        const char* lens; // empty: the read fails
        bool hidden;
    } const cases[] = {{"C Port", true}, {"Fixed", true}, {"Manual", true}, {"Liquid", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lens);
        Page page([&](qeltest::InMemoryReader& reader) {
            // Tests the first character: an empty string stands for a failed read here, not for a
            // reader that returns an empty lens type.
            if (*c.lens)
                reader.setValue("LensType", c.lens);
            else
                reader.failReads("LensType", qeltest::ReaderCode::NotReadable);
        });
        ASSERT_TRUE(page.show());
        EXPECT_EQ(page.ui()->focusCfgFrame->isHidden(), c.hidden);
        // The frames' opening state is the same for each lens: image, focus and light expanded,
        // preprocessing and others collapsed. The focus frame counts as expanded even while it is
        // hidden.
        EXPECT_TRUE(page.ui()->imageCfgFrame->isExpanded());
        EXPECT_TRUE(page.ui()->focusCfgFrame->isExpanded());
        EXPECT_TRUE(page.ui()->lightCfgFrame->isExpanded());
        EXPECT_FALSE(page.ui()->preprocessingFrame->isExpanded());
        EXPECT_FALSE(page.ui()->otherCfgFrame->isExpanded());
        EXPECT_TRUE(page.ui()->preprocessingFrame->isAddButtonVisible());
    }
}

TEST(AcquisitionPage, AddButtonFollowsTheFreePreprocessingSlots)
{
    Page page([](qeltest::InMemoryReader& reader) { enableSlots(reader, {1, 2, 3, 4, 5}); });
    ASSERT_TRUE(page.show());
    LxViewer::LxBlockWidget* frame = page.ui()->preprocessingFrame;
    // The button state must be right straight after binding, before any add or delete has had a
    // chance to update it.
    EXPECT_FALSE(frame->isAddButtonEnable()) << "every slot in use at binding";
    EXPECT_TRUE(page.page.preProcessWidget->isFull());

    // Emits the title's signal in place of a click on its delete button. groups() counts from 0,
    // so index 2 is slot 3 and the flag cleared is PreProcess_03_Enable.
    emit page.page.preProcessWidget->groups()[2]->title()->deleteButtonClicked();
    EXPECT_TRUE(frame->isAddButtonEnable());
    EXPECT_FALSE(page.page.preProcessWidget->isFull());
    EXPECT_EQ(page.reader().value("PreProcess_03_Enable").toBool(), false);

    emit frame->addButtonClicked(); // the last free slot
    EXPECT_EQ(page.reader().value("PreProcess_03_Enable").toBool(), true);
    EXPECT_FALSE(frame->isAddButtonEnable());
    // The frame was collapsed from the start, so adding a group is what opened it; otherwise the
    // new group would appear out of sight.
    EXPECT_TRUE(frame->isExpanded());
}

TEST(AcquisitionPage, RefreshReadsFourBlocksOnlyWhileShownAndRetranslationCoversAllFive)
{
    Page page([](qeltest::InMemoryReader& reader) { enableSlots(reader, {1}); });
    ASSERT_TRUE(page.show());
    // Both frames start collapsed. With preprocessing open, the missing reads below are down to
    // updateWidget itself and not to a collapsed block.
    page.ui()->preprocessingFrame->setExpanded(true);
    page.ui()->otherCfgFrame->setExpanded(true);
    // Expanding a frame can read features too, so the log is cleared after it and before the
    // refresh.
    page.open.reader.clearLog();
    page.page.updateWidget();
    // One feature stands for each refreshed block: ExposureTime for image, Focus for focus,
    // LightType for light and AxisXMirror for the others. A count of 1 also rules out a second
    // read in the same refresh.
    for (const char* feature : {"ExposureTime", "Focus", "LightType", "AxisXMirror"})
        EXPECT_EQ(page.open.accessReads(feature), 1) << feature;
    // Neither the rows nor the enable flags of the preprocessing block are read by the page
    // refresh.
    EXPECT_EQ(page.open.accessReads("PreProcess_01_Type"), 0);
    EXPECT_FALSE(page.open.calls().contains("getBool PreProcess_01_Enable"));
    EXPECT_TRUE(page.reader().writes().isEmpty());

    // A hidden page skips the whole refresh, so a tab that is not in view causes no traffic to the
    // reader.
    page.page.hide(); // another tab
    page.open.reader.clearLog();
    page.page.updateWidget();
    EXPECT_TRUE(page.open.calls().isEmpty());

    {
        // Frame titles are translated in the page's own context and row labels in that of
        // ParamPageWidgetItem, hence two scopes, each with its own retranslate. Both run while the
        // page is hidden, so retranslation must not depend on visibility.
        ScopedTranslator language("AcquisitionCfgWidget", "zh:");
        page.page.retranslate();
        EXPECT_EQ(page.ui()->imageCfgFrame->getTitleText(), "zh:Image Configuration");
        EXPECT_EQ(page.ui()->focusCfgFrame->getTitleText(), "zh:Focus Configuration");
        EXPECT_EQ(page.ui()->lightCfgFrame->getTitleText(), "zh:Light Control");
        EXPECT_EQ(page.ui()->preprocessingFrame->getTitleText(), "zh:Preprocessing");
        EXPECT_EQ(page.ui()->otherCfgFrame->getTitleText(), "zh:Others");
    }
    {
        ScopedTranslator language("ParamPageWidgetItem", "zh:");
        page.page.retranslate();
        EXPECT_EQ(rowOf(page.page.imageCfgWidget, "Gain")->label()->fullText(), "zh:Gain(dB)");
        EXPECT_EQ(rowOf(page.page.preProcessWidget, "PreProcess_01_Param1")->label()->fullText(), "zh:Kernel Size");
        EXPECT_EQ(rowOf(page.page.otherCfgWidget, "AxisYMirror")->label()->fullText(), "zh:Y Mirror");
    }
    // The log was last cleared before the hidden refresh, so this covers both retranslations as
    // well.
    EXPECT_TRUE(page.open.calls().isEmpty()) << "a retranslation reads nothing";
}

TEST(ImageBlock, ExposureFollowsTheReaderOnlyWhileReadOnlyAndTheTimerRunsOnlyWhileShown)
{
    Page page([](qeltest::InMemoryReader& reader) {
        // The reader's automatic exposure locks the exposure time.
        reader.onWrite("AutoExposure", [](qeltest::InMemoryReader& r, const QVariant& on) {
            r.setAccess("ExposureTime", on.toInt() ? QelCam_NodeAccessMode_RO : QelCam_NodeAccessMode_RW);
        });
    });
    ASSERT_TRUE(page.show());
    ImageCfgWidget* block = page.page.imageCfgWidget;
    EXPECT_EQ(rowLabels(block), QStringList({"Auto Exposure", "Auto Gain", "Exposure Time(us)", "Gain(dB)", "Gamma",
                                             "Acquisition Rate Enable", "Acquisition Rate"}));
    ASSERT_TRUE(block->refreshTimer.isActive());
    EXPECT_EQ(block->refreshTimer.interval(), 500);
    ParamPageWidgetItem* exposure = rowOf(block, "ExposureTime");

    page.open.reader.clearLog();
    // Runs one timer step directly instead of waiting 500 ms. All rows are editable at this point,
    // and a step that re-read them could overwrite what the user is typing.
    block->refreshTimer.runStep();
    EXPECT_TRUE(page.open.calls().isEmpty()) << "editable rows are left to the user";

    // The click writes AutoExposure, the hook above then makes ExposureTime read-only, and the
    // block picks up the new access, which the disabled editor confirms.
    QTest::mouseClick(rowOf(block, "AutoExposure")->editorWidget()->findChild<LxViewer::LxToggleSwitch*>(),
                      Qt::LeftButton);
    ASSERT_EQ(page.reader().writes(), QStringList({"AutoExposure=1"}));
    ASSERT_FALSE(exposure->editorWidget()->isEnabled());
    // Changed on the reader's side only, so the editor can learn of it in the next step alone.
    page.reader().setValue("ExposureTime", 4321);
    page.open.reader.clearLog();
    block->refreshTimer.runStep();
    EXPECT_EQ(qobject_cast<QSpinBox*>(exposure->editorWidget())->value(), 4321);
    // The step reads just the read-only row: ExposureTime once, and the still editable Gain not at
    // all.
    EXPECT_EQ(page.open.accessReads("ExposureTime"), 1);
    EXPECT_EQ(page.open.accessReads("Gain"), 0);
    EXPECT_TRUE(page.reader().writes().isEmpty());

    page.ui()->imageCfgFrame->setExpanded(false);
    EXPECT_FALSE(block->refreshTimer.isActive());
    page.open.reader.clearLog();
    // Stopping the timer is not enough on its own, so the step itself also has to check that the
    // block is shown.
    block->refreshTimer.runStep(); // a tick that was already queued
    EXPECT_TRUE(page.open.calls().isEmpty());
    // Expanding restarts the timer and reads all seven rows once, editable ones included, because
    // values may have changed while the block was out of view.
    page.ui()->imageCfgFrame->setExpanded(true);
    EXPECT_TRUE(block->refreshTimer.isActive());
    for (const char* feature : {"AutoExposure", "AutoGain", "ExposureTime", "Gain", "Gamma", "AcquisitionRateControl",
                                "AcquisitionRateConfig"})
        EXPECT_EQ(page.open.accessReads(feature), 1) << feature;
}

TEST(ImageBlock, RefreshPausesWhileTheReaderIsLost)
{
    Page page;
    ASSERT_TRUE(page.show());
    BlockRefreshTimer& timer = page.page.imageCfgWidget->refreshTimer;
    ASSERT_TRUE(timer.isActive());
    page.reader().unplug(); // status 2, queued from the reader's side
    // The status change is queued, so the event loop has to run before the timer learns of the
    // loss; qWaitFor does that while it polls.
    ASSERT_TRUE(QTest::qWaitFor([&] { return timer.readerLost(); }));
    EXPECT_FALSE(timer.isActive());
    EXPECT_FALSE(page.page.focusCfgWidget->refreshTimer.isActive());
    page.open.reader.clearLog();
    // A step called during the loss must not reach the reader, even though the block is still on
    // screen.
    timer.runStep();
    EXPECT_TRUE(page.open.calls().isEmpty());

    page.reader().plugIn();
    // The reader is discovered again and then opened; open returns 0 on success. Only after the
    // resulting status arrives does the timer count the reader as back.
    page.open.readers.discover();
    ASSERT_EQ(manager()->open(page.open.device), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timer.readerLost(); }));
    // The timer resumes by itself, with no need to collapse and expand the block.
    EXPECT_TRUE(timer.isActive());
}

TEST(FocusBlock, ButtonFollowsTheFocusStatus)
{
    // The steps form one sequence on one block, so their order matters. "Run" leaves the button's
    // enabled state as it was: after "Normal" it can be clicked, after "Disable" it stays disabled
    // although it reads "Stop". "Normal", "Stop" and an empty status enable it again.
    struct Step {
        const char* status;
        const char* text;
        bool checked;
        bool enabled;
    } const steps[] = {
        {"Run", "Stop", true, true},        {"Normal", "Execute", false, true}, {"Disable", "Execute", false, false},
        {"Normal", "Execute", false, true}, {"Run", "Stop", true, true},        {"Disable", "Execute", false, false},
        {"Run", "Stop", true, false},       {"Stop", "Execute", false, true},   {"", "Execute", false, true},
    };
    Page page;
    ASSERT_TRUE(page.show());
    FocusCfgWidget* block = page.page.focusCfgWidget;
    EXPECT_EQ(block->executeButton->text(), "Execute") << "no status stored: idle";
    for (const Step& step : steps) {
        SCOPED_TRACE(step.status);
        // No event loop runs between this call and the checks, so the block has to follow the
        // change at once.
        parameters()->setParamterValue(page.open.device, "FocusStatus", QString(step.status), true);
        EXPECT_EQ(block->executeButton->text(), step.text);
        EXPECT_EQ(block->executeButton->isChecked(), step.checked);
        EXPECT_EQ(block->executeButton->isEnabled(), step.enabled);
        // The position can be edited whenever no run is on, including under "Disable", where only
        // the button is locked.
        EXPECT_EQ(block->focusItem->isEnabled(), !step.checked);
    }

    // Changes of another reader or of another name change nothing.
    Device* other = page.open.openAnother();
    // The last step left the button idle, so a reaction to either of these "Run" values would show
    // as "Stop". The block has to compare both the device and the parameter name.
    parameters()->setParamterValue(other, "FocusStatus", "Run", true);
    parameters()->setParamterValue(page.open.device, "SomethingElse", "Run", true);
    EXPECT_EQ(block->executeButton->text(), "Execute");
    EXPECT_FALSE(block->executeButton->isChecked());

    // A language change during a run keeps "Stop".
    parameters()->setParamterValue(page.open.device, "FocusStatus", "Run", true);
    ScopedTranslator language("FocusCfgWidget", "zh:");
    // The text must be chosen by the run state again; setting the idle text here would offer
    // "Execute" in the middle of a run.
    block->retranslate();
    EXPECT_EQ(block->executeButton->text(), "zh:Stop");
}

TEST(FocusBlock, ClicksWriteTheWishAndARunLocksAndFollowsThePosition)
{
    Page page;
    ASSERT_TRUE(page.show());
    FocusCfgWidget* block = page.page.focusCfgWidget;
    EXPECT_EQ(rowLabels(block), QStringList({"Focus Position", "Auto Focus"}));
    // Counts the parameter changes: one click has to give exactly one update, with no echo when
    // the block reacts to its own change.
    QSignalSpy updates(parameters(), &LxViewer::IParameterManager::parameterUpdate);
    // The click stores "Run" in the parameter manager and writes no feature to the reader.
    QTest::mouseClick(block->executeButton, Qt::LeftButton);
    EXPECT_EQ(parameters()->getParameterValue(page.open.device, "FocusStatus"), "Run");
    ASSERT_EQ(updates.count(), 1);
    EXPECT_EQ(block->executeButton->text(), "Stop");
    EXPECT_FALSE(block->focusItem->isEnabled());

    page.reader().setValue("Focus", 612);
    page.open.reader.clearLog();
    // During a run the position row is locked, so the step may overwrite it: it shows 612 from the
    // reader.
    block->refreshTimer.runStep();
    EXPECT_EQ(qobject_cast<QSpinBox*>(block->focusItem->editorWidget())->value(), 612) << "the run's position";

    QTest::mouseClick(block->executeButton, Qt::LeftButton);
    EXPECT_EQ(parameters()->getParameterValue(page.open.device, "FocusStatus"), "Stop");
    EXPECT_TRUE(block->focusItem->isEnabled());
    page.open.reader.clearLog();
    // With the run over the position row is editable again, so the step leaves it alone and reads
    // nothing.
    block->refreshTimer.runStep();
    EXPECT_TRUE(page.open.calls().isEmpty());
    EXPECT_TRUE(page.reader().writes().isEmpty()) << "the block writes no reader feature";

    page.ui()->focusCfgFrame->setExpanded(false);
    EXPECT_FALSE(block->refreshTimer.isActive());
    page.ui()->focusCfgFrame->setExpanded(true);
    EXPECT_TRUE(block->refreshTimer.isActive());
    // The log has been empty since before the last idle step, so this single read comes from
    // expanding the frame and not from a timer step.
    EXPECT_EQ(page.open.accessReads("Focus"), 1) << "shown again: the position at once";
}

TEST(FocusBlock, StatusStoredBeforeTheBlockIsBuilt)
{
    for (const char* status : {"Run", "Disable"}) {
        SCOPED_TRACE(status);
        OpenReader open;
        // Stored before the block exists, so the block gets no change signal for it and must ask
        // for the status while it is being built.
        parameters()->setParamterValue(open.device, "FocusStatus", QString(status), false);
        FocusCfgWidget block(open.device, nullptr);
        const bool run = QLatin1String(status) == QLatin1String("Run");
        EXPECT_EQ(block.executeButton->text(), run ? "Stop" : "Execute");
        EXPECT_EQ(block.executeButton->isChecked(), run);
        // "Run" expects an enabled button and "Disable" a disabled one, so `run` serves as the
        // expected value for both.
        EXPECT_EQ(block.executeButton->isEnabled(), run);
        // Unlike a live change to "Run", a status found during construction sets only the button
        // and leaves the position row editable.
        EXPECT_TRUE(block.focusItem->isEnabled()) << "editable until the next change";
    }
}

TEST(LightBlock, LayoutByChannelCountAndModelType)
{
    // The channel count picks the layout first: one channel, or a failed read, gives a plain Light
    // Channel row, and four gives four buttons. With two or three the model type decides between
    // light rows, buttons or, for an unknown model, no channel row. Any other count tested, 0 or
    // 5, also gives no channel row.
    struct Case {
        int channels; // 0 with `failed`: the read fails
        const char* model;
        // A failed read is not the same as a count of 0: it falls back to the one-channel layout,
        // while a real 0 drops the Light Channel row.
        bool failed;
        QStringList labels;
        QStringList buttons;
        // Checked only when there are buttons. The values fit 40 per row of buttons: 2 stacked
        // give 80, 3 stacked give 120, and 4 in two rows of two give 80.
        int height;
        // The model type is read only for two or three channels, since no other count needs it to
        // choose a layout.
        bool modelRead;
    } const cases[] = {
        {1, "K5", false, {"Light Type", "Light Channel", "Light Model", "Aiming Light"}, {}, 0, false},
        {0, "K5", true, {"Light Type", "Light Channel", "Light Model", "Aiming Light"}, {}, 0, false},
        {2,
         "K5",
         false,
         {"Light Type", "Bar Light", "Color", "Coaxial Light", "Color", "Light Model", "Aiming Light"},
         {},
         0,
         true},
        {2, "M4", false, {"Light Type", "Light Channel", "Light Model", "Aiming Light"}, {"Top", "Bottom"}, 80, true},
        {3,
         "T6",
         false,
         {"Light Type", "Light Channel", "Light Model", "Aiming Light"},
         {"Top", "Middle", "Bottom"},
         120,
         true},
        {3,
         "M8",
         false,
         {"Light Type", "Light Channel", "Light Model", "Aiming Light"},
         {"Red(Outer)", "Red(Inner)", "Blue"},
         120,
         true},
        {4,
         "M8",
         false,
         {"Light Type", "Light Channel", "Light Model", "Aiming Light"},
         {"LeftTop", "LeftBottom", "RightBottom", "RightTop"},
         80,
         false},
        {3, "X9", false, {"Light Type", "Light Model", "Aiming Light"}, {}, 0, true},
        {0, "", false, {"Light Type", "Light Model", "Aiming Light"}, {}, 0, false},
        {5, "", false, {"Light Type", "Light Model", "Aiming Light"}, {}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " " + c.model);
        OpenReader open;
        open.reader.setValue("LightChannelNum", c.channels);
        open.reader.setValue("DeviceModelType", c.model);
        if (c.failed)
            open.reader.failReads("LightChannelNum", qeltest::ReaderCode::NotReadable);
        // The layout is chosen while the block is built, so the count, the model and the failure
        // all have to be in place by now.
        LightCfgWidget block(open.device, nullptr);
        EXPECT_EQ(rowLabels(&block), c.labels);
        QStringList texts;
        for (QPushButton* button : block.channelButtons())
            texts << button->text();
        EXPECT_EQ(texts, c.buttons);
        // Calling first() on an empty list is not allowed, so layouts without buttons skip the
        // height check.
        if (!c.buttons.isEmpty()) {
            EXPECT_EQ(block.channelButtons().first()->parentWidget()->parentWidget()->height(), c.height);
        }
        EXPECT_EQ(open.calls().contains("getString DeviceModelType"), c.modelRead);
        // An unread model stays empty in the block, while an unknown one such as "X9" is kept
        // although it brings no buttons.
        EXPECT_EQ(block.modelType(), c.modelRead ? QString(c.model) : QString());
    }
}

TEST(LightBlock, ChannelButtonsWriteTheirChannelAndFollowTheReader)
{
    OpenReader open;
    open.reader.setValue("LightChannelNum", 4);
    // Only channel 3 starts on, so a button tied to the wrong channel would show in the two checks
    // below.
    for (int channel = 0; channel < 4; ++channel)
        open.reader.setValue(QStringLiteral("Channel%1Enable").arg(channel), channel == 3);
    LightCfgWidget block(open.device, nullptr);
    // The positions compared below are valid only once the layout has run, which showing the block
    // ensures.
    ASSERT_TRUE(lxtest::showAndWait(block));
    EXPECT_EQ(block.channelButton(3)->isChecked(), true);
    EXPECT_EQ(block.channelButton(0)->isChecked(), false);
    // Channel 0 top left, 1 bottom left, 2 bottom right, 3 top right.
    EXPECT_LT(block.channelButton(0)->y(), block.channelButton(1)->y());
    EXPECT_LT(block.channelButton(1)->x(), block.channelButton(2)->x());
    EXPECT_EQ(block.channelButton(3)->y(), block.channelButton(0)->y());

    open.reader.clearLog();
    // Button and feature share the channel number, counted from 0: button 1 writes Channel1Enable
    // and no other channel.
    QTest::mouseClick(block.channelButton(1), Qt::LeftButton);
    EXPECT_EQ(open.reader.writes(), QStringList({"Channel1Enable=1"}));
    EXPECT_EQ(open.accessReads("LightType"), 0) << "a channel write re-reads nothing";

    // A refresh sets the buttons from the reader and writes nothing back.
    open.reader.setValue("Channel2Enable", true);
    open.reader.setValue("Channel3Enable", false);
    open.reader.clearLog();
    // Setting the buttons from code must not pass for a click, or each refresh would write the
    // values straight back to the reader.
    block.updateWidget();
    EXPECT_TRUE(block.channelButton(2)->isChecked());
    EXPECT_FALSE(block.channelButton(3)->isChecked());
    EXPECT_TRUE(open.reader.writes().isEmpty());

    // A refused write springs the button back to the reader's state; an unreadable one to where it was.
    open.reader.failWrites("Channel0Enable", qeltest::ReaderCode::NotWritable);
    // The click has already toggled the button when the write is refused. Channel 0 still reads as
    // off, so the button returns to unchecked.
    QTest::mouseClick(block.channelButton(0), Qt::LeftButton);
    EXPECT_FALSE(block.channelButton(0)->isChecked());
    // Now both the write and the read fail. With no reader state to go by, the button goes back to
    // how it was before the click.
    open.reader.failReads("Channel0Enable", qeltest::ReaderCode::NotReadable);
    QTest::mouseClick(block.channelButton(0), Qt::LeftButton);
    EXPECT_FALSE(block.channelButton(0)->isChecked());
    EXPECT_TRUE(open.reader.writes().isEmpty());
}

TEST(LightBlock, ButtonTextsInTheProgramsLanguages)
{
    OpenReader open;
    open.reader.setValue("LightChannelNum", 3);
    open.reader.setValue("DeviceModelType", "M8");
    LightCfgWidget block(open.device, nullptr);
    // Collects the texts anew on each call, so one lambda serves before and after each language
    // change.
    auto texts = [&] {
        QStringList list;
        for (QPushButton* button : block.channelButtons())
            list << button->text();
        return list;
    };
    {
        ProgramLanguage chinese("zh_CN");
        ASSERT_TRUE(chinese.loaded);
        // Installing a translator does not change texts already set on the buttons; they change
        // when the block is retranslated.
        block.retranslate();
        EXPECT_EQ(texts(), QStringList({QString::fromUtf8("红色(外圈)"), QString::fromUtf8("红色(内圈)"),
                                        QString::fromUtf8("蓝色")}));
        EXPECT_EQ(rowOf(&block, "LightType")->label()->fullText(), QString::fromUtf8("光源类型"));
    }
    {
        // The translation loaded under this name holds traditional characters: the first button
        // starts with 紅 where the zh_CN one has 红.
        ProgramLanguage traditional("zh_Hans");
        ASSERT_TRUE(traditional.loaded);
        block.retranslate();
        EXPECT_EQ(texts().first(), QString::fromUtf8("紅色(外圈)"));
    }
    // Both translators are gone with their scopes, so retranslating brings back the source texts.
    block.retranslate();
    EXPECT_EQ(texts(), QStringList({"Red(Outer)", "Red(Inner)", "Blue"}));
}

TEST(PreprocessingBlock, GroupsNumberedByPositionAddDeleteAndRefusals)
{
    OpenReader open;
    // Slots 2 and 4 are used to keep slot number and shown number apart: they appear as
    // PreProcess1 and PreProcess2.
    enableSlots(open.reader, {2, 4});
    PreProcessWidget block(open.device, nullptr);
    ASSERT_TRUE(lxtest::showAndWait(block));
    EXPECT_EQ(shownTitles(&block), QStringList({"PreProcess1", "PreProcess2"}));
    // groups() holds all five slots whether in use or not, with the slot number minus 1 as the
    // index; isEnabled tells whether a slot is in use.
    EXPECT_FALSE(block.groups()[0]->isEnabled());
    EXPECT_TRUE(block.groups()[1]->isEnabled());
    EXPECT_EQ(block.shownCount(), 2);
    EXPECT_FALSE(rowOf(&block, "PreProcess_02_Type")->isHidden());
    EXPECT_TRUE(rowOf(&block, "PreProcess_01_Type")->isHidden());

    open.reader.clearLog();
    // Slots 1, 3 and 5 are free, and the lowest is taken. Slot 1 comes first in order, so the
    // groups after it are renumbered and slot 4 moves from PreProcess2 to PreProcess3.
    block.addPreProcessGroup();
    EXPECT_EQ(open.reader.writes(), QStringList({"PreProcess_01_Enable=1"}));
    EXPECT_EQ(shownTitles(&block), QStringList({"PreProcess1", "PreProcess2", "PreProcess3"}));
    EXPECT_EQ(block.groups()[0]->title()->getText(), "PreProcess1");
    EXPECT_EQ(block.groups()[3]->title()->getText(), "PreProcess3");

    // Delete the middle slot: the next add takes the lowest free one again.
    QSignalSpy deleted(&block, &PreProcessWidget::onDeleteButtonClicked);
    // Index 1 is slot 2. Slots 1 and 4 remain and are numbered 1 and 2 again, without a gap.
    emit block.groups()[1]->title()->deleteButtonClicked();
    EXPECT_EQ(deleted.count(), 1);
    EXPECT_EQ(shownTitles(&block), QStringList({"PreProcess1", "PreProcess2"}));
    open.reader.clearLog();
    block.addPreProcessGroup();
    EXPECT_EQ(open.reader.writes(), QStringList({"PreProcess_02_Enable=1"}));

    // A refused removal changes nothing but still tells the page.
    open.reader.failWrites("PreProcess_04_Enable", qeltest::ReaderCode::NotWritable, 1);
    emit block.groups()[3]->title()->deleteButtonClicked();
    // The signal comes after a refused removal as well, so a listener must ask the block for its
    // state and not assume that a slot became free.
    EXPECT_EQ(deleted.count(), 2);
    EXPECT_TRUE(block.groups()[3]->isEnabled());
    // Slots 1, 2 and 4 are still in use, so the refused delete left the count at 3.
    EXPECT_EQ(block.shownCount(), 3);

    // A write through a row re-reads every enable flag and renumbers.
    open.reader.setValue("PreProcess_05_Enable", true);
    open.reader.clearLog();
    // Stands in for a write through the row. Slots 1, 2, 4 and 5 are now on, so four titles must
    // show.
    emit rowOf(&block, "PreProcess_01_Type")->valueChanged();
    EXPECT_EQ(shownTitles(&block).size(), 4);
    for (int slot = 1; slot <= 5; ++slot)
        EXPECT_TRUE(open.calls().contains(QStringLiteral("getBool PreProcess_0%1_Enable").arg(slot)));

    // All five in use: an add writes nothing.
    open.reader.setValue("PreProcess_03_Enable", true);
    block.updateWidget();
    ASSERT_TRUE(block.isFull());
    open.reader.clearLog();
    block.addPreProcessGroup();
    EXPECT_TRUE(open.reader.writes().isEmpty());
    emit block.groups()[4]->title()->deleteButtonClicked();
    EXPECT_FALSE(block.isFull()) << "the delete updates before it signals";

    // A retranslation reads nothing: a flag changed on the reader shows at the next update only.
    open.reader.setValue("PreProcess_01_Enable", false);
    open.reader.clearLog();
    {
        ScopedTranslator language("PreProcessWidget", "zh:");
        block.retranslate();
        EXPECT_EQ(block.groups()[0]->title()->getText(), "zh:PreProcess1");
    }
    EXPECT_TRUE(open.calls().isEmpty());
    EXPECT_FALSE(block.groups()[0]->title()->isHidden());
}

TEST(PreprocessingBlock, FailedReadsHideTheGroups)
{
    OpenReader open;
    // Slot 3 is on at the reader but its flag cannot be read, so it counts as not in use and one
    // group is left.
    enableSlots(open.reader, {1, 3});
    open.reader.failReads("PreProcess_03_Enable", qeltest::ReaderCode::NotReadable);
    PreProcessWidget block(open.device, nullptr);
    EXPECT_EQ(block.shownCount(), 1);
    EXPECT_FALSE(block.groups()[2]->isEnabled());
}

TEST(MirrorBlock, RowsFollowTheReaderAndAWriteReReadsBoth)
{
    OpenReader open;
    // Both rows are built even when the reader lacks the features; they are only hidden, which
    // lets a later update bring them back.
    open.reader.setAccess("AxisXMirror", QelCam_NodeAccessMode_NA);
    open.reader.setAccess("AxisYMirror", QelCam_NodeAccessMode_NA);
    OtherCfgWidget block(open.device, nullptr);
    ASSERT_TRUE(lxtest::showAndWait(block));
    // The labels of hidden rows are listed too, so this checks what was built and the next two
    // lines check what shows.
    EXPECT_EQ(rowLabels(&block), QStringList({"X Mirror", "Y Mirror"}));
    EXPECT_TRUE(rowOf(&block, "AxisXMirror")->isHidden());
    EXPECT_TRUE(rowOf(&block, "AxisYMirror")->isHidden());

    open.reader.setAccess("AxisXMirror", QelCam_NodeAccessMode_RW);
    open.reader.setAccess("AxisYMirror", QelCam_NodeAccessMode_RW);
    // Reads the access modes again, which shows the rows whose features have become available.
    block.updateWidget();
    // Makes AxisYMirror change as a side effect of writing AxisXMirror, a change the block can
    // notice only by reading both rows after the write.
    open.reader.onWrite("AxisXMirror", [](qeltest::InMemoryReader& r, const QVariant&) {
        r.setValue("AxisYMirror", true); // a reader that couples the two
    });
    open.reader.clearLog();
    QTest::mouseClick(rowOf(&block, "AxisXMirror")->editorWidget()->findChild<LxViewer::LxToggleSwitch*>(),
                      Qt::LeftButton);
    // The coupled value is set inside the reader and is no write of the block, so only the X write
    // is listed.
    EXPECT_EQ(open.reader.writes(), QStringList({"AxisXMirror=1"}));
    EXPECT_EQ(open.accessReads("AxisXMirror"), 1);
    EXPECT_EQ(open.accessReads("AxisYMirror"), 1);
    // The Y switch was not clicked; it is on because the block read it again after the X write.
    EXPECT_TRUE(rowOf(&block, "AxisYMirror")->editorWidget()->findChild<LxViewer::LxToggleSwitch*>()->getIsToggled());
}
