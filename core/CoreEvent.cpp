#include "lxviewercore/CoreEvent.h"

#include "lxviewercore/CoreEventBus.h"

#include "BusPresence.h"

namespace LxViewer {

CoreEvent::CoreEvent(const QString& name, QObject* parent) : QObject(parent), m_name(name)
{
}

CoreEvent::~CoreEvent()
{
    // An event may outlive the bus at process exit; then there is nothing left to take it off.
    if (CoreEventBus* bus = liveEventBus())
        bus->dropEvent(this);
}

void CoreEvent::setEventName(const QString& name)
{
    m_name = name;
}

QString CoreEvent::getEventName() const
{
    return m_name;
}

} // namespace LxViewer
