// SFTP operations against a real sshd: uploads with their overwrite modes and to a reader that stops answering,
// downloads, listing and folder calls.
#include "QsshTestSupport.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <thread>

namespace fs = std::filesystem;

class QsshSftpTest : public QsshTest {
protected:
    void SetUp() override
    {
        QsshTest::SetUp();
        if (IsSkipped())
            return;
        client = connectedClient();
        ASSERT_TRUE(client);
        ASSERT_TRUE(client->sftpIsConnect());
    }

    QString local(const std::string& name, const std::string& content)
    {
        const fs::path file = m_local / name;
        qeltest::writeFile(file, content);
        return QString::fromStdString(file.string());
    }
    std::string device(const std::string& path) { return qeltest::readFile(s_sshd->devicePath(path)); }

    std::unique_ptr<QelQssh> client;
    qeltest::TempDir m_local{"qssh-local"};
};

TEST_F(QsshSftpTest, PutHonoursTheOverwriteMode)
{
    struct Case {
        int mode;
        bool existing;
        bool ok;
        std::string after;
    };
    const Case cases[] = {
        {QSsh::SftpOverwriteExisting, true, true, "new"},
        {QSsh::SftpAppendToExisting, true, true, "old-contentnew"},
        {QSsh::SftpSkipExisting, true, false, "old-content"},
        {QSsh::SftpSkipExisting, false, true, "new"},
        {7, true, true, "new-content"}, // written from the start, not truncated
        {7, false, false, ""},          // ... and a missing file is not created
    };
    const QString source = local("new.txt", "new");
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE("case " + std::to_string(i));
        const std::string remote = "/userdata/put" + std::to_string(i++) + ".txt";
        if (c.existing)
            s_sshd->writeDeviceFile(remote, "old-content");
        EXPECT_EQ(client->put(false, QString::fromStdString(remote), source,
                              static_cast<QSsh::SftpOverwriteMode>(c.mode), 5000),
                  c.ok);
        EXPECT_EQ(fs::exists(s_sshd->devicePath(remote)), c.existing || c.ok);
        if (fs::exists(s_sshd->devicePath(remote))) {
            EXPECT_EQ(device(remote), c.after);
        }
    }

    // skip: nothing is created.
    EXPECT_FALSE(client->put(true, "/userdata/skipped.txt", source, QSsh::SftpOverwriteExisting, 5000));
    EXPECT_FALSE(fs::exists(s_sshd->devicePath("/userdata/skipped.txt")));
    // A missing local file fails before the device file is opened (and emptied).
    s_sshd->writeDeviceFile("/userdata/kept.txt", "kept");
    EXPECT_FALSE(
        client->put(false, "/userdata/kept.txt", local("x", "") + "-missing", QSsh::SftpOverwriteExisting, 5000));
    EXPECT_EQ(device("/userdata/kept.txt"), "kept");
    // A path with a line break is refused.
    EXPECT_FALSE(client->put(false, "/userdata/a\nb", source, QSsh::SftpOverwriteExisting, 5000));
}

TEST_F(QsshSftpTest, LargeFilesTravelByteForByteBothWays)
{
    std::string content(300000, '\0');
    std::mt19937 rng(7);
    for (auto& c : content)
        c = static_cast<char>(rng());
    ASSERT_TRUE(client->put(false, "/userdata/big.bin", local("big.bin", content), QSsh::SftpOverwriteExisting, 10000));
    EXPECT_EQ(device("/userdata/big.bin"), content);

    const fs::path back = m_local.path() / "back.bin";
    ASSERT_TRUE(
        client->get("/userdata/big.bin", QString::fromStdString(back.string()), QSsh::SftpOverwriteExisting, 10000));
    EXPECT_EQ(qeltest::readFile(back), content);
}

TEST_F(QsshSftpTest, ProgressRisesByteWiseToTheFileSize)
{
    // Larger than one upload piece and than many download reads: both ways report several times.
    const std::string content(2 * 1024 * 1024 + 12345, 'p');
    const QString source = local("progress.bin", content);
    const QString back = QString::fromStdString((m_local.path() / "progress-back.bin").string());
    const std::function<bool()> transfers[] = {
        [&] { return client->put(false, "/userdata/progress.bin", source, QSsh::SftpOverwriteExisting, 10000); },
        [&] { return client->get("/userdata/progress.bin", back, QSsh::SftpOverwriteExisting, 10000); },
    };
    for (const auto& transfer : transfers) {
        QList<QPair<qint64, qint64>> reports;
        client->setTransferProgress([&](qint64 done, qint64 total) { reports.append({done, total}); });
        ASSERT_TRUE(transfer());
        ASSERT_GT(reports.size(), 2);
        EXPECT_EQ(reports.first().first, 0);
        for (int i = 1; i < reports.size(); ++i) {
            EXPECT_GT(reports[i].first, reports[i - 1].first) << i;
            EXPECT_EQ(reports[i].second, qint64(content.size()));
        }
        EXPECT_EQ(reports.last().first, qint64(content.size()));
    }
    client->setTransferProgress(nullptr);
    EXPECT_EQ(qeltest::readFile(back.toStdString()), content);
}

