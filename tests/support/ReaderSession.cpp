/*
 * Drives a GenTL producer module as a client, so that tests can operate a reader through the same
 * interface as an application. Opening a session loads the module, finds the reader by serial
 * number, opens it and builds a GenApi node map from the description read through its remote port.
 * Feature access then goes through that map, while frames come from a data stream with its own
 * buffers and event. A grab needs an open reader, and frames need a started grab. Status reports
 * are shared by the sessions of the process; the other state belongs to the session's Impl.
 */
#include "qeltest/ReaderSession.h"

#include "qeltest/ChildProcess.h"
#include "qeltest/TempDir.h"

#include <gentl/GenTLExports.h>

#include <arpa/inet.h>
#include <dlfcn.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>

namespace qeltest {

using namespace GenTL;
using namespace std::chrono_literals;

namespace {

// The producer's camera status reports; its callback carries no context, so the reports are process-wide.
std::mutex g_statusMutex;
std::condition_variable g_statusCv;
// A growing history rather than a last state: waiting searches it and removes nothing, and
// clearStatus() empties it. Guarded by g_statusMutex.
std::vector<std::pair<uint32_t, int>> g_status; // address (network order), online

// Called by the producer, possibly on a thread of its own, hence the lock around the list that
// waitForStatus() reads.
void statusReport(uint32_t ip, int online)
{
    std::lock_guard<std::mutex> lock(g_statusMutex);
    g_status.emplace_back(ip, online);
    g_statusCv.notify_all();
}

// Reads a field at a byte offset, and gives zero when it does not fit entirely: in a 10-byte
// record a 4-byte field at offset 6 is read, one at offset 7 gives 0. The copy needs no alignment
// but swaps no bytes, so the host's byte order must match the record's.
template <class T> T le(const std::vector<uint8_t>& r, size_t offset)
{
    T v{};
    if (offset + sizeof v <= r.size())
        std::memcpy(&v, r.data() + offset, sizeof v);
    return v;
}

std::string describe(const GenICam::GenericException& e)
{
    return e.GetDescription();
}

// The node map's port: the producer's remote device port.
class RemotePort : public GenApi::CPortImpl {
public:
    // Holds the port handle without owning it; the device must stay open for as long as the node
    // map may use this object.
    RemotePort(PGCReadPort read, PGCWritePort write, PORT_HANDLE port) : m_read(read), m_write(write), m_port(port) {}

