#pragma once

// A GenTL consumer's session with one reader, for tests that drive readers as the suite does: the producer file
// GEVTLVYK.cti loaded with dlopen (never linked), the reader found by its serial number and opened with control
// access, its GenICam description run by the GenICam runtime over the producer's remote port, and frames taken
// with their result chunks (the general and the decode display records). Meant for the private network namespace
// of the test runner.

#include <genapi/GenApi.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qeltest {

// One frame as the producer delivered it.
struct ReaderFrame {
    uint64_t frameId = 0;
    bool incomplete = false;
    std::vector<uint8_t> image;                // the image chunk
    std::vector<uint8_t> general;              // the 256-byte general display record (empty: none)
    std::vector<std::vector<uint8_t>> decodes; // one 560-byte decode display record per code

    // Little-endian fields of the records, by byte offset.
    static uint32_t u32(const std::vector<uint8_t>& record, size_t offset);
    static uint64_t u64(const std::vector<uint8_t>& record, size_t offset);
    static float f32(const std::vector<uint8_t>& record, size_t offset);
    // The decoded text of a decode record.
    static std::string text(const std::vector<uint8_t>& decode);
};

class ReaderSession {
public:
    ReaderSession();
    ~ReaderSession();
    ReaderSession(const ReaderSession&) = delete;
    ReaderSession& operator=(const ReaderSession&) = delete;

    // Finds the reader with this serial number on any interface (waiting until a discovery lists it) and opens
    // it. False with a reason when it cannot.
    bool open(const std::string& serial, std::string* error = nullptr,
              std::chrono::milliseconds timeout = std::chrono::seconds(20));
    // Closes stream and device (also done by the destructor).
    void close();
    bool isOpen() const;

    GenApi::INodeMap& nodes();

    // Feature access by name through the node map. Reads throw what the runtime throws; writes and commands
    // return false with the runtime's reason (an access exception for a locked or unavailable feature, a range
    // error, the producer's error for a value the reader refused).
    GenApi::EAccessMode access(const std::string& name);
    int64_t getInt(const std::string& name);
    double getFloat(const std::string& name);
    bool getBool(const std::string& name);
    std::string getEnum(const std::string& name);
    std::string getString(const std::string& name);
    // The entries the reader offers now.
    std::vector<std::string> availableEntries(const std::string& name);
    bool setInt(const std::string& name, int64_t value, std::string* why = nullptr);
    bool setFloat(const std::string& name, double value, std::string* why = nullptr);
    bool setBool(const std::string& name, bool value, std::string* why = nullptr);
    bool setEnum(const std::string& name, const std::string& entry, std::string* why = nullptr);
    bool setString(const std::string& name, const std::string& value, std::string* why = nullptr);
    bool execute(const std::string& name, std::string* why = nullptr);

    // The remote port without the runtime: the producer's status of a raw write (0 success).
    int32_t writePort(uint64_t address, const void* data, size_t length);
    int32_t readPort(uint64_t address, void* data, size_t length);

    // Stream: buffers of the reader's payload size, acquisition started (AcquisitionStart included).
    bool startGrab(size_t buffers = 4, std::string* error = nullptr);
    std::optional<ReaderFrame> nextFrame(std::chrono::milliseconds timeout = std::chrono::seconds(5));
    void stopGrab();

    // What the producer reports through its camera status callback (one session of a process listens): forgets
    // the reports so far, and waits for a report of `online` (1 or 0) for an address (dotted) since then.
    void clearStatus();
    bool waitForStatus(const std::string& ip, int online, std::chrono::milliseconds timeout);

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace qeltest
