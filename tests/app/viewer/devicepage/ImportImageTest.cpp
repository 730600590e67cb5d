// The image import against a real sshd shaped like the reader's system (root login, /root): the size filter, the
// disk budget and its edges, Append and Overwrite, a failed upload, a changed host key, and a password that never
// reaches a log.
#include "devicepage/ImportImageWidget.h"
#include "devicepage/ImportPlan.h"

#include "DevicePageTestSupport.h"
#include "qeltest/InMemoryReader.h"
#include "qeltest/TempDir.h"

#include <LxCommonGUI/LxLineEdit.h>
#include <LxCommonGUI/LxRadioButton.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/Singleton.h>
#include <vykreadersim/DeviceSshd.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

namespace fs = std::filesystem;
using LxViewer::ILogger;
using LxViewer::Singleton;

namespace {

// The same constant goes to the sshd, into the dialog and into the search of the logged lines, so
// the three cannot drift apart.
const char* const password = "Qz9#import";

class TestImport : public ImportImageWidget {
public:
    explicit TestImport(const QString& folder) : ImportImageWidget(nullptr), m_answer(folder) {}

protected:
    // Answers the folder question with the path given at construction, so the click on
    // selectPathButton in import() needs no user.
    QString chooseFolder() override { return m_answer; }

private:
    QString m_answer;
};

// Writes an image of the given size; `padTo` bytes in all when given (readers ignore bytes after the image).
void writeImage(const fs::path& path, int width, int height, const char* format, qint64 padTo = 0)
{
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(90);
    // Saving replaces a file of the same name, so a test can pad a.png to one size and then write
    // it again for a smaller one.
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), format));
    if (padTo > 0) {
        QFile file(QString::fromStdString(path.string()));
        ASSERT_TRUE(file.open(QIODevice::Append));
        // Without this check an image already larger than `padTo` would give a negative count for
        // the padding below.
        ASSERT_LE(file.size(), padTo);
        file.write(QByteArray(int(padTo - file.size()), '\0'));
    }
}

