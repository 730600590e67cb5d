#pragma once

#include <qel/Export.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

namespace qelplatform {

// A named block of memory shared by the processes of one user (in place of a named file mapping). The system
// name is made per user ("/qel.<uid>.<name>") with mode 0600, so another user's processes never see or change
// it. A new block is zero-filled. lock()/unlock() serialise processes with flock on the block itself; the lock
// goes with a process that dies, so a crash never leaves it held.
class QEL_EXPORT SharedMemory {
public:
    SharedMemory() = default;
    ~SharedMemory();
    SharedMemory(const SharedMemory&) = delete;
    SharedMemory& operator=(const SharedMemory&) = delete;

    // Opens or creates the block with at least `size` bytes. False with errno set on failure.
    bool open(const std::string& name, size_t size);
    void close();
    bool isOpen() const { return m_data != nullptr; }

    void* data() const { return m_data; }
    size_t size() const { return m_size; }
    const std::string& systemName() const { return m_systemName; }

    // Cross-process lock (also serialises threads of this process). Not recursive.
    void lock();
    void unlock();

    // Removes the name from the system (existing mappings stay valid).
    static bool unlinkName(const std::string& name);
    static std::string systemNameFor(const std::string& name);

private:
    int m_fd = -1;
    void* m_data = nullptr;
    size_t m_size = 0;
    std::string m_systemName;
};

// A table of numbered slots in shared memory, each owned by at most one process at a time (numbers 1..count).
// A slot whose owner process has died (or whose pid now belongs to another process) counts as free, so numbers
// held by a crashed process come back without anyone releasing them.
class QEL_EXPORT SharedSlotTable {
public:
    static constexpr int kMaxSlots = 1024;

    SharedSlotTable() = default;
    bool open(const std::string& name, int count);
    void close();

    // Claims the lowest free number for this process; 0 when all are taken.
    int claim();
    // Claims that number when it is free; false otherwise.
    bool claim(int number);
    // Frees a number this process owns; false when this process does not own it.
    bool release(int number);
    // Owner of a number (0 when free or its owner has died).
    pid_t owner(int number);
    int count() const { return m_count; }

private:
    struct Slot;
    Slot* slots() const;
    bool slotFree(Slot& s);

    SharedMemory m_memory;
    int m_count = 0;
};

// Start time of a process in clock ticks since boot (field 22 of /proc/<pid>/stat); 0 when it does not exist.
// A pid together with its start time names one process even after the pid is reused.
QEL_EXPORT uint64_t processStartTime(pid_t pid);

} // namespace qelplatform
