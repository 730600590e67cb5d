// The event functions: switching a module's events on and off, waiting for event data, event information,
// flushing and ending a wait.
#include "TLIClient.h"

#include "EventObj.h"
#include "ProducerDebug.h"

#include <limits>

namespace GenTL {

namespace {

// The checks GCRegisterEvent and GCUnregisterEvent share, after their null checks: the module behind the handle.
std::shared_ptr<ICommonBase> RegisteredEventSource(EVENTSRC_HANDLE hEventSrc, EVENT_TYPE iEventID)
{
    CLibraryController& controller = tli::Controller();
    // Streams are told apart once, since three later decisions depend on it: whether new-buffer
    // events are possible, whether the handle still has to prove its kind, and whether an open
    // stream is needed.
    const bool isStream = controller.IsDataStreamHandle(hEventSrc);
    // This comes before the handle itself is judged, so EVENT_NEW_BUFFER with a device handle, or
    // with an unknown one, is answered as not implemented and not as an invalid handle.
    if (iEventID == EVENT_NEW_BUFFER && !isStream)
        throw implementation_exception(FormatString("Requested event type not implemented for given module."));
    tli::RequireOpenInterface();
    tli::RequireOpenDevice();
    // Only streams, interfaces and devices pass as event sources; another handle is refused here,
    // before EventSourceOf is asked for its module.
    if (!isStream && !controller.IsInterfaceHandle(hEventSrc) && !controller.IsDeviceHandle(hEventSrc))
        throw invalid_handle_exception(FormatString("The specified handle is not found."));
    if (isStream)
        tli::RequireOpenStream();
    return tli::EventSourceOf(hEventSrc);
}

// The registered event behind the handle, pinned with its module for the length of the call.
std::shared_ptr<CEventObj> RegisteredEvent(EVENT_HANDLE hEvent)
{
    std::shared_ptr<CEventObj> event = tli::Controller().GetEvent(hEvent);
    if (!event)
        throw invalid_handle_exception(FormatString("There's no opened event."));
    return event;
}

} // namespace

// Creates the event in the module behind the handle, then makes it known to the controller, where
// RegisteredEvent finds it in later calls.
GC_ERROR GCRegisterEvent(EVENTSRC_HANDLE hEventSrc, EVENT_TYPE iEventID, EVENT_HANDLE* phEvent)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckTLOpen), [&]() -> tli::Outcome {
        tli::RequireHandle(hEventSrc, "hHandle");
        tli::RequireParameter(phEvent, "phEvent");
        std::shared_ptr<ICommonBase> module = RegisteredEventSource(hEventSrc, iEventID);
        // A local takes the new handle first, so the caller's variable stays untouched when
        // RegisterEvent throws.
        EVENT_HANDLE event = nullptr;
        module->RegisterEvent(iEventID, &event);
        *phEvent = event;
        // Stored with its source and type, the same pair by which GCUnregisterEvent removes it
        // again.
        tli::Controller().AddEvent(event, hEventSrc, iEventID);
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR GCUnregisterEvent(EVENTSRC_HANDLE hEventSrc, EVENT_TYPE iEventID)
{
    TLI_EXPORT;
    TLI_LOG(0, "GCUnregisterEvent->Begin");
    return tli::RunFrame(TLI_FRAME(0, "End return 0x%x", &CLibraryController::CheckTLOpen, tli::Catches::Standard),
                         [&]() -> tli::Outcome {
                             tli::RequireHandle(hEventSrc, "hModule");
                             std::shared_ptr<ICommonBase> module = RegisteredEventSource(hEventSrc, iEventID);
                             // The module gives up the event before the registry does. If this
                             // throws, the registry entry stays and the handle can still be found.
                             module->UnregisterEvent(iEventID);
                             tli::Controller().RemoveEvent(iEventID, hEventSrc);
                             return GC_ERR_SUCCESS;
                         });
}

// Waits up to iTimeout for event data and copies it out, or reports just its size when pBuffer is
// null. It ends in one of three ways: success, GC_ERR_ABORT as a returned value when the event was
// killed, or a thrown time-out.
GC_ERROR EventGetData(EVENT_HANDLE hEvent, void* pBuffer, size_t* piSize, uint64_t iTimeout)
{
    TLI_EXPORT;
    // The cast to int is for the log line only, and the wait gets all 64 bits. An infinite
    // time-out with all bits set is logged as -1.
    TLI_LOG(0, "Begin iTimeout:%d", static_cast<int>(iTimeout));
    return tli::RunFrame(
        TLI_FRAME(0, "End return:%x", &CLibraryController::CheckInterfaceOpen, tli::Catches::Standard),
        [&]() -> tli::Outcome {
            tli::RequireHandle(hEvent, "hEvent");
            tli::RequireParameter(piSize, "piSize");
            // A null pBuffer must get past this check, because it is the size query handled
            // further down.
            tli::RequireSizeForBuffer(piSize, pBuffer, "piSize", "pBuffer");
            tli::RequireOpenInterface();
            tli::RequireOpenDevice();
            tli::RequireOpenStream();
            // This test only adds a log line; the refusal itself is thrown by RegisteredEvent on
            // the next line.
            if (!tli::Controller().IsEventHandle(hEvent))
                TLI_LOG(4, "There's no opened event.");
            std::shared_ptr<CEventObj> event = RegisteredEvent(hEvent);

            if (!pBuffer) {
                // A size query: the size of the next event data, which stays queued.
                size_t size = std::numeric_limits<size_t>::max();
                // The return value is not used here. Whether data arrived is read from size alone.
                event->GetData(nullptr, &size, iTimeout);
                // The maximum serves as a mark for no answer. If GetData sets size to 48, the
                // caller gets 48; if the mark is still there, control falls through to the kill
                // and time-out handling below.
                if (size != std::numeric_limits<size_t>::max()) {
                    *piSize = size;
                    return GC_ERR_SUCCESS;
                }
            } else if (event->GetData(pBuffer, piSize, iTimeout)) {
                // A kill wins over data: even when GetData has succeeded, the caller is told of
                // the abort and should not count on the buffer.
                if (event->IsKilled()) {
                    TLI_LOG(4, "IsKilled and return GC_ERR_ABORT:0x%x", static_cast<unsigned>(GC_ERR_ABORT));
                    return tli::ReturnAtOnce(GC_ERR_ABORT);
                }
                return GC_ERR_SUCCESS;
            }
            // Reached when a read failed or a size query got no size. A killed wait and an expired
            // one look alike up to this point, and the mark on the event tells them apart.
            if (event->IsKilled()) {
                TLI_LOG(4, "getdata fail,IsKilled and return GC_ERR_ABORT:0x%x", static_cast<unsigned>(GC_ERR_ABORT));
                return tli::ReturnAtOnce(GC_ERR_ABORT);
            }
            // The log level depends on how long the caller was ready to wait: a time-out of 100
            // running out is logged at level 1, one of 1000 at level 4.
            TLI_LOG(iTimeout <= 300 ? 1 : 4,
                    "The specified iTimeout expired before the hEvent occurred: iTimeout = %d, hEvent = 0x%p.",
                    static_cast<int>(iTimeout), hEvent);
            throw timeout_exception(
                FormatString("The specified iTimeout expired before the hEvent occurred: iTimeout = %d, hEvent = 0x%p.",
                             static_cast<int>(iTimeout), hEvent));
        });
}

GC_ERROR EventGetDataInfo(EVENT_HANDLE hEvent, const void* pInBuffer, size_t iInSize, EVENT_DATA_INFO_CMD iInfoCmd,
                          INFO_DATATYPE* piType, void* pOutBuffer, size_t* piOutSize)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckTLOpen), [&]() -> tli::Outcome {
        tli::RequireParameter(piOutSize, "piOutSize");
        tli::RequireParameter(piType, "piType");
        tli::RequireParameter(pInBuffer, "pInBuffer");
        tli::RequireSizeForBuffer(piOutSize, pOutBuffer, "piOutSize", "pOutBuffer");
        tli::RequireHandle(hEvent, "hEvent");
        // Empty input is refused before the event is looked up. The message prints a literal 0,
        // the only value possible here, which also fits %d where a size_t would not.
        if (iInSize == 0)
            throw invalid_parameter_exception(FormatString("Specified iInSize is invalid: iInSize = %d.", 0));
        tli::RequireOpenInterface();
        tli::RequireOpenDevice();
        // Interpreting event data needs an open stream, as EventGetData does; EventGetInfo,
        // EventFlush and EventKill do without one.
        tli::RequireOpenStream();
        RegisteredEvent(hEvent)->GetDataInfo(pInBuffer, iInSize, iInfoCmd, piType, pOutBuffer, piOutSize);
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR EventGetInfo(EVENT_HANDLE hEvent, EVENT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                      size_t* piSize)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    return tli::RunFrame(
        TLI_FRAME(0, "End return:0x%x", &CLibraryController::CheckInterfaceOpen, tli::Catches::Standard),
        [&]() -> tli::Outcome {
            tli::RequireParameter(piSize, "piSize");
            tli::RequireSizeForBuffer(piSize, pBuffer, "piSize", "pBuffer");
            tli::RequireHandle(hEvent, "hEvent");
            tli::RequireParameter(piType, "piType");
            tli::RequireOpenInterface();
            tli::RequireOpenDevice();
            // The temporary keeps the event alive until the statement ends, so another thread's
            // unregistering cannot free it in the middle of the call.
            RegisteredEvent(hEvent)->GetInfo(iInfoCmd, piType, pBuffer, piSize);
            return GC_ERR_SUCCESS;
        });
}

