// The reader clock and NTP values: written seconds are the same instant in every time zone, reader clocks past
// 2^31 s read right, and server addresses keep their byte order both ways. Run under TZ=UTC and TZ=Asia/Shanghai.
#include "devices/DeviceTimeRules.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace devicetime;

namespace {

TEST(TimeRules, ChosenLocalTimeIsWrittenAsUtcSeconds)
{
    const QDate day(2024, 3, 15);
    const QDateTime utcMidnight(day, QTime(0, 0), Qt::UTC);
    const QDateTime shanghaiEight(day, QTime(8, 0), QTimeZone("Asia/Shanghai"));
    EXPECT_EQ(secondsSinceEpoch(utcMidnight), 1710460800);
    EXPECT_EQ(secondsSinceEpoch(shanghaiEight), 1710460800);
    // What the dialog's field gives: local time, whatever the zone
    const QDateTime local = utcMidnight.toLocalTime();
    ASSERT_EQ(local.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(secondsSinceEpoch(local), 1710460800);
    const qint64 now = currentPcTime();
    EXPECT_LE(qAbs(now - QDateTime::currentDateTimeUtc().toSecsSinceEpoch()), 1);
}

TEST(TimeRules, ReaderClockIsAnUnsignedCountShownInLocalTime)
{
    // As the core's 64-bit read gives them: a 32-bit register's count sign-extended, or a 64-bit register's.
    struct Case {
        qint64 raw;
        qint64 seconds;
    } cases[] = {{0, 0},
                 {0x7FFFFFFF, 2147483647},
                 {int(0x80000000u), 2147483648LL},
                 {-1, 4294967295LL},
                 {0x80000000LL, 2147483648LL},
                 {0xFFFFFFFFLL, 4294967295LL}};
    for (const Case& c : cases) {
        const QString want =
            QDateTime::fromSecsSinceEpoch(c.seconds, Qt::UTC).toLocalTime().toString("yyyy-MM-dd HH:mm:ss");
        EXPECT_EQ(deviceTimeText(c.raw), want) << c.raw;
    }
    if (qgetenv("TZ") == "UTC") {
        EXPECT_EQ(deviceTimeText(int(0x80000000u)), "2038-01-19 03:14:08");
        EXPECT_EQ(deviceTimeText(-1), "2106-02-07 06:28:15");
    }
    if (qgetenv("TZ") == "Asia/Shanghai") {
        EXPECT_EQ(deviceTimeText(0), "1970-01-01 08:00:00");
    }
}

TEST(TimeRules, NtpServerKeepsItsByteOrder)
{
    EXPECT_EQ(ntpServerValue("192.168.1.10"), std::optional<qint64>(0x0A01A8C0LL));
    EXPECT_EQ(ntpServerText(0x0A01A8C0), "192.168.1.10");
    EXPECT_EQ(ntpServerText(0), "0.0.0.0");
    // a fourth octet of 128 or more comes from the core as a negative int
    EXPECT_EQ(ntpServerText(int(0xC80A0A0Au)), "10.10.10.200");
    EXPECT_EQ(ntpServerText(0xC80A0A0ALL), "10.10.10.200"); // ... and from the 64-bit read as it is
    EXPECT_EQ(ntpServerValue("10.10.10.200"), std::optional<qint64>(0xC80A0A0ALL));
    EXPECT_EQ(ntpServerValue("255.255.255.255"), std::optional<qint64>(0xFFFFFFFFLL));
    // strict: no short forms, no blanks, no hex, no leading zeros
    for (const char* bad :
         {"", "192.168.1", "192.168..10", "0x0A.1.1.1", "010.1.1.1", "1.2.3.4.5", " 1.2.3.4", "256.1.1.1", "1.2.3.4 "})
        EXPECT_FALSE(ntpServerValue(bad).has_value()) << bad;
}

} // namespace
