/*
 * Keeps one list of export names and expands it with different macros, so that the declared
 * pointers, their binding and the name strings stay in step. The class body turns each name into a
 * typed function pointer, the constructor fills these from the loaded file, and ExportedNames
 * turns the same list into text. A caller constructs the object with a path, checks loaded(), and
 * then calls through the members as if they were the functions. A failed load is reported through
 * error() and leaves the pointers null. The pointers depend on the object, since its destructor
 * closes the handle.
 */
#pragma once

// A GenTL consumer's view of the producer: the producer file loaded by path with dlopen, each export bound by
// its name with dlsym. Nothing of the producer is linked; a name the file does not export stays null.

#include <gentl/GenTLExports.h>

#include <string>
#include <vector>

// Every GenTL function and GigE extension of the producer.
#define QEL_CONSUMER_EXPORTS(X)                                                                                        \
    X(GCInitLib)                                                                                                       \
    X(GCCloseLib)                                                                                                      \
    X(GCGetInfo)                                                                                                       \
    X(GCGetLastError)                                                                                                  \
    X(GCReadPort)                                                                                                      \
    X(GCWritePort)                                                                                                     \
    X(GCGetPortURL)                                                                                                    \
    X(GCGetPortInfo)                                                                                                   \
    X(GCGetNumPortURLs)                                                                                                \
    X(GCGetPortURLInfo)                                                                                                \
    X(GCReadPortStacked)                                                                                               \
    X(GCWritePortStacked)                                                                                              \
    X(GCRegisterEvent)                                                                                                 \
    X(GCUnregisterEvent)                                                                                               \
    X(EventGetData)                                                                                                    \
    X(EventGetDataInfo)                                                                                                \
    X(EventGetInfo)                                                                                                    \
    X(EventFlush)                                                                                                      \
    X(EventKill)                                                                                                       \
    X(TLOpen)                                                                                                          \
    X(TLClose)                                                                                                         \
    X(TLGetInfo)                                                                                                       \
    X(TLGetNumInterfaces)                                                                                              \
    X(TLGetInterfaceID)                                                                                                \
    X(TLGetInterfaceInfo)                                                                                              \
    X(TLOpenInterface)                                                                                                 \
    X(TLUpdateInterfaceList)                                                                                           \
    X(IFClose)                                                                                                         \
    X(IFGetInfo)                                                                                                       \
    X(IFGetNumDevices)                                                                                                 \
    X(IFGetDeviceID)                                                                                                   \
    X(IFUpdateDeviceList)                                                                                              \
    X(IFGetDeviceInfo)                                                                                                 \
    X(IFOpenDevice)                                                                                                    \
    X(IFGetParentTL)                                                                                                   \
    X(DevGetPort)                                                                                                      \
    X(DevGetNumDataStreams)                                                                                            \
    X(DevGetDataStreamID)                                                                                              \
    X(DevOpenDataStream)                                                                                               \
    X(DevGetInfo)                                                                                                      \
    X(DevClose)                                                                                                        \
    X(DevGetParentIF)                                                                                                  \
    X(DSAnnounceBuffer)                                                                                                \
    X(DSAllocAndAnnounceBuffer)                                                                                        \
    X(DSAnnounceCompositeBuffer)                                                                                       \
    X(DSRevokeBuffer)                                                                                                  \
    X(DSQueueBuffer)                                                                                                   \
    X(DSFlushQueue)                                                                                                    \
    X(DSGetBufferID)                                                                                                   \
    X(DSStartAcquisition)                                                                                              \
    X(DSStopAcquisition)                                                                                               \
    X(DSClose)                                                                                                         \
    X(DSGetParentDev)                                                                                                  \
    X(DSGetInfo)                                                                                                       \
    X(DSGetBufferInfo)                                                                                                 \
    X(DSGetBufferInfoStacked)                                                                                          \
    X(DSGetBufferChunkData)                                                                                            \
    X(DSGetNumBufferParts)                                                                                             \
    X(DSGetBufferPartInfo)                                                                                             \
    X(DSGetBufferPartInfoStacked)                                                                                      \
    X(DSGetNumFlows)                                                                                                   \
    X(DSGetFlowInfo)                                                                                                   \
    X(DSGetNumBufferSegments)                                                                                          \
    X(DSGetBufferSegmentInfo)                                                                                          \
    X(SetGigECameraStatusCallback)                                                                                     \
    X(SetGigECameraFrameRate)                                                                                          \
    X(SetGigECameraSCPD)                                                                                               \
    X(SetGigECameraExposureTime)                                                                                       \
    X(SetGigECameraScanType)                                                                                           \
    X(SetGigECameraTriggerSelector)                                                                                    \
    X(SetGigECallDeadline)

namespace consumertest {

// Every name the producer file exports, with InitGevLib under its decorated name.
const std::vector<std::string>& ExportedNames();

// The producer file copied into a folder of its own and loaded from there.
class ProducerLibrary {
public:
    // Opens the file with RTLD_NOW, so an unresolved function reference fails the load here and
    // not at a later call, and with RTLD_LOCAL, so its names do not serve libraries loaded
    // afterwards. dlopen looks in the library search path when the path has no slash, so a file in
    // the current folder needs "./" before its name. When the load fails, the constructor returns
    // before binding. A single name that dlsym does not find is not noted in error().
    explicit ProducerLibrary(const std::string& path);
    // Calls dlclose only after a successful load. Members, results of symbol() and copies of
    // either must not be called afterwards, because the code behind them may be unmapped. The
    // loader counts references, so the file stays loaded while another handle to it is open.
    // GCCloseLib is not called here; a caller that initialised the library closes it first.
    ~ProducerLibrary();
    // A copy would hold the same handle, and two destructors would then call dlclose for a single
    // dlopen. The first of them could unload the code that the other object's pointers still refer
    // to.
    ProducerLibrary(const ProducerLibrary&) = delete;
    // Assignment would also overwrite the target's own handle without closing it. Since the copy
    // operations are declared, the compiler adds no move operations either, so an object that has
    // to change owner is best held through a pointer.
    ProducerLibrary& operator=(const ProducerLibrary&) = delete;

    // True means that the file was opened, not that every name was found. A member can still be
    // null, so check it before calling an export that the file might lack.
    bool loaded() const { return m_handle != nullptr; }
    // Empty after a successful load, since only the constructor's failure path sets it. The
    // reference is valid as long as the object.
    const std::string& error() const { return m_error; }
    // Reaches names that have no member, such as "SearchCamera" or the decorated name of
    // InitGevLib. The result is untyped, and the caller has to cast it to the exact function type.
    // Null stands both for a failed load and for a name that is not found; loaded() tells the two
    // apart.
    void* symbol(const std::string& name) const;

// For GCInitLib this yields "GenTL::PGCInitLib GCInitLib = nullptr;". A name added to the list
// therefore needs a function pointer type in GenTL called P plus that name, or the class does not
// compile. It then also appears in the binding and in ExportedNames without further edits.
#define QEL_CONSUMER_DECLARE(name) GenTL::P##name name = nullptr;
    // The null initialisers matter: after a failed load the constructor assigns none of these
    // members, and without the initialisers they would hold indeterminate values.
    QEL_CONSUMER_EXPORTS(QEL_CONSUMER_DECLARE)
#undef QEL_CONSUMER_DECLARE

private:
    // Set once in the constructor. A non-null value means that this object owes one dlclose.
    void* m_handle = nullptr;
    // Holds its own copy of the message, because the text behind dlerror's pointer may be
    // overwritten by a later call to the loader.
    std::string m_error;
};

} // namespace consumertest
