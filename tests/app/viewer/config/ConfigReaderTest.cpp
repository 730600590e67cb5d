// The acquisition and quick pages end to end: the device page of a virtual reader in this private network
// namespace, opened through the core's device manager and the camera API library. Row edits read back; the
// reader's automatic exposure locks the exposure row, which then follows the reader; each light preset's layout
// with buttons that switch their channels; a lens that cannot focus hides both focus steps; an OCR reader's compare
// fields; an auto focus started from the focus block, locked and following the lens until it ends; the project
// name after a project switch and after another project was renamed, and once a reader that stalled at its read
// answers again.

#include "config/AcquisitionCfgWidget.h"
#include "config/FocusCfgWidget.h"
#include "config/ImageCfgWidget.h"
#include "config/LightCfgWidget.h"
#include "config/QuickCfgWidget.h"
#include "devicepage/DeviceWidget.h"

#include "ui_AcquisitionCfgWidget.h"
#include "ui_QuickCfgWidget.h"

#include <LxCommonGUI/LxBlockWidget.h>
#include <LxCommonGUI/LxLineEdit.h>
#include <LxCommonGUI/LxScrollArea.h>
#include <LxCommonGUI/LxToggleSwitch.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/IParameterManager.h>
#include <paramrows/CLabel.h>
#include <paramrows/ParamPageWidgetItem.h>
#include <qeltest/CoreReaderFixture.h>
#include <vykreadersim/GevProtocol.h>

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

constexpr int kWait = 60000; // ms: a discovery, an open or a reader's procedure on a loaded machine

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

QString focusStatus(Device* device)
{
    return LxViewer::Singleton<LxViewer::IParameterManager>::getInstance()
        ->getParameterValue(device, QStringLiteral("FocusStatus"))
        .toString();
}

ParamPageWidgetItem* rowOf(QWidget* block, const char* feature)
{
    for (ParamPageWidgetItem* row : block->findChildren<ParamPageWidgetItem*>())
        if (row->featureName() == QLatin1String(feature))
            return row;
    return nullptr;
}

// Clicks the widget where it shows on the acquisition page, scrolled into view first.
void clickOnPage(AcquisitionCfgWidget* page, QWidget* widget)
{
    page->ui->acqCfgScrollArea->ensureWidgetVisible(widget);
    QCoreApplication::processEvents();
    ASSERT_FALSE(widget->visibleRegion().isEmpty()) << widget->metaObject()->className() << " out of sight";
    QTest::mouseClick(widget, Qt::LeftButton);
}

QStringList shownLabels(QWidget* block)
{
    QStringList labels;
    for (ParamPageWidgetItem* row : block->findChildren<ParamPageWidgetItem*>(QString(), Qt::FindDirectChildrenOnly))
        if (!row->isHidden())
            labels << row->displayName();
    return labels;
}

// A virtual reader of one preset and the device page of it, with its acquisition tab shown.
class ReaderPage {
public:
    ReaderPage(const char* preset, int host, const std::map<std::string, std::string>& powerUp = {},
               const std::function<void(vykreadersim::VirtualReader&)>& beforePage = {})
        : opened(presetConfig(preset, host, powerUp)), reader(opened.sim.get()), device(opened.device)
    {
        if (!device) {
            ADD_FAILURE() << "reader " << preset << " not opened: " << opened.error;
            return;
        }
        if (beforePage)
            beforePage(*reader);
        page = std::make_unique<DeviceWidget>(device, nullptr);
        page->resize(1400, 1500);
        page->show();
        page->findChild<QTabWidget*>(QStringLiteral("solutionTabWidget"))->setCurrentIndex(1);
        acquisition = page->findChild<AcquisitionCfgWidget*>();
        quick = page->quickConfigPage();
        // A page added to a shown tab shows on the next pass of the event loop.
        if (!acquisition || !quick || !QTest::qWaitFor([&] { return acquisition->isVisible(); }, kWait))
            ADD_FAILURE() << "pages not made";
    }
    ~ReaderPage()
    {
        if (page)
            page->releaseDevicePages();
        page.reset();
    }
    bool ready() const { return acquisition && quick; }

    int64_t intFeature(const char* name) const
    {
        int64_t value = -1;
        EXPECT_TRUE(reader->featureInt(name, value)) << name;
        return value;
    }

