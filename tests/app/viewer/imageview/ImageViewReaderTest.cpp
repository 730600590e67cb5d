// The image view end to end: the camera API library through the core's device manager to a virtual reader in this
// private network namespace. The first frame rebuilds the reader's ROIs; drawn, moved and chessboard ROIs reach the
// reader's slots; a parameter-group load rebuilds; OCR and image ROIs; shapes locked while grabbing.

#include "ImageViewGestures.h"

#include "imageview/ChessBoarderROIWidget.h"
#include "imageview/RoiText.h"
#include "ui_ChessBoarderROIWidget.h"

#include <LxCommonGUI/LxRadioButton.h>
#include <LxCommonGUI/LxSpinBox.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeldata/QelImage.h>
#include <qeldata/QelPoint.h>
#include <qeldata/QelROI.h>
#include <qelimagewnd/TuvImageWnd.h>
#include <qeltest/CoreReaderFixture.h>

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

constexpr int kWait = 60000;

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

class ImageViewOverReader : public qeltest::CoreReaderTest {
protected:
    ImageViewOverReader() : CoreReaderTest("imageview-reader") {}
    void SetUp() override
    {
        CoreReaderTest::SetUp();
        if (setUpStopped())
            return;
        vykreadersim::ReaderConfig config = qeltest::coreReaderConfig(31, "IMGVIEW31");
        config.width = 800;
        config.height = 600;
        config.frameRate = 20;
        config.timeScale = 0.05;
        openReader(config);
        if (setUpStopped())
            return;
        view = imageviewtest::newViewOf(device);
    }
    void TearDown() override
    {
        delete view.data();
        CoreReaderTest::TearDown();
    }

    // The reader's geometry of code ROI n (selects it).
    QString codeRoi(int number) const
    {
        manager()->setParamInt(device, QStringLiteral("ROICurrentIndex"), number);
        return readString("ROIPosition");
    }
    void post(const QString& name, QVariantMap data = {})
    {
        data.insert(QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device));
        LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(name, data);
    }
    void drag(QPointF from, QPointF to) { imageviewtest::drag(view, from, to); }
    // Grabs until the view has shown a frame, checking the shapes' lock meanwhile, then stops.
    void showFirstFrame()
    {
        ASSERT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_OneByOne), 0);
        ASSERT_TRUE(QTest::qWaitFor([this] { return view->lastImage().Width() > 0; }, kWait));
        QApplication::processEvents();
        grabbingLocked = !view->codeRoiShapes().isEmpty();
        for (long shape : view->codeRoiShapes())
            grabbingLocked = grabbingLocked && !view->imageWindow()->isShapeMovable(shape);
        ASSERT_EQ(manager()->stopGrab(device), 0);
        QApplication::processEvents();
        view->imageWindow()->zoomReset();
        QApplication::processEvents();
    }

    QPointer<Image2DWnd> view;
    bool grabbingLocked = false;
};

