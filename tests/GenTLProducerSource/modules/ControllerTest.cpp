/*
 * Drives the library controller over stub devices and a fake engine, from initialisation to the
 * closing of the whole tree. Most tests start from OpenLibrary, which builds a system, an
 * interface and two devices with their ports, streams, buffers and events, and enters them in the
 * controller's registries. The tests then look up handles, remove parts and check that the entries
 * below a removed part go with it. Weak pointers and live counts show whether an object is really
 * gone or still pinned by a call. The cascade tests close everything while other threads wait on
 * events.
 */
#include "EventWait.h"
#include "InterfaceFixture.h"
#include "LastError.h"
#include "LibraryController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace GenTL;
using namespace gentltest;
using namespace std::chrono_literals;

namespace {

// A library opened as the exports open it: system, interface, two devices with a port and a stream each, every
// handle registered, and error and new-buffer events registered on devices and streams.
class ControllerTest : public ::testing::Test {
protected:
    // The table name has to be set before a device is opened, because opening takes a number from
    // that table. With the process id in the name, test processes running side by side do not take
    // each other's numbers.
    void SetUp() override
    {
        SetDeviceNumberTableName(m_table);
        engine.cameras = TwoCameras();
    }
    void TearDown() override
    {
        // Closing comes first, so that devices still open give their numbers back while the test's
        // own table is in use. The unlink comes last: named shared memory would otherwise outlast
        // the process.
        controller.CloseLib();
        SetDeviceNumberTableName("__GEVTLVYK_DEVICEID__");
        qelplatform::SharedMemory::unlinkName(m_table);
    }
    // What a test remembers of one opened device. The raw handles serve as lookup keys and may be
    // passed to the controller after the object is gone, but must not be dereferenced then. The
    // weak pointers watch the objects without keeping them alive, which is what lets a test see
    // them expire.
    struct Opened {
        const void* handle = nullptr;
        std::weak_ptr<StubDevice> device;
        const void* port = nullptr;
        const void* stream = nullptr;
        std::weak_ptr<StubStream> weakStream;
        const void* buffer = nullptr;
        const void* errorEvent = nullptr;
        const void* streamEvent = nullptr;
    };

    // Appends to devices, so a test that calls it again must close the system and clear the list
    // first. A failed ASSERT leaves only this function and the calling test goes on, which is why
    // a caller may want to check the number of devices before indexing.
    void OpenLibrary()
    {
        controller.SetInitialized();
        TL_HANDLE systemHandle = nullptr;
        controller.OpenSystem()->Open(&systemHandle);
        std::shared_ptr<CTL> system = controller.GetSystem();
        std::shared_ptr<CInterface> iface = system->OpenInterface("GigE Interface");
        ASSERT_EQ(controller.AddInterface("GigE Interface", iface, &ifaceHandle), GC_ERR_SUCCESS);
        // The list must be filled before devices can be asked for by index below.
        iface->UpdateDeviceList(nullptr, 200);
        for (uint32_t i = 0; i < 2; ++i) {
            std::string id;
            iface->GetDeviceID(i, id);
            // OpenDevice gives a weak pointer. Locking it pins the device for this iteration only;
            // after that the interface keeps it alive.
            auto device =
                std::static_pointer_cast<StubDevice>(iface->OpenDevice(id.c_str(), DEVICE_ACCESS_CONTROL).lock());
            ASSERT_TRUE(device);
            Opened d;
            d.handle = ModuleHandle(device.get());
            d.device = device;
            // Parents are registered before what hangs below them: the device under its interface,
            // then port and stream under the device, then buffer and events. AddEvent, for one,
            // refuses a module the registry does not know.
            controller.AddDevice(ifaceHandle, device);
            controller.AddDevicePort(d.handle, device->port);
            d.port = device->port.get();
            std::shared_ptr<StubStream> stream = device->OpenStream();
            controller.AddDataStream(d.handle, "DS0", stream);
            d.stream = ModuleHandle(stream.get());
            d.weakStream = stream;
            auto buffer = std::make_shared<StubBuffer>();
            // The stream's own list keeps the buffer alive once the local pointer goes out of
            // scope.
            stream->buffers.push_back(buffer);
            controller.AddBuffer(d.stream, BufferEntry{buffer.get(), buffer.get(), nullptr, 64, buffer});
            d.buffer = buffer.get();
            // One variable serves both registrations, so each handle is stored in d before the
            // next call overwrites it.
            EVENT_HANDLE event = nullptr;
            device->RegisterEvent(EVENT_ERROR, &event);
            ASSERT_TRUE(controller.AddEvent(event, d.handle, EVENT_ERROR));
            d.errorEvent = event;
            stream->RegisterEvent(EVENT_NEW_BUFFER, &event);
            ASSERT_TRUE(controller.AddEvent(event, d.stream, EVENT_NEW_BUFFER));
            d.streamEvent = event;
            devices.push_back(d);
        }
    }