    qeltest::CoreReader opened;
    vykreadersim::VirtualReader* reader;
    Device* device;
    std::unique_ptr<DeviceWidget> page;
    AcquisitionCfgWidget* acquisition = nullptr;
    QuickCfgWidget* quick = nullptr;

private:
    static vykreadersim::ReaderConfig presetConfig(const char* preset, int host,
                                                   const std::map<std::string, std::string>& powerUp)
    {
        vykreadersim::ReaderConfig config;
        EXPECT_TRUE(vykreadersim::applyPreset(config, preset)) << preset;
        config = qeltest::coreReaderConfig(host, "CFG" + std::to_string(host), config);
        config.width = 320;
        config.height = 240;
        config.timeScale = 0.2;
        for (const auto& [name, value] : powerUp)
            config.powerUp[name] = value;
        return config;
    }
};

class ConfigOverReader : public qeltest::CoreReaderTest {
protected:
    ConfigOverReader() : CoreReaderTest("config-reader") {}
};

} // namespace

TEST_F(ConfigOverReader, RowEditsReadBackAndAutomaticExposureLocksTheExposureRow)
{
    ReaderPage reader("barcode", 41);
    ASSERT_TRUE(reader.ready());
    ImageCfgWidget* image = reader.acquisition->imageCfgWidget;
    ASSERT_TRUE(image->isVisible());

    // Integer, Float and Enumeration rows write what the user finished and show the reader's value afterwards.
    auto* exposure = qobject_cast<QSpinBox*>(rowOf(image, "ExposureTime")->editorWidget());
    ASSERT_NE(exposure, nullptr);
    EXPECT_EQ(exposure->value(), 1000);
    exposure->setValue(1500);
    emit exposure->editingFinished();
    EXPECT_EQ(reader.intFeature("ExposureTime"), 1500);
    auto* gain = qobject_cast<QDoubleSpinBox*>(rowOf(image, "Gain")->editorWidget());
    ASSERT_NE(gain, nullptr);
    gain->setValue(7.5);
    emit gain->editingFinished();
    double gainRead = 0;
    ASSERT_TRUE(reader.reader->featureFloat("Gain", gainRead));
    EXPECT_DOUBLE_EQ(gainRead, 7.5);
    auto* lightModel =
        qobject_cast<QComboBox*>(rowOf(reader.acquisition->lightCfgWidget, "LightModel")->editorWidget());
    ASSERT_NE(lightModel, nullptr);
    lightModel->setCurrentIndex(lightModel->findText(QStringLiteral("Strobe")));
    std::string entry;
    ASSERT_TRUE(reader.reader->featureEnum("LightModel", entry));
    EXPECT_EQ(entry, "Strobe");
    // The reader refuses an exposure outside its range; the row shows what the reader kept.
    exposure->setMaximum(2000000);
    exposure->setValue(1500000);
    emit exposure->editingFinished();
    EXPECT_EQ(reader.intFeature("ExposureTime"), 1500);
    EXPECT_EQ(exposure->value(), 1500);

    // Automatic exposure: the reader locks the exposure time and sets it itself; the row follows it.
    clickOnPage(reader.acquisition,
                rowOf(image, "AutoExposure")->editorWidget()->findChild<LxViewer::LxToggleSwitch*>());
    EXPECT_EQ(reader.intFeature("AutoExposure"), 1);
    EXPECT_FALSE(exposure->isEnabled());
    ASSERT_TRUE(image->refreshTimer.isActive());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            const int shown = exposure->value();
            return shown != 1500 && shown >= 1400 && shown <= 2600; // the reader's automatic range
        },
        kWait))
        << exposure->value();

    // Off again: the row is the user's, and the timer leaves it alone.
    clickOnPage(reader.acquisition,
                rowOf(image, "AutoExposure")->editorWidget()->findChild<LxViewer::LxToggleSwitch*>());
    EXPECT_TRUE(exposure->isEnabled());
}

