/*
 * Gives the reader its behaviour behind the feature registers: it judges written values, runs the
 * timed procedures, and keeps parameter groups, projects and ROIs. A written value must already be
 * in memory when checkWrite() judges it and featureWritten() acts on it. Timed procedures are
 * callbacks posted to the service; each carries a generation number, and raising the counter turns
 * outstanding callbacks into no-ops. The live registers are the working copy, while groups and
 * projects are snapshots exchanged with them. powerUp() has to come first, because the other
 * methods index the project list and group stash it creates.
 */
#include "ReaderLogic.h"

#include "RuleEngine.h"
#include "vykreadersim/GevProtocol.h"
#include "vykreadersim/VirtualReader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace vykreadersim {

using namespace gev;

namespace {

// Reader milliseconds of the procedures' steps.
constexpr uint32_t kFocusTickMs = 100;
constexpr int kFocusTicks = 20;        // a focus run of two seconds
constexpr uint32_t kFocusStopMs = 150; // the lens settles after a stop (a host waits a second at most)
constexpr uint32_t kTuneStageMs = 600;
constexpr uint32_t kTuneStopMs = 150;
constexpr uint32_t kDecodeTestMs = 1500;
constexpr uint32_t kGroupChangeMs = 600;
// The interval between two steps of the automatic exposure and gain swing.
constexpr uint32_t kDriftMs = 250;
constexpr int kFocusTarget = 620; // where this reader's scene is sharp
constexpr uint32_t kMaxProjects = 32;
// Sizes the result tables and bounds the result loops; each number up to it needs its own set of
// Result features in the table.
constexpr uint32_t kTuneResults = 3;
// The reader's clock counts seconds since 1970 in 32 unsigned bits, as hosts read "DeviceCurrentTime".
constexpr int64_t kLatestClockSeconds = 0xFFFFFFFFLL;

// Code-type ids of the decode records and the features that switch their symbology on.
const struct {
    // The ids have gaps (9, 11 and 12 are absent), so users walk the table instead of indexing it.
    // Each name must exist as a feature, or get() aborts.
    uint64_t id;
    const char* feature;
} kCodeTypes[] = {{0, "CODE39"},
                  {1, "CODE128"},
                  {2, "EAN8"},
                  {3, "EAN13"},
                  {4, "UPC_A"},
                  {5, "UPC_E"},
                  {6, "CODE93"},
                  {7, "ITF"},
                  {8, "GS1_128"},
                  {10, "GS1_DATABAR_EXPANDED"},
                  {13, "DATABAR_LIMITED"},
                  {15, "DATABAR_OMNIDIRECTIONAL"},
                  {16, "PHARMACODE"},
                  {17, "MSI"},
                  {19, "CODABAR"},
                  {20, "INT2OF5"},
                  {26, "DATAMATRIX"},
                  {27, "QRCODE"},
                  {28, "PDF417"},
                  {29, "MICROQR"}};

// Reads the system clock, so a change to the host's time moves the reader's clock along with it.
int64_t wallClockMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

} // namespace

// The ROI stores take their capacity from the defaults in the feature table, with at least one
// slot each.
ReaderLogic::ReaderLogic(DeviceMemory& memory, ReaderService& service, Settings settings)
    : m_memory(memory), m_service(service), m_settings(settings)
{
    if (const FeatureDef* f = findFeature("ROIMaxNum"))
        m_codeRois = RoiStore(static_cast<uint32_t>(std::max<int64_t>(1, f->intDefault)));
    if (const FeatureDef* f = findFeature("OCRROIMaxNum"))
        m_ocrRois = RoiStore(static_cast<uint32_t>(std::max<int64_t>(1, f->intDefault)));
}

// Returns a valid pointer or ends the process, which is why callers dereference the result
// untested.
const FeatureDef* ReaderLogic::feature(const char* name) const
{
    const FeatureDef* f = findFeature(name);
    if (!f) {
        // The feature table and this file belong together; a missing name is a build fault.
        std::fprintf(stderr, "vykreadersim: the feature table lacks %s\n", name);
        std::abort();
    }
    return f;
}

int64_t ReaderLogic::get(const char* name) const
{
    return m_memory.intValue(*feature(name));
}

void ReaderLogic::set(const char* name, int64_t value)
{
    m_memory.setIntValue(*feature(name), value);
}

void ReaderLogic::setString(const char* name, const std::string& value)
{
    m_memory.setStringValue(*feature(name), value);
}

std::string ReaderLogic::getString(const char* name) const
{
    return m_memory.stringValue(*feature(name));
}

// One stash entry per enumeration entry. The register's value is used directly as a zero-based
// index into the stash.
uint32_t ReaderLogic::groupCount() const
{
    return feature("CurrentParamGroup")->entryCount;
}

int64_t ReaderLogic::clockSeconds() const
{
    return clockMs() / 1000;
}

// Only an offset to the wall clock is kept, so the reader's clock runs on without any timer.
int64_t ReaderLogic::clockMs() const
{
    return wallClockMs() + m_clockOffsetMs;
}

// With the wall clock at 1000000 ms, setting 1060000 stores an offset of 60000.
void ReaderLogic::setClockMs(int64_t ms)
{
    m_clockOffsetMs = ms - wallClockMs();
    set("DeviceCurrentTime", clockSeconds());
}

