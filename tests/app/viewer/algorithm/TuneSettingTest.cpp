// The auto-tune settings offscreen over an in-memory reader. OCR: filling shows the reader's lights and exposure and
// writes nothing, titles follow the boxes, a title click writes its boxes in order, the exposure writes each change
// within the reader's range. Barcode: the rows the reader offers, in order, each writing its own feature.
#include "AlgorithmTestSupport.h"

#include "algorithm/TuneSettingStandardWidget.h"
#include "algorithm/TuneSettingWidget.h"

#include <LxCommonGUI/LxCheckBox.h>
#include <LxCommonGUI/LxMultiCheckTitleWidget.h>
#include <LxCommonGUI/LxSpinBox.h>
#include <LxCommonGUI/LxToggleSwitch.h>
#include <paramrows/ParamPageWidgetItem.h>

#include <QCheckBox>
#include <QLayout>
#include <QSpinBox>

using namespace algorithmtest;

namespace {

// The three tables below share one order, infrared, red, green, blue: entry i of kBarBoxes is the
// box that shows entry i of kBarFeatures. The filling test compares them by index, and the
// title-click test expects its writes in this same order, so reorder them together.
const char* const kBarFeatures[] = {"StripeLightInfrared", "StripeLightRed", "StripeLightGreen", "StripeLightBlue"};
const char* const kCoaxialFeatures[] = {"CoaxialLightInfrared", "CoaxialLightRed", "CoaxialLightGreen",
                                        "CoaxialLightBlue"};
// Object names of the bar light's boxes; the coaxial boxes use the same names with a 2 at the end,
// such as "redCheckBox2".
const char* const kBarBoxes[] = {"infraredCheckBox", "redCheckBox", "greenCheckBox", "blueCheckBox"};

// Starts each test with all eight lights off and a known exposure range, so an expected write list
// depends only on what the test itself changes.
class OcrTuneSetting : public OverReader {
protected:
    void SetUp() override
    {
        OverReader::SetUp();
        for (const char* name : kBarFeatures)
            reader->setValue(QLatin1String(name), false);
        for (const char* name : kCoaxialFeatures)
            reader->setValue(QLatin1String(name), false);
        // Takes the feature's present description, changes the integer limits and value, and adds
        // it back under the same name; fields not set here keep what the reader already had.
        qeltest::FeatureSpec exposure = reader->feature(QStringLiteral("OCRAutoTuneMaxExposure"));
        exposure.intMin = 100;
        exposure.intMax = 20000;
        exposure.intInc = 50;
        // 8000 lies on the increment grid (100 + 158 * 50), so the start value is one the reader
        // would accept; the exposure test then steps off that grid.
        exposure.intValue = 8000;
        reader->addFeature(exposure);
        // Last step, so that nothing logged during the setup counts as a write of the widget under
        // test.
        reader->clearLog();
    }
    // findChild returns null when no child of that type has the name, and the callers use the
    // pointer directly, so the names passed in must match the widgets' object names.
    template <typename T> T* child(QWidget& widget, const char* name) const
    {
        return widget.findChild<T*>(QLatin1String(name));
    }
    LxViewer::LxMultiCheckTitleWidget* title(QWidget& widget, const char* name) const
    {
        return child<LxViewer::LxMultiCheckTitleWidget>(widget, name);
    }
    // Clicks a title's own tri-state box, as the user does.
    void clickTitle(QWidget& widget, const char* name) const
    {
        // QTest clicks the middle of a widget by default, which can miss the clickable part of a
        // check box wider than its content. The point (8, 8) is near the top left, where the
        // indicator sits.
        auto* box = title(widget, name)->findChild<QCheckBox*>(QStringLiteral("LxMultiCheckTitleWidgetCheckBox"));
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, 8));
    }
};

