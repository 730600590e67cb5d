// Every text the program's windows show is in the catalogue of each language it offers: the windows are built and
// used in Simplified and in Traditional Chinese (at start and after a switch at run time) behind a translator that
// remembers each text it was asked for and could not give; Qt's own texts and those of the page libraries, which
// carry catalogues of their own, are not the program's. And the catalogues as lupdate finds them against the
// sources: each Chinese catalogue of the program, its libraries and its side tools lists every text with a
// translation, the Traditional ones in Traditional characters.
#include "algorithm/AutoTuneProcessWidget.h"
#include "algorithm/AutoTuneResultExWidget.h"
#include "algorithm/AutoTuneResultWidget.h"
#include "algorithm/BatchModifyGroupWidget.h"
#include "algorithm/TuneSettingWidget.h"
#include "devicepage/DeviceWidget.h"
#include "devicepage/ImportImageWidget.h"
#include "devicepage/LoggerWidget.h"
#include "devices/DeviceManagerWidget.h"
#include "devices/DeviceMonitorWidget.h"
#include "devices/IpConfigWidget.h"
#include "devices/TimeCalibrationWidget.h"
#include "frame/AboutWidget.h"
#include "frame/CommonSettingWidget.h"
#include "frame/LanguageFiles.h"
#include "frame/LoginWidget.h"
#include "frame/NewPasswordWidget.h"
#include "frame/PermissionWidget.h"
#include "frame/ProgramGlobals.h"
#include "frame/SettingWidget.h"
#include "frame/ShowSettingWidget.h"
#include "frame/VykLxViewer.h"
#include "projects/CopyProjectWidget.h"
#include "projects/ProjectOperationWidget.h"

#include "qeltest/InMemoryReader.h"

#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/IDeviceManager.h>

#include "FrameTestSupport.h"
#include "GuiTestSupport.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QSet>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest/QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include <thread>

namespace {

using LxViewer::Singleton;

// A translator that remembers the texts it was asked for and could not give.
class RecordingTranslator : public QTranslator {
public:
    // Looks the text up as the base class does and notes a miss as "context | source". The result
    // goes back unchanged: an empty one lets Qt ask the next installed translator and in the end
    // show the source text, so recording does not alter what the windows display.
    QString translate(const char* context, const char* source, const char* disambiguation, int n) const override
    {
        const QString found = QTranslator::translate(context, source, disambiguation, n);
        if (found.isEmpty() && context && source && *source)
            misses.insert(QString::fromUtf8(context) + QStringLiteral(" | ") + QString::fromUtf8(source));
        return found;
    }
    // Mutable because translate() is const. Being a set, it holds a text once however often the
    // windows ask for it.
    mutable QSet<QString> misses;
};

// The contexts of the program's catalogue (its classes and forms) and those of the libraries it carries within.
QSet<QString> programContexts()
{
    // Collects the context names from the English .ts files; they are the same in each language,
    // since lupdate takes them from the sources. A file that cannot be opened or parsed adds no
    // names.
    QSet<QString> contexts;
    const QString sources = qEnvironmentVariable("QEL_SOURCE_DIR");
    for (const char* file : {"/app/viewer/translations/VykLxViewer_en.ts", "/gui/common/translations/LxCommonGUI_en.ts",
                             "/gui/imagewnd/translations/QelImageWnd_en.ts"}) {
        QFile ts(sources + QLatin1String(file));
        QDomDocument document;
        if (!ts.open(QIODevice::ReadOnly) || !document.setContent(&ts))
            continue;
        // In a .ts file the name element belongs to a context, so a search by tag over the whole
        // document yields the context names.
        const QDomNodeList names = document.elementsByTagName(QStringLiteral("name"));
        for (int i = 0; i < names.size(); ++i)
            contexts.insert(names.at(i).toElement().text());
    }
    return contexts;
}

// The parameter is the language number: 1 for Simplified, 2 for Traditional. It picks the
// catalogue file loaded in SetUp and is sent again as LanguageType in the switch at run time.
class CatalogueTest : public ::testing::TestWithParam<int> {
protected:
    qeltest::InMemoryDeviceManager readers;
    // A reference to what addReader returns, so readers has to stay declared before it: members
    // are initialised in the order of declaration.
    qeltest::InMemoryReader& reader = readers.addReader(QStringLiteral("E24M05000001"), QStringLiteral("127.0.0.1"));
    RecordingTranslator* translator = nullptr;

