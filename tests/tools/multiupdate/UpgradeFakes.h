#pragma once

// A reader as an upgrade job sees it, without a network: its files, the outcomes of its update procedures and a
// log of every call the job makes; and a clock whose waits cost nothing.

#include "UpgradeJob.h"
#include "upgrade/IUpgradeClient.h"
#include "upgrade/UpgradeClock.h"

#include <QStringList>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>

namespace updatetest {

struct FakeReader {
    std::map<QString, QString> files{
        {"/proc/version", "Linux version 5.10.160 (builder@vyk) #1 SMP PREEMPT Tue Jan 2 10:00:00 CST 2024\n"},
        {"/root/MachineConfiguration.xml",
         "<?xml version=\"1.0\"?>\n<ConfigurationInfo>\n  <project_name value=\"LxD2\"/>\n"
         "  <cpu value=\"rk3566\"/>\n</ConfigurationInfo>\n"},
        {"/root/factoryConfiguration.json", "{\"ImageHigh\": 1024, \"ImageWidth\": 1280}\n"},
    };
    QString emmcSize = "7.3";
    int connectResult = 2;
    int sendFileResult = 0;
    int mcuResult = 0;
    int rv1106Result = 0;
    int rk3566Result = 0;
    QString upgradeOut = "ok\n"; // what running the package leaves in /root/upgrade.out
    int appendResult = 0;         // what the command that appends to the reader's upgrade log gives
    // The alive-check file's content at each read (0, 1, 2, ...); by default it changes with every read.
    std::function<QString(int read)> alive = [](int read) { return QString("alive %1").arg(read); };
    int aliveReads = 0;
    QStringList calls;
    std::function<void()> onCall; // runs before each call is answered (a test looks at the row's record)
};

class FakeClient : public multiupdate::IUpgradeClient {
public:
    explicit FakeClient(FakeReader& reader) : r(reader) {}

    int connectDevice(QString ip, QString adapterIp) override
    {
        seen();
        r.calls << "connect " + ip + " via " + adapterIp;
        return r.connectResult;
    }
    int sendCmd(QString command) override
    {
        seen();
        r.calls << command;
        if (command == "cat /proc/version > /root/kernel_version")
            r.files["/root/kernel_version"] = r.files["/proc/version"];
        else if (command.startsWith("df -h"))
            r.files["/root/Emmc.ini"] = r.emmcSize + "\n";
        else if (command == "rm -f /root/upgrade.out")
            r.files.erase("/root/upgrade.out");
        else if (command.contains(multiupdate::UpgradeJob::kUpgradeLog))
            return r.appendResult;
        return 0;
    }
    int catFile(QString path, QString& text) override
    {
        seen();
        r.calls << "cat " + path;
        if (path == "/root/LxDevice_aliveCheck") {
            text = r.alive(r.aliveReads++);
            return 0;
        }
        const auto it = r.files.find(path);
        if (it == r.files.end())
            return -1;
        text = it->second;
        return 0;
    }
    int sendFile(QString localPath, QString remotePath) override
    {
        seen();
        r.calls << "put " + remotePath;
        Q_UNUSED(localPath);
        return r.sendFileResult;
    }
    int startUpgrade(QString remotePath) override
    {
        seen();
        r.calls << "run " + remotePath;
        r.files["/root/upgrade.out"] = r.upgradeOut;
        return 0;
    }
    int startUpgradeMCU() override
    {
        seen();
        r.calls << "mcu";
        return r.mcuResult;
    }
    int startUpgradeRV1106() override
    {
        seen();
        r.calls << "rv1106";
        return r.rv1106Result;
    }
    int startUpgradeRK3566() override
    {
        seen();
        r.calls << "rk3566";
        return r.rk3566Result;
    }
    int close() override
    {
        seen();
        r.calls << "close";
        return 0;
    }

private:
    void seen()
    {
        if (r.onCall)
            r.onCall();
    }
    FakeReader& r;
};

// Job time that passes only by the job's own waits. Each wait checks that the job does not hold the status mutex
// meanwhile (the window's poller and the other jobs must go on).
class FakeClock : public multiupdate::UpgradeClock {
public:
    explicit FakeClock(std::mutex* statusMutex = nullptr) : m_statusMutex(statusMutex) {}
    void sleepMs(int ms) override
    {
        if (m_statusMutex) {
            if (m_statusMutex->try_lock())
                m_statusMutex->unlock();
            else
                ++waitsUnderLock;
        }
        now += ms;
        ++waits;
    }
    qint64 nowMs() override { return now; }

    std::atomic<qint64> now{0};
    std::atomic<int> waits{0};
    std::atomic<int> waitsUnderLock{0};

private:
    std::mutex* m_statusMutex;
};

} // namespace updatetest
