/*
 * Runs a socat child that joins two pseudo-terminals, so bytes written to one link path come out
 * at the other. The constructor blocks until the pair is up or the wait fails, and leaves the
 * outcome in m_ok.
 */
#include "qeltest/SerialLinePair.h"

#include <chrono>

namespace qeltest {

SerialLinePair::SerialLinePair(const std::filesystem::path& folder, const std::string& nameA, const std::string& nameB)
    : m_a(folder / nameA), m_b(folder / nameB)
{
    // The error_code overloads do not throw, and a path that does not exist is no error.
    std::error_code error;
    std::filesystem::remove(m_a, error);
    std::filesystem::remove(m_b, error);
    m_socat = std::make_unique<ChildProcess>(std::vector<std::string>{
        "socat", "-d", "-d", "pty,raw,echo=0,link=" + m_a.string(), "pty,raw,echo=0,link=" + m_b.string()});
    // socat announces its loop once both terminals and their links exist.
    m_ok = m_socat->waitForOutput("starting data transfer loop", std::chrono::seconds(20)) &&
           std::filesystem::exists(m_a, error) && std::filesystem::exists(m_b, error);
}

SerialLinePair::~SerialLinePair()
{
    m_socat->stop();
    std::error_code error;
    std::filesystem::remove(m_a, error);
    std::filesystem::remove(m_b, error);
}

std::string SerialLinePair::log() const
{
    return m_socat->output();
}

} // namespace qeltest
