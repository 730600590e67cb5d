// The protocol driver's C functions (the layer's driver interface), over the GenCP host of each session.
#include "internal/GenCPDevice.h"

#include <qel/Export.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>

namespace {

using namespace gencp;

constexpr uint32_t kMinResponseMs = 200;
constexpr uint32_t kMaxResponseMs = 10000;
// Until the device has said how long it may take.
constexpr uint32_t kConnectResponseMs = 500;

// One connection's state, made by clpConnect and handed to the caller as an opaque pointer. The
// host keeps the address of the serial member beside it, so a Session has to stay where it was
// built; holding a copy of the line means the caller's own struct may go away after connecting.
struct Session {
    explicit Session(const VykClpSerial& line) : serial(line), host(&serial) {}
    std::mutex lock;
    VykClpSerial serial;
    Host host;
    Identity identity;
    std::string lastError;
};

// The size is both input and output: room available on entry, bytes needed including the closing
// zero on return. For "ABC" 4 bytes are needed, so a null buffer or a size of 3 sets 4 and returns
// VYK_CLP_ERR_BUFFER, and the caller can retry with that much.
int32_t copyText(const std::string& text, char* buffer, uint32_t* size)
{
    if (!size)
        return VYK_CLP_ERR_PARAM;
    const uint32_t needed = static_cast<uint32_t>(text.size() + 1);
    if (!buffer || *size < needed) {
        *size = needed;
        return VYK_CLP_ERR_BUFFER;
    }
    std::memcpy(buffer, text.c_str(), needed);
    *size = needed;
    return VYK_CLP_OK;
}

// Host calls these three functions without testing them, so a line lacking one is turned away
// here. The context is not tested, as it is only handed back to them.
bool usable(const VykClpSerial* serial)
{
    return serial && serial->write && serial->read && serial->flush;
}

const char* statusText(int32_t status)
{
    switch (status) {
    case VYK_CLP_OK:
        return "success";
    case VYK_CLP_ERR_TIMEOUT:
        return "the device did not answer";
    case VYK_CLP_ERR_IO:
        return "the serial line failed";
    case VYK_CLP_ERR_PROTOCOL:
        return "an answer of the wrong form";
    case VYK_CLP_ERR_DEVICE:
        return "the device refused the command";
    case VYK_CLP_ERR_BUFFER:
        return "the buffer is too small";
    case VYK_CLP_ERR_PARAM:
        return "an unusable argument";
    case VYK_CLP_ERR_NO_DEVICE:
        return "no GenCP device of the identifier on this line";
    case VYK_CLP_ERR_DATA:
        return "the device's description is unusable";
    default:
        return "unknown status";
    }
}

// Runs one call on a session under its lock, keeping the host's text of a failure.
template <class Call> int32_t onSession(void* handle, Call call)
{
    // The handle is tested before the lock is taken, because the lock lives inside the session.
    auto* session = static_cast<Session*>(handle);
    if (!session)
        return VYK_CLP_ERR_PARAM;
    // Held for the whole call, so the chunks of a long read or write are not mixed with another
    // thread's commands on the same line.
    std::lock_guard<std::mutex> lock(session->lock);
    try {
        const int32_t result = call(*session);
        // A text the call stored itself wins, then the host's, then the general one for the
        // status. This works only because each call clears lastError first; otherwise an older
        // text would stay.
        if (result != VYK_CLP_OK && session->lastError.empty())
            session->lastError = session->host.LastError().empty() ? statusText(result) : session->host.LastError();
        return result;
    } catch (const std::bad_alloc&) {
        // The exception is turned into a status here, as it must not leave through the C
        // interface.
        session->lastError = "out of memory";
        return VYK_CLP_ERR_DATA;
    }
}

} // namespace

QEL_C_EXPORT uint32_t clpGetInterfaceVersion()
{
    return VYK_CLP_INTERFACE_VERSION;
}

QEL_C_EXPORT int32_t clpGetDeviceIDTemplates(char* buffer, uint32_t* size)
{
    return copyText(kShortTemplate, buffer, size);
}

QEL_C_EXPORT int32_t clpProbeDevice(const VykClpSerial* serial, const char* shortTemplate, char* deviceId,
                                    uint32_t* size, uint32_t timeoutMs)
{
    if (!usable(serial) || !shortTemplate || !size)
        return VYK_CLP_ERR_PARAM;
    // Another template is refused before a single byte goes out on the line.
    if (std::strcmp(shortTemplate, kShortTemplate) != 0)
        return VYK_CLP_ERR_NO_DEVICE;
    try {
        VykClpSerial line = *serial;
        Host host(&line);
        // A probe asks once: its time-out is the whole of what a port may cost.
        host.SetResponseTimeout(timeoutMs);
        host.SetAttempts(1);
        Identity identity;
        const int32_t result = ReadIdentity(host, identity);
        if (result != VYK_CLP_OK)
            return result;
        // Asking for the size with a null deviceId still talks to the device, since the
        // identifier's length is known only after its registers are read.
        return copyText(DeviceIdOf(identity), deviceId, size);
    } catch (const std::bad_alloc&) {
        return VYK_CLP_ERR_DATA;
    }
}

