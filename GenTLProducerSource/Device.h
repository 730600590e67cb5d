#pragma once

// The device module: the GenTL device handle of one camera opened in the GigE Vision engine. It answers the
// device information, owns the remote device port and the data streams, carries the device's error and
// remote-device events, and serves its own port: the DEVTLREGS description with the device's identity, network
// settings, heartbeat timeout, control-channel time-out and retries, and the stream selector.
//
// Devices are made with CDevice::Create (the interface's default device factory), which links the remote port
// and the streams back to the device by weak reference: a call in flight on a port or a stream may outlive the
// device, and then fails instead of touching it.

#include "DeviceModule.h"
#include "RegisterMap.h"

#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct LoggerWrapper;

namespace GenTL {

class CDataStream;
class CDevicePort;
class CDeviceTextLog;

class CDevice : public CDeviceModule, public std::enable_shared_from_this<CDevice> {
public:
    static std::shared_ptr<CDevice> Create(const DeviceModuleParams& params);
    ~CDevice() override;

    // The local port (DEVTLREGS).
    int64_t ReadPort(uint64_t iAddress, void* pBuffer, size_t* piSize) override;
    int64_t WritePort(uint64_t iAddress, const void* pBuffer, size_t* piSize) override;
    uint32_t ReadRegister(uint64_t iAddress, uint32_t* piValue) override;
    void WriteRegister(uint64_t iAddress, uint32_t iValue) override;
    void GetPortURL(char* sURL, size_t* piSize) override;
    void GetPortInfo(PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) override;
    void GetNumPortURLs(uint32_t* piNumURLs) override;
    void GetPortURLInfo(uint32_t iURLIndex, URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                        size_t* piSize) override;

    // EVENT_ERROR and EVENT_REMOTE_DEVICE.
    void RegisterEvent(EVENT_TYPE iEventID, EVENT_HANDLE* phEvent) override;
    void UnregisterEvent(EVENT_TYPE iEventID) override;
    uint32_t GetRegisteredEventType() const { return m_registeredEventType.load(); }

    // Also ends the waits on the events of the device's streams.
    void CloseEvents() override;

    // The camera's number of stream channels (bootstrap register 0x0904). A failed read adds an error entry,
    // keeps the count last read (1 before any) and clears *ok when given.
    uint32_t GetNumDataStreams(bool* ok = nullptr);
    // "DS0"; any other index throws invalid_index_exception.
    void GetDataStreamID(uint32_t index, char* sDataStreamID, size_t* piSize);
    // Opens the stream of that ID (its stream channel in the engine); "Data stream already open" when it is.
    std::shared_ptr<CDataStream> OpenDataStream(const char* streamID);
    // The stream at that position of the list of open streams, or null.
    std::shared_ptr<CDataStream> GetDataStream(uint32_t index);
    // Called by a stream that closes: stops its acquisition (errors ignored) and drops it from the list.
    void RemoveDataStream(uint32_t index);
    size_t GetNumOpenDataStreams();
    void GetInfo(DEVICE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize);
    // The remote device port (DevGetPort hands it out).
    std::shared_ptr<CDevicePort> GetPort() const { return m_port; }

    // The device's producer logger (null unless CtiShowLogLevel asks for one) and its text log.
    LoggerWrapper* GetLogger() const { return m_logger; }
    const std::shared_ptr<CDeviceTextLog>& GetTextLog() const { return m_textLog; }
    // One line in the device's text log (nothing without device information).
    void WriteLog(const char* format, ...) __attribute__((format(printf, 2, 3)));

    // The module as a device; null for a null pointer and for any other module.
    static CDevice* FindDevice(ICommonBase* module);

    CRegisterMap& GetRegisterMap() { return m_registerMap; }
    uint32_t GetXmlSize() const { return m_xmlSize; }

protected:
    explicit CDevice(const DeviceModuleParams& params);
    // Streams stop and close their stream channels before the camera closes.
    void OnCameraClosing() override;

private:
    void CreateLogger();
    void InitRegisterMap();
    void RefreshStreamRegisters(uint32_t index);
    static void OnRegisterRead(uint64_t address, uint32_t* value, void* context);
    static void OnRegisterWrite(uint64_t address, uint32_t* value, void* context);
    std::string LocalUrl() const;

    LoggerWrapper* m_logger = nullptr;
    std::shared_ptr<CDeviceTextLog> m_textLog;
    std::shared_ptr<CDevicePort> m_port;
    uint32_t m_streamCount = 1;
    CRegisterMap m_registerMap{100};
    uint32_t m_xmlSize = 0;
    std::atomic<uint32_t> m_registeredEventType{0};
    // The open streams, in order of opening; the device owns them.
    std::mutex m_streamMutex;
    std::vector<std::shared_ptr<CDataStream>> m_streams;
};

} // namespace GenTL
