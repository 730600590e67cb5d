// The output channel blocks end to end: a virtual reader in this private network namespace, reached through the
// camera API library and the core, the blocks set while the reader is idle and its channels then watched by real
// peers while the host grabs: a TCP server channel added with its port typed (one result per frame to a socat
// client, its feedback command answered in plain and in hex, no connection once deleted), a TCP client channel
// (results and heartbeats at a socat listener), a UDP target (socat UDP-RECV), the RS-232 line at the chosen baud
// rate; Modbus roles that show and hide rows; every row locked while grabbing; a deleted output format replaced.
#include "CommPageTestSupport.h"

#include "ChannelRules.h"
#include "ChannelDefinition.h"
#include "ChoiceRow.h"

#include "ChannelFixture.h"
#include "GuiTestSupport.h"

#include <LxCommonGUI/LxMultiCheckTitleWidget.h>
#include <LxCommonGUI/LxToggleSwitch.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeltest/CoreReaderFixture.h>
#include <qeltest/SerialLinePair.h>

#include <QAbstractSpinBox>
#include <QRadioButton>

#include <fcntl.h>
#include <termios.h>

#include <memory>
#include <regex>

using namespace commpage;
using commtest::editorOf;
using rowstest::typeInto;
using simtest::Socat;

namespace {

constexpr int kWait = 60000; // ms: a discovery, an open or a channel coming up on a loaded machine

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

void choose(ParamPageWidgetItem* row, const QString& entry)
{
    auto* combo = editorOf<QComboBox>(row);
    ASSERT_NE(combo, nullptr) << row->featureName().toStdString();
    const int index = combo->property("valueList").toStringList().indexOf(entry);
    ASSERT_GE(index, 0) << entry.toStdString();
    combo->setCurrentIndex(index);
}

void switchOn(ParamPageWidgetItem* row)
{
    auto* toggle = row->editorWidget()->findChild<LxViewer::LxToggleSwitch*>();
    ASSERT_NE(toggle, nullptr);
    QApplication::processEvents(); // laid out where the click lands
    if (!toggle->getIsToggled())
        QTest::mouseClick(toggle, Qt::LeftButton);
}

// The numbers of the complete lines of a peer's output.
std::vector<long> numbersOf(const std::string& output)
{
    std::vector<long> numbers;
    static const std::regex line("([0-9]+)\r?\n");
    for (auto it = std::sregex_iterator(output.begin(), output.end(), line); it != std::sregex_iterator(); ++it)
        numbers.push_back(std::stol((*it)[1]));
    return numbers;
}

// Each frame's result once: frame numbers that follow each other without a gap or a repeat.
void expectOneResultPerFrame(const std::string& output)
{
    const std::vector<long> numbers = numbersOf(output);
    ASSERT_GE(numbers.size(), 3u) << output;
    for (std::size_t i = 1; i < numbers.size(); ++i)
        EXPECT_EQ(numbers[i], numbers[i - 1] + 1) << output;
}

bool connectable(const char* ip, uint16_t port)
{
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in a = simtest::inet(ip, port);
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0;
    close(fd);
    return ok;
}

class ChannelBlocksOverReader : public qeltest::CoreReaderTest {
protected:
    ChannelBlocksOverReader() : CoreReaderTest("commpage-reader") {}
    void SetUp() override
    {
        CoreReaderTest::SetUp();
        if (setUpStopped())
            return;
        line = std::make_unique<qeltest::SerialLinePair>(std::filesystem::current_path(), "reader", "probe");
        ASSERT_TRUE(line->ok()) << line->log();
        vykreadersim::ReaderConfig config = qeltest::coreReaderConfig(41, "COMMPAGE41");
        config.width = 320;
        config.height = 240;
        config.frameRate = 20;
        config.timeScale = 0.05;
        config.serialDevice = line->a().string();
        // Each result is the frame's number on a line of its own.
        config.powerUp["EditFormat_01_Content"] = "<ImageSN>";
        config.powerUp["EditInsert_01_EndLineFeed"] = "1";
        for (const char* enable : {"TcpServer1Enable", "TcpClient1Enable", "Udp1Enable", "SerialPortOutEnable"})
            config.powerUp[enable] = "1";
        openReader(config);
    }
    void TearDown() override
    {
        if (device && manager()->isGrabbing(device))
            manager()->stopGrab(device);
        blocks.clear();
        CoreReaderTest::TearDown();
    }