TEST_F(ImageViewOverReader, RoisFollowTheReader)
{
    ASSERT_EQ(manager()->executeCMD(device, QStringLiteral("ROIClearAll")), 0);
    ASSERT_EQ(
        manager()->setParamString(device, QStringLiteral("ROIPosition"), QStringLiteral("10.00-20.00-110.00-220.00")),
        0);
    ASSERT_EQ(
        manager()->setParamString(device, QStringLiteral("ROIPosition"), QStringLiteral("300.00-30.00-400.00-130.00")),
        0);
    manager()->setParamInt(device, QStringLiteral("ROICurrentIndex"), 2);

    // The first frame rebuilds the reader's two ROIs and leaves its current index; grabbing locks them.
    showFirstFrame();
    ASSERT_EQ(view->codeRoiShapes().keys(), QList<int>({1, 2}));
    EXPECT_EQ(readInt("ROICurrentIndex"), 2);
    EXPECT_TRUE(grabbingLocked);
    EXPECT_TRUE(view->imageWindow()->isShapeMovable(view->codeRoiShapes()[1]));

    // A drawn rectangle fills the next slot; the draw number moves on.
    post(QStringLiteral("DrawCodeROI"), {{QStringLiteral("RoiType"), 0}});
    drag(QPointF(500, 300), QPointF(600, 380));
    ASSERT_EQ(view->codeRoiShapes().keys(), QList<int>({1, 2, 3}));
    EXPECT_EQ(readInt("ROICurrentIndex"), 3);
    EXPECT_EQ(readInt("ROIDrawIndex"), 4);
    EXPECT_TRUE(readString("ROIInUseIndexs").startsWith(QLatin1String("111")));
    const auto drawn = RoiText::parseRect(codeRoi(3));
    ASSERT_TRUE(drawn);
    EXPECT_NEAR(drawn->left, 500, 1);
    EXPECT_NEAR(drawn->bottom, 380, 1);

    // A move is stored through the modify form.
    drag(QPointF(550, 340), QPointF(570, 360));
    const auto moved = RoiText::parseRect(codeRoi(3));
    ASSERT_TRUE(moved);
    EXPECT_NEAR(moved->left, drawn->left + 20, 0.01);
    EXPECT_NEAR(moved->top, drawn->top + 20, 0.01);

    // A parameter-group load rebuilds from the reader's slots.
    manager()->setParamInt(device, QStringLiteral("ROICurrentIndex"), 1);
    ASSERT_EQ(manager()->executeCMD(device, QStringLiteral("ROIClearCurrent")), 0);
    post(QStringLiteral("UserSetLoad"));
    EXPECT_EQ(view->codeRoiShapes().keys(), QList<int>({2, 3}));

    // A 2 x 3 chessboard with rule 4: cells f c e b d a take the reader's numbers in turn (1, then 4 to 8).
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&answer] {
        if (auto* dialog = qobject_cast<ChessBoarderROIWidget*>(QApplication::activeModalWidget())) {
            answer.stop();
            dialog->form()->rowSpinBox->setValue(2);
            dialog->form()->columnSpinBox->setValue(3);
            dialog->form()->radioButton_4->setChecked(true);
            dialog->form()->confirmButton->click();
        }
    });
    answer.start();
    post(QStringLiteral("AddCodeMultiROI"));
    ASSERT_NE(view->chessBoarderShape(), -1);
    emit view->imageWindow()->SelectShapeIcon(view->chessBoarderShape(), 1);
    EXPECT_EQ(view->codeRoiShapes().keys(), QList<int>({1, 2, 3, 4, 5, 6, 7, 8}));
    // Grid (2,2)-(500,500): columns 166 wide, rows 249 high.
    const QStringList cells = {QStringLiteral("2.00-2.00-168.00-251.00"),     // a
                               QStringLiteral("168.00-2.00-334.00-251.00"),   // b
                               QStringLiteral("334.00-2.00-500.00-251.00"),   // c
                               QStringLiteral("2.00-251.00-168.00-500.00"),   // d
                               QStringLiteral("168.00-251.00-334.00-500.00"), // e
                               QStringLiteral("334.00-251.00-500.00-500.00")};
    QString order;
    for (int number : {1, 4, 5, 6, 7, 8})
        order += QChar('a' + cells.indexOf(codeRoi(number)));
    EXPECT_EQ(order, QStringLiteral("fcebda"));
}

TEST_F(ImageViewOverReader, OcrAndImageRoi)
{
    ASSERT_EQ(manager()->setParamBool(device, QStringLiteral("OCR"), true), 0);
    view->setIDevice(device);
    showFirstFrame();

    post(QStringLiteral("DrawCodeROI"), {{QStringLiteral("RoiType"), 1}});
    drag(QPointF(200, 200), QPointF(320, 260));
    ASSERT_EQ(view->ocrRoiShapes().size(), 1);
    const int number = view->ocrRoiShapes().firstKey();
    manager()->setParamInt(device, QStringLiteral("OCRROICurrentIndex"), number);
    const auto ocr = RoiText::parseRotatedRect(readString("OCRROIPosition"));
    ASSERT_TRUE(ocr);
    EXPECT_NEAR(ocr->centreX, 260, 2);
    EXPECT_NEAR(ocr->centreY, 230, 2);

    view->btnROI->click();
    drag(QPointF(20, 30), QPointF(220, 230));
    bool enabled = false;
    manager()->getParamBool(device, QStringLiteral("EnableImageROI"), enabled);
    EXPECT_TRUE(enabled);
    EXPECT_EQ(readString("ImageROIPosition"), QStringLiteral("20.00-30.00-220.00-230.00"));
    EXPECT_TRUE(view->btnROI->isChecked());

    // A rebuild finds both again; switching the image ROI off reaches the reader.
    post(QStringLiteral("UserSetLoad"));
    EXPECT_EQ(view->ocrRoiShapes().keys(), QList<int>({number}));
    EXPECT_NE(view->imageRoiShape(), -1);
    view->btnROI->click();
    manager()->getParamBool(device, QStringLiteral("EnableImageROI"), enabled);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(view->imageRoiShape(), -1);
}

} // namespace
