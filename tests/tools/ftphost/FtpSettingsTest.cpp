// FtpServerConfig.ini: key order, defaults without a built-in password, the protected password and what readers
// make of unusual files.
#include "FtpSettings.h"

#include "qeltest/TempDir.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace ftphost;

namespace {

// Points XDG_DATA_HOME into the test's own temporary folder, so that what is looked up through it
// stays apart from the data of the user running the tests. `dir` exists before SetUp() and
// outlives TearDown().
class FtpSettingsTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("XDG_DATA_HOME", QByteArray::fromStdString((dir / "data").string())); }
    void TearDown() override { qunsetenv("XDG_DATA_HOME"); }
    QString path() const { return QString::fromStdString((dir / "FtpServerConfig.ini").string()); }
    // The raw file, read without the settings reader, so that a mistake shared by reader and
    // writer still shows.
    std::string bytes() const { return qeltest::readFile(dir / "FtpServerConfig.ini"); }
    qeltest::TempDir dir{"ftpsettings"};
};

TEST_F(FtpSettingsTest, DefaultsInTheirOrderWithoutAPassword)
{
    ASSERT_TRUE(writeFtpServerConfig(path(), defaultFtpServerSettings()));
    // Comparing the whole text pins the key order and the line ends too. Access follows the home
    // folder of whoever runs the test, so it is put together here.
    EXPECT_EQ(bytes(), "Auto=false\nIP=127.0.0.1\nPort=2121\nUser=ftp\nPassword=\nAccess=" +
                           (QDir::homePath() + "/FtpImages").toStdString() +
                           "\nDateSave=false\nClearImage=false\nImageSaveTime=30\nAutoClearImage=false\n");
    // Written over the longer file, which it must replace entirely. The switches stay "false"
    // while the other values become empty.
    ASSERT_TRUE(writeFtpServerConfig(path(), blankedFtpServerSettings()));
    EXPECT_EQ(bytes(), "Auto=false\nIP=\nPort=\nUser=\nPassword=\nAccess=\nDateSave=false\nClearImage=false\n"
                       "ImageSaveTime=\nAutoClearImage=false\n");
}

TEST_F(FtpSettingsTest, PasswordIsStoredProtectedAndReadBack)
{
    FtpServerSettings settings = defaultFtpServerSettings();
    settings.password = "Reader#2024";
    settings.autoRun = "true";
    ASSERT_TRUE(writeFtpServerConfig(path(), settings));
    // The file is checked before the round trip, which would succeed with a password stored as
    // plain text as well.
    EXPECT_EQ(bytes().find("Reader#2024"), std::string::npos);
    EXPECT_NE(bytes().find("\nPassword=enc1:"), std::string::npos);
    FtpServerSettings back;
    // Starts as the opposite of the expected answer, so the check below fails if the reader leaves
    // it unset.
    bool plain = true;
    ASSERT_TRUE(readFtpServerConfig(path(), back, &plain));
    EXPECT_EQ(back, settings);
    EXPECT_FALSE(plain);
}

TEST_F(FtpSettingsTest, UnusualFilesReadSafely)
{
    // A protected value that cannot be recovered reads as an empty password, not as its raw text,
    // and does not count as plain; the port after it is still read.
    struct Case {
        const char* name;
        std::string file;
        QString password;
        bool plain;
        QString port;
    } cases[] = {
        {"plain password of an older file", "Port=2121\nPassword=907358\n", "907358", true, "2121"},
        {"garbled protected password", "Password=enc1:bm90IGEgc2VjcmV0\nPort=21\n", "", false, "21"},
        {"missing keys read empty", "Auto=true\n", "", false, ""},
        {"a [General] header as QSettings writes it", "[General]\nPort=2122\n", "", false, "2122"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qeltest::writeFile(dir / "FtpServerConfig.ini", c.file);
        FtpServerSettings s;
        bool plain = false;
        ASSERT_TRUE(readFtpServerConfig(path(), s, &plain));
        EXPECT_EQ(s.password, c.password);
        EXPECT_EQ(plain, c.plain);
        EXPECT_EQ(s.port, c.port);
        EXPECT_EQ(s.user, QString());
    }
    // The plain one is protected at the next write.
    qeltest::writeFile(dir / "FtpServerConfig.ini", "Password=907358\n");
    FtpServerSettings s;
    ASSERT_TRUE(readFtpServerConfig(path(), s));
    ASSERT_TRUE(writeFtpServerConfig(path(), s));
    EXPECT_EQ(bytes().find("907358"), std::string::npos);
    ASSERT_TRUE(readFtpServerConfig(path(), s));
    EXPECT_EQ(s.password, "907358");

    // A missing file is a failure, while a file with missing keys reads successfully above.
    EXPECT_FALSE(readFtpServerConfig(path() + ".missing", s));
    EXPECT_EQ(imageSaveTimeValue("5000"), 5000);
    EXPECT_EQ(imageSaveTimeValue("x"), 0);
    EXPECT_EQ(imageSaveTimeValue(""), 0);
}

} // namespace
