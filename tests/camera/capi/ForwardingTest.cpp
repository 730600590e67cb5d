// QelCam as a program sees it: every one of its functions gives the result and the SDK log lines of its twin in
// QelCamBase, reached through the loader, over a table of bad arguments; the forwarders live in QelCam and the
// twins in QelCamBase, which this program does not name itself.

#include "ProgramLibraries.h"
#include "SdkLogFile.h"

#include <QelCam.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The arguments of one row: all null and zero, or pointers to zeroed memory (never a handle or payload the SDK
// handed out) and integers with every bit set.
enum class Row { Null, Stale };

alignas(64) uint64_t g_scratch[1 << 17]; // 1 MiB, larger than any record

template <typename T> T Argument([[maybe_unused]] Row row)
{
    const bool stale = row == Row::Stale;
    if constexpr (std::is_pointer_v<T>) {
        // Callbacks stay null: with a refused handle they are never stored.
        if constexpr (std::is_function_v<std::remove_pointer_t<T>>)
            return nullptr;
        else
            return stale ? reinterpret_cast<T>(g_scratch) : nullptr;
    } else if constexpr (std::is_same_v<T, bool>) {
        return stale;
    } else if constexpr (std::is_enum_v<T>) {
        // The largest value every enumeration of the API can hold.
        return stale ? static_cast<T>(3) : T{};
    } else if constexpr (std::is_arithmetic_v<T>) {
        return stale ? static_cast<T>(-1) : T{};
    } else {
        static_assert(std::is_same_v<T, _QEL_RECORD_PARAM_>);
        T record{};
        if (stale)
            record = {1, 2, 3, 25.0f, 4, 5, reinterpret_cast<const char*>(g_scratch)};
        return record;
    }
}

struct Outcome {
    long long result = 0;
    std::vector<std::string> lines;
};

template <typename R, typename... A>
Outcome Call(R (*function)(A...), [[maybe_unused]] Row row, capitest::SdkLogFile& log)
{
    std::memset(g_scratch, 0, sizeof g_scratch);
    Outcome outcome;
    outcome.result = static_cast<long long>(function(Argument<A>(row)...));
    outcome.lines = log.Take();
    return outcome;
}

void* SdkLibrary()
{
    static void* handle = dlopen("libQelCamBase.so", RTLD_NOW | RTLD_NOLOAD);
    return handle;
}

struct Function {
    const char* name;
    // Runs the row through QelCam and through the twin; false when the twin cannot be found.
    std::function<bool(Row, capitest::SdkLogFile&, Outcome&, Outcome&)> compare;
};

template <typename F>
bool Compare(F forwarder, const char* twinName, Row row, capitest::SdkLogFile& log, Outcome& viaQelCam,
             Outcome& viaTwin)
{
    auto twin = reinterpret_cast<F>(dlsym(SdkLibrary(), twinName));
    if (!twin)
        return false;
    viaQelCam = Call(forwarder, row, log);
    viaTwin = Call(twin, row, log);
    return true;
}

const std::vector<Function>& Forwarded()
{
    static const std::vector<Function> functions = {
#define QEL_CAM_FORWARD(result, name, parameters, arguments)                                                           \
    {#name, [](Row row, capitest::SdkLogFile& log, Outcome& a, Outcome& b) {                                           \
         return Compare(&QelCam_##name, "QelCamBase_" #name, row, log, a, b);                                          \
     }},
#define QEL_CAM_OWN(result, name, parameters, arguments)
#include "QelCamFunctions.def"
#undef QEL_CAM_FORWARD
#undef QEL_CAM_OWN
    };
    return functions;
}

// Rows whose stale arguments would reach a device search on the network: their null row is checked only.
bool SearchesTheNetwork(const std::string& name)
{
    return name == "DiscoveryDevices" || name == "Gige_ModifyCamIp" || name == "Gige_ModifyCamIpEx";
}

class Forwarding : public ::testing::Test {
protected:
    capitest::SdkLogFile& log = capitest::SdkLogFile::Instance();
};

