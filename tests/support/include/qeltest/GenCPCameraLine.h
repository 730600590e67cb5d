#pragma once

// A simulated Camera Link camera (GenCP on its serial side) answering on one end of a socat line, and the
// installation pieces the Camera Link protocol layer looks for: the protocol driver in a protocol folder and the
// port table naming the line's other end.

#include "SerialLinePair.h"

#include <gencpsim/Simulator.h>

#include <filesystem>
#include <string>

namespace qeltest {

class GenCPCameraLine {
public:
    // The line's links are <folder>/<name>A (the host's end) and <folder>/<name>B (the camera's end).
    GenCPCameraLine(const std::filesystem::path& folder, const gencpsim::Options& options = {},
                    const std::string& name = "cam");
    ~GenCPCameraLine();

    bool ok() const { return m_ok; }
    // The host's end of the line.
    const std::filesystem::path& port() const { return m_line.a(); }
    gencpsim::Simulator& camera() { return m_camera; }
    std::string log() const { return m_line.log() + m_error; }

private:
    SerialLinePair m_line;
    gencpsim::Simulator m_camera;
    std::string m_error;
    bool m_ok = false;
};

// The protocol driver as built.
std::string builtProtocolDriver();
// <folder>/CLProtocol/Linux64_x64/VykCLProtocolGenCP.so, a link to the built driver.
void installProtocolDriver(const std::filesystem::path& folder);
// <folder>/CLSerialPorts.cfg with that text.
void writePortTable(const std::filesystem::path& folder, const std::string& text);

} // namespace qeltest
