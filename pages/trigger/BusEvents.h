#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

namespace LxViewer {
class CoreEvent;
}

// The trigger page's events on the core's event bus.
namespace triggerpage {

// An event of a widget: made without a parent and registered under `name`.
LxViewer::CoreEvent* registerBusEvent(const QString& name);
// Takes the event off the bus, then deletes it later: its widget may go inside a delivery of the bus, which must
// not find the event gone. Sets the pointer to null.
void releaseBusEvent(LxViewer::CoreEvent*& event);
// Posts the name of `own` with the payload while `own` hears nothing: the poster does not react to its own notice,
// everyone else of that name does.
void postPastOwn(LxViewer::CoreEvent* own, const QMap<QString, QVariant>& payload);
void post(const QString& name, const QMap<QString, QVariant>& payload);

} // namespace triggerpage
