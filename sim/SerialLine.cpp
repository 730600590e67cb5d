/*
 * Opens a terminal device and sets it to raw mode with the requested speed, framing and flow
 * control. openSerialLine passes the new descriptor to applySerialSettings and closes it when a
 * step fails, so the caller owns a descriptor only when it gets one back.
 */
#include "SerialLine.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace vykreadersim {

namespace {

speed_t speedOf(uint32_t baud)
{
    switch (baud) {
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    default:
        return B115200;
    }
}

} // namespace

bool applySerialSettings(int fd, const SerialSettings& s, std::string& error)
{
    termios t{};
    if (tcgetattr(fd, &t) != 0) {
        error = std::string("tcgetattr: ") + std::strerror(errno);
        return false;
    }
    cfmakeraw(&t);
    cfsetispeed(&t, speedOf(s.baud));
    cfsetospeed(&t, speedOf(s.baud));
    // CS7 and CS8 are values of one bit field, so the field is cleared first; otherwise the CS8
    // set by cfmakeraw would survive a change to CS7.
    t.c_cflag &= ~(CSIZE | PARENB | PARODD | CSTOPB | CRTSCTS);
    t.c_cflag |= (s.dataBits == 7 ? CS7 : CS8) | CREAD | CLOCAL;
    // A parity letter other than 'N' or 'O' gives even parity.
    if (s.parity != 'N')
        t.c_cflag |= PARENB | (s.parity == 'O' ? PARODD : 0);
    if (s.stopBits == 2)
        t.c_cflag |= CSTOPB;
    t.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (s.flow == SerialSettings::Flow::Hardware)
        t.c_cflag |= CRTSCTS;
    else if (s.flow == SerialSettings::Flow::Software)
        t.c_iflag |= IXON | IXOFF;
    // With both at 0 a read returns at once with the bytes that are waiting, even none.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &t) != 0) {
        error = std::string("tcsetattr: ") + std::strerror(errno);
        return false;
    }
    return true;
}

int openSerialLine(const std::string& path, const SerialSettings& settings, std::string& error)
{
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return -1;
    }
    if (!isatty(fd)) {
        error = path + " is not a terminal";
        close(fd);
        return -1;
    }
    if (!applySerialSettings(fd, settings, error)) {
        close(fd);
        return -1;
    }
    return fd;
}

} // namespace vykreadersim
