/*
 * Measures answers against the last send and decides whether another follows. answer() compares
 * the arrival with m_sendStamp and applies the modes; send() replaces that stamp and passes the
 * text to the caller's function. An answer does not clear the stamp, so several answers to one
 * send are all timed from it. PendingSend settles with one atomic state which of two threads hands
 * a send over.
 */
#include "TriggerChain.h"

#include "TriggerProbeRules.h"

void TriggerChain::setSendOnRecv(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sendOnRecv = on;
}

void TriggerChain::setIntervalSend(bool on)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_intervalSend = on;
}

bool TriggerChain::intervalSend() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_intervalSend;
}

void TriggerChain::setTimeout(bool enabled, int ms)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_timeoutEnabled = enabled;
    if (ms >= 0)
        m_timeoutMs = ms;
}

void TriggerChain::setStopText(const QString& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopText = text;
}

void TriggerChain::setSendText(const QString& text)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sendText = text;
}

void TriggerChain::reset()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_sendStamp = ProbeStamp();
}

TriggerChain::Answer TriggerChain::answer(const QString& text, const ProbeStamp& arrival)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    Answer a;
    a.elapsedMs = triggerprobe::elapsedMs(m_sendStamp, arrival);
    if (!m_sendStamp.isNull())
        a.elapsedNs = arrival.monotonicNs - m_sendStamp.monotonicNs;
    // An answer exactly at the limit is in time: with 100 ms set, 100 passes and 101 is late. The
    // time-out is noticed only when an answer arrives.
    if (m_timeoutEnabled && a.elapsedMs > m_timeoutMs) {
        a.timedOut = true;
        m_sendOnRecv = false;
        m_intervalSend = false;
        m_sendStamp = ProbeStamp();
    }
    a.sendTimeBefore = m_sendStamp.wall; // a late answer's own row has none: the time-out dropped it
    a.stop = text == m_stopText;
    // The stop text holds back this one send; the mode itself stays on.
    a.sendNext = m_sendOnRecv && !a.stop;
    return a;
}

TriggerChain::Send TriggerChain::send(const ProbeClock& clock, const SendBytes& sendBytes, bool moveOnFailure)
{
    Send s;
    ProbeStamp before;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        s.text = m_sendText;
        before = m_sendStamp;
        // Stamped before the bytes leave: a quick answer, stamped on a network thread, must never come out earlier
        // than its own send.
        s.stamp = clock.now(StampFor::Send);
        m_sendStamp = s.stamp;
    }
    // Called unlocked, since a blocked send would otherwise hold up answer() and the setters.
    s.result = sendBytes(s.text.toUtf8());
    if (s.result < 0 && !moveOnFailure) {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The lock was released meanwhile: put the old stamp back only if no other send, reset or
        // time-out has replaced this one.
        if (m_sendStamp.monotonicNs == s.stamp.monotonicNs && m_sendStamp.wall == s.stamp.wall)
            m_sendStamp = before;
    }
    return s;
}

bool TriggerChain::PendingSend::made(const Send& send)
{
    m_send = send;
    // m_send is written before the exchange, which publishes it to a take() that sees Made.
    return m_state.exchange(Made, std::memory_order_acq_rel) == Asked;
}

std::optional<TriggerChain::Send> TriggerChain::PendingSend::take()
{
    int state = m_state.load(std::memory_order_acquire);
    // If made() gets in between the load and the exchange, the exchange fails and the send is
    // returned below.
    if (state == NotMade && m_state.compare_exchange_strong(state, Asked, std::memory_order_acq_rel))
        return std::nullopt;
    return m_send;
}
