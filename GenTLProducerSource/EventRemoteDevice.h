#pragma once

// EVENT_REMOTE_DEVICE of a device: the events a camera sends on its message channel. The engine's message thread
// hands each one to msg_callback_func, which appends it to one queue shared by the process; each device's event
// object takes from it only the entries of its own camera number and hands them out rebuilt as one GVCP message.

#include "EventObj.h"

#include "gev/gev_records.h"

#include <string>

namespace GenTL {

// The engine's message callback for every open camera; always 0.
int msg_callback_func(uint8_t camera, GEVEventRecord* event);

// "[INFO] - Message Channel Device <camera> -> <name of the event identifier>".
std::string MessageChannelText(uint8_t camera, uint16_t eventId);

class CEventRemoteDevice : public CEventObj {
public:
    static constexpr size_t kMaxQueued = 1024;     // entries of all devices together
    static constexpr size_t kEventDataSize = 1024; // largest rebuilt message

    // Reads the camera's GigE Vision major version (bootstrap register 0x0000), which picks the message layout.
    explicit CEventRemoteDevice(uint8_t camera);
    ~CEventRemoteDevice() override;

    bool GetData(void* pBuffer, size_t* piSize, uint64_t iTimeout) override;
    void GetInfo(EVENT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize) override;
    void GetDataInfo(const void* pInBuffer, size_t iInSize, EVENT_DATA_INFO_CMD iInfoCmd, INFO_DATATYPE* piType,
                     void* pOutBuffer, size_t* piOutSize) override;
    // Discards the queued events of this device.
    void Flush() override;
    // Wakes the waits and sets the kill mark, which stays until the next Register.
    void Kill() override;
    // The device is closing (before its camera number is given back): its queued events go, waits end.
    void Close() override;

    void Register();
    void Unregister();

    uint8_t GetCamera() const { return m_camera; }
    uint8_t GetGevVersion() const { return m_gevVersion; }

private:
    void CheckRegistered() const;
    void RemoveOwnEntries();

    const uint8_t m_camera;
    uint8_t m_gevVersion = 0;
    std::mutex m_getDataMutex;
};

} // namespace GenTL
