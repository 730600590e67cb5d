// Pictures of the image view: a frame with decode overlays and the reader's ROIs (code, OCR, image ROI), the view
// as a monitor cell with its floating tool bar, a chessboard grid laid over the frame, the chessboard dialog, and the
// single-save file dialog.
#include "qel/Screenshot.h"

#include "imageview/ChessBoarderROIWidget.h"
#include "imageview/Image2DWnd.h"

#include <lxviewercore/IConfigurationManager.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeldata/QelFont.h>
#include <qeldata/QelImage.h>
#include <qeldata/QelOverlay.h>
#include <qeldata/QelPoint.h>
#include <qeldata/QelPointArray.h>
#include <qeldata/QelVar.h>
#include "Scene.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QPushButton>
#include <QTimer>

#ifdef QEL_WITH_IN_MEMORY_READER
#include "qeltest/InMemoryReader.h"
#endif

namespace {

// Builds the scene of the variant and hands back its image. The corners and the text of a result
// are appended in the same pass, so with empty lists at the start the same index in both belongs
// to one code.
QelImage sceneImage(int variant, std::vector<std::array<QPointF, 4>>* corners, QStringList* texts)
{
    const auto scene = vykreadersim::makeScene(1280, 1024, variant);
    for (const vykreadersim::DecodeResult& result : scene->results) {
        std::array<QPointF, 4> c;
        for (int i = 0; i < 4; ++i)
            c[std::size_t(i)] = QPointF(result.corners[i][0], result.corners[i][1]);
        corners->push_back(c);
        texts->append(QString::fromStdString(result.text));
    }
    // The image is given a pointer to the scene's pixels, and the const_cast is there because the
    // constructor takes a non-const one. With one 8-bit channel a row of 1280 pixels takes 1280
    // bytes, so the width serves for both arguments.
    return QelImage(const_cast<unsigned char*>(scene->pixels.data()), int(scene->width), int(scene->height),
                    int(scene->width), 1, QelImage_8U);
}

// A frame with its results drawn as the device page draws them.
void showFrame(Image2DWnd& view, int variant)
{
    std::vector<std::array<QPointF, 4>> corners;
    QStringList texts;
    QelImage image = sceneImage(variant, &corners, &texts);
    view.updateImage(&image);
    // Overlays of an earlier frame are removed first, so that the ones added below belong to this
    // image alone.
    view.clearResultOverlays();
    // The family name is held in a variable of its own because constData() points into it, and the
    // pointer must stay valid while the fonts in the loop are made.
    const QByteArray family = QFont().defaultFamily().toUtf8();
    for (std::size_t i = 0; i < corners.size(); ++i) {
        QelPointArray points;
        for (const QPointF& p : corners[i]) {
            QelPoint q(p.x(), p.y());
            points.Append(q);
        }
        QelOverlay shape, text;
        shape.GenPolygon(points);
        shape.SetPen(0, 255, 0, 2);
        QelFont font(QelVar(family.constData()), 20);
        // The text starts 30 pixels above the third corner, since y grows downwards in the image:
        // a corner at y = 400 puts it at y = 370.
        QelPoint at(corners[i][2].x(), corners[i][2].y() - 30);
        const QByteArray utf8 = texts[int(i)].toUtf8();
        text.GenText(at, utf8.constData(), font);
        text.SetPen(0, 255, 0, 1);
        view.showResultOverlays(shape, text);
    }
    // The zoom is fitted after the image is set, and the events are then worked off so that the
    // view has settled before the caller takes its picture.
    view.ZoomFitWnd();
    QApplication::processEvents();
}

// Sets up the reader's ROI values first, then gives the opened device to the view, shows a frame
// and takes the picture. The values have to be in place before setIDevice, so that they are there
// whenever the view reads them. Without the in-memory reader the function does nothing.
void viewWithRois()
{
#ifdef QEL_WITH_IN_MEMORY_READER
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader();
    Device* device = readers.discover().first();
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->open(device);
    const QStringList code = {QStringLiteral("60.00-60.00-520.00-420.00"), QStringLiteral("700.00-500.00-1180.00-940.00")};
    reader.setValue(QStringLiteral("ROIValidCount"), qint64(2));
    reader.setValue(QStringLiteral("ROIMaxNum"), qint64(10));
    // One character stands for one ROI, ten in all as in ROIMaxNum. The two ones, at the first and
    // third place, agree with ROIValidCount and with the indexes 1 and 3 answered below; the four
    // settings must be changed together.
    reader.setValue(QStringLiteral("ROIInUseIndexs"), QStringLiteral("1010000000"));
    // Imitates a reader that shows one ROI at a time: writing the index puts that ROI's rectangle
    // into ROIPosition. Index 1 gives the first string, 3 the second, and any other an empty one.
    // The lambda holds its own copy of the list.
    reader.onWrite(QStringLiteral("ROICurrentIndex"), [code](qeltest::InMemoryReader& r, const QVariant& v) {
        r.setValue(QStringLiteral("ROIPosition"), v.toInt() == 1 ? code[0] : v.toInt() == 3 ? code[1] : QString());
    });
    reader.setValue(QStringLiteral("OCR"), true);
    reader.setValue(QStringLiteral("OCRROIValidCount"), qint64(1));
    reader.setValue(QStringLiteral("OCRROIMaxNum"), qint64(5));
    // Five places as in OCRROIMaxNum, with one in use, the second. As there is a single OCR ROI,
    // its position is a fixed value and needs no handler on the index.
    reader.setValue(QStringLiteral("OCRROIInUseIndexs"), QStringLiteral("01000"));
    reader.setValue(QStringLiteral("OCRROIPosition"), QStringLiteral("640.00-200.00-360.00-90.00-15.00"));
    for (const char* name : {"ROIValidCount", "ROIMaxNum", "ROIInUseIndexs", "OCRROIValidCount", "OCRROIMaxNum",
                             "OCRROIInUseIndexs", "OCRROICurrentIndex", "OCRROIPosition"})
        reader.setAccess(QLatin1String(name), QelCam_NodeAccessMode_RW);
    reader.setValue(QStringLiteral("EnableImageROI"), true);
    reader.setAccess(QStringLiteral("ImageROIPosition"), QelCam_NodeAccessMode_RW);
    reader.setValue(QStringLiteral("ImageROIPosition"), QStringLiteral("20.00-20.00-1260.00-1000.00"));

    Image2DWnd view(nullptr);
    view.resize(900, 700);
    // The device is set before the view is shown and before the frame comes, so the first picture
    // can already hold both the ROIs and the decode overlays.
    view.setIDevice(device);
    view.show();
    showFrame(view, 0);
    qel::saveScreenshot(view, QStringLiteral("Image2DWnd"));

    // The chessboard grid of 3 x 4 cells over the frame, with its confirm and cancel icons.
    QMetaObject::invokeMethod(&view, "onChessBoarderSelected", Q_ARG(int, 3), Q_ARG(int, 4), Q_ARG(int, 1));
    // The pending events are worked off so that the grid is laid out before the second picture.
    // The frame and the ROIs of the first picture are still in the view.
    QApplication::processEvents();
    qel::saveScreenshot(view, QStringLiteral("Image2DWnd_chessboard"));
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->close(device);
#endif
}

// Needs no device: the title and the figures are set as plain text, so this picture is also made
// in a build without the in-memory reader.
void monitorCell()
{
    Image2DWnd view(nullptr);
    view.resize(640, 480);
    view.show();
    view.setMonitorMode(1);
    view.setDeviceTitle(QStringLiteral("192.168.1.20(Reader A)"));
    view.setDecodeResultText(QStringLiteral("Decode rate:98 Decode number:120 Decoded number: 118 Undecode number:2"));
    showFrame(view, 1);
    // No real cursor enters the view during a run, so an Enter event is sent by hand to bring up
    // what the view shows under the mouse. It comes after the frame, just before the picture.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&view, &enter);
    QApplication::processEvents();
    qel::saveScreenshot(view, QStringLiteral("Image2DWnd_monitor"));
}

void chessBoarderDialog()
{
    ChessBoarderROIWidget dialog(nullptr);
    dialog.setAdjustDialogSizeEnable(false);
    dialog.setButtonTypes(LxViewer::LxBaseWidget::CloseButton);
    dialog.resize(400, 280);
    dialog.setAvailableRoiCount(198);
    qel::saveScreenshot(dialog, QStringLiteral("ChessBoarderROIWidget"));
}

// The single-save button's file dialog, with JPG as the stored image format (and no folder of its own to save to).
void saveFileDialog()
{
    // The configuration is shared by the whole program, so both values are read before they are
    // changed and put back at the end. Otherwise the later pictures would be taken with the
    // changed ones.
    auto* settings = LxViewer::Singleton<LxViewer::IConfigurationManager>::getInstance();
    const QVariant automatic = settings->getConfigurationValue(QStringLiteral("ImagePathAuto"));
    const QVariant format = settings->getConfigurationValue(QStringLiteral("ImageFormat"));
    settings->setConfigurationValue(QStringLiteral("ImagePathAuto"), 0, false);
    settings->setConfigurationValue(QStringLiteral("ImageFormat"), 1, false);
    Image2DWnd view(nullptr);
    view.resize(640, 480);
    view.show();
    showFrame(view, 0);
    // The click further down does not return while the modal file dialog is open, so the picture
    // has to be taken from inside the dialog's event loop. This timer does that, looking every 5
    // ms for a modal dialog.
    auto* timer = new QTimer(&view);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // Ticks that come before the dialog is on the screen do nothing, and the next one looks
        // again.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before the picture is taken, so that no further tick handles the same dialog if
        // events run meanwhile.
        timer->stop();
        dialog->resize(760, 460);
        qel::saveScreenshot(*dialog, QStringLiteral("Image2DWnd_SaveFile"));
        // Rejecting closes the dialog with no file chosen and lets the click below return.
        dialog->reject();
    });
    // Must run before the click, since nothing after the click is reached until the dialog has
    // been closed.
    timer->start();
    view.btnSingleSave->click();
    settings->setConfigurationValue(QStringLiteral("ImagePathAuto"), automatic, false);
    settings->setConfigurationValue(QStringLiteral("ImageFormat"), format, false);
}

} // namespace

// The image view's pictures, called by the program's screenshot entry.
void renderImageViewScreenshots()
{
    viewWithRois();
    monitorCell();
    chessBoarderDialog();
    saveFileDialog();
}
