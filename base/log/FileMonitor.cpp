/*
 * Runs a thread that sleeps in poll() on an inotify descriptor and an eventfd, and turns folder
 * events bearing the file's name into callback calls. stop() wakes the thread through the eventfd,
 * joins it and only then closes both descriptors; after that start() can be used again.
 */
#include "FileMonitor.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

FileMonitor::FileMonitor(std::string filePath, FileMonitorCallback* callback)
    : m_path(std::move(filePath)), m_callback(callback)
{
    // "/var/log/a.log" gives "/var/log/" and "a.log". Keeping the slash makes "/a.log" watch "/".
    auto slash = m_path.find_last_of('/');
    m_folder = slash == std::string::npos ? "." : m_path.substr(0, slash + 1);
    m_name = slash == std::string::npos ? m_path : m_path.substr(slash + 1);
}

FileMonitor::~FileMonitor()
{
    stop();
}

bool FileMonitor::start()
{
    if (m_thread.joinable())
        return true;
    m_inotify = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    m_wakeup = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_inotify < 0 || m_wakeup < 0 ||
        ::inotify_add_watch(m_inotify, m_folder.c_str(),
                            IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_DELETE_SELF) < 0) {
        std::printf("Failed to open directory:%d\n", errno);
        // Also cleans up a half-done start: it copes with descriptors of -1 and with no thread.
        stop();
        return false;
    }
    m_run = true;
    m_thread = std::thread(&FileMonitor::run, this);
    return true;
}

// Joins the thread, so it must not be called from within a callback.
void FileMonitor::stop()
{
    m_run = false;
    if (m_wakeup >= 0) {
        uint64_t one = 1;
        (void)!::write(m_wakeup, &one, sizeof one);
    }
    if (m_thread.joinable())
        m_thread.join();
    if (m_inotify >= 0)
        ::close(m_inotify);
    if (m_wakeup >= 0)
        ::close(m_wakeup);
    m_inotify = m_wakeup = -1;
}

void FileMonitor::run()
{
    alignas(inotify_event) char buffer[8192];
    while (m_run) {
        pollfd fds[2] = {{m_inotify, POLLIN, 0}, {m_wakeup, POLLIN, 0}};
        int r = ::poll(fds, 2, -1);
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0 || !m_run || (fds[1].revents & POLLIN))
            break;
        ssize_t n = ::read(m_inotify, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        for (ssize_t offset = 0; offset + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
            auto* event = reinterpret_cast<inotify_event*>(buffer + offset);
            // Advanced before the checks, so that a skipped event is still passed over; one read
            // can hold several.
            offset += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            if (event->len == 0 || m_name != event->name)
                continue;
            std::lock_guard<std::mutex> lock(m_callbackMutex);
            if (!m_callback)
                continue;
            // A file moved over the watched name counts as modified.
            if (event->mask & (IN_DELETE | IN_MOVED_FROM))
                m_callback->OnFileRemoved();
            else
                m_callback->OnFileModified();
        }
    }
}
