#pragma once

#include "DeviceMemory.h"
#include "RoiStore.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vykreadersim {

// Register bytes of the features a parameter set keeps.
using FeatureValues = std::map<const FeatureDef*, std::vector<uint8_t>>;

FeatureValues captureValues(const DeviceMemory& memory, ParameterStorage storage);
void restoreValues(DeviceMemory& memory, const FeatureValues& values);

// Everything a project keeps: its own values, the values of each parameter group, which group is in use, and the
// ROI stores.
struct ParameterSet {
    FeatureValues values;
    std::vector<FeatureValues> groups;
    uint32_t currentGroup = 0; // from 0
    RoiStore codeRois;
    RoiStore ocrRois;
};

// One project of the reader's store.
struct Project {
    std::string name;
    ParameterSet saved;
    int64_t updateTime = 0; // seconds since 1970, reader clock
    bool commandEnable = false;
    int64_t commandFormat = 0; // value of PMCommandFormat
    std::string command, feedback, diInfo;
    bool selected = false;
};

// The checks of the reader's project texts. Names: 1 to 48 UTF-8 bytes, none of \ / : * ? " < > | and no
// control characters. Switch commands and replies: up to 16 letters and digits as text, or up to 32 hexadecimal
// digits, an odd count padded with '0' before the last digit ("ABC" -> "AB0C"). False for text they refuse.
bool validProjectName(const std::string& name);
bool normaliseProjectCommand(const std::string& text, bool hex, std::string& out);

} // namespace vykreadersim
