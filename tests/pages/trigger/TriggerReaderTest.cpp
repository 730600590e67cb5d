// The trigger page end to end: a virtual reader in this private network namespace, reached through the camera API
// library and the core; the page set while the reader is idle, then the reader triggered by real peers while the
// host grabs: a socat client on the TCP trigger port (a plain command, then the same as hexadecimal digits), the
// software trigger's button (one frame per press), a hold that a stop command of stop condition 2 ends, a UDP
// datagram from socat and a command on the RS-232 line (a pty pair). While grabbing, the rows are locked and the
// add button adds nothing.
#include "TriggerPageTestSupport.h"

#include "LxTriggerConfigWidgetImpl.h"
#include "TriggerConfigWdgImpl.h"
#include "TriggerStopConfigContainerWdg.h"
#include "TriggerStopConfigWdg.h"

#include "ChannelFixture.h"

#include <LxTriggerConfigWdg/LxTriggerConfigWdg.h>

#include <LxCommonGUI/LxBlockWidget.h>
#include <LxCommonGUI/LxMultiCheckTitleWidget.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeltest/CoreReaderFixture.h>
#include <qeltest/SerialLinePair.h>

#include <QAbstractSpinBox>
#include <QPushButton>

#include <cstring>
#include <memory>

using namespace triggertest;
using rowstest::typeInto;
using simtest::Socat;

namespace {

constexpr std::chrono::milliseconds kWait{60000}; // a discovery, an open or a channel coming up on a loaded machine
const char* const kAddress = "127.0.0.43";

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// The trigger number in a frame's own record (the general record follows the image's chunk trailer).
uint32_t triggerNumberOf(const vykreadersim::SentFrame& frame)
{
    uint32_t number = 0;
    if (frame.chunkTail.size() >= 8 + 52)
        std::memcpy(&number, frame.chunkTail.data() + 8 + 48, sizeof number);
    return number;
}

class TriggerPageOverReader : public qeltest::CoreReaderTest {
protected:
    TriggerPageOverReader() : CoreReaderTest("triggerpage-reader") {}
    void SetUp() override
    {
        CoreReaderTest::SetUp();
        if (setUpStopped())
            return;
        line = std::make_unique<qeltest::SerialLinePair>(std::filesystem::current_path(), "reader", "probe");
        ASSERT_TRUE(line->ok()) << line->log();
        vykreadersim::ReaderConfig config = qeltest::coreReaderConfig(43, "TRIGPAGE43");
        config.width = 320;
        config.height = 240;
        config.frameRate = 20;
        config.serialDevice = line->a().string();
        openReader(config);
        if (setUpStopped())
            return;
        page = std::make_unique<LxTriggerConfigWdg>(nullptr);
        page->setLxDevice(device);
        page->resize(560, 1600);
        ASSERT_TRUE(lxtest::showAndWait(*page));
        impl = page->findChild<LxTriggerConfigWidgetImpl*>();
        ASSERT_NE(impl, nullptr);
    }
    void TearDown() override
    {
        if (device && manager()->isGrabbing(device))
            manager()->stopGrab(device);
        page.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CoreReaderTest::TearDown();
    }

    ParamPageWidgetItem* row(const char* feature) const { return impl->configRows()->row(feature); }
    TriggerStopConfigWdg* condition(int number) const { return impl->stopContainer()->configs().at(number - 1); }
    // Mode and source chosen on the page, as the user does.
    void triggerBy(const char* mode, const char* source)
    {
        chooseEntry(row("InputTriggerMode"), mode);
        chooseEntry(row("InputTriggerSource"), source);
        EXPECT_EQ(entry("InputTriggerMode"), mode);
        EXPECT_EQ(entry("InputTriggerSource"), source);
    }
    // Starts or stops grabbing through the core, which reports it to the page.
    void grab(bool on)
    {
        ASSERT_EQ(on ? manager()->startGrab(device, QelCam_GrabStrategy_Latest) : manager()->stopGrab(device), 0);
    }
    std::string entry(const char* feature) const
    {
        std::string value;
        EXPECT_TRUE(reader->featureEnum(feature, value)) << feature;
        return value;
    }
    std::string text(const char* feature) const
    {
        std::string value;
        EXPECT_TRUE(reader->featureString(feature, value)) << feature;
        return value;
    }
    int64_t number(const char* feature) const
    {
        int64_t value = -1;
        EXPECT_TRUE(reader->featureInt(feature, value)) << feature;
        return value;
    }
    uint64_t framesSent() const { return reader->stats().framesSent; }

    std::unique_ptr<qeltest::SerialLinePair> line;
    std::unique_ptr<LxTriggerConfigWdg> page;
    LxTriggerConfigWidgetImpl* impl = nullptr;
};

} // namespace

TEST_F(TriggerPageOverReader, TcpServerCommandTypedPlainAndInHexTriggers)
{
    triggerBy("Single", "TcpServer");
    typeInto(row("TriggerTcpServerPort"), "3101");
    typeInto(row("TriggerTcpServerStartCMD"), "T");
    EXPECT_EQ(number("TriggerTcpServerPort"), 3101);
    EXPECT_EQ(text("TriggerTcpServerStartCMD"), "T");

    grab(true);
    {
        Socat client({"-", std::string("TCP:") + kAddress + ":3101"});
        ASSERT_TRUE(client.send("T"));
        EXPECT_TRUE(client.waitFor("VYK-QR-", kWait)) << client.output();
    }
    grab(false);

    // In hexadecimal the command is its bytes: "54" is "T"; a typed "T" is no hexadecimal digit.
    chooseEntry(row("TriggerTcpServerCMDFormat"), "Hex");
    typeInto(row("TriggerTcpServerStartCMD"), "54");
    EXPECT_EQ(text("TriggerTcpServerStartCMD"), "54");
    auto* edit = editorOf<QLineEdit>(row("TriggerTcpServerStartCMD"));
    edit->end(false);
    QTest::keyClicks(edit, "T");
    EXPECT_EQ(edit->text(), "54");
    grab(true);
    const uint32_t before = reader->triggerCount();
    Socat client({"-", std::string("TCP:") + kAddress + ":3101"});
    ASSERT_TRUE(client.send("T"));
    EXPECT_TRUE(client.waitFor("VYK-QR-", kWait)) << client.output();
    EXPECT_EQ(reader->triggerCount(), before + 1);
}

