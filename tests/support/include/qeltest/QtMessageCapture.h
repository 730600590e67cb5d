#pragma once

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace qeltest {

// Every message written through Qt's message handler (qDebug and the like) while the capture lives, from any thread.
// A capture made while another lives starts the common record afresh.
class QtMessageCapture {
public:
    QtMessageCapture()
    {
        QMutexLocker lock(&s_lock);
        s_lines.clear();
        m_previous = qInstallMessageHandler(&QtMessageCapture::handler);
    }
    ~QtMessageCapture() { qInstallMessageHandler(m_previous); }
    QtMessageCapture(const QtMessageCapture&) = delete;
    QtMessageCapture& operator=(const QtMessageCapture&) = delete;

    static QStringList lines()
    {
        QMutexLocker lock(&s_lock);
        return s_lines;
    }
    static QString text() { return lines().join(QLatin1Char('\n')); }
    static bool contains(const QString& part)
    {
        for (const QString& line : lines()) {
            if (line.contains(part))
                return true;
        }
        return false;
    }

private:
    static void handler(QtMsgType, const QMessageLogContext&, const QString& message)
    {
        QMutexLocker lock(&s_lock);
        s_lines.append(message);
    }
    QtMessageHandler m_previous;
    static inline QMutex s_lock;
    static inline QStringList s_lines;
};

} // namespace qeltest
