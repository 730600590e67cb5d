// The command set with its help documents, the language selector and the translation switch.
#include "frame/CLanguageToolWidget.h"
#include "frame/CommandTool.h"
#include "frame/LanguageFiles.h"
#include "frame/ProgramGlobals.h"

#include <lxviewercore/CoreEvent.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IConfigurationManager.h>

#include "FrameTestSupport.h"
#include "GuiTestSupport.h"

#include <QAction>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using LxViewer::Singleton;

// The folder must exist already, since opening a file creates no directories. A failed ASSERT_TRUE
// returns from this helper only: the calling test is marked failed but runs on.
void touch(const QString& path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Takes the URLs the desktop would be asked to open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    // A URL handler is registered for the whole process and finds its slot by the name "open", so
    // the method must stay a slot under that name, taking one QUrl.
    UrlRecorder() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
    // Without this the desktop services would keep a handler that points to a destroyed object.
    ~UrlRecorder() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

TEST(CommandTool, HelpDocumentsArePdfFilesDirectlyInTheFolder)
{
    QTemporaryDir program;
    const QString english = program.filePath(QStringLiteral("help/english"));
    // This makes a folder whose name ends in .pdf: a filter by name alone would list it as a
    // document, and a recursive search would find the inner.pdf put into it below.
    ASSERT_TRUE(QDir().mkpath(english + QStringLiteral("/more.pdf")));
    touch(english + QStringLiteral("/Guide.PDF"));
    touch(english + QStringLiteral("/notes.txt"));
    touch(english + QStringLiteral("/old.pdf.bak"));
    touch(english + QStringLiteral("/more.pdf/inner.pdf"));
    touch(english + QStringLiteral("/a;b $(x).pdf"));

    CommandTool tool(program.path(), nullptr);
    // No folder for the Chinese documents was made, so a missing folder must give an empty list.
    EXPECT_TRUE(tool.chineseHelpActions.isEmpty());
    QStringList names;
    for (QAction* action : tool.englishHelpActions)
        names << action->text();
    // Sorting makes the check independent of the order in which the folder is read. The comparison
    // is case-sensitive, so "Guide.PDF" comes before "a;b $(x).pdf".
    names.sort();
    EXPECT_EQ(names, QStringList({QStringLiteral("Guide.PDF"), QStringLiteral("a;b $(x).pdf")}));

    UrlRecorder recorder;
    for (QAction* action : tool.englishHelpActions) {
        // The slot finds its document through this property of the triggering action, so the path
        // must be the full one, not just the shown file name.
        EXPECT_EQ(action->property("filePath").toString(), english + QLatin1Char('/') + action->text());
        action->trigger();
    }
    ASSERT_EQ(recorder.urls.size(), 2);
    // The blank, semicolon, dollar sign and brackets must arrive as part of one path, neither
    // split nor expanded as a shell would do.
    EXPECT_TRUE(recorder.urls.contains(QUrl::fromLocalFile(english + QStringLiteral("/a;b $(x).pdf"))));
    tool.onOpenHelpDocumentFileActionClicked(); // no sender: nothing
    EXPECT_EQ(recorder.urls.size(), 2);
}

TEST(CommandTool, FourteenFixedActions)
{
    CommandTool* tool = CommandTool::getInstance();
    EXPECT_EQ(tool, CommandTool::getInstance());
    const QList<QAction*> actions = {tool->commonAction,    tool->saveImageAction,   tool->toolsAction,
                                     tool->loggerAction,    tool->passwordAction,    tool->helpAction,
                                     tool->aboutAction,     tool->batchUpdateAction, tool->managerToolAction,
                                     tool->csvServerAction, tool->ftpServerAction,   tool->systemMonitorAction,
                                     tool->jumpToAction,    tool->allAttributeAction};
    QStringList texts;
    for (QAction* action : actions) {
        EXPECT_EQ(action->parent(), nullptr);
        texts << action->text();
    }
    EXPECT_EQ(texts, QStringList({"Common", "Save Image", "Tools", "Log", "Password", "Help", "About",
                                  "BatchUpgradeTool", "ManagerTool", "CSV Sever", "FTP Server", "System Monitor",
                                  "Jump To Tab", "All Attribute"}));
}

// Copies of the program's language files in a folder of the test's own.
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The tests delete language files, so they work on copies. With QEL_BIN_DIR unset the path
        // becomes "/translations/", and the copy below fails with the file's name.
        const QString built = qEnvironmentVariable("QEL_BIN_DIR") + QStringLiteral("/translations/");
        for (const char* name : {"VykLxViewer_en.qm", "VykLxViewer_zh_CN.qm", "VykLxViewer_zh_Hans.qm"})
            ASSERT_TRUE(QFile::copy(built + QLatin1String(name), m_folder.filePath(QLatin1String(name)))) << name;
        setTranslationFolder(m_folder.path());
    }
    void TearDown() override
    {
        // appTranslator is global and outlives the fixture. It is set to null after the delete so
        // that the next test does not find a dangling pointer.
        if (appTranslator) {
            QCoreApplication::removeTranslator(appTranslator);
            delete appTranslator;
            appTranslator = nullptr;
        }
        setTranslationFolder(QString());
    }
    QTemporaryDir m_folder;
};

