// Command lines built from remote paths and the parsing of the device shell's answers.
#include "internal/ShellText.h"

#include <gtest/gtest.h>

using namespace qssh;

TEST(QsshShellText, PathsBecomeOneQuotedWord)
{
    // Each path is one argument for the device's shell: spaces, semicolons and substitutions stay
    // literal inside single quotes. An embedded quote closes the quoting, adds an escaped quote
    // and reopens it, so it's becomes 'it'\''s'. An empty path still gives a word, while a line
    // break or NUL is refused.
    struct Case {
        QString path;
        const char* word; // nullptr: refused
    };
    const Case cases[] = {
        {"/userdata/a.txt", "'/userdata/a.txt'"},
        {"/userdata/a b; rm -rf /", "'/userdata/a b; rm -rf /'"},
        {"it's", "'it'\\''s'"},
        {"$(reboot)`id`", "'$(reboot)`id`'"},
        {"", "''"},
        {"a\nb", nullptr},
        {"a\rb", nullptr},
        {QString("a") + QChar(u'\0') + "b", nullptr},
    };
    for (const auto& c : cases) {
        const auto word = quoteShellWord(c.path);
        // The ASSERT ends the test before an empty result could be dereferenced below.
        if (c.word) {
            ASSERT_TRUE(word) << c.path.toStdString();
            EXPECT_EQ(*word, QByteArray(c.word));
        } else {
            EXPECT_FALSE(word) << c.path.toStdString();
        }
    }
}

TEST(QsshShellText, CatAnswerYieldsTheLineBeforeThePrompt)
{
    struct Case {
        QByteArray output;
        bool ok;
        QString contents;
    };
    const Case cases[] = {
        {"cat '/a'\r\nhello[root@dev ~]# ", true, "hello"},
        {"cat '/a'\nhello world[root@dev]#", true, "hello world"},
        {"cat '/a'\r\nv[1] x[root@dev]# ", true, "v[1] x"}, // the last bracket before "]#" opens the prompt
        {"cat '/a'\r\nhello\r\n[root@dev]# ", false, ""},   // a final line end leaves no line before the prompt
        {"cat '/a'\r\ncat: /a: No such file or directory\r\n[root@dev]# ", false, ""},
        {"cat '/a'\r\n[root@dev]# ", false, ""},
        {"no answer", false, ""},
    };
    for (const auto& c : cases) {
        // Preset so that a refused answer can be seen to leave the caller's string as it was.
        QString contents = "unchanged";
        EXPECT_EQ(contentFromCatOutput(c.output, &contents), c.ok) << c.output.toStdString();
        EXPECT_EQ(contents, c.ok ? c.contents : QString("unchanged"));
    }
}

TEST(QsshShellText, ListingsAreSplitIntoNames)
{
    // The dot entries are dropped, and a single space stays part of a name.
    EXPECT_EQ(namesFromLsOutput(".\n..\na b.txt\nc.txt\n"), (QStringList{"a b.txt", "c.txt"}));
    // Tabs and a double space separate names, as in column output.
    EXPECT_EQ(namesFromLsOutput("x\t\ty\tz  w\r\n"), (QStringList{"x", "y", "z", "w"}));
    EXPECT_TRUE(namesFromLsOutput("ls: cannot access 'd': No such file or directory\n").isEmpty());

    // The size passed counts 11 bytes, but the echo ends in \r\n and takes 12; the extra byte must
    // not turn into a name.
    const QByteArray command = "ls -t '/d'\n";
    EXPECT_EQ(namesFromShellLsOutput("ls -t '/d'\r\nnew.txt  old.txt\r\n[root@dev]# ", command.size()),
              (QStringList{"new.txt", "old.txt"}));
    EXPECT_TRUE(namesFromShellLsOutput("ls -t '/d'\r\n[root@dev]# ", command.size()).isEmpty());
}

TEST(QsshShellText, PromptIsTheLastUnfinishedLine)
{
    EXPECT_TRUE(lastLineContains("x\r\nRK_OTA_update.sh\r\n[root@dev]# ", "root"));
    // Here "root" stands only in a finished line; the text after the last line end is empty.
    EXPECT_FALSE(lastLineContains("[root@dev]# tar -xvf a.tar\r\nRK_OTA_update.sh\r\n", "root"));
    EXPECT_FALSE(lastLineContains("rootfs.img\r\n", "root"));
}
