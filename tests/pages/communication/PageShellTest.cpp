// The communication page over an in-memory reader, offscreen: the switch panel's writes and the serial pair, the
// sections the reader's enables show, the lock that follows "TcpServer1Port" and the grab signal, the bus events
// (a parameter set loaded, output formats removed) for this reader and for others, and the titles after a
// language change.
#include "CommPageTestSupport.h"

#include "CSVOutputOptionWdg.h"
#include "CSVSubWdg.h"
#include "CommunicationMethodSwitchWdgImpl.h"
#include "FtpSubWdg.h"
#include "LxCommunicationConfigWdgImpl.h"
#include "PageRules.h"

#include "GuiTestSupport.h"

#include <LxCommonGUI/LxBlockWidget.h>
#include <LxCommunicationConfigWdg/LxCommunicationConfigWdg.h>
#include <lxviewercore/CoreEventBus.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>

#include <memory>

using namespace commtest;
using commpage::Section;

namespace {

LxViewer::CoreEventBus* bus()
{
    return LxViewer::Singleton<LxViewer::CoreEventBus>::getInstance();
}

QVariantMap about(Device* device)
{
    return {{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(device)}};
}

struct ShownPage {
    OpenReader open;
    std::unique_ptr<LxCommunicationConfigWdg> page;
    LxCommunicationConfigWdgImpl* impl = nullptr;

    explicit ShownPage(const std::function<void(qeltest::InMemoryReader&)>& setUp = {}, bool show = true)
    {
        if (setUp)
            setUp(open.reader);
        page = std::make_unique<LxCommunicationConfigWdg>(nullptr);
        page->setLxDevice(open.device);
        impl = page->impl();
        page->resize(700, 900);
        if (show) {
            EXPECT_TRUE(lxtest::showAndWait(*page));
        }
        open.reader.clearLog();
    }
    LxViewer::LxBlockWidget* section(Section s) const { return impl->sectionWidget(s); }
    QCheckBox* box(int id) const { return impl->switchPanel()->box(id); }
};

} // namespace

