/*
 * Builds JSON scripts for the mock producer: a camera description whose nodes sit on fixed
 * registers, and frames whose payload is laid out in chunks. Camera3D writes the node XML and the
 * start values; a test then reaches the same registers through the k constants, so the addresses
 * here and in the XML text have to agree. Header and Profile make the first two chunks as raw
 * bytes, and LineFrame joins them with a third and describes where each lies. Depths are coded so
 * that line and point can be read back from a value.
 */
#pragma once

// The mock producer scripted as a 3D camera: the nodes of the line-profile and structured-light modes over
// registers, and frames in the line-profile layout (a header chunk, the profile data, a third chunk).

#include "Lp3dFrames.h"
#include "MockFixture.h"

namespace sdkobjects {

// Registers of the 3D nodes.
constexpr uint64_t kExtraction = 0x200, kImage = 0x204, kCalibration = 0x208, kBatch = 0x20C;
constexpr uint64_t kLineCount = 0x210, kFrameCount = 0x214, kBatchNumber = 0x218, kOutline = 0x21C;
constexpr uint64_t kScaler = 0x220, kDepthType = 0x240, kRunning = 0x244;

// A 3D camera. With linkedStatus, AcquisitionStart sets "RunningStatus" to 1 and AcquisitionStop back to 0.
inline Json::Value Camera3D(const std::string& model, bool linkedStatus = false, const std::string& id = "LP0",
                            const std::string& serial = "S3D")
{
    std::string nodes = mockcti::kCameraNodes;
    if (linkedStatus) {
        // The text looked for must occur in the node XML: find would give npos otherwise and
        // replace would throw std::out_of_range.
        auto replace = [&](const std::string& from, const std::string& to) {
            const size_t at = nodes.find(from);
            nodes.replace(at, from.size(), to);
        };
        replace("<Address>0x114</Address>", "<Address>0x244</Address>");
        replace("<Address>0x118</Address>", "<Address>0x244</Address>");
        // Both commands now write the register behind RunningStatus, so the stop has to write 0
        // where the start writes 1.
        replace("<pValue>AcquisitionStopReg</pValue>\n  <CommandValue>1</CommandValue>",
                "<pValue>AcquisitionStopReg</pValue>\n  <CommandValue>0</CommandValue>");
    }
    const size_t root = nodes.find("</Category>");
    nodes.insert(root, "<pFeature>EnableExtraction</pFeature><pFeature>EnableImage</pFeature>"
                       "<pFeature>EnableCalibration</pFeature><pFeature>BatchEnable</pFeature>"
                       "<pFeature>AcquisitionLineCount</pFeature><pFeature>AcquisitionFrameCount</pFeature>"
                       "<pFeature>BatchNumber</pFeature><pFeature>OutlineLengthMax</pFeature>"
                       "<pFeature>Scaler</pFeature><pFeature>ZUpSizeInfo</pFeature><pFeature>ZDownSizeInfo</pFeature>"
                       "<pFeature>XSizeInfo</pFeature><pFeature>DepthDataType</pFeature>"
                       "<pFeature>RunningStatus</pFeature>");
    // RunningStatus is read-only and not cached, since its register can change through the start
    // and stop commands without a write to this node.
    nodes += Boolean("EnableExtraction", "0x200") + Boolean("EnableImage", "0x204") +
             Boolean("EnableCalibration", "0x208") + Boolean("BatchEnable", "0x20C") +
             IntReg("AcquisitionLineCount", "0x210") + IntReg("AcquisitionFrameCount", "0x214") +
             IntReg("BatchNumber", "0x218") + IntReg("OutlineLengthMax", "0x21C") + IntReg("Scaler", "0x220") +
             FloatReg("ZUpSizeInfo", "0x228") + FloatReg("ZDownSizeInfo", "0x230") + FloatReg("XSizeInfo", "0x238") +
             "<Enumeration Name=\"DepthDataType\"><EnumEntry Name=\"Uint16_t\"><Value>0</Value></EnumEntry>"
             "<EnumEntry Name=\"Uint32_t\"><Value>1</Value></EnumEntry>"
             "<EnumEntry Name=\"uint16_t\"><Value>2</Value></EnumEntry><pValue>DepthReg</pValue></Enumeration>\n" +
             IntReg("DepthReg", "0x240") + IntReg("RunningStatus", "0x244", "RO", "<Cachable>NoCache</Cachable>");
    Json::Value d = device(id, serial, "U3V");
    d["model"] = model;
    d["xml"] = mockcti::describe(nodes);
    d["registers"] = mockcti::cameraRegisters(8, 2, 0x01080001, 4096);
    d["registers"]["0x240"] = mockcti::hexLE32(1); // Uint32_t
    d["registers"]["0x220"] = mockcti::hexLE32(1000);
    d["registers"]["0x228"] = HexDouble(900.0);
    d["registers"]["0x230"] = HexDouble(100.0);
    d["registers"]["0x238"] = HexDouble(4.0);
    return d;
}

inline std::string Hex(const std::vector<uint8_t>& bytes)
{
    return mockcti::Control::hex(bytes);
}

// The index is big-endian in bytes 12 to 15, so 258 is stored as 0, 0, 1, 2; byte 16 marks the
// last frame and the rest stays 0.
inline std::vector<uint8_t> Header(uint32_t index, bool last)
{
    std::vector<uint8_t> h(qelsdk::lp3d::kHeaderSize, 0);
    h[12] = static_cast<uint8_t>(index >> 24);
    h[13] = static_cast<uint8_t>(index >> 16);
    h[14] = static_cast<uint8_t>(index >> 8);
    h[15] = static_cast<uint8_t>(index);
    h[16] = last ? 1 : 0;
    return h;
}

// A frame of the line-profile layout: header, profile data and an unused third chunk; 8 x 2 Mono8 for display.
inline Json::Value LineFrame(const std::vector<uint8_t>& header, const std::vector<uint8_t>& data, int chunks = 3,
                             bool incomplete = false)
{
    std::vector<uint8_t> all = header;
    all.insert(all.end(), data.begin(), data.end());
    all.insert(all.end(), 8, 0xEE);
    Json::Value f;
    f["width"] = 8;
    f["height"] = 2;
    f["data"] = Hex(all);
    // The payload size counts all three parts whatever chunks says, and is independent of the 16
    // pixels of width and height.
    f["bytes"] = static_cast<Json::UInt64>(all.size());
    const uint64_t offsets[3] = {0, header.size(), header.size() + data.size()};
    const uint64_t lengths[3] = {header.size(), data.size(), 8};
    // With chunks = 2 the third part stays in the data but is not described. More than 3 would run
    // past the arrays.
    for (int i = 0; i < chunks; ++i) {
        Json::Value c;
        c["id"] = i + 1;
        c["offset"] = Json::UInt64(offsets[i]);
        c["length"] = Json::UInt64(lengths[i]);
        f["chunks"].append(c);
    }
    if (incomplete)
        f["incomplete"] = true;
    return f;
}

// Entries of lines x points, depth = line * 1000 + point + 1 (zero where zeroAt names the entry).
inline std::vector<uint8_t> Profile(int firstLine, int lines, int points, int accuracy, int zeroAt = -1)
{
    std::vector<uint8_t> data;
    for (int l = 0; l < lines; ++l)
        for (int q = 0; q < points; ++q) {
            // zeroAt counts entries from the start of this frame, not of the batch. 2-byte entries
            // keep the low 16 bits, so depths above 65535 wrap; 4-byte ones keep 24 bits, and
            // 249002 at point 1 becomes 03 CC AA 41.
            const uint32_t d = l * points + q == zeroAt ? 0 : static_cast<uint32_t>((firstLine + l) * 1000 + q + 1);
            if (accuracy == 4)
                data.insert(data.end(), {uint8_t(d >> 16), uint8_t(d >> 8), uint8_t(d), uint8_t(0x40 + q)});
            else
                data.insert(data.end(), {uint8_t(d >> 8), uint8_t(d)});
        }
    return data;
}

} // namespace sdkobjects
