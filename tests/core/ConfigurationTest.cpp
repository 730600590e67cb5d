/*
 * Checks how settings move between memory and Configuration.ini: defaults, reading the User group,
 * setting values and writing them back. Most tests open a manager on a file in a temporary folder,
 * change it, destroy it to trigger the save, and then read the file again through QSettings or a
 * second manager. The last test uses the process-wide singleton instead and watches its change
 * signal.
 */
#include "IConfigurationManagerPrivate.h"

#include <lxviewercore/IConfigurationManager.h>

#include "qeltest/TempDir.h"

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace LxViewer;

namespace {

// GoogleTest builds a new fixture object for each test, so each one starts with its own folder and
// no settings file.
class ConfigurationTest : public ::testing::Test {
protected:
    QString file() const { return QString::fromStdString((dir / "Configuration.ini").string()); }
    // Returns an owning pointer so that a test can choose with reset() when the manager is
    // destroyed, since destruction writes unsaved changes.
    std::unique_ptr<IConfigurationManagerPrivate> open()
    {
        return std::make_unique<IConfigurationManagerPrivate>(file());
    }

    qeltest::TempDir dir{"lxcore-config"};
};

} // namespace

TEST_F(ConfigurationTest, WithoutAFileTheDefaultsAreThereAndWrittenAtTheEnd)
{
    auto config = open();
    EXPECT_EQ(config->list(), QList<QString>({"ImagePath", "ImagePathAuto", "Language"}));
    EXPECT_EQ(config->value("ImagePath").toString(), "./");
    EXPECT_EQ(config->value("ImagePathAuto").toString(), "0");
    EXPECT_EQ(config->value("Language").toString(), "0");
    // A name with neither a default nor a file entry gives an invalid QVariant, which differs from
    // an empty text.
    EXPECT_FALSE(config->value("ImageQuality").isValid());
    // The manager has to be gone before the file is read, because the defaults reach the disk only
    // at its destruction.
    config.reset();

    QSettings written(file(), QSettings::IniFormat);
    written.beginGroup("User");
    EXPECT_EQ(written.childKeys(), QStringList({"ImagePath", "ImagePathAuto", "Language"}));
}

TEST_F(ConfigurationTest, OnlyTheUserGroupIsReadAndOtherGroupsSurviveTheSave)
{
    // ImageQuality stands in both groups with different values, 5 and 80, so reading the wrong
    // group shows up at once.
    qeltest::writeFile(dir / "Configuration.ini",
                       "[Other]\nImageQuality=5\nKeep=me\n\n[User]\nImageQuality=80\nLanguage=2\nImagePrefix=img\n");
    auto config = open();
    EXPECT_EQ(config->value("ImageQuality"), QVariant(QString("80")));
    EXPECT_EQ(config->value("ImageQuality").toInt(), 80);
    EXPECT_EQ(config->value("Language").toString(), "2"); // the file replaces a default
    EXPECT_FALSE(config->value("Keep").isValid());
    config->setValue("SaveCacheCount", 10, false);
    // The list merges defaults, file entries and values set in this run, sorted by name and with
    // no name twice.
    EXPECT_EQ(config->list(), QList<QString>({"ImagePath", "ImagePathAuto", "ImagePrefix", "ImageQuality", "Language",
                                              "SaveCacheCount"}));
    config.reset();

    QSettings written(file(), QSettings::IniFormat);
    EXPECT_EQ(written.value("Other/Keep").toString(), "me");
    EXPECT_EQ(written.value("Other/ImageQuality").toString(), "5");
    EXPECT_EQ(written.value("User/SaveCacheCount").toString(), "10");
}

TEST_F(ConfigurationTest, ValuesKeepTheirTypeInTheRunAndComeBackAsText)
{
    auto config = open();
    config->setValue("ImageFormat", 1, false);
    EXPECT_EQ(config->value("ImageFormat"), QVariant(1));
    config.reset();
    // The INI format stores no type, so the int 1 set above comes back from a new manager as the
    // text "1".
    EXPECT_EQ(open()->value("ImageFormat"), QVariant(QString("1")));
}

TEST_F(ConfigurationTest, AnExplicitSaveIsNotRepeatedUnlessSomethingChanged)
{
    auto config = open();
    ASSERT_TRUE(config->save());
    qeltest::writeFile(dir / "Configuration.ini", "[User]\nLanguage=1\n"); // changed behind its back
    config.reset();                                                        // nothing new to write
    // A second write at destruction would have put the default Language 0 back over the 1.
    EXPECT_EQ(open()->value("Language").toString(), "1");
}

TEST_F(ConfigurationTest, FileLivesBesideTheProgramOnlyWhereItCanBeWritten)
{
    const QString programFolder = QString::fromStdString(dir.path().string());
    EXPECT_EQ(IConfigurationManagerPrivate::configurationFilePath(programFolder, "VykLxViewer", "/home/u/.config"),
              programFolder + "/Configuration.ini");
    // The missing subfolder cannot be written to, so the path falls back to the configuration root
    // plus the program's name.
    EXPECT_EQ(IConfigurationManagerPrivate::configurationFilePath(programFolder + "/missing", "VykLxViewer",
                                                                  "/home/u/.config"),
              "/home/u/.config/VykLxViewer/Configuration.ini");
}

TEST(ConfigurationManager, NotifyEmitsOnceWithNameAndValue)
{
    IConfigurationManager* manager = Singleton<IConfigurationManager>::getInstance();
    // The spy records only signals emitted after its construction, so it must exist before the
    // first set.
    QSignalSpy spy(manager, &IConfigurationManager::parameterUpdate);
    manager->setConfigurationValue("ImagePrefix", "quiet", false);
    EXPECT_EQ(spy.count(), 0);
    manager->setConfigurationValue("ImagePrefix", "loud", true);
    // ASSERT stops the test here, since indexing spy[0] below needs a recorded signal.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toString(), "ImagePrefix");
    EXPECT_EQ(spy[0][1].toString(), "loud");
    EXPECT_EQ(manager->getConfigurationValue("ImagePrefix").toString(), "loud");
}
