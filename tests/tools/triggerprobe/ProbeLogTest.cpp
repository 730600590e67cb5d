// The window's log puts its lines in as QTextEdit::append would, whatever the line: the same document (text,
// paragraphs, colours), the same typing format and the view kept at the end, gathered lines or not.
#include "ProbeLog.h"
#include "TriggerProbeRules.h"

#include <QDateTime>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using namespace triggerprobe;

QString coloured(const char* colour, const QString& escaped)
{
    return QString("<font color=\"%1\">%2</font> ").arg(QLatin1String(colour), escaped);
}

// Every paragraph's format and fragments with their texts and formats: what the log shows, and in which colours.
QStringList fragments(const QTextDocument& document)
{
    QStringList out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QStringList blockProps;
        const QMap<int, QVariant> blockMap = block.blockFormat().properties();
        for (auto p = blockMap.begin(); p != blockMap.end(); ++p)
            blockProps << QString("%1=%2").arg(p.key()).arg(p.value().toString());
        QString line = QString("block %1:").arg(blockProps.join(','));
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            QStringList props;
            const QMap<int, QVariant> map = f.charFormat().properties();
            for (auto p = map.begin(); p != map.end(); ++p)
                props << QString("%1=%2").arg(p.key()).arg(p.value().toString());
            line += QString(" [%1|%2|%3]")
                        .arg(f.text(), props.join(','), f.charFormat().foreground().color().name(QColor::HexArgb));
        }
        out << line;
    }
    return out;
}

const QStringList& lines()
{
    static const QStringList all = [] {
        const QDateTime at(QDate(2024, 5, 7), QTime(12, 30, 45, 678));
        QStringList l{
            sendLine(at), sendFailedLine(at, -3), sendTextLine("start"), recvLine(at, true), recvLine(at, false),
            answerTextLine("CODE-1234 ok"), answerTextLine("a & b <c> \"d\" 'e'"), elapsedLine(12),
            connectionLine(at, "Client connect ip: 127.0.0.1 ,port: 4000"),
            // Texts the parser changes: folded, dropped or escaped spaces, other white space, markup.
            answerTextLine("two  spaces"), answerTextLine(" leading"), answerTextLine("trailing "), answerTextLine(""),
            answerTextLine("tab\there"), answerTextLine("line\nbreak"),
            answerTextLine(QString("no%1break").arg(QChar(0x00A0))),
            answerTextLine(QString::fromUtf8("\xF0\x9F\x98\x80 smile")),
            answerTextLine(QString::fromUtf8("\xE4\xB8\xAD\xE6\x96\x87")),
            answerTextLine(QString("nul%1").arg(QChar(1))), answerTextLine("&nbsp;"), coloured("#12ab9F", "mixed case"),
            coloured("#12345", "short colour"), coloured("red", "named colour"), coloured("#000000", "&amp;lt;twice"),
            coloured("#000000", "&unknown;"), "<b>bold</b> and <i>more</i>", "<p align=\"center\">centred</p>",
            "plain text, no markup", "a < b > c", QString(), "<font color=\"#0000FF\">unclosed"};
        return l;
    }();
    return all;
}

class ProbeLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (QTextEdit* edit : {&plain, &gathered}) {
            edit->resize(400, 200);
            edit->document()->setMaximumBlockCount(40);
            edit->show();
        }
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&gathered));
    }
    // The same text in the same paragraphs and colours.
    void expectSameText()
    {
        EXPECT_EQ(gathered.toPlainText().toStdString(), plain.toPlainText().toStdString());
        EXPECT_EQ(fragments(*gathered.document()).join('\n').toStdString(),
                  fragments(*plain.document()).join('\n').toStdString());
    }
    // The same document and cursor.
    void expectSame()
    {
        EXPECT_EQ(gathered.toPlainText().toStdString(), plain.toPlainText().toStdString());
        EXPECT_EQ(fragments(*gathered.document()).join('\n').toStdString(),
                  fragments(*plain.document()).join('\n').toStdString());
        EXPECT_EQ(gathered.toHtml().toStdString(), plain.toHtml().toStdString());
        EXPECT_EQ(gathered.textCursor().charFormat(), plain.textCursor().charFormat());
        EXPECT_EQ(gathered.textCursor().position(), plain.textCursor().position());
    }

    QTextEdit plain, gathered;
    ProbeLog log{&gathered};
};

TEST_F(ProbeLogTest, LinesGoInAsAppendPutsThem)
{
    for (const QString& line : lines()) {
        SCOPED_TRACE(line.toStdString());
        plain.append(line);
        log.add(line);
        log.flush();
        expectSame();
    }
}

TEST_F(ProbeLogTest, GatheredLinesGoInAsOneAfterTheOther)
{
    for (const QString& line : lines()) {
        plain.append(line);
        log.add(line);
    }
    log.flush();
    expectSame();
    // More than the log holds: the oldest go as they would one by one. (Where append removes the oldest line it
    // forgets the typing format, and an empty paragraph after markup takes that markup's format instead: only the
    // paragraphs' texts and colours are the same then.)
    for (const QString& line : lines()) {
        plain.append(line);
        log.add(line);
    }
    log.flush();
    expectSameText();
    EXPECT_EQ(gathered.document()->blockCount(), 40);
}

TEST_F(ProbeLogTest, TheViewFollowsTheEndOnlyWhereItWas)
{
    for (int i = 0; i < 30; ++i) {
        plain.append(elapsedLine(i));
        log.add(elapsedLine(i));
    }
    log.flush();
    QScrollBar* bar = gathered.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    EXPECT_EQ(bar->value(), bar->maximum());
    EXPECT_EQ(bar->value(), plain.verticalScrollBar()->value());

    // The user has put the cursor at the top and scrolled there: new lines leave the view where it is.
    for (QTextEdit* edit : {&plain, &gathered}) {
        edit->moveCursor(QTextCursor::Start);
        edit->verticalScrollBar()->setValue(0);
    }
    plain.append(sendLine(QDateTime(QDate(2024, 5, 7), QTime(1, 2, 3))));
    log.add(sendLine(QDateTime(QDate(2024, 5, 7), QTime(1, 2, 3))));
    log.flush();
    expectSame();
    EXPECT_EQ(bar->value(), 0);
}

TEST(ProbeLogLines, TheLogsOwnColouredLinesNeedNoParser)
{
    const QDateTime at(QDate(2024, 5, 7), QTime(12, 30, 45, 678));
    QString colour, text;
    for (const QString& line :
         {sendLine(at), recvLine(at, true), sendTextLine("start"), elapsedLine(3), answerTextLine("a & b <c>")}) {
        EXPECT_TRUE(ProbeLog::plainColouredLine(line, colour, text)) << line.toStdString();
    }
    ASSERT_TRUE(ProbeLog::plainColouredLine(answerTextLine("a & b <c>"), colour, text));
    EXPECT_EQ(colour, "#0000FF");
    EXPECT_EQ(text, "a & b <c>");
}

} // namespace
