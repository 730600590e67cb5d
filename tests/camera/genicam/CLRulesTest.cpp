// Camera Link rules that need no producer: which serial ports a probe run asks (synthetic port and device names),
// how answers become records, how many grabber buffers are announced, and the spaced connection check of a
// frame-grabber camera driven by a clock of the test's own against the simulated camera.

#include "internal/CLCamera.h"
#include "internal/CameraInfo.h"
#include "internal/SerialProbe.h"

#include <genapi/CLPort.h>

#include <qeltest/GenCPCameraLine.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

using namespace VYKGENICAM;

namespace {

// Checks the Camera Link rules on their own classes, without a producer. Two tables drive the
// serial probe: one gives it port names and a callback that records which are asked, the other
// hands it finished answers and inspects the record or error line that results. A third table
// checks the arithmetic of the buffer count. The last fixture calls the connection check of a
// frame-grabber camera at times the test chooses, while the simulated camera on a serial line is
// made silent or drops answers.
struct ProbeRunCase {
    const char* name;
    std::vector<std::string> friendlyNames;
    std::vector<std::string> portIds;
    std::vector<std::string> probed;
};

// GoogleTest finds this through the parameter's namespace and prints the case name; without it a
// failure would show the raw bytes of the struct.
void PrintTo(const ProbeRunCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProbeRun : public ::testing::TestWithParam<ProbeRunCase> {};

TEST_P(ProbeRun, AsksTheRightPortsOnce)
{
    std::vector<SerialProbeRecord> records;
    CSerialProbe probe("T", &records, GetParam().friendlyNames);
    std::vector<std::string> asked;
    // Stands in for the real query of a port. It always throws, so the list is complete only if
    // Run() survives a failing port and goes on to the next.
    probe.Run(GetParam().portIds, [&](const std::string& port, const std::string& tmpl, int64_t timeoutMs) {
        EXPECT_EQ(tmpl, "T");
        EXPECT_EQ(timeoutMs, 500);
        asked.push_back(port);
        throw std::runtime_error("nobody there");
        // Never reached, but it gives the lambda its std::string return type; with the throw alone
        // the type would be void.
        return std::string();
    });
    EXPECT_EQ(asked, GetParam().probed);
    EXPECT_TRUE(records.empty());
}

// Ports are compared by COM number, not by text: the maker's "(COM7)" rules out "COM7" and "COM07
// " but not "COM71", and "PortA COM3" and "COM03" count as repeats of "COM3". Names without a COM
// number are not merged, so "/dev/ttyS1" listed twice is asked twice. Of the grabber aliases,
// those with a further suffix such as ".1" or "_3" are left out, and plain "SERIAL0" is asked.
INSTANTIATE_TEST_SUITE_P(
    Table, ProbeRun,
    ::testing::Values(
        ProbeRunCase{"makers_device_excludes_its_com_port",
                     {"VYK frame grabber serial (COM7)", "USB Serial Port (COM9)"},
                     {"COM7", "COM07 ", "COM71", "COM9"},
                     {"COM71", "COM9"}},
        ProbeRunCase{"one_probe_per_com_number", {}, {"COM3", "PortA COM3", "COM03", "COM4"}, {"COM3", "COM4"}},
        ProbeRunCase{"grabber_ports_are_never_probed",
                     {},
                     {"VYKMV#CL_GRABBER#SERIAL0.1", "VYKMV#CL_GRABBER#SERIAL12_3", "VYKMV#CL_GRABBER#SERIAL0"},
                     {"VYKMV#CL_GRABBER#SERIAL0"}},
        ProbeRunCase{"linux_names_are_always_probed",
                     {"usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0"},
                     {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0", "/dev/ttyS1", "/dev/ttyS1"},
                     {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A1B2C3-if00-port0", "/dev/ttyS1", "/dev/ttyS1"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One answer and what must come of it. The two flags are separate because an answer can also lead
// to neither a record nor an error line; the expected fields stay empty when nothing is recorded.
struct AnswerCase {
    const char* name;
    std::string deviceId;
    bool recorded;
    bool errorLine;
    std::vector<std::string> fields; // protocol id and fields 2 to 7
};

void PrintTo(const AnswerCase& c, std::ostream* out)
{
    *out << c.name;
}

class ProbeAnswer : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ProbeAnswer, BecomesARecordOrAnErrorLine)
{
    const AnswerCase& c = GetParam();
    std::vector<SerialProbeRecord> records;
    CSerialProbe probe("T", &records, {});
    std::ostringstream errors;
    probe.RecordAnswer("/dev/ttyUSB0", c.deviceId, errors);
    EXPECT_EQ(errors.str(), c.errorLine ? "ERR-->: /dev/ttyUSB0: " + c.deviceId + "\n" : std::string());
    ASSERT_EQ(records.size(), c.recorded ? 1u : 0u);
    if (!c.recorded)
        return;
    const SerialProbeRecord& r = records.front();
    EXPECT_STREQ(r.portId, "/dev/ttyUSB0");
    // The order must match the expected fields of the cases, which are compared by index.
    const char* fields[] = {r.protocolDeviceId, r.manufacturer, r.family, r.model, r.version, r.serialNumber, r.extra};
    for (size_t i = 0; i < c.fields.size(); ++i)
        EXPECT_EQ(std::string(fields[i]), c.fields[i]) << "field " << i;
    // Zero behind every text.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&r);
    // Views the record as eight texts of 256 bytes and checks each from its terminator to its end,
    // so nothing is left behind a short text. A text of 300 characters must be cut to 255 for the
    // terminator to fit.
    for (size_t field = 0; field < 8; ++field) {
        const size_t length = std::strlen(reinterpret_cast<const char*>(bytes + field * 256));
        for (size_t i = length; i < 256; ++i)
            ASSERT_EQ(bytes[field * 256 + i], 0) << "field " << field << " byte " << i;
    }
}

const std::string kDriver = "/opt/vyk/CLProtocol/Linux64_x64/VykCLProtocolGenCP.so";
// The identifier made from the driver path above: the last slash becomes a "#", and
// "#VYKMV#GENCP02" is added. A driver without a slash just gets the addition.
const std::string kProtocolId = "/opt/vyk/CLProtocol/Linux64_x64#VykCLProtocolGenCP.so#VYKMV#GENCP02";

// The driver path counts as the first field, so "seven_fields" has six texts behind it. Six or
// seven fields are accepted, five or eight are not. With the right number of fields, a
// manufacturer or a model must still be present, or the answer is dropped silently.
INSTANTIATE_TEST_SUITE_P(
    Table, ProbeAnswer,
    ::testing::Values(
        AnswerCase{"seven_fields",
                   kDriver + "#VykSim#Fam#Model#1.0#SN1#line 3",
                   true,
                   false,
                   {kProtocolId, "VykSim", "Fam", "Model", "1.0", "SN1", "line 3"}},
        AnswerCase{"six_fields_leave_the_seventh_empty",
                   kDriver + "#VykSim#Fam#Model#1.0#SN1",
                   true,
                   false,
                   {kProtocolId, "VykSim", "Fam", "Model", "1.0", "SN1", ""}},
        AnswerCase{"five_fields_print_the_error_line", kDriver + "#VykSim#Fam#Model#1.0", false, true, {}},
        AnswerCase{"eight_fields_print_the_error_line", kDriver + "#a#b#c#d#e#f#g", false, true, {}},
        AnswerCase{"no_manufacturer_and_no_model_no_record", kDriver + "##Fam##1.0#SN1", false, false, {}},
        AnswerCase{"model_alone_is_enough",
                   kDriver + "##Fam#Model#1.0#SN1",
                   true,
                   false,
                   {kProtocolId, "", "Fam", "Model", "1.0", "SN1", ""}},
        AnswerCase{"no_separator_in_the_driver_path",
                   "Driver.so#VykSim#F#M#V#S",
                   true,
                   false,
                   {"Driver.so#VYKMV#GENCP02", "VykSim", "F", "M", "V", "S", ""}},
        AnswerCase{"texts_longer_than_a_field_are_cut",
                   kDriver + "#" + std::string(300, 'm') + "#F#M#V#S",
                   true,
                   false,
                   {kProtocolId, std::string(255, 'm'), "F", "M", "V", "S", ""}},
        AnswerCase{"an_oversized_answer_is_refused_unread",
                   kDriver + "#" + std::string(kMaxProbedDeviceId, 'x') + "#F#M#V#S",
                   false,
                   true,
                   {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CLAnnounceCount, BuffersFromWhatIsAllocated)
{
    // The rule is 512 MiB divided by frame plus 1 MiB, but at least 4. A 1 MiB frame gives 512 / 2
    // = 256; a 256 MiB frame gives 512 / 257 = 1, raised to 4. For ~0ull the sum would wrap to
    // 0xFFFFF and yield 512, so the expected 4 shows that the overflow is caught. A count from the
    // caller is taken as it is, even 9000.
    struct Case {
        uint64_t bufferCount;
        uint64_t frameSize;
        uint64_t count;
    } const cases[] = {
        {0, 0x100000, 256},    // 2 MiB buffers
        {0, 0x10000000, 4},    // 256 MiB frames: the least
        {0, 1000, 511},        // small frames: bounded by the allocation, not by the frame
        {0, 1, 511},           //
        {0, 0x3FF00000, 4},    // larger than the budget
        {0, ~0ull, 4},         // a size that cannot be allocated
        {6, 1000, 6},          // the caller's count wins
        {9000, 0x100000, 9000} //
    };
    for (const Case& c : cases)
        EXPECT_EQ(CLAnnounceCount(c.bufferCount, c.frameSize), c.count) << c.frameSize;
}

// A frame-grabber camera (TL type 4) whose clock the test turns.
class ClockedCLCamera : public CCLCamera {
public:
    explicit ClockedCLCamera(CCameraInfo* info) : CCLCamera(info, nullptr) {}
    void GoOnline() { SetOnline(true); }
    int64_t now = 0;

protected:
    // Replaces the real time, so checks that are seconds apart run without waiting.
    int64_t NowMs() override { return now; }
};

class CLConnectionCheck : public ::testing::Test {
protected:
    void SetUp() override
    {
        CLProtocol::CCLPort::SetInstallFolder(dir.path().string() + "/");
        qeltest::installProtocolDriver(dir.path());
        gencpsim::Options options;
        options.maxResponseMs = 200;
        line = std::make_unique<qeltest::GenCPCameraLine>(dir.path(), options);
        ASSERT_TRUE(line->ok()) << line->log();
        // The name "cam" is what Connect() asks for below, so the table must be written before it.
        qeltest::writePortTable(dir.path(), "SystemPorts = no\ncam = " + line->port().string() + "\n");
        port.Connect("cam", dir.path().string() + "/CLProtocol/Linux64_x64#VykCLProtocolGenCP.so#VYKMV#GENCP02");
        info = new CCameraInfo(nullptr);
        info->m_tlType = TLType_CL;
        camera = std::make_unique<ClockedCLCamera>(info);
        // Gives up the test's own reference once the camera is built; the tests do not use the
        // pointer after this.
        info->Release();
        // Puts the camera online without a serial connection of its own; an offline camera would
        // not be probed at all.
        camera->GoOnline();
    }
    // Probes the camera at that time; whether it counts as online.
    bool checkAt(int64_t ms)
    {
        camera->now = ms;
        return camera->CheckConnected(&port);
    }
    // An unchanged count between two checks shows that no probe reached the camera.
    uint32_t commands() { return line->camera().GetStats().commands; }

    // Members are destroyed from the last to the first: the camera goes before the port, the port
    // before the line, and the folder last.
    qeltest::TempDir dir{"clcheck"};
    std::unique_ptr<qeltest::GenCPCameraLine> line;
    CLProtocol::CCLPort port;
    CCameraInfo* info = nullptr;
    std::unique_ptr<ClockedCLCamera> camera;
};

TEST_F(CLConnectionCheck, ThreeSpacedFailuresTurnItOfflineForGood)
{
    EXPECT_TRUE(checkAt(3000));
    const uint32_t afterFirst = commands();
    EXPECT_GT(afterFirst, 0u);
    // This skipped check must not move the time of the last one. If it did, 6000 would be only 2 s
    // later and would not be probed, and 12000 would be the second failure instead of the third.
    EXPECT_TRUE(checkAt(4000));
    EXPECT_EQ(commands(), afterFirst) << "within 3 s of the last check nothing is probed";

    line->camera().SetSilent(true);
    EXPECT_TRUE(checkAt(6000));
    EXPECT_TRUE(checkAt(9000));
    EXPECT_FALSE(checkAt(12000)) << "the third failure";

    line->camera().SetSilent(false);
    const uint32_t offline = commands();
    EXPECT_FALSE(checkAt(20000));
    EXPECT_EQ(commands(), offline) << "offline: nothing is probed any more";
}

TEST_F(CLConnectionCheck, ASuccessStartsTheCountAgain)
{
    line->camera().SetSilent(true);
    EXPECT_TRUE(checkAt(3000));
    EXPECT_TRUE(checkAt(6000));
    line->camera().SetSilent(false);
    // The success clears the two failures before it. Without that, the failure at 12000 would
    // already be the third and turn the camera offline.
    EXPECT_TRUE(checkAt(9000));
    line->camera().SetSilent(true);
    EXPECT_TRUE(checkAt(12000));
    EXPECT_TRUE(checkAt(15000));
    EXPECT_FALSE(checkAt(18000));
}

TEST_F(CLConnectionCheck, AfterALongGapOneCheckRetriesUntilItIsSure)
{
    EXPECT_TRUE(checkAt(3000)); // the reference value
    line->camera().SetSilent(true);
    // After a short gap this would be one failure of three and the camera would stay online; the
    // 10 s since the last check make a single call decide.
    EXPECT_FALSE(checkAt(13000)) << "a failure after 10 s is retried up to four failures in one check";

    // A camera that answers again during the retries stays online.
    camera->GoOnline();
    // Three dropped answers use up exactly one probe, so the next try within the same check is
    // answered. The check at 30000 is 17 s after the last one and therefore retries.
    line->camera().DropAnswers(3); // the first probe's three sendings
    line->camera().SetSilent(false);
    EXPECT_TRUE(checkAt(30000));
}

} // namespace