TEST_F(ConfigOverReader, LightPresetsGiveTheirLayoutsAndButtonsSwitchTheirChannels)
{
    struct Case {
        const char* preset;
        QStringList channelRows; // shown rows between "Light Type" and "Light Model"
        QStringList buttons;
    } const cases[] = {
        {"fixed", {"Light Channel"}, {}},
        {"barcode", {"Bar Light", "Color", "Coaxial Light", "Color"}, {}},
        {"ocr", {"Light Channel"}, {"Top", "Bottom"}},
        {"t6", {"Light Channel"}, {"Top", "Middle", "Bottom"}},
        {"m8", {"Light Channel"}, {"Red(Outer)", "Red(Inner)", "Blue"}},
        {"quad", {"Light Channel"}, {"LeftTop", "LeftBottom", "RightBottom", "RightTop"}},
    };
    int host = 50;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        ReaderPage reader(c.preset, ++host);
        ASSERT_TRUE(reader.ready());
        LightCfgWidget* light = reader.acquisition->lightCfgWidget;
        ASSERT_TRUE(light->isVisible());
        EXPECT_EQ(shownLabels(light),
                  QStringList({"Light Type"}) + c.channelRows + QStringList({"Light Model", "Aiming Light"}));
        QStringList texts;
        for (QPushButton* button : light->channelButtons())
            texts << button->text();
        ASSERT_EQ(texts, c.buttons);

        for (int channel = 0; channel < c.buttons.size(); ++channel) {
            const std::string feature = "Channel" + std::to_string(channel) + "Enable";
            QPushButton* button = light->channelButton(channel);
            const bool was = reader.intFeature(feature.c_str()) != 0;
            EXPECT_EQ(button->isChecked(), was) << feature;
            clickOnPage(reader.acquisition, button);
            EXPECT_EQ(reader.intFeature(feature.c_str()) != 0, !was) << feature;
            EXPECT_EQ(button->isChecked(), !was);
        }
        // The reader changed by someone else: a page refresh sets the buttons and writes nothing back.
        if (!c.buttons.isEmpty()) {
            const bool now = reader.intFeature("Channel0Enable") != 0;
            reader.reader->setFeatureInt("Channel0Enable", now ? 0 : 1);
            reader.acquisition->updateWidget();
            EXPECT_EQ(light->channelButton(0)->isChecked(), !now);
            EXPECT_EQ(reader.intFeature("Channel0Enable") != 0, !now);
        }
    }
}

TEST_F(ConfigOverReader, LensesThatCannotFocusHideBothFocusSteps)
{
    struct Case {
        const char* preset;
        bool focus;
    } const cases[] = {{"fixed", false}, {"quad", false}, {"t6", false}, {"barcode", true}};
    int host = 60;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        ReaderPage reader(c.preset, ++host);
        ASSERT_TRUE(reader.ready());
        EXPECT_EQ(reader.acquisition->ui->focusCfgFrame->isVisible(), c.focus);
        EXPECT_EQ(reader.quick->autoFocusAvailable, c.focus);
        EXPECT_EQ(reader.quick->ui->autoFocusButton->isHidden(), !c.focus);
        EXPECT_EQ(reader.quick->ui->arrowButton1->isHidden(), !c.focus);
        EXPECT_TRUE(reader.quick->ui->autoFocusRunButton->isHidden());
    }
}

TEST_F(ConfigOverReader, OcrReaderFillsTheCompareFields)
{
    ReaderPage ocr("ocr", 71, {{"OCRCompareCharacters", "LOT 7"}, {"OCRCompareScores", "75"}});
    ASSERT_TRUE(ocr.ready());
    EXPECT_EQ(ocr.quick->usageScenario, "OCR");
    EXPECT_FALSE(ocr.quick->ui->wdgCharacter->isHidden());
    EXPECT_FALSE(ocr.quick->ui->wdgScore->isHidden());
    EXPECT_EQ(ocr.quick->ui->characterLineEdit->text(), "LOT 7");
    EXPECT_EQ(ocr.quick->ui->scoreLineEdit->text(), "75");

    ReaderPage barcode("barcode", 72, {{"OCRCompareCharacters", "LOT 7"}});
    ASSERT_TRUE(barcode.ready());
    EXPECT_TRUE(barcode.quick->ui->wdgCharacter->isHidden());
    EXPECT_TRUE(barcode.quick->ui->characterLineEdit->text().isEmpty());
}

