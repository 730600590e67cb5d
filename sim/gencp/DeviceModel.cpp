/*
 * Simulates the memory of a GenCP camera and answers read and write commands on it. Registers fill
 * one zero-initialised block from address 0 up to the description's address; the description file
 * is kept apart and served from that address on. The constructor fills the identity, manifest and
 * image registers, and SetDescription keeps the manifest in step with the file. Handle is the
 * entry for commands: it passes them to ReadMem or WriteMem and keeps its last answer for resends.
 */
#include <gencpsim/DeviceModel.h>

#include "GenCPCameraXml.h"

#include <zip.h>

#include <algorithm>
#include <cstring>

namespace gencpsim {

using namespace gencp;

namespace {

// Builds the archive in memory with libzip. The content is not copied, so it has to stay alive
// until zip_close, which does the compressing and writing.
std::string zippedText(const std::string& memberName, const std::string& content)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    // zip_close gives up the archive's reference to the target. This extra one keeps the buffer
    // alive so it can be read afterwards, and zip_source_free at the end releases it.
    zip_source_keep(target);
    zip_source_t* member = zip_source_buffer(archive, content.data(), content.size(), 0);
    zip_file_add(archive, memberName.c_str(), member, ZIP_FL_OVERWRITE);
    zip_close(archive);
    std::string bytes;
    zip_stat_t stat;
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
        bytes.resize(stat.size);
        zip_source_read(target, bytes.data(), stat.size);
        zip_source_close(target);
    }
    zip_source_free(target);
    return bytes;
}

// Clears the whole field first, so a shorter text leaves nothing of a longer one behind. Text is
// cut at the field's size, and one that fills it has no terminating zero.
void putString(std::vector<uint8_t>& memory, uint64_t at, const std::string& text)
{
    std::memset(memory.data() + at, 0, abrm::StringSize);
    std::memcpy(memory.data() + at, text.data(), std::min(text.size(), abrm::StringSize));
}

// Overwrites in place and never grows the memory, so the caller must make sure the bytes fit.
void put(std::vector<uint8_t>& memory, uint64_t at, const std::vector<uint8_t>& bytes)
{
    std::copy(bytes.begin(), bytes.end(), memory.begin() + static_cast<std::ptrdiff_t>(at));
}

std::vector<uint8_t> le32(uint32_t value)
{
    std::vector<uint8_t> out;
    PutU32(out, value);
    return out;
}

std::vector<uint8_t> le64(uint64_t value)
{
    std::vector<uint8_t> out;
    PutU64(out, value);
    return out;
}

} // namespace

DeviceModel::DeviceModel(const Options& options) : m_registers(address::Description, 0)
{
    const Identity& id = options.identity;
    put(m_registers, abrm::GenCPVersion, le32(0x00010002));
    putString(m_registers, abrm::ManufacturerName, id.manufacturer);
    putString(m_registers, abrm::ModelName, id.model);
    putString(m_registers, abrm::FamilyName, id.family);
    putString(m_registers, abrm::DeviceVersion, id.version);
    putString(m_registers, abrm::ManufacturerInfo, "simulated GenCP camera");
    putString(m_registers, abrm::SerialNumber, id.serialNumber);
    putString(m_registers, abrm::UserDefinedName, id.userName);
    put(m_registers, abrm::DeviceCapability, le64(kCapUserDefinedName | kCapFamilyName));
    put(m_registers, abrm::MaxDeviceResponseTime, le32(options.maxResponseMs));
    put(m_registers, abrm::ManifestTableAddress, le64(address::Manifest));

    SetDescription({}, options.zipped);
    put(m_registers, address::Width, le32(640));
    put(m_registers, address::Height, le32(480));
    put(m_registers, address::PixelFormat, le32(0x01080001));
}

// Can be called again to replace the file: it rewrites the same single manifest entry, so the type
// and size a host reads match the new bytes.
void DeviceModel::SetDescription(const std::string& text, bool zipped)
{
    m_descriptionText = text.empty() && !zipped ? std::string(embeddedResource("GenCPCamera.xml")) : text;
    const std::string description = zipped ? zippedText("GenCPCamera.xml", m_descriptionText) : m_descriptionText;
    m_description.assign(description.begin(), description.end());
    // One manifest entry: description version 1.0.0, schema 1.1.
    const uint32_t type = zipped ? manifest::TypeZip : manifest::TypeXml;
    put(m_registers, address::Manifest, le64(1));
    // The entry follows the 64-bit entry count, hence the 8 bytes.
    const uint64_t entry = address::Manifest + 8;
    put(m_registers, entry + manifest::FileVersion, le32(1u << 24));
    // The two version numbers make 0x01010000, and the file type is placed from bit 10 up.
    put(m_registers, entry + manifest::FileFormat, le32(1u << 24 | 1u << 16 | type << 10));
    put(m_registers, entry + manifest::Address, le64(address::Description));
    put(m_registers, entry + manifest::FileSize, le64(m_description.size()));
}