TEST_F(OcrTuneSetting, FillingShowsTheReaderAndWritesNothing)
{
    const struct {
        const char* what;
        QStringList on;         // features true on the reader
        QStringList unreadable; // features whose reads fail
        // Expected title states: Unchecked with none of the four lights on, Checked with all four,
        // PartiallyChecked in between, as with CoaxialLightBlue alone.
        Qt::CheckState bar, coaxial;
        QList<bool> barBoxes;
    } cases[] = {
        {"all off", {}, {}, Qt::Unchecked, Qt::Unchecked, {false, false, false, false}},
        {"red alone", {"StripeLightRed"}, {}, Qt::PartiallyChecked, Qt::Unchecked, {false, true, false, false}},
        {"all bar lights, one coaxial",
         {"StripeLightInfrared", "StripeLightRed", "StripeLightGreen", "StripeLightBlue", "CoaxialLightBlue"},
         {},
         Qt::Checked,
         Qt::PartiallyChecked,
         {true, true, true, true}},
        // An unreadable light after a lit one shows off, and nothing is written to it.
        {"green unreadable after red",
         {"StripeLightRed", "StripeLightGreen"},
         {"StripeLightGreen"},
         Qt::PartiallyChecked,
         Qt::Unchecked,
         {false, true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets every light, on or off, so no value is left over from the case before it.
        for (const char* name : kBarFeatures)
            reader->setValue(QLatin1String(name), c.on.contains(QLatin1String(name)));
        for (const char* name : kCoaxialFeatures)
            reader->setValue(QLatin1String(name), c.on.contains(QLatin1String(name)));
        // Read failures outlast a case unless cleared, so they are dropped before this case's own
        // are added.
        reader->clearFailures();
        for (const QString& name : c.unreadable)
            reader->failReads(name, qeltest::ReaderCode::NotOpen);
        // Cleared just before the widget is built, so the check below covers both its construction
        // and its first showing.
        reader->clearLog();
        TuneSettingWidget widget(device, nullptr);
        widget.show();
        EXPECT_TRUE(reader->writes().isEmpty()) << reader->writes().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(title(widget, "barLightWidget")->getCheckState(), c.bar);
        EXPECT_EQ(title(widget, "coaxialLightWidget")->getCheckState(), c.coaxial);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(child<QCheckBox>(widget, kBarBoxes[i])->isChecked(), c.barBoxes[i]) << kBarBoxes[i];
    }
    // The temporary widget lives until the end of the full expression, long enough for its title
    // text to be read.
    EXPECT_EQ(title(*std::make_unique<TuneSettingWidget>(device, nullptr), "barLightWidget")->getText(),
              QStringLiteral("Bar Light"));
}

TEST_F(OcrTuneSetting, TitleClicksWriteTheirBoxesInOrder)
{
    // Green on by itself makes the bar title start partial. The first click therefore writes
    // infrared, red and blue and skips green.
    reader->setValue(QStringLiteral("StripeLightGreen"), true);
    TuneSettingWidget widget(device, nullptr);
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));

    // Partial: only the boxes that were off are written, then the title is checked.
    clickTitle(widget, "barLightWidget");
    EXPECT_EQ(reader->writes(), QStringList({"StripeLightInfrared=1", "StripeLightRed=1", "StripeLightBlue=1"}));
    EXPECT_EQ(title(widget, "barLightWidget")->getCheckState(), Qt::Checked);

    reader->clearLog();
    // The title is now fully checked, so this click goes the other way and writes 0 to all four,
    // including the green light that the first click left alone.
    clickTitle(widget, "barLightWidget");
    EXPECT_EQ(reader->writes(),
              QStringList({"StripeLightInfrared=0", "StripeLightRed=0", "StripeLightGreen=0", "StripeLightBlue=0"}));
    EXPECT_EQ(title(widget, "barLightWidget")->getCheckState(), Qt::Unchecked);

    reader->clearLog();
    // The coaxial title starts unchecked, so one click turns on all four of its lights and touches
    // no bar light.
    clickTitle(widget, "coaxialLightWidget");
    EXPECT_EQ(reader->writes(), QStringList({"CoaxialLightInfrared=1", "CoaxialLightRed=1", "CoaxialLightGreen=1",
                                             "CoaxialLightBlue=1"}));
    EXPECT_EQ(title(widget, "coaxialLightWidget")->getCheckState(), Qt::Checked);

    // One box off under a checked title: that feature alone, the title partial.
    reader->clearLog();
    QTest::mouseClick(child<QCheckBox>(widget, "redCheckBox2"), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(reader->writes(), QStringList{"CoaxialLightRed=0"});
    EXPECT_EQ(title(widget, "coaxialLightWidget")->getCheckState(), Qt::PartiallyChecked);
    EXPECT_TRUE(child<QCheckBox>(widget, "blueCheckBox2")->isChecked());
}

TEST_F(OcrTuneSetting, ExposureWithinTheReadersRangeWrittenOnEachChange)
{
    {
        // The inner scope destroys this widget before reads are made to fail, so the second widget
        // below is the only one that meets the failure.
        TuneSettingWidget widget(device, nullptr);
        auto* spin = child<QSpinBox>(widget, "exposureSpinBox");
        EXPECT_TRUE(spin->isEnabled());
        EXPECT_EQ(spin->minimum(), 100);
        EXPECT_EQ(spin->maximum(), 20000);
        EXPECT_EQ(spin->value(), 8000);
        // The spin box steps by 1 although the reader's increment is 50, which is why stepUp gives
        // 8001, a value the reader refuses.
        EXPECT_EQ(spin->singleStep(), 1);
        EXPECT_TRUE(reader->writes().isEmpty());
        spin->stepUp();
        // QSpinBox clamps 50000 to its maximum, so 20000 is what gets sent, and that is on the
        // grid (100 + 398 * 50).
        spin->setValue(50000);
        // Every value is sent; the reader refuses 8001, off its increment of 50, and nothing tells the user.
        QStringList sent;
        // calls() also holds attempts the reader refused, while writes() holds the accepted ones.
        // Comparing both shows that 8001 was sent and turned down.
        for (const qeltest::InMemoryReader::Call& call : reader->calls())
            if (call.op == QLatin1String("setInt"))
                sent << call.name + '=' + call.value.toString();
        EXPECT_EQ(sent, QStringList({"OCRAutoTuneMaxExposure=8001", "OCRAutoTuneMaxExposure=20000"}));
        EXPECT_EQ(reader->writes(), QStringList{"OCRAutoTuneMaxExposure=20000"});
        EXPECT_EQ(spin->value(), 20000);
    }
    // Unreadable: nothing to start from, so nothing can be typed.
    reader->failReads(QStringLiteral("OCRAutoTuneMaxExposure"), qeltest::ReaderCode::NotOpen);
    reader->clearLog();
    TuneSettingWidget widget(device, nullptr);
    EXPECT_FALSE(child<QSpinBox>(widget, "exposureSpinBox")->isEnabled());
    EXPECT_TRUE(reader->writes().isEmpty());
}

class BarcodeTuneSetting : public OverReader {
protected:
    // Lists rows in page order. isVisible is true only when the page itself is on screen, so call
    // this after the page is shown; before that the list is empty.
    QStringList shownFeatures(TuneSettingStandardWidget& page) const
    {
        QStringList shown;
        for (QWidget* row : page.items())
            if (auto* item = qobject_cast<ParamPageWidgetItem*>(row); item && item->isVisible())
                shown << item->featureName();
        return shown;
    }
};

TEST_F(BarcodeTuneSetting, RowsTheReaderOffersInOrderEachWritingItsFeature)
{
    const QStringList all = {"AutotuneMaxExposure", "AutotuneCodeType",   "AutotuneExpectedNum", "FixedExpectedNum",
                             "EnableFocus",         "EnableLightChannel", "EnablePreProcess"};
    // Access modes are set before the page is built: NA hides a row, while RO keeps it in the list
    // with its editor disabled.
    reader->setAccess(QStringLiteral("EnableFocus"), QelCam_NodeAccessMode_NA); // a lens without a motor
    reader->setAccess(QStringLiteral("FixedExpectedNum"), QelCam_NodeAccessMode_RO);
    TuneSettingStandardWidget page(device, nullptr);
    EXPECT_TRUE(reader->writes().isEmpty());
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QStringList expected = all;
    expected.removeAll(QStringLiteral("EnableFocus"));
    EXPECT_EQ(shownFeatures(page), expected);
    EXPECT_TRUE(reader->writes().isEmpty()) << "showing reads only";
    EXPECT_EQ(page.layout()->contentsMargins(), QMargins(10, 10, 10, 10));
    EXPECT_EQ(page.layout()->spacing(), 0);

    // items() keeps hidden rows, so indexes follow the full list `all`: 3 is FixedExpectedNum, and
    // 5 is still EnableLightChannel although EnableFocus at 4 is hidden.
    auto* fixed = qobject_cast<ParamPageWidgetItem*>(page.items().at(3));
    EXPECT_FALSE(fixed->editorWidget()->isEnabled()) << "read-only";
    auto* light = qobject_cast<ParamPageWidgetItem*>(page.items().at(5));
    ASSERT_EQ(light->featureName(), QStringLiteral("EnableLightChannel"));
    QTest::mouseClick(light->editorWidget()->findChild<LxViewer::LxToggleSwitch*>(), Qt::LeftButton);
    EXPECT_EQ(reader->writes(), QStringList{"EnableLightChannel=1"});
}

} // namespace