TEST(CommPageSwitchPanel, SwitchesWriteTheirEnablesAndTellThePage)
{
    ShownPage shown;
    QSignalSpy enables(shown.impl->switchPanel(), &CommunicationMethodSwitchWdgImpl::EnableComm);
    const struct {
        int id;
        QStringList on;
        QStringList off;
    } cases[] = {
        {1,
         {"TcpServer1Enable=1"},
         {"TcpServer1Enable=0", "TcpServer2Enable=0", "TcpServer3Enable=0", "TcpServer4Enable=0",
          "TcpServer5Enable=0"}},
        {3, {"Udp1Enable=1"}, {"Udp1Enable=0", "Udp2Enable=0", "Udp3Enable=0", "Udp4Enable=0", "Udp5Enable=0"}},
        {4, {"FtpEnable=1"}, {"FtpEnable=0"}},
        {12, {"EIPEnable=1"}, {"EIPEnable=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        shown.open.reader.clearLog();
        shown.box(c.id)->click();
        EXPECT_EQ(shown.open.reader.writes(), c.on);
        ASSERT_FALSE(enables.isEmpty());
        EXPECT_EQ(enables.takeLast(), QVariantList({c.id, true}));
        const Section section = commpage::sectionOfSwitch(c.id)->section;
        EXPECT_TRUE(shown.section(section)->isVisible());
        EXPECT_TRUE(shown.section(section)->isExpanded()) << "a section switched on opens";
        shown.open.reader.clearLog();
        shown.box(c.id)->click();
        EXPECT_EQ(shown.open.reader.writes(), c.off);
        ASSERT_FALSE(enables.isEmpty());
        EXPECT_EQ(enables.takeLast(), QVariantList({c.id, false}));
        EXPECT_FALSE(shown.section(section)->isVisible());
    }

    // A refused write: the box and the section still follow the user; the next show reads the reader's state.
    shown.open.reader.failWrites("FinsEnable", qeltest::ReaderCode::NotWritable);
    shown.box(6)->click();
    EXPECT_TRUE(shown.section(Section::Fins)->isVisible());
    shown.page->hide();
    shown.page->show();
    EXPECT_FALSE(shown.box(6)->isChecked());
    EXPECT_FALSE(shown.section(Section::Fins)->isVisible());
}

TEST(CommPageSwitchPanel, TheSerialPairLocksEachOther)
{
    ShownPage shown;
    QCheckBox* rs232 = shown.box(10);
    QCheckBox* rtu = shown.box(11);
    rs232->click();
    EXPECT_FALSE(rtu->isEnabled());
    EXPECT_EQ(shown.open.reader.writes(), QStringList({"SerialPortOutEnable=1"})) << "the other is not written";
    rs232->click();
    EXPECT_TRUE(rtu->isEnabled());
    rtu->click();
    EXPECT_FALSE(rs232->isEnabled());
    rtu->click();

    // The reader's own rule: a serial protocol it cannot take now is not available, and the refresh says so.
    shown.open.reader.setAccess("ModbusRTUEnable", QelCam_NodeAccessMode_NA);
    shown.open.reader.setValue("ModbusRTUEnable", true);
    shown.page->hide();
    shown.page->show();
    EXPECT_FALSE(rtu->isEnabled());
    EXPECT_FALSE(rtu->isChecked());
    EXPECT_TRUE(rs232->isEnabled());

    // The expand button: every section on screen, none of the hidden ones.
    QSignalSpy expands(shown.impl->switchPanel(), &CommunicationMethodSwitchWdgImpl::ExPandAll);
    QAbstractButton* expand = shown.impl->switchPanel()->expandButton();
    EXPECT_EQ(expand->text(), "Collapse All");
    expand->click();
    EXPECT_EQ(expand->text(), "Expand All");
    EXPECT_FALSE(shown.section(Section::Csv)->isExpanded());
    EXPECT_FALSE(shown.section(Section::Http)->isExpanded()) << "hidden sections keep their state";
    expand->click();
    EXPECT_EQ(expand->text(), "Collapse All");
    EXPECT_TRUE(shown.section(Section::Csv)->isExpanded());
    EXPECT_FALSE(shown.section(Section::Http)->isExpanded());
    EXPECT_EQ(expands.size(), 2);
}

TEST(CommPageShell, SectionsFollowTheEnablesAndTheLockTheAccessMode)
{
    ShownPage shown([](qeltest::InMemoryReader& reader) {
        reader.setValue("TcpServer1Enable", true);
        reader.setValue("HttpEnable", true);
        reader.failReads("FinsEnable", qeltest::ReaderCode::NotReadable);
        reader.setValue("FinsEnable", true);
    });
    for (const commpage::SectionInfo& info : commpage::sections()) {
        const bool expected =
            info.section == Section::TcpServer || info.section == Section::Http || info.section == Section::Csv;
        EXPECT_EQ(shown.section(info.section)->isVisible(), expected) << info.title;
    }
    EXPECT_TRUE(shown.section(Section::Csv)->isExpanded());
    EXPECT_FALSE(shown.impl->isLocked());

    // A reader that grabs already (its port read-only) shows the page locked, with no grab signal.
    ShownPage grabbing([](qeltest::InMemoryReader& reader) {
        reader.setValue("TcpServer1Enable", true);
        reader.setAccess("TcpServer1Port", QelCam_NodeAccessMode_RO);
    });
    EXPECT_TRUE(grabbing.impl->isLocked());
    EXPECT_FALSE(grabbing.impl->switchPanel()->isEnabled());
    EXPECT_FALSE(grabbing.impl->container(Section::TcpServer)->isEnabled());
    // While locked, "+" adds nothing; the section still opens and closes.
    LxViewer::LxBlockWidget* servers = grabbing.section(Section::TcpServer);
    emit servers->addButtonClicked();
    EXPECT_TRUE(grabbing.open.reader.writes().isEmpty());
    servers->setExpanded(true);
    EXPECT_TRUE(servers->isExpanded());

    // The first server's port row on screen has just asked the reader: the lock follows its answer, shown after
    // shown, and the reader is asked once a show.
    for (const QelCamNodeAccessMode mode :
         {QelCam_NodeAccessMode_RW, QelCam_NodeAccessMode_RO, QelCam_NodeAccessMode_NA, QelCam_NodeAccessMode_RW}) {
        SCOPED_TRACE(int(mode));
        grabbing.page->hide();
        grabbing.open.reader.setAccess("TcpServer1Port", mode);
        grabbing.open.reader.clearLog();
        grabbing.page->show();
        EXPECT_EQ(grabbing.impl->isLocked(), mode != QelCam_NodeAccessMode_RW);
        EXPECT_EQ(grabbing.open.accessReads("TcpServer1Port"), 1);
    }
    // Collapsed, the section reads nothing: the shell asks itself.
    servers->setExpanded(false);
    grabbing.page->hide();
    grabbing.open.reader.setAccess("TcpServer1Port", QelCam_NodeAccessMode_RO);
    grabbing.open.reader.clearLog();
    grabbing.page->show();
    EXPECT_TRUE(grabbing.impl->isLocked());
    EXPECT_EQ(grabbing.open.accessReads("TcpServer1Port"), 1);
}

TEST(CommPageShell, ASectionGrowsWithTheInstancesAdded)
{
    ShownPage shown([](qeltest::InMemoryReader& reader) { reader.setValue("TcpServer1Enable", true); });
    LxViewer::LxBlockWidget* servers = shown.section(Section::TcpServer);
    servers->setExpanded(true);
    QWidget* contents = shown.impl->container(Section::TcpServer);
    QTRY_COMPARE(servers->height(), 58 + contents->sizeHint().height());
    const int one = servers->height();
    emit servers->addButtonClicked();
    EXPECT_EQ(shown.open.reader.writes(), QStringList({"TcpServer2Enable=1"}));
    QTRY_COMPARE(servers->height(), 58 + contents->sizeHint().height());
    EXPECT_GT(servers->height(), one + 200) << "the second channel's rows in sight, not under the next section";
}

TEST(CommPageShell, PlusOnAClosedSectionAddsTheChannelAfterThoseSwitchedOn)
{
    ShownPage shown([](qeltest::InMemoryReader& reader) {
        reader.setValue("TcpServer1Enable", true);
        reader.setValue("TcpServer2Enable", true);
    });
    LxViewer::LxBlockWidget* servers = shown.section(Section::TcpServer);
    auto* container = static_cast<commpage::InstanceContainer*>(shown.impl->container(Section::TcpServer));
    ASSERT_TRUE(servers->isVisible());
    ASSERT_FALSE(servers->isExpanded()) << "never opened yet";
    emit servers->addButtonClicked();
    EXPECT_EQ(shown.open.reader.writes(), QStringList({"TcpServer3Enable=1"}));
    servers->setExpanded(true);
    QTRY_VERIFY(container->isVisible());
    for (int index = 0; index < 5; ++index)
        EXPECT_EQ(container->pages()[std::size_t(index)]->isVisible(), index < 3) << index;

    // Closed again while a parameter set switched the fourth on: "+" asks the reader, not the last opening.
    servers->setExpanded(false);
    shown.open.reader.setValue("TcpServer4Enable", true);
    bus()->post(QStringLiteral("UserSetLoad"), about(shown.open.device));
    shown.open.reader.clearLog();
    emit servers->addButtonClicked();
    EXPECT_EQ(shown.open.reader.writes(), QStringList({"TcpServer5Enable=1"}));
    emit servers->addButtonClicked();
    EXPECT_EQ(shown.open.reader.writes(), QStringList({"TcpServer5Enable=1"})) << "all five on: nothing more";
}

TEST(CommPageShell, TheGrabSignalLocksAndUnlocks)
{
    ShownPage shown([](qeltest::InMemoryReader& reader) { reader.setValue("TcpServer1Enable", true); });
    LxViewer::IDeviceManager* devices = rowstest::manager();
    ASSERT_EQ(devices->startGrab(shown.open.device, QelCam_GrabStrategy_Latest), 0);
    QTRY_VERIFY(shown.impl->isLocked());
    EXPECT_FALSE(shown.impl->switchPanel()->isEnabled());
    for (const commpage::SectionInfo& info : commpage::sections())
        EXPECT_FALSE(shown.impl->container(info.section)->isEnabled()) << info.title;
    EXPECT_TRUE(shown.section(Section::TcpServer)->isEnabled()) << "sections still open and close";
    ASSERT_EQ(devices->stopGrab(shown.open.device), 0);
    QTRY_VERIFY(!shown.impl->isLocked());
    EXPECT_TRUE(shown.impl->switchPanel()->isEnabled());
    EXPECT_TRUE(shown.impl->container(Section::Csv)->isEnabled());
    // Another reader's grab does not touch this page.
    Device* other = shown.open.openAnother();
    ASSERT_EQ(devices->startGrab(other, QelCam_GrabStrategy_Latest), 0);
    QApplication::processEvents();
    EXPECT_FALSE(shown.impl->isLocked());
    devices->stopGrab(other);
}

TEST(CommPageShell, BusEventsConcernOnlyThisReader)
{
    ShownPage shown([](qeltest::InMemoryReader& reader) {
        reader.setValue("TcpServer1Enable", true);
        reader.setValue("TcpServer1OutputFormat", "Format 3");
        reader.setValue("EditFormat_01_Visible", true);
        reader.setValue("EditFormat_03_Visible", false);
    });
    Device* other = shown.open.openAnother();

    // Another reader's events, and one without a reader, cause no reader call at all.
    shown.open.reader.clearLog();
    bus()->post(QStringLiteral("EditFormatVisibleChanged"), about(other));
    bus()->post(QStringLiteral("EditFormatVisibleChanged"), {});
    bus()->post(QStringLiteral("UserSetLoad"), about(other));
    EXPECT_TRUE(shown.open.calls().isEmpty());

    // One flag that cannot be read: no channel is moved.
    shown.open.reader.failReads("EditFormat_05_Visible", qeltest::ReaderCode::NotReadable, 1);
    bus()->post(QStringLiteral("EditFormatVisibleChanged"), about(shown.open.device));
    EXPECT_TRUE(shown.open.reader.writes().isEmpty());

    // Format 3 gone: the channel using it falls back; FTP and CSV are never asked.
    shown.open.reader.clearLog();
    bus()->post(QStringLiteral("EditFormatVisibleChanged"), about(shown.open.device));
    EXPECT_EQ(shown.open.reader.writes(), QStringList({"TcpServer1OutputFormat=Format 1"}));
    for (const QString& call : shown.open.calls())
        EXPECT_FALSE(call.contains("Ftp") || call.contains("CSV")) << call.toStdString();

    // A parameter set loaded: everything on screen is read again.
    shown.section(Section::TcpServer)->setExpanded(true);
    shown.open.reader.clearLog();
    bus()->post(QStringLiteral("UserSetLoad"), about(shown.open.device));
    EXPECT_EQ(shown.open.accessReads("TcpServer1Port"), 1) << "by its row, whose answer the shell's lock takes";
    EXPECT_EQ(shown.open.accessReads("CSVEnable"), 1);
}

TEST(CommPageShell, TheFirstChannelTakesItsEnableFromTheSwitchOnlyWithinAShow)
{
    ShownPage shown([](qeltest::InMemoryReader& reader) { reader.setValue("TcpServer1Enable", true); });
    auto* servers = static_cast<commpage::InstanceContainer*>(shown.impl->container(Section::TcpServer));
    shown.section(Section::TcpServer)->setExpanded(true);
    shown.open.reader.clearLog();
    bus()->post(QStringLiteral("UserSetLoad"), about(shown.open.device));
    EXPECT_EQ(shown.open.calls().count("getBool TcpServer1Enable"), 1) << "the switch's read serves the channel";
    EXPECT_EQ(shown.open.calls().count("getBool TcpServer2Enable"), 1);
    EXPECT_TRUE(servers->pages()[0]->isVisible());

    // Shown again on its own, after the page's show, the section asks the reader itself.
    shown.open.reader.setValue("TcpServer1Enable", false);
    shown.open.reader.clearLog();
    shown.section(Section::TcpServer)->hide();
    shown.section(Section::TcpServer)->show();
    EXPECT_EQ(shown.open.calls().count("getBool TcpServer1Enable"), 1);
    EXPECT_FALSE(servers->pages()[0]->isVisible());
}

TEST(CommPageShell, AParameterSetLoadedOffScreenIsReadWhenShown)
{
    ShownPage shown({}, false);
    bus()->post(QStringLiteral("UserSetLoad"), about(shown.open.device));
    EXPECT_TRUE(shown.open.calls().isEmpty());
    ASSERT_TRUE(lxtest::showAndWait(*shown.page));
    EXPECT_GT(shown.open.accessReads("CSVEnable"), 0);
}

TEST(CommPageShell, ALanguageChangeRetitlesEverySection)
{
    ShownPage shown;
    shown.open.reader.clearLog();
    {
        rowstest::ScopedTranslator language("LxCommunicationConfigWdgImpl", "zh:");
        QApplication::processEvents();
        for (const commpage::SectionInfo& info : commpage::sections())
            EXPECT_EQ(shown.section(info.section)->getTitleText(), QStringLiteral("zh:") + info.title);
    }
    QApplication::processEvents();
    EXPECT_EQ(shown.section(Section::Mc)->getTitleText(), "MC");
    EXPECT_TRUE(shown.open.reader.writes().isEmpty());
}

TEST(CommPageShell, EveryFeatureThePageTouchesIsTheReadersOwn)
{
    // Every section switched on and open with all its channels, then each thing the page reads or writes on its
    // own: a parameter set loaded, output formats changed, the switches flipped, a password typed, the connection
    // test, the CSV field dialog. The in-memory reader serves the virtual reader's own feature table, so a name
    // the reader does not spell so, or a feature taken for another type, shows in the answers the page got.
    ShownPage shown([](qeltest::InMemoryReader& reader) {
        for (const commpage::SectionInfo& info : commpage::sections())
            if (info.enableFeature)
                reader.setValue(info.enableFeature, true);
    });
    for (const Section instances : {Section::TcpServer, Section::TcpClient, Section::Udp})
        for (int added = 0; added < 4; ++added)
            emit shown.section(instances)->addButtonClicked();
    for (const commpage::SectionInfo& info : commpage::sections())
        shown.section(info.section)->setExpanded(true);
    bus()->post(QStringLiteral("UserSetLoad"), about(shown.open.device));
    bus()->post(QStringLiteral("EditFormatVisibleChanged"), about(shown.open.device));

    auto* ftp = qobject_cast<FtpSubWdg*>(
        static_cast<commpage::SinglePageContainer*>(shown.impl->container(Section::Ftp))->page());
    ASSERT_NE(ftp, nullptr);
    ASSERT_TRUE(ftp->isVisible());
    ftp->passwordEdit()->setFocus();
    QTest::keyClicks(ftp->passwordEdit(), "secret");
    QTest::keyClick(ftp->passwordEdit(), Qt::Key_Return);
    QSignalSpy tested(ftp, &FtpSubWdg::connectionTestShown);
    ftp->testButton()->click();
    ASSERT_TRUE(tested.wait(10000));

    auto* csv = qobject_cast<CSVSubWdg*>(
        static_cast<commpage::SinglePageContainer*>(shown.impl->container(Section::Csv))->page());
    ASSERT_NE(csv, nullptr);
    csv->setFolderChooser([](QWidget*) { return QStringLiteral("/data/results"); });
    csv->onSavePathButtonClicked();
    QTimer::singleShot(0, [] {
        QTRY_VERIFY(QApplication::activeModalWidget() != nullptr);
        auto* fields = qobject_cast<CSVOutputOptionWdg*>(QApplication::activeModalWidget());
        ASSERT_NE(fields, nullptr);
        fields->saveButton()->click();
    });
    csv->onOptionButtonClicked();

    for (const commpage::SectionInfo& info : commpage::sections())
        if (info.switchId) {
            shown.box(info.switchId)->click();
            shown.box(info.switchId)->click();
        }

    QSet<QString> touched;
    for (const qeltest::InMemoryReader::Call& call : shown.open.reader.calls()) {
        if (call.name.isEmpty())
            continue;
        touched << call.name;
        const std::string what = (call.op + QLatin1Char(' ') + call.name).toStdString();
        EXPECT_TRUE(shown.open.reader.hasFeature(call.name)) << what;
        EXPECT_NE(call.result, qeltest::ReaderCode::NodeName) << what;
        EXPECT_NE(call.result, qeltest::ReaderCode::TypeMismatch) << what;
    }
    // The corners of the page were reached: the last channels' rows, the format flags, the FTP block's own
    // features, the CSV path and fields, the serial switches.
    QStringList expected = {"TcpServer5ResponseCMD", "TcpClient5HeartBeatInterval", "Udp5TargetIp",
                            "EditFormat_08_Visible", "FtpPassword",          "FtpConnectTest",
                            "FtpConnectTestResult",  "FtpImageQuality",      "FtpImageNameRule",
                            "CSVSavePath",           "SerialPortOutEnable",  "ModbusRTUEnable",
                            "HttpURL",               "ProfinetDeviceName",   "ModbusTCPMasterDstIP"};
    expected += commpage::csvFieldFeatures();
    for (const QString& feature : expected)
        EXPECT_TRUE(touched.contains(feature)) << feature.toStdString();
}