// Later steps build on earlier ones: the factory snapshot needs the ROIs and the group stash, and
// the first project needs the snapshot.
void ReaderLogic::powerUp()
{
    m_powerUp = std::chrono::steady_clock::now();
    // Factory ROIs: one code ROI over the whole image.
    RoiGeometry whole;
    whole.field = {0, 0, static_cast<double>(get("Width")), static_cast<double>(get("Height")), 0};
    m_codeRois.clearAll();
    m_codeRois.add(whole);
    m_ocrRois.clearAll();
    m_currentGroup = static_cast<uint32_t>(get("CurrentParamGroup"));
    // All groups start as equal copies of the live group values. The stash must have its size
    // before capture(), which writes to the current group's entry.
    m_groupStash.assign(groupCount(), captureGroup());
    // Taken after the configuration and power-up values were written, so a project made by
    // PMCreate starts with those too.
    m_factory = capture();
    Project first;
    first.name = getString("PMName").empty() ? "Project1" : getString("PMName");
    first.saved = m_factory;
    first.updateTime = clockSeconds();
    first.diInfo = "DI1";
    // From here on the list holds at least one project: deletion keeps the one in use, so
    // m_projects[m_currentProject] stays valid.
    m_projects = {first};
    m_currentProject = 0;
    m_editProject = 0;
    set("PMModified", 0);
    renderProjects();
    renderRois();
    set("DeviceCurrentTime", clockSeconds());
}

// A stop that is still settling counts as running, because the flags fall in the delayed
// callbacks.
uint32_t ReaderLogic::states() const
{
    return (m_focusing ? stateBit(ReaderState::Focusing) : 0) | (m_tuning ? stateBit(ReaderState::Tuning) : 0) |
           (m_switching ? stateBit(ReaderState::Switching) : 0);
}

void ReaderLogic::markModified()
{
    set("PMModified", 1);
}

// ---- writes ------------------------------------------------------------------------------------------------------

uint16_t ReaderLogic::checkWrite(const FeatureDef& f)
{
    const std::string name = f.name;
    // A search from the end limited to position 0 can match only at the start, so this is a prefix
    // test.
    if (name.rfind("PM", 0) == 0)
        return checkProjectWrite(f);
    if (name == "ROIPosition" || name == "OCRROIPosition" || name == "ImageROIPosition" || name == "ROICurrentIndex" ||
        name == "ROIDrawIndex" || name == "OCRROICurrentIndex")
        return checkRoiWrite(f);
    if (name == "ResetDateTime") {
        // The register already holds the new value. Accepted are 0 to 4294967295 seconds, the
        // range the clock register can show.
        const int64_t seconds = get("ResetDateTime");
        return seconds >= 0 && seconds <= kLatestClockSeconds ? Success : InvalidParameter;
    }
    return Success;
}

// Project and ROI writes leave early, before the general modified mark: their handlers decide for
// themselves what counts as a change.
void ReaderLogic::featureWritten(const FeatureDef& f)
{
    const std::string name = f.name;
    if (name.rfind("PM", 0) == 0) {
        projectWritten(f);
        return;
    }
    // Both parts of the test are needed: OCRROIClearAll goes to the ROI handler, while
    // OCRROIDecodeTest has ROI in its name but continues to the chain below.
    if (name.find("ROI") != std::string::npos &&
        (name.find("Position") != std::string::npos || name.find("Index") != std::string::npos ||
         name.find("Clear") != std::string::npos)) {
        roiWritten(f);
        return;
    }
    // Features that no parameter set stores do not make the project differ from its saved state.
    if (f.storage != ParameterStorage::None)
        markModified();

    if (name == "ResetDateTime") {
        // The same offset as in setClockMs(), with the seconds scaled to milliseconds first.
        m_clockOffsetMs = get("ResetDateTime") * 1000 - wallClockMs();
        set("DeviceCurrentTime", clockSeconds());
    } else if (name == "AutoFocusStart") {
        startFocus();
    } else if (name == "AutoFocusStop") {
        stopFocus();
    } else if (name == "AutotuneStart" || name == "OCRAutotuneStart") {
        startTune(name == "OCRAutotuneStart");
    } else if (name == "AutotuneStop" || name == "OCRAutotuneStop") {
        stopTune(name == "OCRAutotuneStop");
    } else if (name == "AutotuneConfirm" || name == "OCRAutotuneConfirm") {
        finishTune(name == "OCRAutotuneConfirm", true);
    } else if (name == "AutotuneCancel" || name == "OCRAutotuneCancel") {
        finishTune(name == "OCRAutotuneCancel", false);
    } else if (name == "OCRROIDecodeTest") {
        startDecodeTest();
    } else if (name == "CurrentParamGroup") {
        startGroupChange();
    } else if (name == "AutoExposure" || name == "AutoGain") {
        // Raising the generation in both cases leaves at most one drift chain: switching AutoGain
        // on while AutoExposure drifts replaces the chain instead of adding a second one. With
        // both off, the chain ends at its next step.
        if (get("AutoExposure") || get("AutoGain")) {
            const uint64_t g = ++m_driftGeneration;
            m_service.after(kDriftMs, [this, g] { drift(g); });
        } else {
            ++m_driftGeneration;
        }
    }
}

