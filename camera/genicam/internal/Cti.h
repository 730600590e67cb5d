#pragma once

#include "CtiFunctions.h"

#include <gentl/GenTLExports.h>
#include <qelplatform/DynamicLibrary.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace VYKGENICAM {

class CCameraInfo;
class CCtiPort;
class ICameraInfo;

// One GenTL producer module: loaded from the consumer's folder, bound by the standard function names, its system
// module and every interface opened. The only road by which the consumer calls a producer.
class CCti {
public:
    explicit CCti(std::string name);
    virtual ~CCti();
    CCti(const CCti&) = delete;
    CCti& operator=(const CCti&) = delete;

    // Loads, binds and opens the producer; true when it is ready.
    bool Load();
    // Opens the system module and every interface: 0, or the code of the step that failed (-1 .. -7).
    virtual int32_t Open();
    // Enumerates the devices of all interfaces into new information objects appended to the list.
    virtual bool UpdateDeviceList(std::vector<CCameraInfo*>& list);
    virtual void FillCameraInfo(CCameraInfo* info, const std::string& deviceId);

    // The producer's TL type bit, asked of its first interface until it is known.
    int32_t GetTLType();
    // One enumeration pass; on success the pass's cameras replace the kept list and are appended (with one
    // reference each) to the caller's list.
    void Discover(std::vector<ICameraInfo*>* out);
    // The first camera of the last successful pass with that serial number, with a reference for the caller.
    CCameraInfo* FindCameraBySerial(const std::string& serial);
    void ReleaseCameraInfos();
    CCtiPort* GetFirstInterfacePort();
    CCtiPort* SystemPort() const { return m_systemPort.get(); }
    const std::string& Name() const { return m_name; }

