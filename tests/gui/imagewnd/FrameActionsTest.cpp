// What the frame does: zoom steps, captures, loading an image, draw-mode choice and the pixel read-out.
#include "ImageWndTestSupport.h"

#include "scene/EventThread.h"
#include "tools/ODTextTool.h"
#include "window/ButtonToolbar.h"
#include "window/Statusbar.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

using namespace imagewndtest;

namespace {

// Without an image zoomIn and zoomFitWnd still answer 0 and still emit buttonClicked, with 1 and
// 3; only the ratio stays put. A caller cannot tell from the return value that nothing was zoomed.
TEST(FrameActions, ZoomStepsNeedAnImage)
{
    HostedWindow w;
    QSignalSpy clicked(&w.wnd, &TuvImageWnd::buttonClicked);
    const double start = w.scene()->zoomRatio();
    EXPECT_EQ(w.wnd.zoomIn(), 0);
    EXPECT_EQ(w.wnd.zoomFitWnd(), 0);
    EXPECT_EQ(w.scene()->zoomRatio(), start);
    ASSERT_EQ(clicked.count(), 2);
    EXPECT_EQ(clicked.at(0).at(0).value<long>(), 1);
    EXPECT_EQ(clicked.at(1).at(0).value<long>(), 3);
    // An explicit scale works without an image.
    EXPECT_EQ(w.wnd.zoom(2.0), 0);
    EXPECT_EQ(w.scene()->zoomRatio(), 2.0);

    QelImage image = monoImage(2000, 1000);
    ASSERT_EQ(w.wnd.setBackground(image), 0);
    // One step is a factor of 1.25: in gives 1.0 * 1.25, out gives 1.0 / 1.25 = 0.8. fitScale() is
    // read once, while this table is built and not when the step runs, so the image has to be set
    // before it.
    struct Step {
        std::function<long()> call;
        double from;
        double to;
        ZoomMode mode;
    } steps[] = {
        {[&] { return w.wnd.zoomIn(); }, 1.0, 1.25, ZoomedIn},
        {[&] { return w.wnd.zoomOut(); }, 1.0, 0.8, ZoomedOut},
        {[&] { return w.wnd.zoomReset(); }, 0.3, 1.0, OneToOne},
        {[&] { return w.wnd.zoomFitWnd(); }, 1.0, w.background()->fitScale(), FitWindow},
    };
    for (const Step& s : steps) {
        // Each step starts from its own ratio. Without this the steps would compound: zooming out
        // from the 1.25 left by the first step would end at 1.0, not 0.8.
        w.wnd.zoom(s.from);
        EXPECT_EQ(s.call(), 0);
        EXPECT_NEAR(w.scene()->zoomRatio(), s.to, 1e-6);
        EXPECT_EQ(w.background()->zoomMode(), s.mode);
    }
    // The float strip's zoom buttons take the same road.
    w.wnd.zoom(1.0);
    QSignalSpy fromStrip(&w.wnd, &TuvImageWnd::buttonClicked);
    emit w.view()->ZoomInPushButtonClicked(true);
    EXPECT_NEAR(w.scene()->zoomRatio(), 1.25, 1e-6);
    EXPECT_EQ(fromStrip.count(), 1);
}

// The capture covers the part of the view that shows the image.
TEST(FrameActions, CapturesCoverTheShownImage)
{
    HostedWindow w(QSize(300, 300));
    w.bare();
    QelImage none;
    EXPECT_EQ(w.wnd.screenshot(&none), -1); // nothing shown yet
    QelImage image = monoImage(100, 50, 80);
    ASSERT_EQ(w.wnd.setBackground(image), 0);
    w.wnd.move(0, 0, 300, 300);
    // Read after move(), which resizes the frame and with it the view that the second case depends
    // on.
    const QSize view = w.view()->size();
    // The 100x50 image at zoom 2 covers 200x100. At zoom 4 it would be 400 wide, more than the 300
    // pixel window, so the width is cut to the view's while the height of 200 still fits.
    struct Case {
        double zoom;
        QSize size;
    } cases[] = {{2.0, {200, 100}}, {4.0, {std::min(400, view.width()), 200}}, {1.0, {100, 50}}};
    for (const Case& c : cases) {
        w.wnd.zoom(c.zoom);
        QelImage captured;
        ASSERT_EQ(w.wnd.screenshot(&captured), 0);
        EXPECT_EQ(QSize(captured.Width(), captured.Height()), c.size) << c.zoom;
        EXPECT_EQ(captured.Channels(), 4);
    }
    // At zoom 2 in this view the image's centre is captured as its own grey.
    w.wnd.zoom(2.0);
    QelImage captured;
    w.wnd.screenshot(&captured);
    // at() takes the row first: row 50, column 100 is the middle of the 200x100 capture and shows
    // image pixel (50, 25).
    EXPECT_EQ(captured.Mat().at<cv::Vec4b>(50, 100)[0], 80);
}

TEST(FrameActions, CapturesToFiles)
{
    HostedWindow w;
    QTemporaryDir dir;
    const QByteArray plain = QDir(dir.path()).filePath("capture").toUtf8();
    const QByteArray png = QDir(dir.path()).filePath("capture.png").toUtf8();
    EXPECT_EQ(w.wnd.screenshot(plain.constData()), -1); // no image: nothing written
    EXPECT_FALSE(QFile::exists(QString::fromUtf8(plain)));

    QelImage image = monoImage(64, 48, 200);
    ASSERT_EQ(w.wnd.setBackground(image), 0);
    EXPECT_EQ(w.wnd.screenshot(plain.constData()), 0);
    QFile jpeg(QString::fromUtf8(plain));
    ASSERT_TRUE(jpeg.open(QIODevice::ReadOnly));
    EXPECT_TRUE(jpeg.read(3).startsWith("\xFF\xD8\xFF")); // JPEG under the exact name
    EXPECT_EQ(w.wnd.screenshot(png.constData()), 0);
    QFile pngFile(QString::fromUtf8(png));
    ASSERT_TRUE(pngFile.open(QIODevice::ReadOnly));
    // A PNG signature opens with one byte that is no letter and then the three letters, hence four
    // bytes are read and only their end is compared.
    EXPECT_TRUE(pngFile.read(4).endsWith("PNG"));
    // A file that cannot be written is reported.
    const QByteArray nowhere = QDir(dir.path()).filePath("missing/folder/capture.png").toUtf8();
    EXPECT_EQ(w.wnd.screenshot(nowhere.constData()), -1);
}

// The load button remembers the folder of the last image; an unreadable file leaves the shown image.
TEST(FrameActions, LoadingAnImage)
{
    HostedWindow w;
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("frame.png");
    QelImage saved = rampImage(40, 30);
    ASSERT_TRUE(saved.SaveImage(file.toUtf8().constData(), 0));
    QStringList folders;
    QString answer = file;
    // The chooser is set on the class, not on one window, and this one holds references to the
    // test's locals, so it must be taken off before they go out of scope. As it reads answer by
    // reference, changing that string below changes what the next dialog returns.
    CMainWindow::setFileChooserForTesting(
        [&](QWidget*, const QString& caption, const QString& folder, const QString& filter) {
            folders << folder;
            EXPECT_EQ(caption, QStringLiteral("Open File"));
            EXPECT_EQ(filter, QStringLiteral("Image (*.png *.bmp *.jpg)"));
            return answer;
        });
    QSignalSpy clicked(&w.wnd, &TuvImageWnd::buttonClicked);
    QPushButton* load = w.frame()->toolbar()->button(0);
    QTest::mouseClick(load, Qt::LeftButton, {}, load->rect().center());
    EXPECT_EQ(w.background()->sourceSize(), QSize(40, 30));
    EXPECT_EQ(w.background()->displayedImage().size(), QSize(40, 30));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<long>(), 0);

