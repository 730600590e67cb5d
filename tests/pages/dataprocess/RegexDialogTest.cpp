// The regular-expression dialog over an in-memory reader: the validity table as the checker program judges it,
// hostile expressions judged too costly (not invalid) within the time limit while the window keeps working, the
// checker's own deadline for a caller that never ends its input, "OK" that writes once and only a valid expression,
// a refused write that keeps the dialog open, and the close handshake of the title bar.

#include "DataProcessTestSupport.h"

#include "RegexCheck.h"
#include "RegularExpressInterface.h"
#include "RegularExpressWidget.h"

#include <qeltest/Sanitizer.h>

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QProcess>

#include <csignal>

namespace {

using dptest::answerNextBox;

const QString kFeature = QStringLiteral("FilterStringRegularExpressContent");

// The checker's verdict on `pattern`, with the time it took and how often the event loop ran meanwhile.
using Verdict = RegexCheck::Verdict;

struct Outcome {
    Verdict verdict = Verdict::Invalid;
    qint64 ms = 0;
    int ticks = 0;
};

Outcome check(const QString& pattern)
{
    RegexCheck checker;
    QSignalSpy finished(&checker, &RegexCheck::finished);
    QTimer tick;
    int ticks = 0;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(50);
    QElapsedTimer clock;
    clock.start();
    checker.start(pattern);
    EXPECT_EQ(finished.count(), 0); // never before start returned
    EXPECT_TRUE(finished.wait(10000)) << pattern.left(40).toStdString();
    return {finished.value(0).value(0).value<Verdict>(), clock.elapsed(), ticks};
}

TEST(RegexCheck, ValidityFollowsTheStandardLibrarysEcmaScriptGrammar)
{
    ASSERT_FALSE(RegexCheck::checkerPath().isEmpty());
    struct Case {
        QString pattern;
        Verdict verdict;
    };
    const Case cases[] = {
        {QString(), Verdict::Valid},
        {QStringLiteral("\\d+"), Verdict::Valid}, // valid although the sample holds no digit
        {QStringLiteral("^abc.*test$"), Verdict::Valid},
        {QStringLiteral("(?=a)b"), Verdict::Valid},
        {QString::fromUtf8("[\xC3\xA4\xC3\xB6]+\xE4\xB8\xAD"), Verdict::Valid},
        {QStringLiteral("line one\nline two"), Verdict::Valid},
        {QStringLiteral("("), Verdict::Invalid},
        {QStringLiteral("[a"), Verdict::Invalid},
        {QStringLiteral("*a"), Verdict::Invalid},
        {QStringLiteral("a{2,1}"), Verdict::Invalid},
        {QStringLiteral("(?<=a)b"), Verdict::Invalid}, // look-behind is not ECMAScript
        {QStringLiteral("(?<n>a)"), Verdict::Invalid}, // nor are named groups
    };
    for (const Case& c : cases)
        EXPECT_EQ(check(c.pattern).verdict, c.verdict) << c.pattern.toStdString();
}

TEST(RegexCheck, HostileExpressionsAreTooCostlyInTimeAndTheWindowKeepsWorking)
{
    const QString hostile[] = {
        QStringLiteral("(a?){0,9000}"),                             // backtracks for seconds in-process
        QStringLiteral("(.*)*").repeated(10) + QStringLiteral("X"), // exponential backtracking
        QStringLiteral("((((((((((a*)*)*)*)*)*)*)*)*)*)*X"),
    };
    for (const QString& pattern : hostile) {
        const Outcome outcome = check(pattern);
        EXPECT_EQ(outcome.verdict, Verdict::TooCostly) << pattern.toStdString();
        EXPECT_LT(outcome.ms, 5000) << pattern.toStdString();
        EXPECT_GE(outcome.ticks, 10) << "the event loop stood still while " << pattern.toStdString();
    }
    // Beyond the camera API's string buffer: invalid at once, without a checker run.
    const Outcome tooLong = check(QString(1024, QLatin1Char('a')));
    EXPECT_EQ(tooLong.verdict, Verdict::Invalid);
    EXPECT_LT(tooLong.ms, 1000);
    EXPECT_EQ(check(QString(1023, QLatin1Char('a'))).verdict, Verdict::Valid);
}

// Called directly, without the page's time-out: the checker ends on its own deadline, with the exit code that says
// whether it waited for input (2) or gave up on the expression (3).
TEST(RegexCheck, TheCheckerEndsOnItsOwnDeadline)
{
    const QString checker = RegexCheck::checkerPath();
    ASSERT_FALSE(checker.isEmpty());
    struct Case {
        const char* input;
        bool closeInput;
        int exitCode;
    };
    const Case cases[] = {
        {"abc", false, 2},           // a caller that never ends its input
        {"", false, 2},
        {"(a?){0,9000}", true, 3},   // a caller that would wait for the verdict for ever
        {"abc", true, 0},
        {"(", true, 1},
    };
    for (const Case& c : cases) {
        QProcess process;
        process.setProgram(checker);
        process.setProcessChannelMode(QProcess::ForwardedChannels);
        process.start(QIODevice::WriteOnly);
        ASSERT_TRUE(process.waitForStarted(5000));
        process.write(c.input);
        if (c.closeInput)
            process.closeWriteChannel();
        // Far beyond the checker's limits: if it had none, this is where it would still be waiting.
        ASSERT_TRUE(process.waitForFinished(30000)) << c.input;
        // ThreadSanitizer hands a signal to the program's handler only when the thread next calls into its runtime;
        // the backtracking makes no such call in the second between the soft CPU limit and the hard one, whose kill
        // then ends the checker (an end the page counts as too costly as well).
        const bool killedByTheHardLimit = qeltest::kSanitizer == qeltest::Sanitizer::Thread && c.exitCode == 3 &&
                                          process.exitStatus() == QProcess::CrashExit &&
                                          process.exitCode() == SIGKILL;
        if (!killedByTheHardLimit) {
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.input;
            EXPECT_EQ(process.exitCode(), c.exitCode) << c.input;
        }
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
}

class RegexDialog : public dptest::ReaderTest {
protected:
    void SetUp() override
    {
        ReaderTest::SetUp();
        reader->setValue(kFeature, QStringLiteral("^stored$"));
        dialog = std::make_unique<RegularExpressInterface>();
        dialog->setIDevice(device);
        content = dialog->contentWidget();
        editor = content->findChild<QPlainTextEdit*>(QStringLiteral("plainTextEdit"));
        reader->clearLog();
    }
    QPushButton* button(const char* name) const { return content->findChild<QPushButton*>(QLatin1String(name)); }
    // Opens the dialog as the string-filter block does; `body` runs inside the modal run, which the dialog ends.
    template <typename Body> void open(Body body)
    {
        dialog->refreshWidget();
        dptest::whenShown(dialog.get(), body);
        dialog->exec();
    }
    // Types `text`, clicks `which` and waits for the check to end (answering the box it shows).
    std::shared_ptr<dptest::BoxSeen> typeAndClick(const QString& text, const char* which, bool expectBox)
    {
        editor->selectAll();
        QTest::keyClicks(editor, text);
        std::shared_ptr<dptest::BoxSeen> box = expectBox ? answerNextBox() : nullptr;
        QTest::mouseClick(button(which), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !content->isChecking(); }, 10000));
        if (box) {
            EXPECT_TRUE(QTest::qWaitFor([box] { return box->shown; }, 5000));
        }
        return box;
    }

