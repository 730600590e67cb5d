/*
 * Lets tests drive blocking dialogs over an in-memory reader. OpenReader supplies a discovered and
 * opened device with an empty log. A test arms answerNextModal first and then makes the call that
 * opens the dialog, because that call blocks until the dialog closes. The timer fires inside the
 * dialog's loop and passes the dialog to the callback, which can press buttons through click.
 */
#pragma once

#include "frame/ProgramGlobals.h"

#include <LxCommonGUI/LxIpLineEdit.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeltest/CoreBusListener.h>
#include <qeltest/InMemoryReader.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace devicestest {

// One in-memory reader, discovered and opened.
struct OpenReader {
    qeltest::InMemoryDeviceManager readers;
    // Must stay declared after readers, which has to be constructed before it can hand out this
    // reference.
    qeltest::InMemoryReader& reader;
    Device* device = nullptr;
    explicit OpenReader(const QString& serial = QStringLiteral("VYKSIM000001"),
                        const QString& ip = QStringLiteral("192.168.1.20"))
        : reader(readers.addReader(serial, ip))
    {
        device = readers.discover().value(0);
        deviceManager->open(device);
        // Drops whatever opening logged, so a test sees only its own writes.
        reader.clearLog();
    }
    ~OpenReader() { deviceManager->close(device); }
};

// Types an address into an IP editor as a user would, field by field.
inline void typeIp(LxViewer::LxIpLineEdit* edit, const QString& ip)
{
    const QStringList parts = ip.split(QLatin1Char('.'));
    const QList<QLineEdit*> fields = edit->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
    for (int i = 0; i < fields.size() && i < parts.size(); ++i) {
        fields[i]->selectAll();
        QTest::keyClick(fields[i], Qt::Key_Backspace);
        QTest::keyClicks(fields[i], parts[i]);
    }
}

inline void click(QWidget* root, const char* name)
{
    auto* button = root->findChild<QAbstractButton*>(QLatin1String(name));
    // A failed assertion leaves only this helper; the calling test goes on.
    ASSERT_NE(button, nullptr) << name;
    QTest::mouseClick(button, Qt::LeftButton);
}

// Answers the next modal window of type T once its loop runs (also inside other modal loops).
template <typename T> QTimer* answerNextModal(QObject* context, std::function<void(T*)> answer)
{
    auto* timer = new QTimer(context);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, answer] {
        if (T* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopped before the answer runs, since the answer may enter a nested loop in which a
            // live timer could fire again. deleteLater keeps the timer and the captured answer
            // alive for this call.
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
    return timer;
}

} // namespace devicestest
