// The stream thread: when the reader produces frames, what each frame holds, and where it goes (the host's stream
// channel, the reader's own outputs, FTP).
#include "VirtualReaderImpl.h"

#include "LocalImages.h"
#include "Records.h"
#include "ResultChunks.h"
#include "Scene.h"

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>

namespace vykreadersim {

using namespace gev;
using namespace std::chrono;

void VirtualReader::Impl::streamLoop()
{
    std::vector<std::shared_ptr<const Scene>> scenes;
    std::vector<LocalImage> local; // the pictures of a local image source, loaded when production starts
    size_t localNext = 0;
    bool localLoaded = false;
    std::unique_lock<std::mutex> lock(m_mutex);
    bool producing = false;
    while (m_running) {
        const uint32_t destIp = m_memory.reg(reg::Scda0);
        const uint16_t destPort = static_cast<uint16_t>(m_memory.reg(reg::Scp0) & 0xFFFF);
        // A host that acquires gets the frames; a reader that runs on its own takes them for its outputs only.
        const bool host = m_acquiring && destIp != 0 && destPort != 0;
        const bool produce = !silent() && (host || m_standalone);
        auto now = Clock::now();
        if (produce != producing) {
            producing = produce;
            localLoaded = false;
            if (producing)
                m_capture.begin(now);
            else
                m_capture.end();
        }
        if (!producing) {
            m_streamCv.wait_for(lock, milliseconds(100));
            continue;
        }
        // A local image source plays the pictures in the device's image folder, once.
        const bool localSource = m_device && featureEntry(m_memory, "DeviceImageSource") == "Local";
        if (localSource && !localLoaded) {
            const auto w = static_cast<uint32_t>(m_memory.intValue(*fWidth));
            const auto h = static_cast<uint32_t>(m_memory.intValue(*fHeight));
            lock.unlock();
            std::vector<LocalImage> images = loadLocalImages(m_device->localImageFiles(), w, h);
            lock.lock();
            local = std::move(images);
            localNext = 0;
            localLoaded = true;
            m_logic.setLocalImages(static_cast<uint32_t>(local.size()));
            refreshRules();
            continue;
        }
        if (localSource && localNext >= local.size()) {
            m_streamCv.wait_for(lock, milliseconds(100)); // the pictures are over (CaptureStopStatus says so)
            continue;
        }
        CaptureControl::Next next = m_capture.next(now, m_logic.clockMs());
        if (next.action == CaptureControl::Next::Action::Finish) {
            m_channels->output(next.report);
            continue;
        }
        if (next.action == CaptureControl::Next::Action::Wait) {
            // Bootstrap writes (the stream channel) announce nothing: look again now and then.
            m_streamCv.wait_until(lock, next.until ? std::min(*next.until, now + milliseconds(100))
                                                   : now + milliseconds(100));
            continue;
        }
        const FrameTicket ticket = next.ticket;

        // Snapshot the stream channel and the frame's content.
        StreamSetup setup;
        setup.destIp = destIp;
        setup.destPort = destPort;
        const uint32_t scps = m_memory.reg(reg::Scps0);
        setup.packetSize = std::max<uint32_t>(576, scps & 0xFFFF);
        setup.extendedIds = m_config.gevVersionMajor >= 2 && (m_memory.reg(reg::GvspConfiguration) & 0x40000000);
        setup.packetDelayNs = m_memory.reg(reg::Scpd0);
        setup.linkMbps = m_config.linkMbps;
        setup.faults = m_faults;
        const int fd = m_streamFd;
        const int dontFragment = (scps & 0x40000000) ? 1 : 0;
        const uint32_t width = fWidth ? static_cast<uint32_t>(m_memory.intValue(*fWidth)) : m_config.width;
        const uint32_t height = fHeight ? static_cast<uint32_t>(m_memory.intValue(*fHeight)) : m_config.height;
        const bool chunks = m_chunkMode;
        const uint32_t image = m_imageNumber++;
        std::shared_ptr<const Scene> picture;
        std::string imageName = "Image" + std::to_string(image + 1);
        if (localSource) {
            picture = local[localNext].scene;
            imageName = local[localNext].name;
            ++localNext;
        }
        uint64_t blockId = 0;
        if (host) {
            if (setup.extendedIds) {
                blockId = m_nextBlockId++;
            } else {
                if ((m_nextBlockId & 0xFFFF) == 0)
                    ++m_nextBlockId; // block id 0 is never used
                blockId = m_nextBlockId++ & 0xFFFF;
            }
            if (m_dontFragment != dontFragment) {
                const int mode = dontFragment ? IP_PMTUDISC_DO : IP_PMTUDISC_DONT;
                setsockopt(fd, IPPROTO_IP, IP_MTU_DISCOVER, &mode, sizeof mode);
                m_dontFragment = dontFragment;
            }
            if (m_framesLeft > 0 && --m_framesLeft == 0) {
                m_acquiring = false; // single and multi frame acquisitions end by themselves
                refreshRules();
            }
        }
        const RecordSettings records = m_logic.recordSettings();
        lock.unlock();

        if (!picture) {
            if (scenes.empty() || scenes.front()->width != width || scenes.front()->height != height) {
                scenes.clear();
                for (int v = 0; v < kSceneVariants; ++v)
                    scenes.push_back(makeScene(width, height, v));
            }
            picture = scenes[image % kSceneVariants];
        }
        FrameContent content;
        content.blockId = blockId;
        content.timestamp = timestampTicks();
        content.scene = picture;
        content.payloadType = chunks ? kPayloadImageExtendedChunk : kPayloadImage;
        content.results = readScene(content.scene->results, records);
        const std::vector<DecodeResult> results = content.results;
        if (host && chunks) {
            CycleInfo cycle;
            cycle.triggerTimeMs = ticket.triggerTimeMs;
            cycle.imageNumber = image + 1;
            cycle.triggerNumber = ticket.triggerNumber;
            cycle.groupNumber = records.groupNumber;
            DecodeCounters counters;
            {
                std::lock_guard<std::mutex> relock(m_mutex);
                ++m_counters.decodeCount;
                if (content.results.empty())
                    ++m_counters.ngCount;
                else
                    ++m_counters.okCount;
                counters = m_counters;
            }
            content.tail =
                chunkTail(width * height, counters, cycle, content.results, m_config.maxDecodeRecords, records.grading);
        }
        // The frame counts in its cycle once it is taken, before it goes out: a host that has the last frame of a
        // hold and triggers at once must find that hold over.
        CycleReport details;
        details.groupNumber = records.groupNumber;
        details.codeRois = records.codeRois;
        details.captureMs = 4;
        details.detectMs = 3;
        details.algorithmMs = 8;
        details.imageName = imageName;
        lock.lock();
        const std::optional<CycleReport> report = m_capture.frameDone(ticket, image + 1, results, details, Clock::now());
        lock.unlock();

        if (host)
            m_gvsp.sendFrame(fd, setup, std::move(content));

        lock.lock();
        if (host)
            ++m_stats.framesSent;
        m_logic.frameSent();
        ftpFrame(ticket, image + 1, picture, results, records);
        if (report)
            m_channels->output(*report);
    }
}

} // namespace vykreadersim
