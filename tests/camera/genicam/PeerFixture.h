#pragma once

// The consumer with the suite's GigE Vision producer beside it and a GigE Vision device on loopback, inside the
// private network namespace of the test runner. The producer makes its folders and settings below the working
// directory, so each test works in a folder of its own.

#include "ConsumerFixture.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

namespace consumertest {

using namespace std::chrono_literals;

class PeerTest : public ConsumerTest {
protected:
    virtual void StartPeer() = 0;
    virtual std::string PeerIp() const = 0;

    void SetUp() override
    {
        ConsumerTest::SetUp();
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the namespace runner";
        m_cwd = std::make_unique<qeltest::ScopedCwd>(m_work.path());
        // The peer first: it may leave settings for the producer, which reads them as it loads.
        ASSERT_NO_FATAL_FAILURE(StartPeer());
        std::filesystem::copy_file(qeltest::binPath("GEVTLVYK.cti"), folder() / "GEVTLVYK.cti");
        Init();
        // The peer is there once a discovery lists it.
        ASSERT_TRUE(qeltest::waitUntil(
            [&] {
                for (ICameraInfo* found : DiscoveryByTLType(TLType_GEV)) {
                    const char* ip = found->GetExtInfo(InfoKey_CameraIp);
                    if (!info && ip && PeerIp() == ip)
                        info = found; // the list's reference becomes ours
                    else
                        found->Release();
                }
                return info != nullptr;
            },
            20s, 10ms));
        camera = CreateCamera(info);
        ASSERT_NE(camera, nullptr);
    }
    void TearDown() override
    {
        if (camera)
            camera->Release();
        if (info)
            info->Release();
        ConsumerTest::TearDown();
        m_cwd.reset();
    }

    const std::filesystem::path& work() const { return m_work.path(); }

    ICameraInfo* info = nullptr;
    ICamera* camera = nullptr;

private:
    qeltest::TempDir m_work{"consumerpeer"};
    std::unique_ptr<qeltest::ScopedCwd> m_cwd;
};

} // namespace consumertest
