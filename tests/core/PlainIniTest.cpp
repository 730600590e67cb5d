// The plain ini format reads what Qt's ini format writes and reads, key for key and value for value, and never
// decodes a serialized value: a settings file the user may edit (or a hostile one) cannot make it allocate without
// bound or build objects.
#include "lxviewercore/PlainIni.h"

#include <QCoreApplication>
#include <QDir>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using LxViewer::IniText;

namespace {

struct TempFile {
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("settings.ini"));

    void write(const QByteArray& bytes) const
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray read() const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

// Qt's reading of the file's bytes. Qt keeps what a process has read or written of a file for the next settings
// object on the same path, so the bytes are read from a path of their own.
QSettings::SettingsMap readWithQt(const QString& path, IniText text)
{
    static int copies = 0;
    const QString copy = QDir::temp().filePath(
        QStringLiteral("plainini-%1-%2.ini").arg(QCoreApplication::applicationPid()).arg(++copies));
    QFile::remove(copy);
    if (!QFile::copy(path, copy))
        return {};
    QSettings settings(copy, QSettings::IniFormat);
    if (text == IniText::Utf8)
        settings.setIniCodec("UTF-8");
    QSettings::SettingsMap map;
    for (const QString& key : settings.allKeys())
        map.insert(key, settings.value(key));
    QFile::remove(copy);
    return map;
}

std::string describe(const QSettings::SettingsMap& map)
{
    QString text;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QVariant& v = it.value();
        QString value = v.type() == QVariant::StringList
                            ? QStringLiteral("[") + v.toStringList().join(QLatin1Char('|')) + QLatin1Char(']')
                        : v.type() == QVariant::ByteArray
                            ? QStringLiteral("bytes:") + QString::fromLatin1(v.toByteArray().toHex())
                        : v.isValid() ? v.toString()
                                      : QStringLiteral("(invalid)");
        text += it.key() + QLatin1Char('=') + value + QLatin1Char('\n');
    }
    return text.toStdString();
}

// Values as the program and its tools store them, and the texts that need Qt's escapes.
const QSettings::SettingsMap& storedValues()
{
    static const QSettings::SettingsMap values = [] {
        QSettings::SettingsMap v;
        v.insert(QStringLiteral("User/Language"), QStringLiteral("1"));
        v.insert(QStringLiteral("User/ImagePath"), QStringLiteral(" /home/user/images with spaces/ "));
        v.insert(QStringLiteral("User/Empty"), QString());
        v.insert(QStringLiteral("User/Punctuation"), QStringLiteral("a,b;c=d\"e\\f'g?h"));
        v.insert(QStringLiteral("User/Controls"),
                 QStringLiteral("line1\nline2\r\t\a\b\f\v") + QChar(0) + QStringLiteral("7"));
        v.insert(QStringLiteral("User/AtSign"), QStringLiteral("@Variant(not serialized)"));
        v.insert(QStringLiteral("User/Chinese"), QStringLiteral("读码器 設定 ü é"));
        v.insert(QStringLiteral("User/List"),
                 QStringList{QStringLiteral("a"), QStringLiteral(" b "), QStringLiteral("c,d")});
        v.insert(QStringLiteral("User/EmptyList"), QStringList());
        v.insert(QStringLiteral("User/Bytes"), QByteArray("\x00\x01\xff geometry", 13));
        v.insert(QStringLiteral("Group/VYK/SIM%1 key"), QStringLiteral("Line A"));
        v.insert(QStringLiteral("Group/键"), QStringLiteral("组"));
        v.insert(QStringLiteral("TopLevel"), QStringLiteral("in [General]"));
        v.insert(QStringLiteral("General/Real"), QStringLiteral("a group named General"));
        return v;
    }();
    return values;
}

} // namespace

TEST(PlainIniTest, ReadsWhatQtWritesWithEitherCodec)
{
    for (IniText text : {IniText::Latin1, IniText::Utf8}) {
        SCOPED_TRACE(text == IniText::Utf8 ? "UTF-8" : "Latin-1");
        TempFile file;
        {
            QSettings qt(file.path, QSettings::IniFormat);
            if (text == IniText::Utf8)
                qt.setIniCodec("UTF-8");
            for (auto it = storedValues().constBegin(); it != storedValues().constEnd(); ++it)
                qt.setValue(it.key(), it.value());
        }
        QStringList refused;
        const QSettings::SettingsMap ours = LxViewer::readPlainIni(file.read(), text, &refused);
        EXPECT_EQ(describe(ours), describe(readWithQt(file.path, text)));
        EXPECT_TRUE(refused.isEmpty());
    }
}

