#pragma once

// The device side of the simulated GenCP camera: bootstrap registers, the manifest, the camera's GenICam
// description (plain or zipped) and the registers its features use. Executes one command at a time and keeps
// the last answer, so that a command sent again is answered without running twice.

#include <gencp/GenCP.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gencpsim {

struct Identity {
    std::string manufacturer = "VykSim";
    std::string model = "CLCam1";
    std::string family = "GenCPSim";
    std::string version = "1.0.0";
    std::string serialNumber = "SIM00001";
    std::string userName; // the family and user-name capabilities are announced
};

struct Options {
    Identity identity;
    bool zipped = false;          // the description as a zip archive
    uint32_t maxResponseMs = 500; // the bootstrap's maximum device response time
};

struct WriteRecord {
    uint64_t address;
    std::vector<uint8_t> data;
};

// Register addresses of the simulated camera.
namespace address {
constexpr uint64_t Manifest = 0x1000;
constexpr uint64_t Description = 0x100000;
constexpr uint64_t CameraRegisters = 0x10000; // Width, Height, PixelFormat, TLParamsLocked, ... (see the XML)
constexpr uint64_t Width = 0x10000;
constexpr uint64_t Height = 0x10004;
constexpr uint64_t PixelFormat = 0x10008;
constexpr uint64_t TLParamsLocked = 0x1000C;
constexpr uint64_t AcquisitionStart = 0x10010;
constexpr uint64_t AcquisitionStop = 0x10014;
constexpr uint64_t ExposureTime = 0x10020;
} // namespace address

// The largest READMEM the device serves.
constexpr uint16_t kMaxRead = 1024;

class DeviceModel {
public:
    explicit DeviceModel(const Options& options = {});

    // The answer to a command; false when the command asks for none (or is not for the device's channel).
    bool Handle(const gencp::Packet& command, gencp::Packet& answer);

    const std::string& DescriptionText() const { return m_descriptionText; }
    // Serves another description (the manifest follows); the built-in one when the text is empty and not zipped.
    void SetDescription(const std::string& text, bool zipped);
    uint32_t Register32(uint64_t address) const;
    void SetRegister32(uint64_t address, uint32_t value);
    const std::vector<WriteRecord>& Writes() const { return m_writes; }
    // Commands that came again with the resend flag and were answered from the kept answer.
    uint32_t Replays() const { return m_replays; }

private:
    uint16_t ReadMem(const std::vector<uint8_t>& scd, std::vector<uint8_t>& data) const;
    uint16_t WriteMem(const std::vector<uint8_t>& scd, uint16_t& written);
    bool Writable(uint64_t address, size_t length) const;

    std::vector<uint8_t> m_registers; // 0 .. below the description
    std::vector<uint8_t> m_description;
    std::string m_descriptionText;
    std::vector<WriteRecord> m_writes;
    bool m_hasLast = false;
    uint16_t m_lastRequestId = 0;
    gencp::Packet m_lastAnswer;
    uint32_t m_replays = 0;
};

} // namespace gencpsim
