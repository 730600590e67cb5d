#pragma once

// What the code-quality page's widget tests share: an in-memory reader opened through the core's device manager,
// the calls the page made on it, the page's controls by their form names (the confirmation boxes are answered with
// qeltest::answerMessageBox).

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>
#include <qeltest/InMemoryReader.h>
#include <qeltest/MessageBoxAnswer.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

#include <gtest/gtest.h>

#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '[' << list.join(QStringLiteral(", ")).toStdString() << ']';
}

namespace cqtest {

inline LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// One reader with the virtual reader's features, open, with an empty call log.
struct OpenReader {
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader;
    Device* device = nullptr;

    OpenReader() : reader(readers.addReader())
    {
        device = readers.discover().value(0);
        EXPECT_EQ(manager()->open(device), 0);
        reader.clearLog();
    }
    ~OpenReader()
    {
        if (reader.isGrabbing())
            manager()->stopGrab(device);
        manager()->close(device);
    }

    // The features of the calls of one kind ("getFloat", "getAccessMode", "setBool", ...), in order.
    QStringList calls(const QString& op) const
    {
        QStringList names;
        for (const qeltest::InMemoryReader::Call& call : reader.calls())
            if (call.op == op)
                names << call.name;
        return names;
    }
    // Every feature read (any type, access modes included), in order.
    QStringList reads() const
    {
        QStringList names;
        for (const qeltest::InMemoryReader::Call& call : reader.calls())
            if (call.op.startsWith(QLatin1String("get")))
                names << call.name;
        return names;
    }
    // Every write the reader got, taken or not, as "Name=value"; floats as the float they were.
    QStringList writeAttempts() const
    {
        QStringList out;
        for (const qeltest::InMemoryReader::Call& call : reader.calls()) {
            if (!call.op.startsWith(QLatin1String("set")))
                continue;
            const QString value = call.op == QLatin1String("setFloat") ? QString::number(float(call.value.toDouble()))
                                                                       : call.value.toString();
            out << call.name + QLatin1Char('=') + value;
        }
        return out;
    }
};

template <class T = QWidget> T* child(QWidget* page, const QString& name)
{
    T* found = page->findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}
inline QPushButton* button(QWidget* page, const QString& name)
{
    return child<QPushButton>(page, name);
}
inline QCheckBox* box(QWidget* page, const QString& name)
{
    return child<QCheckBox>(page, name);
}
inline QPushButton* levelButton(QWidget* page, int id)
{
    return button(page, QStringLiteral("pushButton_%1").arg(id));
}
inline QCheckBox* enableBox(QWidget* page, int id)
{
    return box(page, QStringLiteral("checkBox_%1").arg(id));
}

// The log lines shown while it lives.
struct ShownLog {
    QStringList lines;
    QMetaObject::Connection connection;
    ShownLog()
    {
        connection =
            QObject::connect(LxViewer::Singleton<LxViewer::ILogger>::getInstance(), &LxViewer::ILogger::loggerUpdate,
                             [this](LxViewer::LoggerType, const QString& text) { lines << text; });
    }
    ~ShownLog() { QObject::disconnect(connection); }
};

} // namespace cqtest
