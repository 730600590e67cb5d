// Frames shown per second by the image window beside a plain QGraphicsView and a QLabel that do the same work, in
// one run, offscreen at 1920 x 1080 (the main program's live view at full HD):
//   - per frame: a 2592 x 1944 image handed over, the previous frame's layer-0 items removed one by one and 300 new
//     ones shown (150 read codes: an outline and a text each, as the image view draws them), a synchronous paint;
//   - at fit, 1:1 and 4x, for Mono8 and BGR8;
//   - zoom steps (wheel) and pan steps (right-button drag) per second while the stream runs;
//   - drag moves per second of one of 200 interactive shapes (layer 1) under the stream and alone, beside a plain
//     QGraphicsView dragging one of 200 movable items by the mouse;
//   - time per move of a free-hand line of 10,000 points: dragged whole, and drawn on at its end.
// No event loop runs inside a timed row, so each frame is painted exactly once, by the synchronous repaint.
// Usage: bench_imagewnd [frames per measurement [shapes]]  (default 40; each cell is the median of five
// measurements, taken in turns with the other ways of showing the stream; "shapes" runs only the shape rows)
#include <qeldata/QelFont.h>
#include <qeldata/QelImage.h>
#include <qeldata/QelOverlay.h>
#include <qeldata/QelPointArray.h>
#include <qeldata/QelROI.h>
#include <qelimagewnd/TuvImageWnd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 2592;
constexpr int kHeight = 1944;
constexpr int kCodes = 150;
constexpr int kFrames = 4; // distinct frames the stream cycles through
const QSize kScreen(1920, 1080);

enum class Scale { Fit, OneToOne, Four };
enum class Step { None, Zoom, Pan, Drag, DragAlone };

constexpr int kShapes = 200;

// Where the 200 draggable rectangles lie: a grid over the image, 80 x 60 each; the one dragged is in the middle.
QRectF shapeRect(int i)
{
    const int col = i % 20, row = i / 20;
    return QRectF(60 + col * 125, 80 + row * 180, 80, 60);
}
constexpr int kDragged = 105;

struct Code {
    QPolygonF corners;
    QString text;
    QPointF textAt;
};

struct Stream {
    std::vector<QelImage> images;
    std::vector<std::vector<Code>> codes;
};

Stream makeStream(int cvType, uint32_t seed)
{
    std::mt19937 rng(seed);
    Stream s;
    for (int f = 0; f < kFrames; ++f) {
        cv::Mat m(kHeight, kWidth, cvType);
        cv::randu(m, 0, 256);
        QelImage image;
        image.Mat() = m;
        s.images.push_back(image);
        std::vector<Code> codes;
        std::uniform_real_distribution<double> x(50, kWidth - 150), y(80, kHeight - 150), a(0, 6.28);
        for (int c = 0; c < kCodes; ++c) {
            const QPointF at(x(rng), y(rng));
            const double angle = a(rng);
            QPolygonF corners;
            for (int k = 0; k < 4; ++k) {
                const double t = angle + k * 1.5708;
                corners << at + QPointF(std::cos(t), std::sin(t)) * 60;
            }
            codes.push_back({corners, QStringLiteral("CODE-%1-%2").arg(f).arg(c), at - QPointF(60, 70)});
        }
        s.codes.push_back(std::move(codes));
    }
    return s;
}

void sendWheel(QWidget* port, int delta)
{
    const QPoint at(port->width() / 2, port->height() / 2);
    QWheelEvent e(QPointF(at), QPointF(port->mapToGlobal(at)), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                  Qt::NoScrollPhase, false);
    QApplication::sendEvent(port, &e);
}

