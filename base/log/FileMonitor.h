#pragma once

#include <atomic>
#include <mutex>
#include <string>
#include <thread>

// Told when the watched file changes or goes away.
class FileMonitorCallback {
public:
    virtual ~FileMonitorCallback() = default;
    virtual void OnFileRemoved() = 0;
    virtual void OnFileModified() = 0;
};

// Watches one file through inotify on its folder (so that a file that is replaced or created anew is seen too)
// and calls the callback on its own thread. The thread is stopped and joined by stop() or the destructor.
class FileMonitor {
public:
    FileMonitor(std::string filePath, FileMonitorCallback* callback);
    ~FileMonitor();
    FileMonitor(const FileMonitor&) = delete;
    FileMonitor& operator=(const FileMonitor&) = delete;

    bool start();
    void stop();

private:
    void run();

    std::string m_path;
    std::string m_folder;
    std::string m_name;
    std::mutex m_callbackMutex;
    FileMonitorCallback* m_callback;
    int m_inotify = -1;
    int m_wakeup = -1; // eventfd that ends the wait at stop()
    std::atomic<bool> m_run{false};
    std::thread m_thread;
};
