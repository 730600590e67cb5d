// The communication page's windows on a virtual reader, found by the core's discovery and opened through the core
// as the program opens a reader: each output channel block with the reader set up as a line engineer leaves it
// (instances added, roles chosen), the whole page, the FTP and CSV blocks with their dialogs and the folder popup,
// and the trigger input forms. The reader answers on a loopback address inside the private network namespace that
// scripts/screenshots.sh (or the test runner) makes; outside one, nothing is pictured.
#include "CSVOutputOptionWdg.h"
#include "CSVSubWdg.h"
#include "ChannelDefinition.h"
#include "FtpNameRule.h"
#include "FtpSubWdg.h"
#include "LxCommunicationConfigWdgImpl.h"
#include "LxCommunicationInputWdg.h"
#include "PageRules.h"
#include "ProtocolContainer.h"
#include "TriggerTcpServerConfigWdg.h"

#include "qel/Screenshot.h"

#include <LxCommonGUI/LxBlockWidget.h>
#include <LxCommunicationConfigWdg/LxCommunicationConfigWdg.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/CoreReaderFixture.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace commpage;

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

// The reader as it powers up: channels and protocols set up for a packaging line (enumerations by entry name,
// booleans as 0 or 1). Two TCP server channels, the first answering a plain command, the second a Hex one; a TCP
// client with its heartbeat; two UDP targets; Modbus in the master role; every other protocol with its peer.
vykreadersim::ReaderConfig lineReader()
{
    vykreadersim::ReaderConfig config = qeltest::coreReaderConfig(61, "COMMSHOT0061");
    config.width = 640;
    config.height = 480;
    config.powerUp = {
        {"EditFormat_02_Visible", "1"},
        {"EditFormat_03_Visible", "1"},
        {"TcpServer1Enable", "1"},
        {"TcpServer1Port", "2000"},
        {"TcpServer1ResponseEnable", "1"},
        {"TcpServer1RecvCMD", "PING"},
        {"TcpServer1ResponseCMD", "PONG"},
        {"TcpServer2Enable", "1"},
        {"TcpServer2Port", "2001"},
        {"TcpServer2OutputFormat", "Format 2"},
        {"TcpServer2ResponseEnable", "1"},
        {"TcpServer2CMDFormat", "Hex"},
        {"TcpServer2RecvCMD", "3F"},
        {"TcpServer2ResponseCMD", "210D0A"},
        {"TcpClient1Enable", "1"},
        {"TcpClient1ServerIp", "192.168.1.50"},
        {"TcpClient1ServerPort", "9000"},
        {"TcpClient1HeartBeatEnable", "1"},
        {"TcpClient1HeartBeatCMD", "ALIVE"},
        {"TcpClient1HeartBeatInterval", "5000"},
        {"Udp1Enable", "1"},
        {"Udp1TargetIp", "192.168.1.60"},
        {"Udp1TargetPort", "9100"},
        {"Udp2Enable", "1"},
        {"Udp2TargetIp", "192.168.1.61"},
        {"Udp2TargetPort", "9101"},
        {"Udp2OutputFormat", "Format 3"},
        {"SerialPortOutEnable", "1"},
        {"SerialPortBaudrate", "115200"},
        {"SerialPortParitybit", "Even"},
        {"ModbusRTURole", "Master"},
        {"ModbusRTUBaudrate", "19200"},
        {"ModbusRTUResponseTimeOut", "500"},
        {"ModbusRTURetryCount", "3"},
        {"ModbusRTUSlaveID", "1"},
        {"ModbusRTUStartAddr", "100"},
        {"ModbusTCPEnable", "1"},
        {"ModbusTCPRole", "Master"},
        {"ModbusTCPMasterDstIP", "192.168.1.70"},
        {"ModbusTCPMasterDstPort", "502"},
        {"ModbusTCPResponseTimeOut", "500"},
        {"ModbusTCPRetryCount", "3"},
        {"ModbusTCPSlaveID", "1"},
        {"ModbusTCPSlavePort", "502"},
        {"FinsCommType", "UDP"},
        {"FinsDstIp", "192.168.1.80"},
        {"FinsDstPort", "9600"},
        {"FinsResultSize", "64"},
        {"MCCommType", "TCP"},
        {"MCDstIp", "192.168.1.90"},
        {"MCDstPort", "5000"},
        {"MCResultSize", "64"},
        {"ProfinetDeviceName", "reader-line3"},
        {"ProfinetResultSize", "64"},
        {"ProfinetResultModuleSize", "32"},
        {"EIPInputDataSize", "32"},
        {"EIPOutputDataSize", "64"},
        {"HttpEnable", "1"},
        {"HttpURL", "192.168.1.20:8080/result?line=3"},
        {"FtpEnable", "1"},
        {"FtpServerIp", "192.168.1.100"},
        {"FtpUserName", "line3"},
        {"FtpImageFormat", "JPG"},
        {"FtpImageQuality", "80"},
        {"FtpImageStorageStrategy", "FrameRange"},
        {"FtpStartFrame", "1"},
        {"FtpStopFrame", "500"},
        {"FtpSendCondition", "NG"},
        {"FtpImageNameRule", "<triggerTime>_<IncrementalIndex>_<DetectionResult>"},
        {"FtpDeviceID", "1"},
        {"TriggerNumber", "1"},
        {"ROIFrame", "1"},
        {"CSVEnable", "1"},
        {"CSVServerIP", "192.168.1.100"},
        {"CSVSavePath", "/data/results"},
        {"CSVFileName", "line3"},
        {"CSVOutputStrategy", "Always"},
        {"CodeStringEnable", "1"},
        {"CodeTypeEnable", "1"},
        {"DetectionResultEnable", "1"},
        {"TriggerTimeEnable", "1"},
        {"InputTriggerMode", "Single"},
        {"InputTriggerSource", "TcpServer"},
        {"InputTriggerDelay", "20"},
        {"TriggerTcpServerPort", "3000"},
        {"TriggerTcpServerStartCMD", "T1"},
        {"TriggerTcpServerStartCMDLen", "2"},
        {"TriggerTcpServerFtpStorageImageCMD", "SAVE"},
        {"TriggerTcpServerFtpStorageImageCMDLen", "4"},
    };
    return config;
}

