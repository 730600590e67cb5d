#pragma once

// The frames of a line-profile 3D camera and their assembly into batches. A frame of the Image, Contour and
// BatchContour modes carries three chunks: a 24-byte header (big-endian; block index at 12, last-block flag at
// 16), the profile data, and one unused. Profile entries, points in order:
//   Contour and BatchContour, accuracy 4: uint24 depth (big-endian) and one intensity byte;
//   Contour and BatchContour, accuracy 2: uint16 depth (big-endian);
//   Image: byte 1 is the grey value, the low 10 bits of bytes 1-2 (big-endian) the position.
// Everything here reads only inside the lengths it is given, so it takes frames straight from a camera.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qelsdk::lp3d {

constexpr size_t kHeaderSize = 24;
constexpr int32_t kAccuracy16 = 2; // two bytes a depth value
constexpr int32_t kAccuracy32 = 4; // four bytes a depth value (24 bits of depth and the intensity)
// The depth stored for a zero depth at accuracy 4: no measurement.
constexpr int32_t kNoDepth = static_cast<int32_t>(0x80000000u);

struct BlockHeader {
    uint32_t index;
    bool last;
};
// The header's block index and last-block flag; header holds kHeaderSize bytes.
BlockHeader ReadHeader(const uint8_t* header);

// One frame of the Image mode: positions and grey values appended, one per 4-byte entry.
void DecodeImageEntries(const uint8_t* data, size_t length, std::vector<int32_t>& positions,
                        std::vector<uint8_t>& grey);
// One frame of the Contour mode at the accuracy: depths appended (accuracy 4 also the intensities); any other
// accuracy appends nothing.
void DecodeContourEntries(const uint8_t* data, size_t length, int32_t accuracy, std::vector<int32_t>& depths,
                          std::vector<uint8_t>& intensity);

// Lines per batch (N), lines per frame (L) and points per line (P); all positive for a batch grab.
struct Geometry {
    int32_t lines = 0;
    int32_t linesPerBlock = 0;
    int32_t points = 0;
    size_t Values() const { return static_cast<size_t>(lines) * static_cast<size_t>(points); }
};

// One frame as the grab thread hands it on: header and data copied out of the producer's buffer, or a status.
struct Packet {
    std::vector<uint8_t> header;
    std::vector<uint8_t> data;
    int32_t status = 0;
    // For a packet standing in for frames dropped from a full queue: whether the last of them ended a batch.
    bool droppedBatchEnd = false;
};

// A finished batch (whole copies of the accumulation buffers) or a failure to report (no buffers).
struct Profile {
    std::unique_ptr<int32_t[]> depth;
    std::unique_ptr<uint8_t[]> intensity;
    int32_t status = 0;
};

// Places blocks of L lines into the batch of N lines and hands out the batch at its last block. The depth
// buffer starts at zero and is zeroed after each batch, so lines that never arrive read 0; intensities start at
// zero and keep the last value written.
class BatchAssembler {
public:
    BatchAssembler(Geometry geometry, int32_t accuracy);

    // True when the packet completes a batch or reports a failure, with the profile to pass on. The consumer's
    // incomplete frames (-23) are not reported: the batch goes on without them.
    bool Feed(const Packet& packet, Profile& profile);

    const Geometry& Shape() const { return m_geometry; }
    const int32_t* Depth() const { return m_depth.get(); }
    const uint8_t* Intensity() const { return m_intensity.get(); }

private:
    void Place(uint32_t index, const uint8_t* data, size_t length);
    void ClearDepth();

    Geometry m_geometry;
    int32_t m_accuracy;
    std::unique_ptr<int32_t[]> m_depth;
    std::unique_ptr<uint8_t[]> m_intensity;
    // After frames were dropped inside a batch, its remaining blocks are skipped up to its last block.
    bool m_skipToBatchEnd = false;
};

// Status of a packet standing in for frames dropped from a full queue: the batch they belonged to fails.
constexpr int32_t kDroppedFrames = 100100029; // "Insufficient buffer for capture"

} // namespace qelsdk::lp3d
