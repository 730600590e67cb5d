// The stream and buffer information functions and the chunk layout of a filled buffer.
#include "TLIClient.h"

#include "DataStream.h"
#include "LastError.h"
#include "ProducerDebug.h"

#include <cstring>

namespace GenTL {

GC_ERROR DSGetInfo(DS_HANDLE hDataStream, STREAM_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer,
                   size_t* piSize)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin iInfoCmd:%d", static_cast<int>(iInfoCmd));
    return tli::RunFrame(
        TLI_FRAME(0, "End return 0x%x", &CLibraryController::CheckInterfaceOpen, tli::Catches::Standard),
        [&]() -> tli::Outcome {
            // Arguments are judged before the stream handle is looked up, so an argument error
            // wins when both are wrong.
            tli::RequireInfoArguments(piSize, pBuffer, piType);
            tli::RegisteredStream(hDataStream)->GetInfo(iInfoCmd, piType, pBuffer, piSize);
            return GC_ERR_SUCCESS;
        });
}

GC_ERROR DSGetBufferInfo(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, BUFFER_INFO_CMD iInfoCmd, INFO_DATATYPE* piType,
                         void* pBuffer, size_t* piSize)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin iInfoCmd:%d", static_cast<int>(iInfoCmd));
    return tli::RunFrame(
        TLI_FRAME(0, "End return 0x%x", &CLibraryController::CheckInterfaceOpen, tli::Catches::Standard),
        [&]() -> tli::Outcome {
            tli::RequireInfoArguments(piSize, pBuffer, piType);
            std::shared_ptr<CDataStream> stream = tli::RegisteredStream(hDataStream);
            // The frame ID is withheld until the stream has delivered something. The test is on
            // the stream and not on this buffer, and it comes before hBuffer is examined, so even
            // an unknown buffer gets the not-available error at that stage.
            if (iInfoCmd == BUFFER_INFO_FRAMEID && stream->GetNumDelivered() == 0)
                throw not_available_exception(FormatString("No acquired image available"));
            stream->GetBufferInfo(hBuffer, iInfoCmd, piType, pBuffer, piSize);
            return GC_ERR_SUCCESS;
        });
}

GC_ERROR DSGetBufferInfoStacked(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, DS_BUFFER_INFO_STACKED* pInfoStacked,
                                size_t iNumInfos)
{
    TLI_EXPORT;
    return tli::RunPlainFrame(TLI_PLAIN_FRAME(&CLibraryController::CheckInterfaceOpen), [&]() -> tli::Outcome {
        std::shared_ptr<CDataStream> stream = tli::RegisteredStream(hDataStream);
        tli::RequireParameter(pInfoStacked, "pInfoStacked");
        // An empty request is an error and not a success with nothing to do.
        if (iNumInfos == 0)
            throw invalid_parameter_exception(FormatString("Parameter iNumInfos is 0."));
        // Entries are answered in order and stored one by one. If the third throws below, the
        // first two already hold their answers, the third is unchanged and the later ones are not
        // reached.
        for (size_t i = 0; i < iNumInfos; ++i) {
            // The entries are packed: each is copied out, answered, and copied back.
            DS_BUFFER_INFO_STACKED entry;
            std::memcpy(&entry, &pInfoStacked[i], sizeof entry);
            // The same frame ID rule as in DSGetBufferInfo, but recorded in the entry instead of
            // thrown, so the remaining entries are still answered.
            if (entry.iInfoCmd == BUFFER_INFO_FRAMEID && stream->GetNumDelivered() == 0) {
                entry.iResult = GC_ERR_NOT_AVAILABLE;
            } else {
                // A null pBuffer with size 0 is let through as a size query; a buffer without a
                // size ends the whole call.
                if (entry.pBuffer && entry.iSize == 0)
                    throw invalid_parameter_exception(FormatString(
                        "Specified &pInfoStacked[i].iSize is invalid even though pInfoStacked[i].pBuffer is "
                        "present: &pInfoStacked[i].iSize = 0x%p, *&pInfoStacked[i].iSize = %d, "
                        "pInfoStacked[i].pBuffer = 0x%p.",
                        static_cast<void*>(&pInfoStacked[i]), 0, entry.pBuffer));
                // Separate variables, because a pointer to a member of a packed entry could be
                // misaligned.
                INFO_DATATYPE type = entry.iType;
                size_t size = entry.iSize;
                // The status goes into this entry and does not affect the call's own result. The
                // function can return success with failed entries, so a consumer has to look at
                // each iResult.
                entry.iResult = stream->GetBufferInfo(hBuffer, entry.iInfoCmd, &type, entry.pBuffer, &size, true);
                entry.iType = type;
                entry.iSize = size;
            }
            std::memcpy(&pInfoStacked[i], &entry, sizeof entry);
        }
        return GC_ERR_SUCCESS;
    });
}

