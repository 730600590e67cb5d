// The Camera Link protocol layer over a real serial line (a socat pty pair) with the simulated GenCP camera on
// its other end: the ports it lists, the driver it loads, and what reaches the camera.

#include "internal/SerialPorts.h"

#include <genapi/CLPort.h>

#include <qeltest/GenCPCameraLine.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;
using CLProtocol::CCLPort;
using GenICam::gcstring_vector;

namespace {

// The table id that camera() uses by default and that the tests pass to Connect and ProbeDevice;
// the two must be the same text or the port counts as unlisted. It holds '#' characters itself, so
// the table parser may take '#' as a comment mark at the start of a line but not in the middle of
// one.
const char* const kGrabberPort = "VYKMV#CL_GRABBER#SERIAL0";

// An install folder with the protocol driver; each test names its lines in the port table.
class CLPortTest : public ::testing::Test {
protected:
    // The install folder is static state of CCLPort, shared by all port objects in the process, so
    // it is pointed at this test's own temporary folder before anything else runs. No port table
    // is written yet; that is left to camera().
    void SetUp() override
    {
        CCLPort::SetInstallFolder(dir.path().string() + "/");
        qeltest::installProtocolDriver(dir.path());
    }
    // A simulated camera whose line the table lists under the id (and nothing of the system).
    std::unique_ptr<qeltest::GenCPCameraLine> camera(const gencpsim::Options& options = {},
                                                     const std::string& id = kGrabberPort)
    {
        // The caller owns the simulated camera and must keep the pointer for as long as a port
        // talks to it. The options are read here, so a test fills them in before the call.
        auto line = std::make_unique<qeltest::GenCPCameraLine>(dir.path(), options);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot be used in a function that returns one. The log tells why the line did not come
        // up.
        EXPECT_TRUE(line->ok()) << line->log();
        // With the system's ports switched off, the result does not depend on the serial hardware
        // of the machine that runs the tests.
        qeltest::writePortTable(dir.path(), "SystemPorts = no\n" + id + " = " + line->port().string() + "\n");
        return line;
    }
    // canonical() resolves symlinks, so the text equals the ids the layer reports even if the
    // temporary folder is reached through a link. It throws if the folder does not exist, so it
    // can be called only after SetUp has installed the driver.
    std::string protocolFolder() const { return fs::canonical(dir / "CLProtocol/Linux64_x64").string(); }
    // Four fields parted by three '#': folder, library file name and two more. A probed id
    // differs: it joins folder and file name with '/' and goes on with what the camera says of
    // itself.
    std::string deviceTemplate() const { return protocolFolder() + "#VykCLProtocolGenCP.so#VYKMV#GENCP02"; }