TEST(PlainIniTest, WritesWhatQtReads)
{
    for (IniText text : {IniText::Latin1, IniText::Utf8}) {
        TempFile file;
        {
            QSettings ours(file.path, LxViewer::plainIniFormat(text));
            for (auto it = storedValues().constBegin(); it != storedValues().constEnd(); ++it)
                ours.setValue(it.key(), it.value());
            ours.sync();
            EXPECT_EQ(ours.status(), QSettings::NoError);
        }
        QSettings::SettingsMap expected = storedValues();
        expected[QStringLiteral("User/EmptyList")] = QVariant(); // Qt's form of an empty list
        EXPECT_EQ(describe(readWithQt(file.path, text)), describe(expected));
        QSettings again(file.path, LxViewer::plainIniFormat(text));
        EXPECT_EQ(again.value(QStringLiteral("Group/键")).toString(), QStringLiteral("组"));
        EXPECT_EQ(again.value(QStringLiteral("User/List")).toStringList().size(), 3);
    }
}

// Files written by hand: comments, breaks inside quotes and after a backslash, CR LF, a byte order mark, unclosed
// quotes and brackets, escapes of every kind. Each reads as Qt reads it.
TEST(PlainIniTest, HandWrittenFilesReadAsQtReadsThem)
{
    const std::vector<QByteArray> files = {
        "; comment\n[User]\nLanguage = 1 ; trailing comment\n# not a comment=x\n",
        "[User]\r\nA=\"quoted, with comma\"  \r\nB=one, two ,three\r\nC=\"open quote\nD=next\n",
        "\xef\xbb\xbf[User]\nName=\xe8\xaf\xbb\xe7\xa0\x81\n",
        "[User\nKey=no closing bracket\n[ general ]\nTop=1\n[%General]\nReal=2\n",
        "[a\\b]\nc%2Fd=1\n%U8BFB=2\n%zz=3\n%=4\nx%4=5\n",
        "[User]\nHex=\\x41\\x4g\\x\nOct=\\101\\0\\7777\nEsc=\\a\\q\\\\\\\"\nCont=a\\\nb\nEnd=abc  \\x41  \nLone=abc \\",
        "[User]\nSpaces=   lead and trail   \nQuotedSpaces=\"  kept  \"  \nMixed=a \"b, c\" d\n",
        "[User]\nList=@@a,@@b\nTyped=@ByteArray(x),plain\nInvalid=@Invalid()\nUnclosed=@ByteArray(x\n",
        "[User]\nNoEquals\nDup=1\nDup=2\n[User]\nDup=3\n",
        "Top=1\n\n\n   \t[Sec]   trailing\n k = v \n",
    };
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.toStdString());
        for (IniText text : {IniText::Latin1, IniText::Utf8}) {
            TempFile file;
            file.write(bytes);
            EXPECT_EQ(describe(LxViewer::readPlainIni(bytes, text)), describe(readWithQt(file.path, text)));
        }
    }
}

// Each way of spelling a serialized value leaves out its key and nothing else; the file that aborted the program
// (a list claiming 0x7fffffff items) among them.
// A variant list claiming 0x7fffffff items, as raw bytes.
const char kRawVariant[] = "@Variant(\0\0\0\t\x7f\xff\xff\xff)";