    ProtocolContainer* shown(const ChannelDefinition& definition)
    {
        std::unique_ptr<ProtocolContainer> block;
        if (definition.enableFeature)
            block = std::make_unique<InstanceContainer>(definition, nullptr);
        else
            block = std::make_unique<SinglePageContainer>(definition, nullptr);
        block->setLxDevice(device);
        block->resize(600, 1400);
        EXPECT_TRUE(lxtest::showAndWait(*block));
        blocks.push_back(std::move(block));
        return blocks.back().get();
    }
    static ChannelSubPage* pageOf(ProtocolContainer* block, int number = 1)
    {
        if (auto* instances = qobject_cast<InstanceContainer*>(block))
            return instances->pages().at(std::size_t(number - 1));
        return qobject_cast<ChannelSubPage*>(static_cast<SinglePageContainer*>(block)->page());
    }
    // Starts or stops grabbing and refreshes the blocks, as the page does on the grab signal.
    void grab(bool on)
    {
        ASSERT_EQ(on ? manager()->startGrab(device, QelCam_GrabStrategy_Latest) : manager()->stopGrab(device), 0);
        for (auto& block : blocks)
            block->refresh();
    }
    // Whether every shown feature row of the blocks has its editor enabled (all, or none when `enabled` is false).
    void expectRowsEnabled(bool enabled)
    {
        int rows = 0;
        for (auto& block : blocks)
            for (ParamPageWidgetItem* row : block->findChildren<ParamPageWidgetItem*>()) {
                if (row->isCustom() || !row->isVisibleTo(block.get()) || !row->editorWidget())
                    continue;
                ++rows;
                EXPECT_EQ(row->editorWidget()->isEnabled(), enabled) << row->featureName().toStdString();
            }
        EXPECT_GT(rows, 0);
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
    std::string entry(const char* feature) const
    {
        std::string value;
        EXPECT_TRUE(reader->featureEnum(feature, value)) << feature;
        return value;
    }

    std::unique_ptr<qeltest::SerialLinePair> line;
    std::vector<std::unique_ptr<ProtocolContainer>> blocks;
};

} // namespace

TEST_F(ChannelBlocksOverReader, ATcpServerChannelAddedAndTypedServesItsClients)
{
    ProtocolContainer* servers = shown(tcpServerChannel());
    servers->addInstance();
    EXPECT_EQ(number("TcpServer2Enable"), 1);
    ChannelSubPage* two = pageOf(servers, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return two->isVisible(); }, kWait));
    typeInto(two->rowOf("TcpServer2Port"), "3201");
    switchOn(two->rowOf("TcpServer2ResponseEnable"));
    typeInto(two->rowOf("TcpServer2RecvCMD"), "PING");
    typeInto(two->rowOf("TcpServer2ResponseCMD"), "PONG");
    EXPECT_EQ(number("TcpServer2Port"), 3201);
    EXPECT_EQ(number("TcpServer2ResponseEnable"), 1);
    EXPECT_EQ(text("TcpServer2RecvCMD"), "PING");
    EXPECT_EQ(text("TcpServer2ResponseCMD"), "PONG");

    grab(true);
    expectRowsEnabled(false);
    {
        Socat client({"-", "TCP:127.0.0.41:3201"});
        ASSERT_TRUE(qeltest::waitUntil([&] { return numbersOf(client.output()).size() >= 4; },
                                       std::chrono::milliseconds(kWait)))
            << client.output();
        expectOneResultPerFrame(client.output());
        ASSERT_TRUE(client.send("PING"));
        EXPECT_TRUE(client.waitFor("PONG")) << client.output();
    }
    grab(false);
    expectRowsEnabled(true);

    // In hex, the command and its answer are bytes: "?" answered by "!".
    choose(two->rowOf("TcpServer2CMDFormat"), "Hex");
    typeInto(two->rowOf("TcpServer2RecvCMD"), "3F");
    typeInto(two->rowOf("TcpServer2ResponseCMD"), "21");
    EXPECT_EQ(entry("TcpServer2CMDFormat"), "Hex");
    EXPECT_EQ(text("TcpServer2ResponseCMD"), "21");
    grab(true);
    {
        Socat client({"-", "TCP:127.0.0.41:3201"});
        ASSERT_TRUE(client.waitFor("\n")) << client.output();
        ASSERT_TRUE(client.send("?"));
        EXPECT_TRUE(client.waitFor("!")) << client.output();
    }
    grab(false);

    // Deleted: the reader closes the channel.
    emit two->titleWidget()->deleteButtonClicked();
    EXPECT_EQ(number("TcpServer2Enable"), 0);
    EXPECT_TRUE(two->isHidden());
    EXPECT_TRUE(qeltest::waitUntil([] { return !connectable("127.0.0.41", 3201); }, std::chrono::milliseconds(kWait)));
}

