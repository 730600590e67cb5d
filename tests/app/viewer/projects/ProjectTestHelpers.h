#pragma once

// Texts in test messages and answers to the project page's questions, given once the question runs its loop; for the
// tests over in-memory readers and over virtual readers alike.

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace projecttest {

// Answers the next modal window of type T once it runs its loop: `answer` gets it and closes it or clicks in it.
template <typename T> void answerNextModal(std::function<void(T*)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (T* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

// Clicks the button of that object name in the next modal window.
inline void clickInNextModal(const QString& button)
{
    answerNextModal<QWidget>([button](QWidget* modal) {
        auto* target = modal->findChild<QPushButton*>(button);
        ASSERT_NE(target, nullptr) << button.toStdString();
        QTest::mouseClick(target, Qt::LeftButton);
    });
}

} // namespace projecttest
