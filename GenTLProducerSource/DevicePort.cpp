/*
 * Gives access to the registers, memory and URL of an open camera by calling the GEV engine under
 * the device's number. Each access first turns the weak device reference into a shared pointer
 * through Device, which throws when the device is gone and otherwise keeps it alive for the call.
 * ReadPort and WritePort handle exactly four bytes as one register access and cut other lengths
 * into pieces. An engine failure is added to the device's error event; what the caller sees
 * besides that differs by method.
 */
#include "DevicePort.h"

#include "Device.h"
#include "GenTLException.h"
#include "GevEngineLink.h"
#include "InfoCopy.h"
#include "LocalPort.h"
#include "PortInfo.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace GenTL {

namespace {

std::string FailureText(const char* operation, uint32_t address)
{
    char text[96];
    std::snprintf(text, sizeof text, "Error %s at address 0x%x", operation, address);
    return text;
}

// Stores the most significant byte first whatever the host's byte order: 0x12345678 becomes the
// bytes 12 34 56 78. LoadBigEndian is the inverse, so a value read through ReadPort can be written
// back unchanged through WritePort.
void StoreBigEndian(void* buffer, uint32_t value)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                              static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
    std::memcpy(buffer, bytes, 4);
}

uint32_t LoadBigEndian(const void* buffer)
{
    uint8_t bytes[4];
    std::memcpy(bytes, buffer, 4);
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

// A null buffer is accepted with a size of 0; such a transfer then skips the piece loop and
// returns 0.
void CheckSizeAndBuffer(const void* buffer, const size_t* piSize)
{
    if (!piSize)
        throw invalid_parameter_exception(FormatString("Specified piSize is invalid: piSize = 0x%p.", (void*)piSize));
    if (!buffer && *piSize != 0)
        throw invalid_parameter_exception(FormatString("Specified pBuffer is invalid: pBuffer = 0x%p.", buffer));
}

// The piece that goes on the wire: at most 512 bytes, raised to a multiple of 4.
uint32_t PieceLength(uint64_t remaining)
{
    // The minimum is taken in 64 bits before narrowing, so a huge length cannot wrap. A remainder
    // of 512 or more gives 512, and 5 gives 8. Rounding never exceeds the staging buffers because
    // kMaxPiece is itself a multiple of 4.
    const auto piece = static_cast<uint32_t>(std::min<uint64_t>(remaining, CDevicePort::kMaxPiece));
    return (piece + 3) & ~3u;
}

} // namespace

std::shared_ptr<CDevice> CDevicePort::Device() const
{
    std::shared_ptr<CDevice> device = m_device.lock();
    if (!device)
        throw invalid_handle_exception(FormatString("Invalid Handle"));
    return device;
}

// Returns the number of bytes read, or the negated engine status. On failure *piSize holds the
// bytes that did arrive: 0 for a register, the completed pieces otherwise.
int64_t CDevicePort::ReadPort(uint64_t iAddress, void* pBuffer, size_t* piSize)
{
    CheckSizeAndBuffer(pBuffer, piSize);
    const std::shared_ptr<CDevice> device = Device();
    const uint8_t camera = device->GetDeviceNumber();
    auto address = static_cast<uint32_t>(iAddress);
    // The engine delivers a register as an integer, so it is stored in big-endian order to give
    // the caller bytes rather than a host-order number.
    if (*piSize == 4) {
        uint32_t value = 0;
        const GEV_STATUS status = GevEngine().GEVReadRegister(camera, address, 1, &value);
        if (status != GEV_STATUS_SUCCESS) {
            device->GetErrorEvent().AddError(FailureText("GEVReadRegister", address), status);
            *piSize = 0;
            return -static_cast<int64_t>(status);
        }
        StoreBigEndian(pBuffer, value);
        return 4;
    }
    // Only *piSize bytes of the caller's buffer are written: a piece raised to a multiple of 4 is read into a
    // staging buffer first.
    auto* out = static_cast<uint8_t*>(pBuffer);
    uint64_t remaining = *piSize;
    uint64_t done = 0;
    uint8_t stage[kMaxPiece];
    while (remaining > 0) {
        const uint32_t piece = PieceLength(remaining);
        // Only the last piece can be larger than what remains. For 514 bytes, 512 go straight into
        // the caller's buffer, then a piece of 4 is read into stage and 2 of its bytes are copied.
        const bool whole = piece <= remaining;
        const GEV_STATUS status = GevEngine().GEVReadMemory(camera, address, piece, whole ? out + done : stage);
        if (status != GEV_STATUS_SUCCESS) {
            device->GetErrorEvent().AddError(FailureText("GEVReadMemory", address), status);
            *piSize = static_cast<size_t>(done);
            return -static_cast<int64_t>(status);
        }
        const uint64_t taken = std::min<uint64_t>(remaining, piece);
        if (!whole)
            std::memcpy(out + done, stage, static_cast<size_t>(taken));
        address += piece;
        // After a rounded last piece done exceeds the requested length, 516 for 514 bytes, but the
        // loop ends there, and the result is taken from *piSize instead.
        done += piece;
        remaining -= taken;
    }
    return static_cast<int64_t>(*piSize);
}

