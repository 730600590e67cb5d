// The device page's structure and lifecycle: pages made once when their tab is first shown, the four page
// libraries bound to the reader, release before a close, timers with showing and hiding, the group combos kept
// on one group, a language change, and a page that leaves its reader when it closes or is lost.
#include "DevicePageFixture.h"

#include "config/QuickCfgWidget.h"
#include "ui_QuickCfgWidget.h"
#include "outside/LxIOConfiguration.h"
#include "outside/LxParamPollingInterface.h"
#include "projects/ProjectManagerWidget.h"

#include <LxCodeQualityInterface/LxCodeQualityInterface.h>
#include <LxCommonGUI/LxComboBox.h>
#include <LxCommunicationConfigWdg/LxCommunicationConfigWdg.h>
#include <LxDataProcessInterface/LxDataProcessInterface.h>
#include <LxTriggerConfigWdg/LxTriggerConfigWdg.h>
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/IParameterManager.h>

#include <QSignalSpy>
#include <QStackedWidget>
#include <QTabWidget>
#include <QtTest/QTest>

using namespace devicepagetest;
using LxViewer::Singleton;

namespace {

using Lifecycle = DevicePage;

TEST_F(Lifecycle, PagesAreMadeOnceWhenFirstShownAndReleasedBeforeAClose)
{
    auto* mainTabs = child<QTabWidget>("mainTabWidget");
    auto* solutionTabs = child<QTabWidget>("solutionTabWidget");
    EXPECT_EQ(mainTabs->currentIndex(), 0);
    EXPECT_EQ(solutionTabs->currentIndex(), 0);
    EXPECT_EQ(child<QStackedWidget>("stackedWidget")->currentIndex(), 0);
    EXPECT_TRUE(page->quickConfigPage());
    EXPECT_TRUE(page->projectManagerPage());
    EXPECT_EQ(page->findChildren<QuickCfgWidget*>().size(), 1);
    EXPECT_TRUE(page->findChildren<LxIOConfiguration*>().isEmpty());
    EXPECT_TRUE(page->findChildren<LxTriggerConfigWdg*>().isEmpty());
    EXPECT_EQ(Singleton<LxViewer::IParameterManager>::getInstance()->getParameterValue(device, "FocusStatus"),
              QVariant(QStringLiteral("Normal")));
    // Shown: the group refresh runs; the project page's refresh starts a second after construction.
    EXPECT_TRUE(page->isTimerActive(DeviceWidget::PageTimer::Status));
    EXPECT_FALSE(page->isTimerActive(DeviceWidget::PageTimer::Focus));
    EXPECT_FALSE(page->isTimerActive(DeviceWidget::PageTimer::CaptureStop));
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->projectManagerPage()->paramUpdateTimer.isActive(); }));
    page->hide();
    EXPECT_FALSE(page->isTimerActive(DeviceWidget::PageTimer::Status));
    EXPECT_FALSE(page->projectManagerPage()->paramUpdateTimer.isActive());
    page->show();

    // Each solution tab makes its page once; the libraries are bound to the reader.
    for (int round = 0; round < 2; ++round)
        for (int tab = 0; tab < 7; ++tab)
            solutionTabs->setCurrentIndex(tab);
    EXPECT_EQ(page->findChildren<LxTriggerConfigWdg*>().size(), 1);
    EXPECT_EQ(page->findChild<LxTriggerConfigWdg*>()->device(), device);
    EXPECT_EQ(page->findChild<LxDataProcessInterface*>()->device(), device);
    EXPECT_EQ(page->findChild<LxCommunicationConfigWdg*>()->device(), device);
    EXPECT_EQ(page->findChild<LxCodeQualityInterface*>()->device(), device);
    mainTabs->setCurrentIndex(1);
    mainTabs->setCurrentIndex(0);
    mainTabs->setCurrentIndex(1);
    ASSERT_EQ(page->findChildren<LxIOConfiguration*>().size(), 1);
    EXPECT_EQ(page->findChild<LxIOConfiguration*>()->device(), device);

    page->releaseDevicePages();
    page->releaseDevicePages(); // twice is harmless
    EXPECT_FALSE(page->projectManagerPage());
    EXPECT_FALSE(page->isTimerActive(DeviceWidget::PageTimer::Status));
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(page->findChildren<ProjectManagerWidget*>().isEmpty());
    mainTabs->setCurrentIndex(2);
    EXPECT_TRUE(page->projectManagerPage());
    solutionTabs->setCurrentIndex(0);
    solutionTabs->setCurrentIndex(1);
    EXPECT_EQ(page->findChildren<QWidget*>(QStringLiteral("currentGroupComboBox")).size(), 3);

    page->showFeaturePage();
    EXPECT_TRUE(page->featurePageShown());
    child<QPushButton>("closeAllAttributeButton")->click();
    EXPECT_FALSE(page->featurePageShown());
}

