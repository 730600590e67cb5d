// What the export frame makes of each kind of failure a module operation throws, and of camera statuses.
#include "ExportsFixture.h"

#include <functional>
#include <new>
#include <stdexcept>

namespace exportstest {
namespace {

// A module whose port operations and event throw what the test sets, or whose port read answers a status.
class ThrowingModule : public gentltest::StubPortModule {
public:
    // An event whose GetInfo runs the owner's failure, which brings the exception into an export
    // that takes an event handle. It keeps a reference to the module that contains it, so the two
    // live and end together.
    class Event : public CEventObj {
    public:
        explicit Event(ThrowingModule& owner) : m_owner(owner) {}
        bool GetData(void*, size_t*, uint64_t) override { return false; }
        void GetInfo(EVENT_INFO_CMD, INFO_DATATYPE*, void*, size_t*) override { m_owner.failure(); }
        void GetDataInfo(const void*, size_t, EVENT_DATA_INFO_CMD, INFO_DATATYPE*, void*, size_t*) override {}
        void Flush() override {}

    private:
        ThrowingModule& m_owner;
    };

    // Throws if a failure is set and otherwise returns portResult, so one module serves both the
    // exception test and the camera status test.
    int64_t ReadPort(uint64_t, void*, size_t*) override
    {
        // The status test leaves failure empty, and calling an empty std::function would itself
        // throw. GetInfo and GetPortInfo have no such check and need failure to be set.
        if (failure)
            failure();
        return portResult;
    }
    void GetPortInfo(PORT_INFO_CMD, INFO_DATATYPE*, void*, size_t*) override { failure(); }
    // Handles are untyped pointers, so the cast fixes which address is handed out: that of the
    // CEventObj base. The event type is ignored, so any type gets the same event.
    void RegisterEvent(EVENT_TYPE, EVENT_HANDLE* phEvent) override { *phEvent = static_cast<CEventObj*>(&event); }

    std::function<void()> failure;
    int64_t portResult = 0;
    // Only stores the reference, so passing the module while it is still being constructed does no
    // harm.
    Event event{*this};
};

// One exception and what must come of it on both paths. The two code columns differ only for
// bad_alloc.
struct MappingCase {
    const char* what;
    std::function<void()> failure;
    GC_ERROR standard; // the standard catch clauses
    GC_ERROR port;     // the port exports' clauses
    bool recorded;     // the text becomes the last error
};

class ExceptionMappingTest : public ExportsFixture {
protected:
    void SetUp() override
    {
        ExportsFixture::SetUp();
        m_device = OpenDevice(0);
        // Registers the module as a stream of an open device, so that the exports accept its
        // handle and pass their calls on to it.
        CLibraryController::Instance().AddDataStream(m_device, "DS9", m_module);
        ASSERT_EQ(GCRegisterEvent(ModuleHandle(m_module.get()), EVENT_ERROR, &m_event), GC_ERR_SUCCESS);
    }

    // EventGetInfo reaches Event::GetInfo, which throws the failure that the test has set.
    GC_ERROR ThroughStandardFrame()
    {
        INFO_DATATYPE type;
        char buffer[8];
        size_t size = sizeof buffer;
        return EventGetInfo(m_event, EVENT_EVENT_TYPE, &type, buffer, &size);
    }
    // GCReadPort reaches ReadPort, which throws or returns a status. The buffer's contents do not
    // matter.
    GC_ERROR ThroughPortFrame()
    {
        char buffer[4];
        size_t size = sizeof buffer;
        return GCReadPort(ModuleHandle(m_module.get()), 0, buffer, &size);
    }

