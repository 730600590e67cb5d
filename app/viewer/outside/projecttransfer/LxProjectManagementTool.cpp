#include "outside/projecttransfer/LxProjectManagementTool.h"

#include "outside/projecttransfer/SshProjectTransport.h"

#include <exception>

LxProjectManagementTool* LxProjectManagementTool::getInstance()
{
    static LxProjectManagementTool* tool = [] {
        auto* made = new LxProjectManagementTool;
        made->m_transport = std::make_shared<SshProjectTransport>(SshProjectTransport::settingsFromFile());
        return made;
    }();
    return tool;
}

void LxProjectManagementTool::registerNotify(IProjectManagementNotify* receiver)
{
    std::lock_guard<std::mutex> delivering(m_notifyMutex);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_receiver = receiver;
}

void LxProjectManagementTool::setTransport(std::shared_ptr<ProjectTransport> transport)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_transport = std::move(transport);
}

std::shared_ptr<ProjectTransport> LxProjectManagementTool::transport() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_transport;
}

void LxProjectManagementTool::abort()
{
    if (const std::shared_ptr<ProjectTransport> via = transport())
        via->abort();
}

void LxProjectManagementTool::report(int value)
{
    std::lock_guard<std::mutex> delivering(m_notifyMutex);
    IProjectManagementNotify* receiver = nullptr;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        receiver = m_receiver;
    }
    if (receiver)
        receiver->transferProgressChanged(value < 0 ? 0 : value > 100 ? 100 : value);
}

int LxProjectManagementTool::downloadProject(const char* dirPath, const char* deviceIp)
{
    const std::shared_ptr<ProjectTransport> via = transport();
    if (!via || !dirPath || !deviceIp)
        return ProjectTransferCode::NoTransport;
    // A transfer always ends with a code: whatever a layer below throws is a transfer that broke off.
    try {
        return via->download(QString::fromUtf8(dirPath), QString::fromUtf8(deviceIp), [this](int v) { report(v); });
    } catch (const std::exception&) {
        return ProjectTransferCode::Transfer;
    }
}

int LxProjectManagementTool::uploadProject(const char* filePath, const char* deviceIp)
{
    const std::shared_ptr<ProjectTransport> via = transport();
    if (!via || !filePath || !deviceIp)
        return ProjectTransferCode::NoTransport;
    try {
        return via->upload(QString::fromUtf8(filePath), QString::fromUtf8(deviceIp), [this](int v) { report(v); });
    } catch (const std::exception&) {
        return ProjectTransferCode::Transfer;
    }
}
