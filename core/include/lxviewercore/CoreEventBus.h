#pragma once

#include <lxviewercore/Singleton.h>

#include <qel/Export.h>

#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace LxViewer {

class CoreEvent;
class CoreEventBusRegistry;

// The process-wide event bus: modules register named CoreEvents and post names with a payload; a post emits
// `triggered` on every event registered under the name, in the order of registration, on the posting thread.
class QEL_EXPORT CoreEventBus : public QObject, public Singleton<CoreEventBus> {
    Q_OBJECT
public:
    CoreEventBus();
    ~CoreEventBus() override;

    // 0; -1 for a null event; -2 for an event with an empty name. An event registered twice fires twice.
    long registerEvent(CoreEvent* event);
    // Removes the event's first registration under its name (the name goes with its last event); 0, also when it
    // was not registered; -1 for a null event; -2 for an empty name.
    long unRegisterEvent(CoreEvent* event);
    // Delivers to the events registered when the post began, skipping those unregistered since; -1 for an empty
    // name, else 0 (also when nobody listens).
    long post(const QString& name, const QMap<QString, QVariant>& data);
    // The names that have registered events, in ascending order.
    QStringList getRegisteredEventsName() const;

private:
    friend class CoreEvent;
    // Takes every registration of the event off the bus and waits for its deliveries on other threads.
    void dropEvent(CoreEvent* event);

    std::unique_ptr<CoreEventBusRegistry> m_registry;
};

template <> QEL_EXPORT CoreEventBus* Singleton<CoreEventBus>::getInstance();

} // namespace LxViewer
