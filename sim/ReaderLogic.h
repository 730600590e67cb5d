#pragma once

#include "DeviceMemory.h"
#include "ParameterSets.h"
#include "Records.h"
#include "ReaderService.h"
#include "RoiStore.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vykreadersim {

// The reader's behaviour behind its features: the command state machines (auto focus, auto tune, OCR decode test,
// parameter group change), the project store, the ROI stores, the clock, values that drift under automatic
// exposure and gain, the capture stop of a local image source and the unsaved-parameters flag. Every member is
// called with the reader's lock held; timed steps run on the reader's service thread, under the same lock.
class ReaderLogic {
public:
    struct Settings {
        uint32_t rebootMs = 3000;              // silent time of a reboot (reader milliseconds)
        uint32_t captureStopFrames = 20;       // frames from a local image source before the capture stops
        std::atomic<bool>* failTune = nullptr; // knobs, read when a procedure decides its outcome
        std::atomic<bool>* failDecodeTest = nullptr;
        std::atomic<bool>* failFocus = nullptr;
    };

    ReaderLogic(DeviceMemory& memory, ReaderService& service, Settings settings);

    // After the reader's power-up values are in memory (presets applied): the factory parameter set, project 1.
    void powerUp();

    uint16_t checkWrite(const FeatureDef& f);
    void featureWritten(const FeatureDef& f);
    // Before a host read of [address, address + length): values that change by themselves (the clock).
    void beforeRead(uint32_t address, uint32_t length);

    uint32_t states() const;
    void acquisitionStarted();
    void frameSent(); // one frame left while acquiring
    // A local image source with this many pictures: the capture stops after the last (without a picture folder
    // the reader stops after captureStopFrames).
    void setLocalImages(uint32_t count);
    RecordSettings recordSettings() const;
    // The code types the reader's scenes hold (the OCR decode test's verdict: can it read one that is on?).
    void setSceneCodeTypes(std::function<std::set<uint64_t>()> types) { m_sceneCodeTypes = std::move(types); }

    // Reboot: every procedure ends now; back from the reboot the project in use has its saved values again.
    void rebootBegins();
    void rebootEnds();

    int64_t clockSeconds() const;
    // Project transfer: the project PMEditIndex selects, as saved; a checked project added to the store (false when
    // the store is full or holds a project of that name).
    const Project& editProject() const { return m_projects[m_editProject]; }
    bool addProject(Project project, std::string& error);
    int64_t clockMs() const;     // the reader's clock, ms since 1970
    void setClockMs(int64_t ms); // a clock source (NTP) sets it

private:
    const FeatureDef* feature(const char* name) const;
    int64_t get(const char* name) const;
    void set(const char* name, int64_t value);
    void setString(const char* name, const std::string& value);
    std::string getString(const char* name) const;
    uint32_t groupCount() const;

    // Procedures.
    void startFocus();
    void focusStep(uint64_t generation, int remaining);
    void stopFocus();
    void startTune(bool ocr);
    void tuneStage(uint64_t generation, bool ocr, int stage);
    void stopTune(bool ocr);
    void finishTune(bool ocr, bool confirm);
    void startDecodeTest();
    void startGroupChange();
    void drift(uint64_t generation);
    void markModified();
    uint32_t stopDelay(uint32_t readerMs) const;

    // Parameter sets and projects.
    ParameterSet capture() const;
    void load(const ParameterSet& set);
    FeatureValues captureGroup() const;
    void renderProjects();
    void renderRois();
    uint16_t checkProjectWrite(const FeatureDef& f);
    void projectWritten(const FeatureDef& f);
    uint16_t checkRoiWrite(const FeatureDef& f);
    void roiWritten(const FeatureDef& f);

    DeviceMemory& m_memory;
    ReaderService& m_service;
    Settings m_settings;

    int64_t m_clockOffsetMs = 0;
    std::function<std::set<uint64_t>()> m_sceneCodeTypes;

    bool m_focusing = false;
    uint64_t m_focusGeneration = 0;
    bool m_tuning = false;
    bool m_tuneOcr = false;
    uint64_t m_tuneGeneration = 0;
    FeatureValues m_beforeTune; // the group's values before a tune, for a stop or a cancel
    bool m_tuneResult = false;  // a finished tune awaits confirmation or cancellation
    uint64_t m_testGeneration = 0;
    bool m_switching = false;
    uint64_t m_switchGeneration = 0;
    uint64_t m_driftGeneration = 0;
    uint32_t m_driftStep = 0;
    uint32_t m_localFrames = 0;
    std::optional<uint32_t> m_localImages;
    uint32_t m_framesSent = 0;
    std::chrono::steady_clock::time_point m_powerUp;

    uint32_t m_currentGroup = 0;
    std::vector<FeatureValues> m_groupStash; // values of the groups not in use
    RoiStore m_codeRois{200};
    RoiStore m_ocrRois{5};
    ParameterSet m_factory;
    std::vector<Project> m_projects;
    uint32_t m_currentProject = 0; // from 0
    uint32_t m_editProject = 0;
};

} // namespace vykreadersim