    answer = QDir(dir.path()).filePath("not-an-image.png");
    QFile junk(answer);
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("junk");
    junk.close();
    QTest::mouseClick(load, Qt::LeftButton, {}, load->rect().center());
    EXPECT_EQ(w.background()->sourceSize(), QSize(40, 30));
    // The first dialog opens at the root, the second in the folder of the file loaded before it.
    // The list grows by one per dialog, so this also shows that each click asked once.
    EXPECT_EQ(folders, (QStringList{QDir::rootPath(), dir.path()}));
    CMainWindow::setFileChooserForTesting(nullptr);
}

// The frame's texts come from the translations the programs install.
TEST(FrameActions, OpenDialogSpeaksTheUsersLanguage)
{
    QTranslator chinese;
    ASSERT_TRUE(chinese.load(QStringLiteral(":/translations/QelImageWnd_zh_CN.qm")));
    QCoreApplication::installTranslator(&chinese);
    HostedWindow w;
    QString caption;
    CMainWindow::setFileChooserForTesting([&](QWidget*, const QString& c, const QString&, const QString&) {
        caption = c;
        return QString();
    });
    QPushButton* load = w.frame()->toolbar()->button(0);
    QTest::mouseClick(load, Qt::LeftButton, {}, load->rect().center());
    // The chooser and the translator both act on the whole process. Left in place they would reach
    // later tests, and LoadingAnImage expects the English caption.
    CMainWindow::setFileChooserForTesting(nullptr);
    QCoreApplication::removeTranslator(&chinese);
    EXPECT_EQ(caption, QString::fromUtf8("打开文件"));
}

