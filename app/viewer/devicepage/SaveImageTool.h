#pragma once

#include "devicepage/SaveImageNames.h"

#include <qeldata/QelImage.h>

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class QThread;

// Writes the images of one image view to disk on a thread of its own, so that the GUI thread never waits for the
// disk: a single save of the frame on screen, or a series of frames while acquisition runs. Images wait in a
// bounded queue ("SaveCacheCount" + 1 images, at most 1 GiB of pixels); what does not fit is counted as discarded.
// Names and formats come from the program's image-saving settings.
class SaveImageTool : public QObject {
    Q_OBJECT
public:
    // The tool never has a parent: it moves to its own thread at the first start().
    explicit SaveImageTool(QObject* parent = nullptr);
    ~SaveImageTool() override;

    // 0 single save, 1 continuous save; set before every start().
    void setSaveMode(int mode);
    // The folder of generated names, or the whole file name of a single save without automatic path.
    void setSavePath(QString path);
    // Queues the image (sharing its pixels). Dropped while a continuous run has ended and no new run was started.
    void addImage(const QelImage& image);
    // Begins a run; the first one creates and starts the tool's thread.
    void start();
    // Ends the current run and drops the images still waiting.
    void stop();

    // Images taken off the queue in the current run.
    int dealCount() const { return m_dealCount; }
    int discardCount() const { return m_discardCount; }
    // Limit of pixels waiting, in bytes.
    static constexpr std::int64_t maxQueuedBytes = std::int64_t(1) << 30;

signals:
    void saveInfoUpdate(uint total, uchar usageRate, int dealCount, int discardCount);
    // A run has ended: success when at least one file of it was written; the name of the last image processed.
    void saveFinish(bool saveSuccess, QString saveFullName);

public slots:
    // The save loop, run once on the tool's thread until the tool is destroyed.
    void saveAction();

private:
    struct RunSettings {
        SaveNameRule rule;
        std::int64_t saveCount = 0;
        bool saveCountEnable = false;
    };
    static RunSettings readRunSettings();
    void resetCounters();
    void emitInfo();

    std::atomic<std::uint32_t> m_totalCount{0};
    std::atomic<std::uint32_t> m_usageRate{0};
    std::atomic<int> m_dealCount{0};
    std::atomic<int> m_discardCount{0};
    std::atomic<int> m_saveMode{0};
    std::atomic<int> m_cacheCount{8};
    std::atomic<bool> m_loopEntered{false};

    std::mutex m_mutex; // guards everything below
    std::condition_variable m_wake;
    bool m_quitRequested = false;
    bool m_runEnded = false;
    bool m_startPending = false; // a start() the loop has not taken up yet
    QString m_savePath;
    QList<QelImage> m_imageQueue;
    std::int64_t m_queuedBytes = 0;

    QThread* m_thread = nullptr; // GUI thread only
};
