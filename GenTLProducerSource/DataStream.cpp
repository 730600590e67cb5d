/*
 * Opens one stream channel of a camera through the engine, hands out the stream's two events and
 * takes everything down again. Create runs the constructor, which checks the ID, and then Open,
 * which gets the channel before it builds the events and the register map. Close and the
 * destructor both end the event waits first and then call Shutdown, where an atomic flag lets a
 * single caller do the work. That flag is also what CheckOpen tests.
 */
#include "DataStream.h"

#include "Device.h"
#include "GenTLException.h"
#include "GevEngineLink.h"
#include "ProducerDebug.h"

#include "gev/gev_logger.h"
#include "gev/gev_trace.h"

#include <cctype>
#include <cstdlib>
#include <stdexcept>

namespace GenTL {

namespace {

constexpr uint32_t kHeartbeatDuringOpen = 30000;

// The stream index of an ID "DS<decimal>"; false for anything else.
bool ParseStreamID(const std::string& id, uint32_t& index)
{
    // Allows "DS" plus one to ten digits, ten being the most a 32-bit number needs.
    if (id.size() < 3 || id.size() > 12 || id.compare(0, 2, "DS") != 0)
        return false;
    for (size_t i = 2; i < id.size(); ++i) {
        // isdigit is undefined for negative values, which a plain char above 127 can have, hence
        // the cast.
        if (!std::isdigit(static_cast<unsigned char>(id[i])))
            return false;
    }
    index = static_cast<uint32_t>(std::strtoul(id.c_str() + 2, nullptr, 10));
    return true;
}

} // namespace

std::shared_ptr<CDataStream> CDataStream::Create(const std::string& streamID, const std::shared_ptr<CDevice>& device)
{
    std::shared_ptr<CDataStream> stream(new CDataStream(streamID, device));
    // If this throws, the shared_ptr destroys the stream and its destructor runs, so Open must set
    // m_shutdown before it fails.
    stream->Open();
    return stream;
}

CDataStream::CDataStream(const std::string& streamID, const std::shared_ptr<CDevice>& device)
    : m_device(device), m_camera(device ? device->GetDeviceNumber() : 0),
      m_adapterIP(device ? device->GetAdapterIP() : 0), m_logger(device ? device->GetLogger() : nullptr),
      m_textLog(device ? device->GetTextLog() : nullptr)
{
    // The camera has one stream channel: only the ID the device hands out for it names a stream. Any other
    // would open the same channel a second time under another name.
    if (!ParseStreamID(streamID, m_streamIndex) || m_streamIndex != 0)
        throw invalid_id_exception(FormatString("Invalid data stream ID %s.", streamID.c_str()));
    // Rebuilt from the number, so leading zeros are dropped: "DS00" is kept as "DS0".
    m_id = "DS" + std::to_string(m_streamIndex);
}

void CDataStream::Open()
{
    const uint8_t camera = m_camera.load();
    const GEV_STATUS status = GevEngine().GEVOpenStreamChannel(camera, m_adapterIP, 0, 0);
    if (status != GEV_STATUS_SUCCESS) {
        GEV_LOG(m_logger, GEV_LOG_ERROR, "Unable to open stream channel. Error %04X", static_cast<unsigned>(status));
        // Makes the Shutdown call in the destructor return at once, so it does not close a channel
        // that was never opened.
        m_shutdown = true;
        throw std::runtime_error(
            FormatString("Unable to open stream channel. Error %04X", static_cast<unsigned>(status)));
    }
    GevEngine().GEVSetPacketResend(camera, 0);
    GevEngine().GEVGetChannelParameter(camera, &m_channel);
    uint32_t heartbeat = 0;
    // The rate is changed only when the current one could be read, as there would be no value to
    // put back otherwise.
    if (GevEngine().GEVGetHeartbeatRate(camera, &heartbeat) == GEV_STATUS_SUCCESS) {
        GevEngine().GEVSetHeartbeatRate(camera, kHeartbeatDuringOpen);
        GevEngine().GEVSetHeartbeatRate(camera, heartbeat);
    }
    // The channel is open from here on. A failure has to close it on the spot, because the flag
    // set below turns the later Shutdown into a no-op.
    try {
        m_errorEvent = std::make_unique<CEventError>();
        m_newBufferEvent = std::make_unique<CDataStreamEventNewBuffer>(this);
        InitRegisterMap();
    } catch (...) {
        GevEngine().GEVCloseStreamChannel(camera);
        m_shutdown = true;
        throw;
    }
}

CDataStream::~CDataStream()
{
    CloseEvents();
    Shutdown();
    std::lock_guard<std::mutex> acquisition(m_acquisitionLock);
    // Destroying a std::thread that is still joinable ends the process, so a thread left over
    // after Shutdown is joined here.
    if (m_thread.joinable())
        m_thread.join();
}

ICommonBase* CDataStream::GetParent()
{
    // The locked pointer lasts only for this statement, so the result does not keep the device
    // alive.
    return m_device.lock().get();
}

void CDataStream::CheckOpen() const
{
    if (m_shutdown.load())
        throw invalid_handle_exception(FormatString("Invalid Handle"));
}

// ---- events --------------------------------------------------------------------------------------------------------

void CDataStream::RegisterEvent(EVENT_TYPE iEventID, EVENT_HANDLE* phEvent)
{
    if (m_device.expired())
        throw implementation_exception(
            FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iEventID)));
    m_registeredEventType = static_cast<uint32_t>(iEventID);
    // Checked before the switch, so a call without a place for the handle does not turn the event
    // on.
    if (!phEvent)
        throw invalid_parameter_exception(
            FormatString("Specified phEvent is invalid: phEvent = 0x%p.", (void*)phEvent));
    switch (iEventID) {
    case EVENT_ERROR:
        // The handle holds the address of the CEventObj base, which may differ from that of the
        // derived object; code that turns a handle back into an object must cast to CEventObj.
        m_errorEvent->Register();
        *phEvent = static_cast<CEventObj*>(m_errorEvent.get());
        break;
    case EVENT_NEW_BUFFER:
        m_newBufferEvent->Register();
        *phEvent = static_cast<CEventObj*>(m_newBufferEvent.get());
        break;
    default:
        throw implementation_exception(
            FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iEventID)));
    }
}

