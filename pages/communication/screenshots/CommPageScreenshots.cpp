// The communication page's output channel blocks, each in a typical state, over an in-memory reader with the
// virtual reader's features.
#include "ChannelSpec.h"
#include "ChannelSubPage.h"
#include "ProtocolContainer.h"

#include "qel/Screenshot.h"

#include <lxviewercore/IDeviceManager.h>
#include <qeltest/InMemoryReader.h>

#include <QApplication>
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

} // namespace

void qel::renderScreenshots()
{
    qeltest::InMemoryDeviceManager readers;
    qeltest::InMemoryReader& reader = readers.addReader(QStringLiteral("VYKSIM000001"), QStringLiteral("192.168.1.20"));
    Device* device = readers.discover().value(0);
    if (!device || devices()->open(device) != 0)
        return;
    setValues(reader);
    const std::vector<std::pair<const ChannelSpec*, const char*>> instances = {
        {&tcpServerChannel(), "TcpServerWdg"}, {&tcpClientChannel(), "TcpClientWdg"}, {&udpChannel(), "UdpWdg"}};
    for (const auto& [spec, name] : instances) {
        InstanceContainer block(*spec, nullptr);
        shoot(block, device, QString::fromUtf8(name));
    }
    const std::vector<std::pair<const ChannelSpec*, const char*>> singles = {
        {&serialPortChannel(), "SerialPortWdg"},
        {&modbusRtuChannel(), "ModbusComWdg"},
        {&modbusTcpChannel(), "ModbusTcpWdg"},
        {&finsChannel(), "Fins"},
        {&mcChannel(), "MC"},
        {&profinetChannel(), "Profinet"},
        {&eipChannel(), "EIPWdg"},
        {&httpChannel(), "HttpWdg"},
    };
    for (const auto& [spec, name] : singles) {
        SinglePageContainer block(*spec, nullptr);
        shoot(block, device, QString::fromUtf8(name));
    }
    devices()->close(device);
}
