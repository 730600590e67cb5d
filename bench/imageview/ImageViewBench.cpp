// bench_imageview: time of the image view's frame path and of its ROI rebuild, offscreen, in one run:
//   - per frame: updateImage, clearResultOverlays and one showResultOverlays per result (a polygon and a text), on
//     2592 x 1944 Mono8 frames (two alternating pictures) with 0, 3 and 20 results, beside a bare
//     QGraphicsPixmapItem::setPixmap(QPixmap::fromImage) of the same frame in a view of the same size; each timed
//     span ends with a repaint of the view (so drawing is counted), pending events handled outside it;
//   - the same with the view hidden (results are kept, not drawn);
//   - the rebuild of 50 code ROIs ("UserSetLoad") beside 50 reads of the position string through the core's device
//     manager: from an in-memory reader, and (inside a private network namespace, QEL_NETNS=1) from a virtual
//     reader through the camera API, where each read is a round trip to the reader.
// Usage: bench_imageview [frames]   (default 200, after 30 frames of warm-up)
//        tests/support/netns-run.sh -- build/default/bin/bench_imageview [frames]   (adds the virtual reader row)
#include "imageview/Image2DWnd.h"

#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>
#include <qeldata/QelFont.h>
#include <qeldata/QelImage.h>
#include <qeldata/QelOverlay.h>
#include <qeldata/QelPoint.h>
#include <qeldata/QelPointArray.h>
#include <qeldata/QelVar.h>
#include <qelimagewnd/TuvImageWnd.h>
#include <qeltest/InMemoryReader.h>
#ifdef BENCH_WITH_READER
#include <qeltest/TempDir.h>
#include <vykreadersim/VirtualReader.h>
#include <thread>
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;