    // Members are destroyed in reverse order, so the controller goes before the factory and the
    // engine declared above it.
    FakeGevEngine engine;
    StubDeviceFactory factory;
    CLibraryController controller;
    IF_HANDLE ifaceHandle = nullptr;
    std::vector<Opened> devices;

private:
    std::string m_table = "__QELTEST_CTRL_" + std::to_string(getpid()) + "__";
};

} // namespace

TEST_F(ControllerTest, StateChecksRecordTheirFailures)
{
    // Before initialisation both checks give the same code, and the recorded text is the name of
    // that code.
    EXPECT_EQ(controller.CheckInitialized(), GC_ERR_NOT_INITIALIZED);
    GC_ERROR code = 0;
    std::string text;
    ASSERT_TRUE(GetLastErrorRecord(code, text));
    EXPECT_EQ(code, GC_ERR_NOT_INITIALIZED);
    EXPECT_EQ(text, "GC_ERR_NOT_INITIALIZED");
    EXPECT_EQ(controller.CheckTLOpen(), GC_ERR_NOT_INITIALIZED);

    controller.SetInitialized();
    EXPECT_EQ(controller.CheckInitialized(), GC_ERR_SUCCESS);
    // Once the library is initialised, a missing system counts as an invalid handle instead.
    EXPECT_EQ(controller.CheckTLOpen(), GC_ERR_INVALID_HANDLE);
    ASSERT_TRUE(GetLastErrorRecord(code, text));
    EXPECT_EQ(text, "GC_ERR_INVALID_HANDLE");
    controller.OpenSystem();
    EXPECT_EQ(controller.CheckTLOpen(), GC_ERR_SUCCESS);
    EXPECT_EQ(controller.CheckInterfaceOpen(), GC_ERR_INVALID_HANDLE) << "no interface registered yet";
    // The false is no sign of a failed close: the library is no longer initialised afterwards.
    EXPECT_FALSE(controller.CloseLib());
    EXPECT_EQ(controller.CheckInitialized(), GC_ERR_NOT_INITIALIZED);
}

TEST_F(ControllerTest, ExceptionTextsMapToCodes)
{
    // The code is chosen from the text alone, and case matters: "Invalid" gives an invalid handle,
    // while the lower-case spelling falls through to the general error. A text that fits two rules
    // shows their order, as "Invalid: not implemented" maps to the invalid handle.
    const struct {
        const char* text;
        GC_ERROR code;
    } cases[] = {
        {"Invalid Memory Buffer", GC_ERR_INVALID_HANDLE},
        {"Invalid: not implemented", GC_ERR_INVALID_HANDLE},
        {"Stream info command 11 not implemented.", GC_ERR_NOT_IMPLEMENTED},
        {"Unable to find device  M1", GC_ERR_INVALID_ID},
        {"Device already open", GC_ERR_RESOURCE_IN_USE},
        {"Device not available or invalid id", GC_ERR_NOT_AVAILABLE},
        {"Device access denied", GC_ERR_ACCESS_DENIED},
        {"Data stream already open", GC_ERR_RESOURCE_IN_USE},
        {"invalid in lower case", GC_ERR_ERROR},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(controller.MapExceptionText(std::runtime_error(c.text)), c.code) << c.text;
        GC_ERROR code = 0;
        std::string text;
        ASSERT_TRUE(GetLastErrorRecord(code, text));
        EXPECT_EQ(text, c.text);
    }
}

TEST_F(ControllerTest, AnInterfaceIsRegisteredOnce)
{
    controller.SetInitialized();
    auto iface = controller.OpenSystem()->OpenInterface("GigE");
    IF_HANDLE first = nullptr;
    EXPECT_EQ(controller.AddInterface("GigE Interface", iface, &first), GC_ERR_SUCCESS);
    IF_HANDLE second = nullptr;
    // The second attempt fails but still hands out the handle of the first registration, so the
    // caller can go on with it.
    EXPECT_EQ(controller.AddInterface("GigE Interface", iface, &second), GC_ERR_RESOURCE_IN_USE);
    EXPECT_EQ(second, first);
    EXPECT_EQ(controller.GetNumInterfaces(), 1u);
    controller.RemoveInterface(reinterpret_cast<void*>(0x1234));
    EXPECT_EQ(controller.GetNumInterfaces(), 1u) << "an unknown handle changes nothing";
    EXPECT_EQ(controller.GetInterface(first), iface);
    EXPECT_EQ(controller.GetInterface(nullptr), nullptr);
}

