/*
 * Drives a serial port: opens it for one user, moves bytes under a time limit and hands the same
 * operations out as a table of C functions. Open stores the descriptor that Write, Read, Flush and
 * Close test, so it must succeed before bytes can move. The descriptor is non-blocking: Write and
 * Read try the system call first and wait in poll when nothing moved. Open reports failure by
 * exceptions, the transfers by return codes.
 */
#include "internal/SerialLine.h"

#include <genapi/GCBase.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace CLProtocol::detail {

namespace {

// The Camera Link serial rates.
bool speedOf(uint32_t baudRate, speed_t& speed)
{
    switch (baudRate) {
    case 9600:
        speed = B9600;
        return true;
    case 19200:
        speed = B19200;
        return true;
    case 38400:
        speed = B38400;
        return true;
    case 57600:
        speed = B57600;
        return true;
    case 115200:
        speed = B115200;
        return true;
    case 230400:
        speed = B230400;
        return true;
    case 460800:
        speed = B460800;
        return true;
    case 921600:
        speed = B921600;
        return true;
    default:
        return false;
    }
}

// Reads errno, so it has to run before a call that may change it, such as close.
std::string describe(const std::string& path, const char* what)
{
    return "Serial port " + path + ": " + what + " (" + std::strerror(errno) + ")";
}

int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Waits for the events until the deadline; false on time-out, errors included (the caller's read or write
// reports them).
bool waitFor(int fd, short events, int64_t deadline)
{
    for (;;) {
        // Worked out anew on each turn, so a signal does not lengthen the wait: with the deadline
        // at 1000, a poll begun at 940 gets 60 ms, and one restarted at 970 gets 30.
        const int64_t left = deadline - nowMs();
        pollfd p{fd, events, 0};
        const int ready = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

} // namespace

void SerialLine::Open(const std::string& path, uint32_t baudRate)
{
    // The old port goes first, even if the new one is then refused; reopening the same path would
    // otherwise run into this object's own lock.
    Close();
    speed_t speed = B9600;
    if (!speedOf(baudRate, speed))
        throw GenICam::InvalidArgumentException(
            ("Serial port " + path + ": unsupported rate " + std::to_string(baudRate)).c_str(), "SerialLine", __LINE__);
    // O_NONBLOCK leaves the waiting to waitFor, O_NOCTTY keeps the port from becoming the
    // controlling terminal, and O_CLOEXEC keeps the descriptor out of programs started later.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const bool busy = errno == EBUSY || errno == EACCES;
        const std::string text = describe(path, "cannot open");
        if (busy)
            throw GenICam::AccessException(text.c_str(), "SerialLine", __LINE__);
        throw GenICam::RuntimeException(text.c_str(), "SerialLine", __LINE__);
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode) || !::isatty(fd)) {
        ::close(fd);
        throw GenICam::InvalidArgumentException(("Serial port " + path + " is not a terminal").c_str(), "SerialLine",
                                                __LINE__);
    }
    // The lock keeps out every cooperating opener, root included; TIOCEXCL keeps out the others.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const std::string text = describe(path, "in use");
        ::close(fd);
        throw GenICam::AccessException(text.c_str(), "SerialLine", __LINE__);
    }
    ::ioctl(fd, TIOCEXCL);
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const std::string text = describe(path, "cannot read the line settings");
        ::close(fd);
        throw GenICam::RuntimeException(text.c_str(), "SerialLine", __LINE__);
    }
    ::cfmakeraw(&tio);
    // cfmakeraw does not touch stop bits or hardware flow control, so they are cleared here: eight
    // data bits, no parity, one stop bit.
    tio.c_cflag &= ~(CSTOPB | PARENB | CRTSCTS | CSIZE);
    tio.c_cflag |= CS8 | CLOCAL | CREAD;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    // With both at zero a read that finds no byte returns 0 at once; Read then waits instead of
    // taking it as the end.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    if (::tcsetattr(fd, TCSANOW, &tio) != 0) {
        const std::string text = describe(path, "cannot set the line settings");
        ::close(fd);
        throw GenICam::RuntimeException(text.c_str(), "SerialLine", __LINE__);
    }
    // Bytes a device sent before anybody listened belong to nobody.
    ::tcflush(fd, TCIOFLUSH);
    // Set last, so that a failed Open leaves the object closed.
    m_fd = fd;
    m_baudRate = baudRate;
}

void SerialLine::Close()
{
    if (m_fd < 0)
        return;
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
}

int32_t SerialLine::Write(const void* data, uint32_t size, uint32_t timeoutMs)
{
    if (m_fd < 0)
        return VYK_CLP_ERR_IO;
    const int64_t deadline = nowMs() + timeoutMs;
    const auto* bytes = static_cast<const uint8_t*>(data);
    uint32_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(m_fd, bytes + done, size - done);
        if (n > 0) {
            // The driver may take only part: if 4 of 10 bytes go, the next call offers the 6 from
            // offset 4.
            done += static_cast<uint32_t>(n);
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return VYK_CLP_ERR_IO;
        if (!waitFor(m_fd, POLLOUT, deadline))
            return VYK_CLP_ERR_TIMEOUT;
    }
    return VYK_CLP_OK;
}

int32_t SerialLine::Read(void* data, uint32_t size, uint32_t timeoutMs)
{
    if (m_fd < 0)
        return VYK_CLP_ERR_IO;
    const int64_t deadline = nowMs() + timeoutMs;
    for (;;) {
        const ssize_t n = ::read(m_fd, data, size);
        // Hands over the first bytes that come, perhaps fewer than size; the caller reads again
        // for the rest.
        if (n > 0)
            return static_cast<int32_t>(n);
        if (n < 0 && errno == EINTR)
            continue;
        // EIO: a pseudo terminal whose other side is gone.
        if (n < 0 && errno != EAGAIN)
            return VYK_CLP_ERR_IO;
        if (!waitFor(m_fd, POLLIN, deadline))
            return 0;
    }
}

void SerialLine::Flush()
{
    if (m_fd >= 0)
        ::tcflush(m_fd, TCIFLUSH);
}

VykClpSerial SerialLine::Interface()
{
    VykClpSerial serial{};
    // A bare pointer: this object must stay in place while the table is used. The rate below is
    // copied, so take the table after Open.
    serial.context = this;
    serial.write = [](void* context, const void* data, uint32_t size, uint32_t timeoutMs) {
        return static_cast<SerialLine*>(context)->Write(data, size, timeoutMs);
    };
    serial.read = [](void* context, void* data, uint32_t size, uint32_t timeoutMs) {
        return static_cast<SerialLine*>(context)->Read(data, size, timeoutMs);
    };
    serial.flush = [](void* context) { static_cast<SerialLine*>(context)->Flush(); };
    serial.baudRate = m_baudRate;
    return serial;
}

} // namespace CLProtocol::detail
