// The regular-expression dialog over an in-memory reader: the validity table as the checker program judges it,
// hostile expressions judged invalid within the time limit while the window keeps working, "OK" that writes once and
// only a valid expression, a refused write that keeps the dialog open, and the close handshake of the title bar.

#include "DataProcessTestSupport.h"

#include "RegexCheck.h"
#include "RegularExpressInterface.h"
#include "RegularExpressWidget.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>

namespace {

using dptest::answerNextBox;

const QString kFeature = QStringLiteral("FilterStringRegularExpressContent");

// The checker's verdict on `pattern`, with the time it took and how often the event loop ran meanwhile.
struct Verdict {
    bool valid = false;
    qint64 ms = 0;
    int ticks = 0;
};

Verdict check(const QString& pattern)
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
    return {finished.value(0).value(0).toBool(), clock.elapsed(), ticks};
}

TEST(RegexCheck, ValidityFollowsTheStandardLibrarysEcmaScriptGrammar)
{
    ASSERT_FALSE(RegexCheck::checkerPath().isEmpty());
    struct Case {
        QString pattern;
        bool valid;
    };
    const Case cases[] = {
        {QString(), true},
        {QStringLiteral("\\d+"), true}, // valid although the sample holds no digit
        {QStringLiteral("^abc.*test$"), true},
        {QStringLiteral("(?=a)b"), true},
        {QString::fromUtf8("[\xC3\xA4\xC3\xB6]+\xE4\xB8\xAD"), true},
        {QStringLiteral("line one\nline two"), true},
        {QStringLiteral("("), false},
        {QStringLiteral("[a"), false},
        {QStringLiteral("*a"), false},
        {QStringLiteral("a{2,1}"), false},
        {QStringLiteral("(?<=a)b"), false}, // look-behind is not ECMAScript
        {QStringLiteral("(?<n>a)"), false}, // nor are named groups
    };
    for (const Case& c : cases)
        EXPECT_EQ(check(c.pattern).valid, c.valid) << c.pattern.toStdString();
}

TEST(RegexCheck, HostileExpressionsAreInvalidInTimeAndTheWindowKeepsWorking)
{
    const QString hostile[] = {
        QStringLiteral("(a?){0,9000}"),                             // backtracks for seconds in-process
        QStringLiteral("(.*)*").repeated(10) + QStringLiteral("X"), // exponential backtracking
        QStringLiteral("((((((((((a*)*)*)*)*)*)*)*)*)*)*X"),
    };
    for (const QString& pattern : hostile) {
        const Verdict verdict = check(pattern);
        EXPECT_FALSE(verdict.valid) << pattern.toStdString();
        EXPECT_LT(verdict.ms, 5000) << pattern.toStdString();
        EXPECT_GE(verdict.ticks, 10) << "the event loop stood still while " << pattern.toStdString();
    }
    // Beyond the camera API's string buffer: invalid at once, without a checker run.
    const Verdict tooLong = check(QString(1024, QLatin1Char('a')));
    EXPECT_FALSE(tooLong.valid);
    EXPECT_LT(tooLong.ms, 1000);
    EXPECT_TRUE(check(QString(1023, QLatin1Char('a'))).valid);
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
