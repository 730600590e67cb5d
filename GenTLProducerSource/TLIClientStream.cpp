// The data-stream functions that give a stream its buffers and run its acquisition, and the stream's close.
#include "TLIClient.h"

#include "DataStream.h"
#include "ProducerDebug.h"

#include <qelplatform/TickClock.h>

namespace GenTL {

namespace {

// A stream of this library has at least one buffer announced (the library-wide count, as the start and stop
// checks use it).
void RequireAnnouncedBuffer()
{
    // Buffers of other streams count too, so passing this check does not prove that the stream
    // being started or stopped has one of its own.
    if (tli::Controller().GetNumBuffers() == 0)
        throw invalid_handle_exception(FormatString("There's no opened announced buffer."));
}

// The common body of DSAnnounceBuffer and DSAllocAndAnnounceBuffer.
GC_ERROR HandleAnnouncedBuffer(DS_HANDLE hDataStream, void* pBuffer, size_t iSize, void* pPrivate,
                               BUFFER_HANDLE* phBuffer, bool bLocalAlloc)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin iSize:%d bLocalAlloc:%d", static_cast<int>(iSize), bLocalAlloc ? 1 : 0);
    return tli::RunFrame(
        TLI_FRAME(0, "End return 0x%x", &CLibraryController::CheckTLOpen, tli::Catches::UnknownError),
        [&]() -> tli::Outcome {
            // Must come first: *phBuffer is read for the duplicate check below and read again once
            // the stream has filled it in.
            if (!phBuffer)
                throw invalid_parameter_exception(
                    FormatString("Specified hBuffer is invalid: hBuffer = 0x%p.", static_cast<void*>(phBuffer)));
            tli::RequireHandle(hDataStream, "hDataStream");
            if (iSize == 0)
                throw invalid_parameter_exception(FormatString("Specified iSize is 0."));
            tli::RequireOpenInterface();
            tli::RequireOpenDevice();
            CLibraryController& controller = tli::Controller();
            // The ownership and duplicate checks run when at least one stream is registered. With
            // none, control goes straight to the RegisteredStream lookup below, which then decides
            // about the handle.
            if (controller.GetNumDataStreams() != 0) {
                tli::OwnedStream(hDataStream);
                // A probe for the registry, built from what the caller passed in. Its handle is
                // the value *phBuffer holds on entry, and for a local allocation its data pointer
                // is null.
                BufferEntry asked{*phBuffer, pBuffer, pPrivate, iSize, {}};
                if (controller.IsBufferAnnounced(hDataStream, asked))
                    throw resource_in_use_exception(FormatString("The specified hDataStream is in use."));
            }
            std::shared_ptr<CDataStream> stream = tli::RegisteredStream(hDataStream);
            // Passed by address for a local allocation, so that the stream can put the new block's
            // address in it and the registry entry gets that address instead of the caller's null
            // pBuffer.
            void* memory = pBuffer;
            std::shared_ptr<CBufferInfo> buffer =
                bLocalAlloc ? stream->AllocAndAnnounceBuffer(&memory, iSize, pPrivate, phBuffer)
                            : stream->AnnounceBuffer(pBuffer, iSize, pPrivate, phBuffer);
            // Registered after the stream has accepted the buffer: only then does *phBuffer hold
            // the new handle, and an announcement that throws leaves no entry behind.
            // DSRevokeBuffer takes the entry out again.
            controller.AddBuffer(hDataStream, BufferEntry{*phBuffer, memory, pPrivate, iSize, buffer});
            return GC_ERR_SUCCESS;
        });
}

} // namespace

GC_ERROR DSAnnounceBuffer(DS_HANDLE hDataStream, void* pBuffer, size_t iSize, void* pPrivate, BUFFER_HANDLE* phBuffer)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin piSize:%d", static_cast<int>(iSize));
    // The shared body runs in a frame of its own and yields a plain status, so this function adds
    // just its own pair of log lines around it.
    const GC_ERROR status = HandleAnnouncedBuffer(hDataStream, pBuffer, iSize, pPrivate, phBuffer, false);
    TLI_LOG(0, "End return 0x:%x", static_cast<unsigned>(status));
    return status;
}

