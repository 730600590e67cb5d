// The exported page and its frame over in-memory readers: the popup's hide routed to the sub-page of the parameter,
// binding and reloading on "UserSetLoad" of the page's reader only, grab-status changes from a worker thread, a
// language change, and a teardown that leaves nothing behind, also with the popup open.
#include "CodeQualityTestSupport.h"

#include "LxCodeQualityInterface/LxCodeQualityInterface.h"
#include "LxCodeQualityWidget.h"
#include "ScoreWidget.h"
#include "SubBarWidget.h"
#include "SubDmWidget.h"
#include "SubQrWidget.h"

#include <LxCommonGUI/LxBlockWidget.h>
#include <lxviewercore/CoreEventBus.h>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <thread>

using namespace cqtest;

namespace {

LxViewer::CoreEventBus* bus()
{
    return LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
}

const QStringList kModes = {"BarcodeQualityEnableMode", "QRcodeQualityEnableMode", "DMcodeQualityEnableMode"};

QStringList modeReads(const OpenReader& r)
{
    QStringList modes;
    for (const QString& name : r.calls(QStringLiteral("getInt")))
        if (kModes.contains(name))
            modes << name;
    return modes;
}

struct Page {
    std::unique_ptr<LxCodeQualityInterface> shell = std::make_unique<LxCodeQualityInterface>();
    LxCodeQualityWidget* frame = shell->findChild<LxCodeQualityWidget*>();
};

} // namespace

TEST(CodeQualityPage, FillsItsPlaceWithThreeOpenBlocks)
{
    QWidget tab;
    auto* layout = new QVBoxLayout(&tab);
    auto* shell = new LxCodeQualityInterface(nullptr);
    layout->addWidget(shell);
    tab.resize(600, 900);
    tab.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&tab));
    EXPECT_EQ(shell->contentsMargins(), QMargins());
    EXPECT_EQ(shell->layout()->contentsMargins(), QMargins());
    auto* frame = shell->findChild<LxCodeQualityWidget*>();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->geometry(), shell->rect());
    const QStringList titles = {"BarCode", "QR Code", "DataMatrix"};
    int top = -1;
    for (int i = 0; i < 3; ++i) {
        auto* block = frame->findChild<LxViewer::LxBlockWidget*>(i == 0 ? QStringLiteral("frame")
                                                                        : QStringLiteral("frame_%1").arg(i + 1));
        ASSERT_NE(block, nullptr);
        EXPECT_TRUE(block->isExpanded());
        EXPECT_EQ(block->getTitleText(), titles[i]);
        EXPECT_GT(block->y(), top) << "blocks top to bottom";
        top = block->y();
    }
    EXPECT_NE(frame->findChild<SubBarWidget*>(), nullptr);
    EXPECT_EQ(frame->scoreWidget()->parent(), nullptr);
    EXPECT_FALSE(frame->scoreWidget()->isVisible());
}

// Binding hands the reader to the three sub-pages, in order, and to the popup; binding again reloads.
TEST(CodeQualityPage, BindingLoadsEverySubPage)
{
    OpenReader r;
    Page page;
    page.shell->setIDevice(r.device);
    EXPECT_EQ(modeReads(r), kModes);
    EXPECT_EQ(page.frame->scoreWidget()->device(), r.device);
    EXPECT_EQ(page.shell->device(), r.device);
    r.reader.clearLog();
    page.shell->setIDevice(r.device);
    EXPECT_EQ(modeReads(r), kModes);
    EXPECT_TRUE(r.reader.writes().isEmpty());
}

