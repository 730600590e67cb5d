// bench_frame_handler: time per frame of the device page's frame handler (DeviceWidget::updateImageResult) beside a
// plain QLabel showing the same frame as a QPixmap, offscreen, in one run:
//   - frames of 2592 x 1944 Mono8 (5 MP), two alternating pictures, three read codes each;
//   - ten cached frames with their thumbnail buttons, a result table held at its limit of 1000 rows;
//   - "page" is the whole handler; "view" is the image view's own update of the same frame, timed alone just
//     before; "page's own work" is page - view per frame (rows, overlays, cache, thumbnails, statistics);
//   - the reference wraps the frame as a QImage, converts it to a QPixmap, sets it on a 1280 x 960 QLabel that
//     scales its contents, and paints the label once.
// Pending paints and other events are handled between frames, outside every timed span.
// Usage: bench_frame_handler [frames]   (default 300, after 400 frames of warm-up that fill the table)
#include "devicepage/DeviceWidget.h"
#include "devicepage/DisplayRecordTexts.h"
#include "imageview/Image2DWnd.h"

#include <lxviewercore/DisplayInfo.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>
#include <qeldata/QelImage.h>
#include <qeltest/InMemoryReader.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPixmap>
#include <QSpinBox>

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

DecodeDisplayInfo code(const char* text, std::uint64_t type, float x, float y)
{
    DecodeDisplayInfo c;
    std::strncpy(c.text, text, sizeof c.text - 1);
    c.codeType = type;
    c.codeLength = std::uint32_t(std::strlen(text));
    c.ppm = 6.5f;
    c.score = 96;
    c.roiNumber = 1;
    c.corners[0] = {x + 300, y + 300};
    c.corners[1] = {x, y + 300};
    c.corners[2] = {x, y};
    c.corners[3] = {x + 300, y};
    markUngraded(c);
    std::memcpy(c.qrIso15415, "AAABAAAAAAA", 11);
    return c;
}

double ms(qint64 ns)
{
    return double(ns) / 1e6;
}

struct Stats {
    double median, p99;
};

Stats stats(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return {values[values.size() / 2], values[std::min(values.size() - 1, values.size() * 99 / 100)]};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(10, std::atoi(argv[1])) : 300;

    qeltest::InMemoryDeviceManager readers;
    readers.addReader();
    Device* device = readers.discover().first();
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->open(device);
    auto* page = new DeviceWidget(device, nullptr);
    page->resize(1600, 1000);
    page->show();
    auto* cacheCount = page->findChild<QSpinBox*>(QStringLiteral("cacheSpinBox"));
    cacheCount->setValue(10);
    QMetaObject::invokeMethod(cacheCount, "editingFinished");
    QApplication::processEvents();

    QelImage pictures[2] = {picture(0), picture(1)};
    const QList<DecodeDisplayInfo> codes = {code("VYK-QR-0001", 27, 260, 240), code("DM001000", 26, 1300, 240),
                                            code("C128-00042", 1, 260, 1200)};
    GeneralDisplayInfo general;
    general.resultFlag = 1;
    general.recognitionTime = 1715000000000;
    general.algorithmElapsed = 8;
    auto next = [&](int i) {
        ++general.decodeCount;
        ++general.okCount;
        general.imageNumber = std::uint32_t(i + 1);
        return &pictures[i % 2];
    };
    for (int i = 0; i < 400; ++i) {
        page->updateImageResult(next(i), general, codes);
        QApplication::processEvents();
    }
    if (page->resultRowCount() != 1000)
        std::fprintf(stderr, "(the table holds %d rows, not 1000)\n", page->resultRowCount());

    QLabel label;
    label.setScaledContents(true);
    label.resize(1280, 960);
    label.show();
    QApplication::processEvents();

    std::vector<double> pageMs, viewMs, ownMs, referenceMs;
    QElapsedTimer timer;
    for (int i = 0; i < frames; ++i) {
        QelImage* image = next(400 + i);
        timer.start();
        page->imageView()->updateImage(image);
        const qint64 view = timer.nsecsElapsed();
        timer.start();
        page->updateImageResult(image, general, codes);
        const qint64 whole = timer.nsecsElapsed();
        QApplication::processEvents();

        timer.start();
        const QImage wrapped(image->ImageData(), image->Width(), image->Height(), image->Step(),
                             QImage::Format_Grayscale8);
        label.setPixmap(QPixmap::fromImage(wrapped));
        label.repaint();
        const qint64 reference = timer.nsecsElapsed();
        QApplication::processEvents();

        pageMs.push_back(ms(whole));
        viewMs.push_back(ms(view));
        ownMs.push_back(ms(std::max<qint64>(0, whole - view)));
        referenceMs.push_back(ms(reference));
    }

    const Stats p = stats(pageMs), v = stats(viewMs), o = stats(ownMs), r = stats(referenceMs);
    std::printf("Frame handler, %d x %d Mono8, %d codes per frame, cache 10, %d rows, %d frames (ms per frame):\n\n",
                kWidth, kHeight, int(codes.size()), page->resultRowCount(), frames);
    std::printf("| work | median | p99 |\n|---|---|---|\n");
    std::printf("| page: updateImageResult | %.3f | %.3f |\n", p.median, p.p99);
    std::printf("| view: Image2DWnd::updateImage alone | %.3f | %.3f |\n", v.median, v.p99);
    std::printf("| page's own work (page - view) | %.3f | %.3f |\n", o.median, o.p99);
    std::printf("| reference: QLabel with a QPixmap | %.3f | %.3f |\n", r.median, r.p99);
    std::printf("\nown work / reference (medians): %.3f (target <= 0.25)\n", o.median / r.median);

    delete page;
    LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance()->close(device);
    return 0;
}
