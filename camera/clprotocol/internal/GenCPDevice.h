#pragma once

#include "GenCPHost.h"

#include <cstdint>
#include <string>

namespace gencp {

// The driver's one template: the suite's GenCP protocol.
constexpr const char* kManufacturer = "VYKMV";
constexpr const char* kProtocol = "GENCP02";
constexpr const char* kShortTemplate = "VYKMV#GENCP02";

// Who a device is, from its bootstrap registers.
struct Identity {
    uint32_t version = 0;
    std::string manufacturer, model, family, deviceVersion, serialNumber, userName;
    uint64_t capability = 0;
    uint32_t maxResponseMs = 0;
    uint64_t manifestAddress = 0;
};

// A bootstrap string: up to its first zero, at most the field's 64 bytes.
std::string BootstrapString(const uint8_t* field);

// Reads and checks the bootstrap registers (GenCP 1.x only).
int32_t ReadIdentity(Host& host, Identity& identity);

// "manufacturer#family#model#version#serial", with "#user name" where the device has one.
std::string DeviceIdOf(const Identity& identity);

// Whether an identifier given to connect names this device: the template names any device, a probed identifier
// the device with its manufacturer, model and serial number. False also for an identifier of another form.
bool Names(const std::string& deviceId, const Identity& identity, bool& wellFormed);

// One manifest entry the host can use: where the description lies, its size and its file type.
struct DescriptionFile {
    uint64_t address = 0;
    uint64_t size = 0;
    uint32_t fileType = 0;
};

// Picks the first entry holding a plain or zipped description of a usable size (at most 64 MiB).
int32_t ReadManifest(Host& host, uint64_t manifestAddress, DescriptionFile& file, std::string& error);

} // namespace gencp