TEST(PlainIniTest, SerializedValuesAreNamedAndLeftOut)
{
    struct Case {
        const char* label;
        QByteArray value;
    };
    const std::vector<Case> cases = {
        {"a list of 0x7fffffff items", QByteArray("@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)")},
        {"raw bytes of a variant", QByteArray::fromRawData(kRawVariant, sizeof kRawVariant - 1)},
        {"a colour", "@Variant(\\0\\0\\0\\x43\\x1\\xff\\xff\\0\\0\\0\\0\\0\\0\\0\\0)"},
        {"a date", "@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0%\\x8a\\0\\0\\0\\0\\x1)"},
        {"a rectangle", "@Rect(1 2 3 4)"},
        {"a size", "@Size(1 2)"},
        {"a point", "@Point(1 2)"},
        {"quoted", "\"@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\""},
        {"its '@' escaped in hex", "\\x40Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)"},
        {"its '@' escaped in octal", "\\100Rect(1 2 3 4)"},
        {"an item of a list", "plain, @Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray file = "[Group]\nbefore=1\nhostile=" + c.value + "\nafter=2\n";
        QStringList refused;
        const QSettings::SettingsMap map = LxViewer::readPlainIni(file, IniText::Utf8, &refused);
        EXPECT_EQ(refused, QStringList{QStringLiteral("Group/hostile")});
        EXPECT_EQ(describe(map), "Group/after=2\nGroup/before=1\n");
    }
}

// Through QSettings, as the program reads its files: the hostile file reads as far as it is sound and stays
// writable; the line that could not be read is written back as it stood.
TEST(PlainIniTest, HostileFileThroughQSettings)
{
    TempFile file;
    static const char hostile[] = "[Group]\nVYKSIM000001=Line A\nbad=@Variant(\0\0\0\t\x7f\xff\xff\xff)\n";
    static const char bad[] = "bad=@Variant(\0\0\0\t\x7f\xff\xff\xff)\n";
    const QByteArray badLine(bad, sizeof bad - 1);
    file.write(QByteArray(hostile, sizeof hostile - 1));
    QSettings settings(file.path, LxViewer::plainIniFormat(IniText::Utf8));
    EXPECT_EQ(settings.status(), QSettings::NoError);
    EXPECT_EQ(settings.allKeys(), QStringList{QStringLiteral("Group/VYKSIM000001")});
    settings.setValue(QStringLiteral("Group/VYKSIM000002"), QStringLiteral("Line B"));
    settings.sync();
    EXPECT_EQ(settings.status(), QSettings::NoError);
    EXPECT_EQ(file.read(), "[Group]\n" + badLine + "VYKSIM000001=Line A\nVYKSIM000002=Line B\n");
}

// What another part of the program or an older version wrote as a serialized value survives every later write:
// beside changed keys, in a section the program no longer writes, and before any section; a key the program sets
// anew takes its new value.
TEST(PlainIniTest, SerializedLinesAreKeptWhenTheFileIsWrittenAgain)
{
    const QByteArray colour = "colour=@Variant(\\0\\0\\0\\x43\\x1\\xff\\xff\\0\\0\\0\\0\\0\\0\\0\\0)";
    const QByteArray state = "state=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\x5)";
    const QByteArray when = "when=@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0%\\x8a\\0\\0\\0\\0\\x1)";
    TempFile file;
    file.write("top=@Rect(1 2 3 4)\n[User]\nLanguage=0\n[Window]\n" + colour + "\nwidth=800\n[Other]\n" + state +
               "\n" + when + "\n");
    {
        QSettings settings(file.path, LxViewer::plainIniFormat(IniText::Utf8));
        EXPECT_EQ(settings.allKeys(),
                  QStringList({QStringLiteral("User/Language"), QStringLiteral("Window/width")}));
        settings.setValue(QStringLiteral("User/Language"), 1);
        settings.remove(QStringLiteral("Window/width"));
        settings.setValue(QStringLiteral("Other/when"), QStringLiteral("today"));
        settings.sync();
        EXPECT_EQ(settings.status(), QSettings::NoError);
    }
    const QByteArray text = file.read();
    for (const QByteArray& line : {QByteArray("top=@Rect(1 2 3 4)"), colour, state})
        EXPECT_TRUE(text.contains("\n" + line + "\n") || text.startsWith(line + "\n")) << line.toStdString();
    EXPECT_FALSE(text.contains(when)) << text.toStdString();
    const QSettings::SettingsMap reread = LxViewer::readPlainIni(text, IniText::Utf8);
    EXPECT_EQ(describe(reread), "Other/when=today\nUser/Language=1\n");
    // Qt itself still reads a kept value.
    EXPECT_EQ(readWithQt(file.path, IniText::Utf8).value(QStringLiteral("top")).toRect(), QRect(1, 2, 3, 4));
}

// A header that never closes is looked at within its own line: 4 MB of them read at once (searching the rest of the
// file for its ']' took minutes for a megabyte), and a later section still holds its key.
TEST(PlainIniTest, UnclosedSectionHeadersCostTheirLengthOnly)
{
    QByteArray bytes;
    for (int i = 0; i < 1400000; ++i)
        bytes += "[a\n";
    bytes += "[b]\nkey=1\n";
    EXPECT_EQ(describe(LxViewer::readPlainIni(bytes, IniText::Latin1)), "b/key=1\n");
}