    std::shared_ptr<ThrowingModule> m_module = std::make_shared<ThrowingModule>();
    DEV_HANDLE m_device = nullptr;
    EVENT_HANDLE m_event = nullptr;
};

TEST_F(ExceptionMappingTest, EachKindOfFailureGivesItsCodeAndOnlyRuntimeErrorsAreRecorded)
{
    // The text of a runtime_error picks the code. "Invalid and not implemented" gives the invalid
    // handle, so that fragment is matched first; "invalid value" gives the general error, so case
    // counts. The out_of_range and invalid_argument rows are logic errors: they give the general
    // error whatever their text says, and leave the last error alone.
    const MappingCase cases[] = {
        {"out_of_range", [] { throw std::out_of_range("Register 10 is not available."); }, GC_ERR_ERROR, GC_ERR_ERROR,
         false},
        {"Invalid", [] { throw std::runtime_error("Invalid Memory Buffer"); }, GC_ERR_INVALID_HANDLE,
         GC_ERR_INVALID_HANDLE, true},
        {"both fragments", [] { throw std::runtime_error("Invalid and not implemented"); }, GC_ERR_INVALID_HANDLE,
         GC_ERR_INVALID_HANDLE, true},
        {"not implemented", [] { throw std::runtime_error("Feature not implemented"); }, GC_ERR_NOT_IMPLEMENTED,
         GC_ERR_NOT_IMPLEMENTED, true},
        {"Unable to find", [] { throw std::runtime_error("Unable to find device  X"); }, GC_ERR_INVALID_ID,
         GC_ERR_INVALID_ID, true},
        {"Device already open", [] { throw std::runtime_error("Device already open"); }, GC_ERR_RESOURCE_IN_USE,
         GC_ERR_RESOURCE_IN_USE, true},
        {"Device not available", [] { throw std::runtime_error("Device not available"); }, GC_ERR_NOT_AVAILABLE,
         GC_ERR_NOT_AVAILABLE, true},
        {"Device access denied", [] { throw std::runtime_error("Device access denied"); }, GC_ERR_ACCESS_DENIED,
         GC_ERR_ACCESS_DENIED, true},
        {"Data stream already open", [] { throw std::runtime_error("Data stream already open"); },
         GC_ERR_RESOURCE_IN_USE, GC_ERR_RESOURCE_IN_USE, true},
        {"lower-case invalid", [] { throw std::runtime_error("invalid value"); }, GC_ERR_ERROR, GC_ERR_ERROR, true},
        {"logic_error", [] { throw std::invalid_argument("URL Index 1 is out of range"); }, GC_ERR_ERROR, GC_ERR_ERROR,
         false},
        {"gentl_exception", [] { throw buffer_too_small_exception("Prepared buffer is too small."); },
         GC_ERR_BUFFER_TOO_SMALL, GC_ERR_BUFFER_TOO_SMALL, false},
        {"bad_alloc", [] { throw std::bad_alloc(); }, GC_ERR_ERROR, GC_ERR_INVALID_HANDLE, false},
        {"not an exception", [] { throw 42; }, GC_ERR_ERROR, GC_ERR_ERROR, false},
    };
    for (const MappingCase& c : cases) {
        m_module->failure = c.failure;
        MarkLastError();
        EXPECT_EQ(ThroughStandardFrame(), c.standard) << c.what;
        EXPECT_EQ(ReadLastError().text != "marker", c.recorded) << c.what;
        // Marked again because the first call may have replaced the marker; without this, the
        // second check would see the text of the first.
        MarkLastError();
        EXPECT_EQ(ThroughPortFrame(), c.port) << c.what;
        EXPECT_EQ(ReadLastError().text != "marker", c.recorded) << c.what;
    }
}

TEST_F(ExceptionMappingTest, CameraStatusesOfAPortReadAreMappedAndRecordedByName)
{
    // A camera status comes back from the read as a negative number: -0x8003 stands for status
    // 0x8003. The last row has no code of its own and falls to the general error. In each row the
    // recorded text is the name of the returned code.
    const struct {
        int64_t result;
        GC_ERROR code;
        const char* text;
    } cases[] = {
        {-0x8003, GC_ERR_INVALID_ADDRESS, "GC_ERR_INVALID_ADDRESS"},
        {-0x8006, GC_ERR_ACCESS_DENIED, "GC_ERR_ACCESS_DENIED"},
        {-0x8001, GC_ERR_ERROR, "GC_ERR_ERROR"},
    };
    for (const auto& c : cases) {
        m_module->portResult = c.result;
        EXPECT_EQ(ThroughPortFrame(), c.code);
        const LastError error = ReadLastError();
        EXPECT_EQ(error.code, c.code);
        EXPECT_EQ(error.text, c.text);
    }
    // A positive result is not a status; 4 equals the size of the buffer that was asked for, and
    // the read succeeds.
    m_module->portResult = 4;
    EXPECT_EQ(ThroughPortFrame(), GC_ERR_SUCCESS);
}

} // namespace
} // namespace exportstest
