// The mock producer on its own: a standard GenTL road through a loaded copy (open, describe, announce, queue,
// start, frames with chunks, events, stop, revoke, close), the faults a script injects, and the variants that
// lack an export. Consumer tests rely on every piece of it.
#include <mockcti/MockCti.h>

#include <gentl/GenTLExports.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstring>
#include <thread>

namespace {

using namespace GenTL;

// Holds one dlopen handle for its lifetime. RTLD_LOCAL keeps the copy's exports out of global
// lookup, so its functions are reached through the handle. The handle is null when loading fails,
// so check it before the first fn call.
struct Loaded {
    explicit Loaded(const std::string& path) : handle(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~Loaded()
    {
        if (handle)
            ::dlclose(handle);
    }
    // Nothing checks that Fn matches the export's signature. A name the library lacks gives a null
    // pointer, so calling the result needs an export known to be there.
    template <class Fn> Fn fn(const char* name) { return reinterpret_cast<Fn>(::dlsym(handle, name)); }
    void* handle;
};

Json::Value script()
{
    Json::Value s;
    s["tlType"] = "U3V";
    Json::Value d;
    d["id"] = "Dev0";
    d["serial"] = "SN0";
    d["xml"] = mockcti::describe(mockcti::kCameraNodes);
    d["registers"] = mockcti::cameraRegisters(8, 4);
    d["announceMin"] = 3;
    // The key is the numeric info command in decimal; the test reads the value back through
    // IFGetDeviceInfo with command 1100.
    d["custom"]["1100"] = 77;
    s["devices"].append(d);
    return s;
}

// The folder is declared before the library, so destruction unloads the copy before its folder
// goes. A fatal failure in SetUp skips the test body but still runs TearDown, which is why that
// checks both the pointer and the handle.
class MockProducerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mockcti::install(folder.path(), "Mock.cti", script());
        lib = std::make_unique<Loaded>((folder / "Mock.cti").string());
        ASSERT_NE(lib->handle, nullptr) << ::dlerror();
        ASSERT_EQ(lib->fn<PGCInitLib>("GCInitLib")(), GC_ERR_SUCCESS);
        ASSERT_EQ(lib->fn<PTLOpen>("TLOpen")(&system), GC_ERR_SUCCESS);
        char id[64];
        size_t size = sizeof id;
        ASSERT_EQ(lib->fn<PTLGetInterfaceID>("TLGetInterfaceID")(system, 0, id, &size), GC_ERR_SUCCESS);
        ASSERT_EQ(lib->fn<PTLOpenInterface>("TLOpenInterface")(system, id, &iface), GC_ERR_SUCCESS);
        // In GenTL the device count and IDs reflect the last update of the list, so this must come
        // before a test asks for them.
        ASSERT_EQ(lib->fn<PIFUpdateDeviceList>("IFUpdateDeviceList")(iface, nullptr, 1000), GC_ERR_SUCCESS);
    }
    void TearDown() override
    {
        // The interface and system stay open until this call; the library itself is unloaded
        // later, with the fixture's members.
        if (lib && lib->handle)
            lib->fn<PGCCloseLib>("GCCloseLib")();
    }

    qeltest::TempDir folder{"mockcti"};
    std::unique_ptr<Loaded> lib;
    mockcti::Control control{folder / "Mock.cti"};
    TL_HANDLE system = nullptr;
    IF_HANDLE iface = nullptr;
};

