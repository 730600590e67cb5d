/*
 * Sets up the folders, scripts and camera descriptions that mock GenTL producers run with, and
 * steers a loaded producer from the test's side. install puts a built producer next to a JSON
 * script of the same base name. Control then finds the loaded library by its path and sends JSON
 * commands through its exported MockCtiControl, so the call log and the faults live in the
 * producer, not here. consumerTestMain restarts the program with the libraries linked into a
 * temporary folder; an environment variable tells the second run that the folder exists, and that
 * run removes it after the tests.
 */
#include "mockcti/MockCti.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace mockcti {

namespace fs = std::filesystem;

namespace {

// Set just before the restart in runInConsumerFolder, so finding it marks the second run; its
// value is the folder's path.
const char* const kFolderVariable = "QEL_CONSUMER_FOLDER";

// The build's bin folder: as the test runner names it, else the folder of the running program (benchmarks).
std::string binFolder()
{
    if (const char* dir = std::getenv("QEL_BIN_DIR"))
        return dir;
    // With an error_code a failed read of the link does not throw; the result is then the current
    // directory.
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? std::string(".") : self.parent_path().string();
}

} // namespace

// The variant is used as a file name as it stands, so it must carry the library's extension.
std::string builtProducer(const std::string& variant)
{
    return binFolder() + "/mockcti/" + variant;
}

void install(const fs::path& folder, const std::string& name, const Json::Value& script, const std::string& variant)
{
    const fs::path target = folder / name;
    // copy_file fails on an existing target, so an earlier copy goes first. Removing a missing
    // file is no error.
    fs::remove(target);
    fs::copy_file(builtProducer(variant), target);
    Json::StreamWriterBuilder writer;
    // The script takes the library's base name: "a.cti" gets "a.json" beside it. The temporary
    // stream closes at the end of this statement, so the script is on disk when install returns.
    std::ofstream(fs::path(target).replace_extension(".json")) << Json::writeString(writer, script);
}

void clearFolder(const fs::path& folder)
{
    // Subfolders are not entered, and the names are compared with their case.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".cti" || ext == ".json" || entry.path().filename() == "DiscoveryCfg.ini")
            fs::remove(entry.path());
    }
}

// The nodes land between the root element and a port named Device, so they can name Device in
// pPort without declaring it.
std::string describe(const std::string& nodes)
{
    return R"(<?xml version="1.0" encoding="utf-8"?>
<RegisterDescription ModelName="MockCamera" VendorName="Mock" ToolTip="mock camera" StandardNameSpace="None"
    SchemaMajorVersion="1" SchemaMinorVersion="1" SchemaSubMinorVersion="0" MajorVersion="1" MinorVersion="0"
    SubMinorVersion="0" ProductGuid="11111111-2222-3333-4444-555555555555"
    VersionGuid="11111111-2222-3333-4444-777777777777" xmlns="http://www.genicam.org/GenApi/Version_1_1">
)" + nodes +
           R"(
<Port Name="Device" NameSpace="Standard"/>
</RegisterDescription>
)";
}

// The addresses must agree with cameraRegisters, which fills 0x100 to 0x10C. PayloadSize is marked
// NoCache, so that a reader sees a changed register instead of a remembered value.
const char* const kCameraNodes = R"(
<Category Name="Root" NameSpace="Standard">
  <pFeature>Width</pFeature><pFeature>Height</pFeature><pFeature>PixelFormat</pFeature>
  <pFeature>PayloadSize</pFeature><pFeature>TLParamsLocked</pFeature><pFeature>AcquisitionStart</pFeature>
  <pFeature>AcquisitionStop</pFeature><pFeature>ExposureTime</pFeature><pFeature>Gain</pFeature>
  <pFeature>DeviceUserID</pFeature>
</Category>
<IntReg Name="Width" NameSpace="Standard"><Address>0x100</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<IntReg Name="Height" NameSpace="Standard"><Address>0x104</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<Enumeration Name="PixelFormat" NameSpace="Standard">
  <EnumEntry Name="Mono8"><Value>0x01080001</Value></EnumEntry>
  <EnumEntry Name="Mono12"><Value>0x01100005</Value></EnumEntry>
  <EnumEntry Name="Mono10p"><Value>0x010A0046</Value></EnumEntry>
  <EnumEntry Name="BayerRG8"><Value>0x01080009</Value></EnumEntry>
  <EnumEntry Name="RGB8"><Value>0x02180014</Value></EnumEntry>
  <EnumEntry Name="YUV422_8"><Value>0x02100032</Value></EnumEntry>
  <pValue>PixelFormatReg</pValue>