    void SetUp() override
    {
        // The folder is set before translationFile is asked for a path, and TearDown sets it back
        // for the tests that follow in the same process.
        setTranslationFolder(qEnvironmentVariable("QEL_BIN_DIR") + QStringLiteral("/translations"));
        translator = new RecordingTranslator;
        // If the load fails, SetUp ends here and googletest skips the test body but still runs
        // TearDown.
        ASSERT_TRUE(translator->load(translationFile(GetParam())));
        QCoreApplication::installTranslator(translator);
    }
    void TearDown() override
    {
        // After a failed load the translator was not installed; removeTranslator then just returns
        // false, and the delete still frees it.
        QCoreApplication::removeTranslator(translator);
        delete translator;
        setTranslationFolder(QString());
    }

    // What no translator of the program gave, in the program's own contexts.
    QStringList untranslated() const
    {
        // A text without a Latin letter, such as "--" or "%1", has nothing to translate and is not
        // counted as missing.
        static const QRegularExpression letters(QStringLiteral("[A-Za-z]"));
        const QSet<QString> ours = programContexts();
        QStringList texts;
        for (const QString& miss : translator->misses) {
            // Takes the key apart again. The context is what stands before the first separator and
            // the source is the whole rest, so a source that itself contains " | " stays complete:
            // "Foo | a | b" gives "Foo" and "a | b".
            const QString context = miss.section(QStringLiteral(" | "), 0, 0);
            const QString source = miss.section(QStringLiteral(" | "), 1);
            if (!ours.contains(context) || !source.contains(letters))
                continue;
            texts << miss;
        }
        // A QSet has no fixed order; sorting makes the list in a failure message the same from run
        // to run.
        texts.sort();
        return texts;
    }

