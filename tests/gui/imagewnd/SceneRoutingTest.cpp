// How the scene hands mouse and touch input to the tools, and its relay of zoom reports.
#include "ImageWndTestSupport.h"
#include "ProbeTool.h"

#include "scene/EventThread.h"

#include <QSignalSpy>
#include <QTouchEvent>

#include <gtest/gtest.h>

using namespace imagewndtest;

namespace {

// A scene mouse event of one kind with one button, as the view would deliver it.
void sendMouse(ImageCtrlScene* scene, QEvent::Type type, Qt::MouseButton button, QPointF at)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(button);
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::MouseButtons(button));
    event.setScenePos(at);
    QApplication::sendEvent(scene, &event);
}

// The right button never reaches a tool, while the moves between its press and release do (a move carries no
// button); other buttons are handled alike; a double click goes to the table's tool and is announced.
TEST(SceneRouting, RightButtonIsWithheldFromTheTools)
{
    StandaloneView v;
    QStringList log;
    ProbeTool probe(0, &log);
    ImageCtrlScene* scene = v.scene();
    QSignalSpy doubles(scene, &ImageCtrlScene::mouseDoubleClick);

    struct Step {
        QEvent::Type type;
        Qt::MouseButton button;
    } steps[] = {
        {QEvent::GraphicsSceneMousePress, Qt::RightButton},   {QEvent::GraphicsSceneMouseMove, Qt::NoButton},
        {QEvent::GraphicsSceneMouseRelease, Qt::RightButton}, {QEvent::GraphicsSceneMousePress, Qt::MiddleButton},
        {QEvent::GraphicsSceneMouseMove, Qt::NoButton},       {QEvent::GraphicsSceneMouseRelease, Qt::MiddleButton},
        {QEvent::GraphicsSceneMousePress, Qt::LeftButton},    {QEvent::GraphicsSceneMouseDoubleClick, Qt::LeftButton},
        {QEvent::GraphicsSceneMouseDoubleClick, Qt::RightButton},
    };
    for (const Step& s : steps)
        sendMouse(scene, s.type, s.button, QPointF(3, 4));
    EXPECT_EQ(log, (QStringList{"move", "press 4", "move", "release 4", "press 1", "double 1", "double 2"}));
    EXPECT_EQ(doubles.count(), 2);
}

// Events go to the tool of the scene's draw mode; a tool whose release ends drawing puts the scene back into
// select mode.
TEST(SceneRouting, TheDrawModeChoosesTheTool)
{
    StandaloneView v;
    QStringList selectLog, rectLog;
    ProbeTool select(0, &selectLog);
    ProbeTool rect(3, &rectLog);
    rect.releaseEndsDrawing = true;
    ImageCtrlScene* scene = v.scene();
    scene->setDrawMode(3);
    sendMouse(scene, QEvent::GraphicsSceneMousePress, Qt::LeftButton, QPointF(1, 1));
    sendMouse(scene, QEvent::GraphicsSceneMouseRelease, Qt::LeftButton, QPointF(5, 5));
    sendMouse(scene, QEvent::GraphicsSceneMousePress, Qt::LeftButton, QPointF(1, 1));
    EXPECT_EQ(rectLog, (QStringList{"press 1", "release 1"}));
    EXPECT_EQ(selectLog, (QStringList{"press 1"}));
    EXPECT_EQ(scene->drawMode(), 0);
}

// A touch point acts as a mouse without a button, in every state but a stationary one; touch events are consumed.
TEST(SceneRouting, TouchPointsActAsTheMouse)
{
    StandaloneView v;
    QStringList log;
    ProbeTool probe(0, &log);
    QTouchDevice* device = QTest::createTouchDevice(QTouchDevice::TouchPad);
    auto point = [](int id, Qt::TouchPointState state, QPointF at) {
        QTouchEvent::TouchPoint p(id);
        p.setState(state);
        p.setScenePos(at);
        p.setPos(at);
        return p;
    };
    struct Step {
        QEvent::Type type;
        Qt::TouchPointStates states;
        QList<QTouchEvent::TouchPoint> points;
    } steps[] = {
        {QEvent::TouchBegin, Qt::TouchPointPressed, {point(1, Qt::TouchPointPressed, {7, 8})}},
        {QEvent::TouchUpdate, Qt::TouchPointMoved | Qt::TouchPointStationary,
         {point(1, Qt::TouchPointMoved, {9, 8}), point(2, Qt::TouchPointStationary, {1, 1})}},
        {QEvent::TouchEnd, Qt::TouchPointReleased, {point(1, Qt::TouchPointReleased, {9, 9})}},
    };
    for (const Step& s : steps) {
        QTouchEvent event(s.type, device, Qt::NoModifier, s.states, s.points);
        EXPECT_TRUE(QApplication::sendEvent(v.scene(), &event));
    }
    EXPECT_EQ(log, (QStringList{"press 0", "move", "release 0"}));
    EXPECT_EQ(probe.lastScenePos, QPointF(9, 8)); // the release carries no move of the tool's own
}

TEST(SceneRouting, ZoomReportsOnlyForTheFourZoomSteps)
{
    EventThread events;
    QSignalSpy zoom(&events, &EventThread::Zoom);
    for (int model : {0, 1, 2, 3, 4, 5, 12, -1})
        events.notifyZoom(model);
    ASSERT_EQ(zoom.count(), 4);
    EXPECT_EQ(zoom.at(2).at(0).toInt(), 3);
}

} // namespace
