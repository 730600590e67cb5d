#include "internal/CameraInfo.h"

#include <mutex>
#include <unordered_set>

namespace VYKGENICAM {

namespace {

// Every information object alive, so that a shutdown can cut their links to the producers it unloads.
struct LiveInfos {
    std::mutex mutex;
    std::unordered_set<CCameraInfo*> infos;
};

LiveInfos& liveInfos()
{
    // Never destroyed: infos may outlive static destruction in a caller's own static objects.
    static LiveInfos* live = new LiveInfos;
    return *live;
}

} // namespace

CCameraInfo::CCameraInfo(CCti* producer) : CRef(1), m_producer(producer)
{
    std::lock_guard<std::mutex> lock(liveInfos().mutex);
    liveInfos().infos.insert(this);
}

CCameraInfo::~CCameraInfo()
{
    std::lock_guard<std::mutex> lock(liveInfos().mutex);
    liveInfos().infos.erase(this);
}

const char* CCameraInfo::GetExtInfo(int32_t key)
{
    auto it = m_extInfo.find(key);
    return it == m_extInfo.end() ? nullptr : it->second.c_str();
}

bool CCameraInfo::IsSameCamera(CCameraInfo* other)
{
    if (!other || m_tlType == TLType_CLCamOnly || Producer() != other->Producer() || m_tlType != other->m_tlType)
        return false;
    if (m_deviceId != other->m_deviceId || m_serialNumber != other->m_serialNumber ||
        m_vendorName != other->m_vendorName || m_modelName != other->m_modelName)
        return false;
    if (m_tlType != TLType_GEV)
        return true;
    for (int32_t key : {InfoKey_CameraIp, InfoKey_CameraMac, InfoKey_AdapterIp}) {
        const char* mine = GetExtInfo(key);
        const char* theirs = other->GetExtInfo(key);
        if ((mine == nullptr) != (theirs == nullptr))
            return false;
        if (mine && std::string(mine) != theirs)
            return false;
    }
    return true;
}

void CCameraInfo::DetachAll()
{
    std::lock_guard<std::mutex> lock(liveInfos().mutex);
    for (CCameraInfo* info : liveInfos().infos) {
        info->m_producer = nullptr;
        info->m_interfacePort = nullptr;
    }
}

} // namespace VYKGENICAM
