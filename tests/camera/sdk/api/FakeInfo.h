#pragma once

// The consumer's information of one device, as a test sets it: every text may be missing, every info key set.
// Reference-counted like the consumer's own, and freed by its last Release, so a use after the last release shows
// under AddressSanitizer.

#include <genicam/CameraInterfaces.h>

#include <QelCamDefines.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace sdktest {

class FakeInfo final : public VYKGENICAM::ICameraInfo {
public:
    FakeInfo() { ++live(); }

    int32_t GetTLType() override { return tlType; }
    int32_t GetAccessStatus() override { return accessStatus; }
    const char* GetDeviceIdentifier() override { return text(id); }
    const char* GetSerialNumber() override { return text(serial); }
    const char* GetVendorName() override { return text(vendor); }
    const char* GetModelName() override { return text(model); }
    const char* GetDisplayName() override { return text(display); }
    const char* GetUserDefinedName() override { return text(userName); }
    const char* GetDeviceVersion() override { return text(version); }
    uint64_t GetTimestampFrequency() override { return 1000000000; }
    const char* GetExtInfo(int32_t key) override
    {
        const auto it = ext.find(key);
        return it == ext.end() ? nullptr : it->second.c_str();
    }
    void Release() override
    {
        if (--m_refs == 0)
            delete this;
    }

    // One more reference, for a discovery that hands the object out.
    FakeInfo* Ref()
    {
        ++m_refs;
        return this;
    }
    static std::atomic<int>& live()
    {
        static std::atomic<int> count{0};
        return count;
    }

    int32_t tlType = QelCam_TLType_Gige;
    int32_t accessStatus = 1;
    std::optional<std::string> id, serial, vendor, model, display, userName, version;
    std::map<int32_t, std::string> ext;

private:
    ~FakeInfo() { --live(); }
    static const char* text(const std::optional<std::string>& value) { return value ? value->c_str() : nullptr; }
    std::atomic<int> m_refs{1};
};

// A GigE device of the given serial, its id "gige-<serial>".
inline FakeInfo* GigeInfo(const std::string& serial, const std::string& model = "LxD2-M05")
{
    auto* info = new FakeInfo;
    info->id = "gige-" + serial;
    info->serial = serial;
    info->vendor = "VYK";
    info->model = model;
    info->display = "VYK " + model + " (" + serial + ")";
    info->version = "1.0.0";
    info->userName = "";
    return info;
}

// Holds a list of infos and hands out new references of them as a discovery would.
class FakeDiscovery {
public:
    ~FakeDiscovery() { Set({}); }
    void Set(std::vector<FakeInfo*> infos)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (FakeInfo* info : m_infos)
            info->Release();
        m_infos = std::move(infos);
    }
    // What a discovery finds; records the mask it was asked for.
    std::vector<VYKGENICAM::ICameraInfo*> Found(uint64_t mask)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        lastMask = mask;
        std::vector<VYKGENICAM::ICameraInfo*> found;
        for (FakeInfo* info : m_infos)
            found.push_back(info->Ref());
        return found;
    }
    uint64_t lastMask = 0;

private:
    std::mutex m_mutex;
    std::vector<FakeInfo*> m_infos;
};

} // namespace sdktest
