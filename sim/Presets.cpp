#include "vykreadersim/VirtualReader.h"

namespace vykreadersim {

namespace {

// A model name has six parts: family, group key, sensor, lens, light, interface letters (E Ethernet, U USB, B
// bus, W wireless); the discovery's full type keeps family, key, sensor and letters.
struct Preset {
    const char* name;
    const char* family;
    const char* key;
    const char* sensor;
    const char* lens; // LensType entry
    const char* lensCode;
    int lightChannels;
    const char* modelType; // DeviceModelType
    const char* scenario;  // DeviceUsageScenario entry
    const char* letters;
};

const Preset kPresets[] = {
    {"barcode", "LxD2", "M05", "12", "Liquid", "LQ", 2, "K5", "BarcodeReader", "E"},
    {"ocr", "LxD2", "O12", "12", "Liquid", "LQ", 2, "M4", "OCR", "EU"},
    {"fixed", "LxS1", "F02", "08", "Fixed", "FX", 1, "", "BarcodeReader", "E"},
    {"quad", "LxD1", "C04", "16", "C Port", "CP", 4, "", "BarcodeReader", "EB"},
    {"t6", "LxF2", "T06", "05", "Manual", "MN", 3, "T6", "BarcodeReader", "E"},
    {"m8", "LxF3", "M08", "05", "Liquid", "LQ", 3, "M8", "BarcodeReader", "EW"},
    {"semiconductor", "LxW1", "S01", "05", "Liquid", "LQ", 2, "K5", "Semiconductor", "W"},
};

} // namespace

std::string deviceVersionText(const ReaderIdentity& identity, const std::string& firmware)
{
    if (!identity.deviceVersion.empty())
        return identity.deviceVersion;
    // The main program shows the picture named by the part after the last "_": family and group key.
    const std::string& model = identity.model;
    const auto first = model.find('-');
    const auto second = first == std::string::npos ? std::string::npos : model.find('-', first + 1);
    return firmware + "_" + model.substr(0, second);
}

std::vector<std::string> readerPresets()
{
    std::vector<std::string> names;
    for (const Preset& p : kPresets)
        names.emplace_back(p.name);
    return names;
}

bool applyPreset(ReaderConfig& config, const std::string& name)
{
    for (const Preset& p : kPresets) {
        if (name != p.name)
            continue;
        ReaderIdentity& id = config.identity;
        const std::string family = p.family, key = p.key, sensor = p.sensor;
        id.model = family + "-" + key + "-" + sensor + "-" + p.lensCode + "-" + (*p.modelType ? p.modelType : "1") +
                   "-" + p.letters;
        id.productType = id.model;
        id.deviceType = "VYK-" + family;
        id.deviceFullType = "VYK-" + family + "-" + key + "-" + sensor + "-" + p.letters;
        id.serial = "E24" + key + "000001";
        id.deviceVersion.clear(); // follows the firmware, with this model's picture
        config.powerUp["LensType"] = p.lens;
        config.powerUp["LightChannelNum"] = std::to_string(p.lightChannels);
        config.powerUp["DeviceModelType"] = p.modelType;
        config.powerUp["DeviceUsageScenario"] = p.scenario;
        if (std::string(p.scenario) == "OCR")
            config.powerUp["OCR"] = "1";
        return true;
    }
    return false;
}

} // namespace vykreadersim
