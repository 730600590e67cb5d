#pragma once

#include <qel/Export.h>

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

namespace LxViewer {

// A named event that a module registers on the event bus; the bus emits `triggered` for every post of its name.
// Destroying it takes every registration of it off the bus and waits for deliveries to it that run on other
// threads, so a deleted event is never triggered.
class QEL_EXPORT CoreEvent : public QObject {
    Q_OBJECT
public:
    CoreEvent(const QString& name, QObject* parent);
    ~CoreEvent() override;

    // The bus files an event under the name it had when it was registered: rename only while unregistered.
    void setEventName(const QString& name);
    QString getEventName() const;

signals:
    void triggered(QMap<QString, QVariant> data);

private:
    QString m_name;
};

} // namespace LxViewer