TEST_F(MockProducerTest, StandardRoadWithFramesChunksAndEvents)
{
    uint32_t count = 0;
    ASSERT_EQ(lib->fn<PIFGetNumDevices>("IFGetNumDevices")(iface, &count), GC_ERR_SUCCESS);
    ASSERT_EQ(count, 1u);
    uint64_t custom = 0;
    size_t size = sizeof custom;
    INFO_DATATYPE type = 0;
    EXPECT_EQ(lib->fn<PIFGetDeviceInfo>("IFGetDeviceInfo")(iface, "Dev0", 1100, &type, &custom, &size), GC_ERR_SUCCESS);
    EXPECT_EQ(custom, 77u);

    DEV_HANDLE dev = nullptr;
    ASSERT_EQ(lib->fn<PIFOpenDevice>("IFOpenDevice")(iface, "Dev0", DEVICE_ACCESS_EXCLUSIVE, &dev), GC_ERR_SUCCESS);
    PORT_HANDLE remote = nullptr;
    ASSERT_EQ(lib->fn<PDevGetPort>("DevGetPort")(dev, &remote), GC_ERR_SUCCESS);
    char url[256];
    size = sizeof url;
    ASSERT_EQ(lib->fn<PGCGetPortURL>("GCGetPortURL")(remote, url, &size), GC_ERR_SUCCESS);
    // rfind from position 0 is a starts-with test. The length after the last semicolon is left
    // out, as it changes with the description.
    EXPECT_EQ(std::string(url).rfind("Local:Mock_remote.xml;100000;", 0), 0u) << url;
    uint32_t width = 0;
    // GenTL sizes go in as capacity and come back as the length used, so size is set again before
    // a call that reads it.
    size = 4;
    ASSERT_EQ(lib->fn<PGCReadPort>("GCReadPort")(remote, 0x100, &width, &size), GC_ERR_SUCCESS);
    EXPECT_EQ(width, 8u);

    DS_HANDLE ds = nullptr;
    ASSERT_EQ(lib->fn<PDevOpenDataStream>("DevOpenDataStream")(dev, "Stream0", &ds), GC_ERR_SUCCESS);
    std::vector<uint8_t> memory(64);
    BUFFER_HANDLE buffer = nullptr;
    // The memory stays the test's own and must outlive the announcement. The 7 is a marker that is
    // never dereferenced; it has to come back in the event data.
    ASSERT_EQ(lib->fn<PDSAnnounceBuffer>("DSAnnounceBuffer")(ds, memory.data(), memory.size(), (void*)7, &buffer),
              GC_ERR_SUCCESS);
    ASSERT_EQ(lib->fn<PDSQueueBuffer>("DSQueueBuffer")(ds, buffer), GC_ERR_SUCCESS);
    EVENT_HANDLE newBuffer = nullptr;
    ASSERT_EQ(lib->fn<PGCRegisterEvent>("GCRegisterEvent")(ds, EVENT_NEW_BUFFER, &newBuffer), GC_ERR_SUCCESS);
    EXPECT_EQ(control.frame(Json::Value(Json::objectValue)), 0) << "no frame before the start";
    ASSERT_EQ(lib->fn<PDSStartAcquisition>("DSStartAcquisition")(ds, 0, GENTL_INFINITE), GC_ERR_SUCCESS);

    Json::Value frame;
    frame["width"] = 8;
    frame["height"] = 4;
    frame["ramp"] = true;
    frame["bytes"] = 40;
    Json::Value chunk;
    // The image takes 8 x 4 = 32 bytes, so the chunk fills bytes 32 to 39 of the 40 delivered.
    chunk["id"] = 0xA000001;
    chunk["offset"] = 32;
    chunk["length"] = 8;
    frame["chunks"].append(chunk);
    ASSERT_EQ(control.frame(frame), 1);
    EVENT_NEW_BUFFER_DATA data{};
    size = sizeof data;
    ASSERT_EQ(lib->fn<PEventGetData>("EventGetData")(newBuffer, &data, &size, 1000), GC_ERR_SUCCESS);
    EXPECT_EQ(data.BufferHandle, buffer);
    EXPECT_EQ(data.pUserPointer, (void*)7);
    // Byte 33 lies past the 32 image bytes, so the ramp runs on through the chunk. The vector
    // started as zeros, so 33 must come from the frame.
    EXPECT_EQ(memory[33], 33);
    size_t filled = 0;
    size = sizeof filled;
    EXPECT_EQ(lib->fn<PDSGetBufferInfo>("DSGetBufferInfo")(ds, buffer, BUFFER_INFO_SIZE_FILLED, &type, &filled, &size),
              GC_ERR_SUCCESS);
    EXPECT_EQ(filled, 40u);
    size_t chunks = 0;
    // A null array asks just for the number of chunks.
    ASSERT_EQ(lib->fn<PDSGetBufferChunkData>("DSGetBufferChunkData")(ds, buffer, nullptr, &chunks), GC_ERR_SUCCESS);
    EXPECT_EQ(chunks, 1u);

    // A device event reaches its reader; a kill ends a wait.
    EVENT_HANDLE remoteEvent = nullptr;
    ASSERT_EQ(lib->fn<PGCRegisterEvent>("GCRegisterEvent")(dev, EVENT_REMOTE_DEVICE, &remoteEvent), GC_ERR_SUCCESS);
    EXPECT_TRUE(control.event("0102030405"));
    uint8_t event[16] = {};
    size = sizeof event;
    ASSERT_EQ(lib->fn<PEventGetData>("EventGetData")(remoteEvent, event, &size, 1000), GC_ERR_SUCCESS);
    EXPECT_EQ(size, 5u);
    EXPECT_EQ(event[4], 5);
    // The kill may come before or during the wait below; both orders must give GC_ERR_ABORT. No
    // frame is sent here, so nothing else would end the infinite wait.
    std::thread killer([&] { lib->fn<PEventKill>("EventKill")(newBuffer); });
    size = sizeof data;
    // EXPECT rather than ASSERT: returning early would destroy a thread not yet joined, which
    // terminates the process.
    EXPECT_EQ(lib->fn<PEventGetData>("EventGetData")(newBuffer, &data, &size, GENTL_INFINITE), GC_ERR_ABORT);
    killer.join();

    // A queued buffer cannot be revoked; a flushed one can.
    ASSERT_EQ(lib->fn<PDSQueueBuffer>("DSQueueBuffer")(ds, buffer), GC_ERR_SUCCESS);
    EXPECT_EQ(lib->fn<PDSStopAcquisition>("DSStopAcquisition")(ds, 0), GC_ERR_SUCCESS);
    void* revoked = nullptr;
    EXPECT_EQ(lib->fn<PDSRevokeBuffer>("DSRevokeBuffer")(ds, buffer, &revoked, nullptr), GC_ERR_BUSY);
    EXPECT_EQ(lib->fn<PDSFlushQueue>("DSFlushQueue")(ds, ACQ_QUEUE_ALL_DISCARD), GC_ERR_SUCCESS);
    EXPECT_EQ(lib->fn<PDSRevokeBuffer>("DSRevokeBuffer")(ds, buffer, &revoked, nullptr), GC_ERR_SUCCESS);
    EXPECT_EQ(revoked, memory.data());
    EXPECT_EQ(lib->fn<PDSClose>("DSClose")(ds), GC_ERR_SUCCESS);
    EXPECT_EQ(lib->fn<PDevClose>("DevClose")(dev), GC_ERR_SUCCESS);

    const auto starts = control.callsOf("DSStartAcquisition");
    ASSERT_EQ(starts.size(), 1u);
    // The log shows the flags, the frame count GENTL_INFINITE as all ones, and the result; the
    // stream handle is not part of it.
    EXPECT_EQ(starts[0], "DSStartAcquisition(0, 0xffffffffffffffff) = 0");
}

