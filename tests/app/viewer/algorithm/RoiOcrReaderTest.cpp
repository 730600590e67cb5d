// The decode ROI and OCR blocks end to end: the camera API library through the core's device manager to a virtual
// reader in this private network namespace. OCR on shows the block's OCR rows and the decode test reaches OK; with
// the image view of the reader, Draw lets the user draw a rectangle, whose "ShapeClicked" makes the ROI block show
// the reader's new numbers.

#include "algorithm/CodeRoiCfgWidget.h"
#include "algorithm/OcrCfgWidget.h"
#include "ImageViewGestures.h"

#include <paramrows/ParamPageWidgetItem.h>

#include <LxCommonGUI/LxToggleSwitch.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeldata/QelImage.h>
#include <qelimagewnd/TuvImageWnd.h>
#include <qeltest/CoreReaderFixture.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

using namespace std::chrono_literals;
constexpr int kWait = 60000;

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

ParamPageWidgetItem* rowOf(QWidget* block, const char* feature)
{
    for (ParamPageWidgetItem* row : block->findChildren<ParamPageWidgetItem*>())
        if (row->featureName() == QLatin1String(feature))
            return row;
    return nullptr;
}

class BlocksOverReader : public qeltest::CoreReaderTest {
protected:
    BlocksOverReader() : CoreReaderTest("roiocr-reader") {}
    void SetUp() override
    {
        CoreReaderTest::SetUp();
        if (setUpStopped())
            return;
        vykreadersim::ReaderConfig config = qeltest::coreReaderConfig(35, "ROIOCR35");
        config.width = 800;
        config.height = 600;
        config.frameRate = 20;
        config.timeScale = 0.05;
        openReader(config);
    }
    void TearDown() override
    {
        delete view.data();
        CoreReaderTest::TearDown();
    }

    // The image view of the reader, showing one frame.
    void showView()
    {
        view = imageviewtest::newViewOf(device);
        ASSERT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_OneByOne), 0);
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->lastImage().Width() > 0; }, kWait));
        ASSERT_EQ(manager()->stopGrab(device), 0);
        QApplication::processEvents();
        view->imageWindow()->zoomReset();
        QApplication::processEvents();
    }
    void drag(QPointF from, QPointF to) { imageviewtest::drag(view, from, to); }

    QPointer<Image2DWnd> view;
};

TEST_F(BlocksOverReader, OcrShowsItsRowsAndTheDecodeTestReachesOk)
{
    ASSERT_EQ(manager()->setParamBool(device, QStringLiteral("OCR"), false), 0);
    OcrCfgWidget block(device, nullptr);
    block.resize(420, 700);
    block.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&block));
    // OCR off: the reader offers none of the OCR rows but the switch, and the block shows neither custom row.
    EXPECT_FALSE(rowOf(&block, "OCR")->isHidden());
    EXPECT_TRUE(rowOf(&block, "OCRMode")->isHidden());
    EXPECT_TRUE(block.ocrRoiRow()->isHidden());
    EXPECT_TRUE(block.decodeTestRow()->isHidden());

    // The user switches OCR on: the rows come, "OCR ROI" with them.
    auto* toggle = rowOf(&block, "OCR")->editorWidget()->findChild<LxViewer::LxToggleSwitch*>();
    ASSERT_NE(toggle, nullptr);
    QTest::mouseClick(toggle, Qt::LeftButton);
    ASSERT_TRUE(toggle->getIsToggled());
    for (const char* feature :
         {"OCRMode", "OCRNumThreshold", "OCRHorizontalGapRate", "OCRUseClassify", "OCRRemoveSpace", "OCRIsContainCN",
          "OCRROIRecognitionMode", "OCRROIDecodeType", "OCRROIClearAll", "OCRROICurrentIndex", "OCRROIClearCurrent"})
        EXPECT_FALSE(rowOf(&block, feature)->isHidden()) << feature;
    EXPECT_FALSE(block.ocrRoiRow()->isHidden());
    EXPECT_TRUE(block.decodeTestRow()->isHidden());

    // Follow-decode mode (no OCR ROI yet: no question) shows the decode test.
    auto* mode = qobject_cast<QComboBox*>(block.recognitionModeRow()->editorWidget());
    mode->setCurrentIndex(1);
    QString written;
    QList<QString> entries;
    manager()->getParamEnum(device, QStringLiteral("OCRROIRecognitionMode"), written, entries);
    EXPECT_EQ(written, "OCRFollowDecode");
    ASSERT_FALSE(block.decodeTestRow()->isHidden());

    auto* test = block.findChild<QPushButton*>(QStringLiteral("recognitionButton"));
    QTest::mouseClick(test, Qt::LeftButton);
    EXPECT_TRUE(block.decodeTestRunning());
    EXPECT_EQ(readInt("StartMode"), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !block.decodeTestRunning(); }, kWait));
    EXPECT_EQ(block.recognitionResult(), 1);
    EXPECT_EQ(block.findChild<QLabel*>(QStringLiteral("recognitionText"))->text(), "OK");
}