TEST_F(TriggerPageOverReader, SoftwareTriggerButtonTakesOneFramePerPress)
{
    triggerBy("Single", "SoftwareTrigger");
    grab(true);
    auto* execute = editorOf<QPushButton>(row("InputSoftwareTrigger"));
    ASSERT_NE(execute, nullptr);
    ASSERT_TRUE(execute->isEnabled()) << "a command stays usable while grabbing";
    const uint64_t before = framesSent();
    for (uint64_t press = 1; press <= 2; ++press) {
        QTest::mouseClick(execute, Qt::LeftButton);
        ASSERT_TRUE(qeltest::waitUntil([&] { return framesSent() >= before + press; }, kWait));
    }
    grab(false);
    EXPECT_EQ(framesSent(), before + 2);
    EXPECT_EQ(reader->triggerCount(), 2u);
    const std::vector<vykreadersim::SentFrame> frames = reader->recentFrames();
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(triggerNumberOf(frames[frames.size() - 2]), 1u);
    EXPECT_EQ(triggerNumberOf(frames.back()), 2u);
}

TEST_F(TriggerPageOverReader, HoldRunsFromTheStartCommandToTheStopCommand)
{
    triggerBy("Hold", "TcpServer");
    ASSERT_FALSE(impl->stopBlock()->isHidden()) << "the stop conditions of a hold";
    impl->stopBlock()->setExpanded(true);
    typeInto(row("TriggerTcpServerPort"), "3103");
    typeInto(row("TriggerTcpServerStartCMD"), "GO");
    // Condition 1 would end the hold after a million frames; condition 2, added here, at the stop command.
    typeInto(condition(1)->row(2 - 1), "1000000"); // its frame count, under the factory's "FrameCount"
    EXPECT_EQ(number("TriggerStopConfig1FrameCount"), 1000000);
    QPushButton* add = impl->stopBlock()->findChildren<QPushButton*>().at(1);
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_EQ(number("TriggerStopConfig2Enable"), 1);
    ASSERT_FALSE(condition(2)->isHidden());
    chooseEntry(condition(2)->row(0), "StopCommand");
    typeInto(condition(2)->row(5), "3103");
    typeInto(condition(2)->row(8), "STOP");
    EXPECT_EQ(entry("TriggerStopConfig2Condtion"), "StopCommand");
    EXPECT_EQ(number("TriggerStopConfig2TcpServerPort"), 3103);
    EXPECT_EQ(text("TriggerStopConfig2TcpServerStopCMD"), "STOP");

    grab(true);
    // Locked while grabbing: the reader holds the rows read-only, and nothing is added or deleted.
    EXPECT_FALSE(row("InputTriggerMode")->editorWidget()->isEnabled());
    EXPECT_FALSE(condition(2)->row(8)->editorWidget()->isEnabled());
    EXPECT_FALSE(condition(2)->title()->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    EXPECT_TRUE(condition(3)->isHidden());
    EXPECT_EQ(number("TriggerStopConfig3Enable"), 0);

    const uint64_t before = framesSent();
    Socat client({"-", std::string("TCP:") + kAddress + ":3103"});
    ASSERT_TRUE(client.send("GO"));
    ASSERT_TRUE(qeltest::waitUntil([&] { return framesSent() >= before + 3; }, kWait));
    EXPECT_EQ(client.output().find("VYK-QR-"), std::string::npos) << "the hold goes on: no result yet";
    ASSERT_TRUE(client.send("STOP"));
    EXPECT_TRUE(client.waitFor("VYK-QR-", kWait)) << client.output();
    EXPECT_EQ(reader->channelStats().stopCommands, 1u);
    EXPECT_EQ(reader->triggerCount(), 1u);

    grab(false);
    EXPECT_TRUE(row("InputTriggerMode")->editorWidget()->isEnabled());
    EXPECT_TRUE(condition(2)->title()->isEnabled());
}

TEST_F(TriggerPageOverReader, UdpAndSerialLineTrigger)
{
    triggerBy("Single", "Udp");
    typeInto(row("TriggerUdpPort"), "3104");
    typeInto(row("TriggerUdpStartCMD"), "U");
    EXPECT_EQ(number("TriggerUdpPort"), 3104);
    grab(true);
    {
        Socat peer({"-", std::string("UDP:") + kAddress + ":3104"});
        ASSERT_TRUE(peer.send("U"));
        EXPECT_TRUE(peer.waitFor("VYK-QR-", kWait)) << peer.output();
    }
    grab(false);

    chooseEntry(row("InputTriggerSource"), "RS-232");
    chooseEntry(row("TriggerSerialPortBaudrate"), "38400");
    typeInto(row("TriggerSerialPortStartCMD"), "R");
    EXPECT_EQ(text("TriggerSerialPortStartCMD"), "R");
    grab(true);
    const int probe = open(line->b().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(probe, 0);
    ASSERT_EQ(write(probe, "R", 1), 1);
    const std::string got = simtest::readUntil(probe, "VYK-QR-", kWait);
    EXPECT_NE(got.find("VYK-QR-"), std::string::npos) << got;
    close(probe);
}