// Brings the computed registers up to date just before they are read, so nothing has to refresh
// them periodically.
void ReaderLogic::beforeRead(uint32_t address, uint32_t length)
{
    const auto touches = [&](const FeatureDef* f) {
        // Overlap of two half-open ranges: 4 bytes read at 0x100 touch a feature at 0x102 but not
        // one at 0x104. The first sum is done in 64 bits so that a read near the top of the
        // address space does not wrap.
        return f->address < uint64_t(address) + length && address < f->address + f->length;
    };
    if (touches(feature("DeviceCurrentTime")))
        set("DeviceCurrentTime", clockSeconds());
    if (const FeatureDef* diagnostics = feature("DeviceDiagnostics"); touches(diagnostics)) {
        // A raw block: seconds since power-up (big-endian), the sensor's temperature in degrees, frames sent.
        const auto up = std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - m_powerUp);
        uint8_t block[12] = {};
        const uint32_t fields[3] = {static_cast<uint32_t>(up.count()), 41, m_framesSent};
        for (int i = 0; i < 3; ++i) {
            // The shifts run 24, 16, 8, 0, so 258 is stored as 00 00 01 02.
            for (int b = 0; b < 4; ++b)
                block[4 * i + b] = static_cast<uint8_t>(fields[i] >> (24 - 8 * b));
        }
        m_memory.writeRaw(diagnostics->address, block, sizeof block);
    }
}

// The cap of 500 ms is real time, converted to reader time. At a time scale of 1 a delay of 150
// stays as it is; at 10 the cap is 50 and replaces it.
uint32_t ReaderLogic::stopDelay(uint32_t readerMs) const
{
    // A stop ends within half a second of real time whatever the time scale: hosts wait a second for it.
    return std::min<uint32_t>(readerMs, static_cast<uint32_t>(500 / m_service.timeScale()));
}

// ---- auto focus --------------------------------------------------------------------------------------------------

void ReaderLogic::startFocus()
{
    // A start during a run begins again with all ticks: the new generation silences the earlier
    // chain.
    m_focusing = true;
    set("AutoFocusStatus", 1);
    const uint64_t g = ++m_focusGeneration;
    m_service.after(kFocusTickMs, [this, g] { focusStep(g, kFocusTicks); });
}

// Dividing the remaining distance by the remaining ticks gives an even movement: from 420 with 20
// ticks left each step is 10. What integer division cuts off is made up in later ticks, since the
// distance is measured anew each time.
void ReaderLogic::focusStep(uint64_t generation, int remaining)
{
    // A callback that was overtaken by a new start, a stop or a reboot ends here and posts no
    // successor.
    if (generation != m_focusGeneration || !m_focusing)
        return;
    // The lens moves a share of the way to sharpness each tick.
    const int64_t focus = get("Focus");
    const int64_t step = (kFocusTarget - focus) / std::max(1, remaining);
    set("Focus", focus + step);
    if (remaining > 1) {
        m_service.after(kFocusTickMs, [this, generation, remaining] { focusStep(generation, remaining - 1); });
        return;
    }
    // The switch is optional and read at the end of the run, so it may be changed while the focus
    // is moving.
    const bool failed = m_settings.failFocus && m_settings.failFocus->load();
    if (!failed)
        set("Focus", kFocusTarget);
    set("AutoFocusStatus", failed ? 2 : 0);
    m_focusing = false;
}

void ReaderLogic::stopFocus()
{
    if (!m_focusing)
        return;
    // The lens halts at once, because the next tick is now stale. The Focusing state lasts until
    // the delay is over, and a start within that delay cancels this callback in turn.
    const uint64_t g = ++m_focusGeneration;
    m_service.after(stopDelay(kFocusStopMs), [this, g] {
        if (g != m_focusGeneration)
            return;
        set("AutoFocusStatus", 0);
        m_focusing = false;
    });
}

// ---- auto tune ---------------------------------------------------------------------------------------------------

void ReaderLogic::startTune(bool ocr)
{
    // Unlike a focus start, a second tune start is ignored, which protects the snapshot in
    // m_beforeTune from half-tuned values.
    if (m_tuning)
        return;
    m_tuning = true;
    m_tuneOcr = ocr;
    m_tuneResult = false;
    // The values that failure, stop and cancel go back to, and that a barcode confirm uses as its
    // base.
    m_beforeTune = captureGroup();
    set(ocr ? "OCRAutotuneStatus" : "AutotuneStatus", 1);
    set("AutotuneResultNum", 0);
    // Status 1 stands for the first stage, so the first callback enters at stage 2.
    const uint64_t g = ++m_tuneGeneration;
    m_service.after(kTuneStageMs, [this, g, ocr] { tuneStage(g, ocr, 2); });
}