class ImportImage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Leaves s_sshd null. SetUp asks for the same reason first and skips, so its check of
        // s_sshd then reports only a real start failure.
        if (!vykreadersim::DeviceSshd::unavailableReason().empty())
            return;
        s_home = std::make_unique<qeltest::TempDir>("import-home");
        // Set before the sshd starts and before a dialog exists, so that settings kept under this
        // variable land in the temporary home.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((s_home->path() / "config").string()));
        vykreadersim::DeviceSshd::Options options;
        options.password = password;
        // The same address that SetUp gives the simulated reader. import() hands the dialog a
        // device but no port.
        options.address = "127.0.0.1";
        options.port = 22;
        s_sshd = std::make_unique<vykreadersim::DeviceSshd>(options);
        std::string error;
        if (!s_sshd->start(&error)) {
            ADD_FAILURE() << "sshd did not start: " << error;
            // A null pointer makes SetUp fail at its assertion, instead of letting the tests run
            // against a daemon that is not there.
            s_sshd.reset();
        }
    }
    static void TearDownTestSuite()
    {
        s_sshd.reset();
        s_home.reset();
    }
    void SetUp() override
    {
        const std::string reason = vykreadersim::DeviceSshd::unavailableReason();
        if (!reason.empty())
            GTEST_SKIP() << reason;
        ASSERT_TRUE(s_sshd);
        reader = &readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("127.0.0.1"));
        device = readers.discover().first();
        ASSERT_EQ(Singleton<LxViewer::IDeviceManager>::getInstance()->open(device), 0);
        reader->setValue(QStringLiteral("Width"), 1000);
        reader->setValue(QStringLiteral("Height"), 800);
        // Leaves 3000 - 2048 = 952 MB to spend, plenty for the three images. Tests of the edges
        // set their own value afterwards.
        setDiskFree(3000);
        // The sshd and its file tree are shared by the suite, so what an earlier test uploaded has
        // to go first.
        fs::remove_all(s_sshd->devicePath("/root/LxDeviceImage"));
        // The folder: three images of the reader's size, one a row too high, one of another type, one broken.
        writeImage(images.path() / "a.png", 1000, 800, "PNG");
        writeImage(images.path() / "b.jpg", 1000, 800, "JPG");
        writeImage(images.path() / "e.bmp", 1000, 800, "BMP");
        writeImage(images.path() / "tall.png", 1000, 801, "PNG");
        // Valid PNG data of the right size, so its name is the one thing that can keep it out.
        writeImage(images.path() / "other.gif.txt", 1000, 800, "PNG");
        QFile broken(QString::fromStdString((images.path() / "broken.png").string()));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("\x89PNG not really");
        // With `receiver` as context the connection ends with the fixture, and a later test's
        // lines do not reach this one's `shown`.
        QObject::connect(Singleton<ILogger>::getInstance(), &ILogger::loggerUpdateEx, &receiver,
                         [this](IDevice, LxViewer::LoggerType, QString text) { shown.append(text); });
        m_previousHandler = qInstallMessageHandler(&ImportImage::captureDebug);
    }
    // Also runs after a skipped or failed SetUp. The saved handler is then still null, which makes
    // Qt go back to its default one.
    void TearDown() override { qInstallMessageHandler(m_previousHandler); }

    void setDiskFree(int megabytes)
    {
        reader->setValue(QStringLiteral("DeviceDiskFree"), megabytes);
    }
    // Runs one import as the user does: folder, mode, password, Confirm.
    void import(bool overwrite, const char* pass = password)
    {
        // A new dialog for each run, so no mode, folder or password carries over from the run
        // before.
        TestImport dialog(QString::fromStdString(images.path().string()));
        dialog.setIDevice(device);
        dialog.show();
        auto* confirm = dialog.confirmButton();
        EXPECT_FALSE(confirm->isEnabled());
        dialog.findChild<QPushButton*>(QStringLiteral("selectPathButton"))->click();
        ASSERT_TRUE(confirm->isEnabled());
        dialog.findChild<LxViewer::LxRadioButton*>(overwrite ? "overwriteButton" : "appendButton")->click();
        auto* edit = dialog.findChild<LxViewer::LxLineEdit*>(QStringLiteral("passwordEdit"));
        EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
        edit->setText(QString::fromLatin1(pass));
        // The tests read the remote folder right after import() returns, so the upload has to be
        // finished by then.
        confirm->click();
        QApplication::processEvents();
    }
    // Reads the device's folder directly on the local disk, not over ssh. A missing folder also
    // gives an empty list, so tests that care check for the folder separately.
    QStringList remoteFiles() const
    {
        QStringList names =
            QDir(QString::fromStdString(s_sshd->devicePath("/root/LxDeviceImage").string())).entryList(QDir::Files);
        names.sort();
        return names;
    }
    // Qt takes a plain function pointer here, hence the static function and list. s_debug is not
    // cleared between tests.
    static void captureDebug(QtMsgType, const QMessageLogContext&, const QString& text) { s_debug.append(text); }

    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader* reader = nullptr;
    Device* device = nullptr;
    qeltest::TempDir images{"import-images"};
    QObject receiver;
    QStringList shown;
    QtMessageHandler m_previousHandler = nullptr;
    static inline QStringList s_debug;
    static inline std::unique_ptr<qeltest::TempDir> s_home;
    static inline std::unique_ptr<vykreadersim::DeviceSshd> s_sshd;
};

TEST_F(ImportImage, AppendAndOverwriteSendTheImagesOfTheReadersSize)
{
    s_sshd->makeDeviceFolder("/root/LxDeviceImage");
    s_sshd->writeDeviceFile("/root/LxDeviceImage/old.png", "kept");
    import(false);
    // tall.png, broken.png and other.gif.txt are left out, and the next check shows that this
    // happens without a message.
    EXPECT_EQ(remoteFiles(), QStringList({"a.png", "b.jpg", "e.bmp", "old.png"}));
    EXPECT_TRUE(shown.isEmpty()) << shown.join('|').toStdString();
    QFile sent(QString::fromStdString(s_sshd->devicePath("/root/LxDeviceImage/a.png").string()));
    ASSERT_TRUE(sent.open(QIODevice::ReadOnly));
    QFile local(QString::fromStdString((images.path() / "a.png").string()));
    ASSERT_TRUE(local.open(QIODevice::ReadOnly));
    EXPECT_EQ(sent.readAll(), local.readAll());

    import(true);
    // old.png survived Append above and is gone now: Overwrite clears the folder before it sends.
    EXPECT_EQ(remoteFiles(), QStringList({"a.png", "b.jpg", "e.bmp"}));
    for (const QString& line : shown + s_debug)
        EXPECT_FALSE(line.contains(QLatin1String(password))) << line.toStdString();
}