void CDataStream::UnregisterEvent(EVENT_TYPE iEventID)
{
    switch (iEventID) {
    case EVENT_ERROR:
        m_errorEvent->Unregister();
        break;
    case EVENT_NEW_BUFFER:
        m_newBufferEvent->Unregister();
        break;
    default:
        throw implementation_exception(
            FormatString("Requested iID is not implemented; iID = %d.", static_cast<int>(iEventID)));
    }
}

void CDataStream::CloseEvents()
{
    // The events are missing when Open failed before creating them, and the destructor still comes
    // through here.
    if (m_newBufferEvent)
        m_newBufferEvent->Close();
    if (m_errorEvent)
        m_errorEvent->Close();
}

// ---- closing -------------------------------------------------------------------------------------------------------

void CDataStream::Shutdown()
{
    // A second caller returns immediately, possibly while the first is still closing things down.
    if (m_shutdown.exchange(true))
        return;
    // The rest of the teardown must run even if the stop fails, and an exception leaving the
    // destructor would end the process.
    try {
        DSStopAcquisition(ACQ_STOP_FLAGS_DEFAULT);
    } catch (...) {
    }
    // The number is copied because m_camera is cleared further down.
    const uint8_t camera = m_camera.load();
    if (m_registerMap.GetAccess(0x2C) != 0 && m_registerMap.GetValue(0x2C) == 1)
        GevEngine().GEVCloseFilterDriver(camera);
    GevEngine().GEVCloseStreamChannel(camera);
    // Declared outside the locked block so that the last references to the announced buffers held
    // here are dropped after both locks are released.
    std::vector<std::shared_ptr<CBufferInfo>> revoked;
    {
        std::lock_guard<std::mutex> input(m_inputLock);
        std::lock_guard<std::mutex> output(m_outputLock);
        m_inputPool.clear();
        m_DeliverBufferList.clear();
        revoked.swap(m_announced);
        // Others may still hold a buffer after the stream is gone, and its raw parent pointer
        // would then dangle.
        for (const auto& buffer : revoked)
            buffer->Detach();
        if (m_registerMap.GetAccess(0x4) != 0)
            m_registerMap.SetValue(0x4, 0);
    }
    if (m_userBufferMode.load())
        GevEngine().GEVReleaseRingBuffer(camera);
    // From here on the stream reaches no camera, even if the device's number goes to another camera.
    m_camera = 0;
    {
        // Set under the lock that readers wait with, so a reader cannot miss the change between
        // testing the flag and going to sleep.
        std::lock_guard<std::mutex> output(m_outputLock);
        m_readersReleased = true;
    }
    m_outputCondition.notify_all();
    std::lock_guard<std::mutex> flows(m_flowMutex);
    m_flowSizes.clear();
    m_flowTable.clear();
    m_numFlows = 0;
}

void CDataStream::Close()
{
    // The device may drop its reference below; the stream stays until this call has ended.
    const std::shared_ptr<CDataStream> self = shared_from_this();
    // Waiters learn of the close (GC_ERR_ABORT) before the stop releases them.
    CloseEvents();
    Shutdown();
    std::shared_ptr<CDevice> device = m_device.lock();
    if (!device)
        return;
    // The device removes streams by index, so this one is looked up by address until the first
    // empty index. As the second stream it is passed over at 0, then matched and removed at 1.
    for (uint32_t index = 0;; ++index) {
        std::shared_ptr<CDataStream> stream = device->GetDataStream(index);
        if (!stream)
            break;
        if (stream.get() == this) {
            device->RemoveDataStream(index);
            break;
        }
    }
}

} // namespace GenTL