GC_ERROR DSGetBufferChunkData(DS_HANDLE hDataStream, BUFFER_HANDLE hBuffer, SINGLE_CHUNK_DATA* pChunkData,
                              size_t* piNumChunks)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    // No state check is named here, so a closed library shows itself through the handle lookups.
    return tli::RunFrame(TLI_FRAME(0, "End return 0x%x", nullptr, tli::Catches::GentlOnly), [&]() -> tli::Outcome {
        tli::RequireHandle(hDataStream, "hDataStream");
        std::shared_ptr<CDataStream> stream = tli::RegisteredStream(hDataStream);
        tli::RequireHandle(hBuffer, "hBuffer");
        if (!tli::Controller().IsBufferHandle(hDataStream, hBuffer)) {
            TLI_LOG(4, "The specified announced buffer is not found.");
            throw invalid_handle_exception(FormatString("The specified announced buffer is not found."));
        }
        // Blames one pointer: with an array present it is piNumChunks, and with both null it is
        // pChunkData.
        if (!piNumChunks)
            tli::ThrowInvalidParameter(pChunkData ? "piNumChunks" : "pChunkData",
                                       pChunkData ? static_cast<const void*>(piNumChunks) : pChunkData);
        std::shared_ptr<CBufferInfo> buffer = stream->FindBuffer(hBuffer);
        if (!buffer)
            throw invalid_handle_exception(FormatString("Invalid Handle"));

        // A buffer without chunks is answered by a returned status, not an exception, and the
        // count is set to 0 so that it agrees with the status.
        if (!buffer->GetFrameInfo().containsChunkData) {
            *piNumChunks = 0;
            RecordLastError(GC_ERR_NO_DATA, "GC_ERR_NO_DATA");
            DebugOutput("cti:GetBufferChunkData:GC_ERR_NO_DATA\n");
            TLI_LOG(4, "m_bIsChunkData is false and return GC_ERR_NO_DATA:0x%x", static_cast<unsigned>(GC_ERR_NO_DATA));
            return GC_ERR_NO_DATA;
        }
        // Leaves *piNumChunks unchanged, so the needed count is not reported; the consumer gets it
        // from a call with a zero count and no array.
        const auto tooSmall = [&]() -> tli::Outcome {
            RecordLastError(GC_ERR_BUFFER_TOO_SMALL,
                            "GetBufferChunkData: the buffer is not sufficient for the complete chunk data.");
            DebugOutput("cti:GetBufferChunkData: the buffer is not sufficient for the complete chunk data.\n");
            TLI_LOG(4, "the buffer is not sufficient for the complete chunk data.");
            return GC_ERR_BUFFER_TOO_SMALL;
        };
        // Zero count and no array is the counting call. A count with an array is the filling call
        // below. The two mixed forms match neither and end in the parsing error at the bottom.
        if (*piNumChunks == 0 && !pChunkData)
            return stream->ParseChunkData(hBuffer, piNumChunks);
        if (*piNumChunks != 0 && pChunkData) {
            // Walked again for this buffer: the stream's list may be that of another buffer walked last.
            size_t found = 0;
            // The status is kept and returned after the copy, so a walk that ended with an error
            // still hands over the chunks it listed.
            const GC_ERROR result = stream->ParseChunkData(hBuffer, &found);
            const size_t listed = stream->GetNumChunks();
            // With 3 chunks listed, room for 2 is refused with nothing copied, while room for 10
            // gets 3 entries and a count of 3. This refusal takes precedence over the status of
            // the walk.
            if (*piNumChunks < listed)
                return tooSmall();
            stream->GetChunkData(pChunkData, listed);
            // The count of entries written: a consumer with a larger array must not read the rest as chunks.
            *piNumChunks = listed;
            return result;
        }
        // Reached with a count but no array, or an array but a count of 0.
        RecordLastError(GC_ERR_PARSING_CHUNK_DATA, "GC_ERR_PARSING_CHUNK_DATA");
        DebugOutput("cti:GetBufferChunkData:GC_ERR_PARSING_CHUNK_DATA\n");
        TLI_LOG(4, "return GC_ERR_PARSING_CHUNK_DATA:0x%x", static_cast<unsigned>(GC_ERR_PARSING_CHUNK_DATA));
        return GC_ERR_PARSING_CHUNK_DATA;
    });
}

} // namespace GenTL