// Looks the text up in the installed translators at each call. Where none of them has it, the
// source text itself comes back.
QString translated(const char* context, const char* text)
{
    return QCoreApplication::translate(context, text);
}

TEST_F(LanguageTest, TranslationsSwitchAndAMissingFileKeepsTheOldOne)
{
    EXPECT_EQ(translationFile(1), m_folder.filePath(QStringLiteral("VykLxViewer_zh_CN.qm")));
    // Numbers 0 to 2 name a file; 3 and -1 lie just outside on either side and must give an empty
    // path.
    EXPECT_TRUE(translationFile(3).isEmpty());
    EXPECT_TRUE(translationFile(-1).isEmpty());

    ASSERT_TRUE(installTranslation(1));
    EXPECT_EQ(translated("CommandTool", "Common"), QString::fromUtf8("通用"));
    // Texts of the widget library come with the program's files.
    EXPECT_EQ(translated("LxViewer::LxBaseWidget", "Close"), QString::fromUtf8("关闭"));
    CommandTool* tool = CommandTool::getInstance();
    // The action holds a finished string, so the test has it fetched anew after the translator has
    // changed.
    tool->retranslate();
    EXPECT_EQ(tool->commonAction->text(), QString::fromUtf8("通用"));

    ASSERT_TRUE(installTranslation(2));
    EXPECT_EQ(translated("CommandTool", "Common"), QString::fromUtf8("通用"));
    // "Common" reads the same in both Chinese files, so only "Log" proves that the second file has
    // replaced the first.
    EXPECT_EQ(translated("CommandTool", "Log"), QString::fromUtf8("日誌"));

    ASSERT_TRUE(QFile::remove(m_folder.filePath(QStringLiteral("VykLxViewer_en.qm"))));
    // Language 0 has just lost its file. The pointer shows that the failed call kept the old
    // translator object, and the lookup of "Log" that this object is still installed.
    QTranslator* before = appTranslator;
    EXPECT_FALSE(installTranslation(0));
    EXPECT_EQ(appTranslator, before);
    EXPECT_EQ(translated("CommandTool", "Log"), QString::fromUtf8("日誌"));
    EXPECT_FALSE(installTranslation(7));

    ASSERT_TRUE(installTranslation(1));
    tool->retranslate();
    installTranslation(2);
    // Takes out the translator of language 2. Had the switch left the one of language 1 installed
    // beneath it, "Common" would still come out in Chinese. The last retranslate() also puts the
    // shared CommandTool back to its source texts for later tests.
    QCoreApplication::removeTranslator(appTranslator);
    tool->retranslate();
    EXPECT_EQ(tool->commonAction->text(), QStringLiteral("Common"));
}

// The selector reads this value when it is built, so call this first. The QVariant parameter lets
// a case store an invalid value as well as text.
void storeLanguage(const QVariant& value)
{
    Singleton<LxViewer::IConfigurationManager>::getInstance()->setConfigurationValue(QStringLiteral("Language"), value,
                                                                                     false);
}

