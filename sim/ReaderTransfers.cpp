// Files the reader hands over: images uploaded by FTP with the connection test, projects exported and imported
// over its SSH side.
#include "VirtualReaderImpl.h"

#include "ProjectTransfer.h"

#include <projectfile/ProjectFile.h>

namespace vykreadersim {

using namespace gev;
using namespace std::chrono;

// One buffer serves both directions: an export overwrites `file`, an import only reads it. The
// outcome travels in the returned text, which starts with "ok" or "error:", and an export that
// packs to nothing counts as a failure.
std::string VirtualReader::Impl::projectTransfer(bool exporting, std::vector<uint8_t>& file)
{
    std::string error;
    if (exporting) {
        const Project& p = m_logic.editProject();
        projectfile::ProjectFile f;
        f.manifest.name = p.name;
        f.manifest.model = m_config.identity.model;
        f.manifest.time = m_logic.clockSeconds();
        f.values = projectValues(p);
        file = projectfile::serialize(f);
        return file.empty() ? "error: the project cannot be packed" : "ok exported " + p.name;
    }
    projectfile::ProjectFile f;
    Project p;
    // The chain stops at the first step that fails, so the project is added only after the file
    // has been parsed and its values converted. `p` is moved away by the last step, which is why
    // the reply takes the name from the manifest.
    if (!projectfile::parse(file.data(), file.size(), f, error) ||
        !projectFromValues(f.values, f.manifest.name, p, error) || !m_logic.addProject(std::move(p), error))
        return "error: " + error;
    refreshRules();
    return "ok imported " + f.manifest.name;
}

// The uploader is made on first use. Nothing here guards the check and the creation, so callers
// must not race; streamLoop gets here through ftpFrame with m_mutex held.
FtpUploader& VirtualReader::Impl::ftp()
{
    if (!m_ftp)
        m_ftp = std::make_unique<FtpUploader>();
    return *m_ftp;
}

uint16_t VirtualReader::Impl::checkWrite(const FeatureDef& f)
{
    // One connection test at a time, as the reader has one line to the server: a test asked for while one runs is
    // refused, not queued behind it, so a host that asks many times at once waits for one login, not for all of them.
    if (m_ftpTestJob != 0 && f.name == std::string_view("FtpConnectTest"))
        return Busy;
    return m_logic.checkWrite(f);
}

void VirtualReader::Impl::startFtpTest()
{
    // The acknowledge waits for a real login; the host is told to wait meanwhile (PENDING_ACK).
    const uint64_t job = m_nextJob++;
    m_startedJob = job;
    // From here until the callback clears it, checkWrite answers Busy to another test; 0 stands
    // for no test running.
    m_ftpTestJob = job;
    // Cleared before the login starts, so a success left by an earlier test cannot be taken for
    // this one's.
    m_memory.setIntValue(*findFeature("FtpConnectTestResult"), 0);
    const int64_t port = vykreadersim::featureInt(m_memory, "FtpServerPort");
    ftp().test(featureText(m_memory, "FtpServerIp"), static_cast<uint16_t>(port), featureText(m_memory, "FtpUserName"),
               featureText(m_memory, "FtpPassword"), [this, job](bool ok) {
                   // std::mutex is not recursive, so this callback must run where m_mutex is not
                   // already held. It also captures `this`, so the reader has to outlive a running
                   // test.
                   std::lock_guard<std::mutex> lock(m_mutex);
                   m_memory.setIntValue(*findFeature("FtpConnectTestResult"), ok ? 1 : 0);
                   m_finishedJobs.insert(job);
                   // Only the job's own mark is cleared; a callback that comes late leaves a newer
                   // test's mark in place.
                   if (m_ftpTestJob == job)
                       m_ftpTestJob = 0;
                   // Replies deferred for this job become due now instead of at the time planned
                   // for them.
                   for (Deferred& d : m_deferred) {
                       if (d.job == job)
                           d.due = Clock::now();
                   }
                   wake();
               });
}

void VirtualReader::Impl::ftpFrame(const FrameTicket& ticket, uint32_t imageNumber,
                                   const std::shared_ptr<const Scene>& scene, const std::vector<DecodeResult>& results,
                                   const RecordSettings& records)
{
    if (!featureBool(m_memory, "FtpEnable"))
        return;
    const bool ok = !results.empty();
    // A ticket with storeImage set skips both the result condition and the frame strategy; only
    // FtpEnable can still hold it back.
    if (!ticket.storeImage) {
        const std::string condition = featureEntry(m_memory, "FtpSendCondition");
        // A frame without reads is dropped under "OK" and one with reads under "NG"; with other
        // values both pass.
        if ((condition == "OK" && !ok) || (condition == "NG" && ok))
            return;
        const std::string strategy = featureEntry(m_memory, "FtpImageStorageStrategy");
        const int64_t frame = ticket.frame;
        if (strategy == "SpecifiedFrame" && frame != vykreadersim::featureInt(m_memory, "FtpSpecifiedFrame"))
            return;
        // Both bounds are included: start 2 and stop 4 send frames 2, 3 and 4.
        if (strategy == "FrameRange" && (frame < vykreadersim::featureInt(m_memory, "FtpStartFrame") ||
                                         frame > vykreadersim::featureInt(m_memory, "FtpStopFrame")))
            return;
    }
    FtpImage im;
    im.server = featureText(m_memory, "FtpServerIp");
    im.port = static_cast<uint16_t>(vykreadersim::featureInt(m_memory, "FtpServerPort"));
    im.user = featureText(m_memory, "FtpUserName");
    im.password = featureText(m_memory, "FtpPassword");
    im.format = featureEntry(m_memory, "FtpImageFormat");
    im.quality = static_cast<int>(vykreadersim::featureInt(m_memory, "FtpImageQuality"));
    im.width = scene->width;
    im.height = scene->height;
    // This pointer refers to the pixels but shares ownership of the whole scene, so the pixels are
    // not copied and live until the upload lets go of them.
    im.pixels = std::shared_ptr<const std::vector<uint8_t>>(scene, &scene->pixels);
    if (featureBool(m_memory, "ROIFrame")) {
        for (const auto& [slot, roi] : records.codeRois)
            im.rois.push_back(roi);
    }
    if (featureBool(m_memory, "Result"))
        im.results = results;
    // The order of these blocks is the order of the folders: serial, trigger time, trigger number.
    if (featureBool(m_memory, "FtpDeviceID"))
        im.folders.push_back(safeComponent(m_config.identity.serial));
    if (featureBool(m_memory, "FtpGenerateTimestamp")) {
        // The trigger's time, yyyyMMddhhmmss.
        const std::string t = ftpTime(ticket.triggerTimeMs);
        // Skips the separator after each field. The text needs at least 17 characters, because
        // substr throws when it starts beyond the end.
        im.folders.push_back(t.substr(0, 4) + t.substr(5, 2) + t.substr(8, 2) + t.substr(11, 2) + t.substr(14, 2) +
                             t.substr(17, 2));
    }
    if (featureBool(m_memory, "TriggerNumber"))
        im.folders.push_back(std::to_string(ticket.triggerNumber));
    FtpNameValues v;
    v.currentTimeMs = m_logic.clockMs();
    v.triggerTimeMs = ticket.triggerTimeMs;
    v.triggerCount = ticket.triggerNumber;
    // Advances only for frames that passed the filters above, so skipped frames leave no gaps in
    // the index.
    v.incrementalIndex = m_ftpIndex++;
    v.frameNumber = imageNumber;
    v.parameterSet = records.groupNumber;
    v.ok = ok;
    // With several reads the first one alone supplies the code text and type for the name.
    if (ok) {
        v.codeString = results.front().text;
        v.codeType = codeTypeName(results.front().codeType);
    }
    const char* extension = im.format == "JPG" ? ".jpg" : im.format == "PNG" ? ".png" : ".bmp";
    im.name = ftpFileName(featureText(m_memory, "FtpImageNameRule"), v, extension);
    ftp().upload(std::move(im));
}

} // namespace vykreadersim
