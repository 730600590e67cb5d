#pragma once

// A listener on one event of the core's event bus, for the tests of the GUI modules (they link the core).

#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/Singleton.h>

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

namespace qeltest {

// Keeps the payloads of every post of one bus event while it lives.
struct BusListener {
    LxViewer::CoreEvent event;
    QList<QVariantMap> payloads;
    explicit BusListener(const QString& name) : event(name, nullptr)
    {
        LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->registerEvent(&event);
        QObject::connect(&event, &LxViewer::CoreEvent::triggered,
                         [this](const QVariantMap& data) { payloads << data; });
    }
    ~BusListener() { LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance()->unRegisterEvent(&event); }
    BusListener(const BusListener&) = delete;
    BusListener& operator=(const BusListener&) = delete;

    // The values of one key of every payload, in posting order.
    QList<QVariant> values(const QString& key) const
    {
        QList<QVariant> list;
        for (const QVariantMap& payload : payloads)
            list << payload.value(key);
        return list;
    }
};

} // namespace qeltest