// Stages 2 to 7 publish their number as the status and each posts the next one; the call with
// stage 8 writes the results. With 600 ms per stage, results appear 4200 reader milliseconds after
// the start.
void ReaderLogic::tuneStage(uint64_t generation, bool ocr, int stage)
{
    if (generation != m_tuneGeneration || !m_tuning)
        return;
    const char* status = ocr ? "OCRAutotuneStatus" : "AutotuneStatus";
    const auto* exposure = feature("ExposureTime");
    const int64_t start = m_memory.intValue(*exposure);
    // Tested at stage 6 alone, so a tune that is set to fail does so after 3000 reader
    // milliseconds, with the exposure steps already shown and then undone.
    if (stage == 6 && m_settings.failTune && m_settings.failTune->load()) {
        // No code found at any brightness: the tune gives up and leaves the parameters as they were.
        restoreValues(m_memory, m_beforeTune);
        set(status, 8);
        m_tuning = false;
        return;
    }
    // The factor works on the live exposure each time: 2000 becomes 3000 at stage 2, and that
    // becomes 2250 at stage 4, both kept within the feature's range.
    if (stage <= 7) {
        set(status, stage);
        // What the user sees while it works: brightness steps and the lens moving.
        if (stage == 2 || stage == 4)
            m_memory.setIntValue(*exposure, std::clamp<int64_t>(start * (stage == 2 ? 2 : 1) * 3 / 4, exposure->intMin,
                                                                exposure->intMax));
        if (stage == 3 && get("LensType") == 3)
            set("Focus", kFocusTarget);
        m_service.after(kTuneStageMs, [this, generation, ocr, stage] { tuneStage(generation, ocr, stage + 1); });
        return;
    }
    // Results: for a barcode reader three candidate sets, for OCR the light and exposure it settled on.
    const int64_t base = std::clamp<int64_t>(m_memory.intValue(*exposure), 100, 50000);
    // OCR has no candidates to choose from; its values go straight into the live registers and
    // stay there if confirmed.
    if (ocr) {
        set("ExposureTime", base);
        set("Channel0Enable", 1);
        set("Channel0Color", 1);
        set("Channel1Enable", 0);
    } else {
        static const double kScale[kTuneResults] = {1.0, 0.8, 1.3};
        static const int64_t kGain[kTuneResults] = {4, 6, 2};
        static const double kGamma[kTuneResults] = {1.0, 0.8, 1.2};
        static const int64_t kFocus[kTuneResults] = {0, -25, 25};
        // Feature names count from 1 and the tables from 0. Each ParamGroupResult starts at 0,
        // which finishTune() takes as no group chosen.
        for (uint32_t n = 1; n <= kTuneResults; ++n) {
            const std::string i = std::to_string(n);
            set(("ExposureResult" + i).c_str(), static_cast<int64_t>(base * kScale[n - 1]));
            set(("GainResult" + i).c_str(), kGain[n - 1]);
            m_memory.setFloatValue(*feature(("GammaResult" + i).c_str()), kGamma[n - 1]);
            set(("FocusResult" + i).c_str(), kFocusTarget + kFocus[n - 1]);
            set(("ParamGroupResult" + i).c_str(), 0);
        }
        set("AutotuneResultNum", kTuneResults);
        set("ExposureTime", base);
        // The first candidate is also put into the live registers, so the image shows it while the
        // host decides.
        m_memory.setFloatValue(*feature("Gain"), static_cast<double>(kGain[0]));
        m_memory.setFloatValue(*feature("Gamma"), kGamma[0]);
    }
    set(status, 0);
    m_tuning = false;
    // Marks results as waiting for confirm or cancel; m_tuneOcr tells which of the two kinds they
    // belong to.
    m_tuneResult = true;
}

// A stop for the kind of tune that is not running is ignored.
void ReaderLogic::stopTune(bool ocr)
{
    if (!m_tuning || m_tuneOcr != ocr)
        return;
    // No further stage runs after this, but m_tuning stays set until the parameters are back, so a
    // new tune cannot start in between.
    const uint64_t g = ++m_tuneGeneration;
    m_service.after(stopDelay(kTuneStopMs), [this, g, ocr] {
        if (g != m_tuneGeneration)
            return;
        restoreValues(m_memory, m_beforeTune);
        set(ocr ? "OCRAutotuneStatus" : "AutotuneStatus", 8);
        m_tuning = false;
    });
}

// Confirm needs finished results. Cancel also works during a run, and then restores at once
// instead of after the delay a stop has.
void ReaderLogic::finishTune(bool ocr, bool confirm)
{
    if (m_tuning) {
        if (confirm)
            return; // nothing to confirm yet
        ++m_tuneGeneration;
        m_tuning = false;
        restoreValues(m_memory, m_beforeTune);
        set(ocr ? "OCRAutotuneStatus" : "AutotuneStatus", 8);
    }
    if (!m_tuneResult || m_tuneOcr != ocr)
        return;
    // Results are used up by the first answer; a second confirm or cancel finds nothing to do.
    m_tuneResult = false;
    if (!confirm) {
        restoreValues(m_memory, m_beforeTune);
        set("AutotuneResultNum", 0);
        return;
    }
    markModified();
    if (ocr)
        return; // the tuned light and exposure stay
    // Each result goes into the group the host chose for it; the group in use keeps its values unless chosen.
    restoreValues(m_memory, m_beforeTune);
    // The result registers are read after the group values were restored, so they must not belong
    // to group storage, or the restore would overwrite them.
    const uint32_t results = static_cast<uint32_t>(get("AutotuneResultNum"));
    for (uint32_t n = 1; n <= results && n <= kTuneResults; ++n) {
        const std::string i = std::to_string(n);
        // The host counts groups from 1: choosing 3 edits stash entry 2. A result left at 0 or
        // outside the range is dropped.
        const int64_t group = get(("ParamGroupResult" + i).c_str());
        if (group < 1 || group > groupCount())
            continue;
        const uint32_t g = static_cast<uint32_t>(group - 1);
        // A group not in use is edited in the live registers and put back; its values are plain register bytes.
        const FeatureValues live = captureGroup();
        // The group in use is changed directly in the registers. For another group, its stash is
        // loaded, the four tuned values are laid over it, and the result is stashed before the
        // live values return. If two results name the same group, the later one wins.
        if (g != m_currentGroup)
            restoreValues(m_memory, m_groupStash[g]);
        set("ExposureTime", get(("ExposureResult" + i).c_str()));
        m_memory.setFloatValue(*feature("Gain"), static_cast<double>(get(("GainResult" + i).c_str())));
        m_memory.setFloatValue(*feature("Gamma"), m_memory.floatValue(*feature(("GammaResult" + i).c_str())));
        set("Focus", get(("FocusResult" + i).c_str()));
        if (g != m_currentGroup) {
            m_groupStash[g] = captureGroup();
            restoreValues(m_memory, live);
        }
    }
    set("AutotuneResultNum", 0);
}

