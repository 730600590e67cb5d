// The port functions: register access and self-description of every module's port and of the camera's
// remote-device port.
#include "TLIClient.h"

#include "LastError.h"

#include <cstring>

namespace GenTL {

namespace {

// Lets RunStacked serve both stacked functions: it selects ReadPort or WritePort for the entries,
// and the writability check is made for Write alone.
enum class Direction { Read, Write };

// The checks of a single register access, in the order the read and the write make them; the port to use.
std::shared_ptr<ICommonBase> PortForAccess(PORT_HANDLE hPort, const void* pBuffer, size_t* piSize)
{
    // The size pointer is checked before the handle, the opposite of PortForInfo. The order
    // decides which error a caller sees when several arguments are wrong, so swapping lines
    // changes visible behaviour.
    tli::RequireParameter(piSize, "piSize");
    tli::RequireSizeForBuffer(piSize, pBuffer, "piSize", "pBuffer");
    tli::RequireHandle(hPort, "hPort");
    return tli::PortOf(hPort);
}

// The checks of a typed information query; the port to ask.
std::shared_ptr<ICommonBase> PortForInfo(PORT_HANDLE hPort, INFO_DATATYPE* piType, const void* pBuffer, size_t* piSize)
{
    // Here the handle comes first, then the size, and piType last. The port is looked up after the
    // arguments have passed, so a stale handle is reported only when the rest is in order.
    tli::RequireHandle(hPort, "hPort");
    tli::RequireParameter(piSize, "piSize");
    tli::RequireSizeForBuffer(piSize, pBuffer, "piSize", "pBuffer");
    tli::RequireParameter(piType, "piType");
    return tli::PortOf(hPort);
}

// One stacked access; the entries before a failing one stay done, and the count says how many that were.
tli::Outcome RunStacked(Direction direction, PORT_HANDLE hPort, PORT_REGISTER_STACK_ENTRY* pEntries,
                        size_t* piNumEntries)
{
    size_t done = 0;
    // Computed before the null check of piNumEntries further down, because the guard below also
    // runs when that check throws and must not write through a null pointer.
    bool reportCount = piNumEntries != nullptr;
    // Writes the count in its destructor, so an early return, an exception and the normal end are
    // all covered. It refers to done and reportCount rather than copying them, and so sees their
    // final values; both must be declared before it to outlive it. Example: with 5 entries and the
    // third failing, done is 2 and *piNumEntries becomes 2.
    struct ReportCount {
        size_t* target;
        const size_t& done;
        const bool& report;
        ~ReportCount()
        {
            if (report)
                *target = done;
        }
    } reportCountOnExit{piNumEntries, done, reportCount};

    // The guard is already armed, so when one of these checks throws, a non-null piNumEntries
    // receives 0.
    tli::RequireHandle(hPort, "hPort");
    tli::RequireParameter(pEntries, "pEntries");
    tli::RequireParameter(piNumEntries, "piNumEntries");
    if (direction == Direction::Write) {
        // Checked once for the whole stack, before the first entry is written, so a port refused
        // here has had no register changed.
        const GC_ERROR writable = tli::Controller().CheckPortWritable(hPort);
        if (writable != GC_ERR_SUCCESS) {
            std::shared_ptr<ICommonBase> port = tli::Controller().GetDevicePort(hPort);
            // A denied access is passed on as it stands. For another failure the port itself is
            // asked, so that a port that cannot be written gets the more precise exception.
            if (writable != GC_ERR_ACCESS_DENIED && port) {
                // Starts at 0, so a port that returns without filling in the answer counts as not
                // writable.
                bool8_t canWrite = 0;
                size_t size = sizeof canWrite;
                INFO_DATATYPE type = 0;
                port->GetPortInfo(PORT_INFO_ACCESS_WRITE, &type, &canWrite, &size);
                if (!canWrite)
                    throw access_exception(
                        FormatString("The device port specified by hPort is not writable: hPort = 0x%p.", hPort));
            }
            // Switches the guard off: on this path the caller's count keeps its input value,
            // whereas the access exception above leaves it at 0.
            reportCount = false;
            return tli::ReturnAtOnce(writable);
        }
    }
    std::shared_ptr<ICommonBase> port = tli::PortOf(hPort);
    // Read before the loop, since the guard later overwrites the same variable with the result. A
    // count of 0 skips the loop and succeeds.
    const size_t count = *piNumEntries;
    for (size_t i = 0; i < count; ++i) {
        PORT_REGISTER_STACK_ENTRY entry;
        // The entry type is packed in the GenTL interface, so an array element may be misaligned.
        // Working on a local copy avoids that, and the separate size below gives the port a proper
        // size_t to update.
        std::memcpy(&entry, &pEntries[i], sizeof entry);
        size_t size = entry.Size;
        const int64_t result = direction == Direction::Read ? port->ReadPort(entry.Address, entry.pBuffer, &size)
                                                            : port->WritePort(entry.Address, entry.pBuffer, &size);
        // Copied back before the result is examined, so the failing entry also shows the size the
        // port reported for it.
        entry.Size = size;
        std::memcpy(&pEntries[i], &entry, sizeof entry);
        // A negative result is the failure; it ends the run before done is raised, so the failing
        // entry is not counted.
        if (result < 0)
            return tli::MapPortStatus(result);
        ++done;
    }
    return GC_ERR_SUCCESS;
}

} // namespace

GC_ERROR GCReadPort(PORT_HANDLE hPort, uint64_t iAddress, void* pBuffer, size_t* piSize)
{
    TLI_EXPORT;
    // The log shows the low 32 bits of the address: 0x100000010 appears as 0x10. The access itself
    // uses the full 64 bits.
    TLI_LOG(0, "Begin iAddress:0x%x", static_cast<unsigned>(iAddress));
    return tli::RunFrame(TLI_FRAME(0, "End return status:0x%x", &CLibraryController::CheckTLOpen, tli::Catches::Port),
                         [&]() -> tli::Outcome {
                             // The temporary shared pointer keeps the port alive until the access
                             // has finished. piSize is handed on, so the port can update the
                             // caller's variable directly.
                             const int64_t result =
                                 PortForAccess(hPort, pBuffer, piSize)->ReadPort(iAddress, pBuffer, piSize);
                             return result < 0 ? tli::MapPortStatus(result) : GC_ERR_SUCCESS;
                         });
}

GC_ERROR GCWritePort(PORT_HANDLE hPort, uint64_t iAddress, const void* pBuffer, size_t* piSize)
{
    TLI_EXPORT;
    TLI_LOG(0, "GCWritePort iAddress:0x%x", static_cast<unsigned>(iAddress));
    // Writing names CheckInitialized as its state check, where GCReadPort names CheckTLOpen. The
    // difference decides which status a call in the wrong library state gets.
    return tli::RunFrame(
        TLI_FRAME(0, "End return status:0x%x", &CLibraryController::CheckInitialized, tli::Catches::Port),
        [&]() -> tli::Outcome {
            const int64_t result = PortForAccess(hPort, pBuffer, piSize)->WritePort(iAddress, pBuffer, piSize);
            return result < 0 ? tli::MapPortStatus(result) : GC_ERR_SUCCESS;
        });
}

GC_ERROR GCGetPortURL(PORT_HANDLE hPort, char* sURL, size_t* piSize)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    return tli::RunFrame(TLI_FRAME(0, "End return 0x%x", &CLibraryController::CheckTLOpen, tli::Catches::Port),
                         [&]() -> tli::Outcome {
                             tli::RequireHandle(hPort, "hPort");
                             tli::RequireParameter(piSize, "piSize");
                             // Runs after the null check of piSize because it works on that
                             // pointer together with the text buffer.
                             tli::RequireSizeForBuffer(piSize, sURL, "piSize", "sURL");
                             tli::PortOf(hPort)->GetPortURL(sURL, piSize);
                             return GC_ERR_SUCCESS;
                         });
}