</Enumeration>
<IntReg Name="PixelFormatReg"><Address>0x108</Address><Length>4</Length><AccessMode>RW</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<IntReg Name="PayloadSize" NameSpace="Standard"><Address>0x10C</Address><Length>4</Length><AccessMode>RO</AccessMode>
  <pPort>Device</pPort><Cachable>NoCache</Cachable><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<IntReg Name="TLParamsLocked" NameSpace="Standard"><Address>0x110</Address><Length>4</Length>
  <AccessMode>RW</AccessMode><pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<Command Name="AcquisitionStart" NameSpace="Standard"><pValue>AcquisitionStartReg</pValue>
  <CommandValue>1</CommandValue></Command>
<IntReg Name="AcquisitionStartReg"><Address>0x114</Address><Length>4</Length><AccessMode>WO</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<Command Name="AcquisitionStop" NameSpace="Standard"><pValue>AcquisitionStopReg</pValue>
  <CommandValue>1</CommandValue></Command>
<IntReg Name="AcquisitionStopReg"><Address>0x118</Address><Length>4</Length><AccessMode>WO</AccessMode>
  <pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>LittleEndian</Endianess></IntReg>
<FloatReg Name="ExposureTime" NameSpace="Standard"><Address>0x120</Address><Length>8</Length>
  <AccessMode>RW</AccessMode><pPort>Device</pPort><Endianess>LittleEndian</Endianess></FloatReg>
<FloatReg Name="Gain" NameSpace="Standard"><Address>0x128</Address><Length>8</Length>
  <AccessMode>RW</AccessMode><pPort>Device</pPort><Endianess>LittleEndian</Endianess></FloatReg>
<StringReg Name="DeviceUserID" NameSpace="Standard"><Address>0x140</Address><Length>16</Length>
  <AccessMode>RW</AccessMode><pPort>Device</pPort></StringReg>
)";

// Lowest byte first, to match the LittleEndian registers: 0x01080001 becomes "01000801".
std::string hexLE32(uint32_t value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%02x%02x%02x%02x", value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff,
                  value >> 24);
    return text;
}

// A payload size of 0 stands for one byte per pixel: 640 x 480 gives 307200, written as
// "00b00400". Wider pixel formats need the size passed in.
Json::Value cameraRegisters(uint32_t width, uint32_t height, uint32_t pixelFormat, uint32_t payloadSize)
{
    Json::Value registers(Json::objectValue);
    registers["0x100"] = hexLE32(width);
    registers["0x104"] = hexLE32(height);
    registers["0x108"] = hexLE32(pixelFormat);
    registers["0x10C"] = hexLE32(payloadSize ? payloadSize : width * height);
    return registers;
}