TEST_F(Forwarding, EveryFunctionGivesItsTwinsResultAndLogLines)
{
    ASSERT_TRUE(log.Active()) << "the settings file beside the program turns the SDK log on";
    ASSERT_NE(SdkLibrary(), nullptr);
    size_t rows = 0, logged = 0;
    for (const Function& function : Forwarded()) {
        for (Row row : {Row::Null, Row::Stale}) {
            if (row == Row::Stale && SearchesTheNetwork(function.name))
                continue;
            SCOPED_TRACE(std::string(function.name) + (row == Row::Null ? " (null)" : " (stale)"));
            Outcome viaQelCam, viaTwin;
            ASSERT_TRUE(function.compare(row, log, viaQelCam, viaTwin)) << "no twin";
            EXPECT_EQ(viaQelCam.result, viaTwin.result);
            EXPECT_EQ(viaQelCam.lines, viaTwin.lines);
            ++rows;
            logged += !viaQelCam.lines.empty();
        }
    }
    EXPECT_EQ(Forwarded().size(), 87u);
    EXPECT_GT(logged, rows / 2) << "most refusals are logged";
}

TEST_F(Forwarding, TraceLinesNameTheSdksFunction)
{
    const struct {
        std::function<long long()> call;
        long long result;
        std::vector<std::string> lines;
    } cases[] = {
        {[] { return QelCam_OpenDevice(nullptr); },
         100100002,
         {"INFO  : [--------] QelCamBase_OpenDevice()",
          "INFO  : [--------] QelCamBase_OpenDevice() Return: 100100002: Parameter is invalid"}},
        {[] { return QelCam_DeleteDevice(nullptr); },
         100100002,
         {"INFO  : [--------] QelCam_DeleteDevice()",
          "INFO  : [--------] QelCam_DeleteDevice() Return: 100100002: Parameter is invalid"}},
        {[] { return QelCam_Payload_GetAttribute(nullptr, nullptr); },
         100100002,
         {"ERROR  : [Payload] QelCamBase_Payload_GetAttribute()",
          "ERROR  : [Payload] QelCamBase_Payload_GetAttribute() Return: 100100002: Parameter is invalid"}},
        {[] { return QelCam_Payload_LP3D_GetImage(nullptr, nullptr); },
         100100002,
         {"ERROR  : [Payload] QelCamBase_Payload_GetImage()",
          "ERROR  : [Payload] QelCamBase_Payload_GetImage() Return: 100100002: Parameter is invalid"}},
        {[] { return QelCam_Payload_LP3D_GetPointCounts(nullptr, nullptr); }, 100100002, {}},
        {[] { return QelCam_GetSDKVersion(); }, 0x02000000, {}},
        {[] { return QelCam_GetDriverVersion(); },
         0x02000000,
         {"INFO  : [--------] QelCam_GetDriverVersion()",
          "INFO  : [--------] QelCam_GetDriverVersion() Return: 33554432"}},
    };
    ASSERT_TRUE(log.Active());
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(log.Take(), c.lines);
    }
    EXPECT_EQ(dlsym(SdkLibrary(), "QelCamBase_GetSDKVersion"), nullptr) << "answered by QelCam alone";
}

std::string LibraryOf(const void* address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return {};
    return std::filesystem::path(info.dli_fname).filename().string();
}

TEST_F(Forwarding, ProgramReachesQelCamAndQelCamReachesTheSdk)
{
    const auto libraries = capitest::ProgramLibraries();
    EXPECT_NE(std::find(libraries.begin(), libraries.end(), "libQelCam.so"), libraries.end());
    EXPECT_EQ(std::find(libraries.begin(), libraries.end(), "libQelCamBase.so"), libraries.end());

    EXPECT_EQ(LibraryOf(reinterpret_cast<void*>(&QelCam_CreateDevice)), "libQelCam.so");
    EXPECT_EQ(LibraryOf(reinterpret_cast<void*>(&QelCam_GetSDKVersion)), "libQelCam.so");
    for (const char* twin : {"QelCam_CreateDevice", "QelCamBase_CreateDevice", "QelCamBase_OpenDevice"})
        EXPECT_EQ(LibraryOf(dlsym(SdkLibrary(), twin)), "libQelCamBase.so") << twin;
    // The SDK's two names of one function are one function.
    EXPECT_EQ(dlsym(SdkLibrary(), "QelCam_CreateDevice"), dlsym(SdkLibrary(), "QelCamBase_CreateDevice"));
    EXPECT_EQ(dlsym(SdkLibrary(), "QelCamBase_Payload_LP3D_GetImage"),
              dlsym(SdkLibrary(), "QelCamBase_Payload_GetImage"));
}

} // namespace
