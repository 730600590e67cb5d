#pragma once

// The GenTL entry points a producer module is bound by, in binding order, with the ones a module must have.

#include <cstddef>

namespace VYKGENICAM {

enum CtiFunction : size_t {
    Fn_GCGetInfo,
    Fn_GCGetLastError,
    Fn_GCInitLib,
    Fn_GCCloseLib,
    Fn_GCReadPort,
    Fn_GCWritePort,
    Fn_GCGetPortURL,
    Fn_GCGetPortInfo,
    Fn_GCRegisterEvent,
    Fn_GCUnregisterEvent,
    Fn_EventGetData,
    Fn_EventGetDataInfo,
    Fn_EventGetInfo,
    Fn_EventFlush,
    Fn_EventKill,
    Fn_TLOpen,
    Fn_TLClose,
    Fn_TLGetInfo,
    Fn_TLGetNumInterfaces,
    Fn_TLGetInterfaceID,
    Fn_TLGetInterfaceInfo,
    Fn_TLOpenInterface,
    Fn_TLUpdateInterfaceList,
    Fn_IFClose,
    Fn_IFGetInfo,
    Fn_IFGetNumDevices,
    Fn_IFGetDeviceID,
    Fn_IFUpdateDeviceList,
    Fn_IFGetDeviceInfo,
    Fn_IFOpenDevice,
    Fn_DevGetPort,
    Fn_DevGetNumDataStreams,
    Fn_DevGetDataStreamID,
    Fn_DevOpenDataStream,
    Fn_DevGetInfo,
    Fn_DevClose,
    Fn_DSAnnounceBuffer,
    Fn_DSAllocAndAnnounceBuffer,
    Fn_DSFlushQueue,
    Fn_DSStartAcquisition,
    Fn_DSStopAcquisition,
    Fn_DSGetInfo,
    Fn_DSGetBufferID,
    Fn_DSClose,
    Fn_DSRevokeBuffer,
    Fn_DSQueueBuffer,
    Fn_DSGetBufferInfo,
    Fn_GCGetNumPortURLs,
    Fn_GCGetPortURLInfo,
    Fn_GCReadPortStacked,
    Fn_GCWritePortStacked,
    Fn_DSGetBufferChunkData,
    Fn_IFGetParentTL,
    Fn_DevGetParentIF,
    Fn_DSGetParentDev,
    Fn_DSGetNumBufferParts,
    Fn_DSGetBufferPartInfo,
    Fn_SetGigECallDeadline, // the suite's producer's bound on a thread's waits; other producers lack it
    Fn_Count
};

struct CtiFunctionName {
    const char* name;
    bool required;
};

// Names and whether a module lacking them is refused, indexed by CtiFunction.
extern const CtiFunctionName kCtiFunctions[Fn_Count];

} // namespace VYKGENICAM