    // The windows as a user goes through them: the panel with an open reader's details, its page with every tab,
    // the log and the settings dialogs.
    void useTheWindows()
    {
        // Declared first, the main window is destroyed last, after the dialogs below.
        VykLxViewer window(QPixmap(), QStringLiteral("VykLxViewer"), nullptr);
        window.resize(1200, 600);
        ASSERT_TRUE(lxtest::showActive(window));
        Device* device = readers.discover().value(0);
        // The reader is opened off the GUI thread, but join() waits for the call to end. The page
        // in the panel's map may still come later, so the next line waits for it instead of
        // reading the map at once.
        std::thread([device] { deviceManager->open(device); }).join();
        DeviceManagerWidget* panel = window.managerWidget();
        ASSERT_TRUE(lxtest::waitUntil([&] { return panel->deviceWidgetMap.value(device) != nullptr; }));
        DeviceWidget* page = panel->deviceWidgetMap.value(device);
        for (const char* tabs : {"solutionTabWidget", "mainTabWidget", "resultTabWidget"}) {
            auto* tabWidget = page->findChild<QTabWidget*>(QLatin1String(tabs));
            // Goes from the last tab down to the first, for example 2, 1, 0, so the pages come up
            // in turn and the widget is left on its first tab.
            for (int tab = tabWidget->count() - 1; tab >= 0; --tab)
                tabWidget->setCurrentIndex(tab);
        }
        page->showFeaturePage();
        QApplication::processEvents();
        // The panel with the reader's details, chosen as the user chooses it.
        window.findChild<QPushButton*>(QStringLiteral("deviceManagerButton"))->click();
        auto* table = panel->findChild<QTableWidget*>(QStringLiteral("tableWidget"));
        // Item views take mouse events on their viewport, and visualRect is in viewport
        // coordinates, so the hover and the click below both go there. The point is the middle of
        // column 3 in the first row.
        const QRect row = table->visualRect(table->model()->index(0, 3));
        lxtest::hover(table->viewport(), row.center());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, row.center());
        // Shows that the click landed. Had it missed, the texts of the reader's details might not
        // be asked for and their absence from the misses would mean nothing.
        EXPECT_EQ(panel->selectedDevice, device);
        // The dialogs from here on are locals without a parent. They stay shown side by side until
        // the function ends, so they are still there when LanguageChanged is posted; a narrower
        // scope would take a dialog out of that part of the test.
        LoggerWidget log(nullptr);
        log.show();
        SettingWidget saving(QStringLiteral("Save Setting"), nullptr);
        saving.show();
        CommonSettingWidget common(device, nullptr);
        common.show();
        ShowSettingWidget shown(nullptr);
        shown.show();
        AboutWidget about(nullptr);
        about.show();
        IpConfigWidget ip(device, QStringLiteral("IP Config"), nullptr);
        ip.show();
        TimeCalibrationWidget time(device, nullptr);
        time.show();
        DeviceMonitorWidget monitor(nullptr);
        monitor.show();
        ImportImageWidget import(nullptr);
        import.show();
        TuneSettingWidget tuning(device, nullptr);
        tuning.show();
        AutoTuneProcessWidget tuneProgress(nullptr);
        tuneProgress.show();
        AutoTuneResultWidget tuneResult(device, nullptr);
        tuneResult.show();
        AutoTuneResultExWidget tuneResults(device, nullptr);
        tuneResults.show();
        BatchModifyGroupWidget groups(nullptr);
        groups.show();
        ProjectOperationWidget project(device, QStringLiteral("New Project"), nullptr);
        project.show();
        CopyProjectWidget copy(QStringLiteral("Copy Project"), nullptr);
        copy.show();
        LoginWidget login(nullptr);
        login.show();
        PermissionWidget permission(nullptr);
        permission.show();
        SettingPasswordWidget password(nullptr);
        password.show();
        ModifyPasswordWidget modify(nullptr);
        modify.show();
        // Lets the new windows handle their pending show and paint events in the starting language
        // before the switch.
        QApplication::processEvents();
        // A switch at run time retranslates what stays on screen.
        Singleton<LxViewer::CoreEventBus>::getInstance()->post(QStringLiteral("LanguageChanged"),
                                                               {{QStringLiteral("LanguageType"), GetParam()}});
        QApplication::processEvents();
        // The reader is closed while the window and the dialogs still exist, and the events this
        // causes are handled before they are destroyed, so texts asked for on closing are recorded
        // too.
        deviceManager->close(device);
        QApplication::processEvents();
    }
};

TEST_P(CatalogueTest, EveryTextTheWindowsShowIsTranslated)
{
    // An ASSERT inside the helper leaves the helper alone. This wrapper ends the test as well, so
    // the misses of a walk cut short are not compared.
    ASSERT_NO_FATAL_FAILURE(useTheWindows());
    EXPECT_EQ(untranslated(), QStringList()) << "missing from " << translationFile(GetParam()).toStdString();
}