TEST_F(MockProducerTest, InjectedFaultsHitTheCallsTheyName)
{
    // With nth 2 and count 1 the first call succeeds, the second fails and the third succeeds
    // again. SetUp does not call IFGetDeviceID, so the count starts with this test's own calls.
    control.addFault("IFGetDeviceID", GC_ERR_IO, /*nth*/ 2, /*count*/ 1);
    char id[64];
    size_t size = sizeof id;
    EXPECT_EQ(lib->fn<PIFGetDeviceID>("IFGetDeviceID")(iface, 0, id, &size), GC_ERR_SUCCESS);
    size = sizeof id;
    EXPECT_EQ(lib->fn<PIFGetDeviceID>("IFGetDeviceID")(iface, 0, id, &size), GC_ERR_IO);
    size = sizeof id;
    EXPECT_EQ(lib->fn<PIFGetDeviceID>("IFGetDeviceID")(iface, 0, id, &size), GC_ERR_SUCCESS);
}

TEST(MockProducerVariants, EachVariantLacksItsExport)
{
    qeltest::TempDir folder{"mockcti"};
    const struct {
        const char* variant;
        const char* missing;
    } cases[] = {{"MockGenTLNoEventFlush.cti", "EventFlush"}, {"MockGenTLNoGCGetInfo.cti", "GCGetInfo"}};
    for (const auto& c : cases) {
        mockcti::install(folder.path(), c.variant, Json::Value(Json::objectValue), c.variant);
        Loaded lib((folder / c.variant).string());
        ASSERT_NE(lib.handle, nullptr);
        EXPECT_EQ(::dlsym(lib.handle, c.missing), nullptr) << c.variant;
        // Finding GCInitLib shows that lookup works on this handle, so the null above means a
        // missing export and not a bad load.
        EXPECT_NE(::dlsym(lib.handle, "GCInitLib"), nullptr) << c.variant;
    }
}

} // namespace