// ---- OCR decode test, group change, drift ------------------------------------------------------------------------

void ReaderLogic::startDecodeTest()
{
    set("OCRROIDecodeState", 0);
    // A new test overtakes a pending one, so one result is reported, timed from the last start.
    const uint64_t g = ++m_testGeneration;
    m_service.after(kDecodeTestMs, [this, g] {
        if (g != m_testGeneration)
            return;
        bool readable = false;
        // Without a scene callback the set is empty and the test ends as not readable.
        const std::set<uint64_t> scene = m_sceneCodeTypes ? m_sceneCodeTypes() : std::set<uint64_t>{};
        for (const auto& c : kCodeTypes) {
            // One symbology that is both switched on and present in the scene is enough.
            if (get(c.feature) && scene.count(c.id))
                readable = true;
        }
        const bool failed = m_settings.failDecodeTest && m_settings.failDecodeTest->load();
        set("OCRROIDecodeState", readable && !failed ? 1 : 2);
    });
}

void ReaderLogic::startGroupChange()
{
    // The register already names the new group, but the live values belong to the old one until
    // the callback runs, so edits made meanwhile are stashed with the old group. Another change
    // within the delay restarts it, and the last choice is the one taken.
    m_switching = true;
    set("ParamGroupChangeStatus", 1);
    const uint64_t g = ++m_switchGeneration;
    m_service.after(kGroupChangeMs, [this, g] {
        if (g != m_switchGeneration)
            return;
        const uint32_t next = static_cast<uint32_t>(get("CurrentParamGroup"));
        if (next != m_currentGroup) {
            // Captured while m_currentGroup still names the old group; moving the index first
            // would store these values under the wrong one.
            m_groupStash[m_currentGroup] = captureGroup();
            m_currentGroup = next;
        }
        restoreValues(m_memory, m_groupStash[m_currentGroup]);
        set("ParamGroupChangeStatus", 0);
        m_switching = false;
    });
}

// Posts itself again after each step and goes on until the generation is raised.
void ReaderLogic::drift(uint64_t generation)
{
    if (generation != m_driftGeneration)
        return;
    // Automatic exposure and gain follow the scene's brightness: a slow swing around their mid values.
    ++m_driftStep;
    // The sine keeps exposure between 1400 and 2600 and gain between 4 and 8. The first step gives
    // sin(0.7), about 0.644, so exposure becomes 2386 and gain about 7.29.
    const double phase = std::sin(m_driftStep * 0.7);
    if (get("AutoExposure")) {
        const FeatureDef* f = feature("ExposureTime");
        m_memory.setIntValue(*f, std::clamp<int64_t>(static_cast<int64_t>(2000 + 600 * phase), f->intMin, f->intMax));
    }
    if (get("AutoGain"))
        m_memory.setFloatValue(*feature("Gain"), 6.0 + 2.0 * phase);
    // The same generation is handed on, so one increment ends the whole chain.
    m_service.after(kDriftMs, [this, generation] { drift(generation); });
}

// ---- acquisition -------------------------------------------------------------------------------------------------

void ReaderLogic::acquisitionStarted()
{
    // Each acquisition gets the full number of local images again.
    m_localFrames = 0;
    set("CaptureStopStatus", 0);
}

// With local images as the source, a count of 0 reports the capture stop right away, as no frame
// will come to trigger it.
void ReaderLogic::setLocalImages(uint32_t count)
{
    m_localImages = count;
    m_localFrames = 0;
    set("CaptureStopStatus", get("DeviceImageSource") == 1 && count == 0 ? 1 : 0);
}

void ReaderLogic::frameSent()
{
    // Counts frames from any source for the diagnostics block. The local count below grows only
    // with image source 1: with 3 images, the third frame sets the stop status. Until
    // setLocalImages() is called, the limit comes from the settings.
    ++m_framesSent;
    // A local image source runs out after its images: the reader reports the capture stop.
    if (get("DeviceImageSource") == 1 && ++m_localFrames >= m_localImages.value_or(m_settings.captureStopFrames))
        set("CaptureStopStatus", 1);
}