TEST(FrameActions, DrawModeChoices)
{
    HostedWindow w;
    ImageCtrlScene* scene = w.scene();
    // Without an image nothing changes.
    EXPECT_EQ(w.wnd.drawRect(), 0);
    EXPECT_EQ(scene->drawMode(), 0);
    QPushButton* circle = w.frame()->toolbar()->button(9);
    QTest::mouseClick(circle, Qt::LeftButton, {}, circle->rect().center());
    EXPECT_EQ(scene->drawMode(), 0);

    QelImage image = monoImage(100, 80);
    ASSERT_EQ(w.wnd.setBackground(image), 0);
    w.wnd.drawRotateRect();
    EXPECT_EQ(scene->drawMode(), int(TuvImageWnd::DrawRotateRect));
    EXPECT_EQ(w.view()->viewport()->cursor().shape(), Qt::CrossCursor);
    QTest::mouseClick(circle, Qt::LeftButton, {}, circle->rect().center());
    EXPECT_EQ(scene->drawMode(), int(TuvImageWnd::DrawCircle));

    // A polygon in the making keeps its tool: another choice only changes the cursor.
    w.wnd.drawPolygon();
    EXPECT_EQ(scene->drawMode(), int(TuvImageWnd::DrawPolygon));
    w.wnd.resetDraw();
    EXPECT_EQ(scene->drawMode(), int(TuvImageWnd::DrawPolygon));
    EXPECT_EQ(w.view()->viewport()->cursor().shape(), Qt::ArrowCursor);
    // The facade's own calls do not leave polygon mode, as resetDraw() just showed, so the scene
    // is set back directly. Otherwise drawLine() at the end would not get its mode.
    scene->setDrawMode(0);

    // Text placing is no draw mode; any other draw call ends it.
    w.wnd.drawText();
    // The text mode lives in the shared ODTextTool and not in the scene, so both are checked at
    // the end: drawLine() has to turn the tool back to TextMove and the scene to DrawLine.
    EXPECT_EQ(ODTextTool::instance().mode(), TextAdd);
    QString label = QStringLiteral("lot");
    w.wnd.drawText(label);
    EXPECT_EQ(ODTextTool::instance().text(), label);
    w.wnd.drawLine();
    EXPECT_EQ(ODTextTool::instance().mode(), TextMove);
    EXPECT_EQ(scene->drawMode(), int(TuvImageWnd::DrawLine));
}

TEST(FrameActions, MovesOverTheImageFillTheStatusLine)
{
    HostedWindow w;
    QSignalSpy moves(&w.wnd, &TuvImageWnd::mouseMove);
    QWidget* port = w.view()->viewport();
    // sendEvent delivers the move before it returns, so the spy can be read at once and no real
    // pointer has to be moved.
    auto moveTo = [&](QPoint at) {
        QMouseEvent e(QEvent::MouseMove, at, port->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(port, &e);
    };
    moveTo(QPoint(20, 20));
    EXPECT_EQ(moves.count(), 0); // no image: no read-out
    QelImage image = rampImage(200, 100);
    ASSERT_EQ(w.wnd.setBackground(image), 0);
    w.wnd.zoom(1.0);
    // mapFromScene rounds to whole viewport pixels, so at zoom 1 the reported position may lie
    // half a pixel from (30.5, 20.5); hence the tolerance of 0.51.
    const QPoint at = w.view()->mapFromScene(QPointF(30.5, 20.5));
    moveTo(at);
    ASSERT_EQ(moves.count(), 1);
    const QPointF p(moves.at(0).at(0).toDouble(), moves.at(0).at(1).toDouble());
    EXPECT_NEAR(p.x(), 30.5, 0.51);
    EXPECT_NEAR(p.y(), 20.5, 0.51);
    const QString text = w.frame()->statusbar()->label()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Information: 200X100 POS("))) << text.toStdString();
    // The expected grey is worked out from the reported position, not from the one aimed at, as
    // rounding may pick a neighbour: (30, 20) gives 30 + 60 = 90, (31, 21) gives 31 + 63 = 94.
    const QPoint pixel = p.toPoint();
    const int grey = (pixel.x() + 3 * pixel.y()) % 256;
    EXPECT_TRUE(text.contains(QStringLiteral("RGB(%1, %1, %1) ZOOM:1.000").arg(grey))) << text.toStdString();
}

} // namespace
