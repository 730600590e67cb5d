/*
 * Turns a stored project into JSON and back. Both ways pass register bytes through a scratch
 * DeviceMemory, so its typed accessors do the conversion and the reader's own memory stays out of
 * it. Reading back goes through the features, the groups, the ROIs and the switch command in that
 * order; each helper fills error and returns false at the first thing it refuses.
 */
#include "ProjectTransfer.h"

#include <cmath>
#include <memory>

namespace vykreadersim {

namespace {

// Typed values of raw register bytes: the bytes go through a scratch memory that knows the features' layouts.
Json::Value typed(DeviceMemory& scratch, const FeatureDef& f, const std::vector<uint8_t>& bytes)
{
    // The bytes are written before each read, so whatever an earlier feature or group left at this
    // address does not matter.
    scratch.writeRaw(f.address, bytes.data(), static_cast<uint32_t>(bytes.size()));
    switch (f.type) {
    case FeatureType::Float:
        return scratch.floatValue(f);
    case FeatureType::String:
        return scratch.stringValue(f);
    case FeatureType::Enumeration: {
        const int64_t v = scratch.intValue(f);
        for (uint32_t i = 0; i < f.entryCount; ++i) {
            if (f.entries[i].value == v)
                return f.entries[i].name;
        }
        // A value without an entry still goes out, as its number.
        return Json::Int64(v);
    }
    default:
        return Json::Int64(scratch.intValue(f));
    }
}

Json::Value features(DeviceMemory& scratch, const FeatureValues& values)
{
    Json::Value out(Json::objectValue);
    for (const auto& [f, bytes] : values)
        out[f->name] = typed(scratch, *f, bytes);
    return out;
}

// The register bytes of a value of the file, when it is one the feature takes.
bool raw(DeviceMemory& scratch, const FeatureDef& f, const Json::Value& v, std::vector<uint8_t>& bytes,
         std::string& error)
{
    const std::string name = f.name;
    switch (f.type) {
    case FeatureType::Float: {
        // The type comes first because asDouble() throws on a value it cannot convert. NaN would
        // pass both range comparisons, so isfinite() has to catch it.
        if (!v.isNumeric() || !std::isfinite(v.asDouble()) || v.asDouble() < f.floatMin || v.asDouble() > f.floatMax) {
            error = name + ": not a number in its range";
            return false;
        }
        scratch.setFloatValue(f, v.asDouble());
        break;
    }
    case FeatureType::String:
        // One byte of the field stays free: a feature of 16 bytes takes a text of up to 15.
        if (!v.isString() || v.asString().size() >= f.length || v.asString().find('\0') != std::string::npos) {
            error = name + ": not a text that fits";
            return false;
        }
        scratch.setStringValue(f, v.asString());
        break;
    case FeatureType::Enumeration: {
        bool found = false;
        // A value that is not a string skips the loop, so a number is not compared with the entry
        // names as text.
        for (uint32_t i = 0; i < f.entryCount && v.isString(); ++i) {
            if (v.asString() == f.entries[i].name) {
                scratch.setIntValue(f, f.entries[i].value);
                found = true;
            }
        }
        if (!found) {
            error = name + ": not one of its entries";
            return false;
        }
        break;
    }
    case FeatureType::Integer:
    case FeatureType::Boolean: {
        // Booleans are the integers 0 and 1, as typed() writes them; a JSON true or false is no
        // Int64 and is refused.
        const int64_t lo = f.type == FeatureType::Boolean ? 0 : f.intMin;
        const int64_t hi = f.type == FeatureType::Boolean ? 1 : f.intMax;
        if (!v.isInt64() || v.asInt64() < lo || v.asInt64() > hi) {
            error = name + ": not an integer in its range";
            return false;
        }
        scratch.setIntValue(f, v.asInt64());
        break;
    }
    default:
        error = name + ": not a value a project keeps";
        return false;
    }
    // Scratch now holds the value in the feature's own layout, and these bytes are what the
    // project stores.
    bytes.resize(f.length);
    scratch.readRaw(f.address, bytes.data(), f.length);
    return true;
}

// Takes complete sets only: out starts with an entry for each feature of this storage class, the
// members of the object overwrite theirs, and the last loop looks for entries the object did not
// name.
bool featureSet(DeviceMemory& scratch, const Json::Value& object, ParameterStorage storage, FeatureValues& out,
                std::string& error)
{
    if (!object.isObject()) {
        error = "features are not an object";
        return false;
    }
    // Every feature the project keeps, and nothing else.
    out = captureValues(scratch, storage);
    for (const std::string& name : object.getMemberNames()) {
        const FeatureDef* f = findFeature(name);
        if (!f || f->storage != storage) {
            error = name + ": not a feature a project keeps here";
            return false;
        }
        if (!raw(scratch, *f, object[name], out[f], error))
            return false;
    }
    // Without this check a missing feature would keep the bytes scratch happened to hold, for a
    // group perhaps those of the group before it.
    for (const auto& [f, bytes] : out) {
        if (!object.isMember(f->name)) {
            error = std::string(f->name) + " is missing";
            return false;
        }
    }
    return true;
}

// Slots count from 1 and empty ones are left out, so each entry carries its number: ROIs in slots
// 1 and 3 give two entries, marked 1 and 3.
Json::Value rois(const RoiStore& store)
{
    Json::Value out(Json::arrayValue);
    for (uint32_t n = 1; n <= store.slots(); ++n) {
        if (const auto& r = store.slot(n)) {
            Json::Value e(Json::objectValue);
            e["slot"] = n;
            e["roi"] = formatRoi(*r);
            out.append(e);
        }
    }
    return out;
}

// The store must already have its final number of slots, which bounds both the list and the slot
// numbers. It may be left half filled on failure; the caller then drops the whole project.
bool roisFrom(const Json::Value& list, bool ocr, RoiStore& store, std::string& error)
{
    if (!list.isArray() || list.size() > store.slots()) {
        error = "ROIs are not a list that fits";
        return false;
    }
    store.clearAll();
    for (const Json::Value& e : list) {
        bool modify = false;
        RoiGeometry roi;
        // The type tests stand before the conversions that rely on them. A text that parses as a
        // modification is refused too, and the last test finds a slot that an earlier entry has
        // already filled.
        if (!e.isObject() || !e["slot"].isUInt() || e["slot"].asUInt() < 1 || e["slot"].asUInt() > store.slots() ||
            !e["roi"].isString() || !parseRoiText(e["roi"].asString(), ocr, modify, roi) || modify ||
            store.slot(e["slot"].asUInt())) {
            error = "a ROI that is not one, or a slot twice";
            return false;
        }
        // The draw index is set before each add, so the ROI goes to the slot the entry names and
        // gaps between slots survive.
        store.setDrawIndex(e["slot"].asUInt());
        store.add(roi);
    }
    return true;
}

} // namespace

// The name, updateTime, diInfo and selected are not among the values; projectFromValues() gets the
// name from its caller and leaves the other three at their defaults.
Json::Value projectValues(const Project& p)
{
    auto scratch = std::make_unique<DeviceMemory>();
    Json::Value out(Json::objectValue);
    out["features"] = features(*scratch, p.saved.values);
    Json::Value groups(Json::arrayValue);
    for (const FeatureValues& g : p.saved.groups)
        groups.append(features(*scratch, g));
    out["groups"] = groups;
    out["currentGroup"] = p.saved.currentGroup;
    out["codeRois"] = rois(p.saved.codeRois);
    out["ocrRois"] = rois(p.saved.ocrRois);
    Json::Value command(Json::objectValue);
    command["enable"] = p.commandEnable;
    command["format"] = Json::Int64(p.commandFormat);
    command["command"] = p.command;
    command["feedback"] = p.feedback;
    out["command"] = command;
    return out;
}

// The project is built in p and moved to out as the last step, so out is unchanged on failure. A
// missing member reads as null through the const operator[] and then fails its type check.
bool projectFromValues(const Json::Value& v, const std::string& name, Project& out, std::string& error)
{
    if (!v.isObject()) {
        error = "the values are not an object";
        return false;
    }
    auto scratch = std::make_unique<DeviceMemory>();
    Project p;
    p.name = name;
    if (!validProjectName(name)) {
        error = "not a project name the reader takes";
        return false;
    }
    if (!featureSet(*scratch, v["features"], ParameterStorage::Project, p.saved.values, error))
        return false;
    const Json::Value& groups = v["groups"];
    const FeatureDef* groupFeature = findFeature("CurrentParamGroup");
    // Without the feature the count is 0, and then no currentGroup passes the test further down.
    const uint32_t groupCount = groupFeature ? groupFeature->entryCount : 0;
    if (!groups.isArray() || groups.size() != groupCount) {
        error = "not the reader's parameter groups";
        return false;
    }
    for (const Json::Value& g : groups) {
        FeatureValues values;
        if (!featureSet(*scratch, g, ParameterStorage::Group, values, error))
            return false;
        p.saved.groups.push_back(std::move(values));
    }
    // Groups count from 0 here: with four groups, 0 to 3 pass.
    if (!v["currentGroup"].isUInt() || v["currentGroup"].asUInt() >= groupCount) {
        error = "not a group in use";
        return false;
    }
    p.saved.currentGroup = v["currentGroup"].asUInt();
    const FeatureDef* codeSlots = findFeature("ROIMaxNum");
    const FeatureDef* ocrSlots = findFeature("OCRROIMaxNum");
    // The stores get their size before roisFrom() runs, because it checks against slots(). 200 and
    // 5 apply only when the features are not found.
    p.saved.codeRois = RoiStore(static_cast<uint32_t>(codeSlots ? codeSlots->intDefault : 200));
    p.saved.ocrRois = RoiStore(static_cast<uint32_t>(ocrSlots ? ocrSlots->intDefault : 5));
    if (!roisFrom(v["codeRois"], false, p.saved.codeRois, error) ||
        !roisFrom(v["ocrRois"], true, p.saved.ocrRois, error))
        return false;
    const Json::Value& c = v["command"];
    if (!c.isObject() || !c["enable"].isBool() || !c["format"].isInt64() || !c["command"].isString() ||
        !c["feedback"].isString()) {
        error = "not a switch command";
        return false;
    }
    p.commandEnable = c["enable"].asBool();
    p.commandFormat = c["format"].asInt64();
    const bool hex = p.commandFormat == 1;
    // Format 0 is text and 1 is hexadecimal; any other number stops here before the texts are
    // looked at. The normalised form is what the project keeps, so a hexadecimal "12345" in the
    // file is stored as "123405".
    if ((p.commandFormat != 0 && p.commandFormat != 1) ||
        !normaliseProjectCommand(c["command"].asString(), hex, p.command) ||
        !normaliseProjectCommand(c["feedback"].asString(), hex, p.feedback)) {
        error = "not a switch command the reader takes";
        return false;
    }
    out = std::move(p);
    return true;
}

} // namespace vykreadersim
