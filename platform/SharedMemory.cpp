/*
 * Maps named POSIX shared memory and builds on it a table of numbered slots that processes of one
 * user claim. SharedMemory keeps its descriptor open beside the mapping because flock works on it;
 * lock takes a process-wide mutex first and the flock second. SharedSlotTable lays a header and an
 * array of slots over the mapping and holds that lock while it reads or changes them. A slot
 * records pid and start time, so one left behind by a dead process is recognised and reused.
 */
#include "qelplatform/SharedMemory.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <mutex>
#include <sstream>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qelplatform {

namespace {

// Threads of one process share the open file description, on which flock is a no-op between them.
std::mutex& threadLock()
{
    // One mutex serves all SharedMemory objects of the process and is not recursive: a thread that
    // holds the lock of one region must not lock another.
    static std::mutex m;
    return m;
}

// State letter and start time of a process from /proc/<pid>/stat; false when it does not exist.
bool readProcStat(pid_t pid, char& state, uint64_t& startTime)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/stat", static_cast<int>(pid));
    std::ifstream in(path);
    std::string content;
    if (!in || !std::getline(in, content))
        return false;
    // The command name (field 2) may hold blanks and parentheses: fields are counted after the last ')'.
    auto close = content.rfind(')');
    if (close == std::string::npos)
        return false;
    std::istringstream rest(content.substr(close + 1));
    std::string field;
    rest >> state; // field 3
    // Drops fields 4 to 21, eighteen of them, which leaves the start time next in the stream.
    for (int i = 4; i < 22 && rest >> field; ++i) {
    }
    rest >> startTime; // field 22
    return static_cast<bool>(rest);
}

} // namespace

// Gives the start time in clock ticks since boot, or 0 for a process that is missing or has ended.
// Together with the pid it tells a process from a later one that reuses the number.
uint64_t processStartTime(pid_t pid)
{
    char state = 0;
    uint64_t start = 0;
    if (pid <= 0 || !readProcStat(pid, state, start))
        return 0;
    // A zombie has ended; only its parent has not collected it yet.
    if (state == 'Z' || state == 'X')
        return 0;
    return start;
}

// Slashes after the leading one are not portable in such names, so a/b for uid 1000 becomes
// /qel.1000.a_b. The names a/b and a_b therefore mean the same region.
std::string SharedMemory::systemNameFor(const std::string& name)
{
    std::string clean = name;
    for (auto& c : clean) {
        if (c == '/')
            c = '_';
    }
    return "/qel." + std::to_string(::getuid()) + "." + clean;
}

SharedMemory::~SharedMemory()
{
    close();
}

bool SharedMemory::open(const std::string& name, size_t size)
{
    close();
    if (size == 0) {
        errno = EINVAL;
        return false;
    }
    m_systemName = systemNameFor(name);
    int fd = ::shm_open(m_systemName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    struct stat st {};
    // Growing under the lock keeps two first users from racing on the size.
    ::flock(fd, LOCK_EX);
    bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::getuid();
    // The region only grows, as others may have mapped its present size. New bytes read as zero,
    // which the slot table relies on: pid 0 is a free slot and a zero magic an unset header.
    if (ok && static_cast<size_t>(st.st_size) < size)
        ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    // An existing larger region is mapped whole: asking for 100 bytes of one with 4096 maps 4096.
    size_t mapped = ok ? std::max(size, static_cast<size_t>(st.st_size)) : 0;
    void* data = ok ? ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0) : MAP_FAILED;
    // Saved because the unlock and close that follow may change errno.
    int savedErrno = errno;
    ::flock(fd, LOCK_UN);
    if (data == MAP_FAILED) {
        ::close(fd);
        // A failed mmap keeps its own errno; a failure in the checks before it is reported as
        // EACCES.
        errno = ok ? savedErrno : EACCES;
        return false;
    }
    m_fd = fd;
    m_data = data;
    m_size = mapped;
    return true;
}

// Ends this object's mapping only; the name and the content stay until unlinkName. A second call
// does nothing.
void SharedMemory::close()
{
    if (m_data)
        ::munmap(m_data, m_size);
    if (m_fd >= 0)
        ::close(m_fd);
    m_data = nullptr;
    m_fd = -1;
    m_size = 0;
}