GC_ERROR EventFlush(EVENT_HANDLE hEvent)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckTLOpen), [&]() -> tli::Outcome {
        tli::RequireHandle(hEvent, "hEvent");
        tli::RequireOpenInterface();
        tli::RequireOpenDevice();
        // Looked up and flushed in one statement, which keeps the event pinned until Flush
        // returns.
        RegisteredEvent(hEvent)->Flush();
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR EventKill(EVENT_HANDLE hEvent)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    tli::NoteCallingThread();
    // Checked outside the frame, so a library that is not open is reported directly and the frame
    // gets no state check of its own.
    const GC_ERROR state = tli::Controller().CheckTLOpen();
    if (state != GC_ERR_SUCCESS) {
        DebugOutput("Enter EventKill  1\n");
        return state;
    }
    return tli::RunFrame(TLI_FRAME(0, "End return 0x%x", nullptr, tli::Catches::Standard), [&]() -> tli::Outcome {
        tli::RequireHandle(hEvent, "hEvent");
        tli::RequireOpenInterface();
        tli::RequireOpenDevice();
        // One pointer is held over both calls below, so the event that is killed is surely the one
        // that gets the mark.
        std::shared_ptr<CEventObj> event = RegisteredEvent(hEvent);
        event->Kill();
        // Kill acts on the wait, while this mark is what EventGetData asks for through IsKilled to
        // return GC_ERR_ABORT in place of a time-out.
        event->SetKilled();
        DebugOutput("Enter EventKill 5\n");
        return GC_ERR_SUCCESS;
    });
}

} // namespace GenTL
