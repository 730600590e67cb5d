/*
 * Declares the binary contract between the producer and a consumer that loads it at run time.
 * Handles form a chain: TLOpen gives a system, TLOpenInterface an interface, IFOpenDevice a device
 * and DevOpenDataStream a stream, to which buffers are then announced and queued. Interface and
 * device lists are refreshed before they are counted and indexed. Filled buffers are reported
 * through an event registered on the stream, not by the call that starts acquisition. Binding by
 * name checks no signatures, so both sides must agree on these declarations exactly.
 */
#pragma once

// The functions the producer GEVTLVYK exports: the GenTL C interface (GC, TL, IF, Dev, DS and Event families)
// with the standard names and the platform's standard calling convention, and the producer's own GigE
// extension. A consumer binds them by name (dlsym) through the pointer types below; nothing links the producer.
//
// Every GenTL function answers a GC_ERROR and never lets an exception out; the text of a failure, where one is
// kept, is read with GCGetLastError.

#include <gentl/GenTL.h>

#include <qel/Export.h>

#include <cstddef>
#include <cstdint>

namespace GenTL {

using BUFFER_PART_INFO_CMD = int32_t;

// One query of DSGetBufferPartInfoStacked (packed, as the interface passes it).
#pragma pack(push, 1)
struct DS_BUFFER_PART_INFO_STACKED {
    // Packing puts pBuffer at offset 12, straight after three 4-byte fields, and makes an entry 32
    // bytes on a 64-bit platform. Natural alignment would move pBuffer to 16 and stretch the entry
    // to 40, so a consumer compiled without the packing would misread the array from its first
    // pointer on.
    uint32_t iPartIndex;
    BUFFER_PART_INFO_CMD iInfoCmd;
    INFO_DATATYPE iType;
    void* pBuffer;
    size_t iSize;
    // Set per entry, so one refused query can be told from its neighbours; check it as well as the
    // function's return value.
    GC_ERROR iResult;
};
#pragma pack(pop)

// The producer-specific information commands.
enum : int32_t {
    // A value has meaning only with the kind of query it is passed to: 1002 is the connection
    // status in a device query but the resend requests in a buffer query. GenTL leaves the numbers
    // from 1000 up to producers, which keeps these clear of the standard commands.
    DEVICE_INFO_CONNECTION_STATUS = 1002, // the camera's connection status (INFO_DATATYPE_INT32)
    BUFFER_INFO_MISSING_PACKETS = 1001,   // packets missing in the buffer's frame
    // A GigE Vision resend request names a first and a last packet, so one request for packets 5
    // to 9 can bring back five; this count and the next need not match.
    BUFFER_INFO_RESEND_REQUESTS = 1002,   // packet resend requests sent for the frame
    BUFFER_INFO_RESENT_PACKETS = 1003,    // resent packets received for the frame
};

// Called on the engine's heartbeat threads: online 1 after each answered heartbeat, 0 once when the camera is
// lost. The camera IP is in network byte order (first octet in the lowest byte).
using CameraStatusCallBack = void (*)(uint32_t cameraIp, int online);

// ---- library ----------------------------------------------------------------------------------------------------
QEL_C_EXPORT GC_ERROR GCInitLib();
// Ends what GCInitLib began. Handles obtained in between are void afterwards, so close streams,
// devices, interfaces and the system first.
QEL_C_EXPORT GC_ERROR GCCloseLib();
// The information calls share GenTL's size convention: with a null pBuffer the needed size comes
// back in piSize; otherwise piSize holds the capacity going in and the bytes written coming out.
// Strings count their terminating zero, so a 7-character name needs 8 bytes.
QEL_C_EXPORT GC_ERROR GCGetInfo(TL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize);
// GenTL keeps the last error per thread, so ask on the thread whose call failed, before it makes
// further calls.
QEL_C_EXPORT GC_ERROR GCGetLastError(GC_ERROR* piErrorCode, char* sErrText, size_t* piSize);

// ---- ports --------------------------------------------------------------------------------------------------------
QEL_C_EXPORT GC_ERROR GCReadPort(PORT_HANDLE hPort, uint64_t iAddress, void* pBuffer, size_t* piSize);
// piSize goes in as the bytes to write and comes back as the bytes written; set it again before
// reusing the variable for another call.
QEL_C_EXPORT GC_ERROR GCWritePort(PORT_HANDLE hPort, uint64_t iAddress, const void* pBuffer, size_t* piSize);
// Takes no index, so it can name a single URL; a port with several is walked with GCGetNumPortURLs
// and GCGetPortURLInfo.
QEL_C_EXPORT GC_ERROR GCGetPortURL(PORT_HANDLE hPort, char* sURL, size_t* piSize);
QEL_C_EXPORT GC_ERROR GCGetPortInfo(PORT_HANDLE hPort, PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                                    size_t* piSize);
QEL_C_EXPORT GC_ERROR GCGetNumPortURLs(PORT_HANDLE hPort, uint32_t* piNumURLs);
// iURLIndex counts from 0: with two URLs reported, 0 and 1 are valid.
QEL_C_EXPORT GC_ERROR GCGetPortURLInfo(PORT_HANDLE hPort, uint32_t iURLIndex, URL_INFO_CMD iInfoCmd,
                                       INFO_DATATYPE* piType, void* pBuffer, size_t* piSize);
// piNumEntries returns how many entries succeeded. If 5 go in and 3 come back with an error, the
// entries at indexes 0 to 2 were read and the data of the rest must not be used.
QEL_C_EXPORT GC_ERROR GCReadPortStacked(PORT_HANDLE hPort, PORT_REGISTER_STACK_ENTRY* pEntries, size_t* piNumEntries);
// Entries are written in array order, so a register that unlocks or selects another must stand
// before it. A failure part way does not undo the writes already made.
QEL_C_EXPORT GC_ERROR GCWritePortStacked(PORT_HANDLE hPort, PORT_REGISTER_STACK_ENTRY* pEntries, size_t* piNumEntries);

// ---- events -------------------------------------------------------------------------------------------------------
QEL_C_EXPORT GC_ERROR GCRegisterEvent(EVENTSRC_HANDLE hEventSrc, EVENT_TYPE iEventID, EVENT_HANDLE* phEvent);
// Names the registration by source and event type, not by the event handle, which is void
// afterwards; no thread should still be using it.
QEL_C_EXPORT GC_ERROR GCUnregisterEvent(EVENTSRC_HANDLE hEventSrc, EVENT_TYPE iEventID);
// Blocks the calling thread for up to iTimeout milliseconds, and running out of time is reported
// as an error code of its own. A consumer loop should treat that code as "nothing yet" rather than
// as a failure.
QEL_C_EXPORT GC_ERROR EventGetData(EVENT_HANDLE hEvent, void* pBuffer, size_t* piSize, uint64_t iTimeout);
// Decodes bytes that EventGetData delivered earlier, so keep that buffer unchanged and pass the
// size EventGetData reported, not the buffer's capacity.
QEL_C_EXPORT GC_ERROR EventGetDataInfo(EVENT_HANDLE hEvent, const void* pInBuffer, size_t iInSize,
                                       EVENT_DATA_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pOutBuffer,
                                       size_t* piOutSize);
QEL_C_EXPORT GC_ERROR EventGetInfo(EVENT_HANDLE hEvent, EVENT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                                   size_t* piSize);
// Discards event data that is queued but not yet fetched; a consumer that counts on every
// notification must drain the queue with EventGetData instead.
QEL_C_EXPORT GC_ERROR EventFlush(EVENT_HANDLE hEvent);
// Makes a waiting EventGetData return with an abort code. Call it from another thread to end a
// long or infinite wait before joining the waiting thread.
QEL_C_EXPORT GC_ERROR EventKill(EVENT_HANDLE hEvent);

// ---- system -------------------------------------------------------------------------------------------------------
QEL_C_EXPORT GC_ERROR TLOpen(TL_HANDLE* phSystem);
QEL_C_EXPORT GC_ERROR TLClose(TL_HANDLE hSystem);
QEL_C_EXPORT GC_ERROR TLGetInfo(TL_HANDLE hSystem, TL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                                size_t* piSize);
// Counts the list as the last TLUpdateInterfaceList left it, so update first; indexes for
// TLGetInterfaceID run from 0 to this count less one.
QEL_C_EXPORT GC_ERROR TLGetNumInterfaces(TL_HANDLE hSystem, uint32_t* piNumInterfaces);
QEL_C_EXPORT GC_ERROR TLGetInterfaceID(TL_HANDLE hSystem, uint32_t iIndex, char* sID, size_t* piSize);
// Works from the ID alone, so an interface can be described to the user before it is opened.
QEL_C_EXPORT GC_ERROR TLGetInterfaceInfo(TL_HANDLE hSystem, const char* sIfaceID, INTERFACE_INFO_CMD iInfoCmd,
                                         INFO_DATATYPE* piType, void* pBuffer, size_t* piSize);
QEL_C_EXPORT GC_ERROR TLOpenInterface(TL_HANDLE hSystem, const char* sIfaceID, IF_HANDLE* phIface);
QEL_C_EXPORT GC_ERROR TLUpdateInterfaceList(TL_HANDLE hSystem, bool8_t* pbChanged, uint64_t iTimeout);

// ---- interface ----------------------------------------------------------------------------------------------------
QEL_C_EXPORT GC_ERROR IFClose(IF_HANDLE hIface);
QEL_C_EXPORT GC_ERROR IFGetInfo(IF_HANDLE hIface, INTERFACE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                                size_t* piSize);
QEL_C_EXPORT GC_ERROR IFGetNumDevices(IF_HANDLE hIface, uint32_t* piNumDevices);
QEL_C_EXPORT GC_ERROR IFGetDeviceID(IF_HANDLE hIface, uint32_t iIndex, char* sDeviceID, size_t* piSize);
// Searches for devices for up to iTimeout milliseconds. Indexes taken before an update may name
// another device after it, so keep the device ID rather than the index.
QEL_C_EXPORT GC_ERROR IFUpdateDeviceList(IF_HANDLE hIface, bool8_t* pbChanged, uint64_t iTimeout);
QEL_C_EXPORT GC_ERROR IFGetDeviceInfo(IF_HANDLE hIface, const char* sDeviceID, DEVICE_INFO_CMD iInfoCmd,
                                      INFO_DATATYPE* piType, void* pBuffer, size_t* piSize);
// iOpenFlags asks for read-only, control or exclusive access; a device that another application
// already controls can refuse the stronger kinds.
QEL_C_EXPORT GC_ERROR IFOpenDevice(IF_HANDLE hIface, const char* sDeviceID, DEVICE_ACCESS_FLAGS iOpenFlags,
                                   DEV_HANDLE* phDevice);
// Hands back the handle the device's interface was opened from; it opens nothing, so it adds no
// extra close.
QEL_C_EXPORT GC_ERROR IFGetParentTL(IF_HANDLE hIface, TL_HANDLE* phSystem);

// ---- device -------------------------------------------------------------------------------------------------------
QEL_C_EXPORT GC_ERROR DevGetPort(DEV_HANDLE hDevice, PORT_HANDLE* phRemoteDevice);
QEL_C_EXPORT GC_ERROR DevGetNumDataStreams(DEV_HANDLE hDevice, uint32_t* piNumDataStreams);
QEL_C_EXPORT GC_ERROR DevGetDataStreamID(DEV_HANDLE hDevice, uint32_t iIndex, char* sDataStreamID, size_t* piSize);
QEL_C_EXPORT GC_ERROR DevOpenDataStream(DEV_HANDLE hDevice, const char* sDataStreamID, DS_HANDLE* phDataStream);
// Takes the same commands as IFGetDeviceInfo, but through an open device instead of an interface
// and an ID.
QEL_C_EXPORT GC_ERROR DevGetInfo(DEV_HANDLE hDevice, DEVICE_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                                 size_t* piSize);
QEL_C_EXPORT GC_ERROR DevClose(DEV_HANDLE hDevice);
QEL_C_EXPORT GC_ERROR DevGetParentIF(DEV_HANDLE hDevice, IF_HANDLE* phIface);

// ---- data stream --------------------------------------------------------------------------------------------------
QEL_C_EXPORT GC_ERROR DSAnnounceBuffer(DS_HANDLE hDataStream, void* pBuffer, size_t iSize, void* pPrivate,
                                       BUFFER_HANDLE* phBuffer);
// The producer owns this memory and frees it when the buffer is revoked, so the consumer must
// neither free it nor read it after that.
QEL_C_EXPORT GC_ERROR DSAllocAndAnnounceBuffer(DS_HANDLE hDataStream, size_t iSize, void* pPrivate,
                                               BUFFER_HANDLE* phBuffer);
// ppSegments and piSizes run in parallel and both need iNumSegments entries: entry 2 of one gives
// the address and entry 2 of the other the size of the same segment.
QEL_C_EXPORT GC_ERROR DSAnnounceCompositeBuffer(DS_HANDLE hDataStream, size_t iNumSegments, void** ppSegments,
                                                size_t* piSizes, void* pPrivate, BUFFER_HANDLE* phBuffer);
// Returns the memory and private pointers given at announcement, so the consumer can release its
// own allocation. A buffer still queued cannot be revoked; flush it out first.
QEL_C_EXPORT GC_ERROR DSRevokeBuffer(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, void** ppBuffer, void** ppPrivate);
// Announcing alone does not make a buffer available for filling. Queue it before acquisition, and
// again after each delivered frame has been read, or the stream runs out of buffers.
QEL_C_EXPORT GC_ERROR DSQueueBuffer(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer);
QEL_C_EXPORT GC_ERROR DSFlushQueue(DS_HANDLE hDataStream, ACQ_QUEUE_TYPE iOperation);
// The index is a position among the announced buffers and can shift when one is announced or
// revoked; identify a buffer by its handle.
QEL_C_EXPORT GC_ERROR DSGetBufferID(DS_HANDLE hDataStream, uint32_t iIndex, BUFFER_HANDLE* phBuffer);
// GenTL marks an endless run with GENTL_INFINITE, all 64 bits set, whereas the engine's
// AcquisitionStart takes a 32-bit count where 0 is unlimited, so the number cannot pass between
// them unconverted.
QEL_C_EXPORT GC_ERROR DSStartAcquisition(DS_HANDLE hDataStream, ACQ_START_FLAGS iStartFlags, uint64_t iNumToAcquire);
QEL_C_EXPORT GC_ERROR DSStopAcquisition(DS_HANDLE hDataStream, ACQ_STOP_FLAGS iStopFlags);
QEL_C_EXPORT GC_ERROR DSClose(DS_HANDLE hDataStream);
QEL_C_EXPORT GC_ERROR DSGetParentDev(DS_HANDLE hDataStream, DEV_HANDLE* phDevice);
QEL_C_EXPORT GC_ERROR DSGetInfo(DS_HANDLE hDataStream, STREAM_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                                size_t* piSize);
QEL_C_EXPORT GC_ERROR DSGetBufferInfo(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, BUFFER_INFO_CMD iInfoCmd,
                                      INFO_DATATYPE* piType, void* pBuffer, size_t* piSize);
// iNumInfos goes by value, so the call cannot report how many entries succeeded; each entry's own
// result tells.
QEL_C_EXPORT GC_ERROR DSGetBufferInfoStacked(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer,
                                             DS_BUFFER_INFO_STACKED* pInfoStacked, size_t iNumInfos);
// Call it with a null pChunkData first to learn the number of chunks, then with an array of that
// many entries.
QEL_C_EXPORT GC_ERROR DSGetBufferChunkData(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, SINGLE_CHUNK_DATA* pChunkData,
                                           size_t* piNumChunks);
QEL_C_EXPORT GC_ERROR DSGetNumBufferParts(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, uint32_t* piNumParts);
QEL_C_EXPORT GC_ERROR DSGetBufferPartInfo(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, uint32_t iPartIndex,
                                          BUFFER_PART_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                                          size_t* piSize);
// Each entry carries its own part index, so one call can ask about several parts of the same
// buffer.
QEL_C_EXPORT GC_ERROR DSGetBufferPartInfoStacked(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer,
                                                 DS_BUFFER_PART_INFO_STACKED* pInfoStacked, size_t iNumInfos);
QEL_C_EXPORT GC_ERROR DSGetNumFlows(DS_HANDLE hDataStream, uint32_t* piNumFlows);
QEL_C_EXPORT GC_ERROR DSGetFlowInfo(DS_HANDLE hDataStream, uint32_t iFlowIndex, FLOW_INFO_CMD iInfoCmd,
                                    INFO_DATATYPE* piType, void* pBuffer, size_t* piSize);
QEL_C_EXPORT GC_ERROR DSGetNumBufferSegments(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, uint32_t* piNumSegments);
QEL_C_EXPORT GC_ERROR DSGetBufferSegmentInfo(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, uint32_t iSegmentIndex,
                                             SEGMENT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                                             size_t* piSize);

// ---- GigE extension -----------------------------------------------------------------------------------------------
// Per-camera values for the camera whose IP (network byte order) an open device has; taken at its next
// acquisition start. A camera no open device has, or a rate below 0.001, is ignored.
QEL_C_EXPORT int32_t SetGigECameraStatusCallback(CameraStatusCallBack callback);
// Open the device first, then set, then start acquisition: an early call is dropped, and returning
// void it cannot say so. Octets 1, 2, 3, 4 are passed as 0x04030201.
QEL_C_EXPORT void SetGigECameraFrameRate(uint32_t cameraIp, float rate);
// The GigE Vision packet delay register counts timestamp ticks, so its effect depends on the
// camera's clock: 1000 ticks last 8 microseconds at 125 MHz but 1 microsecond at 1 GHz.
QEL_C_EXPORT void SetGigECameraSCPD(uint32_t cameraIp, uint32_t packetDelay);
// A call during a running acquisition shows no effect until that acquisition is stopped and
// started again.
QEL_C_EXPORT void SetGigECameraExposureTime(uint32_t cameraIp, float exposureTime);
QEL_C_EXPORT void SetGigECameraScanType(uint32_t cameraIp, uint32_t scanType);
QEL_C_EXPORT void SetGigECameraTriggerSelector(uint32_t cameraIp, uint32_t triggerSelector);
// Bounds the calling thread's calls into the producer: from now on none of them waits on a camera beyond
// `milliseconds` from now in all (0 lifts the bound). A consumer that gives a whole open one deadline sets it
// before the open and lifts it after; a call cut short fails as a time-out would.
QEL_C_EXPORT void SetGigECallDeadline(uint64_t milliseconds);

// Pointer types of the exports, for binding by name.
using PGCInitLib = GC_ERROR (*)();
using PGCCloseLib = GC_ERROR (*)();
using PGCGetInfo = decltype(&GCGetInfo);
using PGCGetLastError = decltype(&GCGetLastError);
using PGCReadPort = decltype(&GCReadPort);
using PGCWritePort = decltype(&GCWritePort);
using PGCGetPortURL = decltype(&GCGetPortURL);
using PGCGetPortInfo = decltype(&GCGetPortInfo);
using PGCGetNumPortURLs = decltype(&GCGetNumPortURLs);
using PGCGetPortURLInfo = decltype(&GCGetPortURLInfo);
using PGCReadPortStacked = decltype(&GCReadPortStacked);
using PGCWritePortStacked = decltype(&GCWritePortStacked);
using PGCRegisterEvent = decltype(&GCRegisterEvent);
using PGCUnregisterEvent = decltype(&GCUnregisterEvent);
using PEventGetData = decltype(&EventGetData);
using PEventGetDataInfo = decltype(&EventGetDataInfo);
using PEventGetInfo = decltype(&EventGetInfo);
using PEventFlush = decltype(&EventFlush);
using PEventKill = decltype(&EventKill);
using PTLOpen = decltype(&TLOpen);
using PTLClose = decltype(&TLClose);
using PTLGetInfo = decltype(&TLGetInfo);
using PTLGetNumInterfaces = decltype(&TLGetNumInterfaces);
using PTLGetInterfaceID = decltype(&TLGetInterfaceID);
using PTLGetInterfaceInfo = decltype(&TLGetInterfaceInfo);
using PTLOpenInterface = decltype(&TLOpenInterface);
using PTLUpdateInterfaceList = decltype(&TLUpdateInterfaceList);
using PIFClose = decltype(&IFClose);
using PIFGetInfo = decltype(&IFGetInfo);
using PIFGetNumDevices = decltype(&IFGetNumDevices);
using PIFGetDeviceID = decltype(&IFGetDeviceID);
using PIFUpdateDeviceList = decltype(&IFUpdateDeviceList);
using PIFGetDeviceInfo = decltype(&IFGetDeviceInfo);
using PIFOpenDevice = decltype(&IFOpenDevice);
using PIFGetParentTL = decltype(&IFGetParentTL);
using PDevGetPort = decltype(&DevGetPort);
using PDevGetNumDataStreams = decltype(&DevGetNumDataStreams);
using PDevGetDataStreamID = decltype(&DevGetDataStreamID);
using PDevOpenDataStream = decltype(&DevOpenDataStream);
using PDevGetInfo = decltype(&DevGetInfo);
using PDevClose = decltype(&DevClose);
using PDevGetParentIF = decltype(&DevGetParentIF);
using PDSAnnounceBuffer = decltype(&DSAnnounceBuffer);
using PDSAllocAndAnnounceBuffer = decltype(&DSAllocAndAnnounceBuffer);
using PDSAnnounceCompositeBuffer = decltype(&DSAnnounceCompositeBuffer);
using PDSRevokeBuffer = decltype(&DSRevokeBuffer);
using PDSQueueBuffer = decltype(&DSQueueBuffer);
using PDSFlushQueue = decltype(&DSFlushQueue);
using PDSGetBufferID = decltype(&DSGetBufferID);
using PDSStartAcquisition = decltype(&DSStartAcquisition);
using PDSStopAcquisition = decltype(&DSStopAcquisition);
using PDSClose = decltype(&DSClose);
using PDSGetParentDev = decltype(&DSGetParentDev);
using PDSGetInfo = decltype(&DSGetInfo);
using PDSGetBufferInfo = decltype(&DSGetBufferInfo);
using PDSGetBufferInfoStacked = decltype(&DSGetBufferInfoStacked);
using PDSGetBufferChunkData = decltype(&DSGetBufferChunkData);
using PDSGetNumBufferParts = decltype(&DSGetNumBufferParts);
using PDSGetBufferPartInfo = decltype(&DSGetBufferPartInfo);
using PDSGetBufferPartInfoStacked = decltype(&DSGetBufferPartInfoStacked);
using PDSGetNumFlows = decltype(&DSGetNumFlows);
using PDSGetFlowInfo = decltype(&DSGetFlowInfo);
using PDSGetNumBufferSegments = decltype(&DSGetNumBufferSegments);
using PDSGetBufferSegmentInfo = decltype(&DSGetBufferSegmentInfo);
using PSetGigECameraStatusCallback = decltype(&SetGigECameraStatusCallback);
using PSetGigECameraFrameRate = decltype(&SetGigECameraFrameRate);
using PSetGigECameraSCPD = decltype(&SetGigECameraSCPD);
using PSetGigECameraExposureTime = decltype(&SetGigECameraExposureTime);
using PSetGigECameraScanType = decltype(&SetGigECameraScanType);
using PSetGigECameraTriggerSelector = decltype(&SetGigECameraTriggerSelector);
using PSetGigECallDeadline = decltype(&SetGigECallDeadline);

} // namespace GenTL

// Exported with C++ linkage (under its decorated name, "_Z10InitGevLibv"); it does nothing.
QEL_EXPORT void InitGevLib();
