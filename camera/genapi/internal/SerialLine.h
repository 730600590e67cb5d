#pragma once

#include <genapi/CLProtocolDriver.h>

#include <cstdint>
#include <string>

namespace CLProtocol::detail {

// One serial port opened for one owner: locked against every other opener, raw 8N1 at the given rate, read and
// written with poll time-outs. Handed to a protocol driver as a VykClpSerial.
class SerialLine {
public:
    SerialLine() = default;
    ~SerialLine() { Close(); }
    SerialLine(const SerialLine&) = delete;
    SerialLine& operator=(const SerialLine&) = delete;

    // Raises AccessException when another owner has the port, InvalidArgumentException for a path that is no
    // terminal or an unsupported rate, RuntimeException for other failures.
    void Open(const std::string& path, uint32_t baudRate);
    void Close();
    bool IsOpen() const { return m_fd >= 0; }

    int32_t Write(const void* data, uint32_t size, uint32_t timeoutMs);
    int32_t Read(void* data, uint32_t size, uint32_t timeoutMs);
    void Flush();

    // The callbacks of the driver interface, bound to this line.
    VykClpSerial Interface();

private:
    int m_fd = -1;
    uint32_t m_baudRate = 9600;
};

} // namespace CLProtocol::detail
