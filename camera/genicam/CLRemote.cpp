/*
 * Reaches a camera over a serial line through the CLProtocol library and puts a GenApi node map on
 * top of it. ConnectSerial opens the port, loads the XML the port delivers and connects this
 * object as the map's port, so node accesses come back through Read and Write to the serial port.
 * Starting and stopping run through the same map and do nothing while there is none.
 */
#include "internal/CLRemote.h"

#include "internal/ModuleFolder.h"

#include <mutex>

namespace VYKGENICAM {

void UseConsumerFolderForCLProtocol()
{
    static std::once_flag once;
    // The setting is process-wide, so concurrent first connects wait here until the one call has
    // finished.
    std::call_once(once, [] { CLProtocol::CCLPort::SetInstallFolder(ModuleFolder()); });
}

CCLRemote::CCLRemote(uint32_t baudRate) : m_baudRate(baudRate)
{
}

CCLRemote::~CCLRemote()
{
    // The map goes before the serial port, because its port nodes are connected to this object,
    // which forwards to that port.
    m_nodeMap._Destroy();
    m_serialPort.reset();
}

int32_t CCLRemote::ConnectSerial(const char* deviceId, const char* portId)
{
    // A connected object refuses a second connect; a failed one has dropped its port again and may
    // retry.
    if (m_serialPort || !deviceId || !portId)
        return -1;
    UseConsumerFolderForCLProtocol();
    m_deviceId = deviceId;
    m_portId = portId;
    m_serialPort = std::make_unique<CLProtocol::CCLPort>();
    int32_t result = 0;
    try {
        m_serialPort->SetBaudRate(m_baudRate);
        m_serialPort->Connect(m_portId, m_deviceId);
        m_xml = m_serialPort->GetXML(true);
        if (m_xml.empty())
            result = -3;
    } catch (const GenICam::GenericException&) {
        result = -2;
    }
    if (result == 0) {
        try {
            m_nodeMap._LoadXMLFromString(m_xml);
            GenApi::NodeList_t nodes;
            m_nodeMap._GetNodeMap()->GetNodes(nodes);
            // Register nodes have no way to the device until their port node is connected to an
            // implementation, here this object.
            for (GenApi::INode* node : nodes)
                if (node->GetPrincipalInterfaceType() == GenApi::intfIPort)
                    m_nodeMap._Connect(this, node->GetName());
        } catch (const GenICam::GenericException&) {
            result = -4;
        }
    }
    if (result != 0) {
        m_nodeMap._Destroy();
        m_serialPort.reset();
    }
    return result;
}

GenApi::INodeMap* CCLRemote::GetNodeMap()
{
    return m_xml.empty() ? nullptr : m_nodeMap._GetNodeMap();
}

void CCLRemote::StartRemoteAcquisition()
{
    ExecuteAndLock("AcquisitionStart", 1);
}

void CCLRemote::StopRemoteAcquisition()
{
    ExecuteAndLock("AcquisitionStop", 0);
}

void CCLRemote::ExecuteAndLock(const char* command, int64_t locked)
{
    GenApi::INodeMap* map = GetNodeMap();
    if (!map)
        return;
    // The command runs before the lock value is written, for the start (1) and the stop (0) alike.
    // A node the map lacks is skipped.
    GenApi::CCommandPtr execute = map->GetNode(command);
    if (execute.IsValid())
        execute->Execute(true);
    GenApi::CIntegerPtr lock = map->GetNode("TLParamsLocked");
    if (lock.IsValid())
        lock->SetValue(locked, true);
}

GenApi::EAccessMode CCLRemote::GetAccessMode() const
{
    return m_serialPort ? m_serialPort->GetAccessMode() : GenApi::NA;
}

void CCLRemote::Read(void* buffer, int64_t address, int64_t length)
{
    if (m_serialPort)
        m_serialPort->Read(buffer, address, length);
}

void CCLRemote::Write(const void* buffer, int64_t address, int64_t length)
{
    if (m_serialPort)
        m_serialPort->Write(buffer, address, length);
}

} // namespace VYKGENICAM