// The lambda gives the test names a readable ending, Simplified or Traditional, in place of an
// index.
INSTANTIATE_TEST_SUITE_P(Languages, CatalogueTest, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Simplified" : "Traditional"; });

// The characters of the Simplified catalogues that Traditional Chinese writes otherwise.
const QString kSimplifiedOnly = QString::fromUtf8(
    "与专业丢两个为习于产仅从会传体余关内册写冲准则创删别务动匀区单占历压参双发变叠台号后吗启员围图坏块处备复夹学宽对"
    "寻导将尽属师带帧帮并库应开异弃张当录径态户执扩扫择损换据数断无时显暂机权条来极标样检没测滤点状独画畅监盖盘码确离称"
    "签简类纠红级线组经结绘给统继续维综绿缀缓缘缩网胀节范药获蓝蚀装规触计认议记许设访证评识试询该详误说请读调谢负败质资"
    "转轮软轴载输边达运还进连迟选采钥锐错镜长闪闭问间阈阶随静页预频颜马验鲁");

// One pair of catalogues with the sources they cover. The paths are relative to the source tree,
// and the two file names must differ because both are copied into one folder.
struct Catalogues {
    const char* name;
    QStringList sources; // folders lupdate reads, below the source tree
    QString simplified;  // the Simplified Chinese catalogue
    QString traditional; // the Traditional one
};

// Runs lupdate over the sources into copies of the catalogues; returns its report.
QString lupdate(const QStringList& sources, const QStringList& catalogues)
{
    // Started in the source tree, so the relative source folders resolve; the catalogues are
    // passed as paths into the temporary folder. "-locations none" keeps file and line references
    // out of the copies.
    QProcess process;
    process.setWorkingDirectory(qEnvironmentVariable("QEL_SOURCE_DIR"));
    process.start(qEnvironmentVariable("QEL_LUPDATE"),
                  QStringList{QStringLiteral("-locations"), QStringLiteral("none")} + sources +
                      QStringList{QStringLiteral("-ts")} + catalogues);
    // waitForFinished is false when the program did not start or took more than two minutes; the
    // exit code is looked at only after it finished. The failure comes back as text, and the
    // caller knows it by the words "lupdate failed", so the two places must agree.
    if (!process.waitForFinished(120000) || process.exitCode() != 0)
        return QStringLiteral("lupdate failed: ") + QString::fromLocal8Bit(process.readAllStandardError());
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// The entries of a catalogue: "context | source" and its translation, and whether it is unfinished.
struct Entry {
    QString key, translation;
    bool unfinished = false;
};
// Reads the live entries of a .ts file in document order. A file that cannot be opened or parsed
// gives an empty list.
QList<Entry> entriesOf(const QString& file)
{
    QList<Entry> entries;
    QFile ts(file);
    QDomDocument document;
    if (!ts.open(QIODevice::ReadOnly) || !document.setContent(&ts))
        return entries;
    const QDomNodeList contexts = document.elementsByTagName(QStringLiteral("context"));
    for (int c = 0; c < contexts.size(); ++c) {
        const QDomElement context = contexts.at(c).toElement();
        const QString name = context.firstChildElement(QStringLiteral("name")).text();
        for (QDomElement message = context.firstChildElement(QStringLiteral("message")); !message.isNull();
             message = message.nextSiblingElement(QStringLiteral("message"))) {
            const QDomElement translation = message.firstChildElement(QStringLiteral("translation"));
            // A finished translation has no type attribute, which reads as an empty string.
            // Vanished and obsolete entries are texts the sources no longer contain, so their
            // state does not matter.
            const QString type = translation.attribute(QStringLiteral("type"));
            if (type == QLatin1String("vanished") || type == QLatin1String("obsolete"))
                continue;
            // text() also gathers the text of nested elements, so the plural forms of a message
            // are joined into one string and checked together.
            entries.append({name + QStringLiteral(" | ") + message.firstChildElement(QStringLiteral("source")).text(),
                            translation.text(), type == QLatin1String("unfinished")});
        }
    }
    return entries;
}

TEST(Catalogues, EveryTextOfTheSourcesIsTranslatedTraditionalInTraditionalCharacters)
{
    const Catalogues sets[] = {
        {"main program",
         {"app/viewer", "pages/communication/rows"},
         "app/viewer/translations/VykLxViewer_zh_CN.ts",
         "app/viewer/translations/VykLxViewer_zh_Hans.ts"},
        {"widget library",
         {"gui/common"},
         "gui/common/translations/LxCommonGUI_zh_CN.ts",
         "gui/common/translations/LxCommonGUI_zh_Hans.ts"},
        {"image window",
         {"gui/imagewnd"},
         "gui/imagewnd/translations/QelImageWnd_zh_CN.ts",
         "gui/imagewnd/translations/QelImageWnd_zh_Hans.ts"},
        {"batch updater",
         {"tools/multiupdate"},
         "tools/multiupdate/translations/lxmultiupdatetool_zh.ts",
         "tools/multiupdate/translations/lxmultiupdatetool_zh_S2T.ts"},
        {"FTP host",
         {"tools/ftphost", "tools/common"},
         "tools/ftphost/translations/FtpServerWidget_zh.ts",
         "tools/ftphost/translations/FtpServerWidget_zh_S2T.ts"},
        // The pages' catalogues: the program's Traditional language file takes them in.
        {"communication page",
         {"pages/communication"},
         "pages/communication/translations/LxCommunicationConfigWdg_zh_CN.ts",
         "pages/communication/translations/LxCommunicationConfigWdg_zh_Hans.ts"},
        {"trigger page",
         {"pages/trigger"},
         "pages/trigger/translations/LxTriggerConfigWdg_zh_CN.ts",
         "pages/trigger/translations/LxTriggerConfigWdg_zh_Hans.ts"},
        {"code-quality page",
         {"pages/codequality"},
         "pages/codequality/translations/LxCodeQualityInterface_zh_CN.ts",
         "pages/codequality/translations/LxCodeQualityInterface_zh_Hans.ts"},
        {"data-processing page",
         {"pages/dataprocess"},
         "pages/dataprocess/translations/LxDataProcessInterface_zh_CN.ts",
         "pages/dataprocess/translations/LxDataProcessInterface_zh_Hans.ts"},
    };
    const QString sources = qEnvironmentVariable("QEL_SOURCE_DIR") + QLatin1Char('/');
    for (const Catalogues& set : sets) {
        SCOPED_TRACE(set.name);
        // A new folder for each set, removed with its copies at the end of the round. lupdate
        // rewrites the catalogues it is given, so it works on copies and the source tree stays as
        // it was.
        QTemporaryDir folder;
        QStringList copies;
        // The order matters: Traditional goes in second, and the character check below takes
        // copies.last() for it.
        for (const QString& file : {set.simplified, set.traditional}) {
            copies << folder.filePath(QFileInfo(file).fileName());
            ASSERT_TRUE(QFile::copy(sources + file, copies.last())) << file.toStdString();
        }
        const QString report = lupdate(set.sources, copies);
        // Stops the whole test, as a failed run leaves no report to count in. The checks further
        // down use EXPECT and go on to the next entry or set.
        ASSERT_FALSE(report.startsWith(QStringLiteral("lupdate failed"))) << report.toStdString();
        // Captures the number in a report part such as "(3 new and 40 already existing)". Here "3"
        // would fail: three texts of the sources were not in the catalogue until lupdate added
        // them to the copy.
        static const QRegularExpression fresh(QStringLiteral("\\((\\d+) new"));
        for (QRegularExpressionMatchIterator it = fresh.globalMatch(report); it.hasNext();)
            EXPECT_EQ(it.next().captured(1), QStringLiteral("0")) << "texts missing from the catalogues\n"
                                                                  << report.toStdString();
        for (const QString& copy : copies) {
            for (const Entry& entry : entriesOf(copy)) {
                // Catches texts lupdate has just added, which it marks unfinished, as well as
                // older entries still waiting for a translation.
                EXPECT_FALSE(entry.unfinished) << copy.toStdString() << ": " << entry.key.toStdString();
                if (copy == copies.last()) {
                    // Goes character by character, so a translation with two Simplified characters
                    // is reported twice. 设, for one, is in the list, while the Traditional 設 is
                    // not and passes.
                    for (const QChar c : entry.translation)
                        EXPECT_FALSE(kSimplifiedOnly.contains(c))
                            << entry.key.toStdString() << ": " << entry.translation.toStdString();
                }
            }
        }
    }
}

} // namespace
