/*
 * Finds the producer libraries, loads each on first use and runs discovery over them, in parallel
 * when there are several. Names come from the configuration file if it can be read, otherwise from
 * the .cti files in the module folder. Loaded producers and failed names are kept under one lock
 * for the manager's lifetime, while discovery itself runs outside it. The manager also owns the
 * camera registry, and at shutdown it cuts cameras and infos loose before it unloads any producer.
 */
#include "internal/CtiManager.h"

#include "internal/CameraInfo.h"
#include "internal/Cti.h"
#include "internal/GevCti.h"
#include "internal/ModuleFolder.h"
#include "internal/SerialProbe.h"

// An ANSI instance without character conversion reads the one value it needs.
#define SI_NO_CONVERSION
#include <SimpleIni.h>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace VYKGENICAM {

namespace {

// A producer is a plain file name of the consumer's folder: no separator and no way up.
bool plainFileName(const std::string& name)
{
    // Refuses "../x.cti" and "sub/x.cti"; a name such as "a..cti" is refused as well.
    return name.find('/') == std::string::npos && name.find("..") == std::string::npos;
}

} // namespace

CCtiManager::CCtiManager() : m_registry(std::make_unique<CCameraRegistry>())
{
    CSimpleIniA ini(false, false, false);
    const std::string path = ModuleFolder() + "DiscoveryCfg.ini";
    // Negative results are errors. A file that loads but has no CtiNames still counts as
    // configuration, so the folder is not searched then.
    if (ini.LoadFile(path.c_str()) >= 0) {
        m_configLoaded = true;
        const std::string names = ini.GetValue("User", "CtiNames", "");
        // Empty pieces stay: an empty value names one empty producer, which then fails to load.
        size_t start = 0;
        for (;;) {
            const size_t semicolon = names.find(';', start);
            // For "A.cti;B.cti" the first pass takes 5 characters from 0 and moves to 6. In the
            // last pass the semicolon is npos, so the count is huge and substr stops at the end of
            // the text, giving "B.cti".
            m_configured.push_back(names.substr(start, semicolon - start));
            if (semicolon == std::string::npos)
                break;
            start = semicolon + 1;
        }
    }
}

CCtiManager::~CCtiManager()
{
    // Cameras and infos can outlive the manager in a caller's hands, so their links are cut while
    // the producers still exist. The registry follows, which stops the status callbacks, and the
    // producers go last.
    m_registry->DetachAll();
    CCameraInfo::DetachAll();
    m_registry.reset();
    std::lock_guard<std::mutex> lock(m_lock);
    m_producers.clear();
    m_failed.clear();
    m_configured.clear();
}

std::vector<std::string> CCtiManager::ProducerList()
{
    if (m_configLoaded)
        return m_configured;
    std::vector<std::string> names;
    std::error_code error;
    // With the error code, a folder that cannot be opened gives an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(ModuleFolder(), error)) {
        const std::string name = entry.path().filename().string();
        const size_t dot = name.rfind('.');
        // The last dot must start exactly ".cti": "cam.cti" has 7 characters and its dot at 3, and
        // 7 - 3 = 4. The comparison is case-sensitive, so "cam.CTI" is skipped.
        if (dot == std::string::npos || name.size() - dot != 4 || name.compare(dot, 4, ".cti") != 0)
            continue;
        std::error_code statError;
        if (entry.is_directory(statError))
            continue;
        names.push_back(name);
    }
    // Directory order is unspecified; sorting makes the order of producers, and so of the cameras
    // found, repeatable.
    std::sort(names.begin(), names.end());
    return names;
}

CCti* CCtiManager::GetProducer(const std::string& name)
{
    // Held through Load as well, so two threads cannot load the same producer twice. The returned
    // pointer is borrowed from the map.
    std::lock_guard<std::mutex> lock(m_lock);
    auto it = m_producers.find(name);
    if (it != m_producers.end())
        return it->second.get();
    if (m_failed.count(name))
        return nullptr;
    std::unique_ptr<CCti> producer;
    if (plainFileName(name)) {
        producer =
            name.find("GEVTL") != std::string::npos ? std::make_unique<CGevCti>(name) : std::make_unique<CCti>(name);
        if (!producer->Load())
            producer.reset();
    }
    if (!producer) {
        // A failure is remembered, so this manager does not try the name again.
        m_failed.insert(name);
        return nullptr;
    }
    CCti* loaded = producer.get();
    m_producers.emplace(name, std::move(producer));
    return loaded;
}

