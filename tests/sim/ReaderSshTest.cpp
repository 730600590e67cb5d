// The reader's embedded system over SSH, driven by the suite's SSH client (QelQssh): the batch updater's sequence
// (the reader files its checks read, the clean-up, an SFTP put of a package, running it, the alive check, the
// upgrade log, the reboot) after which the reader returns with the package's version and the same host key; a
// wrong password refused; the hardware updates with their failure knobs; images imported over SFTP that come back as
// the reader's local frames with their texts.

#include "SessionFixture.h"

#include <QelQssh.h>
#include <projectfile/ProjectFile.h>
#include <qeltest/TempDir.h>
#include <vykreadersim/DeviceSshd.h>

#include <zint.h>
#include <opencv2/imgcodecs.hpp>

#include <QCoreApplication>

#include <filesystem>
#include <sys/stat.h>

using namespace simtest;
using namespace vykreadersim;
namespace fs = std::filesystem;

namespace {

class ReaderSsh : public SessionTest {
protected:
    void Configure(ReaderConfig& c) override
    {
        c.identity.serial = "ESSHREADER01";
        c.device.ssh = true;
        c.rebootMs = 3000;
    }
    void SetUp() override
    {
        const std::string reason = DeviceSshd::unavailableReason();
        if (!reason.empty())
            GTEST_SKIP() << reason;
        SessionTest::SetUp();
    }

    // A client of the reader's root login, with this test's known-hosts file.
    std::unique_ptr<QelQssh> connect(const std::string& password)
    {
        auto client = std::make_unique<QelQssh>();
        client->setKnownHostsFile(QString::fromStdString((home / "known_hosts").string()));
        if (!client->sshConnect("127.0.0.2", reader->sshPort(), "root", QString::fromStdString(password), 10000))
            return nullptr;
        return client;
    }
    // A command in a shell of its own (its output dropped), then the device state it leads to.
    static void run(QelQssh& client, const std::string& command)
    {
        ASSERT_GE(client.shellWriteData(QByteArray::fromStdString(command), false, 300), 0) << command;
    }
    fs::path device(const std::string& path) const { return reader->devicePath(path); }
    // The file's whole text, over SFTP.
    static std::string fetch(QelQssh& client, const std::string& path)
    {
        QString text;
        client.getFileBuffer(QString::fromStdString(path), text, QSsh::SftpOverwriteExisting, 10000);
        return text.toStdString();
    }
    // The reader has rebooted `count` times and is back.
    bool rebooted(uint64_t count)
    {
        return qeltest::waitUntil([&] { return reader->stats().reboots == count && !reader->rebooting(); }, 30s);
    }
    // The command that writes the file has written something (a redirection makes it empty first).
    bool waitForFile(const std::string& path)
    {
        return qeltest::waitUntil(
            [&] {
                std::error_code ec;
                return fs::file_size(device(path), ec) > 0 && !ec;
            },
            20s, 10ms);
    }