// Lets a shown widget lay itself out: each pass of the event loop settles one level of nested sections.
void settle()
{
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents();
}

// A window just shown gives its first editor the focus; the picture shows it as the user finds it on the page.
void shoot(QWidget& window, const QString& name)
{
    window.show();
    settle();
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    qel::saveScreenshot(window, name);
}

// Acts on the dialog of this class once a click has opened it modally (pictures it, for one), then cancels it.
template <typename Dialog> void whenOpened(std::function<void(Dialog&)> act)
{
    auto* poll = new QTimer;
    poll->setInterval(10);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, [poll, waited, act] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        if (!dialog && waited.elapsed() < 10000)
            return;
        poll->stop();
        poll->deleteLater();
        if (!dialog) {
            qel::reportScreenshotFailure(QStringLiteral("commpage_screenshots: a dialog did not open"));
            return;
        }
        settle();
        act(*dialog);
        dialog->reject();
    });
    poll->start();
}

void shootBlock(ProtocolContainer& block, Device* device, const QString& name)
{
    block.setLxDevice(device);
    block.resize(600, 100);
    block.show();
    settle();
    block.resize(600, block.sizeHint().height());
    shoot(block, name);
}

void channelBlocks(Device* device)
{
    const std::vector<std::pair<const ChannelDefinition*, const char*>> instances = {
        {&tcpServerChannel(), "TcpServerWdg"}, {&tcpClientChannel(), "TcpClientWdg"}, {&udpChannel(), "UdpWdg"}};
    for (const auto& [definition, name] : instances) {
        InstanceContainer block(*definition, nullptr);
        shootBlock(block, device, QString::fromUtf8(name));
    }
    const std::vector<std::pair<const ChannelDefinition*, const char*>> singles = {
        {&serialPortChannel(), "SerialPortWdg"},
        {&modbusRtuChannel(), "ModbusComWdg"},
        {&modbusTcpChannel(), "ModbusTcpWdg"},
        {&finsChannel(), "Fins"},
        {&mcChannel(), "MC"},
        {&profinetChannel(), "Profinet"},
        {&eipChannel(), "EIPWdg"},
        {&httpChannel(), "HttpWdg"},
    };
    for (const auto& [definition, name] : singles) {
        SinglePageContainer block(*definition, nullptr);
        shootBlock(block, device, QString::fromUtf8(name));
    }
    // The other role: the slave offers its own port instead of the master's peer.
    devices()->setParamEnum(device, QStringLiteral("ModbusTCPRole"), QStringLiteral("Slave"));
    SinglePageContainer slave(modbusTcpChannel(), nullptr);
    shootBlock(slave, device, QStringLiteral("ModbusTcpWdg_Slave"));
    devices()->setParamEnum(device, QStringLiteral("ModbusTCPRole"), QStringLiteral("Master"));
}