void sendMouse(QWidget* port, QEvent::Type type, Qt::MouseButton button, Qt::MouseButtons held, QPoint at)
{
    QMouseEvent e(type, at, port->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(port, &e);
}

// One way of showing the stream.
class Shower {
public:
    virtual ~Shower() = default;
    virtual void setup(const Stream& s, Scale scale) = 0;
    virtual void frame(const Stream& s, int index) = 0;
    virtual void step(Step kind, int index) = 0;
};

// The image window as the image view drives it.
class WindowShower : public Shower {
public:
    WindowShower()
    {
        m_host.resize(kScreen);
        m_wnd.create(reinterpret_cast<qint64>(&m_host));
        m_wnd.showToolbar(false);
        m_wnd.showStatusbar(false);
        m_wnd.showScrollbar(false);
        m_host.show();
        m_view = m_host.findChild<QGraphicsView*>();
    }

    void setup(const Stream& s, Scale scale) override
    {
        frame(s, 0);
        switch (scale) {
        case Scale::Fit:
            m_wnd.zoomFitWnd();
            break;
        case Scale::OneToOne:
            m_wnd.zoomReset();
            break;
        case Scale::Four:
            m_wnd.zoomReset();
            m_wnd.zoom(4.0);
            break;
        }
        m_view->centerOn(kWidth / 2.0, kHeight / 2.0);
    }

    // The 200 interactive rectangles, as the image view shows code regions; the drag's press on one of them.
    void addShapes()
    {
        if (m_pressed)
            release();
        m_wnd.clearLayer(TuvImageWnd::LayerShapes);
        for (int i = 0; i < kShapes; ++i) {
            const QRectF r = shapeRect(i);
            QelOverlay region;
            QelPoint a(r.left(), r.top()), b(r.right(), r.bottom());
            region.GenRect1(a, b);
            region.SetPen(0, 200, 255, 2);
            m_wnd.displayOverlay(region, TuvImageWnd::LayerShapes);
        }
    }

    // Ends the drag where it began, so every row finds the shape in its place.
    void release()
    {
        sendMouse(m_view->viewport(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, m_press);
        sendMouse(m_view->viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, m_press);
        m_pressed = false;
    }

    QGraphicsView* view() const { return m_view; }
    TuvImageWnd& wnd() { return m_wnd; }

    void frame(const Stream& s, int index) override
    {
        QelImage image = s.images[index % kFrames];
        m_wnd.setBackground(image);
        for (long id : m_ids)
            m_wnd.removeShape(id);
        m_ids.clear();
        QelFont font(QelVar("Liberation Sans"), 20);
        for (const Code& code : s.codes[index % kFrames]) {
            QelPointArray corners;
            for (const QPointF& p : code.corners)
                corners.Append(QelPoint(p.x(), p.y()));
            QelOverlay outline;
            outline.GenPolygon(corners);
            outline.SetPen(0, 255, 0, 2);
            m_ids.push_back(m_wnd.displayOverlay(outline, TuvImageWnd::LayerDrawItems));
            QelOverlay text;
            QelPoint at(code.textAt.x(), code.textAt.y());
            const QByteArray words = code.text.toUtf8();
            text.GenText(at, words.constData(), font);
            text.SetPen(255, 128, 0, 1);
            m_ids.push_back(m_wnd.displayOverlay(text, TuvImageWnd::LayerDrawItems));
        }
        m_wnd.repaint();
    }

    void step(Step kind, int index) override
    {
        QWidget* port = m_view->viewport();
        if (kind == Step::Zoom) {
            sendWheel(port, index % 2 ? -120 : 120);
        } else if (kind == Step::Pan) {
            const QPoint from(400, 300);
            const QPoint by = index % 2 ? QPoint(-20, -10) : QPoint(20, 10);
            sendMouse(port, QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, from);
            sendMouse(port, QEvent::MouseMove, Qt::NoButton, Qt::RightButton, from + by);
            sendMouse(port, QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, from + by);
        } else if (kind == Step::Drag || kind == Step::DragAlone) {
            if (!m_pressed) {
                m_press = m_view->mapFromScene(shapeRect(kDragged).center());
                m_grab = m_press;
                sendMouse(port, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, m_grab);
                m_pressed = true;
            }
            // Back and forth between two places, so the shape stays where the next row presses it.
            m_grab = m_press + (index % 2 ? QPoint(0, 0) : QPoint(6, 3));
            sendMouse(port, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, m_grab);
        }
        m_wnd.repaint();
    }

private:
    QWidget m_host;
    TuvImageWnd m_wnd;
    QGraphicsView* m_view = nullptr;
    std::vector<long> m_ids;
    bool m_pressed = false;
    QPoint m_press;
    QPoint m_grab;
};

QImage wrap(const QelImage& image)
{
    const cv::Mat& m = image.Mat();
    return QImage(m.data, m.cols, m.rows, int(m.step),
                  m.channels() == 1 ? QImage::Format_Grayscale8 : QImage::Format_BGR888);
}

// A plain QGraphicsView: the frame as a pixmap item, the codes as polygon and text items.
class GraphicsViewShower : public Shower {
public:
    GraphicsViewShower()
    {
        m_view.setScene(&m_scene);
        m_view.resize(kScreen);
        m_view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_view.setRenderHint(QPainter::Antialiasing);
        m_scene.setBackgroundBrush(QColor(153, 153, 153));
        m_pixmap = m_scene.addPixmap(QPixmap());
        m_view.show();
    }

    void setup(const Stream& s, Scale scale) override
    {
        frame(s, 0);
        m_view.resetTransform();
        if (scale == Scale::Fit)
            m_view.fitInView(m_pixmap, Qt::KeepAspectRatio);
        else if (scale == Scale::Four)
            m_view.scale(4, 4);
        m_view.centerOn(kWidth / 2.0, kHeight / 2.0);
    }

    // 200 movable rectangle items; the drag's press on one of them.
    void addShapes()
    {
        if (m_pressed)
            (void)release();
        for (QGraphicsItem* item : m_shapes)
            delete item;
        m_shapes.clear();
        for (int i = 0; i < kShapes; ++i) {
            QGraphicsRectItem* item = m_scene.addRect(shapeRect(i), QPen(QColor(0, 200, 255), 2));
            item->setFlags(QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable);
            m_shapes.push_back(item);
        }
    }

    // Ends the drag where it began; false when the item never moved.
    bool release()
    {
        sendMouse(m_view.viewport(), QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, m_press);
        sendMouse(m_view.viewport(), QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, m_press);
        m_pressed = false;
        return std::exchange(m_dragged, false);
    }

    void frame(const Stream& s, int index) override
    {
        m_pixmap->setPixmap(QPixmap::fromImage(wrap(s.images[index % kFrames])));
        m_scene.setSceneRect(0, 0, kWidth, kHeight);
        for (QGraphicsItem* item : m_items)
            delete item;
        m_items.clear();
        const QPen pen(QColor(0, 255, 0), 2);
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSize(20);
        for (const Code& code : s.codes[index % kFrames]) {
            m_items.push_back(m_scene.addPolygon(code.corners, pen));
            QGraphicsSimpleTextItem* text = m_scene.addSimpleText(code.text, font);
            text->setBrush(QColor(255, 128, 0));
            text->setPos(code.textAt);
            m_items.push_back(text);
        }
        m_view.viewport()->repaint();
    }

    void step(Step kind, int index) override
    {
        if (kind == Step::Zoom) {
            const double f = index % 2 ? 0.8 : 1.25;
            m_view.setTransformationAnchor(QGraphicsView::AnchorViewCenter);
            m_view.scale(f, f);
        } else if (kind == Step::Pan) {
            const QPoint by = index % 2 ? QPoint(-20, -10) : QPoint(20, 10);
            m_view.horizontalScrollBar()->setValue(m_view.horizontalScrollBar()->value() - by.x());
            m_view.verticalScrollBar()->setValue(m_view.verticalScrollBar()->value() - by.y());
        } else if (kind == Step::Drag || kind == Step::DragAlone) {
            QWidget* port = m_view.viewport();
            if (!m_pressed) {
                m_press = m_view.mapFromScene(shapeRect(kDragged).center());
                m_grab = m_press;
                sendMouse(port, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, m_grab);
                m_pressed = true;
            }
            m_grab = m_press + (index % 2 ? QPoint(0, 0) : QPoint(6, 3));
            sendMouse(port, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, m_grab);
            m_dragged = m_dragged || !m_shapes[kDragged]->pos().isNull();
        }
        m_view.viewport()->repaint();
    }

private:
    QGraphicsScene m_scene;
    QGraphicsView m_view;
    QGraphicsPixmapItem* m_pixmap = nullptr;
    std::vector<QGraphicsItem*> m_items;
    std::vector<QGraphicsItem*> m_shapes;
    bool m_dragged = false;
    bool m_pressed = false;
    QPoint m_press;
    QPoint m_grab;
};

// A QLabel showing each frame with its codes painted into it (fit: the picture scaled to the label).
class LabelShower : public Shower {
public:
    LabelShower()
    {
        m_label.resize(kScreen);
        m_label.setAlignment(Qt::AlignCenter);
        m_label.show();
    }

    void setup(const Stream& s, Scale scale) override
    {
        m_fit = scale == Scale::Fit;
        frame(s, 0);
    }

    void frame(const Stream& s, int index) override
    {
        QImage picture = wrap(s.images[index % kFrames]).convertToFormat(QImage::Format_RGB32);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0, 255, 0), 2));
        QFont font(QStringLiteral("Liberation Sans"));
        font.setPointSize(20);
        painter.setFont(font);
        for (const Code& code : s.codes[index % kFrames]) {
            painter.setPen(QPen(QColor(0, 255, 0), 2));
            painter.drawPolygon(code.corners);
            painter.setPen(QColor(255, 128, 0));
            painter.drawText(code.textAt + QPointF(0, 20), code.text);
        }
        painter.end();
        QPixmap pixmap = QPixmap::fromImage(picture);
        if (m_fit)
            pixmap = pixmap.scaled(m_label.size(), Qt::KeepAspectRatio, Qt::FastTransformation);
        m_label.setPixmap(pixmap);
        m_label.repaint();
    }

    void step(Step, int) override {}