// Collects what the decode records depend on into one object, so their maker need not go back to
// the registers or ROI stores.
RecordSettings ReaderLogic::recordSettings() const
{
    RecordSettings s;
    for (const auto& c : kCodeTypes) {
        if (get(c.feature))
            s.codeTypes.insert(c.id);
    }
    // Slots count from 1 and may be empty. Each ROI keeps its slot number, so gaps stay visible in
    // the list.
    for (uint32_t n = 1; n <= m_codeRois.slots(); ++n) {
        if (const auto& r = m_codeRois.slot(n))
            s.codeRois.emplace_back(n, *r);
    }
    for (uint32_t n = 1; n <= m_ocrRois.slots(); ++n) {
        if (const auto& r = m_ocrRois.slot(n))
            s.ocrRois.emplace_back(n, *r);
    }
    s.ocr = get("OCR") != 0;
    GradingSwitches& g = s.grading;
    g.iso15416 = get("BarcodeEnable15416") != 0;
    g.qr15415 = get("QREnable15415") != 0;
    g.qr29158 = get("QREnable29158") != 0;
    g.mqr15415 = get("MQREnable15415") != 0;
    g.mqr29158 = get("MQREnable29158") != 0;
    g.dm15415 = get("DataMatrixEnable15415") != 0;
    g.dm29158 = get("DataMatrixEnable29158") != 0;
    g.dmAs9132 = get("DataMatrixEnableAS9132") != 0;
    g.dm16022 = get("DataMatrixEnable16022") != 0;
    g.dmSemiT10 = get("DataMatrixEnableSEMIT10") != 0;
    // Groups are indexed from 0 but reported from 1.
    s.groupNumber = m_currentGroup + 1;
    s.clockOffsetMs = m_clockOffsetMs;
    return s;
}

// ---- reboot ------------------------------------------------------------------------------------------------------

void ReaderLogic::rebootBegins()
{
    // Pending callbacks of all five procedures become stale here. They would have lowered the
    // state flags, so the flags are cleared by hand below.
    ++m_focusGeneration;
    ++m_tuneGeneration;
    ++m_testGeneration;
    ++m_switchGeneration;
    ++m_driftGeneration;
    m_focusing = m_tuning = m_switching = m_tuneResult = false;
}

// Comes back with the saved set of the project in use, so unsaved changes are lost. The status
// registers are cleared explicitly, because the procedures that would have done it were cancelled.
void ReaderLogic::rebootEnds()
{
    load(m_projects[m_currentProject].saved);
    for (const char* status : {"AutoFocusStatus", "AutotuneStatus", "OCRAutotuneStatus", "ParamGroupChangeStatus",
                               "OCRROIDecodeState", "AutotuneResultNum", "CaptureStopStatus"})
        set(status, 0);
    set("PMModified", 0);
    m_editProject = m_currentProject;
    renderProjects();
    if (get("AutoExposure") || get("AutoGain")) {
        const uint64_t g = ++m_driftGeneration;
        m_service.after(kDriftMs, [this, g] { drift(g); });
    }
}

// ---- parameter sets ----------------------------------------------------------------------------------------------

FeatureValues ReaderLogic::captureGroup() const
{
    return captureValues(m_memory, ParameterStorage::Group);
}

// A full snapshot: project-wide values, all groups and both ROI stores. It does not touch the live
// state, so it can be taken at any time after powerUp().
ParameterSet ReaderLogic::capture() const
{
    ParameterSet s;
    s.values = captureValues(m_memory, ParameterStorage::Project);
    s.groups = m_groupStash;
    s.currentGroup = m_currentGroup;
    // The stash entry of the group in use may be older than the registers, which receive the
    // edits, so the snapshot takes that group from the registers.
    s.groups[m_currentGroup] = captureGroup();
    s.codeRois = m_codeRois;
    s.ocrRois = m_ocrRois;
    return s;
}

// The counterpart of capture(). It leaves m_currentProject and PMModified alone; callers set them
// to suit the reason for loading.
void ReaderLogic::load(const ParameterSet& s)
{
    restoreValues(m_memory, s.values);
    m_groupStash = s.groups;
    // A group index beyond the stored groups falls back to the last one: index 5 with 3 groups
    // becomes 2. The set must hold at least one group.
    m_currentGroup = std::min<uint32_t>(s.currentGroup, static_cast<uint32_t>(m_groupStash.size()) - 1);
    set("CurrentParamGroup", m_currentGroup);
    restoreValues(m_memory, m_groupStash[m_currentGroup]);
    m_codeRois = s.codeRois;
    m_ocrRois = s.ocrRois;
    // The ROI registers are only a view of the stores, so replacing the stores has to be followed
    // by this.
    renderRois();
    if (get("AutoExposure") || get("AutoGain")) {
        const uint64_t g = ++m_driftGeneration;
        m_service.after(kDriftMs, [this, g] { drift(g); });
    }
}

// Adds a project without switching to it. Appending shifts no index, so the project in use and the
// one being edited stay the same. The error text is set only when false is returned.
bool ReaderLogic::addProject(Project project, std::string& error)
{
    if (m_projects.size() >= kMaxProjects) {
        error = "the reader holds " + std::to_string(kMaxProjects) + " projects";
        return false;
    }
    for (const Project& q : m_projects) {
        if (q.name == project.name) {
            error = "the reader holds a project of that name";
            return false;
        }
    }
    project.updateTime = clockSeconds();
    project.selected = false;
    m_projects.push_back(std::move(project));
    renderProjects();
    return true;
}

// Copies the project list's state into the PM registers: the text and switches come from the
// project being edited, not the one in use. Indexes are shown from 1.
void ReaderLogic::renderProjects()
{
    const Project& p = m_projects[m_editProject];
    set("PMQuantity", static_cast<int64_t>(m_projects.size()));
    set("PMCurrentIndex", m_currentProject + 1);
    set("PMEditIndex", m_editProject + 1);
    setString("PMName", p.name);
    set("PMUpdateTime", p.updateTime);
    set("PMCommandEnable", p.commandEnable ? 1 : 0);
    set("PMCommandFormat", p.commandFormat);
    setString("PMCommand", p.command);
    setString("PMCommandFeedBack", p.feedback);
    setString("PMDIInfo", p.diInfo);
    set("PMSelectedStatus", p.selected ? 1 : 0);
    setString("PMCopy", "");
}

