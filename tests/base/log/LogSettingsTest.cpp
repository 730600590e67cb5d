/*
 * Checks how the text of a log configuration becomes settings. config() builds JSON whose values
 * are all strings, parseLogConfig() fills a LogSettings from it, and the tests compare the fields.
 * An unusable value costs only its own field, which takes its default, while a missing key or
 * broken JSON fails the whole parse.
 */
#include "LogSettings.h"

#include <gtest/gtest.h>

namespace {

std::string config(const std::string& size, const std::string& files, const std::string& console,
                   const std::string& level)
{
    return "{\"FilePath\":\"/tmp/x.log\",\"MaxFileByteSize\":\"" + size + "\",\"MaxFilesNum\":\"" + files +
           "\",\"EnableOutputToConsole\":\"" + console + "\",\"Level\":\"" + level + "\"}";
}

struct ValueCase {
    const char* size;
    const char* files;
    const char* console;
    const char* level;
    int expectedSize;
    int expectedFiles;
    bool expectedConsole;
    int expectedLevel;
};

TEST(LogSettingsTest, EachUnusableValueFallsBackAlone)
{
    // Numbers are read from the front: "12abc" gives 12 and " +7" gives 7. 4294967296 does not fit
    // an int and gives the default 536870912 instead of wrapping to 0. Level 6 is kept, but 9 and
    // -1 become 3. Console is on for 2 and -1, off for letters.
    const ValueCase cases[] = {
        {"1000", "2", "0", "0", 1000, 2, false, 0},
        {"-5", "12abc", "2", "6", 536870912, 12, true, 6},
        {"letters", "-1", "letters", "9", 536870912, 4, false, 3},
        {"0", " +7", "-1", "-1", 0, 7, true, 3},
        {"4294967296", "", "", " 2", 536870912, 4, false, 2},
        {"2147483647", "4", "1", "3x", 2147483647, 4, true, 3},
    };
    for (const auto& c : cases) {
        LogSettings s;
        ASSERT_TRUE(parseLogConfig(config(c.size, c.files, c.console, c.level), s));
        EXPECT_EQ(s.filePath, "/tmp/x.log");
        EXPECT_EQ(s.maxFileBytes, c.expectedSize) << c.size;
        EXPECT_EQ(s.maxFiles, c.expectedFiles) << c.files;
        EXPECT_EQ(s.console, c.expectedConsole) << c.console;
        EXPECT_EQ(s.level, c.expectedLevel) << c.level;
    }
}

TEST(LogSettingsTest, MissingKeyOrBrokenJsonFailsTheWholeParse)
{
    LogSettings s;
    EXPECT_FALSE(parseLogConfig("{\"FilePath\":\"a\"}", s));
    EXPECT_FALSE(parseLogConfig("not json", s));
    EXPECT_FALSE(parseLogConfig("", s));
    EXPECT_FALSE(parseLogConfig("[1,2]", s));
    std::string full = config("1", "1", "1", "1");
    // Only the closing brace is cut off.
    EXPECT_FALSE(parseLogConfig(full.substr(0, full.size() - 1), s));
    // A long file is read whole.
    std::string padded = "{" + std::string(2000, ' ') + full.substr(1);
    // Spaces after the brace are valid JSON, so only the length is tested.
    EXPECT_TRUE(parseLogConfig(padded, s));
}

TEST(LogSettingsTest, DefaultTextLayoutAndFallbacks)
{
    EXPECT_EQ(defaultLogConfigText(), "{\r\n"
                                      "\t\"EnableOutputToConsole\" : \"0\",\r\n"
                                      "\t\"FilePath\" : \"./Qel.log\",\r\n"
                                      "\t\"Level\" : \"3\",\r\n"
                                      "\t\"MaxFileByteSize\" : \"536870912\",\r\n"
                                      "\t\"MaxFilesNum\" : \"4\"\r\n"
                                      "}");
    LogSettings s;
    // The default text has to pass the parser itself.
    ASSERT_TRUE(parseLogConfig(defaultLogConfigText(), s));
    EXPECT_EQ(s.filePath, "./Qel.log");
    EXPECT_EQ(s.level, 3);
    EXPECT_EQ(fallbackLogSettings("/opt/prog/").filePath, "/opt/prog/Qel.log");
}

} // namespace
