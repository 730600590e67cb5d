/*
 * Puts a simulated reader and the core library's device manager together for tests. CoreReader
 * starts the simulator, finds it by serial number through discovery and opens it; CoreReaderTest
 * owns one through `opened` and keeps the raw pointers `reader` and `device` into it, valid until
 * TearDown or the next openReader(). SetUp also moves the test to a work folder and sets
 * VYK_OPEN_DEADLINE_MS, which TearDown puts back.
 */
#include "qeltest/CoreReaderFixture.h"

#include "qeltest/ChildProcess.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/Singleton.h>

#include <cstdlib>
#include <cstring>

namespace qeltest {

namespace {

LxViewer::IDeviceManager* manager()
{
    return LxViewer::Singleton<LxViewer::IDeviceManager>::getInstance();
}

} // namespace

// `host` becomes the last byte of both the IP and the MAC address, so readers that run together
// need different values, within one byte: 3 gives addresses ending in 3.
vykreadersim::ReaderConfig coreReaderConfig(int host, const std::string& serial, vykreadersim::ReaderConfig base)
{
    vykreadersim::ReaderConfig config = std::move(base);
    config.ip = "127.0.0." + std::to_string(host);
    config.identity.serial = serial;
    config.identity.mac = {0x02, 0x56, 0x59, 0x4B, 0x00, static_cast<uint8_t>(host)};
    return config;
}

QString serialOf(Device* device)
{
    const _QEL_DEVICE_INFO_ info = manager()->getDeviceInfo(device);
    return QString::fromUtf8(info.transport.gige.serialNumber,
                             int(strnlen(info.transport.gige.serialNumber, sizeof info.transport.gige.serialNumber)));
}

Device* discoverBySerial(const QString& serial)
{
    using namespace std::chrono_literals;
    Device* found = nullptr;
    // The first discoveries may go out before the reader's answers can come back.
    waitUntil(
        [&] {
            for (Device* device : manager()->discoveryDevices(QelCam_TLType_Gige))
                if (serialOf(device) == serial)
                    found = device;
            return found != nullptr;
        },
        60s, 10ms);
    return found;
}

// Failure leaves `device` null and the reason in `error`; `device` is set after a successful open,
// so the destructor closes just what was opened.
CoreReader::CoreReader(const vykreadersim::ReaderConfig& config)
    : sim(std::make_unique<vykreadersim::VirtualReader>(config))
{
    if (!sim->start(&error))
        return;
    const QString serial = QString::fromStdString(config.identity.serial);
    Device* found = discoverBySerial(serial);
    if (!found) {
        error = "the core's discovery did not list " + config.identity.serial;
        return;
    }
    if (const int code = manager()->open(found); code != 0) {
        error = "the core did not open " + config.identity.serial + ": " + std::to_string(code);
        return;
    }
    device = found;
}

CoreReader::~CoreReader()
{
    // The device is released while the simulator still runs to answer it.
    if (device) {
        if (manager()->isGrabbing(device))
            manager()->stopGrab(device);
        manager()->close(device);
    }
    sim->stop();
}

void CoreReaderTest::SetUp()
{
    if (!inPrivateNetns())
        GTEST_SKIP() << "needs the private network namespace of the test runner";
    m_cwd = std::make_unique<ScopedCwd>(m_work.path());
    if (const char* before = std::getenv("VYK_OPEN_DEADLINE_MS"))
        m_openDeadline = before;
    m_openDeadlineSet = true;
    ASSERT_EQ(setenv("VYK_OPEN_DEADLINE_MS", kOpenDeadlineMs, 1), 0);
}

void CoreReaderTest::TearDown()
{
    // The reader closes first, while the work folder and the deadline variable still apply.
    // GoogleTest calls TearDown after a skipped SetUp too, hence the m_openDeadlineSet check
    // below.
    opened.reset();
    reader = nullptr;
    device = nullptr;
    m_cwd.reset();
    if (m_openDeadlineSet) {
        if (m_openDeadline)
            setenv("VYK_OPEN_DEADLINE_MS", m_openDeadline->c_str(), 1);
        else
            unsetenv("VYK_OPEN_DEADLINE_MS");
    }
}

void CoreReaderTest::openReader(const vykreadersim::ReaderConfig& config)
{
    opened = std::make_unique<CoreReader>(config);
    reader = opened->sim.get();
    ASSERT_NE(opened->device, nullptr) << opened->error;
    device = opened->device;
}

int CoreReaderTest::readInt(const char* name) const
{
    int value = -1, minimum = 0, maximum = 0, increment = 0;
    // The result code is ignored: a failed call that leaves `value` alone reads as -1.
    manager()->getParamInt(device, QLatin1String(name), value, minimum, maximum, increment);
    return value;
}

QString CoreReaderTest::readString(const char* name) const
{
    QString value;
    manager()->getParamString(device, QLatin1String(name), value);
    return value;
}

} // namespace qeltest
