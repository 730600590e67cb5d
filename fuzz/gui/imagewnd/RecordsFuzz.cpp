// Bytes -> records of every kind with outside numbers (NaN, infinities, values beyond the int range, odd fonts and
// texts) -> draw items, foreground items, the background layer's items and run mask, the display conversion of
// images of every depth, channel count and stride, and both paint passes at an input-chosen scale.
#include "RecordInput.h"

#include "scene/BackgroundLayer.h"
#include "scene/DisplayConversion.h"
#include "scene/DrawItem.h"
#include "scene/ForegroundLayer.h"
#include "scene/ImageCtrlScene.h"

#include <qeldata/QelFont.h>
#include <qeldata/QelOverlay.h>
#include <qeldata/QelOverlayPath.h>

#include <QApplication>
#include <QPainter>

#include <cstdlib>
#include <string>

namespace {

ImageCtrlScene& scene()
{
    static ImageCtrlScene* s = [] {
        auto* made = new ImageCtrlScene;
        made->createLayers();
        return made;
    }();
    return *s;
}

// Images of every depth and channel count, sometimes a view with the row stride of a larger matrix.
QelImage anyImage(convfuzz::Input& in)
{
    static const int types[] = {CV_8UC1, CV_8UC3, CV_16UC1, CV_16UC3, CV_8UC2, CV_8UC4, CV_16SC1, CV_32FC3, CV_64FC1};
    const int rows = in.small(0, 24), cols = in.small(0, 24);
    const int type = types[in.small(0, sizeof types / sizeof types[0] - 1)];
    cv::Mat m(rows + 3, cols + 5, type);
    cv::randu(m, 0, 65536);
    QelImage out;
    out.Mat() = in.byte() & 1 ? m(cv::Rect(2, 1, cols, rows)) : m;
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    recordfuzz::application("imagewnd_records_fuzz");
    ImageCtrlScene& s = scene();
    BackgroundLayer* layer = s.backgroundLayer();
    ForegroundLayer* foreground = s.foregroundLayer();
    layer->clear();
    foreground->clear();
    convfuzz::Input in(data, size);

    const QelImage picture = anyImage(in);
    const QImage shown = toQImage(picture);
    if (!shown.isNull() && (shown.width() != picture.Width() || shown.height() != picture.Height()))
        std::abort();
    layer->setBackground(picture);
    layer->setRunBackground(anyImage(in));
    layer->showBackground(in.byte() & 1);
    s.setPointSize(in.coordinate());
    s.setPenWidth(float(in.real()));

    QelOverlayPath path;
    for (int i = in.small(0, 6); i > 0; --i) {
        if (in.byte() & 1) {
            QelROI roi = convfuzz::roi(in);
            (void)DrawItem(roi, &s);
            (void)ForegroundItem(roi);
            layer->addROI(roi);
            foreground->addROI(roi);
        } else {
            QelOverlay o = recordfuzz::overlay(in);
            (void)DrawItem(o, nullptr);
            layer->addOverlay(o);
            foreground->addOverlay(o);
            path.AddOverlay(o);
        }
    }
    layer->addOverlayPath(path);
    layer->displayRunShapes(path);

    QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(0);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::Antialiasing);
    const double scale = 0.03 + in.small(0, 255) / 32.0;
    painter.scale(scale, scale);
    painter.translate(-in.small(0, 100), -in.small(0, 100));
    layer->paint(&painter, QRectF(0, 0, 400, 400));
    painter.resetTransform();
    foreground->paint(&painter);
    painter.end();

    double r = 0, g = 0, b = 0;
    layer->pixelColor(QPointF(in.real(), in.real()), &r, &g, &b);
    return 0;
}