TEST_F(ControllerTest, RegistryFindsEveryHandleAndPinsIt)
{
    OpenLibrary();
    ASSERT_EQ(devices.size(), 2u);
    const Opened& d = devices[0];
    // The out parameter receives the parent's handle: the interface for a device, the device for a
    // stream.
    const void* ifaceOut = nullptr;
    EXPECT_TRUE(controller.IsDeviceHandle(d.handle, &ifaceOut));
    EXPECT_EQ(ifaceOut, ifaceHandle);
    const void* deviceOut = nullptr;
    EXPECT_TRUE(controller.IsDataStreamHandle(d.stream, &deviceOut));
    EXPECT_EQ(deviceOut, d.handle);
    EXPECT_TRUE(controller.IsBufferHandle(d.stream, d.buffer));
    EXPECT_FALSE(controller.IsBufferHandle(devices[1].stream, d.buffer)) << "a buffer belongs to one stream";
    EXPECT_TRUE(controller.IsEventHandle(d.errorEvent));
    EXPECT_EQ(controller.GetModule(d.port).get(), d.port);
    EXPECT_EQ(controller.GetModule(ifaceHandle).get(), ifaceHandle);
    // The address belongs to no object, so the lookup has to compare it with registered handles
    // and not read through it.
    EXPECT_EQ(controller.GetModule(reinterpret_cast<void*>(0x10)), nullptr) << "never dereferenced";
    EXPECT_TRUE(controller.IsDeviceOpen(ifaceHandle, "Vendor:M1:S123@192.168.1.20"));
    EXPECT_FALSE(controller.IsDeviceOpen(ifaceHandle, "M1@00-11-22-33-44-55"));
    EXPECT_EQ(controller.GetNumDevices(), 2u);
    EXPECT_EQ(controller.GetNumDataStreams(), 2u);
    EXPECT_EQ(controller.GetNumBuffers(), 2u);

    // Starts at a value that is not the expected one, so the check below proves that GetEvent
    // wrote it.
    EVENT_TYPE type = -1;
    const void* module = nullptr;
    std::shared_ptr<CEventObj> event = controller.GetEvent(d.streamEvent, &module, &type);
    ASSERT_TRUE(event);
    EXPECT_EQ(type, EVENT_NEW_BUFFER);
    EXPECT_EQ(module, d.stream);
}

TEST_F(ControllerTest, ClosingOneDeviceTakesOnlyItsEntries)
{
    OpenLibrary();
    const Opened& gone = devices[0];
    const Opened& kept = devices[1];
    // The number is read before the close, for comparison with the engine's record. The inner
    // scope drops the strong pointer again; held any longer, it would keep the device alive and
    // the expiry check would fail.
    uint8_t number = 0;
    {
        const auto goneDevice = gone.device.lock();
        ASSERT_TRUE(goneDevice);
        number = goneDevice->GetDeviceNumber();
    }
    EXPECT_TRUE(controller.RemoveDevice(gone.handle));
    EXPECT_FALSE(controller.RemoveDevice(gone.handle));
    EXPECT_TRUE(gone.device.expired()) << "the interface dropped the device";
    EXPECT_TRUE(gone.weakStream.expired());
    // Exactly one close reaches the engine, although RemoveDevice was called twice.
    EXPECT_EQ(engine.closes, std::vector<uint8_t>{number});

    EXPECT_FALSE(controller.IsDeviceHandle(gone.handle));
    EXPECT_FALSE(controller.IsDataStreamHandle(gone.stream));
    EXPECT_FALSE(controller.IsBufferHandle(gone.stream, gone.buffer));
    EXPECT_FALSE(controller.IsEventHandle(gone.errorEvent));
    EXPECT_FALSE(controller.IsEventHandle(gone.streamEvent));
    EXPECT_EQ(controller.GetDevicePort(gone.port), nullptr);

    EXPECT_TRUE(controller.IsDeviceHandle(kept.handle));
    EXPECT_TRUE(controller.IsBufferHandle(kept.stream, kept.buffer));
    EXPECT_TRUE(controller.IsEventHandle(kept.streamEvent));
    EXPECT_EQ(controller.GetNumDevices(), 1u);
    EXPECT_EQ(StubDevice::live, 1);
}