TEST_F(ChannelBlocksOverReader, ClientUdpAndSerialChannelsSendWhatTheBlocksSet)
{
    Socat listener({"TCP-LISTEN:3202,bind=127.0.0.1,reuseaddr", "-"});
    Socat datagrams({"-u", "UDP-RECV:3203,bind=127.0.0.1", "-"});
    ChannelSubPage* client = pageOf(shown(tcpClientChannel()));
    typeInto(client->rowOf("TcpClient1ServerIp"), "127.000.0.001"); // written in canonical form
    typeInto(client->rowOf("TcpClient1ServerPort"), "3202");
    switchOn(client->rowOf("TcpClient1HeartBeatEnable"));
    typeInto(client->rowOf("TcpClient1HeartBeatCMD"), "BEAT");
    typeInto(client->rowOf("TcpClient1HeartBeatInterval"), "100");
    EXPECT_EQ(text("TcpClient1ServerIp"), "127.0.0.1");
    EXPECT_EQ(text("TcpClient1HeartBeatCMD"), "BEAT");
    ChannelSubPage* udp = pageOf(shown(udpChannel()));
    typeInto(udp->rowOf("Udp1TargetIp"), "127.0.0.1");
    typeInto(udp->rowOf("Udp1TargetPort"), "3203");
    ChannelSubPage* serial = pageOf(shown(serialPortChannel()));
    choose(serial->rowOf("SerialPortBaudrate"), "9600");
    EXPECT_EQ(entry("SerialPortBaudrate"), "9600");

    grab(true);
    expectRowsEnabled(false);
    ASSERT_TRUE(listener.waitFor("BEAT")) << listener.output();
    ASSERT_TRUE(
        qeltest::waitUntil([&] { return numbersOf(listener.output()).size() >= 3; }, std::chrono::milliseconds(kWait)))
        << listener.output();
    ASSERT_TRUE(
        qeltest::waitUntil([&] { return numbersOf(datagrams.output()).size() >= 3; }, std::chrono::milliseconds(kWait)))
        << datagrams.output();
    expectOneResultPerFrame(datagrams.output());

    // The reader's end of the line runs at the chosen rate, and results come out of the other end.
    const int readerEnd = open(line->a().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(readerEnd, 0);
    termios settings{};
    ASSERT_EQ(tcgetattr(readerEnd, &settings), 0);
    EXPECT_EQ(cfgetospeed(&settings), speed_t(B9600));
    close(readerEnd);
    const int probe = open(line->b().c_str(), O_RDONLY | O_NOCTTY);
    ASSERT_GE(probe, 0);
    std::string got;
    EXPECT_TRUE(qeltest::waitUntil(
        [&] {
            char buf[256];
            pollfd p{probe, POLLIN, 0};
            if (poll(&p, 1, 50) > 0) {
                const ssize_t n = read(probe, buf, sizeof buf);
                if (n > 0)
                    got.append(buf, std::size_t(n));
            }
            return numbersOf(got).size() >= 2;
        },
        std::chrono::milliseconds(kWait)))
        << got;
    close(probe);
}

TEST_F(ChannelBlocksOverReader, RolesShowTheirRowsAndADeletedFormatIsReplaced)
{
    ChannelSubPage* rtu = pageOf(shown(modbusRtuChannel()));
    ChannelSubPage* tcp = pageOf(shown(modbusTcpChannel()));
    QTest::mouseClick(rtu->choiceRow()->firstButton(), Qt::LeftButton);
    QTest::mouseClick(tcp->choiceRow()->firstButton(), Qt::LeftButton);
    EXPECT_EQ(entry("ModbusRTURole"), "Master");
    EXPECT_FALSE(rtu->rowOf("ModbusRTUSlaveID")->isHidden());
    EXPECT_FALSE(tcp->rowOf("ModbusTCPMasterDstIP")->isHidden());
    EXPECT_TRUE(tcp->rowOf("ModbusTCPSlavePort")->isHidden());
    QTest::mouseClick(rtu->choiceRow()->secondButton(), Qt::LeftButton);
    QTest::mouseClick(tcp->choiceRow()->secondButton(), Qt::LeftButton);
    EXPECT_EQ(entry("ModbusTCPRole"), "Slave");
    EXPECT_TRUE(rtu->rowOf("ModbusRTUSlaveID")->isHidden());
    EXPECT_TRUE(tcp->rowOf("ModbusTCPMasterDstIP")->isHidden());
    EXPECT_FALSE(tcp->rowOf("ModbusTCPSlavePort")->isHidden());

    // "Format 3" chosen on a UDP channel; then the data-processing page deletes it.
    ASSERT_TRUE(reader->setFeatureInt("EditFormat_01_Visible", 1));
    ASSERT_TRUE(reader->setFeatureInt("EditFormat_03_Visible", 1));
    ProtocolContainer* udp = shown(udpChannel());
    udp->refresh();
    choose(pageOf(udp)->outputFormatItem(), "Format 3");
    EXPECT_EQ(entry("Udp1OutputFormat"), "Format 3");
    ASSERT_TRUE(reader->setFeatureInt("EditFormat_03_Visible", 0));
    std::vector<bool> visible;
    for (int n = 1; n <= 8; ++n) {
        bool flag = false;
        ASSERT_EQ(manager()->getParamBool(
                      device, QStringLiteral("EditFormat_%1_Visible").arg(n, 2, 10, QLatin1Char('0')), flag),
                  0);
        visible.push_back(flag);
    }
    udp->checkOutputFormat(visible);
    EXPECT_EQ(entry("Udp1OutputFormat"), "Format 1");
    EXPECT_EQ(editorOf<QComboBox>(pageOf(udp)->outputFormatItem())->currentText(), "Format 1");
}
