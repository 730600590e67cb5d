#pragma once

// The user's gestures on an image view's real image window, as mouse events on its graphics viewport at points of
// the scene; and an image view showing the frames of a reader the core has open.

#include "imageview/Image2DWnd.h"
#include "ui_Image2DWnd.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>
#include <qeldata/QelImage.h>

#include <QApplication>
#include <QGraphicsView>
#include <QMouseEvent>
#include <QSharedPointer>

namespace imageviewtest {

inline QGraphicsView* graphicsViewOf(Image2DWnd* view)
{
    return view->form()->wdg2DImageWnd->findChild<QGraphicsView*>();
}

inline void sendMouse(Image2DWnd* view, QEvent::Type type, QPointF scene, Qt::MouseButton button,
                      Qt::MouseButtons buttons)
{
    QGraphicsView* graphics = graphicsViewOf(view);
    QWidget* port = graphics->viewport();
    const QPoint local = graphics->mapFromScene(scene);
    QMouseEvent event(type, local, port->mapTo(port->window(), local), port->mapToGlobal(local), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(port, &event);
}

inline void drag(Image2DWnd* view, QPointF from, QPointF to)
{
    sendMouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i)
        sendMouse(view, QEvent::MouseMove, from + (to - from) * (i / 4.0), Qt::NoButton, Qt::LeftButton);
    sendMouse(view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
}

// A new image view of `device`, 1000 x 800, shown, taking the frames the core receives from the reader as the
// device page hands them on: the core's thread waits until the view has taken each. The caller deletes it.
inline Image2DWnd* newViewOf(Device* device)
{
    auto* view = new Image2DWnd(nullptr);
    view->resize(1000, 800);
    view->setIDevice(device);
    view->show();
    QObject::connect(
        LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance(), &LxViewer::IDeviceManager::imageUpdateExxx, view,
        [view, device](IDevice from, QSharedPointer<QelImage> image, GeneralDisplayInfo, QList<DecodeDisplayInfo>) {
            if (from == device && image && image->Width() > 0)
                view->updateImage(image.data());
        },
        Qt::BlockingQueuedConnection);
    return view;
}

} // namespace imageviewtest