private:
    QLabel m_label;
    bool m_fit = false;
};

int g_frames = 40;

// Frames (or steps) per second of one measurement of g_frames.
double measure(Shower& shower, const Stream& s, Step kind)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < g_frames; ++i) {
        if (kind != Step::DragAlone)
            shower.frame(s, i);
        if (kind != Step::None)
            shower.step(kind, i);
    }
    return g_frames * 1e9 / double(timer.nsecsElapsed());
}

// The rates of several ways of showing the stream, measured in turns (five rounds, each way once per round, after a
// warm-up) so that a machine shared with other work slows them alike; the median of each.
std::vector<double> rates(const std::vector<Shower*>& showers, const Stream& s, Scale scale, Step kind)
{
    std::vector<std::vector<double>> all(showers.size());
    for (Shower* shower : showers) {
        shower->setup(s, scale);
        for (int i = 1; i < 4; ++i) {
            if (kind != Step::DragAlone)
                shower->frame(s, i);
            shower->step(kind, i);
        }
    }
    for (int round = 0; round < 5; ++round) {
        for (size_t k = 0; k < showers.size(); ++k) {
            // Each way takes up where it left off: its own zoom and scroll stay as set up.
            all[k].push_back(measure(*showers[k], s, kind));
        }
    }
    QCoreApplication::processEvents();
    std::vector<double> medians;
    for (auto& r : all) {
        std::sort(r.begin(), r.end());
        medians.push_back(r[r.size() / 2]);
    }
    return medians;
}

