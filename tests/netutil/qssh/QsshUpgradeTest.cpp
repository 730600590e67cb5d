// Device upgrades driven through the shell, against scripted device commands on a real sshd.
#include "QsshTestSupport.h"

#include "qeltest/ChildProcess.h"

#include <filesystem>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class QsshUpgradeTest : public QsshTest {
protected:
    void SetUp() override
    {
        QsshTest::SetUp();
        if (IsSkipped())
            return;
        s_sshd->addDeviceCommand("reboot", "echo rebooted >> /userdata/reboot.log\n");
        s_sshd->addDeviceCommand("mcu_update", "echo \"mcu upgrade of $1 successful\"\n");
        fs::remove(s_sshd->devicePath("/userdata/reboot.log"));
        client = connectedClient();
        ASSERT_TRUE(client);
    }

    // An update archive holding RK_OTA_update.sh with the given body, uploaded as the caller would.
    void uploadArchive(const std::string& scriptBody)
    {
        const fs::path dir = m_local.path() / "pkg";
        fs::create_directories(dir);
        qeltest::writeFile(dir / "RK_OTA_update.sh", "#!/bin/sh\n" + scriptBody);
        qeltest::writeFile(dir / "rootfs.img", "image");
        fs::permissions(dir / "RK_OTA_update.sh", fs::perms::owner_all);
        const fs::path archive = m_local.path() / "update_ota.tar";
        qeltest::ChildProcess tar(
            {"tar", "-cf", archive.string(), "-C", dir.string(), "RK_OTA_update.sh", "rootfs.img"});
        ASSERT_TRUE(qeltest::waitUntil([&] { return !tar.running(); }, 10s));
        ASSERT_TRUE(client->put(false, "/userdata/update_ota.tar", QString::fromStdString(archive.string()),
                                QSsh::SftpOverwriteExisting, 5000));
    }

    void expectCleanedAndRebooted()
    {
        EXPECT_FALSE(fs::exists(s_sshd->devicePath("/userdata/update_ota")));
        EXPECT_FALSE(fs::exists(s_sshd->devicePath("/userdata/update_ota.tar")));
        EXPECT_TRUE(qeltest::waitUntil([&] { return fs::exists(s_sshd->devicePath("/userdata/reboot.log")); }, 5s));
    }

    std::unique_ptr<QelQssh> client;
    qeltest::TempDir m_local{"qssh-upgrade"};
};

TEST_F(QsshUpgradeTest, McuUpgradeSucceedsOnSuccessfulOrNotFound)
{
    EXPECT_TRUE(client->upgradeMcu("mcu_update /userdata/mcu.bin"));
    // A device without the tool answers "not found", which counts as done.
    EXPECT_TRUE(client->upgradeMcu("no_such_mcu_tool /userdata/mcu.bin"));
}

TEST_F(QsshUpgradeTest, McuUpgradeWhoseShellEndsFailsAtOnce)
{
    // Nothing can come from a shell that has ended: the answer is false now, not at the procedure's time-out.
    EXPECT_FALSE(client->upgradeMcu("echo 'MCU update failed'; exit 1"));
}

TEST_F(QsshUpgradeTest, Rv1106UpgradeRunsTheScriptThenCleansUpAndReboots)
{
    uploadArchive("echo 'Succeed to upgrade'\n");
    EXPECT_TRUE(client->upgradeRV1106());
    expectCleanedAndRebooted();
}

TEST_F(QsshUpgradeTest, Rv1106UpgradeWhoseScriptFailsStillCleansUp)
{
    uploadArchive("echo 'flash write failed'\necho 'Succeed to upgrade'\n");
    // Through upgradeMcu: a command naming rv1106 selects the same procedure.
    EXPECT_FALSE(client->upgradeMcu("upgrade rv1106 please"));
    expectCleanedAndRebooted();
}
