#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace devicepagetest {

// Answers the next modal window of type T (a message box, a dialog) once it runs its loop: `answer` gets it and
// closes it (or clicks in it). Polls the application's modal stack from the event loop, so it also reaches
// dialogs opened inside other modal loops. The returned timer stops by itself after answering.
template <typename T> QTimer* answerNextModal(QObject* context, std::function<void(T*)> answer)
{
    auto* timer = new QTimer(context);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (T* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
    return timer;
}

} // namespace devicepagetest
