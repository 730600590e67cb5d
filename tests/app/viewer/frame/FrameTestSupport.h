#pragma once

#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/CoreEventBus.h>

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace frametest {

// Runs `act` on the next modal dialog of type T once it shows; armed before the call that opens one with exec.
// The watch ends with `owner` when no such dialog comes.
template <typename T> void onNextModal(QObject* owner, std::function<void(T*)> act)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget()); dialog && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start();
}

// The texts of the labels of a window, joined by new lines.
inline QString labelTexts(const QWidget* window)
{
    QStringList texts;
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts.join(QLatin1Char('\n'));
}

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
    // The values of one key of every payload, in posting order.
    QList<QVariant> values(const QString& key) const
    {
        QList<QVariant> list;
        for (const QVariantMap& payload : payloads)
            list << payload.value(key);
        return list;
    }
};

} // namespace frametest