    qeltest::TempDir home{"ssh-home"};
};

TEST_F(ReaderSsh, UpdaterSequenceInstallsAPackageThatShowsAfterTheReboot)
{
    EXPECT_FALSE(connect("wrong" + reader->sshPassword())) << "a wrong password is refused";
    auto client = connect(reader->sshPassword());
    ASSERT_TRUE(client);

    // Busy marker, then the files the compatibility checks read.
    run(*client, "mkdir /root/updatefile/");
    run(*client, "touch /root/updatefile/DeviceUpgrading");
    run(*client, "cat /proc/version > /root/kernel_version");
    ASSERT_TRUE(waitForFile("/root/kernel_version"));
    const std::string kernel = fetch(*client, "/root/kernel_version");
    EXPECT_NE(kernel.find("Linux version 5.10"), std::string::npos) << kernel;
    EXPECT_EQ(kernel.find("-rt"), std::string::npos);
    EXPECT_NE(fetch(*client, "/root/MachineConfiguration.xml").find("<cpu value=\"rk3566\"/>"), std::string::npos);
    run(*client, "df -h | grep '/dev/root' | awk '{print $2}' | tr -d 'A-Za-z' > /root/Emmc.ini");
    ASSERT_TRUE(waitForFile("/root/Emmc.ini"));
    EXPECT_EQ(fetch(*client, "/root/Emmc.ini"), "7.3\n");
    EXPECT_NE(fetch(*client, "/root/factoryConfiguration.json").find("\"ImageHigh\": 240"), std::string::npos);

    // Clean-up, upload, permission, run.
    ASSERT_TRUE(fs::exists(device("/root/updatefile/DeviceUpgrading")));
    ASSERT_TRUE(fs::exists(device("/root/barcode.1.log")));
    run(*client, "rm -rf /root/updatefile/*");
    run(*client, "rm -f /root/*.*.log");
    run(*client, "rm -f /root/device_status/tcpdump/*");
    ASSERT_TRUE(qeltest::waitUntil([&] { return fs::is_empty(device("/root/device_status/tcpdump")); }, 20s));
    EXPECT_FALSE(fs::exists(device("/root/updatefile/DeviceUpgrading")));
    EXPECT_FALSE(fs::exists(device("/root/barcode.1.log")));
    const fs::path package = home / "reader app.bin";
    qeltest::writeFile(package, "#!/bin/sh\n"
                                "# A test package: installs nothing but its version, and says so.\n"
                                "mkdir -p /root/LxResources\n"
                                "echo V2.0.1.20250301 > /root/LxResources/firmware_version\n"
                                "echo ok > /root/upgrade.out\n");
    ASSERT_TRUE(client->put(false, "/root/updatefile/reader app.bin", QString::fromStdString(package.string()),
                            QSsh::SftpOverwriteExisting, 10000));
    run(*client, "chmod +x '/root/updatefile/reader app.bin'");
    run(*client, "rm -f /root/upgrade.out");
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            struct stat st {};
            return stat(device("/root/updatefile/reader app.bin").c_str(), &st) == 0 && (st.st_mode & 0100);
        },
        20s));
    run(*client, "'/root/updatefile/reader app.bin'");
    ASSERT_TRUE(waitForFile("/root/upgrade.out"));
    EXPECT_NE(fetch(*client, "/root/upgrade.out").find("ok"), std::string::npos);

    // The software runs: the alive-check file changes.
    const std::string first = fetch(*client, "/root/LxDevice_aliveCheck");
    EXPECT_FALSE(first.empty());
    EXPECT_TRUE(qeltest::waitUntil([&] { return fetch(*client, "/root/LxDevice_aliveCheck") != first; }, 20s));
    run(*client, "chmod 777 /root/VOZIvuviruRovuzirOvodevi");
    run(*client, "mkdir /root/LxResources/upgradeInfo");
    run(*client, "printf '%s\\n' '[Time:2025-03-01 10:00:00] BinFile:reader app.bin  [OK]' >> "
                 "/root/LxResources/upgradeInfo/upgradeLog.txt");
    ASSERT_TRUE(waitForFile("/root/LxResources/upgradeInfo/upgradeLog.txt"));
    EXPECT_EQ(qeltest::readFile(device("/root/LxResources/upgradeInfo/upgradeLog.txt")),
              "[Time:2025-03-01 10:00:00] BinFile:reader app.bin  [OK]\n");
    struct stat st {};
    ASSERT_EQ(stat(device("/root/VOZIvuviruRovuzirOvodevi").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0777u);

    // Reboot: the session ends, the reader is gone for a while and returns with the package's version.
    EXPECT_EQ(session.getString("DeviceFirmwareVersion"), "V1.2.3.20240101");
    run(*client, "reboot");
    ASSERT_TRUE(rebooted(1));
    std::string version;
    ASSERT_TRUE(reader->featureString("DeviceFirmwareVersion", version));
    EXPECT_EQ(version, "V2.0.1.20250301");
    ASSERT_TRUE(reader->featureString("DeviceVersion", version));
    EXPECT_EQ(version, "V2.0.1.20250301_LxD2-M05") << "discovery answers follow the installed version";
    // The same host key: the known-hosts entry of the first connection still fits.
    auto again = connect(reader->sshPassword());
    ASSERT_TRUE(again) << "the host key survived the reboot";
    EXPECT_NE(fetch(*again, "/root/LxResources/firmware_version").find("V2.0.1"), std::string::npos);
}