// Mirrors ReadPort in its pieces, its result and the count left in *piSize on failure.
int64_t CDevicePort::WritePort(uint64_t iAddress, const void* pBuffer, size_t* piSize)
{
    CheckSizeAndBuffer(pBuffer, piSize);
    const std::shared_ptr<CDevice> device = Device();
    const uint8_t camera = device->GetDeviceNumber();
    auto address = static_cast<uint32_t>(iAddress);
    if (*piSize == 4) {
        // The caller's four bytes are taken as big-endian and become the integer that the engine
        // expects.
        const uint32_t value = LoadBigEndian(pBuffer);
        const GEV_STATUS status = GevEngine().GEVWriteRegister(camera, address, 1, &value);
        if (status != GEV_STATUS_SUCCESS) {
            device->GetErrorEvent().AddError(FailureText("GEVWriteRegister", address), status);
            *piSize = 0;
            return -static_cast<int64_t>(status);
        }
        return 4;
    }
    // A piece raised to a multiple of 4 goes out from a staging buffer, its rounding bytes zero.
    const auto* in = static_cast<const uint8_t*>(pBuffer);
    uint64_t remaining = *piSize;
    uint64_t done = 0;
    uint8_t stage[kMaxPiece];
    while (remaining > 0) {
        const uint32_t piece = PieceLength(remaining);
        const bool whole = piece <= remaining;
        if (!whole) {
            // Zeroing first gives the rounding bytes a defined value: a write of 6 bytes sends 8,
            // the last two of them zero. It also keeps leftover stack contents off the wire.
            std::memset(stage, 0, piece);
            std::memcpy(stage, in + done, static_cast<size_t>(remaining));
        }
        const GEV_STATUS status = GevEngine().GEVWriteMemory(camera, address, piece, whole ? in + done : stage);
        if (status != GEV_STATUS_SUCCESS) {
            device->GetErrorEvent().AddError(FailureText("GEVWriteMemory", address), status);
            *piSize = static_cast<size_t>(done);
            return -static_cast<int64_t>(status);
        }
        address += piece;
        done += piece;
        remaining -= std::min<uint64_t>(remaining, piece);
    }
    return static_cast<int64_t>(*piSize);
}

// A failure neither throws nor shows in the result: it gives 0, just as a register holding 0 does,
// and only the error event tells them apart. piValue may be null.
uint32_t CDevicePort::ReadRegister(uint64_t iAddress, uint32_t* piValue)
{
    const std::shared_ptr<CDevice> device = Device();
    const auto address = static_cast<uint32_t>(iAddress);
    uint32_t value = 0;
    const GEV_STATUS status = GevEngine().GEVReadRegister(device->GetDeviceNumber(), address, 1, &value);
    if (status != GEV_STATUS_SUCCESS) {
        device->GetErrorEvent().AddError(FailureText("GEVReadRegister", address), status);
        value = 0; // no value came; the caller gets 0 rather than whatever the engine left
    }
    if (piValue)
        *piValue = value;
    return value;
}

// A failure is recorded in the error event only; the caller gets no result and no exception.
void CDevicePort::WriteRegister(uint64_t iAddress, uint32_t iValue)
{
    const std::shared_ptr<CDevice> device = Device();
    const auto address = static_cast<uint32_t>(iAddress);
    const GEV_STATUS status = GevEngine().GEVWriteRegister(device->GetDeviceNumber(), address, 1, &iValue);
    if (status != GEV_STATUS_SUCCESS)
        device->GetErrorEvent().AddError(FailureText("GEVWriteRegister", address), status);
}

