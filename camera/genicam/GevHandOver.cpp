// The acquisition parameters a GigE Vision camera hands to the suite's producer before each start, through the
// producer's extension functions: scan type, line-start trigger, frame rate, exposure time and packet delay.
#include "internal/CameraRegistry.h"
#include "internal/GevCamera.h"

#include <genapi/GenApi.h>

namespace VYKGENICAM {

namespace {

// Runs one step; a GenICam exception inside it sends 0.
template <class Value, class Step, class Send> void handOver(Step step, Send send)
{
    // The zero value is also what is sent when the step throws, so the producer gets a value for
    // each parameter and does not keep one from an earlier start.
    Value value{};
    try {
        value = step();
    } catch (const GenICam::GenericException&) {
        value = Value{};
    }
    // Outside the try block: only failures of reading the camera are turned into 0.
    send(value);
}

uint32_t triggerSelector(GenApi::INodeMap* map)
{
    // TriggerMode shows the mode of whichever trigger the selector points at. The selector is
    // therefore moved to LineStart for the reading and put back afterwards.
    GenApi::CEnumerationPtr selector = map->GetNode("TriggerSelector");
    if (!selector.IsValid())
        return 0;
    GenApi::IEnumEntry* current = selector->GetCurrentEntry(true, true);
    const GenApi::gcstring remembered = current ? current->GetSymbolic() : GenApi::gcstring();
    auto restore = [&] {
        // An empty name means that no current entry could be read, so there is nothing to put
        // back.
        if (!remembered.empty())
            selector->FromString(remembered, true);
    };
    uint32_t on = 0;
    try {
        selector->FromString("LineStart", true);
        GenApi::CEnumerationPtr mode = map->GetNode("TriggerMode");
        if (mode.IsValid()) {
            GenApi::IEnumEntry* entry = mode->GetCurrentEntry(true, true);
            on = entry && entry->GetSymbolic() == "On" ? 1 : 0;
        }
    } catch (const GenICam::GenericException&) {
        // The camera keeps the selector it had, also when the probe failed half-way.
        try {
            restore();
        } catch (const GenICam::GenericException&) {
        }
        // Passed on so that handOver sends 0, as for a camera that has no LineStart entry.
        throw;
    }
    restore();
    return on;
}

float frameRate(GenApi::INodeMap* map, bool lineScan)
{
    // A line-scan camera builds a frame from Height lines, so its frame rate is the line rate
    // divided by the height: 10000 lines per second at height 500 give 20. A height of 0 gives 0
    // instead of a division by zero.
    if (lineScan) {
        GenApi::CIntegerPtr height = map->GetNode("Height");
        GenApi::CFloatPtr lineRate = map->GetNode("ResultingLineRate");
        if (!height.IsValid() || !lineRate.IsValid())
            return 0;
        const auto lines = static_cast<int32_t>(height->GetValue(true, true));
        const auto rate = static_cast<float>(lineRate->GetValue(true, true));
        return lines != 0 ? rate / static_cast<float>(lines) : 0.0f;
    }
    // Cameras differ in the node's name; the first one that exists as a float is used.
    for (const char* name : {"ResultingFrameRateAbs", "ResultingFrameRate"}) {
        GenApi::CFloatPtr rate = map->GetNode(name);
        if (rate.IsValid())
            return static_cast<float>(rate->GetValue(true, true));
    }
    return 0;
}

float exposureTime(GenApi::INodeMap* map)
{
    // The first name found in the map settles the answer: a node that is not a float gives 0 and
    // the later names are not tried.
    for (const char* name : {"ExposureTime", "ExposureTimeAbs", "ExposureTimeRaw"}) {
        GenApi::INode* node = map->GetNode(name);
        if (!node)
            continue;
        GenApi::CFloatPtr value = node;
        return value.IsValid() ? static_cast<float>(value->GetValue(true, true)) : 0.0f;
    }
    return 0;
}

} // namespace

void CGevCamera::HandOverParameters()
{
    CCameraRegistry* registry = Registry();
    GenApi::INodeMap* map = m_cameraPort ? m_cameraPort->GetNodeMap() : nullptr;
    // Nothing is sent unless the registry reports the whole set of extension functions, so the
    // calls below need no check of their own.
    if (!registry || !map || !registry->GigE().Complete())
        return;
    const GigEExtensions& gige = registry->GigE();
    const uint32_t address = m_address;
    bool lineScan = false;
    // This step has to stay first: it sets lineScan, which the frame-rate step reads to choose its
    // formula.
    handOver<uint32_t>(
        [&] {
            lineScan = map->GetNode("AcquisitionLineRate") != nullptr;
            return lineScan ? 1u : 0u;
        },
        [&](uint32_t v) { gige.scanType(address, v); });
    handOver<uint32_t>([&] { return triggerSelector(map); }, [&](uint32_t v) { gige.triggerSelector(address, v); });
    handOver<float>([&] { return frameRate(map, lineScan); }, [&](float v) { gige.frameRate(address, v); });
    handOver<float>([&] { return exposureTime(map); }, [&](float v) { gige.exposureTime(address, v); });
    handOver<uint32_t>(
        [&] {
            GenApi::CIntegerPtr delay = map->GetNode("GevSCPD");
            return delay.IsValid() ? static_cast<uint32_t>(delay->GetValue(true, true)) : 0u;
        },
        [&](uint32_t v) { gige.packetDelay(address, v); });
}

} // namespace VYKGENICAM