    // A fixture member, so it outlives the ports and camera lines that the test bodies hold as
    // locals.
    qeltest::TempDir dir{"clport"};
};

TEST(CLPortTable, LinesGiveIdsPathsAndTheSystemSwitch)
{
    using CLProtocol::detail::ParsePortTable;
    // Seven lines leave two entries: the '#' and ';' lines are skipped, the relative path and the
    // empty value are dropped, and the last line is a switch rather than a port. Its key is
    // matched without regard to case. A line without '=' serves as both id and path, as
    // /dev/ttyACM1 does.
    const auto table = ParsePortTable("# grabbers\n"
                                      "  VYKMV#CL_GRABBER#SERIAL0 = /dev/ttyUSB3  \n"
                                      "; a port of its own\n"
                                      "/dev/ttyACM1\n"
                                      "relative = dev/ttyS9\n"
                                      "empty =\n"
                                      "systemports = Off\n");
    EXPECT_FALSE(table.systemPorts);
    // ASSERT, since the next two checks index into the entries.
    ASSERT_EQ(table.entries.size(), 2u);
    EXPECT_EQ(table.entries[0], std::make_pair(std::string("VYKMV#CL_GRABBER#SERIAL0"), std::string("/dev/ttyUSB3")));
    EXPECT_EQ(table.entries[1], std::make_pair(std::string("/dev/ttyACM1"), std::string("/dev/ttyACM1")));
    EXPECT_TRUE(ParsePortTable("SystemPorts = yes\n").systemPorts);
    // An empty table leaves the system's ports on; they go away only when the table says so.
    EXPECT_TRUE(ParsePortTable("").systemPorts);
}

// A small sysfs and /dev: devices without hardware, ttyS without a UART and devices gone from /dev stay out, a
// device with a stable name is listed once, by that name.
TEST(CLPortTable, SystemPortsHaveHardwareBehindThem)
{
    qeltest::TempDir root("clsys");
    const fs::path sys = root / "sys", dev = root / "dev", byId = root / "by-id";
    // One made-up terminal: what sysfs says of it and whether /dev still has it.
    struct Tty {
        const char* name;
        bool device;
        const char* uartType; // null: no type file
        bool inDev;
    };
    // Worked through: tty1 has no device folder, ttyS0 has UART type 0, ttyS2 has no type file and
    // ttyUSB1 is gone from /dev, so these four stay out. ttyS1 with type 4 stays in. ttyUSB0 and
    // ttyACM0 stay in without a type file, so that file matters for the ttyS names alone.
    for (const Tty& t :
         {Tty{"tty1", false, nullptr, true}, Tty{"ttyS0", true, "0", true}, Tty{"ttyS1", true, "4", true},
          Tty{"ttyS2", true, nullptr, true}, Tty{"ttyUSB0", true, nullptr, true}, Tty{"ttyUSB1", true, nullptr, false},
          Tty{"ttyACM0", true, nullptr, true}}) {
        fs::create_directories(sys / t.name);
        if (t.device)
            fs::create_directories(sys / t.name / "device");
        if (t.uartType)
            qeltest::writeFile(sys / t.name / "type", std::string(t.uartType) + "\n");
        if (t.inDev) {
            fs::create_directories(dev);
            // A plain empty file stands for the device node, since creating a real one needs
            // privileges.
            qeltest::writeFile(dev / t.name, "");
        }
    }
    fs::create_directories(byId);
    // The link's name has nothing in common with ttyUSB0, so the lister has to follow it to see
    // that both are the same device.
    fs::create_symlink(dev / "ttyUSB0", byId / "usb-Vendor_Cable_A1-if00-port0");
    const auto ports = CLProtocol::detail::ListSystemPorts(sys.string(), byId.string(), dev.string());
    std::vector<std::string> ids;
    for (const auto& port : ports)
        ids.push_back(port.id);
    // The comparison covers the order too: ttyACM0 comes before ttyS1 although it was created
    // after it.
    EXPECT_EQ(ids, (std::vector<std::string>{(byId / "usb-Vendor_Cable_A1-if00-port0").string(),
                                             (dev / "ttyACM0").string(), (dev / "ttyS1").string()}));
}

TEST_F(CLPortTest, ListsTheTablesPortsAndTheDriversTemplates)
{
    auto line = camera();
    // Replaces the table that camera() wrote, so the switch and the camera's line are stated again
    // beside the missing port.
    qeltest::writePortTable(dir.path(), "SystemPorts = no\n" + std::string(kGrabberPort) + " = " +
                                            line->port().string() + "\nmissing = " + (dir / "gone").string() + "\n");
    gcstring_vector ports;
    CCLPort::GetPortIDs(ports);
    EXPECT_EQ(ports, gcstring_vector{kGrabberPort}) << "a table port whose device is missing is left out";

    // A library in the protocol folder that is no driver of this layer is passed over.
    fs::copy_file(qeltest::binPath("libQelPlatform.so"), dir / "CLProtocol/Linux64_x64/libQelPlatform.so");
    gcstring_vector templates;
    CCLPort::GetDeviceIDTemplates(templates);
    // Compared as a whole list, so a template from the extra library would fail the test just as a
    // missing one would.
    EXPECT_EQ(templates, gcstring_vector{deviceTemplate()});
}

TEST_F(CLPortTest, ProbeNamesTheCameraAndGivesThePortBack)
{
    gencpsim::Options options;
    // The user name comes back as the last field of the probed id, blank included.
    options.identity.userName = "line 3";
    auto line = camera(options);
    CCLPort port;
    const std::string expected =
        protocolFolder() + "/VykCLProtocolGenCP.so#VykSim#GenCPSim#CLCam1#1.0.0#SIM00001#line 3";
    EXPECT_EQ(port.ProbeDevice(kGrabberPort, deviceTemplate(), 500), expected);
    // Closed again: a connection may follow.
    port.Connect(kGrabberPort, deviceTemplate());
    EXPECT_TRUE(port.IsConnected());
}

struct DescriptionCase {
    const char* name;
    bool zipped;
};

// gtest finds this by argument-dependent lookup, so it must stay in the type's namespace; without
// it a failing case would be printed as raw bytes.
void PrintTo(const DescriptionCase& c, std::ostream* out)
{
    *out << c.name;
}

class CLPortDescription : public CLPortTest, public ::testing::WithParamInterface<DescriptionCase> {};

TEST_P(CLPortDescription, ConnectionReadsWritesAndFetchesTheDescription)
{
    gencpsim::Options options;
    options.zipped = GetParam().zipped;
    auto line = camera(options);
    CCLPort port;
    EXPECT_EQ(port.GetAccessMode(), GenApi::NA);
    port.Connect(kGrabberPort, deviceTemplate());
    EXPECT_EQ(port.GetAccessMode(), GenApi::RW);

    // The same plain text is expected in both cases, so with true the port unpacks a zipped
    // description, while with false it hands it over as the camera stores it.
    EXPECT_EQ(std::string(port.GetXML(true)), line->camera().DescriptionText());
    const std::string kept = port.GetXML(false);
    // Zip data begins with "PK". Searching backwards from position 0 can match only at the very
    // start, which makes this a prefix test.
    EXPECT_EQ(kept.rfind("PK", 0) == 0, GetParam().zipped);

    char vendor[64] = {};
    port.Read(vendor, 0x4, sizeof vendor);
    EXPECT_STREQ(vendor, "VykSim");
    // Longer than one packet: read in pieces.
    std::vector<uint8_t> bootstrap(0x210);
    port.Read(bootstrap.data(), 0, static_cast<int64_t>(bootstrap.size()));
    // The model name starts at 0x44, right after the 64-byte vendor field at 0x4. Seven bytes are
    // compared so that the closing zero of the six-letter name counts too.
    EXPECT_EQ(std::memcmp(bootstrap.data() + 0x44, "CLCam1", 7), 0);

    const uint32_t width = 1024;
    port.Write(&width, gencpsim::address::Width, sizeof width);
    EXPECT_EQ(line->camera().Register32(gencpsim::address::Width), 1024u);
    // One entry also shows that connecting, reading and fetching the description wrote nothing to
    // the camera.
    ASSERT_EQ(line->camera().Writes().size(), 1u);
    EXPECT_EQ(line->camera().Writes()[0].address, gencpsim::address::Width);

    port.Disconnect();
    EXPECT_EQ(port.GetAccessMode(), GenApi::NA);
    EXPECT_THROW(port.Read(vendor, 0x4, 4), GenICam::AccessException);
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, CLPortDescription,
                         ::testing::Values(DescriptionCase{"plain", false}, DescriptionCase{"zipped", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the layer refuses before anything reaches a port: ports nobody listed, drivers outside the protocol
// folder, identifiers of the wrong form, libraries that are no drivers.
TEST_F(CLPortTest, RefusesUnlistedPortsAndForeignDrivers)
{
    auto line = camera();
    fs::copy_file(qeltest::binPath("libQelPlatform.so"), dir / "CLProtocol/Linux64_x64/libQelPlatform.so");
    fs::create_directories(dir / "elsewhere");
    // A working driver outside the protocol folder, so that the cases pointing here are refused
    // for the place and not because the file is missing.
    fs::create_symlink(qeltest::builtProtocolDriver(), dir / "elsewhere/VykCLProtocolGenCP.so");
    const std::string folder = protocolFolder();
    struct Case {
        const char* name;
        std::string port;
        std::string deviceId;
        // The exception type is a macro argument fixed at compile time and cannot be stored as
        // data, so each case carries a function that has the right EXPECT_THROW built in.
        std::function<void(const std::function<void()>&)> expect;
    };
    auto access = [](const std::function<void()>& f) { EXPECT_THROW(f(), GenICam::AccessException); };
    auto invalid = [](const std::function<void()>& f) { EXPECT_THROW(f(), GenICam::InvalidArgumentException); };
    auto runtime = [](const std::function<void()>& f) { EXPECT_THROW(f(), GenICam::RuntimeException); };
    // Three kinds of refusal: invalid for an unlisted port or a malformed id, access for a driver
    // outside the folder or a file name that is not allowed, runtime for a file in the right place
    // that is missing or no driver. For example, "/../../elsewhere" climbs two levels from
    // CLProtocol/Linux64_x64 and lands on the linked driver, which exists and must still be
    // refused.
    const Case cases[] = {
        {"unlisted port", line->port().string() + "x", deviceTemplate(), invalid},
        {"the camera's own end", (dir / "camB").string(), deviceTemplate(), invalid},
        {"driver folder elsewhere", kGrabberPort, (dir / "elsewhere").string() + "#VykCLProtocolGenCP.so#VYKMV#GENCP02",
         access},
        {"way out of the folder", kGrabberPort, folder + "/../../elsewhere#VykCLProtocolGenCP.so#VYKMV#GENCP02",
         access},
        {"relative folder", kGrabberPort, "CLProtocol/Linux64_x64#VykCLProtocolGenCP.so#VYKMV#GENCP02", access},
        {"path in the file name", kGrabberPort, folder + "#../../elsewhere/VykCLProtocolGenCP.so#VYKMV#GENCP02",
         access},
        {"not a library name", kGrabberPort, folder + "#VykCLProtocolGenCP.txt#VYKMV#GENCP02", access},
        {"probed id outside", kGrabberPort, (dir / "elsewhere").string() + "/VykCLProtocolGenCP.so#a#b#c#d#e", access},
        {"three fields", kGrabberPort, folder + "#VykCLProtocolGenCP.so#VYKMV", invalid},
        {"no driver there", kGrabberPort, folder + "#Missing.so#VYKMV#GENCP02", runtime},
        {"not a driver", kGrabberPort, folder + "#libQelPlatform.so#VYKMV#GENCP02", runtime},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CCLPort port;
        c.expect([&] { port.Connect(c.port, c.deviceId); });
        EXPECT_FALSE(port.IsConnected());
        // Probing takes the template form with its three '#'. The three-field id has two and the
        // probed id five, so those two cases are tried with Connect alone.
        if (std::count(c.deviceId.begin(), c.deviceId.end(), '#') == 3)
            c.expect([&] { port.ProbeDevice(c.port, c.deviceId, 500); });
    }
    EXPECT_EQ(line->camera().GetStats().commands, 0u) << "nothing reached the camera";
}

TEST_F(CLPortTest, APortServesOneOwnerAtATime)
{
    auto line = camera();
    CCLPort first;
    first.Connect(kGrabberPort, deviceTemplate());
    CCLPort second;
    // The second object is in the same process, so the port must be guarded between objects and
    // not just between processes.
    EXPECT_THROW(second.Connect(kGrabberPort, deviceTemplate()), GenICam::AccessException);
    EXPECT_THROW(second.ProbeDevice(kGrabberPort, deviceTemplate(), 500), GenICam::AccessException);
    // Connecting an object that is already connected is a misuse of that object and gets a
    // different exception from a port that is busy elsewhere.
    EXPECT_THROW(first.Connect(kGrabberPort, deviceTemplate()), GenICam::LogicalErrorException);
    first.Disconnect();
    // The refused attempts must leave no trace: the port is free as soon as its owner lets go, and
    // the refused object can still connect.
    second.Connect(kGrabberPort, deviceTemplate());
    EXPECT_TRUE(second.IsConnected());
}

TEST_F(CLPortTest, TheLineRunsRawAtTheRateAsked)
{
    auto line = camera();
    CCLPort port;
    // The setter accepts the odd rate without complaint; it is refused at Connect. The same object
    // then connects at 115200, so a failed attempt leaves it usable.
    port.SetBaudRate(12345);
    EXPECT_THROW(port.Connect(kGrabberPort, deviceTemplate()), GenICam::InvalidArgumentException);
    port.SetBaudRate(115200);
    port.Connect(kGrabberPort, deviceTemplate());
    // A second look at the terminal's settings; the exclusive mode lets only a privileged process in.
    const int fd = ::open(line->port().c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        GTEST_SKIP() << "the port is held exclusively (unprivileged run)";
    termios tio{};
    ASSERT_EQ(::tcgetattr(fd, &tio), 0);
    ::close(fd);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B115200));
    // The character size is a field of several bits, so it is masked out whole before it is
    // compared.
    EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    // In canonical mode the terminal would hold bytes back until a line end, and echo would send
    // the camera's answers back to it; binary packets bear neither.
    EXPECT_EQ(tio.c_lflag & (ICANON | ECHO), 0u);
}

// How the driver copes with the camera's side of the line, seen through the layer.
struct LineCase {
    const char* name;
    // Runs after Connect, so the driver has opened the camera over a well-behaved line before the
    // trouble starts.
    std::function<void(gencpsim::Simulator&)> setUp;
    std::function<void(CCLPort&, gencpsim::Simulator&)> check;
};

void PrintTo(const LineCase& c, std::ostream* out)
{
    *out << c.name;
}

class CLPortLine : public CLPortTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(CLPortLine, Behaviour)
{
    auto line = camera();
    CCLPort port;
    port.Connect(kGrabberPort, deviceTemplate());
    GetParam().setUp(line->camera());
    GetParam().check(port, line->camera());
}

// Reads the width register, which holds 640 in these cases since none of them writes it.
// Exceptions from the port pass through to the caller.
uint32_t readWidth(CCLPort& port)
{
    uint32_t value = 0;
    port.Read(&value, gencpsim::address::Width, sizeof value);
    return value;
}

INSTANTIATE_TEST_SUITE_P(
    Table, CLPortLine,
    ::testing::Values(LineCase{"noise_around_answers", [](gencpsim::Simulator& cam) { cam.SetGarbage(true); },
                               [](CCLPort& port, gencpsim::Simulator&) {
                                   EXPECT_EQ(readWidth(port), 640u);
                                   // Long enough to need several packets, so noise also falls
                                   // between the pieces of one read.
                                   std::vector<uint8_t> bytes(2000);
                                   port.Read(bytes.data(), 0, static_cast<int64_t>(bytes.size()));
                                   EXPECT_EQ(std::memcmp(bytes.data() + 4, "VykSim", 6), 0);
                               }},
                      LineCase{"pending_ack_extends_the_wait",
                               [](gencpsim::Simulator& cam) {
                                   cam.SetPendingAcks(2, 10000);
                                   // Longer than the three sendings the host would otherwise wait for.
                                   cam.SetDelayMs(3000);
                               },
                               [](CCLPort& port, gencpsim::Simulator& cam) {
                                   EXPECT_EQ(readWidth(port), 640u);
                                   EXPECT_GE(cam.GetStats().pendingAcks, 2u);
                               }},
                      LineCase{"lost_answers_are_asked_for_again_and_nothing_runs_twice",
                               [](gencpsim::Simulator& cam) { cam.DropAnswers(2); },
                               [](CCLPort& port, gencpsim::Simulator& cam) {
                                   const uint32_t locked = 1;
                                   // The first two answers are lost and the third sending gets
                                   // one. The camera must recognise the repeats and replay its
                                   // answer instead of writing again, hence one write but at least
                                   // two replays.
                                   port.Write(&locked, gencpsim::address::TLParamsLocked, sizeof locked);
                                   EXPECT_EQ(cam.Register32(gencpsim::address::TLParamsLocked), 1u);
                                   EXPECT_EQ(cam.Writes().size(), 1u) << "the resent write ran once";
                                   EXPECT_GE(cam.GetStats().replays, 2u);
                               }},
                      LineCase{"silence_times_out", [](gencpsim::Simulator& cam) { cam.SetSilent(true); },
                               [](CCLPort& port, gencpsim::Simulator& cam) {
                                   EXPECT_THROW(readWidth(port), GenICam::TimeoutException);
                                   EXPECT_EQ(cam.GetStats().resends, 2u) << "sent three times in all";
                               }},
                      LineCase{"too_many_lost_answers_time_out", [](gencpsim::Simulator& cam) { cam.DropAnswers(3); },
                               [](CCLPort& port, gencpsim::Simulator& cam) {
                                   // Three lost answers use up the three sendings of one command,
                                   // where two would still have let it succeed. The drop count is
                                   // then spent, so the next read shows that a timeout leaves the
                                   // connection usable.
                                   EXPECT_THROW(readWidth(port), GenICam::TimeoutException);
                                   EXPECT_EQ(readWidth(port), 640u) << "the next command gets through";
                               }},
                      LineCase{"short_answers_are_refused", [](gencpsim::Simulator& cam) { cam.SetShortReads(true); },
                               [](CCLPort& port, gencpsim::Simulator&) {
                                   // An answer with too few bytes must raise an error and not pass
                                   // for a value that is only partly filled.
                                   EXPECT_THROW(readWidth(port), GenICam::RuntimeException);
                               }},
                      LineCase{"device_status_is_an_access_error", [](gencpsim::Simulator&) {},
                               [](CCLPort& port, gencpsim::Simulator&) {
                                   uint32_t value = 0;
                                   EXPECT_THROW(port.Read(&value, 0x900000, 4), GenICam::AccessException);
                                   EXPECT_THROW(port.Write(&value, 0x4, 4), GenICam::AccessException)
                                       << "bootstrap is read-only";
                                   try {
                                       // The read is repeated because EXPECT_THROW does not hand
                                       // out the exception, and the text must be checked for the
                                       // status code the device returned.
                                       port.Read(&value, 0x900000, 4);
                                   } catch (const GenICam::GenericException& e) {
                                       EXPECT_NE(std::string(e.GetDescription()).find("0x8003"), std::string::npos)
                                           << e.GetDescription();
                                   }
                               }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
