// The device page's "TriggerCfg" tab over a virtual reader in this private network namespace, reached through the
// camera API library and the core: the tab makes the trigger page of the program's own library, which shows the
// reader's trigger mode, writes the one chosen and opens the stop conditions for "Hold". Only the library's export
// and Qt's own classes are used here, as the program uses them.
#include "devicepage/DeviceWidget.h"

#include "GuiTestSupport.h"

#include <LxTriggerConfigWdg/LxTriggerConfigWdg.h>

#include <LxCommonGUI/LxBlockWidget.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeltest/CoreReaderFixture.h>

#include <QComboBox>
#include <QTabWidget>
#include <QThreadPool>

#include <memory>

namespace {

// The page's combo box of the reader feature that offers `entry`.
QComboBox* comboOffering(QWidget* page, const QString& entry)
{
    for (QComboBox* combo : page->findChildren<QComboBox*>())
        if (combo->property("valueList").toStringList().contains(entry))
            return combo;
    return nullptr;
}

class TriggerTabOverReader : public qeltest::CoreReaderTest {
protected:
    TriggerTabOverReader() : CoreReaderTest("triggerpage-tab") {}
    void SetUp() override
    {
        CoreReaderTest::SetUp();
        if (setUpStopped())
            return;
        vykreadersim::ReaderConfig config = qeltest::coreReaderConfig(44, "TRIGTAB44");
        config.width = 320;
        config.height = 240;
        openReader(config);
    }
    void TearDown() override
    {
        page.reset();
        QThreadPool::globalInstance()->waitForDone();
        CoreReaderTest::TearDown();
    }
    std::unique_ptr<DeviceWidget> page;
};

} // namespace

TEST_F(TriggerTabOverReader, ShowsTheReadersTriggerSettings)
{
    page = std::make_unique<DeviceWidget>(device, nullptr);
    page->resize(1400, 900);
    ASSERT_TRUE(lxtest::showAndWait(*page));
    auto* tabs = page->findChild<QTabWidget*>("solutionTabWidget");
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(3), "TriggerCfg");
    tabs->setCurrentIndex(3);
    auto* trigger = page->findChild<LxTriggerConfigWdg*>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_EQ(trigger->device(), device);
    ASSERT_TRUE(QTest::qWaitFor([&] { return trigger->isVisible(); }));

    QComboBox* mode = comboOffering(trigger, "Hold");
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->currentText(), "None") << "the reader's mode";
    EXPECT_TRUE(mode->isEnabled()) << "not grabbing";
    LxViewer::LxBlockWidget* stop = nullptr;
    for (LxViewer::LxBlockWidget* block : trigger->findChildren<LxViewer::LxBlockWidget*>())
        if (block->getTitleText() == "Trigger Stop Config")
            stop = block;
    ASSERT_NE(stop, nullptr);
    EXPECT_TRUE(stop->isHidden());

    mode->setCurrentIndex(mode->property("valueList").toStringList().indexOf("Hold"));
    std::string written;
    EXPECT_TRUE(reader->featureEnum("InputTriggerMode", written));
    EXPECT_EQ(written, "Hold");
    EXPECT_FALSE(stop->isHidden()) << "the stop conditions of a hold";
}