// Judges the value now in the register against the list, without changing either. projectWritten()
// relies on this check having passed.
uint16_t ReaderLogic::checkProjectWrite(const FeatureDef& f)
{
    const std::string name = f.name;
    const int64_t edit = get("PMEditIndex");
    // Answered first, because m_editProject still names the previously edited project until the
    // write is carried out.
    if (name == "PMEditIndex")
        return edit >= 1 && edit <= static_cast<int64_t>(m_projects.size()) ? Success : InvalidParameter;
    const Project& p = m_projects[m_editProject];
    if (name == "PMName") {
        const std::string text = getString("PMName");
        if (!validProjectName(text))
            return InvalidParameter;
        for (size_t i = 0; i < m_projects.size(); ++i) {
            // The project itself is left out of the comparison, so writing its present name again
            // succeeds.
            if (i != m_editProject && m_projects[i].name == text)
                return InvalidParameter; // names tell projects apart
        }
        return Success;
    }
    if (name == "PMCopy") {
        const std::string text = getString("PMCopy");
        if (!validProjectName(text))
            return InvalidParameter;
        for (const Project& q : m_projects) {
            if (q.name == text)
                return InvalidParameter;
        }
        // The name is fine at this point; a full list is reported with a different status than a
        // bad name.
        return m_projects.size() < kMaxProjects ? Success : Error;
    }
    if (name == "PMCommand" || name == "PMCommandFeedBack") {
        std::string canonical;
        // The canonical text is thrown away here; projectWritten() derives it again and stores it.
        return normaliseProjectCommand(getString(f.name), p.commandFormat == 1, canonical) ? Success : InvalidParameter;
    }
    if (name == "PMCreate")
        return m_projects.size() < kMaxProjects ? Success : Error;
    // The project in use cannot be deleted, so at least one remains.
    if (name == "PMDeleteCurrent")
        return m_editProject != m_currentProject && m_projects.size() > 1 ? Success : AccessDenied;
    return Success;
}

// Applies the write to the project list and then renders all PM registers again, so the host reads
// back the stored state and not just what it wrote.
void ReaderLogic::projectWritten(const FeatureDef& f)
{
    const std::string name = f.name;
    // This reference becomes invalid when the list grows, so the branches that append do not use
    // it afterwards.
    Project& p = m_projects[m_editProject];
    if (name == "PMEditIndex") {
        // From the host's count to an index: 3 selects entry 2.
        m_editProject = static_cast<uint32_t>(get("PMEditIndex") - 1);
    } else if (name == "PMName") {
        p.name = getString("PMName");
    } else if (name == "PMCommandEnable") {
        p.commandEnable = get("PMCommandEnable") != 0;
    } else if (name == "PMCommandFormat") {
        p.commandFormat = get("PMCommandFormat");
    } else if (name == "PMCommand" || name == "PMCommandFeedBack") {
        std::string canonical;
        normaliseProjectCommand(getString(f.name), p.commandFormat == 1, canonical);
        (name == "PMCommand" ? p.command : p.feedback) = canonical;
    } else if (name == "PMSelectedStatus") {
        p.selected = get("PMSelectedStatus") != 0;
    } else if (name == "PMCopy") {
        // The copy takes the project's saved set. Unsaved edits in the live registers do not go
        // into it.
        Project copy = p;
        copy.name = getString("PMCopy");
        copy.updateTime = clockSeconds();
        copy.selected = false;
        copy.diInfo.clear();
        m_projects.push_back(copy);
    } else if (name == "PMCreate") {
        Project fresh;
        // Begins at the list's size plus one and counts up past names in use: with Project1 and
        // Project3 present, Project3 is tried first and Project4 is taken.
        for (uint32_t n = static_cast<uint32_t>(m_projects.size()) + 1;; ++n) {
            fresh.name = "Project" + std::to_string(n);
            if (std::none_of(m_projects.begin(), m_projects.end(),
                             [&](const Project& q) { return q.name == fresh.name; }))
                break;
        }
        fresh.saved = m_factory;
        fresh.updateTime = clockSeconds();
        m_projects.push_back(fresh);
        // The new project is the one in use, with the factory parameters: what the project in use held and had
        // not saved is gone, as the host's question before a new project says.
        load(fresh.saved);
        m_currentProject = static_cast<uint32_t>(m_projects.size()) - 1;
        m_editProject = m_currentProject;
        set("PMModified", 0);
    } else if (name == "PMSave" || name == "PMSaveAndChange") {
        // Saving goes into the project in use even if another one is being edited. For
        // PMSaveAndChange it must come before load(), which overwrites the registers being saved.
        Project& current = m_projects[m_currentProject];
        current.saved = capture();
        current.updateTime = clockSeconds();
        set("PMModified", 0);
        if (name == "PMSaveAndChange") {
            load(m_projects[m_editProject].saved);
            m_currentProject = m_editProject;
        }
    } else if (name == "PMChange") {
        // Switches without saving: the live values of the project left behind are replaced.
        load(p.saved);
        m_currentProject = m_editProject;
        set("PMModified", 0);
    } else if (name == "PMDeleteCurrent" || name == "PMDeleteAll") {
        // The choice is recorded as flags first and the list rebuilt afterwards, so indexes keep
        // their meaning during the selection.
        std::vector<bool> drop(m_projects.size(), false);
        if (name == "PMDeleteCurrent") {
            drop[m_editProject] = true;
        } else {
            for (size_t i = 0; i < m_projects.size(); ++i)
                drop[i] = m_projects[i].selected && i != m_currentProject; // the project in use stays
        }
        // Valid for the whole loop, because m_projects is replaced only after it.
        const Project* inUse = &m_projects[m_currentProject];
        std::vector<Project> kept;
        uint32_t current = 0;
        for (size_t i = 0; i < m_projects.size(); ++i) {
            if (drop[i])
                continue;
            // The project in use may move forward: with A, B, C and C in use, deleting A changes
            // its index from 2 to 1.
            if (&m_projects[i] == inUse)
                current = static_cast<uint32_t>(kept.size());
            kept.push_back(m_projects[i]);
            kept.back().selected = false;
        }
        m_projects = std::move(kept);
        m_currentProject = current;
        // If the last project was the one edited and is gone, editing moves to the new last one.
        // The list is not empty, since the project in use was kept.
        m_editProject = std::min<uint32_t>(m_editProject, static_cast<uint32_t>(m_projects.size()) - 1);
    }
    renderProjects();
}

