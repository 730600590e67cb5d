#pragma once

// The Camera Link protocol layer: the serial ports a Camera Link camera can be reached on, and a port object that
// talks to the camera through the protocol driver its device identifier names.
//
// Port identifiers are the serial devices of the system (/dev/serial/by-id/... links, then /dev/tty... devices
// that have hardware behind them; ttyS only with a UART) and the entries of the port table "CLSerialPorts.cfg"
// in the install folder: "<port id> = <absolute tty path>" lines (a path alone names itself), '#' or ';' lines
// comments, and "SystemPorts = no" to list the table's ports only. The frame grabbers' serial ports are table
// aliases such as "VYKMV#CL_GRABBER#SERIAL0 = /dev/ttyUSB3". Only a listed port is ever opened.
//
// Device identifiers are '#'-separated. A template names the driver and its protocol:
//   "<driver folder>#<driver file>#<manufacturer>#<protocol>"
// and a probed identifier names the driver file by its path, then the camera:
//   "<driver folder>/<driver file>#<manufacturer>#<family>#<model>#<version>#<serial>[#<user name>]".
// Drivers are loaded by absolute path from the protocol folder only: <install folder>/CLProtocol/Linux64_x64/, or
// <install folder>/../CLProtocol/Linux64_x64/ where the first does not exist.
//
// Failures raise the GenICam exceptions: InvalidArgumentException for a malformed identifier or an unknown port,
// AccessException for a driver outside the protocol folder, a port in use or a call without a connection,
// TimeoutException when the camera does not answer, RuntimeException for the rest.

#include "GCBase.h"
#include "PortImpl.h"

#include <cstdint>
#include <memory>

namespace CLProtocol {

using GenICam::gcstring;
using GenICam::gcstring_vector;

class QEL_EXPORT CCLPort : public GenApi::CPortImpl {
public:
    CCLPort();
    ~CCLPort() override;
    CCLPort(const CCLPort&) = delete;
    CCLPort& operator=(const CCLPort&) = delete;

    // The folder below which the protocol folder and the port table lie (the GenTL consumer's folder). Until it
    // is set, the folder of this library.
    static void SetInstallFolder(const gcstring& folder);
    static gcstring GetInstallFolder();

    // The serial ports, system ports first (by name), then the table's in file order.
    static void GetPortIDs(gcstring_vector& portIds);
    // The templates of every driver in the protocol folder.
    static void GetDeviceIDTemplates(gcstring_vector& templates);

    // Asks the camera on the port, through the template's driver, who it is; the port is opened and closed
    // again. Answers the probed device identifier.
    gcstring ProbeDevice(const gcstring& portId, const gcstring& deviceIdTemplate, int64_t timeoutMs = 500);

    // Bit rate of the next Connect (9600 until set); the Camera Link rates 9600 to 921600.
    void SetBaudRate(uint32_t baudRate);
    // Opens the port for this object alone and a session with the camera through the identifier's driver.
    void Connect(const gcstring& portId, const gcstring& deviceId);
    void Disconnect();
    bool IsConnected() const;

    // The camera's GenICam description: the text (unpacked from a zip archive where the camera keeps one), or
    // with unzip false the bytes as the camera keeps them.
    gcstring GetXML(bool unzip = true);

    // RW while connected, NA before.
    GenApi::EAccessMode GetAccessMode() const override;
    void Read(void* buffer, int64_t address, int64_t length) override;
    void Write(const void* buffer, int64_t address, int64_t length) override;

private:
    // One register transfer: into `in` when given, else from `out`.
    void Transfer(void* in, const void* out, int64_t address, int64_t length);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace CLProtocol
