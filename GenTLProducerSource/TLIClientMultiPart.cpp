// The queries of a buffer's inner structure: multi-part payloads (this producer delivers single-part payloads
// only, so each is a fixed refusal, before GCInitLib as well as after it), GenDC flows and buffer segments.
#include "TLIClient.h"

#include "DataStream.h"

#include "LastError.h"

namespace GenTL {

namespace {

// The log call takes the function name as an argument of its own, while the recorded last-error
// text already carries a name inside it, hence two wordings. No library-state check and no handle
// lookup run here, which is what makes the answer the same in each state of the library.
GC_ERROR RefuseMultiPart(const char* function, const char* text)
{
    tli::NoteCallingThread();
    tli::ExportLog(0, function, __FILE__, __LINE__,
                   "this transport layer implementation does not support multi-part payloads.");
    RecordLastError(GC_ERR_NOT_IMPLEMENTED, text);
    return GC_ERR_NOT_IMPLEMENTED;
}

} // namespace

// The parameters are unnamed because none is read or written. The caller's count variable keeps
// its old value, so a consumer has to test the returned status before using it.
GC_ERROR DSGetNumBufferParts(DS_HANDLE, BUFFER_HANDLE, uint32_t*)
{
    return RefuseMultiPart(__func__,
                           "DSGetNumBufferParts: this transport layer implementation does not support multi-part "
                           "payloads.");
}

GC_ERROR DSGetBufferPartInfo(DS_HANDLE, BUFFER_HANDLE, uint32_t, BUFFER_PART_INFO_CMD, INFO_DATATYPE*, void*, size_t*)
{
    return RefuseMultiPart(__func__,
                           "DSGetBufferPartInfo: this transport layer implementation does not support multi-part "
                           "payloads.");
}

GC_ERROR DSGetBufferPartInfoStacked(DS_HANDLE, BUFFER_HANDLE, DS_BUFFER_PART_INFO_STACKED*, size_t)
{
    return RefuseMultiPart(__func__,
                           "DSGetBufferPartInfo: this transport layer implementation does not support multi-part "
                           "payloads.");
}

GC_ERROR DSGetNumFlows(DS_HANDLE hDataStream, uint32_t* piNumFlows)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckInterfaceOpen), [&]() -> tli::Outcome {
        tli::RequireHandle(hDataStream, "hDataStream");
        std::shared_ptr<CDataStream> stream = tli::RegisteredStream(hDataStream);
        tli::RequireParameter(piNumFlows, "piNumFlows");
        // The stream's own status becomes the result, so a refusal can come back as a return value
        // as well as an exception.
        return stream->GetNumFlows(piNumFlows);
    });
}

GC_ERROR DSGetFlowInfo(DS_HANDLE hDataStream, uint32_t iFlowIndex, FLOW_INFO_CMD iInfoCmd, INFO_DATATYPE* piType,
                       void* pBuffer, size_t* piSize)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckInterfaceOpen), [&]() -> tli::Outcome {
        tli::RequireHandle(hDataStream, "hDataStream");
        std::shared_ptr<CDataStream> stream = tli::RegisteredStream(hDataStream);
        // The pointer checks come before the size rule, which works on both pointers. The buffer
        // is a required argument here, so this query has no size-only form with a null pBuffer.
        tli::RequireParameter(piSize, "piSize");
        tli::RequireParameter(pBuffer, "pBuffer");
        tli::RequireSizeForBuffer(piSize, pBuffer, "piSize", "pBuffer");
        tli::RequireParameter(piType, "piType");
        // A value returned by this call would be dropped and the next line reports success, so a
        // failure reaches the caller only if it is thrown.
        stream->GetFlowInfo(iFlowIndex, iInfoCmd, piType, pBuffer, piSize);
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR DSGetNumBufferSegments(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, uint32_t* piNumSegments)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckInterfaceOpen), [&]() -> tli::Outcome {
        tli::RequireHandle(hDataStream, "hDataStream");
        std::shared_ptr<CDataStream> stream = tli::RegisteredStream(hDataStream);
        tli::RequireParameter(piNumSegments, "piNumSegments");
        tli::RequireHandle(hBuffer, "hBuffer");
        // The shared pointer keeps the buffer object alive while its segments are counted, even if
        // another thread revokes it meanwhile.
        std::shared_ptr<CBufferInfo> buffer = stream->FindBuffer(hBuffer);
        // The output is written after both lookups have succeeded, so an unknown buffer handle
        // leaves *piNumSegments as it was.
        if (!buffer)
            throw invalid_handle_exception(FormatString("Invalid Handle"));
        *piNumSegments = static_cast<uint32_t>(buffer->GetSegmentCount());
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR DSGetBufferSegmentInfo(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, uint32_t iSegmentIndex,
                                SEGMENT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckInterfaceOpen), [&]() -> tli::Outcome {
        // The output arguments are checked ahead of the handles, the reverse of
        // DSGetNumBufferSegments: with both wrong, the argument error is the one reported.
        tli::RequireInfoArguments(piSize, pBuffer, piType);
        // hBuffer and the segment index go to the stream unchecked, so the verdict on them is the
        // stream's. The temporary shared pointer holds the stream until the call has returned.
        tli::RegisteredStream(hDataStream)
            ->GetBufferSegmentInfo(hBuffer, iSegmentIndex, iInfoCmd, piType, pBuffer, piSize);
        return GC_ERR_SUCCESS;
    });
}

} // namespace GenTL