TEST(CLanguageToolWidget, StartsOnTheStoredLanguageAndPostsOnlyChoices)
{
    // The box's index and the reported language can differ: a stored "5" has no entry among the
    // three, so the index is -1 while currentLanguage() still gives 5. Text that is no number,
    // such as "x", counts as 0.
    const struct {
        QVariant stored;
        int index;
        int current;
    } cases[] = {{QStringLiteral("2"), 2, 2},
                 {QStringLiteral("0"), 0, 0},
                 {QVariant(), 0, 0},
                 {QStringLiteral("5"), -1, 5},
                 {QStringLiteral("x"), 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        storeLanguage(c.stored);
        // Listening starts before the widget is built, so that a post made while it takes over the
        // stored language would be caught.
        frametest::BusListener posts(QStringLiteral("LanguageChanged"));
        CLanguageToolWidget tool(nullptr);
        auto* box = tool.findChild<QComboBox*>(QStringLiteral("languageBox"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->count(), 3);
        EXPECT_EQ(box->itemText(2), QString::fromUtf8("Chinese | 繁体"));
        EXPECT_EQ(box->currentIndex(), c.index);
        EXPECT_EQ(tool.currentLanguage(), c.current);
        EXPECT_TRUE(posts.payloads.isEmpty());
    }
    storeLanguage(QStringLiteral("0"));
    frametest::BusListener posts(QStringLiteral("LanguageChanged"));
    CLanguageToolWidget tool(nullptr);
    auto* box = tool.findChild<QComboBox*>(QStringLiteral("languageBox"));
    box->setCurrentIndex(1);
    // Choosing the current entry again is no change, so the list of posted values must hold a
    // single 1, not two.
    box->setCurrentIndex(1);
    EXPECT_EQ(posts.values(QStringLiteral("LanguageType")), QList<QVariant>({1}));
    EXPECT_EQ(tool.currentLanguage(), 1);
}

// A wheel turn over the language box changes nothing and posts nothing.
TEST(CLanguageToolWidget, TheWheelLeavesTheLanguage)
{
    // The middle of the three entries leaves room to move both ways; from entry 0 a turn towards
    // the previous one could not show a change.
    storeLanguage(QStringLiteral("1"));
    CLanguageToolWidget tool(nullptr);
    tool.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tool));
    auto* box = tool.findChild<QComboBox*>(QStringLiteral("languageBox"));
    frametest::BusListener posts(QStringLiteral("LanguageChanged"));
    // One wheel step is 120 units: a step down, a step up, then two steps down in one event.
    for (const int delta : {-120, 120, -240}) {
        lxtest::wheel(box, QPoint(5, 5), QPoint(0, delta));
        EXPECT_EQ(box->currentIndex(), 1) << delta;
    }
    EXPECT_TRUE(posts.payloads.isEmpty());
    EXPECT_EQ(tool.currentLanguage(), 1);
    // The configuration is shared by the tests of this process, so the language goes back to 0.
    storeLanguage(QStringLiteral("0"));
}

// The language list shows each entry whole (the box itself is only as wide as its current entry).
TEST(CLanguageToolWidget, TheListShowsEveryLanguageWhole)
{
    storeLanguage(QStringLiteral("0"));
    CLanguageToolWidget tool(nullptr);
    tool.show();
    auto* box = tool.findChild<QComboBox*>(QStringLiteral("languageBox"));
    box->showPopup();
    QAbstractItemView* list = box->view();
    // The list's width is measured only once it is visible, after its layout for the pop-up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }));
    // An entry's text starts and ends some 12 pixels in from the list's sides.
    for (int row = 0; row < box->count(); ++row)
        EXPECT_GE(list->viewport()->width(), list->fontMetrics().horizontalAdvance(box->itemText(row)) + 24)
            << box->itemText(row).toStdString();
    box->hidePopup();
}

} // namespace

#include "FrameCommandsTest.moc"
