#pragma once

#include "ChildProcess.h"

#include <filesystem>
#include <memory>
#include <string>

namespace qeltest {

// A serial line for tests: socat joining two pseudo terminals, reached through the links a and b in a folder.
// Either end may be opened and closed again while socat runs.
class SerialLinePair {
public:
    explicit SerialLinePair(const std::filesystem::path& folder, const std::string& nameA = "lineA",
                            const std::string& nameB = "lineB");
    ~SerialLinePair();
    SerialLinePair(const SerialLinePair&) = delete;
    SerialLinePair& operator=(const SerialLinePair&) = delete;

    // False when socat is missing or did not make both links.
    bool ok() const { return m_ok; }
    const std::filesystem::path& a() const { return m_a; }
    const std::filesystem::path& b() const { return m_b; }
    // socat's messages, for a failure report.
    std::string log() const;

private:
    std::filesystem::path m_a, m_b;
    std::unique_ptr<ChildProcess> m_socat;
    bool m_ok = false;
};

} // namespace qeltest
