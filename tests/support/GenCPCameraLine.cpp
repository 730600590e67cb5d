/*
 * Starts a simulated GenCP camera on the second end of a two-ended line, and sets up a folder with
 * the protocol driver and a port table for tests.
 */
#include "qeltest/GenCPCameraLine.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

namespace qeltest {

GenCPCameraLine::GenCPCameraLine(const std::filesystem::path& folder, const gencpsim::Options& options,
                                 const std::string& name)
    : m_line(folder, name + "A", name + "B"), m_camera(options)
{
    // The camera is not started if the line could not be made.
    m_ok = m_line.ok() && m_camera.Start(m_line.b().string(), &m_error);
}

GenCPCameraLine::~GenCPCameraLine()
{
    m_camera.Stop();
}

std::string builtProtocolDriver()
{
    // Absolute, because a relative symlink target would be resolved from the link's folder.
    return std::filesystem::absolute(binPath("CLProtocol/Linux64_x64/VykCLProtocolGenCP.so")).string();
}

void installProtocolDriver(const std::filesystem::path& folder)
{
    const std::filesystem::path driverFolder = folder / "CLProtocol" / "Linux64_x64";
    std::filesystem::create_directories(driverFolder);
    std::error_code error;
    // create_symlink fails if the name exists, so an earlier link goes first.
    std::filesystem::remove(driverFolder / "VykCLProtocolGenCP.so", error);
    std::filesystem::create_symlink(builtProtocolDriver(), driverFolder / "VykCLProtocolGenCP.so");
}

void writePortTable(const std::filesystem::path& folder, const std::string& text)
{
    writeFile(folder / "CLSerialPorts.cfg", text);
}

} // namespace qeltest