    std::unique_ptr<RegularExpressInterface> dialog;
    RegularExpressWidget* content = nullptr;
    QPlainTextEdit* editor = nullptr;
};

TEST_F(RegexDialog, CheckReportsAndWritesNothing)
{
    open([this] {
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("^stored$"));
        auto ok = typeAndClick(QStringLiteral("\\d+"), "pushButtonB", true);
        EXPECT_EQ(ok->text, QStringLiteral("Regex express check ok."));
        EXPECT_EQ(ok->buttons, QStringList(QStringLiteral("Confirm")));
        auto bad = typeAndClick(QStringLiteral("(?<n>a)"), "pushButtonB", true);
        EXPECT_EQ(bad->text, QStringLiteral("Regex syntax errors ! please enter the correct regular expression."));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("(?<n>a)"));
        QTest::mouseClick(dptest::titleCloseButton(*dialog), Qt::LeftButton);
    });
    EXPECT_TRUE(reader->writes().isEmpty());
}

TEST_F(RegexDialog, AnExpressionTooCostlyToCheckIsRefusedAsSuch)
{
    open([this] {
        for (const char* which : {"pushButtonB", "pushButtonB_2"}) {
            auto box = typeAndClick(QStringLiteral("(a?){0,9000}"), which, true);
            EXPECT_TRUE(box->text.startsWith(QStringLiteral("The regular expression is too costly to check")))
                << box->text.toStdString();
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(editor->toPlainText(), QStringLiteral("(a?){0,9000}"));
        }
        QTest::mouseClick(dptest::titleCloseButton(*dialog), Qt::LeftButton);
    });
    EXPECT_TRUE(reader->writes().isEmpty());
}

