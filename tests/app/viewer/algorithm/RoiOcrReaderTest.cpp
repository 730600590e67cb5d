// The decode ROI and OCR blocks end to end: the camera API library through the core's device manager to a virtual
// reader in this private network namespace. OCR on shows the block's OCR rows and the decode test reaches OK; with
// the image view of the reader, Draw lets the user draw a rectangle, whose "ShapeClicked" makes the ROI block show
// the reader's new numbers.

#include "algorithm/CodeRoiCfgWidget.h"
#include "algorithm/OcrCfgWidget.h"
#include "imageview/Image2DWnd.h"
#include "ui_Image2DWnd.h"

#include <paramrows/ParamPageWidgetItem.h>

#include <LxCommonGUI/LxToggleSwitch.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeldata/QelImage.h>
#include <qelimagewnd/TuvImageWnd.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>
#include <vykreadersim/VirtualReader.h>

#include <QApplication>
#include <QComboBox>
#include <QGraphicsView>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QSharedPointer>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace {

using namespace std::chrono_literals;
constexpr int kWait = 60000;

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

QString serialOf(Device* device)
{
    const _QEL_DEVICE_INFO_ info = manager()->getDeviceInfo(device);
    return QString::fromUtf8(info.transport.gige.serialNumber,
                             int(strnlen(info.transport.gige.serialNumber, sizeof info.transport.gige.serialNumber)));
}

ParamPageWidgetItem* rowOf(QWidget* block, const char* feature)
{
    for (ParamPageWidgetItem* row : block->findChildren<ParamPageWidgetItem*>())
        if (row->featureName() == QLatin1String(feature))
            return row;
    return nullptr;
}

class BlocksOverReader : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        m_cwd = std::make_unique<qeltest::ScopedCwd>(m_work.path());
        vykreadersim::ReaderConfig config;
        config.ip = "127.0.0.35";
        config.identity.serial = "ROIOCR35";
        config.identity.mac = {0x02, 0x56, 0x59, 0x4B, 0x00, 0x35};
        config.width = 800;
        config.height = 600;
        config.frameRate = 20;
        config.timeScale = 0.05;
        reader = std::make_unique<vykreadersim::VirtualReader>(config);
        std::string error;
        ASSERT_TRUE(reader->start(&error)) << error;
        ASSERT_TRUE(qeltest::waitUntil(
            [&] {
                for (Device* d : manager()->discoveryDevices(QelCam_TLType_Gige))
                    if (serialOf(d) == QLatin1String("ROIOCR35"))
                        device = d;
                return device != nullptr;
            },
            60s, 10ms));
        ASSERT_EQ(manager()->open(device), 0);
    }
    void TearDown() override
    {
        delete view.data();
        if (device) {
            if (manager()->isGrabbing(device))
                manager()->stopGrab(device);
            manager()->close(device);
        }
        if (reader)
            reader->stop();
        m_cwd.reset();
    }

    int readInt(const char* name) const
    {
        int value = -1, minimum = 0, maximum = 0, increment = 0;
        manager()->getParamInt(device, QLatin1String(name), value, minimum, maximum, increment);
        return value;
    }

    // The image view of the reader, showing one frame.
    void showView()
    {
        view = new Image2DWnd(nullptr);
        view->resize(1000, 800);
        view->setIDevice(device);
        view->show();
        QObject::connect(
            manager(), &LxViewer::IDeviceManager::imageUpdateExxx, view.data(),
            [this](IDevice from, QSharedPointer<QelImage> image, GeneralDisplayInfo, QList<DecodeDisplayInfo>) {
                if (from == device && image && image->Width() > 0)
                    view->updateImage(image.data());
            },
            Qt::BlockingQueuedConnection);
        ASSERT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_OneByOne), 0);
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->lastImage().Width() > 0; }, kWait));
        ASSERT_EQ(manager()->stopGrab(device), 0);
        QApplication::processEvents();
        view->imageWindow()->zoomReset();
        QApplication::processEvents();
    }
    void send(QEvent::Type type, QPointF scene, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        auto* graphics = view->form()->wdg2DImageWnd->findChild<QGraphicsView*>();
        QWidget* port = graphics->viewport();
        const QPoint local = graphics->mapFromScene(scene);
        QMouseEvent event(type, local, port->mapTo(port->window(), local), port->mapToGlobal(local), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(port, &event);
    }
    void drag(QPointF from, QPointF to)
    {
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= 4; ++i)
            send(QEvent::MouseMove, from + (to - from) * (i / 4.0), Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }

    qeltest::TempDir m_work{"roiocr-reader"};
    std::unique_ptr<qeltest::ScopedCwd> m_cwd;
    std::unique_ptr<vykreadersim::VirtualReader> reader;
    Device* device = nullptr;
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