std::vector<ICameraInfo*> CCtiManager::Discover(const std::vector<CCti*>& producers)
{
    std::vector<ICameraInfo*> result;
    // A single producer runs on the caller's thread. An empty list takes the path below, starts no
    // thread and returns nothing.
    if (producers.size() == 1) {
        producers.front()->Discover(&result);
        return result;
    }
    std::vector<std::vector<ICameraInfo*>> lists(producers.size());
    std::vector<std::thread> threads;
    threads.reserve(producers.size());
    // Each thread fills only its own list, so no lock is needed. The index is captured by value
    // because the loop goes on changing it; the lists outlive the threads, which are joined below.
    for (size_t i = 0; i < producers.size(); ++i)
        threads.emplace_back([&, i] { producers[i]->Discover(&lists[i]); });
    for (size_t i = 0; i < producers.size(); ++i) {
        // Joining in index order keeps the result in producer order, whichever thread finishes
        // first.
        threads[i].join();
        result.insert(result.end(), lists[i].begin(), lists[i].end());
    }
    return result;
}

std::vector<ICameraInfo*> CCtiManager::Discovery(const char* producerName)
{
    const std::vector<std::string> names =
        producerName && *producerName ? std::vector<std::string>{producerName} : ProducerList();
    std::vector<CCti*> producers;
    for (const auto& name : names)
        if (CCti* producer = GetProducer(name))
            producers.push_back(producer);
    return Discover(producers);
}

std::vector<ICameraInfo*> CCtiManager::DiscoveryByTLType(uint64_t mask)
{
    // Only this exact mask starts the serial search; combined with other bits it goes to the
    // producers.
    if (mask == TLType_CLCamOnly)
        return SerialDiscovery();
    std::vector<CCti*> producers;
    for (const auto& name : ProducerList()) {
        CCti* producer = GetProducer(name);
        // A full mask takes every loaded producer, even one of unknown type. Otherwise one shared
        // bit is enough, and a type of 0 never matches.
        if (producer && ((mask & TLType_All) == TLType_All || (mask & static_cast<uint64_t>(producer->GetTLType()))))
            producers.push_back(producer);
    }
    return Discover(producers);
}

std::vector<ICameraInfo*> CCtiManager::SerialDiscovery()
{
    std::vector<SerialProbeRecord> records;
    ProbeSerialPorts(GetProtocolTemplate(), records);
    std::vector<ICameraInfo*> infos;
    for (const SerialProbeRecord& record : records) {
        // No producer stands behind these infos, and CreateCamera sends their type to the
        // serial-only path. The caller receives the initial reference of each.
        auto* info = new CCameraInfo(nullptr);
        info->m_tlType = TLType_CLCamOnly;
        info->SetExtInfo(InfoKey_CLInfo1201, "1");
        info->SetExtInfo(InfoKey_CLSerialPresent, "1");
        info->SetExtInfo(InfoKey_CLBaudRate, "9600");
        info->SetExtInfo(InfoKey_CLPortId, record.portId);
        info->SetExtInfo(InfoKey_CLProtocolDeviceId, record.protocolDeviceId);
        info->SetExtInfo(InfoKey_CLManufacturer, record.manufacturer);
        info->SetExtInfo(InfoKey_CLFamily, record.family);
        info->SetExtInfo(InfoKey_CLModel, record.model);
        info->SetExtInfo(InfoKey_CLVersion, record.version);
        info->SetExtInfo(InfoKey_CLSerialNumber, record.serialNumber);
        info->SetExtInfo(InfoKey_CLInfo1231, record.extra);
        infos.push_back(info);
    }
    return infos;
}

ICamera* CCtiManager::CreateCameraBySN(const char* serial)
{
    if (!serial || !*serial)
        return nullptr;
    // The lock ends with the lambda. It must be free before Discovery, since GetProducer takes the
    // same non-recursive mutex.
    auto find = [&]() -> CCameraInfo* {
        std::lock_guard<std::mutex> lock(m_lock);
        for (auto& [name, producer] : m_producers)
            if (CCameraInfo* info = producer->FindCameraBySerial(serial))
                return info;
        return nullptr;
    };
    CCameraInfo* info = find();
    if (!info) {
        // Discovery is run for its effect on the producers' stored lists. The references it
        // returns are surplus and are given back at once.
        for (ICameraInfo* found : Discovery(nullptr))
            found->Release();
        info = find();
    }
    if (!info)
        return nullptr;
    ICamera* camera = m_registry->CreateCamera(info);
    // Gives back the reference that the lookup added, whether or not a camera was created.
    info->Release();
    return camera;
}

} // namespace VYKGENICAM
