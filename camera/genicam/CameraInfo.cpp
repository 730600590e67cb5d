#include "internal/CameraInfo.h"

#include <mutex>
#include <unordered_set>
#include <utility>

namespace VYKGENICAM {

namespace {

// Every information object alive, so that a shutdown can cut their links to the producers it unloads.
struct LiveInfos {
    std::mutex mutex;
    std::unordered_set<CCameraInfo*> infos;
};

// Made as the library loads and freed by its unload work, never by static destruction: infos may outlive that in a
// caller's own static objects. An unload by the application takes this pointer away with the library's data, so
// the block cannot be left to the end of the process. An object released after the unload work finds none.
LiveInfos* g_live = nullptr;

__attribute__((constructor)) void MakeLiveInfos()
{
    g_live = new LiveInfos;
}

__attribute__((destructor)) void FreeLiveInfos()
{
    delete std::exchange(g_live, nullptr);
}

} // namespace

CCameraInfo::CCameraInfo(CCti* producer) : CRef(1), m_producer(producer)
{
    if (!g_live)
        return;
    std::lock_guard<std::mutex> lock(g_live->mutex);
    g_live->infos.insert(this);
}

CCameraInfo::~CCameraInfo()
{
    if (!g_live)
        return;
    std::lock_guard<std::mutex> lock(g_live->mutex);
    g_live->infos.erase(this);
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
    if (!g_live)
        return;
    std::lock_guard<std::mutex> lock(g_live->mutex);
    for (CCameraInfo* info : g_live->infos) {
        info->m_producer = nullptr;
        info->m_interfacePort = nullptr;
    }
}

} // namespace VYKGENICAM