TEST_F(ImportImage, DiskBudgetEdges)
{
    // Below the reserve: nothing happens at all.
    setDiskFree(2047);
    import(false);
    EXPECT_FALSE(fs::exists(s_sshd->devicePath("/root/LxDeviceImage")));
    EXPECT_TRUE(shown.isEmpty());

    // Exactly the reserve: the connection and the folder, then every file refused.
    setDiskFree(2048);
    import(false);
    EXPECT_TRUE(fs::is_directory(s_sshd->devicePath("/root/LxDeviceImage")));
    EXPECT_TRUE(remoteFiles().isEmpty());
    // One line for each of the three images of the reader's size. The filtered files cause none,
    // so the budget applies after the size filter.
    EXPECT_EQ(shown, QStringList({"Low disk space", "Low disk space", "Low disk space"}));

    // One megabyte: a file that fills it exactly is refused, one a byte smaller is sent.
    for (const char* name : {"b.jpg", "e.bmp"})
        QFile::remove(QString::fromStdString((images.path() / name).string()));
    setDiskFree(2049);
    // 2049 - 2048 leaves 1 MB, which is 1048576 bytes. A file of exactly that size is refused, so
    // it must be strictly smaller than what is left.
    writeImage(images.path() / "a.png", 1000, 800, "PNG", 1048576);
    shown.clear();
    import(false);
    EXPECT_TRUE(remoteFiles().isEmpty());
    EXPECT_EQ(shown, QStringList({"Low disk space"}));
    writeImage(images.path() / "a.png", 1000, 800, "PNG", 1048575);
    shown.clear();
    import(false);
    EXPECT_EQ(remoteFiles(), QStringList({"a.png"}));
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(ImportImage, FailedUploadStopsAndRefusedConnectionsSendNothing)
{
    // The image folder's place is taken by a file: the first upload fails, no later one is tried.
    s_sshd->writeDeviceFile("/root/LxDeviceImage", "not a folder");
    import(false);
    // Three images qualify, yet there is one message, so the run ended at the first failure.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().startsWith("Ssh put failed, ret = ")) << shown.first().toStdString();
    // With the blocking file gone, the exists() checks below can tell whether a refused connection
    // created the folder.
    fs::remove(s_sshd->devicePath("/root/LxDeviceImage"));

    // A wrong password, and a reader whose host key changed: no connection, nothing sent.
    shown.clear();
    import(false, "wrong");
    EXPECT_EQ(shown, QStringList({"SshConnect failed, ret = -1"}));
    EXPECT_FALSE(fs::exists(s_sshd->devicePath("/root/LxDeviceImage")));
    // The first import got as far as an upload, so a connection under the old key came before
    // this. The password is right this time, which leaves the key as the cause. The sshd is
    // shared, so the new key stays for fixture tests that run later.
    s_sshd->regenerateHostKey();
    ASSERT_TRUE(s_sshd->start());
    shown.clear();
    import(false);
    EXPECT_EQ(shown, QStringList({"SshConnect failed, ret = -1"}));
    EXPECT_FALSE(fs::exists(s_sshd->devicePath("/root/LxDeviceImage")));
}

TEST(ImportPlan, RemoteNamesAndBudget)
{
    for (const char* name : {"a.png", "line 3 (1).jpg", "..a.bmp", "图像.png"})
        EXPECT_TRUE(importplan::isSafeRemoteName(QString::fromUtf8(name))) << name;
    // Refused are the empty name, the two directory names, a leading dash, both kinds of slash and
    // a line break. Leading dots alone do no harm, as "..a.bmp" above shows.
    for (const char* name : {"", ".", "..", "-rf.png", "a/b.png", "a\\b.png", "new\nline.png"})
        EXPECT_FALSE(importplan::isSafeRemoteName(QString::fromUtf8(name))) << name;
    // No budget at all differs from a budget of zero: 2047 stops the import before it connects,
    // while 2048 connects and then refuses the files.
    EXPECT_FALSE(importplan::budget(2047));
    EXPECT_EQ(importplan::budget(2048), 0);
    EXPECT_EQ(importplan::budget(3000), std::int64_t(952) * 1048576);
    // The product is far beyond 32 bits, so the budget has to be widened before the
    // multiplication.
    EXPECT_EQ(importplan::budget(INT32_MAX), (std::int64_t(INT32_MAX) - 2048) * 1048576);
}

} // namespace
