#pragma once

// Consumer tests run with the consumer library in a private folder (mockcti::consumerTestMain); each test puts
// the producers it needs there, starts the consumer and shuts it down again.

#include <genicam/VykGeniCam.h>
#include <gentl/GenTL.h>
#include <mockcti/MockCti.h>

#include <gtest/gtest.h>
#include <qeltest/ChildProcess.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace consumertest {

using namespace VYKGENICAM;

// One device of a script: a small camera of the given TL type with the mock camera description.
inline Json::Value device(const std::string& id, const std::string& serial, const std::string& tlType = "U3V",
                          uint32_t width = 16, uint32_t height = 8)
{
    Json::Value d;
    d["id"] = id;
    d["serial"] = serial;
    d["tlType"] = tlType;
    d["vendor"] = "MockVendor";
    d["model"] = "MockModel";
    d["xml"] = mockcti::describe(mockcti::kCameraNodes);
    d["registers"] = mockcti::cameraRegisters(width, height);
    return d;
}

inline Json::Value script(const std::string& tlType, std::vector<Json::Value> devices)
{
    Json::Value s;
    s["tlType"] = tlType;
    s["devices"] = Json::Value(Json::arrayValue);
    for (auto& d : devices)
        s["devices"].append(d);
    return s;
}

// Gives back every reference of a discovery list.
inline void releaseAll(std::vector<ICameraInfo*>& infos)
{
    for (ICameraInfo* info : infos)
        info->Release();
    infos.clear();
}

// A frame request for the mock: width x height Mono8 of one fill byte.
inline Json::Value frame(uint32_t width, uint32_t height, int fill = 0x55)
{
    Json::Value f;
    f["width"] = width;
    f["height"] = height;
    f["fill"] = fill;
    f["bytes"] = width * height;
    return f;
}

class ConsumerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(mockcti::consumerFolder().empty()) << "runs under consumerTestMain";
        mockcti::clearFolder(folder());
    }
    void TearDown() override
    {
        UnInit();
        mockcti::clearFolder(folder());
    }

    static const std::filesystem::path& folder() { return mockcti::consumerFolder(); }
    static void install(const std::string& name, const Json::Value& s, const std::string& variant = "MockGenTL.cti")
    {
        mockcti::install(folder(), name, s, variant);
    }
    static void writeIni(const std::string& text) { std::ofstream(folder() / "DiscoveryCfg.ini") << text; }
    static mockcti::Control control(const std::string& name) { return mockcti::Control(folder() / name); }

    // Discovery of one producer with exactly one device; the info carries the caller's reference.
    ICameraInfo* discoverOne(const char* producer = nullptr)
    {
        std::vector<ICameraInfo*> infos = Discovery(producer);
        if (infos.size() != 1) {
            ADD_FAILURE() << "found " << infos.size() << " devices";
            releaseAll(infos);
            return nullptr;
        }
        return infos.front();
    }
};

// Counts the lines of a call log that start with the prefix.
inline size_t countCalls(const std::vector<std::string>& calls, const std::string& prefix)
{
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; }));
}

// Index of the first line starting with the prefix, or the log's size.
inline size_t firstCall(const std::vector<std::string>& calls, const std::string& prefix)
{
    for (size_t i = 0; i < calls.size(); ++i)
        if (calls[i].rfind(prefix, 0) == 0)
            return i;
    return calls.size();
}

} // namespace consumertest

#include <atomic>
#include <condition_variable>
#include <dlfcn.h>
#include <mutex>

namespace consumertest {

// Keeps a producer copy loaded (and its call log readable) across the consumer's own unloading of it.
class KeepLoaded {
public:
    explicit KeepLoaded(const std::filesystem::path& path) : m_handle(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~KeepLoaded()
    {
        if (m_handle)
            ::dlclose(m_handle);
    }
    KeepLoaded(const KeepLoaded&) = delete;
    KeepLoaded& operator=(const KeepLoaded&) = delete;
    bool ok() const { return m_handle != nullptr; }

private:
    void* m_handle;
};

// Status notifications as the camera SDK's device object receives them.
class EventSink : public IEvent {
public:
    void OnEvent(int32_t code, uint64_t, uint64_t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        codes.push_back(code);
        m_changed.notify_all();
    }
    bool waitFor(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return codes.size() >= count; });
    }
    std::vector<int32_t> received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return codes;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int32_t> codes;
};

// Device events as records.
class NotifySink : public INotify {
public:
    void OnNotify(const void* record) override
    {
        DeviceEventRecord r;
        std::memcpy(&r, record, sizeof r);
        std::lock_guard<std::mutex> lock(m_mutex);
        records.push_back(r);
        terminators.push_back(static_cast<const uint8_t*>(record)[sizeof r]);
        m_changed.notify_all();
    }
    bool waitFor(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10))
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, timeout, [&] { return records.size() >= count; });
    }
    std::vector<DeviceEventRecord> received()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return records;
    }
    std::vector<uint8_t> terminators;

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<DeviceEventRecord> records;
};

} // namespace consumertest

namespace consumertest {

// One device's camera made through the consumer from a producer the test installs; close() gives everything
// back and shuts the consumer down, so a table of cases can make one camera per case.
class CameraFixture : public ConsumerTest {
protected:
    void make(const std::string& producer, const Json::Value& s, bool open)
    {
        install(producer, s);
        Init();
        info = discoverOne();
        ASSERT_NE(info, nullptr);
        camera = CreateCamera(info);
        ASSERT_NE(camera, nullptr);
        mock = std::make_unique<mockcti::Control>(folder() / producer);
        if (open) {
            ASSERT_EQ(camera->Open(1), 0);
        }
    }
    void close()
    {
        if (camera)
            camera->Release();
        camera = nullptr;
        if (info)
            info->Release();
        info = nullptr;
        UnInit();
        mockcti::clearFolder(folder());
    }
    void TearDown() override
    {
        close();
        ConsumerTest::TearDown();
    }
    // Delivers one frame, retrying while no buffer waits in the producer's input pool.
    void deliver(const Json::Value& f)
    {
        ASSERT_TRUE(qeltest::waitUntil([&] { return mock->frame(f) == 1; }, std::chrono::seconds(10)));
    }

    ICameraInfo* info = nullptr;
    ICamera* camera = nullptr;
    std::unique_ptr<mockcti::Control> mock;
};

} // namespace consumertest