// ---- ROIs --------------------------------------------------------------------------------------------------------

void ReaderLogic::renderRois()
{
    // Rewrites the registers of both stores on every call, whichever one changed, so callers need
    // not tell them apart.
    setString("ROIPosition", m_codeRois.currentText());
    set("ROICurrentIndex", m_codeRois.currentIndex());
    set("ROIDrawIndex", m_codeRois.drawIndex());
    set("ROIValidCount", m_codeRois.validCount());
    set("ROIMaxNum", m_codeRois.slots());
    setString("ROIInUseIndexs", m_codeRois.inUse());
    setString("OCRROIPosition", m_ocrRois.currentText());
    set("OCRROICurrentIndex", m_ocrRois.currentIndex());
    set("OCRROIDrawIndex", m_ocrRois.drawIndex());
    set("OCRROIValidCount", m_ocrRois.validCount());
    set("OCRROIMaxNum", m_ocrRois.slots());
    setString("OCRROIInUseIndexs", m_ocrRois.inUse());
}

uint16_t ReaderLogic::checkRoiWrite(const FeatureDef& f)
{
    const std::string name = f.name;
    if (name == "ROICurrentIndex" || name == "ROIDrawIndex" || name == "OCRROICurrentIndex")
        return Success; // the registers' range is the stores' range
    const bool ocr = name == "OCRROIPosition";
    const bool image = name == "ImageROIPosition";
    bool modify = false;
    RoiGeometry roi;
    // The text itself says whether it adds or modifies a ROI. The image ROI is a single value with
    // no slot to modify, so that form is refused for it.
    if (!parseRoiText(getString(f.name), ocr, modify, roi) || (image && modify))
        return InvalidParameter;
    if (image)
        return Success;
    RoiStore& store = ocr ? m_ocrRois : m_codeRois;
    // The geometry has been parsed by now; the store decides whether it can take another ROI or
    // has a current one to change.
    return modify ? store.checkModify() : store.checkAdd();
}

// Repeats the parse of checkRoiWrite() and ignores its result, so it expects a write that passed
// that check.
void ReaderLogic::roiWritten(const FeatureDef& f)
{
    const std::string name = f.name;
    bool modify = false;
    RoiGeometry roi;
    if (name == "ROIPosition" || name == "OCRROIPosition") {
        RoiStore& store = name == "ROIPosition" ? m_codeRois : m_ocrRois;
        parseRoiText(getString(f.name), name == "OCRROIPosition", modify, roi);
        if (modify)
            store.modify(roi);
        else
            store.add(roi);
        markModified();
    } else if (name == "ImageROIPosition") {
        parseRoiText(getString(f.name), false, modify, roi);
        // Kept in its register alone, written back in the common format whatever spelling the host
        // used.
        setString("ImageROIPosition", formatRoi(roi));
        markModified();
    } else if (name == "ROICurrentIndex") {
        // Moving an index changes what is shown and not what is stored, so the project is not
        // marked modified.
        m_codeRois.setCurrentIndex(get("ROICurrentIndex"));
    } else if (name == "ROIDrawIndex") {
        m_codeRois.setDrawIndex(get("ROIDrawIndex"));
    } else if (name == "OCRROICurrentIndex") {
        m_ocrRois.setCurrentIndex(get("OCRROICurrentIndex"));
    } else if (name == "ROIClearAll" || name == "ROIClearCurrent" || name == "OCRROIClearAll" ||
               name == "OCRROIClearCurrent") {
        // The name's prefix selects the store and the word All the extent, which covers the four
        // clear commands in one branch.
        RoiStore& store = name.rfind("OCR", 0) == 0 ? m_ocrRois : m_codeRois;
        if (name.find("All") != std::string::npos)
            store.clearAll();
        else
            store.clearCurrent();
        markModified();
    }
    // Needed after index moves as well: ROIPosition shows the store's current text, not the last
    // text written.
    renderRois();
}

} // namespace vykreadersim