TEST_F(ReaderSsh, HardwareUpdatesAndTheirKnobs)
{
    auto client = connect(reader->sshPassword());
    ASSERT_TRUE(client);
    // The MCU update as the shell procedure runs it: done once the device says so.
    EXPECT_TRUE(client->upgradeMcu("mcu_upgrade"));

    const struct {
        const char* command;
        DeviceFailure knob;
        const char* success;
    } updates[] = {
        {"mcu_upgrade", DeviceFailure::Mcu, "MCU upgrade successful"},
        {"rk3566_upgrade", DeviceFailure::Rk3566, "Succeed to upgrade"},
        {"rv1106_upgrade", DeviceFailure::Rv1106, "Succeed to upgrade"},
    };
    int n = 0;
    for (const auto& u : updates) {
        for (bool fail : {false, true}) {
            SCOPED_TRACE(std::string(u.command) + (fail ? " failing" : ""));
            reader->setDeviceFailure(u.knob, fail);
            const std::string out = "/root/out" + std::to_string(++n);
            run(*client, std::string(u.command) + " > " + out + " 2>&1; echo \"exit $?\" >> " + out);
            ASSERT_TRUE(qeltest::waitUntil(
                [&] { return qeltest::readFile(device(out)).find("exit") != std::string::npos; }, 20s));
            const std::string text = qeltest::readFile(device(out));
            EXPECT_EQ(text.find(u.success) != std::string::npos, !fail) << text;
            EXPECT_NE(text.find(fail ? "exit 1" : "exit 0"), std::string::npos) << text;
        }
        reader->setDeviceFailure(u.knob, false);
    }

    // The RV1106 procedure with an archive whose script calls the device's update: it reports the outcome, then
    // the device reboots.
    const fs::path dir = home / "pkg";
    fs::create_directories(dir);
    qeltest::writeFile(dir / "RK_OTA_update.sh", "#!/bin/sh\nrv1106_upgrade\n");
    fs::permissions(dir / "RK_OTA_update.sh", fs::perms::owner_all);
    qeltest::ChildProcess tar(
        {"tar", "-cf", (home / "update_ota.tar").string(), "-C", dir.string(), "RK_OTA_update.sh"});
    ASSERT_TRUE(qeltest::waitUntil([&] { return !tar.running(); }, 10s));
    ASSERT_TRUE(client->put(false, "/userdata/update_ota.tar",
                            QString::fromStdString((home / "update_ota.tar").string()), QSsh::SftpOverwriteExisting,
                            10000));
    EXPECT_TRUE(client->upgradeRV1106());
    EXPECT_TRUE(rebooted(1));
}

// A picture of the reader's size with one code of `symbology` on it, written as `file` (the format by its name).
void codePicture(const fs::path& file, int symbology, const std::string& text, int width = 320, int height = 240)
{
    cv::Mat canvas(height, width, CV_8UC1, cv::Scalar(235));
    std::unique_ptr<zint_symbol, void (*)(zint_symbol*)> s(ZBarcode_Create(), ZBarcode_Delete);
    s->symbology = symbology;
    s->scale = 3;
    ASSERT_LT(ZBarcode_Encode_and_Buffer(s.get(), reinterpret_cast<const unsigned char*>(text.data()),
                                         static_cast<int>(text.size()), 0),
              ZINT_ERROR);
    for (int y = 0; y < s->bitmap_height && y + 40 < height; ++y) {
        for (int x = 0; x < s->bitmap_width && x + 60 < width; ++x) {
            const unsigned char* rgb = s->bitmap + 3 * (y * s->bitmap_width + x);
            canvas.at<uint8_t>(y + 40, x + 60) = rgb[0] < 128 ? 20 : 235;
        }
    }
    ASSERT_TRUE(cv::imwrite(file.string(), canvas));
}

TEST_F(ReaderSsh, ImportedImagesPlayAsLocalFrames)
{
    // Pictures as the image import sends them: of the reader's size (one of another size, and a file that is no
    // picture, stay out).
    codePicture(home / "a.png", BARCODE_QRCODE, "LOCAL-ONE");
    codePicture(home / "b.jpg", BARCODE_DATAMATRIX, "LOCAL-TWO");
    codePicture(home / "c.png", BARCODE_QRCODE, "TOO-SMALL", 160, 120);
    qeltest::writeFile(home / "notes.txt", "not a picture");
    auto client = connect(reader->sshPassword());
    ASSERT_TRUE(client);
    run(*client, "rm /root/LxDeviceImage/*");
    run(*client, "mkdir -p /root/LxDeviceImage");
    for (const char* name : {"a.png", "b.jpg", "c.png", "notes.txt"})
        ASSERT_TRUE(client->put(false, QString("/root/LxDeviceImage/") + name,
                                QString::fromStdString((home / name).string()), QSsh::SftpOverwriteExisting, 10000));

    ASSERT_TRUE(reader->setFeatureEnum("DeviceImageSource", "Local"));
    std::string error;
    ASSERT_TRUE(session.startGrab(4, &error)) << error;
    for (const char* text : {"LOCAL-ONE", "LOCAL-TWO"}) {
        SCOPED_TRACE(text);
        auto frame = session.nextFrame(20s);
        ASSERT_TRUE(frame);
        ASSERT_EQ(frame->decodes.size(), 1u);
        EXPECT_EQ(qeltest::ReaderFrame::text(frame->decodes[0]), text);
    }
    // After the last picture the capture stops, as the device page sees.
    ASSERT_TRUE(qeltest::waitUntil([&] { return session.getBool("CaptureStopStatus"); }, 20s));
    session.stopGrab();
}

