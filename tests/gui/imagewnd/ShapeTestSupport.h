#pragma once

#include "ImageWndTestSupport.h"

#include "layers/ShaperLayer.h"
#include "tools/ODSelectTool.h"
#include "tools/ODTextTool.h"
#include "tools/ODToolManager.h"

#include <qeldata/QelPointArray.h>

#include <QMouseEvent>
#include <QObject>
#include <QStringList>

#include <ostream>

// Readable failures: Qt's strings and lists as text.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace imagewndtest {

inline QelPointArray pointArray(std::initializer_list<QPointF> list)
{
    QelPointArray out;
    for (const QPointF& p : list) {
        QelPoint q(p.x(), p.y());
        out.Append(q);
    }
    return out;
}

// The select tool's raise clock, set by the test: a raise needs the clock to move on by more than 100 ms.
class ManualClock {
public:
    ManualClock()
    {
        ODToolManager::instance().selectTool()->setClock([this] { return now; });
    }
    ~ManualClock() { ODToolManager::instance().selectTool()->setClock({}); }
    void advance(qint64 ms = 1000) { now += ms; }

    qint64 now = 1'000'000;
};

// A bare window (no bars) at 1:1 over a black image, with a white one-pixel pen, driven by mouse events on its
// viewport as the platform delivers them, and a log of the shape signals of its facade in order
// ("clicked 12", "moved 12", "resized 12", "icon 12 2").
class ShapeWindow : public HostedWindow {
public:
    explicit ShapeWindow(QSize size = QSize(520, 440), int imageWidth = 400, int imageHeight = 320) : HostedWindow(size)
    {
        bare();
        QelImage black = monoImage(imageWidth, imageHeight, 0);
        wnd.setBackground(black);
        wnd.zoomReset();
        wnd.setPen(255, 255, 255, 1);
        QObject::connect(&wnd, &TuvImageWnd::shapeClicked,
                         [this](long id) { log << QStringLiteral("clicked %1").arg(id); });
        QObject::connect(&wnd, &TuvImageWnd::shapeMoved,
                         [this](long id) { log << QStringLiteral("moved %1").arg(id); });
        QObject::connect(&wnd, &TuvImageWnd::shapeResized,
                         [this](long id) { log << QStringLiteral("resized %1").arg(id); });
        QObject::connect(&wnd, &TuvImageWnd::SelectShapeIcon,
                         [this](long id, int icon) { log << QStringLiteral("icon %1 %2").arg(id).arg(icon); });
    }
    ~ShapeWindow() { ODTextTool::instance().setMode(TextMove); }

    ShaperLayer* layer() const { return scene()->shapeLayer(); }
    QWidget* viewport() const { return view()->viewport(); }
    // The viewport pixel that shows a scene point, and the scene point a viewport pixel stands for.
    QPoint at(QPointF scenePos) const { return view()->mapFromScene(scenePos); }
    QPointF sceneAt(QPoint viewportPos) const { return view()->mapToScene(viewportPos); }
    // Where a press aimed at a scene point actually lands (the viewport has whole pixels).
    QPointF landing(QPointF scenePos) const { return sceneAt(at(scenePos)); }

    void press(QPointF p, Qt::MouseButton button = Qt::LeftButton)
    {
        m_buttons |= button;
        send(QEvent::MouseButtonPress, p, button);
    }
    void move(QPointF p) { send(QEvent::MouseMove, p, Qt::NoButton); }
    void release(QPointF p, Qt::MouseButton button = Qt::LeftButton)
    {
        m_buttons &= ~button;
        send(QEvent::MouseButtonRelease, p, button);
    }
    // Press, release, double click, release: what the platform sends for the second click of a double click
    // follows the first click's press and release.
    void doubleClickSecondHalf(QPointF p, Qt::MouseButton button = Qt::LeftButton)
    {
        m_buttons |= button;
        send(QEvent::MouseButtonDblClick, p, button);
        m_buttons &= ~button;
        send(QEvent::MouseButtonRelease, p, button);
    }
    void click(QPointF p, Qt::MouseButton button = Qt::LeftButton)
    {
        press(p, button);
        release(p, button);
    }
    // Pressed at `from`, moved in `steps` equal steps to `to`, released there.
    void drag(QPointF from, QPointF to, int steps = 4)
    {
        press(from);
        for (int i = 1; i <= steps; ++i)
            move(from + (to - from) * (double(i) / steps));
        release(to);
    }

    QStringList log;

private:
    void send(QEvent::Type type, QPointF p, Qt::MouseButton button)
    {
        const QPoint local = at(p);
        QMouseEvent event(type, local, viewport()->mapTo(viewport()->window(), local), viewport()->mapToGlobal(local),
                          button, m_buttons, Qt::NoModifier);
        QApplication::sendEvent(viewport(), &event);
    }

    Qt::MouseButtons m_buttons;
};

} // namespace imagewndtest