QEL_C_EXPORT int32_t clpConnect(const VykClpSerial* serial, const char* deviceId, void** session)
{
    if (!usable(serial) || !deviceId || !session)
        return VYK_CLP_ERR_PARAM;
    *session = nullptr;
    try {
        // Owned by the unique_ptr until the end, so each early return below frees the session and
        // leaves the caller's handle null.
        auto made = std::make_unique<Session>(*serial);
        made->host.SetResponseTimeout(kConnectResponseMs);
        int32_t result = ReadIdentity(made->host, made->identity);
        if (result != VYK_CLP_OK)
            return result;
        bool wellFormed = true;
        // A well-formed identifier of some other device gives VYK_CLP_ERR_NO_DEVICE; one that
        // cannot be taken apart is the caller's mistake and gives VYK_CLP_ERR_PARAM.
        if (!Names(deviceId, made->identity, wellFormed))
            return wellFormed ? VYK_CLP_ERR_NO_DEVICE : VYK_CLP_ERR_PARAM;
        // From here on the device's own figure replaces the connect time-out, kept within the
        // limits: 50 becomes 200, 3000 stays, 60000 becomes 10000.
        made->host.SetResponseTimeout(std::clamp(made->identity.maxResponseMs, kMinResponseMs, kMaxResponseMs));
        *session = made.release();
        return VYK_CLP_OK;
    } catch (const std::bad_alloc&) {
        return VYK_CLP_ERR_DATA;
    }
}

QEL_C_EXPORT void clpDisconnect(void* session)
{
    // A null handle does nothing. No other call may be running on the session, as its lock is
    // destroyed with it.
    delete static_cast<Session*>(session);
}

QEL_C_EXPORT int32_t clpGetXMLDescription(void* session, void* buffer, uint64_t* size, uint32_t* fileType)
{
    return onSession(session, [&](Session& s) -> int32_t {
        s.lastError.clear();
        if (!size)
            return VYK_CLP_ERR_PARAM;
        DescriptionFile file;
        // The host's read failures leave lastError empty here, and onSession then fills in the
        // host's text.
        const int32_t result = ReadManifest(s.host, s.identity.manifestAddress, file, s.lastError);
        if (result != VYK_CLP_OK)
            return result;
        if (fileType)
            *fileType = file.fileType;
        // A null buffer is a plain size query and succeeds, while a buffer that is too small is an
        // error. Both report the size needed, and the file type has been set by then.
        if (!buffer || *size < file.size) {
            *size = file.size;
            return buffer ? VYK_CLP_ERR_BUFFER : VYK_CLP_OK;
        }
        *size = file.size;
        // The narrowing to 32 bits loses nothing, because ReadManifest accepts no description
        // above 64 MiB.
        return s.host.Read(file.address, static_cast<uint8_t*>(buffer), static_cast<uint32_t>(file.size));
    });
}

QEL_C_EXPORT int32_t clpReadRegister(void* session, uint64_t address, void* buffer, uint32_t length)
{
    return onSession(session, [&](Session& s) -> int32_t {
        s.lastError.clear();
        // A length of zero may come with a null buffer; the host then sends nothing and reports
        // success.
        if (length > 0 && !buffer)
            return VYK_CLP_ERR_PARAM;
        return s.host.Read(address, static_cast<uint8_t*>(buffer), length);
    });
}

QEL_C_EXPORT int32_t clpWriteRegister(void* session, uint64_t address, const void* buffer, uint32_t length)
{
    return onSession(session, [&](Session& s) -> int32_t {
        s.lastError.clear();
        if (length > 0 && !buffer)
            return VYK_CLP_ERR_PARAM;
        // Long data goes out in several commands, so after a failure the earlier chunks may
        // already be in the device.
        return s.host.Write(address, static_cast<const uint8_t*>(buffer), length);
    });
}

QEL_C_EXPORT int32_t clpGetErrorText(void* session, int32_t status, char* buffer, uint32_t* size)
{
    std::string text = statusText(status);
    // The session's stored text takes the place of the one for the status, and without a session
    // only the latter is available. Reading the text does not clear it, so a size query followed
    // by a second call finds the same text if nothing else ran between.
    if (auto* s = static_cast<Session*>(session)) {
        std::lock_guard<std::mutex> lock(s->lock);
        if (!s->lastError.empty())
            text = s->lastError;
    }
    return copyText(text, buffer, size);
}