GC_ERROR DSAllocAndAnnounceBuffer(DS_HANDLE hDataStream, size_t iSize, void* pPrivate, BUFFER_HANDLE* phBuffer)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin iBufferSize:%d", static_cast<int>(iSize));
    // The null address together with true selects the branch in which the stream provides the
    // memory.
    const GC_ERROR status = HandleAnnouncedBuffer(hDataStream, nullptr, iSize, pPrivate, phBuffer, true);
    TLI_LOG(0, "End return 0x:%x", static_cast<unsigned>(status));
    return status;
}

GC_ERROR DSAnnounceCompositeBuffer(DS_HANDLE hDataStream, size_t iNumSegments, void** ppSegments, size_t* piSizes,
                                   void* pPrivate, BUFFER_HANDLE* phBuffer)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    return tli::RunFrame(
        TLI_FRAME(0, "End return 0x%x", &CLibraryController::CheckTLOpen, tli::Catches::UnknownError),
        [&]() -> tli::Outcome {
            // Checked ahead of the handle because the value stored there is compared with the
            // registry below, before the stream replaces it.
            tli::RequireParameter(phBuffer, "phBuffer");
            tli::RequireHandle(hDataStream, "hDataStream");
            tli::RequireOpenInterface();
            tli::RequireOpenDevice();
            CLibraryController& controller = tli::Controller();
            if (controller.GetNumDataStreams() != 0) {
                tli::OwnedStream(hDataStream);
                // Refuses a handle variable that still names a buffer announced on this stream.
                // Unlike the probe in HandleAnnouncedBuffer, which offers address, private pointer
                // and size as well, this looks at the handle alone.
                if (controller.IsBufferHandle(hDataStream, *phBuffer))
                    throw resource_in_use_exception(FormatString("The specified hDataStream is in use."));
                tli::RequireParameter(piSizes, "piSizes");
                // A composite buffer needs at least one segment; a count of 0 is turned down
                // before the stream is asked.
                if (iNumSegments == 0)
                    throw invalid_parameter_exception(FormatString("Specified iNumSegments is 0."));
            }
            std::shared_ptr<CDataStream> stream = tli::RegisteredStream(hDataStream);
            std::shared_ptr<CBufferInfo> buffer =
                stream->AnnounceCompositeBuffer(iNumSegments, ppSegments, piSizes, pPrivate, phBuffer);
            // The caller gave a list of segments instead of one address and size, so the registry
            // entry takes both from the finished buffer object. The address may be null.
            controller.AddBuffer(hDataStream,
                                 BufferEntry{*phBuffer, buffer->GetDataOrNull(), pPrivate, buffer->GetSize(), buffer});
            return GC_ERR_SUCCESS;
        });
}