QelImage picture(int seed)
{
    std::vector<unsigned char> pixels(std::size_t(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            pixels[std::size_t(y) * kWidth + x] = static_cast<unsigned char>((x / 8 + y / 8 + seed * 37) & 0xFF);
    return QelImage(pixels.data(), kWidth, kHeight, kWidth, 1, QelImage_8U);
}

struct Result {
    QelOverlay shape, text;
};

std::vector<Result> results(int count)
{
    std::vector<Result> out(static_cast<std::size_t>(count));
    QelFont font(QelVar("Sans"), 20);
    for (int i = 0; i < count; ++i) {
        const double x = 100 + (i % 5) * 480, y = 100 + (i / 5) * 440;
        QelPointArray points;
        for (QPointF p : {QPointF(x + 300, y + 300), QPointF(x, y + 300), QPointF(x, y), QPointF(x + 300, y)}) {
            QelPoint q(p.x(), p.y());
            points.Append(q);
        }
        out[std::size_t(i)].shape.GenPolygon(points);
        out[std::size_t(i)].shape.SetPen(0, 255, 0, 2);
        QelPoint at(x, y - 30);
        out[std::size_t(i)].text.GenText(at, "CODE-0000", font);
        out[std::size_t(i)].text.SetPen(0, 255, 0, 1);
    }
    return out;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

// Median times of a rebuild of the view's code ROIs and of 50 position reads, over `runs` runs.
void timeRebuild(Image2DWnd& view, Device* device, int runs, const char* what)
{
    LxViewer::IDeviceManager* manager = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
    const QVariantMap payload{{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device)}};
    std::vector<double> rebuildMs, readsMs, writesMs;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->post(QStringLiteral("UserSetLoad"), payload);
        rebuildMs.push_back(ms(timer.nsecsElapsed()));
        QApplication::processEvents();
        timer.start();
        for (int i = 0; i < 50; ++i) {
            QString value;
            manager->getParamString(device, QStringLiteral("ROIPosition"), value);
        }
        readsMs.push_back(ms(timer.nsecsElapsed()));
        timer.start();
        for (int i = 0; i < 50; ++i)
            manager->setParamInt(device, QStringLiteral("ROICurrentIndex"), i + 1);
        writesMs.push_back(ms(timer.nsecsElapsed()));
    }
    const double rebuild = median(rebuildMs), reads = median(readsMs), writes = median(writesMs);
    std::printf("%s: rebuild of %d ROIs %.3f ms; 50 string reads %.3f ms (ratio %.2f, budget 1.5); the protocol's "
                "50 index writes + 50 reads %.3f ms (ratio %.2f)\n",
                what, int(view.codeRoiShapes().size()), rebuild, reads, rebuild / reads, reads + writes,
                rebuild / (reads + writes));
}

#ifdef BENCH_WITH_READER
void readerRebuild()
{
    qeltest::TempDir work("bench-imageview");
    qeltest::ScopedCwd cwd(work.path());
    vykreadersim::ReaderConfig config;
    config.ip = "127.0.0.32";
    config.identity.serial = "BENCHVIEW";
    config.identity.mac = {0x02, 0x56, 0x59, 0x4B, 0x00, 0x32};
    vykreadersim::VirtualReader reader(config);
    std::string error;
    if (!reader.start(&error)) {
        std::printf("virtual reader: %s\n", error.c_str());
        return;
    }
    LxViewer::IDeviceManager* manager = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
    Device* device = nullptr;
    for (int i = 0; i < 600 && !device; ++i) {
        for (Device* d : manager->discoveryDevices(QelCam_TLType_Gige)) {
            const _QEL_DEVICE_INFO_ info = manager->getDeviceInfo(d);
            const char* serial = info.transport.gige.serialNumber;
            if (QString::fromUtf8(serial, int(strnlen(serial, sizeof info.transport.gige.serialNumber))) ==
                QLatin1String("BENCHVIEW"))
                device = d;
        }
        if (!device)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (!device || manager->open(device) != 0) {
        std::printf("virtual reader: not opened\n");
        return;
    }
    manager->executeCMD(device, QStringLiteral("ROIClearAll"));
    for (int i = 0; i < 50; ++i)
        manager->setParamString(device, QStringLiteral("ROIPosition"),
                                QStringLiteral("%1.00-10.00-%2.00-120.00").arg(i * 20).arg(i * 20 + 15));
    {
        Image2DWnd view(nullptr);
        view.resize(1280, 1000);
        view.setIDevice(device);
        view.show();
        QelImage image = picture(0);
        view.updateImage(&image); // the first frame's rebuild
        timeRebuild(view, device, 10, "virtual reader");
    }
    manager->close(device);
    reader.stop();
}
#endif

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;

    qeltest::InMemoryDeviceManager* readers = new qeltest::InMemoryDeviceManager;
    qeltest::InMemoryReader& reader = readers->addReader();
    Device* device = readers->discover().first();
    LxViewer::IDeviceManager* manager = LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
    manager->open(device);
    {
        Image2DWnd view(nullptr);
        view.resize(1280, 1000);
        view.setIDevice(device);
        view.show();
        QGraphicsScene scene;
        QGraphicsPixmapItem* item = scene.addPixmap(QPixmap());
        QGraphicsView reference(&scene);
        reference.resize(1280, 1000);
        reference.show();
        QApplication::processEvents();

        QelImage pictures[2] = {picture(0), picture(1)};
        std::printf("bench_imageview: %d frames of %d x %d Mono8 per row (medians, ms)\n", frames, kWidth, kHeight);
        std::printf("%-26s %10s %10s %12s %16s\n", "case", "view", "reference", "view/ref", "budget 1.2x+0.1n");
        for (bool hidden : {false, true}) {
            for (int count : {0, 3, 20}) {
                std::vector<Result> list = results(count);
                view.setVisible(!hidden);
                std::vector<double> viewMs, refMs;
                for (int i = 0; i < 30 + frames; ++i) {
                    QelImage& image = pictures[i % 2];
                    QElapsedTimer timer;
                    timer.start();
                    view.updateImage(&image);
                    view.clearResultOverlays();
                    for (Result& r : list)
                        view.showResultOverlays(r.shape, r.text);
                    if (!hidden)
                        view.repaint();
                    const qint64 v = timer.nsecsElapsed();
                    QApplication::processEvents();
                    timer.start();
                    const QImage wrapped(image.ImageData(), image.Width(), image.Height(), image.Step(),
                                         QImage::Format_Grayscale8);
                    item->setPixmap(QPixmap::fromImage(wrapped));
                    reference.viewport()->repaint();
                    const qint64 r = timer.nsecsElapsed();
                    QApplication::processEvents();
                    if (i >= 30) {
                        viewMs.push_back(ms(v));
                        refMs.push_back(ms(r));
                    }
                }
                const double v = median(viewMs), r = median(refMs);
                const QString name = QStringLiteral("%1 results%2").arg(count).arg(hidden ? " (hidden)" : "");
                std::printf("%-26s %10.2f %10.2f %12.2f %16.2f  drawn overlays %d\n", qPrintable(name), v, r, v / r,
                            1.2 * r + 0.1 * count, view.resultOverlayCount());
            }
        }
        view.show();

        // 50 code ROIs in the reader's slots; the rebuild writes the index and reads the position of each.
        QString inUse(200, QLatin1Char('0'));
        for (int i = 0; i < 50; ++i)
            inUse[i] = QLatin1Char('1');
        reader.setValue(QStringLiteral("ROIValidCount"), qint64(50));
        reader.setValue(QStringLiteral("ROIInUseIndexs"), inUse);
        reader.setValue(QStringLiteral("ROIPosition"), QStringLiteral("10.00-10.00-200.00-120.00"));
        timeRebuild(view, device, 25, "in-memory reader");
    }
    manager->close(device);
    // The core's own device manager again, for the virtual reader.
    delete readers;
#ifdef BENCH_WITH_READER
    if (qgetenv("QEL_NETNS") == "1")
        readerRebuild();
    else
        std::printf("(the virtual reader row needs tests/support/netns-run.sh)\n");
#endif
    return 0;
}