// The page as the device page's tab shows it: the switch panel with the protocols on, the TCP server section open
// with its two channels, the others closed, the CSV export open below.
void page(Device* device)
{
    LxCommunicationConfigWdg page;
    page.setLxDevice(device);
    page.resize(640, 1560);
    page.show();
    settle();
    page.impl()->sectionWidget(Section::TcpServer)->setExpanded(true);
    shoot(page, QStringLiteral("LxCommunicationConfigWdg"));
}

void ftpBlock(Device* device)
{
    const QDateTime clock(QDate(2026, 12, 18), QTime(9, 30, 15, 250));
    FtpSubWdg ftp(device, nullptr);
    ftp.setClock([clock] { return clock; });
    ftp.resize(600, 100);
    ftp.show();
    settle();
    ftp.resize(600, ftp.sizeHint().height());
    shoot(ftp, QStringLiteral("FtpSubWdg"));
    // The folder popup, drawn on its own.
    ftp.onFolderFormatButtonClicked();
    QCoreApplication::processEvents();
    if (QWidget* popup = ftp.findChild<QWidget*>(QStringLiteral("folderFormatPopup"))) {
        popup->adjustSize();
        qel::saveScreenshot(*popup, QStringLiteral("FtpFolderFormatPopup"));
        popup->close();
    }
    // The rule dialog as the block's button opens it, on the reader's rule; then a rule it refuses to save.
    whenOpened<FtpNameRule>([](FtpNameRule& rule) {
        shoot(rule, QStringLiteral("FtpNameRule"));
        // A slash typed where an underscore belonged.
        rule.ruleEdit()->setPlainText(QStringLiteral("<triggerTime>_<IncrementalIndex>/<DetectionResult>"));
        rule.saveButton()->click();
        shoot(rule, QStringLiteral("FtpNameRule_refused"));
    });
    ftp.imageNameRuleButton()->click();
}

void csvBlock(Device* device)
{
    CSVSubWdg csv(device, nullptr);
    csv.resize(600, 100);
    csv.show();
    settle();
    csv.resize(600, csv.sizeHint().height());
    shoot(csv, QStringLiteral("CSVSubWdg"));
    // The field dialog as the block's button opens it, with the fields the reader exports.
    whenOpened<CSVOutputOptionWdg>(
        [](CSVOutputOptionWdg& options) { shoot(options, QStringLiteral("CSVOutputOptionWdg")); });
    csv.optionButton()->click();
}

// The trigger input forms at their own height (the page places them nowhere). They read the reader's trigger mode
// and source as integers, which this reader keeps as enumerations: the mode box shows its first entry.
void triggerForms(Device* device)
{
    LxCommunicationInputWdg input(nullptr);
    input.setLxDevice(device);
    input.resize(460, input.sizeHint().height());
    shoot(input, QStringLiteral("LxCommunicationInputWdg"));
    TriggerTcpServerConfigWdg command(nullptr);
    command.setLxDevice(device);
    command.resize(460, command.sizeHint().height());
    shoot(command, QStringLiteral("TriggerTcpServerConfigWdg"));
}

} // namespace

void qel::renderScreenshots()
{
    if (!qeltest::inPrivateNetns()) {
        qel::reportScreenshotFailure(
            QStringLiteral("commpage_screenshots: the virtual reader answers only inside a private network namespace "
                           "(scripts/screenshots.sh makes one); nothing pictured"));
        return;
    }
    const qeltest::CoreReader reader(lineReader());
    if (!reader.device) {
        qel::reportScreenshotFailure(
            QStringLiteral("commpage_screenshots: no virtual reader: %1").arg(QString::fromStdString(reader.error)));
        return;
    }
    channelBlocks(reader.device);
    page(reader.device);
    ftpBlock(reader.device);
    csvBlock(reader.device);
    triggerForms(reader.device);
}
