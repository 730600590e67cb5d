// The decoding page end to end: the camera API library through the core's device manager to a virtual reader in
// this private network namespace. Tiles and titles switch the reader's code types, and the parameter rows of a code
// family come and go as the reader offers them; a write that never reaches the reader springs its tile back.

#include "algorithm/AlgorithmCfgWidget.h"
#include "algorithm/CodeItemWidget.h"
#include "algorithm/CodeParamCfgWidget.h"
#include "algorithm/CodeTypeWidget.h"

#include "ui_AlgorithmCfgWidget.h"

#include <paramrows/ParamPageWidgetItem.h>

#include <LxCommonGUI/LxBlockWidget.h>
#include <LxCommonGUI/LxMultiCheckTitleWidget.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeltest/CoreReaderFixture.h>
#include <vykreadersim/GevProtocol.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

constexpr int kWait = 60000; // ms: a discovery, an open or a refused write on a loaded machine

class DecodingOverReader : public qeltest::CoreReaderTest {
protected:
    DecodingOverReader() : CoreReaderTest("decoding-reader") {}
    void SetUp() override
    {
        CoreReaderTest::SetUp();
        if (setUpStopped())
            return;
        vykreadersim::ReaderConfig config = qeltest::coreReaderConfig(36, "DECODE36");
        config.width = 320;
        config.height = 240;
        openReader(config);
        if (setUpStopped())
            return;
        page = std::make_unique<AlgorithmCfgWidget>();
        page->setIDevice(device);
        for (LxViewer::LxBlockWidget* frame : page->findChildren<LxViewer::LxBlockWidget*>())
            frame->setExpanded(frame == page->ui->codeTypeFrame || frame == page->ui->codeParamCfgFrame);
        page->resize(872, 2400);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }
    void TearDown() override
    {
        page.reset();
        CoreReaderTest::TearDown();
    }

    CodeItemWidget* tile(const char* feature) const
    {
        for (CodeItemWidget* tile : page->codeTypeWidget->tiles())
            if (tile->featureName() == QLatin1String(feature))
                return tile;
        return nullptr;
    }
    void click(const char* feature)
    {
        CodeItemWidget* target = tile(feature);
        page->ui->algScrollArea->ensureWidgetVisible(target);
        QTest::mouseClick(target->button(), Qt::LeftButton);
    }
    void clickTitle(LxViewer::LxMultiCheckTitleWidget* title)
    {
        page->ui->algScrollArea->ensureWidgetVisible(title);
        QTest::mouseClick(title->findChild<QCheckBox*>(QStringLiteral("LxMultiCheckTitleWidgetCheckBox")),
                          Qt::LeftButton);
    }
    // Whether the row of the feature is offered, once the page has settled.
    bool shown(const char* feature) const
    {
        for (ParamPageWidgetItem* row : page->findChildren<ParamPageWidgetItem*>())
            if (row->featureName() == QLatin1String(feature))
                return !row->isHidden();
        ADD_FAILURE() << "no row " << feature;
        return false;
    }
    // Waits until the rows of the features show as `on` says.
    bool rowsBecome(std::initializer_list<const char*> features, bool on) const
    {
        return QTest::qWaitFor(
            [&] {
                for (const char* feature : features)
                    if (shown(feature) != on)
                        return false;
                return true;
            },
            kWait);
    }
    int64_t feature(const char* name) const
    {
        int64_t value = -1;
        EXPECT_TRUE(reader->featureInt(name, value)) << name;
        return value;
    }

    std::unique_ptr<AlgorithmCfgWidget> page;
};

} // namespace

TEST_F(DecodingOverReader, TilesMakeTheirParameterRowsComeAndGo)
{
    // The reader's power-up code types: Code 128, QR Code, DataMatrix.
    ASSERT_TRUE(tile("CODE128")->isChecked());
    EXPECT_EQ(page->codeTypeWidget->barcodeTitle()->getCheckState(), Qt::PartiallyChecked);
    ASSERT_TRUE(rowsBecome({"DecodeDirection", "BarcodeDecodeMode", "QRVersion", "DataMatrixSubType"}, true));
    EXPECT_TRUE(rowsBecome({"Code39Check", "MQRVersion", "PDF417Polarity", "MQRCodeNum", "PDF417CodeNum"}, false));

    click("CODE39");
    EXPECT_EQ(feature("CODE39"), 1);
    EXPECT_TRUE(rowsBecome({"Code39Check", "EnableCode32", "Code39Ascii"}, true));
    click("MICROQR");
    EXPECT_TRUE(rowsBecome({"MQRPolarity", "MQRVersion", "MQRMirror", "MQRCodeTimeout", "MQRCodeNum"}, true));
    EXPECT_EQ(page->codeTypeWidget->twoDimensionalTitle()->getCheckState(), Qt::Checked);

    // The 2D title switches its whole group off, and the rows go with it.
    clickTitle(page->codeTypeWidget->twoDimensionalTitle());
    EXPECT_EQ(feature("QRCODE"), 0);
    EXPECT_EQ(feature("MICROQR"), 0);
    EXPECT_EQ(feature("DATAMATRIX"), 0);
    EXPECT_TRUE(rowsBecome({"QRVersion", "MQRVersion", "DataMatrixSubType", "QRCodeNum", "DataMatrixNum"}, false));
    click("PDF417");
    EXPECT_TRUE(rowsBecome({"PDF417Polarity", "PDF417Mirror", "PDF417CodeTimeout", "PDF417CodeNum"}, true));
    click("CODE39");
    EXPECT_TRUE(rowsBecome({"Code39Check"}, false));
    EXPECT_TRUE(rowsBecome({"BarcodeDecodeMode"}, true)); // Code 128 is still on
}

TEST_F(DecodingOverReader, WriteThatNeverReachesTheReaderSpringsTheTileBack)
{
    ASSERT_FALSE(tile("PDF417")->isChecked());
    vykreadersim::AckRule lost;
    lost.command = vykreadersim::gev::WriteRegCmd;
    lost.address = reader->featureAddress("PDF417");
    ASSERT_NE(lost.address, 0u);
    lost.action = vykreadersim::AckRule::Action::Ignore;
    reader->addAckRule(lost);
    click("PDF417");
    EXPECT_FALSE(tile("PDF417")->isChecked());
    EXPECT_EQ(feature("PDF417"), 0);
    EXPECT_EQ(page->codeTypeWidget->stackedTitle()->getCheckState(), Qt::Unchecked);
    QApplication::processEvents();
    EXPECT_FALSE(shown("PDF417Polarity"));

    // Once writes get through again, the same click takes.
    reader->clearAckRules();
    click("PDF417");
    EXPECT_TRUE(tile("PDF417")->isChecked());
    EXPECT_EQ(feature("PDF417"), 1);
    EXPECT_TRUE(rowsBecome({"PDF417Polarity"}, true));
}