TEST_F(ControllerTest, CloseSystemCascadesAndEndsEveryWait)
{
    OpenLibrary();
    std::vector<std::future<WaitOutcome>> waits;
    for (const Opened& d : devices) {
        for (const void* handle : {d.errorEvent, d.streamEvent}) {
            std::shared_ptr<CEventObj> event = controller.GetEvent(handle);
            ASSERT_TRUE(event);
            // The event is captured by value, so each waiting thread holds its own reference while
            // the system closes. Two devices with two events each give four waits.
            waits.push_back(std::async(std::launch::async, [event] {
                uint8_t buffer[64];
                size_t size = sizeof buffer;
                return WaitEvent(*event, buffer, &size, GENTL_INFINITE);
            }));
        }
    }
    // Only the first wait is checked to be blocked. Any other that gets going after the close must
    // still end with GC_ERR_ABORT.
    ASSERT_EQ(waits[0].wait_for(30ms), std::future_status::timeout);
    controller.CloseSystem();
    for (auto& wait : waits) {
        ASSERT_EQ(wait.wait_for(10s), std::future_status::ready);
        EXPECT_EQ(wait.get().result, GC_ERR_ABORT);
    }
    EXPECT_EQ(controller.GetNumInterfaces(), 0u);
    EXPECT_EQ(controller.GetNumDevices(), 0u);
    EXPECT_EQ(controller.GetNumDataStreams(), 0u);
    EXPECT_EQ(controller.GetNumBuffers(), 0u);
    EXPECT_FALSE(controller.IsEventHandle(devices[0].errorEvent));
    EXPECT_EQ(controller.GetSystem(), nullptr);
    // An event keeps its module alive, so these counts can reach 0 only after each get() above has
    // released its future and the event captured with it.
    EXPECT_EQ(StubDevice::live, 0);
    EXPECT_EQ(StubStream::live, 0);
    EXPECT_EQ(StubBuffer::live, 0);
    EXPECT_EQ(engine.closes.size(), 2u);
    EXPECT_TRUE(controller.IsInitialized()) << "TLClose leaves the library initialised";
    uint8_t number = 0;
    EXPECT_EQ(AllocateDeviceNumber(&number), 1) << "both numbers were given back";
    // The number taken for the check goes back, so the table is left without entries from this
    // test.
    ReleaseDeviceNumber(&number);
}

TEST_F(ControllerTest, ACallInFlightKeepsItsDeviceUntilItReturns)
{
    OpenLibrary();
    const Opened& d = devices[0];
    std::shared_ptr<CEventObj> event = controller.GetEvent(d.errorEvent);
    // Holds the waiter back until RemoveDevice has returned, so that it looks at the device after
    // the close and not during it.
    std::promise<void> closed;
    auto waiter = std::async(std::launch::async, [&, event] {
        uint8_t buffer[64];
        size_t size = sizeof buffer;
        const WaitOutcome outcome = WaitEvent(*event, buffer, &size, GENTL_INFINITE);
        closed.get_future().wait();
        // The device is closed and out of every registry, yet still alive for this call.
        const bool stillThere = !d.device.expired();
        return std::make_pair(outcome.result, stillThere);
    });
    // The wait must be under way before the device is removed, or no call would be in flight.
    ASSERT_EQ(waiter.wait_for(30ms), std::future_status::timeout);
    controller.RemoveDevice(d.handle);
    EXPECT_FALSE(controller.IsDeviceHandle(d.handle));
    closed.set_value();
    const auto [result, stillThere] = waiter.get();
    EXPECT_EQ(result, GC_ERR_ABORT);
    EXPECT_TRUE(stillThere);
    // The waiter's copy went with its future, so this is the last reference to the event, and
    // through it to the device.
    event.reset();
    EXPECT_TRUE(d.device.expired()) << "gone with the last call";
}

TEST_F(ControllerTest, CloseLibWithoutASystemLeavesTheRegistries)
{
    controller.SetInitialized();
    // An invented handle with an empty weak pointer is enough, as the entry is only counted here.
    controller.AddDevice(reinterpret_cast<void*>(0x1), std::weak_ptr<CDeviceModule>());
    // With no system there is no cascade: the device entry stays, yet the library no longer counts
    // as initialised.
    EXPECT_FALSE(controller.CloseLib());
    EXPECT_EQ(controller.GetNumDevices(), 1u);
    EXPECT_FALSE(controller.IsInitialized());
}

