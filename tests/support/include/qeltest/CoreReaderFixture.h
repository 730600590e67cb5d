#pragma once

// Virtual readers reached end to end the way the main program reaches them: started in this process, found by the
// core's discovery through the camera API library and opened through the core's device manager. For the tests of
// the program's modules in the private network namespace of the test runner.

#include <qeltest/TempDir.h>
#include <vykreadersim/VirtualReader.h>

#include <lxviewercore/IDevice.h>

#include <QString>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace qeltest {

// A reader's set-up (`base`, a preset's for example) at 127.0.0.<host> with this serial number and a MAC address
// of its own.
vykreadersim::ReaderConfig coreReaderConfig(int host, const std::string& serial, vykreadersim::ReaderConfig base = {});

// The serial number in the core's discovery record of a reader.
QString serialOf(Device* device);
// Waits until the core's discovery lists the reader of this serial number (a minute at most); null when it does not.
Device* discoverBySerial(const QString& serial);

// One virtual reader, open through the core for the lifetime of the object: started, discovered and opened by the
// constructor (`device` null and `error` saying why when a step failed); stopped grabbing, closed and stopped when
// the object goes.
class CoreReader {
public:
    explicit CoreReader(const vykreadersim::ReaderConfig& config);
    ~CoreReader();
    CoreReader(const CoreReader&) = delete;
    CoreReader& operator=(const CoreReader&) = delete;

    std::unique_ptr<vykreadersim::VirtualReader> sim;
    Device* device = nullptr;
    std::string error;
};

// Base of the fixtures over one reader: skips outside the runner's namespace, works in a fresh folder (the camera
// stack writes its settings and logs below the working folder) and closes the reader before it leaves the folder.
// Fixtures that build on it call its SetUp first and return when it skipped or failed, and call its TearDown last,
// once their own widgets are gone.
//
// The opens of these fixtures are bounded by kOpenDeadlineMs rather than the camera stack's own bound, which is not
// what they test: a sanitizer build on a loaded machine may take longer than that over a sound open (the reader and
// the core share one slow process). A test of the open's deadline sets or clears VYK_OPEN_DEADLINE_MS itself;
// TearDown puts back what the environment held before SetUp.
class CoreReaderTest : public ::testing::Test {
protected:
    static constexpr const char* kOpenDeadlineMs = "120000";

    explicit CoreReaderTest(const std::string& workName) : m_work(workName) {}
    void SetUp() override;
    void TearDown() override;
    bool setUpStopped() const { return IsSkipped() || HasFatalFailure(); }

    // Starts the reader of this set-up and opens it (a fatal failure when that fails).
    void openReader(const vykreadersim::ReaderConfig& config);

    // Reads through the core (-1 or empty when the read fails).
    int readInt(const char* name) const;
    QString readString(const char* name) const;

    std::unique_ptr<CoreReader> opened;
    vykreadersim::VirtualReader* reader = nullptr;
    Device* device = nullptr;

private:
    TempDir m_work;
    std::unique_ptr<ScopedCwd> m_cwd;
    std::optional<std::string> m_openDeadline; // the environment's before SetUp
    bool m_openDeadlineSet = false;
};

} // namespace qeltest