uint32_t DeviceModel::Register32(uint64_t at) const
{
    return at + 4 <= m_registers.size() ? GetU32(m_registers.data() + at) : 0;
}

// Sets a register from the simulator's side: it does not ask Writable and leaves no entry in
// m_writes.
void DeviceModel::SetRegister32(uint64_t at, uint32_t value)
{
    if (at + 4 <= m_registers.size())
        put(m_registers, at, le32(value));
}

// The range must lie wholly inside the user name field or the camera registers; one that reaches
// out of its window is refused. Comparing end with at rejects ranges that wrap around the address
// space.
bool DeviceModel::Writable(uint64_t at, size_t length) const
{
    const uint64_t end = at + length;
    const bool userName = at >= abrm::UserDefinedName && end <= abrm::UserDefinedName + abrm::StringSize;
    const bool camera = at >= address::CameraRegisters && end <= m_registers.size();
    return end >= at && (userName || camera);
}

// The command data is an 8-byte address, two bytes that are ignored here and a 2-byte length. A
// read must fit entirely in the registers or in the description. One that crosses from the first
// into the second, or passes the file's end, is refused and not shortened.
uint16_t DeviceModel::ReadMem(const std::vector<uint8_t>& scd, std::vector<uint8_t>& data) const
{
    if (scd.size() != 12)
        return StatusInvalidParameter;
    const uint64_t at = GetU64(scd.data());
    const uint16_t length = GetU16(scd.data() + 10);
    if (length > kMaxRead)
        return StatusInvalidParameter;
    const uint64_t end = at + length;
    if (end < at)
        return StatusInvalidAddress;
    if (end <= m_registers.size()) {
        data.assign(m_registers.begin() + static_cast<std::ptrdiff_t>(at),
                    m_registers.begin() + static_cast<std::ptrdiff_t>(end));
        return StatusSuccess;
    }
    if (at >= address::Description && end <= address::Description + m_description.size()) {
        const auto first = m_description.begin() + static_cast<std::ptrdiff_t>(at - address::Description);
        data.assign(first, first + length);
        return StatusSuccess;
    }
    return StatusInvalidAddress;
}

uint16_t DeviceModel::WriteMem(const std::vector<uint8_t>& scd, uint16_t& written)
{
    written = 0;
    if (scd.size() < 8)
        return StatusInvalidParameter;
    const uint64_t at = GetU64(scd.data());
    const size_t length = scd.size() - 8;
    // Tells two refusals apart by the start address: inside the registers it is write-protected,
    // beyond them, as in the description, it is invalid.
    if (at < m_registers.size() && !Writable(at, length))
        return StatusWriteProtect;
    if (!Writable(at, length))
        return StatusInvalidAddress;
    std::copy(scd.begin() + 8, scd.end(), m_registers.begin() + static_cast<std::ptrdiff_t>(at));
    m_writes.push_back({at, std::vector<uint8_t>(scd.begin() + 8, scd.end())});
    written = static_cast<uint16_t>(length);
    return StatusSuccess;
}

// The result says whether the answer is to be sent.
bool DeviceModel::Handle(const Packet& command, Packet& answer)
{
    if (command.channel != 0)
        return false;
    // A resend of the last request gets the stored answer without running again, so a repeated
    // write is not logged twice. Without the resend flag, the same id runs as a new command.
    if ((command.flagsOrStatus & kFlagCommandResend) && m_hasLast && command.requestId == m_lastRequestId) {
        ++m_replays;
        answer = m_lastAnswer;
        return true;
    }
    answer = Packet{};
    answer.requestId = command.requestId;
    switch (command.commandId) {
    case ReadMemCmd:
        answer.commandId = ReadMemAck;
        answer.flagsOrStatus = ReadMem(command.scd, answer.scd);
        break;
    case WriteMemCmd: {
        uint16_t written = 0;
        answer.commandId = WriteMemAck;
        answer.flagsOrStatus = WriteMem(command.scd, written);
        answer.scd = WriteMemAckScd(written);
        break;
    }
    default:
        answer.commandId = static_cast<uint16_t>(command.commandId + 1);
        answer.flagsOrStatus = StatusNotImplemented;
        break;
    }
    // Stored for failed commands too, and for those that asked for no acknowledge.
    m_hasLast = true;
    m_lastRequestId = command.requestId;
    m_lastAnswer = answer;
    return (command.flagsOrStatus & kFlagRequestAck) != 0;
}

} // namespace gencpsim
