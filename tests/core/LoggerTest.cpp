/*
 * Logs through a private ILoggerPrivate whose writer is a callback, so the text meant for the file
 * lands in memory, and watches the signals with spies. The signals come from the shared ILogger
 * singleton, not from the private logger, so the spies attach there. Each message thus has two
 * paths to compare: the record, made on every call and with line breaks escaped, and the signal,
 * sent only when asked for and with the text as given.
 */
#include "ILoggerPrivate.h"

#include <lxviewercore/ILogger.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace LxViewer;

namespace {

struct Capture {
    std::vector<std::pair<ILoggerType, std::string>> records;
    // The writer captures this, so a Capture must stay where it was built. records is declared
    // first and so exists before the logger and outlives it.
    ILoggerPrivate logger{[this](ILoggerType level, const std::string& text) { records.emplace_back(level, text); }};
};

ILogger* instance()
{
    return Singleton<ILogger>::getInstance();
}

} // namespace

// Each level reaches the file at its own level; `show` alone decides the signal, which carries the text as given.
TEST(Logger, LevelsAndTheShowFlag)
{
    for (ILoggerType level : {LoggerDebug, LoggerInfo, LoggerWarning, LoggerError, LoggerDeadly}) {
        for (bool show : {false, true}) {
            // A new Capture and spy for each of the ten combinations, so the counts start at zero.
            Capture c;
            QSignalSpy spy(instance(), &ILogger::loggerUpdate);
            // The percent signs would be changed or read missing arguments if the text were ever
            // used as a format string.
            c.logger.log(level, QStringLiteral("100% sure %s %d"), show);
            ASSERT_EQ(c.records.size(), 1u);
            EXPECT_EQ(c.records[0].first, level);
            EXPECT_EQ(c.records[0].second, "100% sure %s %d");
            ASSERT_EQ(spy.count(), show ? 1 : 0) << level;
            if (show) {
                EXPECT_EQ(spy[0][0].value<LoggerType>(), level);
                EXPECT_EQ(spy[0][1].toString(), "100% sure %s %d");
            }
        }
    }
}

TEST(Logger, DeviceAndSourceFormsUseTheirOwnSignals)
{
    Capture c;
    // An opaque value that is only compared, never dereferenced.
    Device* const device = reinterpret_cast<Device*>(0xBEEF);
    QSignalSpy plain(instance(), &ILogger::loggerUpdate);
    QSignalSpy withDevice(instance(), &ILogger::loggerUpdateEx);
    QSignalSpy withSource(instance(), &ILogger::loggerUpdateExx);

    c.logger.log(device, LoggerInfo, QStringLiteral("Put file a.bmp"), true);
    c.logger.log(device, LoggerError, QStringLiteral("hidden"), false);
    c.logger.log(QStringLiteral("Main"), LoggerInfo, QStringLiteral("Close device X"), true);

    // The device and source forms do not also emit the plain signal, so a view connected to all
    // three shows a message once.
    EXPECT_EQ(plain.count(), 0);
    ASSERT_EQ(withDevice.count(), 1);
    EXPECT_EQ(withDevice[0][0].value<IDevice>(), device);
    EXPECT_EQ(withDevice[0][1].value<LoggerType>(), LoggerInfo);
    EXPECT_EQ(withDevice[0][2].toString(), "Put file a.bmp");
    ASSERT_EQ(withSource.count(), 1);
    EXPECT_EQ(withSource[0][0].toString(), "Main");
    EXPECT_EQ(withSource[0][2].toString(), "Close device X");

    ASSERT_EQ(c.records.size(), 3u);
    // Searched, not compared whole, so the test leaves open what else the device form writes
    // around the message.
    EXPECT_NE(c.records[0].second.find("Put file a.bmp"), std::string::npos);
    EXPECT_EQ(c.records[1].first, LoggerError);
    // The file has one text, so the source goes in front in brackets, while the signal carries
    // both separately.
    EXPECT_EQ(c.records[2].second, "[Main] Close device X");
}

TEST(Logger, FileTextIsUtf8WithLineBreaksKeptOnOneLine)
{
    EXPECT_EQ(ILoggerPrivate::fileText(QString::fromUtf8("S\xC3\xA9rie \xE4\xBD\xA0")), "S\xC3\xA9rie \xE4\xBD\xA0");
    // Carriage return and line feed become a backslash with r or n, so a message cannot start a
    // line that looks like a record of its own.
    EXPECT_EQ(ILoggerPrivate::fileText(QStringLiteral("SN1\r\nfake line")), "SN1\\r\\nfake line");

    Capture c;
    QSignalSpy spy(instance(), &ILogger::loggerUpdate);
    c.logger.log(LoggerError, QStringLiteral("a\nb"), true);
    EXPECT_EQ(spy[0][1].toString(), "a\nb"); // the log view gets the text as given
}
