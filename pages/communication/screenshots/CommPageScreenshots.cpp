// The communication page's output channel blocks, each in a typical state, over an in-memory reader with the
// virtual reader's features.
#include "CSVOutputOptionWdg.h"
#include "CSVSubWdg.h"
#include "ChannelDefinition.h"
#include "FtpNameRule.h"
#include "FtpSubWdg.h"
#include "LxCommunicationInputWdg.h"
#include "PageRules.h"
#include "TriggerTcpServerConfigWdg.h"
#include "ChannelSubPage.h"
#include "ProtocolContainer.h"

#include "qel/Screenshot.h"

#include <LxCommonGUI/LxBlockWidget.h>
#include <LxCommunicationConfigWdg/LxCommunicationConfigWdg.h>
#include <lxviewercore/IDeviceManager.h>
#include <qeltest/InMemoryReader.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

using namespace commpage;

namespace {

LxViewer::IDeviceManager* devices()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

void setValues(qeltest::InMemoryReader& reader)
{
    const std::vector<std::pair<const char*, QVariant>> values = {
        {"TcpServer1Enable", true},
        {"TcpServer2Enable", true},
        {"TcpServer1Port", 1024},
        {"TcpServer2Port", 2001},
        {"TcpServer2OutputFormat", "Format 2"},
        {"TcpServer1ResponseEnable", true},
        {"TcpServer1RecvCMD", "PING"},
        {"TcpServer1ResponseCMD", "PONG"},
        {"TcpServer2CMDFormat", "Hex"},
        {"TcpServer2RecvCMD", "3F"},
        {"TcpServer2ResponseCMD", "210D0A"},
        {"TcpClient1Enable", true},
        {"TcpClient1ServerIp", "192.168.1.50"},
        {"TcpClient1ServerPort", 9000},
        {"TcpClient1HeartBeatEnable", true},
        {"TcpClient1HeartBeatCMD", "ALIVE"},
        {"TcpClient1HeartBeatInterval", 5000},
        {"Udp1Enable", true},
        {"Udp1TargetIp", "192.168.1.60"},
        {"Udp1TargetPort", 9100},
        {"ModbusRTURole", "Master"},
        {"ModbusRTUResponseTimeOut", 500},
        {"ModbusRTURetryCount", 3},
        {"ModbusRTUSlaveID", 1},
        {"ModbusTCPRole", "Master"},
        {"ModbusTCPMasterDstIP", "192.168.1.70"},
        {"ModbusTCPMasterDstPort", 502},
        {"ModbusTCPResponseTimeOut", 500},
        {"ModbusTCPRetryCount", 3},
        {"ModbusTCPSlaveID", 1},
        {"FinsCommType", "UDP"},
        {"FinsDstIp", "192.168.1.80"},
        {"FinsDstPort", 9600},
        {"FinsResultSize", 64},
        {"MCCommType", "TCP"},
        {"MCDstIp", "192.168.1.90"},
        {"MCDstPort", 5000},
        {"MCResultSize", 64},
        {"ProfinetDeviceName", "reader1"},
        {"ProfinetResultSize", 64},
        {"ProfinetResultModuleSize", 32},
        {"EIPInputDataSize", 32},
        {"EIPOutputDataSize", 64},
        {"HttpURL", "192.168.1.20:8080/result?line=3"},
        {"FtpEnable", true},
        {"FtpServerIp", "192.168.1.100"},
        {"FtpUserName", "line3"},
        {"FtpImageNameRule", "<triggerTime>_<IncrementalIndex>_<DetectionResult>"},
        {"FtpDeviceID", true},
        {"TriggerNumber", true},
        {"ROIFrame", true},
        {"CSVServerIP", "192.168.1.100"},
        {"CSVSavePath", "/data/results"},
        {"CSVFileName", "line3"},
        {"CodeStringEnable", true},
        {"CodeTypeEnable", true},
        {"DetectionResultEnable", true},
        {"SerialPortOutEnable", true},
        {"HttpEnable", true},
    };
    for (const auto& [name, value] : values)
        reader.setValue(QString::fromUtf8(name), value);
    // Modbus TCP in the master role offers the master's port only.
    reader.setAccess(QStringLiteral("ModbusTCPSlavePort"), QelCam_NodeAccessMode_NA);
}

void shoot(ProtocolContainer& block, Device* device, const QString& name)
{
    block.setLxDevice(device);
    block.resize(600, 100);
    block.show();
    QCoreApplication::processEvents();
    block.resize(600, block.sizeHint().height());
    qel::saveScreenshot(block, name);
}

// The whole page with a few sections on, and the dialogs and panels of its blocks.
void pageAndDialogs(Device* device)
{
    LxCommunicationConfigWdg page;
    page.setLxDevice(device);
    page.resize(640, 1400);
    page.show();
    QCoreApplication::processEvents();
    if (auto* servers = page.findChild<LxViewer::LxBlockWidget*>())
        servers->setExpanded(true);      // the first section: TCP Server
    for (int pass = 0; pass < 5; ++pass) // the section follows its contents' layout, one pass at a time
        QCoreApplication::processEvents();
    qel::saveScreenshot(page, QStringLiteral("LxCommunicationConfigWdg"));

    const QDateTime clock(QDate(2026, 12, 18), QTime(9, 30, 15, 250));
    FtpSubWdg ftp(device, nullptr);
    ftp.setClock([clock] { return clock; });
    ftp.resize(600, 100);
    ftp.show();
    QCoreApplication::processEvents();
    ftp.resize(600, ftp.sizeHint().height());
    qel::saveScreenshot(ftp, QStringLiteral("FtpSubWdg"));
    // The folder popup, drawn on its own.
    ftp.onFolderFormatButtonClicked();
    QCoreApplication::processEvents();
    if (QWidget* popup = ftp.findChild<QWidget*>(QStringLiteral("folderFormatPopup"))) {
        popup->adjustSize();
        qel::saveScreenshot(*popup, QStringLiteral("FtpFolderFormatPopup"));
        popup->close();
    }

    FtpNameRule rule(nullptr);
    rule.resize(530, 360);
    rule.setNameRule(QStringLiteral("IMG_<currentTime>_<DetectionResult>"));
    qel::saveScreenshot(rule, QStringLiteral("FtpNameRule"));
    rule.ruleEdit()->setPlainText(QStringLiteral("IMG/<currentTime>"));
    rule.saveButton()->click();
    qel::saveScreenshot(rule, QStringLiteral("FtpNameRule_refused"));

    CSVSubWdg csv(device, nullptr);
    csv.resize(600, 330);
    qel::saveScreenshot(csv, QStringLiteral("CSVSubWdg"));
    CSVOutputOptionWdg options(nullptr);
    options.resize(530, 360);
    options.setOutputOptions(csv.outputOptions());
    qel::saveScreenshot(options, QStringLiteral("CSVOutputOptionWdg"));

    LxCommunicationInputWdg input(nullptr);
    input.setLxDevice(device);
    input.resize(460, 420);
    qel::saveScreenshot(input, QStringLiteral("LxCommunicationInputWdg"));
    TriggerTcpServerConfigWdg command(nullptr);
    command.setLxDevice(device);
    command.resize(460, 230);
    qel::saveScreenshot(command, QStringLiteral("TriggerTcpServerConfigWdg"));
}

} // namespace

void qel::renderScreenshots()
{
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("192.168.1.20"));
    Device* device = readers.discover().value(0);
    if (!device || devices()->open(device) != 0)
        return;
    setValues(reader);
    const std::vector<std::pair<const ChannelDefinition*, const char*>> instances = {
        {&tcpServerChannel(), "TcpServerWdg"}, {&tcpClientChannel(), "TcpClientWdg"}, {&udpChannel(), "UdpWdg"}};
    for (const auto& [definition, name] : instances) {
        InstanceContainer block(*definition, nullptr);
        shoot(block, device, QString::fromUtf8(name));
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
        shoot(block, device, QString::fromUtf8(name));
    }
    pageAndDialogs(device);
    devices()->close(device);
}