void SharedMemory::lock()
{
    threadLock().lock();
    while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

void SharedMemory::unlock()
{
    // The flock has to go before the mutex. In the other order a thread waiting on the mutex could
    // pass flock on the same descriptor and then lose the lock to this LOCK_UN.
    if (m_fd >= 0)
        ::flock(m_fd, LOCK_UN);
    threadLock().unlock();
}

// Removes only the name. Processes that have the region mapped keep it, while the next open
// creates a new one.
bool SharedMemory::unlinkName(const std::string& name)
{
    return ::shm_unlink(systemNameFor(name).c_str()) == 0;
}

// Lies in shared memory, so its layout must be the same in the processes that share a table. A pid
// of 0 means free.
struct SharedSlotTable::Slot {
    int32_t pid;
    uint32_t reserved;
    uint64_t startTime;
};

namespace {

struct SlotTableHeader {
    uint32_t magic;
    uint32_t count;
};
constexpr uint32_t kSlotTableMagic = 0x514C5354; // "QLST"

class MemoryLock {
public:
    explicit MemoryLock(SharedMemory& m) : m_memory(m) { m_memory.lock(); }
    ~MemoryLock() { m_memory.unlock(); }

private:
    SharedMemory& m_memory;
};

} // namespace

bool SharedSlotTable::open(const std::string& name, int count)
{
    if (count <= 0 || count > kMaxSlots) {
        errno = EINVAL;
        return false;
    }
    if (!m_memory.open(name, sizeof(SlotTableHeader) + sizeof(Slot) * static_cast<size_t>(count)))
        return false;
    m_count = count;
    MemoryLock lock(m_memory);
    auto* header = static_cast<SlotTableHeader*>(m_memory.data());
    // A new region is zero-filled, so a missing magic marks the first user, and the lock lets just
    // one of several write the header.
    if (header->magic != kSlotTableMagic) {
        header->magic = kSlotTableMagic;
        header->count = static_cast<uint32_t>(count);
    }
    return true;
}

void SharedSlotTable::close()
{
    m_memory.close();
    m_count = 0;
}

SharedSlotTable::Slot* SharedSlotTable::slots() const
{
    return reinterpret_cast<Slot*>(static_cast<char*>(m_memory.data()) + sizeof(SlotTableHeader));
}

// Call with the memory lock held, because a slot whose owner is gone is cleared here and then
// counts as free.
bool SharedSlotTable::slotFree(Slot& s)
{
    if (s.pid == 0)
        return true;
    if (processStartTime(s.pid) != s.startTime) {
        s = Slot{}; // its owner died (or the pid now names another process)
        return true;
    }
    return false;
}

// Takes the lowest free slot and returns its number, counted from 1, or 0 when there is none. A
// further call takes another slot even if this process already has one.
int SharedSlotTable::claim()
{
    if (!m_memory.isOpen())
        return 0;
    MemoryLock lock(m_memory);
    const pid_t self = ::getpid();
    for (int i = 0; i < m_count; ++i) {
        Slot& s = slots()[i];
        if (slotFree(s)) {
            s.pid = self;
            s.startTime = processStartTime(self);
            return i + 1;
        }
    }
    return 0;
}

// Claims one given slot; it also fails if this process already holds it.
bool SharedSlotTable::claim(int number)
{
    if (!m_memory.isOpen() || number < 1 || number > m_count)
        return false;
    MemoryLock lock(m_memory);
    Slot& s = slots()[number - 1];
    if (!slotFree(s))
        return false;
    s.pid = ::getpid();
    s.startTime = processStartTime(s.pid);
    return true;
}

// False for a slot that is free or held by another process, which leaves it unchanged.
bool SharedSlotTable::release(int number)
{
    if (!m_memory.isOpen() || number < 1 || number > m_count)
        return false;
    MemoryLock lock(m_memory);
    Slot& s = slots()[number - 1];
    if (s.pid != ::getpid())
        return false;
    s = Slot{};
    return true;
}

pid_t SharedSlotTable::owner(int number)
{
    if (!m_memory.isOpen() || number < 1 || number > m_count)
        return 0;
    MemoryLock lock(m_memory);
    Slot& s = slots()[number - 1];
    return slotFree(s) ? 0 : s.pid;
}

} // namespace qelplatform