TEST_F(ControllerTest, RemoveEventTakesEveryMatchingEntry)
{
    OpenLibrary();
    const Opened& d = devices[0];
    auto stream = d.weakStream.lock();
    EVENT_HANDLE errorHandle = nullptr;
    // A second event on the same stream, of another type. The removal goes by type and module
    // together, so this one must survive.
    stream->RegisterEvent(EVENT_ERROR, &errorHandle);
    ASSERT_TRUE(controller.AddEvent(errorHandle, d.stream, EVENT_ERROR));
    controller.RemoveEvent(EVENT_NEW_BUFFER, d.stream);
    EXPECT_FALSE(controller.IsEventHandle(d.streamEvent));
    EXPECT_TRUE(controller.IsEventHandle(errorHandle));
    EXPECT_FALSE(controller.AddEvent(errorHandle, reinterpret_cast<void*>(0x99), EVENT_ERROR))
        << "an event of an unknown module is not recorded";
}

TEST_F(ControllerTest, PortWritableChecksTheDeviceAccess)
{
    OpenLibrary();
    EXPECT_EQ(controller.CheckPortWritable(devices[0].port), GC_ERR_SUCCESS);
    // A stream or interface handle is accepted as well as a port. A null handle throws, while an
    // unknown one only returns a code.
    EXPECT_EQ(controller.CheckPortWritable(devices[0].stream), GC_ERR_SUCCESS);
    EXPECT_EQ(controller.CheckPortWritable(ifaceHandle), GC_ERR_SUCCESS);
    EXPECT_EQ(controller.CheckPortWritable(reinterpret_cast<void*>(0x77)), GC_ERR_INVALID_HANDLE);
    EXPECT_THROW(controller.CheckPortWritable(nullptr), invalid_handle_exception);

    auto iface = controller.GetInterface(ifaceHandle);
    // The device has to be closed before it can be opened again with other access. The interface
    // is still open and its list unchanged, so index 0 names the same device.
    controller.RemoveDevice(devices[0].handle);
    std::string id;
    iface->GetDeviceID(0, id);
    auto device = std::static_pointer_cast<StubDevice>(iface->OpenDevice(id.c_str(), DEVICE_ACCESS_READONLY).lock());
    controller.AddDevice(ifaceHandle, device);
    controller.AddDevicePort(ModuleHandle(device.get()), device->port);
    // Read-only access is refused through the device's handle and through its port's alike.
    EXPECT_EQ(controller.CheckPortWritable(ModuleHandle(device.get())), GC_ERR_ACCESS_DENIED);
    EXPECT_EQ(controller.CheckPortWritable(device->port.get()), GC_ERR_ACCESS_DENIED);
}

// Lookups, pins and waits from several threads while the whole tree closes (run under the tsan preset too).
TEST_F(ControllerTest, ConcurrentLookupsDuringTheCascade)
{
    for (int round = 0; round < 5; ++round) {
        // OpenLibrary appends, so entries from the last round would otherwise stay in front and
        // the threads would pick closed devices.
        devices.clear();
        OpenLibrary();
        std::atomic<bool> stop{false};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                // t is captured by value because the loop goes on changing it. Threads 0 and 2
                // take the first device, 1 and 3 the second; with the choice of event below, the
                // four threads cover all four events.
                const Opened d = devices[t % 2];
                while (!stop) {
                    // The returned pointer pins the module while it is used. After the close the
                    // lookup gives null and the thread skips the call.
                    if (auto module = controller.GetModule(d.stream))
                        (void)module->GetParent();
                    (void)controller.IsBufferHandle(d.stream, d.buffer);
                    // The wait lasts 1 ms at most, so the thread soon looks at stop again.
                    if (auto event = controller.GetEvent(t < 2 ? d.errorEvent : d.streamEvent)) {
                        uint8_t buffer[64];
                        size_t size = sizeof buffer;
                        (void)WaitEvent(*event, buffer, &size, 1);
                    }
                    (void)controller.CheckInterfaceOpen();
                }
            });
        }
        std::this_thread::sleep_for(20ms);
        // stop is set only after the close, so lookups run before, during and after the cascade.
        controller.CloseSystem();
        stop = true;
        // Joined before the counts are checked, since a running thread may still pin a module.
        for (auto& thread : threads)
            thread.join();
        EXPECT_EQ(StubDevice::live, 0);
        EXPECT_EQ(controller.GetNumDevices(), 0u);
    }
}