TEST_F(QsshSftpTest, FailedDownloadsLeaveLocalFilesAlone)
{
    s_sshd->writeDeviceFile("/userdata/remote.txt", "remote");
    const QString existing = local("existing.txt", "precious");
    // Missing remote file: the local file is not touched.
    EXPECT_FALSE(client->get("/userdata/missing.txt", existing, QSsh::SftpOverwriteExisting, 3000));
    EXPECT_EQ(qeltest::readFile(m_local.path() / "existing.txt"), "precious");
    // Local folder that does not exist: false, remote untouched.
    EXPECT_FALSE(client->get("/userdata/remote.txt", QString::fromStdString((m_local.path() / "no/such/x").string()),
                             QSsh::SftpOverwriteExisting, 3000));
    EXPECT_EQ(device("/userdata/remote.txt"), "remote");
    // A good download replaces the local file whatever the mode.
    EXPECT_TRUE(client->get("/userdata/remote.txt", existing, QSsh::SftpSkipExisting, 3000));
    EXPECT_EQ(qeltest::readFile(m_local.path() / "existing.txt"), "remote");
}

TEST_F(QsshSftpTest, GetFileBufferReadsIntoMemory)
{
    s_sshd->writeDeviceFile("/userdata/empty.txt", "");
    s_sshd->writeDeviceFile("/userdata/text.txt", "Grüße\nline two\n");
    QString contents = "x";
    EXPECT_TRUE(client->getFileBuffer("/userdata/empty.txt", contents, QSsh::SftpOverwriteExisting, 1000));
    EXPECT_TRUE(contents.isEmpty());
    EXPECT_TRUE(client->getFileBuffer("/userdata/text.txt", contents, QSsh::SftpOverwriteExisting, 1000));
    EXPECT_EQ(contents, QString::fromUtf8("Grüße\nline two\n"));
    EXPECT_FALSE(client->getFileBuffer("/userdata/missing.txt", contents, QSsh::SftpOverwriteExisting, 1000));

    // Past the limit the download fails and keeps nothing; up to it, it reads whole.
    s_sshd->writeDeviceFile("/userdata/big.txt", std::string(20000, 'b'));
    client->setMemoryDownloadLimit(20000);
    EXPECT_TRUE(client->getFileBuffer("/userdata/big.txt", contents, QSsh::SftpOverwriteExisting, 1000));
    EXPECT_EQ(contents.size(), 20000);
    client->setMemoryDownloadLimit(19999);
    contents = "x";
    EXPECT_FALSE(client->getFileBuffer("/userdata/big.txt", contents, QSsh::SftpOverwriteExisting, 1000));
    EXPECT_EQ(contents, "x");
    client->setMemoryDownloadLimit(0);
}

TEST_F(QsshSftpTest, ListingAndFolderCalls)
{
    for (const char* name : {"f1", "f2", "f3"})
        s_sshd->writeDeviceFile(std::string("/userdata/list/") + name, name);
    fs::create_directories(s_sshd->devicePath("/userdata/list/sub"));

    QList<QelQssh::FileInfo_t> entries;
    ASSERT_TRUE(client->ls("/userdata/list", entries));
    ASSERT_EQ(entries.size(), 6);
    for (const auto& entry : entries) {
        const bool folder = entry.name == "." || entry.name == ".." || entry.name == "sub";
        EXPECT_EQ(entry.isDir, folder) << entry.name.toStdString();
        if (entry.name == "f2") {
            EXPECT_EQ(entry.attrs.filesize, 2u);
        }
    }
    QList<QelQssh::FileInfo_t> none;
    EXPECT_FALSE(client->ls("/userdata/no-such-folder", none));

    EXPECT_TRUE(client->mkdir("/userdata/made", 2000));
    EXPECT_TRUE(fs::is_directory(s_sshd->devicePath("/userdata/made")));
    EXPECT_FALSE(client->mkdir("/userdata/made", 2000));
    EXPECT_TRUE(client->rmdir("/userdata/made", 2000));
    EXPECT_FALSE(fs::exists(s_sshd->devicePath("/userdata/made")));

    s_sshd->writeDeviceFile("/userdata/from.txt", "from");
    EXPECT_TRUE(client->rename("/userdata/from.txt", "/userdata/to.txt", 2000));
    EXPECT_EQ(device("/userdata/to.txt"), "from");

    // OpenSSH's server reads the two paths of a symlink request the other way round: the link is made at the
    // second text and points to the first.
    EXPECT_TRUE(client->ln("/userdata/to.txt", "/userdata/link", 2000));
    EXPECT_FALSE(client->ln("/userdata/missing-target", "/userdata/to.txt", 2000)); // the link path is taken
    EXPECT_EQ(fs::read_symlink(s_sshd->devicePath("/userdata/link")), "/userdata/to.txt");

    // touch copies under the file's own name into the session's start folder.
    EXPECT_TRUE(client->touch(local("touched.txt", "t"), QSsh::SftpOverwriteExisting, 2000));
    EXPECT_EQ(device("/userdata/touched.txt"), "t");
}

