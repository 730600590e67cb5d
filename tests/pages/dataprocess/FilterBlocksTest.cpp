// The "Data filter" tab's blocks over an in-memory reader, offscreen: the read-count threshold, the repeat filter and
// the string filter. Loads write nothing; each edit writes exactly its feature, value by value; the reader's ranges
// and access modes shape the controls; the rule list follows the usage scenario; a language change keeps choices.

#include "DataProcessTestSupport.h"

#include "SubFirstWidget.h"
#include "SubRepeatWidget.h"
#include "SubStringFilterWidget.h"

#include <LxCommonGUI/LxComboBox.h>
#include <LxCommonGUI/LxRangeSpinBox.h>
#include <LxCommonGUI/LxSpinBox.h>
#include <LxCommonGUI/LxToggleSwitch.h>

#include <QCheckBox>
#include <QLineEdit>

namespace {

class FilterBlocks : public dptest::ReaderTest {
protected:
    template <typename T> static T* child(QWidget& block, const char* name)
    {
        auto* widget = block.findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // Replaces the text of a spin box by typing, as a user does after selecting it.
    static void typeInto(QSpinBox* box, const QString& text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, text);
    }
    void setRange(const char* feature, qint64 min, qint64 max)
    {
        qeltest::FeatureSpec spec = reader->feature(QLatin1String(feature));
        spec.intMin = min;
        spec.intMax = max;
        reader->addFeature(spec);
    }
};

TEST_F(FilterBlocks, ThresholdLoadsWithoutWritingAndWritesEveryValue)
{
    reader->setValue(QStringLiteral("FilterThresholdEnable"), true);
    reader->setValue(QStringLiteral("FilterThresholdCount"), 5);
    SubFirstWidget block;
    block.show();
    block.setIDevice(device);
    auto* count = child<QSpinBox>(block, "thresholdCountSpinBox");
    auto* enable = child<LxViewer::LxToggleSwitch>(block, "thresholdEnableSwitch");
    EXPECT_TRUE(enable->getIsToggled());
    EXPECT_EQ(count->value(), 5);
    EXPECT_TRUE(reader->writes().isEmpty());

    count->setValue(20);
    reader->clearLog();
    typeInto(count, QStringLiteral("150"));
    EXPECT_EQ(reader->writes(),
              QStringList({QStringLiteral("FilterThresholdCount=1"), QStringLiteral("FilterThresholdCount=15"),
                           QStringLiteral("FilterThresholdCount=150")}));
    reader->clearLog();
    QTest::mouseClick(enable, Qt::LeftButton);
    EXPECT_EQ(reader->writes(), QStringList(QStringLiteral("FilterThresholdEnable=0")));

    // The block keeps its own range: 350 shows 200 and is not written back; a grab-status change reads again.
    reader->setValue(QStringLiteral("FilterThresholdCount"), 350);
    reader->clearLog();
    block.deviceGrabStatusUpdate(device, 1);
    EXPECT_EQ(count->value(), 200);
    EXPECT_EQ(count->maximum(), 200);
    EXPECT_TRUE(reader->writes().isEmpty());
    EXPECT_TRUE(block.isEnabled());
}

TEST_F(FilterBlocks, RepeatFilterTakesTheReadersRangesAndWritesEachControl)
{
    setRange("FilterRepeatedByTimeValue", 50, 10000);
    reader->setValue(QStringLiteral("FilterRepeatedByTimeValue"), 400);
    reader->setValue(QStringLiteral("FilterRepeatedByFrameEnable"), true);
    SubRepeatWidget block;
    block.show();
    block.setIDevice(device);
    auto* time = child<QSpinBox>(block, "timeValueSpinBox");
    EXPECT_EQ(time->minimum(), 50);
    EXPECT_EQ(time->maximum(), 10000);
    EXPECT_EQ(time->value(), 400);
    EXPECT_TRUE(child<QCheckBox>(block, "multFrameCheckBox")->isChecked());
    EXPECT_FALSE(child<QWidget>(block, "orientationValues")->isVisible());
    EXPECT_TRUE(reader->writes().isEmpty());

    // A failed read keeps the range the box had.
    reader->failReads(QStringLiteral("FilterRepeatedByTimeValue"), qeltest::ReaderCode::NotReadable);
    block.setIDevice(device);
    EXPECT_EQ(time->minimum(), 50);
    EXPECT_EQ(time->maximum(), 10000);
    reader->clearFailures();

    reader->clearLog();
    QTest::mouseClick(child<QCheckBox>(block, "singleFrameCheckBox"), Qt::LeftButton);
    typeInto(time, QStringLiteral("300")); // 3 and 30 lie below the minimum
    child<QComboBox>(block, "orientationComboBox")->setCurrentIndex(1);
    EXPECT_TRUE(child<QWidget>(block, "orientationValues")->isVisible());
    typeInto(child<QSpinBox>(block, "orientationOffsetSpinBox"), QStringLiteral("15"));
    child<QComboBox>(block, "orientationComboBox")->setCurrentIndex(0);
    EXPECT_FALSE(child<QWidget>(block, "orientationValues")->isVisible());
    EXPECT_EQ(reader->writes(),
              QStringList(
                  {QStringLiteral("FilterRepeatedInnerFrameEnable=1"), QStringLiteral("FilterRepeatedByTimeValue=300"),
                   QStringLiteral("FilterOrientationEnable=1"), QStringLiteral("FilterOrientationAllowOffset=1"),
                   QStringLiteral("FilterOrientationAllowOffset=15"), QStringLiteral("FilterOrientationEnable=0")}));
    EXPECT_TRUE(child<QCheckBox>(block, "multFrameCheckBox")->isChecked());

    // A language change keeps the orientation choice and its rows, and writes nothing.
    child<QComboBox>(block, "orientationComboBox")->setCurrentIndex(1);
    reader->clearLog();
    block.languageChangeSlot();
    EXPECT_EQ(child<QComboBox>(block, "orientationComboBox")->currentIndex(), 1);
    EXPECT_EQ(child<QComboBox>(block, "orientationComboBox")->count(), 2);
    EXPECT_TRUE(child<QWidget>(block, "orientationValues")->isVisible());
    EXPECT_TRUE(reader->calls().isEmpty());
}

TEST_F(FilterBlocks, OrientationRowsFollowTheirAccessModes)
{
    reader->setValue(QStringLiteral("FilterOrientationEnable"), true);
    struct Case {
        int enableMode, initMode;
        bool row4Shown, combo, row5Shown, spin;
    };
    // 0 NI, 1 NA, 2 WO, 3 RO, 4 RW, 5 undefined, 6 cycle detected.
    const Case cases[] = {
        {4, 4, true, true, true, true},  {2, 4, true, true, true, true},  {3, 4, true, false, true, true},
        {5, 4, true, false, true, true}, {6, 4, true, false, true, true}, {4, 3, true, true, true, false},
        {4, 0, true, true, false, true}, {4, 1, true, true, false, true}, {4, 6, true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enableMode << "/" << c.initMode);
        SubRepeatWidget block;
        block.show();
        reader->setAccess(QStringLiteral("FilterOrientationEnable"), QelCamNodeAccessMode(c.enableMode));
        reader->setAccess(QStringLiteral("FilterOrientationInitValue"), QelCamNodeAccessMode(c.initMode));
        block.setIDevice(device);
        EXPECT_EQ(child<QWidget>(block, "orientationRow")->isVisible(), c.row4Shown);
        EXPECT_EQ(child<QWidget>(block, "orientationComboBox")->isEnabled(), c.combo);
        // Within the value rows (which the filter's own state shows or hides).
        QWidget* values = child<QWidget>(block, "orientationValues");
        EXPECT_EQ(child<QWidget>(block, "initOrientationRow")->isVisibleTo(values), c.row5Shown);
        EXPECT_EQ(child<QWidget>(block, "initOrientationSpinBox")->isEnabled(), c.spin);
        EXPECT_TRUE(child<QWidget>(block, "orientationOffsetRow")->isVisibleTo(values));
    }
    // A hidden orientation row leaves the value rows as they were.
    SubRepeatWidget block;
    block.show();
    reader->setAccess(QStringLiteral("FilterOrientationEnable"), QelCam_NodeAccessMode_NI);
    reader->setAccess(QStringLiteral("FilterOrientationInitValue"), QelCam_NodeAccessMode_NI);
    block.setIDevice(device);
    EXPECT_FALSE(child<QWidget>(block, "orientationRow")->isVisible());
    EXPECT_TRUE(child<QWidget>(block, "initOrientationRow")->isVisibleTo(child<QWidget>(block, "orientationValues")));
    EXPECT_TRUE(reader->writes().isEmpty());
}

TEST_F(FilterBlocks, StringFilterRulesFollowTheScenarioAndPanels)
{
    SubStringFilterWidget block;
    block.show();
    auto* rule = child<QComboBox>(block, "ruleComboBox");
    EXPECT_EQ(rule->count(), 3); // all three until a reader is bound
    reader->setValue(QStringLiteral("FilterRule"), 2);
    block.setIDevice(device);
    EXPECT_EQ(rule->count(), 2);
    EXPECT_EQ(rule->currentIndex(), 0); // a stored simple rule leaves index and panels as they were
    EXPECT_TRUE(child<QWidget>(block, "normalPanel")->isVisible());

    reader->setValue(QStringLiteral("DeviceUsageScenario"), QStringLiteral("Semiconductor"));
    block.setIDevice(device);
    ASSERT_EQ(rule->count(), 3);
    EXPECT_EQ(rule->itemText(2), QStringLiteral("Simple filter"));
    EXPECT_EQ(rule->currentIndex(), 2);
    EXPECT_TRUE(child<QWidget>(block, "simplePanel")->isVisible());
    EXPECT_FALSE(child<QWidget>(block, "normalPanel")->isVisible());
    EXPECT_FALSE(child<QWidget>(block, "regexRow")->isVisible());
    EXPECT_TRUE(reader->writes().isEmpty());

    // Languages keep the list and its choice, in both scenarios, and write nothing.
    block.languageChangeSlot();
    EXPECT_EQ(rule->count(), 3);
    EXPECT_EQ(rule->currentIndex(), 2);
    reader->setValue(QStringLiteral("DeviceUsageScenario"), QStringLiteral("BarcodeReader"));
    reader->setValue(QStringLiteral("FilterRule"), 1);
    block.setIDevice(device);
    block.languageChangeSlot();
    EXPECT_EQ(rule->count(), 2);
    EXPECT_EQ(rule->currentIndex(), 1);
    EXPECT_TRUE(child<QWidget>(block, "regexRow")->isVisible());
    EXPECT_TRUE(reader->writes().isEmpty());

    reader->clearLog();
    rule->setCurrentIndex(0);
    EXPECT_EQ(reader->writes(), QStringList(QStringLiteral("FilterRule=0")));
    EXPECT_TRUE(child<QWidget>(block, "normalPanel")->isVisible());
}

TEST_F(FilterBlocks, StringFilterWritesTextsPerKeystrokeAndRangesWithoutPassingMinAboveMax)
{
    SubStringFilterWidget block;
    block.show();
    block.setIDevice(device);
    reader->clearLog();
    QTest::keyClicks(child<QLineEdit>(block, "startWithLineEdit"), QStringLiteral("LOT"));
    QTest::mouseClick(child<QCheckBox>(block, "onlyNumberCheckBox"), Qt::LeftButton);
    QTest::mouseClick(child<QCheckBox>(block, "onlyLetterCheckBox"), Qt::LeftButton);
    EXPECT_EQ(reader->writes(),
              QStringList({QStringLiteral("FilterStringStartWithContent=L"),
                           QStringLiteral("FilterStringStartWithContent=LO"),
                           QStringLiteral("FilterStringStartWithContent=LOT"),
                           QStringLiteral("FilterStringOnlyNumber=1"), QStringLiteral("FilterStringOnlyLetter=1")}));

    // The reader holds 4 to 20; a new pair 30 to 40 writes the maximum first, a pair within the old one the minimum.
    reader->setValue(QStringLiteral("FilterStringMiniLenth"), 4);
    reader->setValue(QStringLiteral("FilterStringMaxiLenth"), 20);
    block.setIDevice(device);
    auto* length = child<LxViewer::LxRangeSpinBox>(block, "lengthRangeSpinBox");
    // A reader that keeps its minimum at or below its maximum would refuse the write that breaks the pair.
    int crossings = 0;
    for (const char* end : {"FilterStringMiniLenth", "FilterStringMaxiLenth"})
        reader->onWrite(QLatin1String(end), [&crossings](qeltest::InMemoryReader& r, const QVariant&) {
            if (r.value(QStringLiteral("FilterStringMiniLenth")).toLongLong() >
                r.value(QStringLiteral("FilterStringMaxiLenth")).toLongLong())
                ++crossings;
        });
    EXPECT_EQ(length->leftValue(), 4);
    EXPECT_EQ(length->rightValue(), 20);
    struct Case {
        int low, high;
        QStringList writes;
    };
    const Case cases[] = {
        {30, 40, {QStringLiteral("FilterStringMaxiLenth=40"), QStringLiteral("FilterStringMiniLenth=30")}},
        {5, 10, {QStringLiteral("FilterStringMiniLenth=5"), QStringLiteral("FilterStringMaxiLenth=10")}},
        {10, 10, {QStringLiteral("FilterStringMiniLenth=10"), QStringLiteral("FilterStringMaxiLenth=10")}},
    };
    for (const Case& c : cases) {
        reader->clearLog();
        length->setRightValue(std::max(c.high, length->rightValue()));
        length->setLeftValue(c.low);
        length->setRightValue(c.high);
        emit length->editingFinished();
        EXPECT_EQ(reader->writes(), c.writes) << c.low << ".." << c.high;
    }
    EXPECT_EQ(crossings, 0);
    // A pair the user leaves ordered by the control: a left value above the right one ends equal to it.
    auto* value = child<LxViewer::LxRangeSpinBox>(block, "valueRangeSpinBox");
    value->setRightValue(30);
    value->setLeftValue(50);
    EXPECT_EQ(value->leftValue(), 30);
}

} // namespace
