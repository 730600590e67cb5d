// The device functions that open, close and name devices and the parents of devices and streams.
#include "TLIClient.h"

#include "DataStream.h"
#include "Device.h"
#include "DevicePort.h"
#include "DeviceModule.h"
#include "Interface.h"
#include "ProducerDebug.h"

#include <qelplatform/TickClock.h>

namespace GenTL {

// Opens devices on an interface, gives out the port, streams and information of an open device,
// closes it, and finds the parents of devices and streams. The work of each function runs in a
// lambda inside a frame: it checks the arguments, resolves the handle to a shared pointer through
// the controller, and forwards to the module behind it. The controller's registry is the shared
// state. A module opened here gets its handle from ModuleHandle and is registered with its
// parent's handle, so IFOpenDevice has to succeed before its device handle is of use to the other
// functions.
GC_ERROR IFOpenDevice(IF_HANDLE hIface, const char* sDeviceID, DEVICE_ACCESS_FLAGS iOpenFlags, DEV_HANDLE* phDevice)
{
    TLI_EXPORT;
    // Stands in for a null ID in the log lines, where %s needs a real string. The null itself is
    // refused later, inside the frame.
    const char* const shownID = sDeviceID ? sDeviceID : "";
    DebugOutput("Enter GEVTLVYK.cti IFOpenDevice sDevName:%s", shownID);
    TLI_LOG(0, "Begin sDevName:%s", shownID);
    tli::NoteCallingThread();
    // Checked ahead of the frame, so a failed state goes straight back to the caller and no
    // argument is looked at. That is why the frame below gets nullptr where other functions pass
    // their state check.
    const GC_ERROR state = tli::Controller().CheckInterfaceOpen();
    if (state != GC_ERR_SUCCESS) {
        DebugOutput("Enter GEVTLVYK.cti IFOpenDevice 1");
        return state;
    }
    return tli::RunFrame(TLI_FRAME(0, "End return 0x%x", nullptr, tli::Catches::OpenDevice), [&]() -> tli::Outcome {
        tli::RequireHandle(hIface, "hIface");
        tli::RequireParameter(sDeviceID, "sDevName");
        tli::RequireParameter(phDevice, "phDevice");
        // The shared pointer keeps the interface object alive for the whole open, even if another
        // thread's IFClose takes it out of the registry meanwhile.
        std::shared_ptr<CInterface> iface = tli::RegisteredInterface(hIface);
        DebugOutput("Enter IFOpenDevice before GetPointerToDeviceInfo status:%x", 0u);
        DebugOutput("Enter IFOpenDevice after GetPointerToDeviceInfo ");

        CLibraryController& controller = tli::Controller();
        // This test comes before the one on the flags, so a device that is already open is
        // reported as in use even when iOpenFlags is invalid too.
        if (controller.IsDeviceOpen(hIface, sDeviceID)) {
            DebugOutput("Enter IFOpenDevice(%s), The specified device is already in use.", sDeviceID);
            TLI_LOG(4, "The specified device is already in use.");
            throw resource_in_use_exception(FormatString("The specified device is already in use."));
        }
        // Flags above the standard's range go on to the interface, which refuses them as access denied.
        if (iOpenFlags <= DEVICE_ACCESS_UNKNOWN || (iOpenFlags > DEVICE_ACCESS_EXCLUSIVE && iOpenFlags <= 1000)) {
            // Only the log text differs between the two cases; both end in the same exception.
            // With the standard's values of 0 for unknown and 4 for exclusive, 0 and 5 to 1000 are
            // refused here, while 1 to 4 and 1001 go on to OpenDevice.
            if (iOpenFlags <= DEVICE_ACCESS_UNKNOWN) {
                DebugOutput("Enter IFOpenDevice iOpenFlags <= DEVICE_ACCESS_UNKNOWN");
                TLI_LOG(4, "iOpenFlags <= DEVICE_ACCESS_UNKNOWN");
            } else {
                DebugOutput("Enter IFOpenDevice iOpenFlags > DEVICE_ACCESS_EXCLUSIVE)");
                TLI_LOG(4, "iOpenFlags > DEVICE_ACCESS_EXCLUSIVE)");
            }
            // The flag is widened to pointer size before the cast, because the format prints it
            // with %p.
            throw invalid_parameter_exception(FormatString("Specified iOpenFlags is invalid: iOpenFlags = 0x%p.",
                                                           reinterpret_cast<void*>(static_cast<intptr_t>(iOpenFlags))));
        }

        const uint32_t start = qelplatform::tickCount();
        std::weak_ptr<CDeviceModule> reference = iface->OpenDevice(sDeviceID, iOpenFlags);
        // The low 32 bits of the difference stay right when the counter wraps: from 0xFFFFFFF0 to
        // 0x10 gives 32.
        DebugOutput("OpenDevice(%s) costs (ms): %d", sDeviceID, static_cast<int>(qelplatform::tickCount() - start));
        // OpenDevice returns only a weak reference. Locking it pins the device until the lambda
        // ends, so the address behind the new handle cannot be freed and reused before the handle
        // is registered.
        std::shared_ptr<CDeviceModule> device = reference.lock();
        // An empty reference counts as a failed open, and it is caught before phDevice is written
        // or anything is registered.
        if (!device) {
            TLI_LOG(4, "Can't lock(open) the target device because of nullptr value returned by OpenDevice.");
            throw invalid_handle_exception(FormatString("Enter IFOpenDevice Can't lock(open) the target device because "
                                                        "of nullptr value returned by OpenDevice."));
        }
        *phDevice = ModuleHandle(device.get());
        // The controller is given the weak reference, not the pinned pointer, together with the
        // interface handle that owns the device.
        controller.AddDevice(hIface, reference);
        return GC_ERR_SUCCESS;
    });
}

namespace {

// The check of the exports that take the device by its kind: the handle must name a registered device (a closed
// or foreign one is refused before anything behind it is touched), and an interface and a device must be open.
std::shared_ptr<CDevice> DeviceOfKind(DEV_HANDLE hDevice)
{
    // The handle is resolved before the two open checks, so an unknown handle is reported as such
    // even when no interface or device is open.
    std::shared_ptr<CDevice> device = tli::RegisteredDevice(hDevice, "Invalid Handle");
    tli::RequireOpenInterface();
    tli::RequireOpenDevice();
    return device;
}

} // namespace

// Gives out a handle to the device's port. It needs a registered device but skips the open checks
// of DeviceOfKind.
GC_ERROR DevGetPort(DEV_HANDLE hDevice, PORT_HANDLE* phRemoteDevice)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckInterfaceOpen), [&]() -> tli::Outcome {
        tli::RequireHandle(hDevice, "hDevice");
        tli::RequireParameter(phRemoteDevice, "phRemoteDev");
        std::shared_ptr<CDevicePort> port = tli::RegisteredDevice(hDevice)->GetPort();
        // A device without a port is refused here, before the output is written.
        if (!port)
            throw invalid_handle_exception(FormatString("The specified device is not found."));
        *phRemoteDevice = ModuleHandle(port.get());
        // The port is registered with its device's handle, so that the port handle just given out
        // is known to the controller.
        tli::Controller().AddDevicePort(hDevice, port);
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR DevGetNumDataStreams(DEV_HANDLE hDevice, uint32_t* piNumDataStreams)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckInterfaceOpen), [&]() -> tli::Outcome {
        tli::RequireHandle(hDevice, "hDevice");
        tli::RequireParameter(piNumDataStreams, "piNumDataStreams");
        bool ok = false;
        // The count comes with a separate flag, because a count of 0 alone could not tell a device
        // without streams from a failed read. On failure the caller's variable keeps its old
        // value.
        const uint32_t count = tli::RegisteredDevice(hDevice)->GetNumDataStreams(&ok);
        // A count the camera did not give is no answer: the read failure is in the device's error event.
        if (!ok)
            return GC_ERR_ERROR;
        *piNumDataStreams = count;
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR DevGetDataStreamID(DEV_HANDLE hDevice, uint32_t iIndex, char* sDataStreamID, size_t* piSize)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckInterfaceOpen), [&]() -> tli::Outcome {
        tli::RequireParameter(piSize, "piSize");
        tli::RequireSizeForBuffer(piSize, sDataStreamID, "piSize", "sDataStreamID");
        // The temporary shared pointer lives until the end of the statement, so the device stays
        // alive while the ID is copied.
        DeviceOfKind(hDevice)->GetDataStreamID(iIndex, sDataStreamID, piSize);
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR DevOpenDataStream(DEV_HANDLE hDevice, const char* sDataStreamID, DS_HANDLE* phDataStream)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckInterfaceOpen), [&]() -> tli::Outcome {
        tli::RequireHandle(hDevice, "hDevice");
        tli::RequireParameter(sDataStreamID, "pDataStreamID");
        tli::RequireParameter(phDataStream, "phDataStream");
        // An empty ID is refused before the device is looked up, so no stream is opened or
        // registered under an empty name.
        if (*sDataStreamID == '\0')
            throw invalid_parameter_exception(FormatString("Specified pDataStreamID is invalid."));
        std::shared_ptr<CDataStream> stream = DeviceOfKind(hDevice)->OpenDataStream(sDataStreamID);
        *phDataStream = ModuleHandle(stream.get());
        // Registered with both the device handle and the ID, which ties the stream to the device
        // it was opened on.
        tli::Controller().AddDataStream(hDevice, sDataStreamID, stream);
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR DevGetInfo(DEV_HANDLE hDevice, DEVICE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckInterfaceOpen), [&]() -> tli::Outcome {
        tli::RequireHandle(hDevice, "hDevice");
        tli::RequireParameter(piType, "piType");
        tli::RequireParameter(piSize, "piSize");
        tli::RequireSizeForBuffer(piSize, pBuffer, "piSize", "pBuffer");
        // Only the registration of the handle is checked here, without the further open checks
        // that DevGetDataStreamID makes through DeviceOfKind.
        tli::RegisteredDevice(hDevice)->GetInfo(iInfoCmd, piType, pBuffer, piSize);
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR DevClose(DEV_HANDLE hDevice)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckInterfaceOpen), [&]() -> tli::Outcome {
        tli::RequireHandle(hDevice, "hDevice");
        CLibraryController& controller = tli::Controller();
        // Held until the close is done, so that the device ends here and not in another thread's call.
        std::shared_ptr<CDeviceModule> device = controller.GetDevice(hDevice);
        if (!device)
            throw invalid_handle_exception(FormatString("The specified device is not found."));
        // The lookup above and the removal are separate steps, so another thread may close the
        // device in between. The removal then reports failure and this call ends with an invalid
        // handle.
        if (!controller.RemoveDevice(hDevice))
            throw invalid_handle_exception(FormatString("Specified hDevice is invalid."));
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR DevGetParentIF(DEV_HANDLE hDevice, IF_HANDLE* phIface)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    return tli::RunFrame(TLI_FRAME(0, "End return 0x%x", nullptr, tli::Catches::GentlOnly), [&]() -> tli::Outcome {
        tli::RequireHandle(hDevice, "hDevice");
        tli::RequireParameter(phIface, "phIface");
        const void* iface = nullptr;
        // The controller both confirms the handle and supplies the parent's handle, so no device
        // object has to be pinned for this.
        if (!tli::Controller().IsDeviceHandle(hDevice, &iface))
            throw invalid_handle_exception(FormatString("Specified hDevice is invalid."));
        *phIface = const_cast<void*>(iface);
        // A bad handle has already thrown by now, so it is reported ahead of a library that is not
        // open.
        return tli::Controller().CheckTLOpen();
    });
}

GC_ERROR DSGetParentDev(DS_HANDLE hDataStream, DEV_HANDLE* phDevice)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    // The state is checked first, but its answer stands only when the handle checks pass.
    const GC_ERROR state = tli::Controller().CheckTLOpen();
    return tli::RunFrame(TLI_FRAME(0, "End return 0x%x", nullptr, tli::Catches::GentlOnly), [&]() -> tli::Outcome {
        tli::RequireHandle(hDataStream, "hDataStream");
        tli::RequireParameter(phDevice, "phDevice");
        const void* device = nullptr;
        if (!tli::Controller().IsDataStreamHandle(hDataStream, &device))
            throw invalid_handle_exception(
                FormatString("The specified data stream hDataStream not found: hDataStream = 0x%p.",
                             static_cast<void*>(hDataStream)));
        *phDevice = const_cast<void*>(device);
        // This is the state read before the frame, so a change made by another thread during the
        // handle checks does not show in the result.
        return state;
    });
}

} // namespace GenTL