// The reader stops answering in the middle of an upload, as a pulled cable does: from a point on, every packet
// between the client and the sshd vanishes without an answer (dropped in this namespace's own firewall). The upload
// fails within its step's time and gives the session up (a later command fails at once), or, cancelled from
// another thread, at once whatever its time-out.
TEST_F(QsshSftpTest, AnUploadToAReaderThatStopsAnsweringFailsWithinItsStep)
{
    if (std::system("nft list tables >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "nft not usable here";
    struct Case {
        const char* name;
        int timeoutMs;
        bool cancel;
    };
    const Case cases[] = {
        {"silent for a whole step", 3000, false},
        {"cancelled while silent", 60000, true},
    };
    const std::string port = std::to_string(s_sshd->port());
    const std::string drop = "nft add table ip qsshstall && nft add chain ip qsshstall out "
                             "'{ type filter hook output priority 0; }' && nft add rule ip qsshstall out tcp dport " +
                             port + " drop && nft add rule ip qsshstall out tcp sport " + port + " drop";
    // Far more than the socket buffers hold: the upload is still going when the reader falls silent.
    const QString source = local("stall.bin", std::string(64 * 1024 * 1024, 's'));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reader answers again for whatever comes next, however this case ends.
        struct Undrop {
            ~Undrop() { (void)!std::system("nft delete table ip qsshstall 2>/dev/null"); }
        } undrop;
        auto stalled = connectedClient();
        ASSERT_TRUE(stalled);
        std::mutex mutex;
        std::condition_variable silentNow;
        bool silent = false;
        std::chrono::steady_clock::time_point silentSince;
        stalled->setTransferProgress([&](qint64 done, qint64) {
            std::lock_guard<std::mutex> lock(mutex);
            if (silent || done < 1024 * 1024)
                return;
            EXPECT_EQ(std::system(drop.c_str()), 0);
            silent = true;
            silentSince = std::chrono::steady_clock::now();
            silentNow.notify_all();
        });
        std::thread canceller;
        if (c.cancel) {
            canceller = std::thread([&] {
                std::unique_lock<std::mutex> lock(mutex);
                if (silentNow.wait_for(lock, std::chrono::seconds(120), [&] { return silent; }))
                    stalled->cancel();
            });
        }
        EXPECT_FALSE(stalled->put(false, "/userdata/stall.bin", source, QSsh::SftpOverwriteExisting, c.timeoutMs));
        const auto returned = std::chrono::steady_clock::now();
        if (canceller.joinable())
            canceller.join();
        {
            std::lock_guard<std::mutex> lock(mutex);
            ASSERT_TRUE(silent) << "the reader fell silent during the upload";
            // One step of 3 s (libssh2 counts its time-outs in whole seconds), or the cancel; not one step per
            // write and a second try.
            EXPECT_LT(std::chrono::duration<double>(returned - silentSince).count(), 15.0) << "seconds";
        }
        const auto before = std::chrono::steady_clock::now();
        EXPECT_EQ(stalled->execute("true", 30000), -1) << "the session is given up";
        EXPECT_FALSE(stalled->sshIsConnect());
        stalled->sshDisConnect();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count(), 10.0)
            << "seconds: nothing waits any more";
        stalled.reset();
    }
    // The sshd serves a new client as before.
    auto fresh = connectedClient();
    ASSERT_TRUE(fresh);
    EXPECT_TRUE(fresh->put(false, "/userdata/after-stall.txt", local("after.txt", "after"), QSsh::SftpOverwriteExisting,
                           10000));
    EXPECT_EQ(device("/userdata/after-stall.txt"), "after");
}