TEST_F(BlocksOverReader, DrawnRectangleShowsTheReadersNewNumbers)
{
    ASSERT_EQ(manager()->executeCMD(device, QStringLiteral("ROIClearAll")), 0);
    showView();
    CodeRoiCfgWidget block(device, nullptr);
    block.resize(400, 300);
    block.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&block));
    auto* current = qobject_cast<QSpinBox*>(rowOf(&block, "ROICurrentIndex")->editorWidget());
    auto* drawIndex = qobject_cast<QSpinBox*>(rowOf(&block, "ROIDrawIndex")->editorWidget());
    ASSERT_NE(current, nullptr);
    ASSERT_NE(drawIndex, nullptr);
    const int number = drawIndex->value();
    ASSERT_GE(number, 1);

    QTest::mouseClick(block.drawButtonWidget(), Qt::LeftButton);
    drag(QPointF(300, 200), QPointF(420, 300));
    ASSERT_TRUE(view->codeRoiShapes().contains(number));
    // The view posted "ShapeClicked": the block re-read the reader's numbers.
    EXPECT_EQ(readInt("ROICurrentIndex"), number);
    EXPECT_EQ(current->value(), number);
    EXPECT_EQ(drawIndex->value(), readInt("ROIDrawIndex"));
    EXPECT_NE(drawIndex->value(), number);

    // Clear current through the block: the view removes the shape and the reader's slot.
    QTest::mouseClick(qobject_cast<QPushButton*>(rowOf(&block, "ROIClearCurrent")->editorWidget()), Qt::LeftButton);
    EXPECT_FALSE(view->codeRoiShapes().contains(number));
    EXPECT_EQ(drawIndex->value(), readInt("ROIDrawIndex"));
}

// An OCR ROI drawn through the OCR block in stand-alone mode; the switch to follow-decode mode asks first, and
// Confirm clears the drawn ROI on the view and the reader and writes the chosen mode.
TEST_F(BlocksOverReader, OcrRoiDrawnThenClearedByTheModeSwitch)
{
    ASSERT_EQ(manager()->setParamBool(device, QStringLiteral("OCR"), true), 0);
    ASSERT_EQ(manager()->setParamEnum(device, QStringLiteral("OCRROIRecognitionMode"), QStringLiteral("OCRAlone")), 0);
    ASSERT_EQ(manager()->executeCMD(device, QStringLiteral("OCRROIClearAll")), 0);
    showView();
    OcrCfgWidget block(device, nullptr);
    block.resize(420, 700);
    block.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&block));

    QTest::mouseClick(block.findChild<QPushButton*>(QStringLiteral("drawButton")), Qt::LeftButton);
    drag(QPointF(200, 200), QPointF(320, 260));
    ASSERT_EQ(view->ocrRoiShapes().size(), 1);
    EXPECT_EQ(readInt("OCRROIValidCount"), 1);
    auto* current = qobject_cast<QSpinBox*>(rowOf(&block, "OCRROICurrentIndex")->editorWidget());
    EXPECT_EQ(current->value(), view->ocrRoiShapes().firstKey());

    QTimer answer;
    answer.setInterval(5);
    bool asked = false;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (QWidget* box = QApplication::activeModalWidget()) {
            answer.stop();
            asked = true;
            QTest::mouseClick(box->findChild<QPushButton*>(QStringLiteral("confirmButton")), Qt::LeftButton);
        }
    });
    answer.start();
    qobject_cast<QComboBox*>(block.recognitionModeRow()->editorWidget())->setCurrentIndex(1);
    EXPECT_TRUE(asked);
    EXPECT_TRUE(view->ocrRoiShapes().isEmpty());
    EXPECT_EQ(readInt("OCRROIValidCount"), 0);
    QString mode;
    QList<QString> entries;
    manager()->getParamEnum(device, QStringLiteral("OCRROIRecognitionMode"), mode, entries);
    EXPECT_EQ(mode, "OCRFollowDecode");
    EXPECT_FALSE(block.decodeTestRow()->isHidden());
}

} // namespace
