// What the reader does when a feature changes: the rules, the payload size, the channels, the capture's triggers.
#include "VirtualReaderImpl.h"

#include "ResultChunks.h"

#include <algorithm>

namespace vykreadersim {

using namespace gev;
using namespace std::chrono;

// Merges the acquisition flag kept here with the procedure states kept by the logic;
// refreshRules() bases the feature rules on this mask.
uint32_t VirtualReader::Impl::states() const
{
    return (m_acquiring ? stateBit(ReaderState::Grabbing) : 0) | m_logic.states();
}

void VirtualReader::Impl::refreshRules()
{
    m_rules.update(m_memory, states());
}

void VirtualReader::Impl::updatePayloadSize()
{
    if (!fWidth || !fHeight || !fPayloadSize)
        return;
    // One byte per pixel: 640 x 480 gives 307200. With chunks on, the tail is sized for
    // maxDecodeRecords, not for the records a frame really has.
    const int64_t image = m_memory.intValue(*fWidth) * m_memory.intValue(*fHeight);
    m_memory.setIntValue(*fPayloadSize, image + (m_chunkMode ? chunkTailSize(m_config.maxDecodeRecords) : 0));
    if (fChunkMode)
        m_memory.setIntValue(*fChunkMode, m_chunkMode ? 1 : 0);
}

// Runs after the new value is in memory. Features held as pointers are compared by address, so f
// must be the table's own entry and not a copy.
void VirtualReader::Impl::featureWritten(const FeatureDef& f)
{
    m_logic.featureWritten(f);
    if (f.name == std::string_view("DeviceReboot"))
        beginReboot();
    if (f.name == std::string_view("FtpConnectTest"))
        startFtpTest();
    if (&f == fAcqStart) {
        m_logic.acquisitionStarted();
        m_acquiring = true;
        const int64_t mode = fAcqMode ? m_memory.intValue(*fAcqMode) : 0;
        // Mode 1 gives one frame, mode 2 the count from its feature; other modes, or a missing
        // count feature, give 0.
        m_framesLeft = mode == 1                  ? 1
                       : mode == 2 && fFrameCount ? static_cast<uint64_t>(m_memory.intValue(*fFrameCount))
                                                  : 0;
    } else if (&f == fAcqStop) {
        m_acquiring = false;
    } else if (&f == fTriggerSoftware || &f == fReaderTrigger) {
        takeTrigger(TriggerRequest{}); // a software trigger, whatever the input trigger source
    } else if (&f == fFrameRate) {
        if (fResultingRate)
            m_memory.setFloatValue(*fResultingRate, m_memory.floatValue(f));
    } else if (&f == fResetStatistics) {
        m_counters = DecodeCounters{};
    } else if (&f == fChunkMode) {
        m_chunkMode = m_memory.intValue(f) != 0;
        updatePayloadSize();
    }
    // Cleared after the handlers above, which may still read the written value.
    if (f.type == FeatureType::Command)
        m_memory.setIntValue(f, 0); // commands clear themselves
    applyChannels();
    refreshRules();
    m_streamCv.notify_all();
}

void VirtualReader::Impl::applyChannels()
{
    m_capture.configure(m_channels->update().capture);
    // NTPServer holds the address's first octet in its lowest byte.
    const uint32_t server = static_cast<uint32_t>(vykreadersim::featureInt(m_memory, "NTPServer"));
    m_clock->configure(__builtin_bswap32(server), static_cast<uint32_t>(std::max<int64_t>(
                                                      1, vykreadersim::featureInt(m_memory, "NTPCheckPeriod"))));
    m_streamCv.notify_all();
}

// Shared by the software trigger features and the channels' trigger hook. The stream thread is
// notified even when the capture refuses the trigger.
bool VirtualReader::Impl::takeTrigger(const TriggerRequest& request)
{
    if (silent() || !(m_acquiring || m_standalone))
        return false; // an idle reader takes no trigger
    const bool taken = m_capture.trigger(request, Clock::now(), m_logic.clockMs());
    m_streamCv.notify_all();
    return taken;
}

} // namespace vykreadersim