// The hide of the popup reaches the sub-page of its parameter, which releases that level button alone.
TEST(CodeQualityPage, RoutesThePopupsHideToTheSubPageOfTheParameter)
{
    OpenReader r;
    Page page;
    page.shell->setIDevice(r.device);
    QList<QPushButton*> levels;
    for (QPushButton* button : page.frame->findChildren<QPushButton*>(QRegularExpression("^pushButton_\\d+$")))
        if (button->isCheckable())
            levels << button;
    ASSERT_EQ(levels.size(), 55);
    for (int id = -1; id <= 63; ++id) {
        for (QPushButton* level : levels)
            level->setChecked(true);
        emit page.frame->scoreWidget()->scoreHideSignal(id);
        QStringList released;
        for (QPushButton* level : levels)
            if (!level->isChecked())
                released << level->objectName();
        const bool parameter = codequality::ownerOf(id) != codequality::CodeFamily::None;
        EXPECT_EQ(released, parameter ? QStringList{QStringLiteral("pushButton_%1").arg(id)} : QStringList()) << id;
    }
}

// "UserSetLoad" reloads the page when it names the page's reader; another reader, no reader or something else
// names nobody the bound page knows.
TEST(CodeQualityPage, ReloadsOnAUserSetOfItsOwnReader)
{
    OpenReader r;
    qeltest::InMemoryReader& other = r.readers.addReader(QStringLiteral("VYKSIM000002"), QStringLiteral("127.0.0.2"));
    Device* otherDevice = r.readers.discover().value(1);
    ASSERT_NE(otherDevice, nullptr);
    Page page;
    page.shell->setIDevice(r.device);
    const struct {
        const char* name;
        QVariantMap payload;
        bool reloads;
    } cases[] = {
        {"its reader", {{"IDevice", QVariant::fromValue<IDevice>(r.device)}}, true},
        {"another reader", {{"IDevice", QVariant::fromValue<IDevice>(otherDevice)}}, false},
        {"no reader", {}, false},
        {"a null reader", {{"IDevice", QVariant::fromValue<IDevice>(nullptr)}}, false},
        {"a number", {{"IDevice", 1}}, false},
        {"a text", {{"IDevice", QStringLiteral("VYKSIM000001")}}, false},
    };
    for (const auto& c : cases) {
        r.reader.clearLog();
        bus()->post(QStringLiteral("UserSetLoad"), c.payload);
        EXPECT_EQ(modeReads(r), c.reloads ? kModes : QStringList()) << c.name;
        EXPECT_TRUE(other.calls().isEmpty()) << c.name;
    }
    // A page bound to no reader yet reloads on a payload without one: its controls show the presets again.
    Page unbound;
    auto* combo = unbound.frame->findChild<QComboBox*>(QStringLiteral("comboBox_2"));
    {
        const QSignalBlocker blocker(combo);
        combo->setCurrentIndex(2);
    }
    bus()->post(QStringLiteral("UserSetLoad"), {});
    EXPECT_EQ(combo->currentIndex(), 0);
}

// A grab start or stop of the page's reader on a worker thread reaches the sub-pages on the GUI thread; another
// reader's does not.
TEST(CodeQualityPage, FollowsTheGrabStatusOfItsReaderFromAnyThread)
{
    OpenReader r;
    r.readers.addReader(QStringLiteral("VYKSIM000002"), QStringLiteral("127.0.0.2"));
    Device* otherDevice = r.readers.discover().value(1);
    ASSERT_EQ(manager()->open(otherDevice), 0);
    Page page;
    page.shell->setIDevice(r.device);
    r.reader.clearLog();

    std::thread([&] { manager()->startGrab(otherDevice, QelCam_GrabStrategy_OneByOne); }).join();
    QCoreApplication::processEvents();
    EXPECT_TRUE(modeReads(r).isEmpty());

    // The reader locks its grading modes while it grabs.
    for (const QString& mode : kModes)
        r.reader.setAccess(mode, QelCam_NodeAccessMode_RO);
    std::thread([&] { manager()->startGrab(r.device, QelCam_GrabStrategy_OneByOne); }).join();
    QTRY_COMPARE(modeReads(r), kModes);
    for (const char* combo : {"comboBox", "comboBox_2", "comboBox_3"})
        EXPECT_FALSE(child<QComboBox>(page.frame, QLatin1String(combo))->isEnabled()) << combo;

    for (const QString& mode : kModes)
        r.reader.setAccess(mode, QelCam_NodeAccessMode_RW);
    std::thread([&] { manager()->stopGrab(r.device); }).join();
    QTRY_VERIFY(child<QComboBox>(page.frame, QStringLiteral("comboBox_3"))->isEnabled());
    EXPECT_TRUE(r.reader.writes().isEmpty());
    manager()->stopGrab(otherDevice);
    manager()->close(otherDevice);
}