// Reads the whole URL register from the camera on each call, without caching. When ok is false the
// returned text is empty and an error has been added to the device's error event.
std::string CDevicePort::ReadUrl(bool& ok)
{
    const std::shared_ptr<CDevice> device = Device();
    char scratch[kUrlRegisterSize] = {};
    const GEV_STATUS status =
        GevEngine().GEVReadMemory(device->GetDeviceNumber(), kFirstUrlAddress, kUrlRegisterSize, scratch);
    ok = status == GEV_STATUS_SUCCESS;
    if (!ok) {
        device->GetErrorEvent().AddError(FailureText("GEVReadMemory", kFirstUrlAddress), status);
        return {};
    }
    // The length is bounded because a URL that fills the register has no terminator.
    return std::string(scratch, strnlen(scratch, sizeof scratch));
}

void CDevicePort::GetPortURL(char* sURL, size_t* piSize)
{
    bool ok = false;
    std::string url = ReadUrl(ok);
    // Without the register's bytes there is no URL to hand out; the caller learns it from the result.
    if (!ok)
        throw not_available_exception(FormatString("Unable to read the URL of the remote device."));
    url.push_back('\0');
    SetInfoData(sURL, piSize, nullptr, INFO_DATATYPE_STRING, url.c_str(), url.size() + 1);
}

void CDevicePort::GetPortInfo(PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    // The version comes from the discovery data, so this command needs a living device and throws
    // without one. The other commands are answered from the fixed identity below and do not touch
    // the device.
    if (iInfoCmd == PORT_INFO_VERSION) {
        std::shared_ptr<CDeviceInfo> info = Device()->GetDeviceInfo();
        SetInfoString(pBuffer, piSize, piType, info ? info->m_strDeviceVersion : std::string());
        return;
    }
    const PortIdentity port{"bla", "Device", "Device", "", true};
    if (!AnswerPortInfo(port, iInfoCmd, piType, pBuffer, piSize))
        throw invalid_parameter_exception(
            FormatString("Specified iCmd is invalid: iCmd = 0x%p.", (void*)static_cast<intptr_t>(iInfoCmd)));
}

void CDevicePort::GetNumPortURLs(uint32_t* piNumURLs)
{
    AnswerOneUrl(piNumURLs);
}

void CDevicePort::GetPortURLInfo(uint32_t iURLIndex, URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                                 size_t* piSize)
{
    // There is a single URL, at index 0. Other indexes throw std::invalid_argument, not one of the
    // producer's own exception types, which matters to code that catches by type.
    if (iURLIndex != 0) {
        char text[64];
        std::snprintf(text, sizeof text, "URL Index %ld is out of range", static_cast<long>(iURLIndex));
        throw std::invalid_argument(text);
    }
    int32_t value = 0;
    // Only URL_INFO_URL reads from the camera. The version commands return constants, schema 1.0
    // and file 1.0.2, whatever the URL itself says.
    switch (iInfoCmd) {
    case URL_INFO_URL: {
        bool ok = false;
        const std::string url = ReadUrl(ok);
        if (!ok)
            throw not_available_exception(FormatString("Unable to read the URL of the remote device."));
        SetInfoString(pBuffer, piSize, piType, url);
        return;
    }
    case URL_INFO_SCHEMA_VER_MAJOR:
        value = 1;
        break;
    case URL_INFO_SCHEMA_VER_MINOR:
        value = 0;
        break;
    case URL_INFO_FILE_VER_MAJOR:
        value = 1;
        break;
    case URL_INFO_FILE_VER_MINOR:
        value = 0;
        break;
    case URL_INFO_FILE_VER_SUBMINOR:
        value = 2;
        break;
    default:
        throw invalid_parameter_exception(
            FormatString("Specified iCmd is invalid: iCmd = 0x%p.", (void*)static_cast<intptr_t>(iInfoCmd)));
    }
    SetInfoInt32(pBuffer, piSize, piType, value);
}

ICommonBase* CDevicePort::GetParent()
{
    return m_device.lock().get();
}

// The port offers no events of its own, so registering and unregistering both throw for every
// event type; failed accesses show up in the device's error event instead.
void CDevicePort::RegisterEvent(EVENT_TYPE iEventID, EVENT_HANDLE*)
{
    throw implementation_exception(
        FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iEventID)));
}

void CDevicePort::UnregisterEvent(EVENT_TYPE iEventID)
{
    throw implementation_exception(
        FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iEventID)));
}

} // namespace GenTL