TEST_F(ConfigOverReader, ExecuteRunsAutoFocusWithThePositionLockedAndFollowingUntilItEnds)
{
    ReaderPage reader("barcode", 81);
    ASSERT_TRUE(reader.ready());
    FocusCfgWidget* focus = reader.acquisition->focusCfgWidget;
    ASSERT_TRUE(focus->isVisible());
    auto* position = qobject_cast<QSpinBox*>(focus->focusItem->editorWidget());
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(position->value(), 500);
    EXPECT_EQ(focusStatus(reader.device), "Normal");

    // Hold the reader's focus run at its first step, so that the run's state can be looked at.
    reader.reader->pauseProcedures(true);
    clickOnPage(reader.acquisition, focus->executeButton);
    EXPECT_EQ(focusStatus(reader.device), "Run");
    EXPECT_EQ(focus->executeButton->text(), "Stop");
    EXPECT_FALSE(focus->focusItem->isEnabled());
    EXPECT_EQ(reader.intFeature("AutoFocusStatus"), 1) << "the device page started the reader's auto focus";
    EXPECT_FALSE(reader.quick->ui->autoFocusRunButton->isHidden());

    // The lens moves: the locked row follows it on the block's refresh.
    reader.reader->setFeatureInt("Focus", 555);
    focus->refreshTimer.runStep();
    EXPECT_EQ(position->value(), 555);

    // The run ends on the reader: the device page writes "Normal" and the block is idle again.
    reader.reader->pauseProcedures(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return focusStatus(reader.device) == "Normal"; }, kWait));
    EXPECT_EQ(focus->executeButton->text(), "Execute");
    EXPECT_FALSE(focus->executeButton->isChecked());
    EXPECT_TRUE(focus->focusItem->isEnabled());
    EXPECT_EQ(reader.intFeature("AutoFocusStatus"), 0);
    const int64_t sharp = reader.intFeature("Focus");
    EXPECT_NE(sharp, 555) << "the lens moved on to sharpness";
    focus->updateWidget();
    EXPECT_EQ(position->value(), sharp);
    EXPECT_TRUE(position->isEnabled());
}

TEST_F(ConfigOverReader, ProjectNameAfterASwitchAndAfterAnotherProjectWasRenamed)
{
    ReaderPage reader("barcode", 91);
    ASSERT_TRUE(reader.ready());
    CLabel* name = reader.quick->ui->projectNameLabel;
    const QString first = name->fullText();
    EXPECT_FALSE(first.isEmpty());
    EXPECT_NE(first, "ProjectName");

    // A second project, named and switched to, as the project page does; then its "UserSetLoad".
    ASSERT_EQ(manager()->executeCMD(reader.device, QStringLiteral("PMCreate")), 0);
    ASSERT_EQ(manager()->setParamInt(reader.device, QStringLiteral("PMEditIndex"), 2), 0);
    ASSERT_EQ(manager()->setParamString(reader.device, QStringLiteral("PMName"), QStringLiteral("Line 7")), 0);
    ASSERT_EQ(manager()->executeCMD(reader.device, QStringLiteral("PMChange")), 0);
    ASSERT_EQ(reader.intFeature("PMCurrentIndex"), 2);
    ASSERT_EQ(manager()->setParamInt(reader.device, QStringLiteral("PMEditIndex"), 1), 0); // the page left it at 1
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(
        QStringLiteral("UserSetLoad"), {{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(reader.device)}});
    EXPECT_EQ(name->fullText(), "Line 7");

    // The first project renamed by the project page: the label keeps the name of the project in use.
    ASSERT_EQ(manager()->setParamInt(reader.device, QStringLiteral("PMEditIndex"), 1), 0);
    ASSERT_EQ(manager()->setParamString(reader.device, QStringLiteral("PMName"), QStringLiteral("Old line")), 0);
    LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(
        QStringLiteral("PMNameChanged"), {{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(reader.device)},
                                          {QStringLiteral("PMName"), QStringLiteral("Old line")}});
    EXPECT_EQ(name->fullText(), "Line 7");
}

TEST_F(ConfigOverReader, ProjectNameOnceAReaderThatStalledAtItsReadAnswersAgain)
{
    // The reader stops answering, for less than its heartbeat timeout, when the quick page first asks which
    // project is in use.
    ReaderPage reader("barcode", 92, {}, [](vykreadersim::VirtualReader& sim) {
        sim.addAckRule({vykreadersim::gev::ReadRegCmd, sim.featureAddress("PMCurrentIndex"),
                        vykreadersim::AckRule::Action::Stall, 1500, 0, 1});
    });
    ASSERT_TRUE(reader.ready());
    CLabel* name = reader.quick->ui->projectNameLabel;
    std::string project;
    ASSERT_TRUE(reader.reader->featureString("PMName", project));
    EXPECT_TRUE(QTest::qWaitFor([&] { return name->fullText() == QString::fromStdString(project); }, kWait))
        << name->fullText().toStdString();
    EXPECT_TRUE(manager()->isOpen(reader.device));
}