TEST_F(RegexDialog, OkWritesOnceAndOnlyAValidExpression)
{
    open([this] {
        typeAndClick(QStringLiteral("[a"), "pushButtonB_2", true);
        EXPECT_TRUE(reader->writes().isEmpty());
        EXPECT_TRUE(dialog->isVisible());
        // A multi-line expression is written as typed, line feed included, and the dialog closes.
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("^A"));
        QTest::keyClick(editor, Qt::Key_Return);
        editor->insertPlainText(QString::fromUtf8("\xC3\xA4+$"));
        QTest::mouseClick(button("pushButtonB_2"), Qt::LeftButton);
    });
    EXPECT_EQ(reader->writes(), QStringList(kFeature + QString::fromUtf8("=^A\n\xC3\xA4+$")));
    EXPECT_FALSE(dialog->isVisible());
    // Reopening reloads what the reader holds.
    reader->setValue(kFeature, QStringLiteral("other"));
    dialog->refreshWidget();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("other"));
}

TEST_F(RegexDialog, AWriteTheReaderRefusesKeepsTheDialogOpenWithItsText)
{
    reader->failWrites(kFeature, qeltest::ReaderCode::ValueRefused);
    dptest::LogSpy log;
    open([this] {
        auto box = typeAndClick(QStringLiteral("^x+$"), "pushButtonB_2", true);
        EXPECT_EQ(box->text, QStringLiteral("Writing to the reader failed."));
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_EQ(editor->toPlainText(), QStringLiteral("^x+$"));
        QTest::mouseClick(dptest::titleCloseButton(*dialog), Qt::LeftButton);
    });
    EXPECT_TRUE(reader->writes().isEmpty());
    ASSERT_EQ(log.messages().size(), 1);
    EXPECT_TRUE(log.messages().first().contains(kFeature));
    EXPECT_TRUE(log.messages().first().contains(QString::number(qeltest::ReaderCode::ValueRefused)));
}

TEST_F(RegexDialog, TheTitleBarEmptiesAtOnceAndClosesLater)
{
    bool emptiedAtOnce = false;
    open([this, &emptiedAtOnce] {
        QTest::keyClicks(editor, QStringLiteral("unsaved"));
        QTest::mouseClick(dptest::titleCloseButton(*dialog), Qt::LeftButton);
        emptiedAtOnce = !content->isVisible() && editor->toPlainText().isEmpty() && dialog->isVisible();
        QTest::keyClick(dialog.get(), Qt::Key_Escape); // Escape closes nothing
    });
    EXPECT_TRUE(emptiedAtOnce);
    EXPECT_TRUE(dialog->closeEnabled());
    EXPECT_TRUE(reader->writes().isEmpty());
    dialog->refreshWidget();
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("^stored$"));
    EXPECT_TRUE(content->isVisibleTo(dialog.get()));
}

TEST_F(RegexDialog, AClosedDialogDuringACheckReportsNothing)
{
    open([this] {
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("(a?){0,9000}"));
        QTest::mouseClick(button("pushButtonB_2"), Qt::LeftButton);
        EXPECT_TRUE(content->isChecking());
        EXPECT_FALSE(button("pushButtonB")->isEnabled());
        QTest::mouseClick(dptest::titleCloseButton(*dialog), Qt::LeftButton);
        EXPECT_FALSE(content->isChecking());
    });
    EXPECT_TRUE(button("pushButtonB_2")->isEnabled());
    EXPECT_TRUE(reader->writes().isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

} // namespace