    // Forwarders: GC_ERR_ERROR when the module lacks the function, else the producer's result.
#define VYKGENICAM_FORWARD(Name, Params, Args)                                                                         \
    GenTL::GC_ERROR Name Params                                                                                        \
    {                                                                                                                  \
        auto fn = reinterpret_cast<GenTL::P##Name>(m_functions[Fn_##Name]);                                            \
        return fn ? fn Args : GenTL::GC_ERR_ERROR;                                                                     \
    }
    VYKGENICAM_FORWARD(GCInitLib, (), ())
    VYKGENICAM_FORWARD(GCCloseLib, (), ())
    VYKGENICAM_FORWARD(GCReadPort, (void* port, uint64_t address, void* buffer, size_t* size),
                       (port, address, buffer, size))
    VYKGENICAM_FORWARD(GCWritePort, (void* port, uint64_t address, const void* buffer, size_t* size),
                       (port, address, buffer, size))
    VYKGENICAM_FORWARD(GCGetPortURL, (void* port, char* url, size_t* size), (port, url, size))
    VYKGENICAM_FORWARD(GCRegisterEvent, (void* source, int32_t type, void** event), (source, type, event))
    VYKGENICAM_FORWARD(GCUnregisterEvent, (void* source, int32_t type), (source, type))
    VYKGENICAM_FORWARD(EventGetData, (void* event, void* buffer, size_t* size, uint64_t timeout),
                       (event, buffer, size, timeout))
    VYKGENICAM_FORWARD(EventKill, (void* event), (event))
    VYKGENICAM_FORWARD(TLOpen, (void** system), (system))
    VYKGENICAM_FORWARD(TLClose, (void* system), (system))
    VYKGENICAM_FORWARD(TLGetNumInterfaces, (void* system, uint32_t* count), (system, count))
    VYKGENICAM_FORWARD(TLGetInterfaceID, (void* system, uint32_t index, char* id, size_t* size),
                       (system, index, id, size))
    VYKGENICAM_FORWARD(TLOpenInterface, (void* system, const char* id, void** iface), (system, id, iface))
    VYKGENICAM_FORWARD(TLUpdateInterfaceList, (void* system, GenTL::bool8_t* changed, uint64_t timeout),
                       (system, changed, timeout))
    VYKGENICAM_FORWARD(IFClose, (void* iface), (iface))
    VYKGENICAM_FORWARD(IFGetInfo, (void* iface, int32_t command, int32_t* type, void* buffer, size_t* size),
                       (iface, command, type, buffer, size))
    VYKGENICAM_FORWARD(IFGetNumDevices, (void* iface, uint32_t* count), (iface, count))
    VYKGENICAM_FORWARD(IFGetDeviceID, (void* iface, uint32_t index, char* id, size_t* size), (iface, index, id, size))
    VYKGENICAM_FORWARD(IFUpdateDeviceList, (void* iface, GenTL::bool8_t* changed, uint64_t timeout),
                       (iface, changed, timeout))
    VYKGENICAM_FORWARD(IFGetDeviceInfo,
                       (void* iface, const char* id, int32_t command, int32_t* type, void* buffer, size_t* size),
                       (iface, id, command, type, buffer, size))
    VYKGENICAM_FORWARD(IFOpenDevice, (void* iface, const char* id, int32_t flags, void** device),
                       (iface, id, flags, device))
    VYKGENICAM_FORWARD(DevGetPort, (void* device, void** port), (device, port))
    VYKGENICAM_FORWARD(DevGetNumDataStreams, (void* device, uint32_t* count), (device, count))
    VYKGENICAM_FORWARD(DevGetDataStreamID, (void* device, uint32_t index, char* id, size_t* size),
                       (device, index, id, size))
    VYKGENICAM_FORWARD(DevOpenDataStream, (void* device, const char* id, void** stream), (device, id, stream))
    VYKGENICAM_FORWARD(DevClose, (void* device), (device))
    VYKGENICAM_FORWARD(DSAnnounceBuffer, (void* stream, void* memory, size_t size, void* user, void** buffer),
                       (stream, memory, size, user, buffer))
    VYKGENICAM_FORWARD(DSFlushQueue, (void* stream, int32_t operation), (stream, operation))
    VYKGENICAM_FORWARD(DSStartAcquisition, (void* stream, int32_t flags, uint64_t count), (stream, flags, count))
    VYKGENICAM_FORWARD(DSStopAcquisition, (void* stream, int32_t flags), (stream, flags))
    VYKGENICAM_FORWARD(DSGetInfo, (void* stream, int32_t command, int32_t* type, void* buffer, size_t* size),
                       (stream, command, type, buffer, size))
    VYKGENICAM_FORWARD(DSClose, (void* stream), (stream))
    VYKGENICAM_FORWARD(DSRevokeBuffer, (void* stream, void* buffer, void** memory, void** user),
                       (stream, buffer, memory, user))
    VYKGENICAM_FORWARD(DSQueueBuffer, (void* stream, void* buffer), (stream, buffer))
    VYKGENICAM_FORWARD(DSGetBufferInfo,
                       (void* stream, void* buffer, int32_t command, int32_t* type, void* out, size_t* size),
                       (stream, buffer, command, type, out, size))
    VYKGENICAM_FORWARD(DSGetBufferChunkData,
                       (void* stream, void* buffer, GenTL::SINGLE_CHUNK_DATA* chunks, size_t* count),
                       (stream, buffer, chunks, count))
#undef VYKGENICAM_FORWARD

    // Bounds this thread's calls into the producer to `milliseconds` from now in all (0 lifts it); false when the
    // producer cannot bound them, so that a slow camera can hold each call as long as the producer lets it.
    bool SetCallDeadline(uint64_t milliseconds)
    {
        auto fn = reinterpret_cast<GenTL::PSetGigECallDeadline>(m_functions[Fn_SetGigECallDeadline]);
        if (fn)
            fn(milliseconds);
        return fn != nullptr;
    }

    // Whether the module has the function (a bound entry point).
    bool HasFunction(CtiFunction fn) const
    {
        return m_functions[fn] != nullptr;
    }

protected:
    // One device information query of a fixed-size buffer (zeroed first); the producer's result.
    GenTL::GC_ERROR QueryDeviceInfo(CCtiPort* iface, const std::string& deviceId, int32_t command, void* buffer,
                                    size_t size);
    std::string QueryDeviceText(CCtiPort* iface, const std::string& deviceId, int32_t command, bool* ok = nullptr);

private:
    void CloseModules();

    std::string m_name;
    qelplatform::DynamicLibrary m_module;
    std::unique_ptr<CCtiPort> m_systemPort;
    std::vector<std::unique_ptr<CCtiPort>> m_interfacePorts;
    std::vector<CCameraInfo*> m_cameras;
    std::mutex m_camerasLock;
    std::atomic<int32_t> m_tlType{0};
    void* m_functions[Fn_Count] = {};
};

} // namespace VYKGENICAM
