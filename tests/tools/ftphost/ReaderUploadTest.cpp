// Ftp Host Tool serving a virtual reader: the reader's image uploads land in the day folder the window serves, and
// the reader's connection test logs in to it for real (true with the window's password, false with another).

#include "WindowFixture.h"

#include "../../sim/ChannelFixture.h"

#include <qeltest/ReaderSession.h>

#include <QDir>

namespace fs = std::filesystem;
using namespace ftptest;

namespace {

const QDateTime kNow{QDate(2026, 3, 14), QTime(9, 30)};

std::set<std::string> imagesIn(const fs::path& folder)
{
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(folder, ec))
        names.insert(e.path().filename().string());
    return names;
}

class ReaderUploadTest : public WindowFixture {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        WindowFixture::SetUp();
        open();
        window->setClock([] { return kNow; });
        setText("lineEdit_accessPath", access());
        QTest::keyClicks(w("lineEdit_accessPath"), "/line"); // typed, as the user does
        click("rBtn_dateEnable");
        startServer(text("lineEdit_accessPath")); // the day folder the choice appended
    }

    // The folder the window serves today.
    fs::path today() const { return access("images/line/2026-03-14").toStdString(); }

    // The reader's FTP client aimed at the window's server with `password`.
    template <class Set> void aimReader(Set&& set, const std::string& password)
    {
        set("FtpServerIp", "127.0.0.1");
        set("FtpUserName", "ftp");
        set("FtpPassword", password);
    }
};

TEST_F(ReaderUploadTest, UploadsLandInTodaysFolder)
{
    ASSERT_EQ(window->currentPath().toStdString(), today().string());
    vykreadersim::ReaderConfig c = simtest::fastReaderConfig("VYKFTPHOST01");
    c.standalone = true;
    c.powerUp["InputTriggerMode"] = "Hold";
    vykreadersim::VirtualReader reader(c);
    std::string error;
    ASSERT_TRUE(reader.start(&error)) << error;
    auto set = [&](const char* name, const std::string& value) {
        ASSERT_TRUE(reader.setFeatureString(name, value)) << name;
    };
    aimReader(set, "Reader#2024");
    ASSERT_TRUE(reader.setFeatureInt("FtpServerPort", 2121));
    ASSERT_TRUE(reader.setFeatureInt("FtpEnable", 1));
    set("FtpImageNameRule", "<triggerCount>_<FrameNumber>_<DetectionResult>");
    ASSERT_TRUE(reader.setFeatureEnum("FtpSendCondition", "Always"));
    ASSERT_TRUE(reader.setFeatureEnum("FtpImageStorageStrategy", "AllFrames"));
    ASSERT_TRUE(reader.setFeatureEnum("FtpImageFormat", "PNG"));
    ASSERT_TRUE(reader.setFeatureEnum("InputTriggerMode", "Hold"));
    ASSERT_TRUE(reader.setFeatureEnum("InputTriggerSource", "TcpServer"));
    ASSERT_TRUE(reader.setFeatureInt("TriggerTcpServerPort", 3201));
    set("TriggerTcpServerStartCMD", "GO");
    ASSERT_TRUE(reader.setFeatureInt("TriggerStopConfig1FrameCount", 2));

    simtest::Socat probe({"-", "TCP:127.0.0.2:3201"});
    ASSERT_TRUE(probe.send("GO"));
    // The window's server runs on a thread of its own; the events keep the window alive meanwhile.
    ASSERT_TRUE(waitFor([&] { return reader.channelStats().ftpUploads >= 2; })) << reader.channelStats().ftpUploads;
    const std::set<std::string> images = imagesIn(today());
    EXPECT_EQ(images, (std::set<std::string>{"1_1_OK.png", "1_2_OK.png"}));
    for (const std::string& name : images)
        EXPECT_GT(fs::file_size(today() / name), 0u) << name;
    EXPECT_EQ(imagesIn(access("images/line").toStdString()), std::set<std::string>{"2026-03-14"})
        << "nothing beside the day";
}

TEST_F(ReaderUploadTest, ConnectionTestLogsInWithThePassword)
{
    vykreadersim::VirtualReader reader(simtest::fastReaderConfig("VYKFTPHOST02"));
    std::string error;
    ASSERT_TRUE(reader.start(&error)) << error;
    qeltest::ReaderSession session;
    ASSERT_TRUE(session.open("VYKFTPHOST02", &error)) << error;
    ASSERT_TRUE(session.setInt("FtpServerPort", 2121));
    const struct {
        const char* name;
        std::string password;
        bool result;
    } cases[] = {
        {"the window's password", "Reader#2024", true},
        {"another password", "Reader#2025", false},
        {"right again", "Reader#2024", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        aimReader([&](const char* name, const std::string& value) { ASSERT_TRUE(session.setString(name, value)); },
                  c.password);
        std::string why;
        ASSERT_TRUE(session.execute("FtpConnectTest", &why)) << why;
        EXPECT_EQ(session.getBool("FtpConnectTestResult"), c.result);
    }
}

} // namespace