// A free-hand line of 10,000 points: milliseconds per move of a drag of the whole line (each move painted), and per
// move of drawing when the line has reached 10,000 points (the path is rebuilt at every move, no paint between).
void freeHandLine(WindowShower& window)
{
    constexpr int kPoints = 10000;
    TuvImageWnd& wnd = window.wnd();
    wnd.clearLayer(TuvImageWnd::LayerShapes);
    wnd.clearLayer(TuvImageWnd::LayerDrawItems);
    wnd.zoomFitWnd();
    QelPointArray points;
    for (int i = 0; i < kPoints; ++i) {
        const double t = i * 0.002;
        points.Append(QelPoint(1296 + 900 * std::cos(t) * std::sin(3 * t), 972 + 700 * std::sin(t)));
    }
    QelROI roi;
    roi.GenIrregular(points);
    wnd.displayROI(roi, TuvImageWnd::LayerShapes);
    QWidget* port = window.view()->viewport();
    QPoint grab = window.view()->mapFromScene(QPointF(points[0].x, points[0].y) + QPointF(0.4, 0.4));
    sendMouse(port, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, grab);
    QElapsedTimer timer;
    constexpr int kMoves = 60;
    timer.start();
    for (int i = 0; i < kMoves; ++i) {
        grab += i % 2 ? QPoint(-5, -5) : QPoint(5, 5);
        sendMouse(port, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, grab);
        wnd.repaint();
    }
    const double dragMs = timer.nsecsElapsed() / 1e6 / kMoves;
    sendMouse(port, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, grab);

    wnd.clearLayer(TuvImageWnd::LayerShapes);
    wnd.drawIrregular();
    QPoint at(200, 200);
    sendMouse(port, QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, at);
    double drawMs = 0;
    for (int i = 1; i < kPoints + 200; ++i) {
        at = QPoint(200 + (i * 7) % 1400, 200 + (i * 13) % 700);
        if (i == kPoints)
            timer.restart();
        sendMouse(port, QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, at);
    }
    drawMs = timer.nsecsElapsed() / 1e6 / 200;
    sendMouse(port, QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, at);
    QelROI drawn;
    QelPointArray drawnPoints;
    const QList<long> ids = wnd.getShapeIDS(TuvImageWnd::LayerShapes);
    if (ids.size() != 1 || wnd.getROIShape(ids.first(), &drawn) != 0 || !drawn.GetIrregular(&drawnPoints) ||
        drawnPoints.Length() != kPoints + 200)
        std::printf("(the line drawn below does not hold %d points)\n", kPoints + 200);
    std::printf("\nFree-hand line of %d points, milliseconds per move:\n\n| move | ms |\n|---|---|\n", kPoints);
    std::printf("| whole line dragged (painted) | %.2f |\n| drawn on at its end (not painted) | %.2f |\n", dragMs,
                drawMs);
}

} // namespace

