// The groups file: every serial number and group name reads back as written, whatever characters the reader put
// into its serial number; files written without our escaping read the same; the file stays a readable ini file.
#include "devices/DeviceGroupFile.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

using devicegroups::readGroups;
using devicegroups::writeGroups;

namespace {

QString fileText(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return QString::fromUtf8(file.readAll());
}

struct Files : ::testing::Test {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("deviceGroupConfig.ini"));
};

TEST_F(Files, EveryCharacterOfSerialsAndNamesRoundTrips)
{
    const QMap<QString, QString> groups{
        {QStringLiteral("VYK001"), QStringLiteral("Line 3")},
        {QStringLiteral("A/B"), QStringLiteral("slash")},
        {QStringLiteral("a//b"), QStringLiteral("double slash")},
        {QStringLiteral("/lead"), QStringLiteral("leading slash")},
        {QStringLiteral("trail/"), QStringLiteral("trailing slash")},
        {QStringLiteral("k=v;x"), QStringLiteral("equals, semicolon")},
        {QStringLiteral(" padded serial "), QStringLiteral(" padded name ")},
        {QStringLiteral("back\\slash"), QStringLiteral("\"quoted\"")},
        {QStringLiteral("100%"), QStringLiteral("@Variant(x)")},
        {QStringLiteral("%2F"), QStringLiteral("escape look-alike")},
        {QStringLiteral("[Group]"), QStringLiteral("#not a comment")},
        {QStringLiteral("读码器"), QStringLiteral("一号线")},
        {QString(), QStringLiteral("empty serial")},
        {QStringLiteral("no group"), QString()},
    };
    ASSERT_TRUE(writeGroups(path, groups));
    EXPECT_EQ(readGroups(path), groups);
    // Written whole again unchanged, it still reads the same.
    ASSERT_TRUE(writeGroups(path, readGroups(path)));
    EXPECT_EQ(readGroups(path), groups);
}

TEST_F(Files, PlainSerialsStayReadableIni)
{
    ASSERT_TRUE(writeGroups(path, {{QStringLiteral("VYK001"), QStringLiteral("Line 3")},
                                   {QStringLiteral("VYK002"), QStringLiteral("一号线")}}));
    const QString text = fileText(path);
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Group]\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("VYK001=Line 3\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("VYK002=一号线\n"))) << text.toStdString();
}

TEST_F(Files, FilesOfPlainSettingsReadTheSame)
{
    {
        QSettings plain(path, QSettings::IniFormat);
        plain.beginGroup(QStringLiteral("Group"));
        plain.setValue(QStringLiteral("VYK001"), QStringLiteral("Line 3"));
        plain.setValue(QStringLiteral("A/B"), QStringLiteral("nested by the settings layer"));
        plain.setValue(QStringLiteral("k=v;x y"), QStringLiteral("a, b"));
        plain.endGroup();
        plain.setValue(QStringLiteral("Other/Key"), 7);
    }
    const QMap<QString, QString> expected{{QStringLiteral("VYK001"), QStringLiteral("Line 3")},
                                          {QStringLiteral("A/B"), QStringLiteral("nested by the settings layer")},
                                          {QStringLiteral("k=v;x y"), QStringLiteral("a, b")}};
    EXPECT_EQ(readGroups(path), expected);
    // Writing back keeps what else the file holds.
    ASSERT_TRUE(writeGroups(path, expected));
    EXPECT_EQ(QSettings(path, QSettings::IniFormat).value(QStringLiteral("Other/Key")).toInt(), 7);
}

TEST_F(Files, HandWrittenNamesReadAsWritten)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Group]\nVYK001=Line 3, left\nVYK002=\"quoted, name\"\nVYK003=\xe4\xb8\x80\xe5\x8f\xb7\n");
    file.close();
    EXPECT_EQ(readGroups(path),
              (QMap<QString, QString>{
                  {"VYK001", "Line 3, left"}, {"VYK002", "quoted, name"}, {"VYK003", QStringLiteral("一号")}}));
}

TEST_F(Files, MissingOrBrokenFileGivesNoGroups)
{
    EXPECT_TRUE(readGroups(path).isEmpty());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\x00\xff[Group\n=\n==;\n[Group]\nVYK001\n", 30);
    file.close();
    // Whatever the settings layer makes of it, reading neither fails nor invents a group for VYK001.
    EXPECT_FALSE(readGroups(path).contains(QStringLiteral("VYK001")));
}

// Serialized values are not decoded: a list claiming 0x7fffffff items (which made Qt's reader throw and the program
// abort whenever the device manager panel was made) and a value of a GUI type leave out their keys; the groups
// beside them read, and a write keeps both the groups and those lines as they stood.
TEST_F(Files, SerializedValuesAreLeftOutAndTheRestReads)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Group]\n"
               "v=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n"
               "colour=@Variant(\\0\\0\\0\\x43\\x1\\xff\\xff\\0\\0\\0\\0\\0\\0\\0\\0)\n"
               "VYK001=Line 3\n");
    file.close();
    const QMap<QString, QString> expected{{QStringLiteral("VYK001"), QStringLiteral("Line 3")}};
    EXPECT_EQ(readGroups(path), expected);
    ASSERT_TRUE(writeGroups(path, expected));
    EXPECT_EQ(readGroups(path), expected);
    EXPECT_TRUE(fileText(path).contains(QLatin1String("\nv=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n")));
    EXPECT_TRUE(fileText(path).contains(
        QLatin1String("\ncolour=@Variant(\\0\\0\\0\\x43\\x1\\xff\\xff\\0\\0\\0\\0\\0\\0\\0\\0)\n")));
}

TEST_F(Files, UnwritableFileIsReported)
{
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_FALSE(writeGroups(dir.filePath(QStringLiteral("blocker/deviceGroupConfig.ini")),
                             {{QStringLiteral("VYK001"), QStringLiteral("Line 3")}}));
}

} // namespace