GC_ERROR DSRevokeBuffer(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, void** ppBuffer, void** ppPrivate)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckInterfaceOpen), [&]() -> tli::Outcome {
        tli::RequireHandle(hBuffer, "hBuffer");
        tli::RequireHandle(hDataStream, "hDataStream");
        tli::RequireOpenStreamWithBuffers();
        std::shared_ptr<CDataStream> stream = tli::OwnedStream(hDataStream, "There's no available device.");
        // Looked up before the revoke, because afterwards the stream may no longer know the
        // handle. Holding the shared pointer also keeps the object alive until this function ends.
        // A null result is no error yet; RevokeBuffer gives the verdict.
        std::shared_ptr<CBufferInfo> buffer = stream->FindBuffer(hBuffer);
        // Identifies the buffer for removal by handle and data address; the private pointer and
        // size are left empty. The address has to be fetched now, while the buffer can still be
        // reached.
        const BufferEntry entry{hBuffer, buffer ? buffer->GetDataOrNull() : nullptr, nullptr, 0, {}};
        try {
            stream->RevokeBuffer(hBuffer, ppBuffer, ppPrivate);
        } catch (...) {
            // A buffer the stream has let go of leaves the registry, whatever else failed after that.
            if (buffer && !stream->FindBuffer(hBuffer))
                tli::Controller().RemoveBuffer(hDataStream, entry);
            // The first error still reaches the caller, even when the registry entry has just been
            // removed. If the handle was unknown from the start, or the stream still holds the
            // buffer, the registry stays as it was.
            throw;
        }
        tli::Controller().RemoveBuffer(hDataStream, entry);
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR DSQueueBuffer(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckInterfaceOpen), [&]() -> tli::Outcome {
        tli::RequireHandle(hDataStream, "hDataStream");
        tli::RequireHandle(hBuffer, "hBuffer");
        // The general state is checked before the particular stream, so a call with nothing open
        // or announced fails here and not on the handle.
        tli::RequireOpenStreamWithBuffers();
        std::shared_ptr<CDataStream> stream = tli::OwnedStream(hDataStream);
        // Only a buffer announced on this very stream goes into its queues.
        if (!tli::Controller().IsBufferHandle(hDataStream, hBuffer))
            throw invalid_handle_exception(FormatString("Invalid Handle"));
        // The stream decides whether the buffer's present state allows queuing; a refusal has to
        // be thrown, since success is returned next.
        stream->DSQueueBuffer(hBuffer);
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR DSFlushQueue(DS_HANDLE hDataStream, ACQ_QUEUE_TYPE iOperation)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin iOperation:%d", static_cast<int>(iOperation));
    return tli::RunFrame(
        TLI_FRAME(0, "End return 0x%x", &CLibraryController::CheckInterfaceOpen, tli::Catches::Standard),
        [&]() -> tli::Outcome {
            // A range test, valid because the GenTL queue operations run without a gap from
            // ACQ_QUEUE_INPUT_TO_OUTPUT (0) to ACQ_QUEUE_ALL_DISCARD (4). So 4 passes, while 5 and
            // a custom value such as 1000 are refused. It precedes the state checks, so a wrong
            // operation is reported first.
            if (iOperation < ACQ_QUEUE_INPUT_TO_OUTPUT || iOperation > ACQ_QUEUE_ALL_DISCARD)
                throw invalid_handle_exception(FormatString("Specified iOperation is invalid."));
            tli::RequireOpenInterface();
            tli::RequireOpenDevice();
            tli::RequireOpenStream();
            tli::OwnedStream(hDataStream)->DSFlushQueue(iOperation);
            return GC_ERR_SUCCESS;
        });
}

GC_ERROR DSGetBufferID(DS_HANDLE hDataStream, uint32_t iIndex, BUFFER_HANDLE* phBuffer)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckInterfaceOpen), [&]() -> tli::Outcome {
        tli::RequireParameter(phBuffer, "phBuffer");
        tli::RequireHandle(hDataStream, "hDataStream");
        // The index is not checked here; its range depends on the stream's own list of buffers.
        tli::RegisteredStream(hDataStream)->GetBufferID(iIndex, phBuffer);
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR DSClose(DS_HANDLE hDataStream)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckInterfaceOpen), [&]() -> tli::Outcome {
        tli::RequireHandle(hDataStream, "hDataStream");
        // This shared pointer is what keeps the stream usable for Close once the registry has let
        // go of it.
        std::shared_ptr<CDataStream> stream = tli::RegisteredStream(hDataStream);
        // Out of the registry first (with its buffers and events, whose waits end), so that no handle of the
        // stream outlives it; then the stream shuts down and its device drops it.
        tli::Controller().RemoveDataStream(hDataStream);
        // If this throws, the stream is already out of the registry, so its handle is not restored
        // by a failed close.
        stream->Close();
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR DSStartAcquisition(DS_HANDLE hDataStream, ACQ_START_FLAGS iStartFlags, uint64_t iNumToAcquire)
{
    TLI_EXPORT;
    DebugOutput("Enter DSStartAcquisition begin");
    // The count is logged as signed, so GENTL_INFINITE, with all 64 bits set, appears as -1.
    TLI_LOG(0, "Begin iStopFlag:%ld iNumFramesToAcquire:%lld", static_cast<long>(iStartFlags),
            static_cast<long long>(iNumToAcquire));
    return tli::RunFrame(TLI_FRAME(0, "End return 0x%x", &CLibraryController::CheckTLOpen, tli::Catches::Standard),
                         [&]() -> tli::Outcome {
                             tli::RequireHandle(hDataStream, "hDataStream");
                             // Zero frames is refused; larger values, GENTL_INFINITE included,
                             // pass on to the stream.
                             if (iNumToAcquire == 0)
                                 throw invalid_parameter_exception(
                                     FormatString("Specified iNumFramesToAcquire is invalid."));
                             if (iStartFlags != ACQ_START_FLAGS_DEFAULT)
                                 throw invalid_parameter_exception(FormatString("Specified iStartFlags is invalid."));
                             tli::RequireOpenDevice();
                             tli::RequireOpenStream();
                             RequireAnnouncedBuffer();
                             const void* device = nullptr;
                             tli::RegisteredStream(hDataStream, &device);
                             // Missing the device here is logged but does not stop the start. The
                             // OwnedStream call that follows makes the decision about the stream.
                             if (!tli::Controller().IsDeviceHandle(device))
                                 TLI_LOG(4, "Begin The specified device is not found.");
                             std::shared_ptr<CDataStream> stream = tli::OwnedStream(hDataStream);

                             size_t minimum = 0;
                             try {
                                 INFO_DATATYPE type = 0;
                                 size_t size = sizeof minimum;
                                 // The minimum is a size_t in GenTL, which is why its variable and
                                 // the size passed along have that type.
                                 stream->GetInfo(STREAM_INFO_BUF_ANNOUNCE_MIN, &type, &minimum, &size);
                             } catch (...) {
                                 // A stream that cannot answer is treated as having no minimum.
                                 // The reset matters because the failed query may already have
                                 // written to the variable.
                                 minimum = 0;
                             }
                             // Compares the library-wide buffer count with this stream's minimum:
                             // with a minimum of 3, two buffers are refused and three pass. A
                             // minimum of 0 turns the check off.
                             if (minimum > 0 && tli::Controller().GetNumBuffers() < minimum)
                                 throw invalid_buffer_size_exception(
                                     FormatString("The number of announced buffers is leass than the minimum."));

                             // Taken before the two trace calls, so the reported time includes
                             // them as well as the start itself.
                             const uint32_t start = qelplatform::tickCount();
                             DebugOutput("Enter before call DSStartAcquisition");
                             TLI_LOG(0, "before call DSStartAcquisition");
                             stream->DSStartAcquisition(iStartFlags, iNumToAcquire);
                             // Unsigned subtraction stays right when the 32-bit counter wraps:
                             // from 0xFFFFFFF0 to 0x10 gives 0x20, or 32 ms. A start that throws
                             // skips this and the traces after it.
                             const int elapsed = static_cast<int>(qelplatform::tickCount() - start);
                             TLI_LOG(0, "after call DSStartAcquisition costs (ms): %d", elapsed);
                             DebugOutput("Enter after call DSStartAcquisition");
                             DebugOutput("DSStartAcquisition costs (ms): %d", elapsed);
                             DebugOutput("Enter DSStartAcquisition end");
                             return GC_ERR_SUCCESS;
                         });
}

GC_ERROR DSStopAcquisition(DS_HANDLE hDataStream, ACQ_STOP_FLAGS iStopFlags)
{
    TLI_EXPORT;
    DebugOutput("Enter DSStopAcquisition begin");
    TLI_LOG(1, "Begin iStopFlag:%d", static_cast<int>(iStopFlags));
    return tli::RunFrame(TLI_FRAME(1, "End return 0x%x", &CLibraryController::CheckTLOpen, tli::Catches::Standard),
                         [&]() -> tli::Outcome {
                             tli::RequireHandle(hDataStream, "hDataStream");
                             // Default and kill are the accepted flags. The rejected value is
                             // widened to pointer size because the message prints it with %p.
                             if (iStopFlags != ACQ_STOP_FLAGS_DEFAULT && iStopFlags != ACQ_STOP_FLAGS_KILL)
                                 throw invalid_parameter_exception(
                                     FormatString("Specified iStopFlag is invalid: iStopFlag = 0x%p.",
                                                  reinterpret_cast<void*>(static_cast<intptr_t>(iStopFlags))));
                             tli::RequireOpenDevice();
                             tli::RequireOpenStream();
                             // Stopping needs an announced buffer just as starting does, so a
                             // consumer has to stop the stream before it revokes the last buffer.
                             RequireAnnouncedBuffer();
                             tli::OwnedStream(hDataStream)->DSStopAcquisition(iStopFlags);
                             DebugOutput("Enter DSStopAcquisition end");
                             return GC_ERR_SUCCESS;
                         });
}

} // namespace GenTL
