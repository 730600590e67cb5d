// The library's settings file and the dotted-address parser.
#include "internal/GevDiscovery.h"
#include "internal/GevSettings.h"

#include "qeltest/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <filesystem>

// Table rows feed settings text to parseGevNetSettings and dotted text to parseIpv4Text, each
// under SCOPED_TRACE so that a failure names its row. Between them, one test uses a temporary
// directory to show how loadGevNetSettings derives the settings file and log folder from the
// library's path.
TEST(GevSettings, LinesApplyByTheirKeyForm)
{
    struct Case {
        const char* text;
        int level1, level2, effective;
        long long capacity;
        std::string fileDir;
    };
    // A numbered level key beats plain log_level in either order: log_level1 = 2 followed by
    // log_level = 5 gives 2 and 5. A refused value leaves the earlier one standing, so 12x after
    // 2048 keeps 2048, and 0 or 2049 keeps the default 64. A directory loses outer blanks, keeps
    // inner ones, and gains a slash unless it already ends in a separator.
    const Case cases[] = {
        {"", 4, 4, 4, 64, "dflt/"},
        {"log_level1 = 2\nlog_level=5\n", 2, 5, 2, 64, "dflt/"},
        {"log_level = 1\nlog_level2 = 3\n", 1, 3, 1, 64, "dflt/"},
        {"log_level = 9\nlog_level1 = -1\n", 4, 4, 4, 64, "dflt/"},
        {"  file_capacity  =  0  \nfile_capacity=2049\n", 4, 4, 4, 64, "dflt/"},
        {"file_capacity = 2048\nfile_capacity = 12x\n", 4, 4, 4, 2048, "dflt/"},
        {"file_capacity = 99999999999999999999999\n", 4, 4, 4, 64, "dflt/"},
        {"file_dir = /var/log/my logs \n", 4, 4, 4, 64, "/var/log/my logs/"},
        {"file_dir = C:\\logs\\\n", 4, 4, 4, 64, "C:\\logs\\"},
        {"garbage line\nlog level = 1\n", 4, 4, 4, 64, "dflt/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        GevNetSettings s;
        // Preset so that rows without file_dir show the field was left alone.
        s.fileDir = "dflt/";
        parseGevNetSettings(c.text, s);
        EXPECT_EQ(s.logLevel1, c.level1);
        EXPECT_EQ(s.logLevel2, c.level2);
        EXPECT_EQ(s.effectiveLevel, c.effective);
        EXPECT_EQ(s.fileCapacityMiB, c.capacity);
        EXPECT_EQ(s.fileDir, c.fileDir);
    }
}

TEST(GevSettings, FileBesideTheLibraryAndItsLogFolder)
{
    qeltest::TempDir dir;
    // Only the path matters: no library is ever written there.
    const std::string library = (dir / "libGevNetLib.so").string();
    // Without a file nothing is set and nothing is created.
    GevNetSettings none = loadGevNetSettings(library);
    EXPECT_TRUE(none.fileDir.empty());
    EXPECT_FALSE(std::filesystem::exists(dir / "libGevNetLib_log"));

    qeltest::writeFile(dir / "libGevNetLib.ini", "log = 3\nmax_len_string = 31\nmax_len_string = 32\n");
    GevNetSettings s = loadGevNetSettings(library);
    EXPECT_EQ(s.maxLenString, 32);
    EXPECT_EQ(s.filePrefix, "libGevNetLib");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "libGevNetLib_log"));
}

TEST(GevSettings, DottedAddresses)
{
    struct Case {
        const char* text;
        const char* ip; // nullptr: 0
    };
    const Case cases[] = {
        {"192.168.1.20", "192.168.1.20"},
        {"0.0.0.0", nullptr},
        {"10.0.0.256", nullptr},
        {"1.2.3", nullptr},
        {" 1.2.3.4", nullptr},
        {"1.2.3.4 ", nullptr},
        {"1..2.3", nullptr},
        {"1.2.3.4.5", nullptr},
        {"", nullptr},
        {"0001.2.3.4", nullptr},
        {"255.255.255.0", "255.255.255.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Refused rows compare with 0 because inet_addr itself accepts short forms, reading 1.2.3
        // as 1.2.0.3.
        EXPECT_EQ(gevnet::parseIpv4Text(c.text), c.ip ? inet_addr(c.ip) : 0u);
    }
    // Ordered with the last octet most significant.
    EXPECT_LT(gevnet::sortKey(inet_addr("127.0.0.1")), gevnet::sortKey(inet_addr("10.77.1.2")));
    // Octets compare as numbers: 2 sorts before 10, which text order would reverse.
    EXPECT_LT(gevnet::sortKey(inet_addr("192.168.1.2")), gevnet::sortKey(inet_addr("192.168.1.10")));
}