// The three group combos: filled from the reader, copied to pages made later, moved together, the change awaited.
TEST_F(Lifecycle, GroupCombosFollowTheReaderAndEachOther)
{
    reader->setValue("CurrentParamGroup", QStringLiteral("Group2"));
    QMetaObject::invokeMethod(page.get(), "refreshGroupComboBoxes");
    QComboBox* quick = page->quickConfigPage()->ui->currentGroupComboBox;
    ASSERT_EQ(quick->count(), 4);
    EXPECT_EQ(quick->currentIndex(), 1);
    EXPECT_EQ(quick->property("valueList").toStringList(), QStringList({"Group1", "Group2", "Group3", "Group4"}));
    quick->setEnabled(false);
    child<QTabWidget>("solutionTabWidget")->setCurrentIndex(1);
    child<QTabWidget>("solutionTabWidget")->setCurrentIndex(2);
    const QList<QComboBox*> combos = page->findChildren<QComboBox*>(QStringLiteral("currentGroupComboBox"));
    ASSERT_EQ(combos.size(), 3);
    for (QComboBox* combo : combos) {
        EXPECT_EQ(combo->count(), 4);
        EXPECT_EQ(combo->currentIndex(), 1);
        EXPECT_EQ(combo->property("valueList"), quick->property("valueList"));
        EXPECT_FALSE(combo->isEnabled());
    }

    // A choice on another page moves every combo, with one change on the reader.
    reader->clearLog();
    QComboBox* other = combos.last() == quick ? combos.first() : combos.last();
    other->setCurrentIndex(2);
    EXPECT_EQ(reader->writes(), QStringList({"CurrentParamGroup=Group3"}));
    for (QComboBox* combo : combos)
        EXPECT_EQ(combo->currentIndex(), 2);

    // A reader that keeps switching: the wait ends at its bound with an error in the log window.
    const auto bound = DeviceWidget::groupChangeTimeout;
    DeviceWidget::groupChangeTimeout = std::chrono::milliseconds(300);
    reader->setValue("ParamGroupChangeStatus", 1);
    QStringList shown;
    QObject::connect(Singleton<LxViewer::ILogger>::getInstance(), &LxViewer::ILogger::loggerUpdateEx, page.get(),
                     [&](IDevice, LxViewer::LoggerType, QString message) { shown.append(message); });
    other->setCurrentIndex(0);
    DeviceWidget::groupChangeTimeout = bound;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.isEmpty(); }));
    EXPECT_TRUE(shown.last().contains("did not finish")) << shown.last().toStdString();
    // While the reader is switching, the refresh keeps the combos as they are.
    reader->setValue("CurrentParamGroup", QStringLiteral("Group4"));
    QMetaObject::invokeMethod(page.get(), "refreshGroupComboBoxes");
    EXPECT_EQ(quick->currentIndex(), 0);
    reader->setValue("ParamGroupChangeStatus", 0);
    QMetaObject::invokeMethod(page.get(), "refreshGroupComboBoxes");
    EXPECT_EQ(quick->currentIndex(), 3);

    // The polling dialog: after it the reader reloads its current group.
    reader->clearLog();
    answerNextModal<LxParamPollingInterface>(page.get(), [&](LxParamPollingInterface* dialog) {
        EXPECT_EQ(dialog->device(), device);
        dialog->accept();
    });
    page->quickConfigPage()->ui->pollingButton->setEnabled(true);
    page->quickConfigPage()->ui->pollingButton->click();
    EXPECT_EQ(reader->writes(), QStringList({"CurrentParamGroup=Group4"}));
}

TEST_F(Lifecycle, LanguageChangeKeepsEveryGroupSelection)
{
    QMetaObject::invokeMethod(page.get(), "refreshGroupComboBoxes");
    child<QTabWidget>("solutionTabWidget")->setCurrentIndex(1);
    const QList<QComboBox*> combos = page->findChildren<QComboBox*>(QStringLiteral("currentGroupComboBox"));
    for (QComboBox* combo : combos) {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(3);
    }
    reader->clearLog();
    page->retranslate();
    for (QComboBox* combo : combos) {
        EXPECT_EQ(combo->currentIndex(), 3);
        EXPECT_EQ(combo->count(), 4);
    }
    EXPECT_TRUE(reader->writes().isEmpty()) << "no group change";
}

// A page whose reader closes (or is lost) stops its timers and leaves the bus and the core: a Device address that
// a later reader may get is never acted on.
TEST_F(Lifecycle, ClosedReadersPageLeavesItsReader)
{
    manager()->close(device);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page->isParked(); }));
    for (auto timer : {DeviceWidget::PageTimer::Focus, DeviceWidget::PageTimer::Tune, DeviceWidget::PageTimer::Status,
                       DeviceWidget::PageTimer::CaptureStop})
        EXPECT_FALSE(page->isTimerActive(timer));
    page->show();
    EXPECT_FALSE(page->isTimerActive(DeviceWidget::PageTimer::Status));
    reader->clearLog();
    Singleton<LxViewer::CoreEventBus>::getInstance()->post(
        QStringLiteral("StartAcquire"), {{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device)}});
    Singleton<LxViewer::CoreEventBus>::getInstance()->post(
        QStringLiteral("UserSetLoad"), {{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device)}});
    Singleton<LxViewer::IParameterManager>::getInstance()->setParamterValue(device, "FocusStatus", "Run", true);
    EXPECT_TRUE(reader->calls().isEmpty());
}

} // namespace
