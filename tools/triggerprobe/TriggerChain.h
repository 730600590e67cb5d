#pragma once

#include "ProbeClock.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>

// The measuring state of TriggerProbe that the network threads share with the GUI thread: the last send's stamp, the
// modes that decide about the next send, the send and stop texts. An answer is judged (time-out, stop text, send on
// receive) where it arrives, so that the next trigger can leave from there at once; the GUI thread shows afterwards
// what was decided. Every operation may be called from any thread.
class TriggerChain {
public:
    // What an answer did, for the GUI thread to show.
    struct Answer {
        qint64 elapsedNs = -1;    // from the send it answers, at the clock's resolution; -1 without one
        int elapsedMs = 0;        // as the log and the result file show it (0 without a send)
        bool timedOut = false;    // later than the time-out: sending on receive and interval sending ended
        bool stop = false;        // the stop text
        QDateTime sendTimeBefore; // the send time for the result row (null: none, or dropped by a time-out)
        bool sendNext = false;    // sending on receive: the next trigger is due
    };
    // One send as it went.
    struct Send {
        ProbeStamp stamp;
        int result = 0;
        QString text;
        QStringList sentTo; // the server channel's peers it went to ("ip:port"), set by the caller
    };
    using SendBytes = std::function<int(const QByteArray&)>;

    void setSendOnRecv(bool on);
    void setIntervalSend(bool on);
    bool intervalSend() const;
    // The time-out counts when enabled; `ms` below 0 keeps the time it had.
    void setTimeout(bool enabled, int ms);
    void setStopText(const QString& text);
    void setSendText(const QString& text);
    // A channel opens: no send to measure against yet.
    void reset();

    Answer answer(const QString& text, const ProbeStamp& arrival);
    // Stamps and sends the send text, and makes it the send that answers are measured against; `sendBytes` runs
    // without the lock. A send on receive that fails leaves the send before it in force (`moveOnFailure` false).
    Send send(const ProbeClock& clock, const SendBytes& sendBytes, bool moveOnFailure);

    // A send on receive that the network thread makes after handing its answer over: the answer's work shows it
    // too when it has been made by then; otherwise the network thread hands it over itself once made. So nothing of
    // the hand-over lies between a send and the arrival of its answer, and the log still shows every send before its
    // answer. Each side acts once.
    class PendingSend {
    public:
        // Network thread: the send as it went. True when the window already asked for it: hand it over then.
        bool made(const Send& send);
        // GUI thread: the send, when it has been made; otherwise nothing, and the network thread hands it over.
        std::optional<Send> take();

    private:
        enum State { NotMade, Made, Asked };
        std::atomic<int> m_state{NotMade};
        Send m_send;
    };

private:
    mutable std::mutex m_mutex;
    ProbeStamp m_sendStamp;
    bool m_sendOnRecv = false;
    bool m_intervalSend = false;
    bool m_timeoutEnabled = false;
    int m_timeoutMs = 0;
    QString m_stopText = QStringLiteral("failed");
    QString m_sendText;
};