GC_ERROR GCGetPortInfo(PORT_HANDLE hPort, PORT_INFO_CMD iInfoCmd, INFO_DATATYPE* piType, void* pBuffer, size_t* piSize)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    return tli::RunFrame(
        TLI_FRAME(0, "End return 0x%x", &CLibraryController::CheckTLOpen, tli::Catches::Port), [&]() -> tli::Outcome {
            // The four pointers are vetted by PortForInfo before the port sees them; what the port
            // rejects itself has to come as an exception, as success is returned next.
            PortForInfo(hPort, piType, pBuffer, piSize)->GetPortInfo(iInfoCmd, piType, pBuffer, piSize);
            return GC_ERR_SUCCESS;
        });
}

GC_ERROR GCGetNumPortURLs(PORT_HANDLE hPort, uint32_t* piNumURLs)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    return tli::RunFrame(TLI_FRAME(0, "End return 0x%x", &CLibraryController::CheckTLOpen, tli::Catches::Port),
                         [&]() -> tli::Outcome {
                             tli::RequireHandle(hPort, "hPort");
                             tli::RequireParameter(piNumURLs, "piNumURLs");
                             tli::PortOf(hPort)->GetNumPortURLs(piNumURLs);
                             return GC_ERR_SUCCESS;
                         });
}

GC_ERROR GCGetPortURLInfo(PORT_HANDLE hPort, uint32_t iURLIndex, URL_INFO_CMD iInfoCmd, INFO_DATATYPE* piType,
                          void* pBuffer, size_t* piSize)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    return tli::RunFrame(
        TLI_FRAME(0, "End return 0x%x", &CLibraryController::CheckInitialized, tli::Catches::Port),
        [&]() -> tli::Outcome {
            PortForInfo(hPort, piType, pBuffer, piSize)->GetPortURLInfo(iURLIndex, iInfoCmd, piType, pBuffer, piSize);
            return GC_ERR_SUCCESS;
        });
}

GC_ERROR GCReadPortStacked(PORT_HANDLE hPort, PORT_REGISTER_STACK_ENTRY* pEntries, size_t* piNumEntries)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    // The lambda returns RunStacked's outcome unchanged, so the partial count is already stored
    // when the frame receives the status.
    return tli::RunFrame(
        TLI_FRAME(0, "End return status:0x%x", &CLibraryController::CheckInitialized, tli::Catches::Port),
        [&]() { return RunStacked(Direction::Read, hPort, pEntries, piNumEntries); });
}

GC_ERROR GCWritePortStacked(PORT_HANDLE hPort, PORT_REGISTER_STACK_ENTRY* pEntries, size_t* piNumEntries)
{
    TLI_EXPORT;
    TLI_LOG(0, "Begin");
    return tli::RunFrame(
        TLI_FRAME(0, "End return status:0x%x", &CLibraryController::CheckInitialized, tli::Catches::Port),
        [&]() { return RunStacked(Direction::Write, hPort, pEntries, piNumEntries); });
}

} // namespace GenTL