    void Read(void* buffer, int64_t address, int64_t length) override
    {
        size_t size = static_cast<size_t>(length);
        const GC_ERROR r = m_read(m_port, static_cast<uint64_t>(address), buffer, &size);
        // Thrown as a GenICam exception so that a failed transfer reaches callers the same way as
        // the node map's own errors; Impl::write() turns it into a reason text.
        if (r != GC_ERR_SUCCESS)
            throw GenICam::GenericException(("GCReadPort: " + std::to_string(r)).c_str(), __FILE__, __LINE__);
    }
    void Write(const void* buffer, int64_t address, int64_t length) override
    {
        size_t size = static_cast<size_t>(length);
        const GC_ERROR r = m_write(m_port, static_cast<uint64_t>(address), buffer, &size);
        if (r != GC_ERR_SUCCESS)
            throw GenICam::GenericException(("GCWritePort: " + std::to_string(r)).c_str(), __FILE__, __LINE__);
    }

private:
    PGCReadPort m_read;
    PGCWritePort m_write;
    PORT_HANDLE m_port;
};

} // namespace

uint32_t ReaderFrame::u32(const std::vector<uint8_t>& r, size_t offset)
{
    return le<uint32_t>(r, offset);
}

uint64_t ReaderFrame::u64(const std::vector<uint8_t>& r, size_t offset)
{
    return le<uint64_t>(r, offset);
}

float ReaderFrame::f32(const std::vector<uint8_t>& r, size_t offset)
{
    return le<float>(r, offset);
}

std::string ReaderFrame::text(const std::vector<uint8_t>& d)
{
    // The text field takes bytes 64 to 191, so a shorter record has no complete field and gives an
    // empty string.
    if (d.size() < 192)
        return {};
    const char* p = reinterpret_cast<const char*>(d.data() + 64);
    // The field may fill all 128 bytes without a terminating zero, so the length is bounded
    // instead of trusting one to be there.
    return std::string(p, strnlen(p, 128));
}

// One producer module per process, loaded from a copy of its own and never unloaded: a process that loads and
// unloads it again and again (with its thread-local storage) trips LeakSanitizer's exit check under load.
void* producerModule(std::string& error)
{
    static std::mutex mutex;
    static void* module = nullptr;
    // Static, so that the directory object lives as long as the module loaded from it.
    static std::unique_ptr<TempDir> home;
    std::lock_guard<std::mutex> lock(mutex);
    // A module stays null after a failed load, so a later call tries again; after a success each
    // caller shares the same handle.
    if (module)
        return module;
    home = std::make_unique<TempDir>("readerproducer");
    std::filesystem::copy_file(binPath("GEVTLVYK.cti"), *home / "GEVTLVYK.cti");
    // RTLD_NOW makes an unresolved function fail here instead of at its first call, RTLD_LOCAL
    // keeps the module's symbols from serving later loaded libraries, and RTLD_NODELETE keeps it
    // mapped even if something closes the handle.
    module = dlopen((*home / "GEVTLVYK.cti").c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (!module) {
        const char* why = dlerror();
        error = why ? why : "dlopen failed";
    }
    return module;
}

// Owns the handles of one session and the order in which they are given back: stream, node map,
// port, device, then interfaces, system and library.
class ReaderSession::Impl {
public:
// The list is expanded twice, once to declare a member and once to look it up, so a new export is
// added here alone. X(TLOpen) becomes the member "PTLOpen TLOpen" and then a dlsym for "TLOpen".
// The name must therefore match both the exported symbol and the header's pointer type without its
// P.
#define QEL_SESSION_EXPORTS(X)                                                                                         \
    X(GCInitLib)                                                                                                       \
    X(GCCloseLib)                                                                                                      \
    X(GCReadPort)                                                                                                      \
    X(GCWritePort)                                                                                                     \
    X(GCGetPortURL)                                                                                                    \
    X(GCRegisterEvent)                                                                                                 \
    X(GCUnregisterEvent)                                                                                               \
    X(EventGetData)                                                                                                    \
    X(TLOpen)                                                                                                          \
    X(TLClose)                                                                                                         \
    X(TLUpdateInterfaceList)                                                                                           \
    X(TLGetNumInterfaces)                                                                                              \
    X(TLGetInterfaceID)                                                                                                \
    X(TLOpenInterface)                                                                                                 \
    X(IFUpdateDeviceList)                                                                                              \
    X(IFGetNumDevices)                                                                                                 \
    X(IFGetDeviceID)                                                                                                   \
    X(IFGetDeviceInfo)                                                                                                 \
    X(IFOpenDevice)                                                                                                    \
    X(IFClose)                                                                                                         \
    X(DevGetPort)                                                                                                      \
    X(DevGetDataStreamID)                                                                                              \
    X(DevOpenDataStream)                                                                                               \
    X(DevClose)                                                                                                        \
    X(DSAllocAndAnnounceBuffer)                                                                                        \
    X(DSRevokeBuffer)                                                                                                  \
    X(DSQueueBuffer)                                                                                                   \
    X(DSFlushQueue)                                                                                                    \
    X(DSStartAcquisition)                                                                                              \
    X(DSStopAcquisition)                                                                                               \
    X(DSClose)                                                                                                         \
    X(DSGetBufferInfo)                                                                                                 \
    X(DSGetBufferChunkData)                                                                                            \
    X(SetGigECameraStatusCallback)
#define QEL_SESSION_DECLARE(name) P##name name = nullptr;
    QEL_SESSION_EXPORTS(QEL_SESSION_DECLARE)
#undef QEL_SESSION_DECLARE

    TempDir folder{"readersession"};
    // Declared after folder and so destroyed before it: the working directory setting goes before
    // the directory it refers to.
    std::unique_ptr<ScopedCwd> cwd;
    void* handle = nullptr;
    bool initialised = false;
    TL_HANDLE system = nullptr;
    std::map<std::string, IF_HANDLE> interfaces; // opened once, kept for later opens
    DEV_HANDLE device = nullptr;
    // Obtained from the device and not closed by itself; it becomes invalid together with the
    // device handle.
    PORT_HANDLE remote = nullptr;
    DS_HANDLE stream = nullptr;
    // Also serves as the sign of a running grab: nextFrame() returns nothing while it is null, and
    // releaseStream() stops the acquisition only when it is set.
    EVENT_HANDLE newBuffer = nullptr;
    std::vector<BUFFER_HANDLE> buffers;
    // The node map keeps a plain pointer to this port, so the port has to outlive the map's
    // connection.
    std::unique_ptr<RemotePort> port;
    GenApi::CNodeMapRef nodes;
    bool nodesLoaded = false;

    bool load(std::string& error)
    {
        // The producer makes its folders and settings below the working directory: give it one of its own.
        cwd = std::make_unique<ScopedCwd>(folder.path());
        handle = producerModule(error);
        if (!handle)
            return false;
#define QEL_SESSION_BIND(name) name = reinterpret_cast<P##name>(dlsym(handle, #name));
        QEL_SESSION_EXPORTS(QEL_SESSION_BIND)
#undef QEL_SESSION_BIND
        if (!GCInitLib || GCInitLib() != GC_ERR_SUCCESS) {
            error = "GCInitLib failed";
            return false;
        }
        // Set before the system is opened, so that the destructor closes the library even when
        // TLOpen fails.
        initialised = true;
        SetGigECameraStatusCallback(&statusReport);
        if (TLOpen(&system) != GC_ERR_SUCCESS) {
            error = "TLOpen failed";
            return false;
        }
        return true;
    }

    std::string deviceText(IF_HANDLE iface, const std::string& id, DEVICE_INFO_CMD command)
    {
        INFO_DATATYPE type = 0;
        char text[256] = {};
        size_t size = sizeof text;
        // A failed query gives an empty text, which find() then compares like any other serial
        // number.
        if (IFGetDeviceInfo(iface, id.c_str(), command, &type, text, &size) != GC_ERR_SUCCESS)
            return {};
        return text;
    }

    // The interface and device ID of the reader with this serial, when a discovery of any interface lists it.
    bool find(const std::string& serial, IF_HANDLE& where, std::string& id)
    {
        if (TLUpdateInterfaceList(system, nullptr, 1000) != GC_ERR_SUCCESS)
            return false;
        // Starts at zero so that a failed count leaves no interfaces to visit.
        uint32_t count = 0;
        TLGetNumInterfaces(system, &count);
        for (uint32_t i = 0; i < count; ++i) {
            char name[128] = {};
            size_t size = sizeof name;
            if (TLGetInterfaceID(system, i, name, &size) != GC_ERR_SUCCESS)
                continue;
            // The lookup inserts a null handle for a new name, which tells the next line to open
            // it. If opening fails the entry is erased, so that no null handle stays behind for
            // the destructor to close. The reference stays valid while other names are added, as a
            // map does not move its elements.
            IF_HANDLE& iface = interfaces[name];
            if (!iface && TLOpenInterface(system, name, &iface) != GC_ERR_SUCCESS) {
                interfaces.erase(name);
                continue;
            }
            uint32_t devices = 0;
            // An interface that cannot be searched is passed over, so that it does not hide a
            // reader on another one.
            if (IFUpdateDeviceList(iface, nullptr, 500) != GC_ERR_SUCCESS ||
                IFGetNumDevices(iface, &devices) != GC_ERR_SUCCESS)
                continue;
            for (uint32_t d = 0; d < devices; ++d) {
                char text[256] = {};
                // The calls use the size for input and output, so it is set back to the full
                // buffer before each one.
                size = sizeof text;
                if (IFGetDeviceID(iface, d, text, &size) != GC_ERR_SUCCESS)
                    continue;
                if (deviceText(iface, text, DEVICE_INFO_SERIAL_NUMBER) == serial) {
                    where = iface;
                    id = text;
                    return true;
                }
            }
        }
        return false;
    }

    // Reads the reader's own description through the port and connects the node map to it. The URL
    // has the form "Local:name;address;length" with hexadecimal numbers: "Local:cam.zip;1000;200"
    // means 512 bytes at 0x1000, read as a ZIP archive. The device and its remote port must
    // already be open.
    bool loadDescription(std::string& error)
    {
        char url[512] = {};
        size_t size = sizeof url;
        if (GCGetPortURL(remote, url, &size) != GC_ERR_SUCCESS) {
            error = "GCGetPortURL failed";
            return false;
        }
        const std::string text = url;
        const size_t first = text.find(';');
        const size_t second = first == std::string::npos ? first : text.find(';', first + 1);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test. A missing first semicolon makes second npos too, and one check covers both.
        if (text.rfind("Local:", 0) != 0 || second == std::string::npos) {
            error = "unexpected description URL " + text;
            return false;
        }
        const std::string file = text.substr(6, first - 6);
        const uint64_t address = std::stoull(text.substr(first + 1, second - first - 1), nullptr, 16);
        // The conversion stops at the first character that is no hexadecimal digit, so a suffix
        // such as "?SchemaVersion=1.1.0" after the length is ignored.
        const uint64_t length = std::stoull(text.substr(second + 1), nullptr, 16);
        std::string content(length, '\0');
        size = length;
        if (GCReadPort(remote, address, content.data(), &size) != GC_ERR_SUCCESS) {
            error = "reading the description failed";
            return false;
        }
        try {
            std::string extension = file.substr(file.rfind('.') + 1);
            // Lower case makes "ZIP" and "zip" equal. The character goes through unsigned char
            // because tolower is undefined for negative values.
            std::transform(extension.begin(), extension.end(), extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (extension == "zip") {
                nodes._LoadXMLFromZIPData(content.data(), content.size());
            } else {
                // A plain XML file may be padded with zeros up to the stated length; they are cut
                // off because they are not part of the XML text.
                while (!content.empty() && content.back() == '\0')
                    content.pop_back();
                nodes._LoadXMLFromString(content);
            }
            // Made before connecting, since the map reads and writes its registers through this
            // object from then on.
            port = std::make_unique<RemotePort>(GCReadPort, GCWritePort, remote);
            if (!nodes._Connect(port.get(), "Device")) {
                error = "connecting the node map failed";
                return false;
            }
        } catch (const GenICam::GenericException& e) {
            error = describe(e);
            return false;
        }
        // Set last, so node() refuses access until the map is both loaded and connected.
        nodesLoaded = true;
        return true;
    }

    // Never returns null: a missing map or an unknown name throws. The getters pass that on to the
    // test, while write() turns it into false and a reason.
    GenApi::INode* node(const std::string& name)
    {
        if (!nodesLoaded)
            throw std::runtime_error("no reader open");
        GenApi::INode* n = nodes._GetNode(name.c_str());
        if (!n)
            throw std::runtime_error("the reader has no feature " + name);
        return n;
    }

    // Common frame of the setters and commands: finds the node, runs the given action on it and
    // turns exceptions into false. The action can therefore throw for a wrong node type and needs
    // no error path of its own. The reason is stored only if the caller passed a string for it.
    template <class Write> bool write(const std::string& name, std::string* why, Write w)
    {
        try {
            w(node(name));
            return true;
        } catch (const GenICam::GenericException& e) {
            if (why)
                *why = describe(e);
        } catch (const std::exception& e) {
            if (why)
                *why = e.what();
        }
        return false;
    }

    // Takes the stream down in the order GenTL needs: stop the acquisition, drop the event, empty
    // the queues, revoke the buffers, close. Does nothing without a stream, so stopGrab() followed
    // by close() is fine.
    void releaseStream()
    {
        if (!stream)
            return;
        if (newBuffer) {
            // The kill flag ends the acquisition at once instead of waiting for the frame in
            // progress.
            DSStopAcquisition(stream, ACQ_STOP_FLAGS_KILL);
            GCUnregisterEvent(stream, EVENT_NEW_BUFFER);
            newBuffer = nullptr;
        }
        DSFlushQueue(stream, ACQ_QUEUE_ALL_DISCARD);
        for (BUFFER_HANDLE b : buffers) {
            void* memory = nullptr;
            void* user = nullptr;
            // The producer allocated this memory itself, so the pointers handed back are not freed
            // here.
            DSRevokeBuffer(stream, b, &memory, &user);
        }
        buffers.clear();
        DSClose(stream);
        stream = nullptr;
    }

    // The node map goes before the port it points to, and the port before the device whose handle
    // it uses. Interfaces and system stay open, so that the session can open a reader again
    // without starting over.
    void closeDevice()
    {
        releaseStream();
        if (nodesLoaded) {
            nodes._Destroy();
            nodesLoaded = false;
        }
        port.reset();
        if (device) {
            DevClose(device);
            device = nullptr;
            remote = nullptr;
        }
    }

    ~Impl()
    {
        closeDevice();
        // Without a successful GCInitLib the function pointers may be null, so nothing below may
        // be called.
        if (initialised) {
            // Taken back before the producer is closed, so that it makes no further reports while
            // shutting down.
            SetGigECameraStatusCallback(nullptr);
            for (const auto& [name, i] : interfaces)
                IFClose(i);
            if (system)
                TLClose(system);
            GCCloseLib();
        }
    }
};

ReaderSession::ReaderSession() : m_impl(std::make_unique<Impl>())
{
}

ReaderSession::~ReaderSession() = default;

// Each step needs the handle of the one before: module, interface and ID, device, remote port,
// description. The first failure ends the call with its reason, which is stored only if error is
// given.
bool ReaderSession::open(const std::string& serial, std::string* error, std::chrono::milliseconds timeout)
{
    std::string why;
    auto fail = [&](const std::string& what) {
        if (error)
            *error = what;
        return false;
    };
    if (!m_impl->handle && !m_impl->load(why))
        return fail(why);
    IF_HANDLE iface = nullptr;
    std::string id;
    // A reader that is still starting may be missing from the first discoveries, so the search is
    // repeated within the timeout. A match fills iface and id.
    if (!waitUntil([&] { return m_impl->find(serial, iface, id); }, timeout, 20ms))
        return fail("no discovery lists a reader with serial " + serial);
    if (m_impl->IFOpenDevice(iface, id.c_str(), DEVICE_ACCESS_CONTROL, &m_impl->device) != GC_ERR_SUCCESS)
        return fail("IFOpenDevice failed for " + id);
    if (m_impl->DevGetPort(m_impl->device, &m_impl->remote) != GC_ERR_SUCCESS)
        return fail("DevGetPort failed");
    if (!m_impl->loadDescription(why))
        return fail(why);
    return true;
}

void ReaderSession::close()
{
    m_impl->closeDevice();
}

bool ReaderSession::isOpen() const
{
    return m_impl->device != nullptr;
}

GenApi::INodeMap& ReaderSession::nodes()
{
    return *m_impl->nodes._GetNodeMap();
}

// Looks the name up directly instead of through node(), so that an unknown feature is answered
// with NI, not implemented, rather than an exception.
GenApi::EAccessMode ReaderSession::access(const std::string& name)
{
    GenApi::INode* n = m_impl->nodes._GetNode(name.c_str());
    return n ? n->GetAccessMode() : GenApi::NI;
}

// Accepts three node types, tried in turn; a pointer is valid only if the node has that interface.
// An enumeration gives the numeric value of its current entry, a boolean 1 or 0, and any other
// type throws.
int64_t ReaderSession::getInt(const std::string& name)
{
    GenApi::CIntegerPtr p = m_impl->node(name);
    if (p.IsValid())
        return p->GetValue();
    GenApi::CEnumerationPtr e = m_impl->node(name);
    if (e.IsValid())
        return e->GetIntValue();
    GenApi::CBooleanPtr b = m_impl->node(name);
    if (b.IsValid())
        return b->GetValue() ? 1 : 0;
    throw std::runtime_error(name + " is no integer");
}

double ReaderSession::getFloat(const std::string& name)
{
    GenApi::CFloatPtr p = m_impl->node(name);
    if (!p.IsValid())
        throw std::runtime_error(name + " is no float");
    return p->GetValue();
}

bool ReaderSession::getBool(const std::string& name)
{
    GenApi::CBooleanPtr p = m_impl->node(name);
    if (!p.IsValid())
        throw std::runtime_error(name + " is no boolean");
    return p->GetValue();
}

std::string ReaderSession::getEnum(const std::string& name)
{
    GenApi::CEnumerationPtr p = m_impl->node(name);
    if (!p.IsValid())
        throw std::runtime_error(name + " is no enumeration");
    // The symbolic name of the current entry, the same form that setEnum() takes.
    return std::string(p->ToString().c_str());
}

std::string ReaderSession::getString(const std::string& name)
{
    GenApi::CStringPtr p = m_impl->node(name);
    if (!p.IsValid())
        throw std::runtime_error(name + " is no string");
    return std::string(p->GetValue().c_str());
}

std::vector<std::string> ReaderSession::availableEntries(const std::string& name)
{
    GenApi::CEnumerationPtr p = m_impl->node(name);
    if (!p.IsValid())
        throw std::runtime_error(name + " is no enumeration");
    GenApi::NodeList_t entries;
    p->GetEntries(entries);
    std::vector<std::string> out;
    for (GenApi::INode* e : entries) {
        // Availability can depend on other features, so the list holds for the reader's present
        // state and may differ after a write.
        if (GenApi::IsAvailable(e))
            out.emplace_back(GenApi::CEnumEntryPtr(e)->GetSymbolic().c_str());
    }
    return out;
}

bool ReaderSession::setInt(const std::string& name, int64_t value, std::string* why)
{
    return m_impl->write(name, why, [&](GenApi::INode* n) {
        GenApi::CIntegerPtr p = n;
        if (!p.IsValid())
            throw std::runtime_error(name + " is no integer");
        p->SetValue(value);
    });
}

bool ReaderSession::setFloat(const std::string& name, double value, std::string* why)
{
    return m_impl->write(name, why, [&](GenApi::INode* n) {
        GenApi::CFloatPtr p = n;
        if (!p.IsValid())
            throw std::runtime_error(name + " is no float");
        p->SetValue(value);
    });
}

bool ReaderSession::setBool(const std::string& name, bool value, std::string* why)
{
    return m_impl->write(name, why, [&](GenApi::INode* n) {
        GenApi::CBooleanPtr p = n;
        if (!p.IsValid())
            throw std::runtime_error(name + " is no boolean");
        p->SetValue(value);
    });
}

// Takes the entry by its symbolic name; a name the enumeration does not know makes FromString
// throw, which arrives here as false with a reason.
bool ReaderSession::setEnum(const std::string& name, const std::string& entry, std::string* why)
{
    return m_impl->write(name, why, [&](GenApi::INode* n) {
        GenApi::CEnumerationPtr p = n;
        if (!p.IsValid())
            throw std::runtime_error(name + " is no enumeration");
        p->FromString(entry.c_str());
    });
}

bool ReaderSession::setString(const std::string& name, const std::string& value, std::string* why)
{
    return m_impl->write(name, why, [&](GenApi::INode* n) {
        GenApi::CStringPtr p = n;
        if (!p.IsValid())
            throw std::runtime_error(name + " is no string");
        p->SetValue(value.c_str());
    });
}

// True means that the command was issued without an error; completion is not polled.
bool ReaderSession::execute(const std::string& name, std::string* why)
{
    return m_impl->write(name, why, [&](GenApi::INode* n) {
        GenApi::CCommandPtr p = n;
        if (!p.IsValid())
            throw std::runtime_error(name + " is no command");
        p->Execute();
    });
}

// Goes past the node map and returns the producer's raw code. A feature the map has cached may
// keep showing its old value after such a write.
int32_t ReaderSession::writePort(uint64_t address, const void* data, size_t length)
{
    size_t size = length;
    return m_impl->GCWritePort(m_impl->remote, address, data, &size);
}

int32_t ReaderSession::readPort(uint64_t address, void* data, size_t length)
{
    size_t size = length;
    return m_impl->GCReadPort(m_impl->remote, address, data, &size);
}

bool ReaderSession::startGrab(size_t count, std::string* error)
{
    auto fail = [&](const std::string& what) {
        if (error)
            *error = what;
        return false;
    };
    Impl& m = *m_impl;
    // An open stream is used again, so a second call opens no further one.
    if (!m.stream) {
        char id[32] = {};
        size_t size = sizeof id;
        if (m.DevGetDataStreamID(m.device, 0, id, &size) != GC_ERR_SUCCESS ||
            m.DevOpenDataStream(m.device, id, &m.stream) != GC_ERR_SUCCESS)
            return fail("opening the data stream failed");
    }
    size_t payload = 0;
    try {
        // Read from the reader at this moment, so features that change the frame size have to be
        // set before the grab starts.
        payload = static_cast<size_t>(GenApi::CIntegerPtr(m.node("PayloadSize"))->GetValue());
    } catch (const GenICam::GenericException& e) {
        return fail(describe(e));
    }
    for (size_t i = 0; i < count; ++i) {
        BUFFER_HANDLE b = nullptr;
        if (m.DSAllocAndAnnounceBuffer(m.stream, payload, nullptr, &b) != GC_ERR_SUCCESS)
            return fail("announcing a buffer failed");
        // Noted before it is queued, so that releaseStream() revokes it whatever happens in the
        // later steps.
        m.buffers.push_back(b);
        m.DSQueueBuffer(m.stream, b);
    }
    // The event comes before the acquisition so that no filled buffer goes unannounced.
    if (m.GCRegisterEvent(m.stream, EVENT_NEW_BUFFER, &m.newBuffer) != GC_ERR_SUCCESS ||
        m.DSStartAcquisition(m.stream, ACQ_START_FLAGS_DEFAULT, GENTL_INFINITE) != GC_ERR_SUCCESS)
        return fail("starting the acquisition failed");
    std::string why;
    // The reader is told to send last, when buffers, event and acquisition are ready to receive.
    // After a failure here the stream remains, and stopGrab() or close() releases it.
    if (!execute("AcquisitionStart", &why))
        return fail("AcquisitionStart: " + why);
    return true;
}

// Waits for one filled buffer, copies its chunks into a frame of its own and gives the buffer
// back. A timeout and a failed wait both give an empty result. An incomplete frame is still
// returned, marked as such.
std::optional<ReaderFrame> ReaderSession::nextFrame(std::chrono::milliseconds timeout)
{
    Impl& m = *m_impl;
    if (!m.newBuffer)
        return std::nullopt;
    EVENT_NEW_BUFFER_DATA data{};
    size_t size = sizeof data;
    if (m.EventGetData(m.newBuffer, &data, &size, static_cast<uint64_t>(timeout.count())) != GC_ERR_SUCCESS)
        return std::nullopt;
    ReaderFrame frame;
    auto info = [&](BUFFER_INFO_CMD cmd, void* out, size_t n) {
        INFO_DATATYPE type = 0;
        size_t s = n;
        return m.DSGetBufferInfo(m.stream, data.BufferHandle, cmd, &type, out, &s) == GC_ERR_SUCCESS;
    };
    uint8_t* base = nullptr;
    info(BUFFER_INFO_BASE, &base, sizeof base);
    info(BUFFER_INFO_FRAMEID, &frame.frameId, sizeof frame.frameId);
    bool8_t incomplete = 0;
    info(BUFFER_INFO_IS_INCOMPLETE, &incomplete, sizeof incomplete);
    frame.incomplete = incomplete != 0;
    size_t bufferSize = 0;
    info(BUFFER_INFO_SIZE, &bufferSize, sizeof bufferSize);
    // The count first: a fetch leaves the caller's count as it was.
    size_t n = 0;
    std::vector<SINGLE_CHUNK_DATA> chunks;
    // More than 64 chunks count as an implausible list and none is read; the frame then comes back
    // with its number but without data.
    if (base && m.DSGetBufferChunkData(m.stream, data.BufferHandle, nullptr, &n) == GC_ERR_SUCCESS && n > 0 &&
        n <= 64) {
        chunks.resize(n);
        if (m.DSGetBufferChunkData(m.stream, data.BufferHandle, chunks.data(), &n) != GC_ERR_SUCCESS)
            chunks.clear();
    }
    for (const SINGLE_CHUNK_DATA& c : chunks) {
        // The sign is tested first, because a negative offset would become a huge number in the
        // cast. With a buffer of 1100 bytes, a chunk at 1000 of length 200 ends at 1200 and is
        // skipped.
        if (c.ChunkOffset < 0 || static_cast<size_t>(c.ChunkOffset) + c.ChunkLength > bufferSize)
            continue; // a chunk list that does not fit the buffer is not read
        const uint8_t* p = base + c.ChunkOffset;
        const size_t length = c.ChunkLength;
        if (c.ChunkID == 0x00000001) {
            frame.image.assign(p, p + length);
        } else if (c.ChunkID == 0x0A000001) {
            frame.general.assign(p, p + length);
        } else if (c.ChunkID == 0x0A000002 && length >= 4) {
            uint32_t count = 0;
            std::memcpy(&count, p, 4);
            // After the 4-byte count come records of 560 bytes each, and the chunk's length limits
            // what the count claims. With a count of 3 in 1200 bytes, the records end at 564, 1124
            // and 1684, so two are taken.
            for (uint32_t k = 0; k < count && 4 + (k + 1) * 560 <= length; ++k)
                frame.decodes.emplace_back(p + 4 + k * 560, p + 4 + (k + 1) * 560);
        }
    }
    // Only after the copies are made: once queued, the producer may fill the buffer with the next
    // image. Without queueing again the stream would run out of buffers.
    m.DSQueueBuffer(m.stream, data.BufferHandle);
    return frame;
}

void ReaderSession::stopGrab()
{
    // The result is ignored on purpose: execute() reports failure without throwing, so the stream
    // is released even if the reader no longer answers.
    execute("AcquisitionStop");
    m_impl->releaseStream();
}

// To be called before the action whose report is awaited; otherwise an older report can satisfy
// waitForStatus().
void ReaderSession::clearStatus()
{
    std::lock_guard<std::mutex> lock(g_statusMutex);
    g_status.clear();
}

bool ReaderSession::waitForStatus(const std::string& ip, int online, std::chrono::milliseconds timeout)
{
    // inet_addr gives network byte order, the same as the reports carry, so the two compare
    // without conversion.
    const uint32_t address = inet_addr(ip.c_str());
    std::unique_lock<std::mutex> lock(g_statusMutex);
    // The condition is checked before sleeping, so a report that came before this call counts too.
    // The lock is released while waiting, which lets statusReport() add to the list, and the
    // result is false if nothing matches by the timeout.
    return g_statusCv.wait_for(lock, timeout, [&] {
        return std::any_of(g_status.begin(), g_status.end(),
                           [&](const auto& s) { return s.first == address && s.second == online; });
    });
}

} // namespace qeltest