template <typename Streams>
void streamRows(WindowShower& window, GraphicsViewShower& reference, LabelShower& label, const Streams& streams)
{
    std::printf("Frames shown per second, %d x %d, %d layer-0 items replaced per frame, view %d x %d:\n\n", kWidth,
                kHeight, 2 * kCodes, kScreen.width(), kScreen.height());
    std::printf("| image | scale | QelImageWnd | QGraphicsView | ratio | QLabel |\n|---|---|---|---|---|---|\n");
    const struct {
        const char* name;
        Scale scale;
    } scales[] = {{"fit", Scale::Fit}, {"1:1", Scale::OneToOne}, {"4x", Scale::Four}};
    for (const auto& st : streams) {
        for (const auto& sc : scales) {
            std::vector<Shower*> ways{&window, &reference};
            if (sc.scale != Scale::Four)
                ways.push_back(&label);
            const std::vector<double> r = rates(ways, st.stream, sc.scale, Step::None);
            char labelCell[32] = "n/a";
            if (r.size() > 2)
                std::snprintf(labelCell, sizeof labelCell, "%.1f", r[2]);
            std::printf("| %s | %s | %.1f | %.1f | %.2f | %s |\n", st.name, sc.name, r[0], r[1], r[0] / r[1],
                        labelCell);
            std::fflush(stdout);
        }
    }
    std::printf("\nSteps per second under the stream (a frame and a step each, 1:1):\n\n");
    std::printf("| image | step | QelImageWnd | QGraphicsView | ratio |\n|---|---|---|---|---|\n");
    for (const auto& st : streams) {
        for (const auto& kind : {std::make_pair("zoom", Step::Zoom), std::make_pair("pan", Step::Pan)}) {
            const std::vector<double> r = rates({&window, &reference}, st.stream, Scale::OneToOne, kind.second);
            std::printf("| %s | %s | %.1f | %.1f | %.2f |\n", st.name, kind.first, r[0], r[1], r[0] / r[1]);
            std::fflush(stdout);
        }
    }
}

template <typename Streams> void shapeRows(WindowShower& window, GraphicsViewShower& reference, const Streams& streams)
{

    std::printf("\nDrag moves per second of one of %d rectangles (QelImageWnd: layer-1 shapes, the select tool; "
                "QGraphicsView: movable items), each move painted:\n\n",
                kShapes);
    std::printf("| image | under | scale | QelImageWnd | QGraphicsView | ratio |\n|---|---|---|---|---|---|\n");
    // Interactive shapes need a background image.
    window.setup(streams[0].stream, Scale::Fit);
    reference.setup(streams[0].stream, Scale::Fit);
    window.addShapes();
    reference.addShapes();
    int moved = 0;
    QObject::connect(&window.wnd(), &TuvImageWnd::shapeMoved, [&moved](long) { ++moved; });
    for (const auto& st : streams) {
        for (const auto& row : {std::make_tuple("stream", Step::Drag, Scale::OneToOne, "1:1"),
                                std::make_tuple("stream", Step::Drag, Scale::Fit, "fit"),
                                std::make_tuple("nothing", Step::DragAlone, Scale::Fit, "fit")}) {
            const std::vector<double> r = rates({&window, &reference}, st.stream, std::get<2>(row), std::get<1>(row));
            std::printf("| %s | %s | %s | %.1f | %.1f | %.2f |\n", st.name, std::get<0>(row), std::get<3>(row), r[0],
                        r[1], r[0] / r[1]);
            std::fflush(stdout);
            const int before = moved;
            window.release();
            if (moved != before + 1)
                std::printf("(the drag above was not reported as one move)\n");
            if (!reference.release())
                std::printf("(the reference's item above never moved)\n");
        }
    }
    freeHandLine(window);
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        g_frames = std::max(1, std::atoi(argv[1]));
    QCoreApplication::processEvents();

    WindowShower window;
    GraphicsViewShower reference;
    LabelShower label;
    const struct {
        const char* name;
        Stream stream;
    } streams[] = {{"Mono8", makeStream(CV_8UC1, 1)}, {"BGR8", makeStream(CV_8UC3, 2)}};

    const bool shapesOnly = argc > 2 && std::strcmp(argv[2], "shapes") == 0;
    if (!shapesOnly)
        streamRows(window, reference, label, streams);
    shapeRows(window, reference, streams);
    return 0;
}
