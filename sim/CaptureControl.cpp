/*
 * Schedules frames as a small state machine polled with the caller's time. trigger() queues
 * requests, next() answers with wait, capture or finish, and frameDone() books the result of a
 * captured frame. Outside hold mode frameDone() returns the cycle's report itself; in a hold it
 * adds to the active report, which next() hands out once a stop condition is met. A captured
 * ticket should therefore go through frameDone() before next() is called again.
 */
#include "CaptureControl.h"

#include <algorithm>
#include <set>

namespace vykreadersim {

void CaptureControl::configure(const Settings& settings)
{
    // Both comparisons must come before the settings are overwritten.
    const bool modeChanged = settings.mode != m_settings.mode;
    const bool rateChanged = settings.frameRate != m_settings.frameRate;
    m_settings = settings;
    // Waiting triggers and a running hold are discarded without a report. With the mode unchanged
    // they stay, and a running hold is judged by the new stop conditions from its next check.
    if (modeChanged) {
        m_queue.clear();
        m_active.reset();
    }
    if (rateChanged)
        m_nextFreeFrame = Clock::now(); // the new rate from now on
}

CaptureControl::Clock::duration CaptureControl::period() const
{
    // The floor keeps a zero or negative rate from dividing badly and caps the period at 100 s; a
    // rate of 10 gives 100 ms.
    const double rate = std::max(0.01, m_settings.frameRate);
    return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
}

bool CaptureControl::trigger(const TriggerRequest& request, Clock::time_point now, int64_t wallMs)
{
    if (m_settings.mode == Mode::FreeRun)
        return false; // nothing waits for a trigger
    // A hold whose stop condition is met is over, though its report has not gone out yet.
    const bool busy = (m_active && !holdEnds(*m_active, now)) || !m_queue.empty();
    if (m_queue.size() >= kMaxQueuedTriggers || (m_settings.mode == Mode::Hold && busy && !m_settings.cacheTriggers)) {
        ++m_dropped;
        return false;
    }
    // The delay is fixed at arrival, so a later change of it does not move triggers already
    // queued. wallMs stays the arrival time, not the due time.
    m_queue.push_back({request, now + std::chrono::milliseconds(m_settings.triggerDelayMs), wallMs});
    return true;
}

void CaptureControl::stopCommand()
{
    // With no hold active the command is not remembered for a queued trigger.
    if (m_active)
        m_active->stopRequested = true;
}

void CaptureControl::begin(Clock::time_point now)
{
    m_active.reset();
    m_nextFreeFrame = now;
}

void CaptureControl::end()
{
    m_queue.clear();
    m_active.reset();
}

bool CaptureControl::holdEnds(const Active& a, Clock::time_point now) const
{
    // The first condition met ends the hold. Reads A, A, B count as 3 decodes, or as 2 when
    // distinct texts are counted.
    const StopConditions& s = m_settings.stop;
    if (a.stopRequested)
        return true;
    if (s.frameCount > 0 && a.report.frames >= s.frameCount)
        return true;
    if (s.durationMs > 0 && now >= a.start + std::chrono::milliseconds(s.durationMs))
        return true;
    if (s.decodeCount > 0) {
        std::size_t decodes = a.report.codes.size();
        if (s.countDistinct) {
            std::set<std::string> texts;
            for (const CodeRead& c : a.report.codes)
                texts.insert(c.code.text);
            decodes = texts.size();
        }
        if (decodes >= s.decodeCount)
            return true;
    }
    return false;
}

CaptureControl::Next CaptureControl::next(Clock::time_point now, int64_t wallMs)
{
    Next n;
    switch (m_settings.mode) {
    case Mode::FreeRun:
        if (now < m_nextFreeFrame) {
            n.until = m_nextFreeFrame;
            return n;
        }
        // Advances from the planned time, not from now, so small delays do not lower the average
        // rate. At 100 ms per frame, a frame planned for 0 but taken at 150 leaves the next at
        // 100, due at once; taken at 250 it moves to 350.
        m_nextFreeFrame += period();
        if (m_nextFreeFrame + period() < now)
            m_nextFreeFrame = now + period(); // fell behind (slow receiver, link pacing): do not catch up
        n.action = Next::Action::Capture;
        n.ticket.triggerNumber = ++m_triggerNumber;
        n.ticket.triggerTimeMs = wallMs;
        return n;
    case Mode::PerTrigger:
        if (m_queue.empty())
            return n;
        if (m_queue.front().due > now) {
            n.until = m_queue.front().due;
            return n;
        }
        n.action = Next::Action::Capture;
        // Numbered when taken, so dropped triggers leave no gap.
        n.ticket.triggerNumber = ++m_triggerNumber;
        n.ticket.triggerTimeMs = m_queue.front().wallMs;
        n.ticket.storeImage = m_queue.front().request.storeImage;
        n.ticket.origin = m_queue.front().request.origin;
        m_queue.pop_front();
        return n;
    case Mode::Hold:
        break;
    }
    if (!m_active) {
        if (m_queue.empty())
            return n;
        if (m_queue.front().due > now) {
            n.until = m_queue.front().due;
            return n;
        }
        Active a;
        a.report.triggerNumber = ++m_triggerNumber;
        a.report.triggerTimeMs = m_queue.front().wallMs;
        a.report.origin = m_queue.front().request.origin;
        a.report.storeImage = m_queue.front().request.storeImage;
        a.report.hold = true;
        // The duration runs from here, not from the trigger's arrival, and the first frame is due
        // in this same call.
        a.start = now;
        a.nextFrame = now;
        m_queue.pop_front();
        m_active = std::move(a);
    }
    // Checked before the frame time, so a finished hold takes no further frame. The next queued
    // trigger starts on a later call.
    if (holdEnds(*m_active, now)) {
        n.action = Next::Action::Finish;
        n.report = std::move(m_active->report);
        m_active.reset();
        return n;
    }
    if (now < m_active->nextFrame) {
        n.until = m_active->nextFrame;
        // Wakes for the end of the hold if that comes before the next frame.
        if (m_settings.stop.durationMs > 0)
            n.until = std::min(*n.until, m_active->start + std::chrono::milliseconds(m_settings.stop.durationMs));
        return n;
    }
    m_active->nextFrame += period();
    if (m_active->nextFrame < now)
        m_active->nextFrame = now + period();
    n.action = Next::Action::Capture;
    n.ticket.triggerNumber = m_active->report.triggerNumber;
    n.ticket.triggerTimeMs = m_active->report.triggerTimeMs;
    // The count rises in frameDone(), so the first ticket of a hold carries 1.
    n.ticket.frame = m_active->report.frames + 1;
    n.ticket.storeImage = m_active->report.storeImage;
    n.ticket.origin = m_active->report.origin;
    return n;
}

std::optional<CycleReport> CaptureControl::frameDone(const FrameTicket& ticket, uint32_t imageNumber,
                                                     const std::vector<DecodeResult>& results,
                                                     const CycleReport& details, Clock::time_point /*now*/)
{
    // Points at a one-frame report or at the running hold's, so the code below fills either.
    CycleReport* r = nullptr;
    CycleReport single;
    if (m_settings.mode != Mode::Hold) {
        single.triggerNumber = ticket.triggerNumber;
        single.triggerTimeMs = ticket.triggerTimeMs;
        single.origin = ticket.origin;
        single.storeImage = ticket.storeImage;
        single.firstImage = imageNumber;
        r = &single;
    } else {
        if (!m_active || m_active->report.triggerNumber != ticket.triggerNumber)
            return std::nullopt; // its hold ended meanwhile (acquisition stopped, mode changed)
        r = &m_active->report;
        if (r->frames == 0)
            r->firstImage = imageNumber;
    }
    ++r->frames;
    r->lastImage = imageNumber;
    for (const DecodeResult& d : results)
        r->codes.push_back({d, imageNumber, ticket.frame});
    r->groupNumber = details.groupNumber;
    r->codeRois = details.codeRois;
    // Times add up over the cycle, while group, ROIs and image name are those of the latest frame.
    r->captureMs += details.captureMs;
    r->detectMs += details.detectMs;
    r->algorithmMs += details.algorithmMs;
    r->imageName = details.imageName;
    if (r == &single)
        return single;
    return std::nullopt;
}

} // namespace vykreadersim
