/*
 * Wraps the core's event bus for the trigger page. Widgets register an event of their own to
 * listen, and notices are posted by name, so a poster needs no pointer to its listeners.
 */
#include "BusEvents.h"

#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/CoreEventBus.h>

#include <QSignalBlocker>

namespace triggerpage {

namespace {

LxViewer::CoreEventBus* bus()
{
    return LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
}

} // namespace

LxViewer::CoreEvent* registerBusEvent(const QString& name)
{
    auto* event = new LxViewer::CoreEvent(name, nullptr);
    bus()->registerEvent(event);
    return event;
}

void releaseBusEvent(LxViewer::CoreEvent*& event)
{
    // A null pointer is skipped, so releasing the same event twice is harmless.
    if (!event)
        return;
    bus()->unRegisterEvent(event);
    event->deleteLater();
    event = nullptr;
}

void postPastOwn(LxViewer::CoreEvent* own, const QMap<QString, QVariant>& payload)
{
    // The blocker ends with this function, so the event hears later posts again.
    const QSignalBlocker blocker(own);
    bus()->post(own->getEventName(), payload);
}

void post(const QString& name, const QMap<QString, QVariant>& payload)
{
    bus()->post(name, payload);
}

} // namespace triggerpage