// "LanguageChanged" retitles the blocks and retranslates every sub-page, which keep their standards.
TEST(CodeQualityPage, FollowsALanguageChange)
{
    OpenReader r;
    r.reader.setValue("DMcodeQualityEnableMode", 4);
    Page page;
    page.shell->setIDevice(r.device);
    QTranslator chinese;
    ASSERT_TRUE(chinese.load(QStringLiteral(":/translations/LxCodeQualityInterface_zh_CN.qm")));
    QCoreApplication::installTranslator(&chinese);
    r.reader.clearLog();
    bus()->post(QStringLiteral("LanguageChanged"), {{"LanguageType", 1}});
    QCoreApplication::removeTranslator(&chinese);
    EXPECT_EQ(child<LxViewer::LxBlockWidget>(page.frame, "frame")->getTitleText(), QStringLiteral("条码"));
    EXPECT_EQ(child<LxViewer::LxBlockWidget>(page.frame, "frame_2")->getTitleText(), QStringLiteral("QR码"));
    for (const char* combo : {"comboBox", "comboBox_2", "comboBox_3"})
        EXPECT_EQ(child<QComboBox>(page.frame, QLatin1String(combo))->itemText(0), QStringLiteral("不启用")) << combo;
    EXPECT_EQ(child<QComboBox>(page.frame, "comboBox_3")->currentIndex(), 4);
    EXPECT_EQ(child<QLabel>(page.frame, "label_122")->text(), QStringLiteral("子项参数"));
    EXPECT_TRUE(r.reader.calls().isEmpty());
}

// A page deleted leaves no event on the bus and takes its popup with it, also while the popup shows; a grab
// status queued for it before it went reaches nobody.
TEST(CodeQualityPage, LeavesNothingBehindWhenDeleted)
{
    OpenReader r;
    const QStringList before = bus()->getRegisteredEventsName();
    auto page = std::make_unique<Page>();
    page->shell->setIDevice(r.device);
    EXPECT_TRUE(bus()->getRegisteredEventsName().contains(QStringLiteral("UserSetLoad")));
    EXPECT_TRUE(bus()->getRegisteredEventsName().contains(QStringLiteral("LanguageChanged")));
    page->shell->show();
    QPointer<ScoreWidget> popup = page->frame->scoreWidget();
    levelButton(page->frame, 55)->click();
    ASSERT_TRUE(QTest::qWaitForWindowActive(popup));

    std::thread([&] { manager()->startGrab(r.device, QelCam_GrabStrategy_OneByOne); }).join();
    r.reader.clearLog();
    page.reset();
    EXPECT_TRUE(popup.isNull());
    QCoreApplication::processEvents();
    bus()->post(QStringLiteral("UserSetLoad"), {{"IDevice", QVariant::fromValue<IDevice>(r.device)}});
    bus()->post(QStringLiteral("LanguageChanged"), {});
    EXPECT_TRUE(r.reader.calls().isEmpty());
    EXPECT_EQ(bus()->getRegisteredEventsName(), before);
}

