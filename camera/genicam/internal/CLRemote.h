#pragma once

#include <genicam/CameraInterfaces.h>

#include <genapi/CLPort.h>
#include <genapi/GenApi.h>

#include <cstdint>
#include <memory>
#include <string>

namespace VYKGENICAM {

// A Camera Link camera's own features, reached through its serial port: the protocol layer's port, the camera's
// description fetched through it, and the node map built from that description, whose port nodes lead here.
class CCLRemote : public GenApi::CPortImpl, public IXml {
public:
    explicit CCLRemote(uint32_t baudRate);
    ~CCLRemote() override;
    CCLRemote(const CCLRemote&) = delete;
    CCLRemote& operator=(const CCLRemote&) = delete;

    // 0 connected; -1 connected already or an identifier missing; -2 the connection or the description fetch
    // failed; -3 an empty description; -4 no node map could be built from it.
    int32_t ConnectSerial(const char* deviceId, const char* portId);
    void StartRemoteAcquisition();
    void StopRemoteAcquisition();

    std::string GetFileName() override { return m_portId; }
    std::string GetFileType() override { return "xml"; }
    std::string GetXml() override { return m_xml; }
    GenApi::INodeMap* GetNodeMap() override;

    GenApi::EAccessMode GetAccessMode() const override;
    void Read(void* buffer, int64_t address, int64_t length) override;
    void Write(const void* buffer, int64_t address, int64_t length) override;

private:
    // The command, when the camera has it, then TLParamsLocked, when it has it, set to the value.
    void ExecuteAndLock(const char* command, int64_t locked);

    uint32_t m_baudRate;
    std::unique_ptr<CLProtocol::CCLPort> m_serialPort;
    std::string m_xml;
    std::string m_deviceId;
    std::string m_portId;
    // Declared last: the node map goes first, while the port its nodes lead to still exists.
    GenApi::CNodeMapRef m_nodeMap{"Device"};
};

// Points the protocol layer at the consumer's folder (its protocol folder and port table); once a process.
void UseConsumerFolderForCLProtocol();

} // namespace VYKGENICAM
