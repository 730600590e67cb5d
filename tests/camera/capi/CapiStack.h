#pragma once

// What the end-to-end programs share: they link QelCam alone and reach a device through it, the GenTL consumer
// and the suite's GigE Vision producer, in a private network namespace and a working folder of their own.

#include "ProgramLibraries.h"

#include <QelCam.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace capitest {

using namespace std::chrono_literals;

inline std::string Field(const char* field, size_t size)
{
    return std::string(field, strnlen(field, size));
}

class CapiStack : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        m_cwd = std::make_unique<qeltest::ScopedCwd>(work.path());
    }
    void TearDown() override
    {
        if (handle) {
            EXPECT_EQ(QelCam_DeleteDevice(handle), 0);
        }
        m_cwd.reset();
    }

    // Discovers until the serial is listed, then makes its handle.
    void CreateBySerial(const std::string& serial)
    {
        auto list = std::make_unique<_QEL_DEVICE_INFO_LIST_>();
        _QEL_DEVICE_INFO_ record{};
        ASSERT_TRUE(qeltest::waitUntil(
            [&] {
                EXPECT_EQ(QelCam_DiscoveryDevices(list.get(), QelCam_TLType_Gige), 0);
                for (uint32_t i = 0; i < list->count; ++i) {
                    if (Field(list->devices[i].transport.gige.serialNumber, 16) == serial) {
                        record = list->devices[i];
                        return true;
                    }
                }
                return false;
            },
            20s, 10ms))
            << serial << " not found";
        ASSERT_EQ(QelCam_CreateDevice(&handle, &record), 0);
        ASSERT_NE(handle, nullptr);
    }

    qeltest::TempDir work{"capistack"};
    void* handle = nullptr;

private:
    std::unique_ptr<qeltest::ScopedCwd> m_cwd;
};

// A payload pulled from the device, given back when it goes.
class Pulled {
public:
    explicit Pulled(void* handle) : m_handle(handle) { code = QelCam_Grab(handle, &payload); }
    ~Pulled()
    {
        if (payload) {
            EXPECT_EQ(QelCam_FreePayload(m_handle, payload), 0);
        }
    }
    Pulled(const Pulled&) = delete;
    Pulled& operator=(const Pulled&) = delete;

    int code = -1;
    void* payload = nullptr;

private:
    void* m_handle;
};

// The event and payload callbacks' records, and waits on them.
struct Callbacks {
    static void Event(const _QEL_EVENT_INFO_* event, void* user)
    {
        auto* self = static_cast<Callbacks*>(user);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->events.push_back(event->eventId);
        self->cond.notify_all();
    }
    // Reads each payload while it is lent: its attribute record.
    static void Payload(void* payload, void* user)
    {
        auto* self = static_cast<Callbacks*>(user);
        _QEL_PAYLOAD_ATTRIBUTE_ attribute{};
        const int code = QelCam_Payload_GetAttribute(payload, &attribute);
        std::lock_guard<std::mutex> lock(self->mutex);
        self->payloadCodes.push_back(code);
        self->frameIds.push_back(attribute.nFrameID);
        self->cond.notify_all();
    }
    bool WaitFor(const std::function<bool()>& what)
    {
        std::unique_lock<std::mutex> lock(mutex);
        return cond.wait_for(lock, 30s, what);
    }

    std::mutex mutex;
    std::condition_variable cond;
    std::vector<uint64_t> events;
    std::vector<int> payloadCodes;
    std::vector<uint64_t> frameIds;
};

inline bool NamesOnlyQelCam()
{
    const auto libraries = ProgramLibraries();
    auto has = [&](const char* name) { return std::find(libraries.begin(), libraries.end(), name) != libraries.end(); };
    return has("libQelCam.so") && !has("libQelCamBase.so");
}

} // namespace capitest
