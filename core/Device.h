#pragma once

#include "lxviewercore/IDevice.h"

#include <QelCamDefines.h>

#include "ResultChunks.h"

#include <qeldata/QelImage.h>

#include <QList>
#include <QSharedPointer>
#include <QString>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

// The core's object for one reader: its device-info record and camera handle, and while it is open its
// lost-check thread and, once grabbing has started, a grab thread (pulls frames, keeps the statistics) and a
// process thread (hands each frame to the GUI, then gives it back to the camera). The device manager owns every
// Device and calls it only after finding it in its list.
//
// One close sequence: a user close and the close after a loss race for the Open -> Closing step; the loser does
// not close again (a user close waits for the loss close to end, and so does an open). The loss path takes no lock
// that a user operation holds while it waits. A Device being opened counts as active from the start of its open, so
// that a discovery meanwhile (which may miss the reader's answer) keeps it in the manager's list.
class Device {
public:
    enum class State { Closed, Opening, Open, Closing };

    explicit Device(const _QEL_DEVICE_INFO_& info);
    ~Device();
    Device(const Device&) = delete;
    Device& operator=(const Device&) = delete;

    long open();
    // See IDeviceManager::abandonOpen; without an open under way it does nothing.
    void abandonOpen();
    void close(bool notify);
    long startGrab(QelCamGrabStrategy strategy);
    long stopGrab();

    bool isOpen() const;
    bool isOnline() const;
    bool isGrabbing() const { return m_grabbing.load(); }
    // Being opened, open, or still closing after a loss: such a Device stays in the manager's list.
    bool isActive() const { return m_state.load() != State::Closed; }
    // Lost and still being closed: its record is the one from before its open.
    bool isClosingAfterLoss() const { return m_closingAfterLoss.load(); }
    State state() const { return m_state.load(); }

    _QEL_DEVICE_INFO_ info() const;
    void setInfo(const _QEL_DEVICE_INFO_& info);
    void* handle() const { return m_handle; }
    // Forgets the camera handle without giving it back (the process is ending).
    void abandonHandle() { m_handle = nullptr; }
    // The serial number text of the record (GigE, USB3, Camera Link), empty for other transports.
    QString serialNumber() const;
    // True when the calling thread is one of this Device's own threads.
    bool isOwnThread() const;
    // How many of its threads are running (0 once it is closed and they have ended).
    int runningThreads() const
    {
        return int(m_grabAlive.load()) + int(m_processAlive.load()) + int(m_lostAlive.load());
    }

    // Parameters written through the core since the Device was opened, for readers that do not report it.
    bool writesSinceSave() const { return m_writesSinceSave.load(); }
    void noteWrite(const QString& name);
    void noteCommand(const QString& name);

private:
    void closeSequence(bool notify);
    long stopGrabbing();
    void lostCheckThread();
    void onLoss();
    void grabThread();
    void processThread();
    void runAcquisition();
    void deliver(void* payload);
    // Whether the frame's image, as its attribute record lays it out, lies within the bytes the frame brought (an
    // empty image does not).
    bool frameFits(void* payload, const _QEL_PAYLOAD_ATTRIBUTE_& attribute);
    // The frame's pixels in an image of their own; null when the frame has none that can be shown.
    QSharedPointer<QelImage> frameImage(void* payload, const _QEL_PAYLOAD_ATTRIBUTE_& attribute);
    void postStatistics(double acquisitionRate, uint64_t images, double bandwidth, uint64_t errors);
    void freePayload(void* payload);
    // Waits until `done` holds. A thread that receives the image signal keeps taking queued calls meanwhile, so
    // that a frame the process thread is handing to it does not block both.
    void waitFor(const std::function<bool()>& done);
    // The turn for one of the user's operations. A close under way on another thread may wait for a frame that the
    // process thread is handing to this thread: like waitFor, the wait for the turn takes queued calls meanwhile.
    std::unique_lock<std::recursive_mutex> operationLock();
    void setActive(std::atomic<bool>& flag, bool value);
    void setState(State state); // for waiters
    void joinLostCheck();

    mutable std::mutex m_infoMutex;
    _QEL_DEVICE_INFO_ m_info;
    void* m_handle = nullptr;

    std::atomic<State> m_state{State::Closed};
    std::recursive_mutex m_opMutex; // serialises the user's open, close, start and stop
    std::mutex m_threadMutex;       // guards the thread objects
    std::thread m_grabThread, m_processThread, m_lostThread;
    std::atomic<std::thread::id> m_grabThreadId{}, m_processThreadId{}, m_lostThreadId{};

    std::atomic<bool> m_grabbing{false};
    std::atomic<bool> m_grabPause{false}, m_grabQuit{false}, m_processPause{false}, m_processQuit{false};
    std::atomic<bool> m_lostQuit{false}, m_lostAnnounced{false}, m_lostAlive{false};
    std::atomic<bool> m_grabAlive{false}, m_processAlive{false}; // the thread function has not returned
    std::atomic<bool> m_grabActive{false}, m_processActive{false};
    std::atomic<bool> m_delivering{false};
    // Frames of this acquisition run dropped because their image was empty or did not fit the bytes they brought; the
    // grab thread sets it to 0 when it starts a run, before the process thread is handed any frame of it.
    std::atomic<uint64_t> m_unfitFrames{0};
    std::atomic<float> m_displayRate{0};
    std::atomic<bool> m_writesSinceSave{false};
    std::atomic<bool> m_closingAfterLoss{false};
    std::atomic<bool> m_openAbandoned{false}; // the open under way is no longer awaited

    std::mutex m_grabMutex;
    std::condition_variable m_grabWake;
    std::mutex m_queueMutex;
    std::condition_variable m_processWake;
    std::deque<void*> m_queue;
    std::mutex m_lostMutex;
    std::condition_variable m_lostWake;
    // Idle and state changes, for waiters.
    std::mutex m_idleMutex;
    std::condition_variable m_idleChanged;

    // The process thread's room for a frame's chunk list, made once.
    struct ChunkScratch {
        _QEL_CHUNK_LIST_ list;
        std::array<LxViewer::ResultChunk, QEL_CAM_MAX_CHUNKS> chunks;
    };
    std::unique_ptr<ChunkScratch> m_chunks;
};