bool Control::loaded() const
{
    // RTLD_NOLOAD finds the library only if it is already in the process, but still raises its
    // reference count; without the dlclose the check itself would keep it loaded.
    void* handle = ::dlopen(m_path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

// Answers the string "not loaded" without the library, a null value when the function is missing
// or reports an error, and else the parsed reply. On null, callers fall back to their defaults.
Json::Value Control::request(const Json::Value& request) const
{
    using Fn = int (*)(const char*, char*, size_t*);
    // The handle is held until the command has run, so the library cannot be unloaded in the
    // middle of it.
    void* handle = ::dlopen(m_path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return Json::Value("not loaded");
    auto control = reinterpret_cast<Fn>(::dlsym(handle, "MockCtiControl"));
    Json::StreamWriterBuilder writer;
    const std::string text = Json::writeString(writer, request);
    std::string reply(4096, '\0');
    size_t size = reply.size();
    int r = control ? control(text.c_str(), reply.data(), &size) : -1;
    // On -2 the size variable gives the length for a larger buffer, and the same command is sent
    // once more.
    if (r == -2) {
        reply.assign(size, '\0');
        r = control(text.c_str(), reply.data(), &size);
    }
    ::dlclose(handle);
    Json::Value out;
    if (r != 0)
        return out;
    Json::CharReaderBuilder builder;
    std::string errors;
    // c_str() ends the text at its first zero, which keeps the buffer's padding away from the
    // parser.
    std::istringstream in(reply.c_str());
    Json::parseFromStream(builder, in, &out, &errors);
    return out;
}

std::vector<std::string> Control::calls() const
{
    std::vector<std::string> lines;
    Json::Value req;
    req["cmd"] = "log";
    const Json::Value reply = request(req);
    for (const auto& line : reply["calls"])
        lines.push_back(line.asString());
    return lines;
}

std::vector<std::string> Control::callsOf(const std::string& prefix) const
{
    std::vector<std::string> lines;
    // Matches at the start of the line: "TLOpen" also finds TLOpenInterface lines, "TLOpen(" does
    // not.
    for (auto& line : calls())
        if (line.rfind(prefix, 0) == 0)
            lines.push_back(line);
    return lines;
}

void Control::clearLog() const
{
    Json::Value req;
    req["cmd"] = "clearLog";
    request(req);
}

// The frame is taken by value because the command and device keys are added to it. An empty device
// leaves the key out.
int Control::frame(Json::Value frame, const std::string& device) const
{
    frame["cmd"] = "frame";
    if (!device.empty())
        frame["device"] = device;
    return request(frame).get("delivered", 0).asInt();
}

bool Control::event(const std::string& hexData, const std::string& device, const std::string& module, int type) const
{
    Json::Value req;
    req["cmd"] = "event";
    req["data"] = hexData;
    req["module"] = module;
    req["type"] = type;
    if (!device.empty())
        req["device"] = device;
    return request(req).get("queued", false).asBool();
}

Json::Value Control::state(const std::string& device) const
{
    Json::Value req;
    req["cmd"] = "state";
    if (!device.empty())
        req["device"] = device;
    return request(req);
}

void Control::addFault(const std::string& function, int code, int nth, int count) const
{
    Json::Value fault;
    fault["fn"] = function;
    fault["code"] = code;
    fault["nth"] = nth;
    fault["count"] = count;
    Json::Value req;
    req["cmd"] = "faults";
    // append turns the null member into an array, so one command carries one fault.
    req["faults"].append(fault);
    request(req);
}

std::string Control::hex(const std::vector<uint8_t>& bytes)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 15]);
    }
    return text;
}

const fs::path& consumerFolder()
{
    // Read once, at the first call, and kept; the path is empty when the variable is not set.
    static const fs::path folder = [] {
        const char* dir = std::getenv(kFolderVariable);
        return dir ? fs::path(dir) : fs::path();
    }();
    return folder;
}

// Returns -1 in the second run, meaning go on, and 1 when the setup fails. A successful first run
// does not return, as execv replaces the program. The restart is needed because the loader reads
// LD_LIBRARY_PATH at program start.
int runInConsumerFolder(int argc, char** argv, const std::vector<std::string>& libraries)
{
    if (std::getenv(kFolderVariable))
        return -1;
    // First run: make the folder, link the libraries into it and start again with the loader looking there
    // first. The loader then names the libraries by their links, so they take the folder as their own.
    std::string pattern = (fs::temp_directory_path() / "qelconsumer-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's, so from here on pattern is the folder's path.
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    // A relative link target would be looked up from the link's own folder, hence the absolute
    // path.
    const fs::path bin = fs::absolute(binFolder());
    for (const auto& library : libraries) {
        if (!fs::exists(bin / library)) {
            std::fprintf(stderr, "%s: no such library\n", (bin / library).c_str());
            return 1;
        }
        fs::create_symlink(bin / library, fs::path(pattern) / library);
    }
    const char* old = std::getenv("LD_LIBRARY_PATH");
    // The colon is added only before a non-empty old value, since an empty entry would mean the
    // current directory.
    const std::string path = pattern + ":" + bin.string() + (old && *old ? ":" + std::string(old) : "");
    ::setenv("LD_LIBRARY_PATH", path.c_str(), 1);
    ::setenv(kFolderVariable, pattern.c_str(), 1);
    (void)argc;
    ::execv("/proc/self/exe", argv);
    std::perror("execv");
    return 1;
}

int consumerTestMain(int argc, char** argv, const std::vector<std::string>& libraries)
{
    // This comes before InitGoogleTest, which takes its own flags out of argv; the restarted
    // program thus still gets them.
    const int early = runInConsumerFolder(argc, argv, libraries);
    if (early >= 0)
        return early;
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    // Removes the links, not the libraries they point to. A failure here leaves the test result as
    // it is.
    fs::remove_all(consumerFolder(), ignored);
    return result;
}

} // namespace mockcti
