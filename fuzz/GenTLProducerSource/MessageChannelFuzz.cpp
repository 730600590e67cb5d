// Any datagram on the message socket: a parsed event's data must lie inside the datagram.
#include "gev/gvcp_packet.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GvcpEventMessage message;
    if (ParseGvcpEventMessage(data, size, message) != GvcpEventParse::Ok)
        return 0;
    const GEVEventRecord& ev = message.event;
    if (ev.DataLength != 0) {
        if (!ev.Data || ev.Data < data || ev.Data + ev.DataLength > data + size)
            std::abort();
        unsigned sum = 0;
        for (uint16_t i = 0; i < ev.DataLength; ++i)
            sum += ev.Data[i];
        volatile unsigned sink = sum;
        (void)sink;
    }
    if (message.command != GVCP_EVENT_CMD && message.command != GVCP_EVENTDATA_CMD)
        std::abort();
    return 0;
}
