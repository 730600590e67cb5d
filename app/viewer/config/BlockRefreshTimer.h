#pragma once

#include <lxviewercore/IDevice.h>

#include <QTimer>

#include <functional>

// The 500 ms refresh of a block's rows that the reader changes by itself. It runs only while the block is shown,
// and pauses while the block's reader is reported lost (status 2), so that a lost reader never stalls the GUI
// thread with reads that cannot be answered; an open (status 1) lets it run again.
class BlockRefreshTimer : public QTimer {
    Q_OBJECT
public:
    BlockRefreshTimer(Device* device, std::function<void()> step);
    ~BlockRefreshTimer() override;

    // From the block's show and hide events.
    void blockShown();
    void blockHidden();
    bool readerLost() const { return m_lost; }
    // One refresh step, as each timeout runs it.
    void runStep();

private:
    void onDeviceStatus(IDevice device, int status);
    void apply();

    Device* m_device;
    std::function<void()> m_step;
    bool m_shown = false;
    bool m_lost = false;
};