TEST_F(ReaderSsh, ProjectsTravelAsFilesAndLinksStayInside)
{
    auto client = connect(reader->sshPassword());
    ASSERT_TRUE(client);
    const auto device = [&](const std::string& command, const std::string& out) {
        run(*client, command + " > " + out + " 2>&1");
        EXPECT_TRUE(waitForFile(out)) << command;
        return qeltest::readFile(this->device(out));
    };

    // Export the saved project, rename the one in use, import the file: a second project with the saved values.
    ASSERT_TRUE(session.setInt("ExposureTime", 1234));
    ASSERT_TRUE(session.execute("PMSave"));
    EXPECT_EQ(device("vyk_project export /root/p1.lxp", "/root/export.out"), "ok exported Project1\n");
    projectfile::ProjectFile file;
    std::string error;
    ASSERT_TRUE(projectfile::readFile(this->device("/root/p1.lxp"), file, error)) << error;
    EXPECT_EQ(file.manifest.name, "Project1");
    EXPECT_EQ(file.values["groups"][0]["ExposureTime"].asInt(), 1234); // a parameter group's feature
    EXPECT_EQ(device("vyk_project export /root/p1.lxp", "/root/again.out"), "error: /root/p1.lxp exists\n");
    ASSERT_TRUE(session.setString("PMName", "Renamed"));
    EXPECT_EQ(device("vyk_project import /root/p1.lxp", "/root/import.out"), "ok imported Project1\n");
    EXPECT_EQ(session.getInt("PMQuantity"), 2);
    ASSERT_TRUE(session.setInt("ExposureTime", 999));
    ASSERT_TRUE(session.setInt("PMEditIndex", 2));
    ASSERT_TRUE(session.execute("PMChange"));
    EXPECT_EQ(session.getString("PMName"), "Project1");
    EXPECT_EQ(session.getInt("ExposureTime"), 1234);

    // Files that are not whole projects change nothing.
    qeltest::writeFile(this->device("/root/text.lxp"), "not a project");
    projectfile::ProjectFile bad = file;
    bad.manifest.name = "Bad";
    bad.values["groups"][0]["ExposureTime"] = "bright";
    const auto badBytes = projectfile::serialize(bad);
    qeltest::writeFile(this->device("/root/bad.lxp"), std::string(badBytes.begin(), badBytes.end()));
    const struct {
        const char* file;
        const char* reason;
    } refused[] = {{"/root/text.lxp", "not a project file"},
                   {"/root/bad.lxp", "ExposureTime"},
                   {"/root/p1.lxp", "a project of that name"},
                   {"/root/none.lxp", "cannot read"}};
    int n = 0;
    for (const auto& r : refused) {
        SCOPED_TRACE(r.file);
        const std::string answer =
            device(std::string("vyk_project import ") + r.file, "/root/refused" + std::to_string(++n) + ".out");
        EXPECT_EQ(answer.rfind("error: ", 0), 0u) << answer;
        EXPECT_NE(answer.find(r.reason), std::string::npos) << answer;
    }
    EXPECT_EQ(session.getInt("PMQuantity"), 2);

    // The login's links lead nowhere out of the device: the alive check writes past a link in its way, a version
    // file that links to a host file is not read.
    qeltest::TempDir host("host");
    qeltest::writeFile(host / "victim", "host file\n");
    qeltest::writeFile(host / "secret", "SECRET\n");
    run(*client, "ln -s '" + (host / "victim").string() + "' /root/.LxDevice_aliveCheck.new");
    run(*client, "ln -s '" + (host / "secret").string() + "' /root/LxResources/firmware_version");
    ASSERT_TRUE(
        qeltest::waitUntil([&] { return fs::is_symlink(this->device("/root/LxResources/firmware_version")); }, 20s));
    const std::string before = fetch(*client, "/root/LxDevice_aliveCheck");
    ASSERT_TRUE(qeltest::waitUntil([&] { return fetch(*client, "/root/LxDevice_aliveCheck") != before; }, 20s));
    EXPECT_EQ(qeltest::readFile(host / "victim"), "host file\n");
    run(*client, "reboot");
    ASSERT_TRUE(rebooted(1));
    std::string version;
    ASSERT_TRUE(reader->featureString("DeviceFirmwareVersion", version));
    EXPECT_EQ(version, "V1.2.3.20240101");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
