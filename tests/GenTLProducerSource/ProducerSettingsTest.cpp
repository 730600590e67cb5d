// Reading a key of the producer's settings file with and without write-back, and the folders the producer makes.
#include "EngineTestSupport.h"

#include "gev/gev_settings.h"

#include "qeltest/ChildProcess.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace enginetest;
namespace fs = std::filesystem;

namespace {

// A table of cases checks how one integer key is read from the settings file and when the default
// is written back. Each case prepares the file, calls GEVReadDriverSetting once, and compares both
// the returned value and the complete file afterwards, so an unwanted rewrite fails as well. A
// separate test covers the folders: the same read runs before and after they are made, and only
// the second may leave a file.
struct SettingCase {
    const char* name;
    const char* before; // file content, or null for no file
    const char* key;
    int defaultValue;
    bool writeBack;
    int value;
    const char* after; // file content afterwards, or null for no file
};

class SettingWriteBack : public ::testing::TestWithParam<SettingCase> {
protected:
    WorkDir m_dir;
};

TEST_P(SettingWriteBack, WritesTheDefaultBackOnlyWhenTheValueReadIsTheDefault)
{
    const SettingCase& c = GetParam();
    // A null content leaves the file absent, which is a different case from a file without the
    // key.
    if (c.before)
        qeltest::writeFile(GEV_DRIVER_SET_INI, c.before);
    // The read comes before the file comparison, since the write-back is a side effect of this
    // call.
    EXPECT_EQ(GEVReadDriverSetting(c.key, c.defaultValue, c.writeBack), c.value);
    if (c.after)
        EXPECT_EQ(qeltest::readFile(GEV_DRIVER_SET_INI), c.after);
    else
        EXPECT_FALSE(fs::exists(GEV_DRIVER_SET_INI));
}

// The write-back depends on the value read, not on whether the key was there. "abc" reads as 0:
// with default 3 that differs and the text stays, with default 0 it matches and the line becomes
// DriverShowLogLevel=0.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingWriteBack,
    ::testing::Values(
        SettingCase{"MissingFileCreated", nullptr, "RegRetryCount", 3, true, 3, "[Set]\nRegRetryCount=3\n"},
        SettingCase{"MissingFileLeftAlone", nullptr, "LogFileMaxSize", 10485760, false, 10485760, nullptr},
        SettingCase{"MissingKeyAdded", "[Set]\nA=1\n", "TriggerCMD", 268439592, true, 268439592,
                    "[Set]\nA=1\nTriggerCMD=268439592\n"},
        SettingCase{"DefaultRewrittenUnchanged", "[Set]\nRegRetryCount=3\n", "RegRetryCount", 3, true, 3,
                    "[Set]\nRegRetryCount=3\n"},
        SettingCase{"OtherValueKept", "[Set]\nRegRetryCount=5\n", "RegRetryCount", 3, true, 5,
                    "[Set]\nRegRetryCount=5\n"},
        SettingCase{"KeysMatchWithoutCase", "[Set]\nthread_pool_queue_size=100\n", "Thread_pool_queue_size", 8192,
                    false, 100, "[Set]\nthread_pool_queue_size=100\n"},
        SettingCase{"LeadingNumberTaken", "[Set]\nDriverResendInterval=35ms\n", "DriverResendInterval", 20, true, 35,
                    "[Set]\nDriverResendInterval=35ms\n"},
        SettingCase{"NotANumberIsZeroAndNotTheDefault", "[Set]\nRegRetryCount=abc\n", "RegRetryCount", 3, true, 0,
                    "[Set]\nRegRetryCount=abc\n"},
        SettingCase{"NotANumberIsZeroWhichIsTheDefault", "[Set]\nDriverShowLogLevel=abc\n", "DriverShowLogLevel", 0,
                    true, 0, "[Set]\nDriverShowLogLevel=0\n"}),
    [](const auto& info) { return info.param.name; });

TEST(ProducerFolders, AreMadeBelowTheCurrentDirectoryAndAWriteWithoutThemIsIgnored)
{
    // This test starts from a bare directory instead of a WorkDir. The MissingFileCreated case
    // above gets its file written, so a WorkDir already has the settings folder.
    qeltest::TempDir dir("gevfolders");
    qeltest::ScopedCwd cwd(dir.path());
    EXPECT_EQ(GEVReadDriverSetting("RegRetryCount", 3, true), 3);
    EXPECT_FALSE(fs::exists(GEV_DRIVER_SET_INI)) << "no System/Config folder: the write-back is dropped";
    EXPECT_FALSE(GEVLogFolderExists());

    GEVCreateProducerFolders();
    for (const char* folder : {"SystemLog/DrvLog/GEVCti", "SystemLog/DrvLog/CorvidLib", "System/Config"})
        EXPECT_TRUE(fs::is_directory(folder)) << folder;
    EXPECT_TRUE(GEVLogFolderExists());
    // The call is the same as the first one; the folders made in between are the only reason the
    // file now appears.
    EXPECT_EQ(GEVReadDriverSetting("RegRetryCount", 3, true), 3);
    EXPECT_TRUE(fs::exists(GEV_DRIVER_SET_INI));
}

} // namespace
