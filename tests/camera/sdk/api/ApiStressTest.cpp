// Discovery, creation, deletion and calls on the same devices from several threads at once: every call either
// reaches a live device or is refused as an unknown handle, nothing is used after it is gone, and at the end no
// device is left registered. Meant for ThreadSanitizer and AddressSanitizer as much as for the plain build.

#include "ApiFixture.h"

#include <random>
#include <set>
#include <thread>

using namespace sdktest;

namespace {

constexpr int kDevices = 8;
constexpr int kRounds = 2000;

using ApiStress = ApiFixture;

TEST_F(ApiStress, DiscoveryCreateDeleteAndCallsSideBySide)
{
    std::vector<FakeInfo*> all;
    for (int i = 0; i < kDevices; ++i)
        all.push_back(GigeInfo("ST" + std::to_string(i)));
    auto subset = [&](int first, int step) {
        std::vector<FakeInfo*> infos;
        for (int i = first; i < kDevices; i += step)
            infos.push_back(all[i]->Ref());
        return infos;
    };
    discovery.Set(subset(0, 1));
    const auto records = Discover();
    ASSERT_EQ(records->count, uint32_t(kDevices));

    std::array<std::atomic<void*>, kDevices> handles{};
    std::atomic<int> unexpected{0};
    std::atomic<int> created{0}, deleted{0}, reached{0};
    auto expectOneOf = [&](int code, std::initializer_list<int> allowed) {
        if (std::find(allowed.begin(), allowed.end(), code) == allowed.end())
            ++unexpected;
    };

    std::vector<std::thread> threads;
    // Discovery: the set changes between all devices, the even ones and the odd ones.
    threads.emplace_back([&] {
        auto list = std::make_unique<_QEL_DEVICE_INFO_LIST_>();
        for (int round = 0; round < kRounds; ++round) {
            discovery.Set(subset(round % 3 == 0 ? 0 : round % 3 - 1, round % 3 == 0 ? 1 : 2));
            expectOneOf(QelCam_DiscoveryDevices(list.get(), 0), {0});
        }
    });
    // Creation and deletion.
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(17 + t);
            for (int round = 0; round < kRounds; ++round) {
                const int i = static_cast<int>(random() % kDevices);
                void* handle = nullptr;
                expectOneOf(QelCam_CreateDevice(&handle, &records->devices[i]), {0, 100100011});
                if (handle) {
                    handles[i] = handle;
                    ++created;
                }
                if (random() % 3 == 0 && handle) {
                    const int code = QelCam_DeleteDevice(handle);
                    expectOneOf(code, {0, 100100002});
                    deleted += code == 0;
                }
            }
        });
    }
    // Calls on whatever handle was made last for a device, deleted or not, for as long as the others run.
    std::atomic<bool> stop{false};
    std::vector<std::thread> callers;
    for (int t = 0; t < 3; ++t) {
        callers.emplace_back([&, t] {
            std::mt19937 random(101 + t);
            while (!stop) {
                void* handle = handles[random() % kDevices].load();
                QelCamGrabStrategy strategy;
                _QEL_INT_VALUE_ value;
                int type = 0;
                switch (random() % 4) {
                case 0: {
                    const int code = QelCamBase_GetGrabStrategy(handle, &strategy);
                    expectOneOf(code, {0, 100100002});
                    reached += code == 0;
                    break;
                }
                case 1:
                    expectOneOf(QelCamBase_SetGrabTimeout(handle, 1000), {100100016, 100100002});
                    break;
                case 2:
                    expectOneOf(QelCamBase_GetIntValue(handle, "Width", &value), {100100016, 100100002});
                    break;
                default:
                    expectOneOf(QelCamBase_GetNodeTypeEx(handle, QelCam_DeviceXml_TL, "Width", &type),
                                {100100016, 100100002});
                    EXPECT_FALSE(QelCamBase_IsDeviceOpen(handle));
                    break;
                }
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    stop = true;
    for (auto& thread : callers)
        thread.join();
    EXPECT_EQ(unexpected.load(), 0);
    // The run means something only when the threads met live and deleted devices.
    EXPECT_GT(created.load(), 0);
    EXPECT_GT(deleted.load(), 0);
    EXPECT_GT(reached.load(), 0);

    // Whatever is still registered is found through a full discovery and deleted.
    discovery.Set(subset(0, 1));
    Discover();
    for (int i = 0; i < kDevices; ++i) {
        void* handle = nullptr;
        ASSERT_EQ(QelCam_CreateDevice(&handle, &records->devices[i]), 0);
        EXPECT_EQ(QelCam_DeleteDevice(handle), 0);
    }
    for (FakeInfo* info : all)
        info->Release(); // the test's own references
}

} // namespace