// What each user action and each load costs in reader calls, on a reader at its defaults with a standard chosen in
// every block: the page's reads run on the GUI thread, so a storm of them would freeze the window.
TEST(CodeQualityPage, EachActionMakesItsCountOfReaderCalls)
{
    OpenReader r;
    for (const QString& mode : kModes)
        r.reader.setValue(mode, 1);
    Page page;
    page.shell->resize(600, 900);
    page.shell->show();
    ScoreWidget* popup = page.frame->scoreWidget();
    const struct {
        const char* action;
        std::function<void()> act;
        int reads, writes;
    } cases[] = {
        {"bind", [&] { page.shell->setIDevice(r.device); }, 172, 0},
        {"grab start", [&] { manager()->startGrab(r.device, QelCam_GrabStrategy_OneByOne); }, 172, 0},
        {"grab stop", [&] { manager()->stopGrab(r.device); }, 172, 0},
        {"QR standard chosen", [&] { child<QComboBox>(page.frame, "comboBox_2")->setCurrentIndex(2); }, 46, 5},
        {"Data Matrix standard chosen", [&] { child<QComboBox>(page.frame, "comboBox_3")->setCurrentIndex(3); }, 8, 6},
        {"1D standard chosen", [&] { child<QComboBox>(page.frame, "comboBox")->setCurrentIndex(0); }, 0, 2},
        {"parameter switched", [&] { enableBox(page.frame, 36)->click(); }, 0, 1},
        {"select all", [&] { box(page.frame, "checkBox_33")->click(); }, 0, 1},
        {"level button", [&] { levelButton(page.frame, 53)->click(); }, 2, 0},
        {"threshold edited", [&] { child<QDoubleSpinBox>(popup, "doubleSpinBox")->setValue(0.3); }, 2, 1},
        {"parameter restored", [&] { button(popup, "pushButton_sub1")->click(); }, 2, 2},
        // The user turns to the page: the restore-all judgement ends at the first threshold off its default (the
        // sixth of eight).
        {"popup hidden",
         [&] {
             r.reader.setValue("DMcodeQualityAS9132AngularDistortionF", 6.0);
             page.shell->activateWindow();
             EXPECT_TRUE(QTest::qWaitFor([&] { return !popup->isVisible(); }));
         },
         6, 0},
        {"restore all",
         [&] {
             const auto confirmed = qeltest::answerMessageBox(QStringLiteral("confirmButton"));
             button(page.frame, "pushButton_51")->click();
             EXPECT_TRUE(confirmed->shown);
         },
         8, 8},
        {"language change", [&] { bus()->post(QStringLiteral("LanguageChanged"), {}); }, 0, 0},
    };
    for (const auto& c : cases) {
        r.reader.clearLog();
        c.act();
        QCoreApplication::processEvents();
        const QList<qeltest::InMemoryReader::Call> calls = r.reader.calls();
        const auto count = [&](const char* prefix) {
            return int(std::count_if(calls.begin(), calls.end(), [prefix](const qeltest::InMemoryReader::Call& call) {
                return call.op.startsWith(QLatin1String(prefix));
            }));
        };
        QStringList trace;
        for (const auto& call : calls)
            trace << call.op + QLatin1Char(' ') + call.name;
        EXPECT_EQ(count("get"), c.reads) << c.action << "\n" << trace.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(count("set"), c.writes) << c.action;
    }
}

// While the reader grabs it locks its grading modes and the page disables the panels: the header texts ("Sub item
// level", "Level interval set") stay readable on the header rows' grey.
TEST(CodeQualityPage, HeaderTextsStayReadableWhileThePanelsAreLocked)
{
    OpenReader r;
    for (const QString& mode : kModes) {
        r.reader.setValue(mode, 1); // the first standard of each code: its panel shows
        r.reader.setAccess(mode, QelCam_NodeAccessMode_RO);
    }
    Page page;
    page.shell->resize(1000, 900);
    page.shell->setIDevice(r.device);
    page.shell->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(page.shell.get()));
    const QStringList headers = {QStringLiteral("Sub item level"), QStringLiteral("Level interval set")};
    int checked = 0;
    for (QLabel* label : page.frame->findChildren<QLabel*>()) {
        if (!headers.contains(label->text()) || !label->isVisible())
            continue;
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_FALSE(label->isEnabled());
        QWidget* header = label->parentWidget();
        const QImage image = header->grab().toImage();
        const QRect area = label->geometry();
        int darkest = 255;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                darkest = std::min(darkest, qGray(image.pixel(x, y)));
        const int background = qGray(image.pixel(area.right(), area.bottom()));
        EXPECT_GT(background - darkest, 60) << "text " << darkest << " on " << background;
        ++checked;
    }
    EXPECT_GT(checked, 0);
}
