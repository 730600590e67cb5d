// The multi-part queries: this producer delivers single-part payloads only, so each is a fixed refusal, before
// GCInitLib as well as after it.
#include "TLIClient.h"

#include "LastError.h"

namespace GenTL {

namespace {

GC_ERROR RefuseMultiPart(const char* function, const char* text)
{
    tli::NoteCallingThread();
    tli::ExportLog(0, function, __FILE__, __LINE__,
                   "this transport layer implementation does not support multi-part payloads.");
    RecordLastError(GC_ERR_NOT_IMPLEMENTED, text);
    return GC_ERR_NOT_IMPLEMENTED;
}

} // namespace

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

} // namespace GenTL
