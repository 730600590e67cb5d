/*
 * Builds the state of a mock GenTL producer from a JSON script and carries out what the script
 * asks for. loadScript turns the script into a system, devices with streams, and interfaces, each
 * with a Port holding its description and register bytes. The find functions turn a handle, which
 * is the address of one of these objects, back into the object. injectedFault picks the error a
 * call should return, and deliverFrame fills a queued buffer and wakes waiters. Only the State
 * destructor and stopAutoFrames, which borrows its caller's lock, touch the mutex here.
 */
#include "MockState.h"

#include <zip.h>

#include <arpa/inet.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace mockcti {

// Frame threads are joined while the members still exist, because destroying a std::thread that is
// still joinable ends the process. The lock is released at the end of this body, before the mutex
// member itself is destroyed.
State::~State()
{
    std::unique_lock<std::mutex> lock(mutex);
    for (auto& d : devices)
        for (auto& st : d->streams)
            stopAutoFrames(lock, *st);
}

State& state()
{
    static State s;
    return s;
}

namespace {

std::string ownPath()
{
    // dladdr finds the loaded module that contains this function's own address, so the result is
    // the path of the library and not of the program that loaded it.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&ownPath), &info) == 0 || !info.dli_fname)
        return {};
    return info.dli_fname;
}

// Keeps the trailing slash so that a file name can be appended directly: "/opt/mock/a.json" gives
// "/opt/mock/". A path without a slash gives an empty string, which leaves names relative to the
// working directory.
std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string readFile(const std::string& path, bool* ok = nullptr)
{
    std::ifstream in(path, std::ios::binary);
    // Tells a file that could not be opened from one that is empty, since both return an empty
    // string.
    if (ok)
        *ok = static_cast<bool>(in);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Forms the script key for a setting: prefix "system" and name "Xml" give "systemXml", while an
// empty prefix gives "xml", with the first letter lowered.
std::string key(const std::string& prefix, const char* name)
{
    if (prefix.empty()) {
        std::string k = name;
        k[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(k[0])));
        return k;
    }
    return prefix + name;
}

// The description packed into a zip archive of one member, as a camera may serve it.
std::string zipped(const std::string& memberName, const std::string& content)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    // zip_close releases the archive's reference to the target. The extra reference taken here
    // keeps the target alive so the finished archive can be read back from it, and zip_source_free
    // drops it at the end.
    zip_source_keep(target);
    // With 0 as the last argument libzip neither copies nor frees the data, so content must stay
    // alive until zip_close has written it.
    zip_source_t* member = zip_source_buffer(archive, content.data(), content.size(), 0);
    zip_file_add(archive, memberName.c_str(), member, ZIP_FL_OVERWRITE);
    zip_close(archive);
    std::string bytes;
    zip_stat_t stat;
    if (zip_source_stat(target, &stat) == 0 && zip_source_open(target) == 0) {
        bytes.resize(stat.size);
        zip_source_read(target, bytes.data(), stat.size);
        zip_source_close(target);
    }
    zip_source_free(target);
    return bytes;
}

// Fills in the description, file name and URL of one port from the keys that start with prefix.
// Inline "Xml" text wins over "XmlFile", and with neither the description is left as it was.
void setupPort(Port& port, const std::string& module, const Json::Value& spec, const std::string& prefix,
               const std::string& folder)
{
    port.module = module;
    std::string text = spec.get(key(prefix, "Xml"), "").asString();
    const std::string file = spec.get(key(prefix, "XmlFile"), "").asString();
    // A name with a leading slash is taken as absolute; others are looked up beside the script.
    if (text.empty() && !file.empty())
        text = readFile(file[0] == '/' ? file : folder + file);
    const bool zip = spec.get(key(prefix, "Zip"), false).asBool();
    port.fileName =
        spec.get(key(prefix, "FileName"), zip ? "Mock_" + module + ".zip" : "Mock_" + module + ".xml").asString();
    if (!text.empty()) {
        port.description = zip ? zipped("Mock_" + module + ".xml", text) : text;
        // Padding is added after any zipping, so the zero bytes follow the archive or the text and
        // count towards the length in the URL.
        port.description.append(spec.get(key(prefix, "Padding"), 0).asUInt(), '\0');
    }
    port.url = spec.get(key(prefix, "Url"), "").asString();
    // A URL given in the script is used as it is. Otherwise one is built from the name, address
    // and size, the last two in hex without 0x, so 300 bytes appear as 12c.
    if (port.url.empty() && !port.description.empty()) {
        char url[512];
        // The Json::Value returned by get lives until the end of this statement, which keeps the
        // pointer from asCString valid during the call.
        std::snprintf(url, sizeof url, "%s%s;%llx;%zx", spec.get(key(prefix, "UrlPrefix"), "Local:").asCString(),
                      port.fileName.c_str(), static_cast<unsigned long long>(port.descriptionAddress),
                      port.description.size());
        port.url = url;
    }
}

void setRegisters(Port& port, const Json::Value& registers)
{
    for (const auto& name : registers.getMemberNames()) {
        // Base 0 lets the prefix choose the number base: "0x10" is 16, "16" is also 16, and "010"
        // is octal 8. A name that is not a number throws.
        const uint64_t address = std::stoull(name, nullptr, 0);
        const std::vector<uint8_t> bytes = fromHex(registers[name].asString());
        // An entry that would run past the end of the memory is skipped whole, not cut short.
        if (address + bytes.size() <= port.memory.size())
            std::memcpy(port.memory.data() + address, bytes.data(), bytes.size());
    }
}

// Stores value with its most significant byte first whatever the host order: 0x00010002 becomes 00
// 01 00 02. The four bytes at address must lie inside the port memory, as no check is made here.
void putBigEndian32(Port& port, uint64_t address, uint32_t value)
{
    const uint32_t be = htonl(value);
    std::memcpy(port.memory.data() + address, &be, 4);
}

} // namespace

// Appends to the faults already present, and injectedFault tries them in this order. By default a
// fault matches any argument, fires on each matching call and never runs out.
void applyFaults(State& s, const Json::Value& faults)
{
    for (const auto& f : faults) {
        Fault fault;
        fault.function = f.get("fn", "").asString();
        fault.code = f.get("code", GC_ERR_ERROR).asInt();
        fault.matchArg = f.isMember("arg");
        fault.arg = f.get("arg", 0).asInt64();
        fault.nth = f.get("nth", 0).asInt();
        fault.count = f.get("count", -1).asInt();
        s.faults.push_back(fault);
    }
}

// Replaces the whole setup, so handles to earlier devices, streams and interfaces are no longer
// valid. A missing or empty script still works: it gives one interface with no devices.
void loadScript(State& s)
{
    if (s.path.empty()) {
        s.path = ownPath();
        const size_t dot = s.path.rfind('.');
        // "/opt/mock/a.cti" leads to "/opt/mock/a.json".
        s.scriptPath = (dot == std::string::npos ? s.path : s.path.substr(0, dot)) + ".json";
    }
    const std::string folder = folderOf(s.scriptPath);
    bool found = false;
    const std::string text = readFile(s.scriptPath, &found);
    Json::Value script(Json::objectValue);
    if (found && !text.empty()) {
        Json::CharReaderBuilder builder;
        std::string errors;
        std::istringstream in(text);
        if (!Json::parseFromStream(builder, in, &script, &errors))
            std::fprintf(stderr, "MockGenTL: %s: %s\n", s.scriptPath.c_str(), errors.c_str());
    }
    // Copied before the lookups below, because the non-const operator[] adds a null member for a
    // key that is absent.
    s.script = script;
    s.scriptRead = true;

    s.defaultTlType = script.get("tlType", "Mock").asString();
    s.system = Port{};
    setupPort(s.system, "system", script, "system", folder);
    s.devices.clear();
    for (const auto& spec : script["devices"]) {
        auto device = std::make_unique<Device>();
        device->spec = spec;
        device->id = spec.get("id", "MockDevice").asString();
        // The extended id is set only for devices with a record, and findDevice relies on it being
        // empty for the others.
        if (spec.isMember("gevRecord"))
            device->openId = gevExtendedId(spec);
        setupPort(device->remote, "remote", spec, "", folder);
        setupPort(device->local, "device", spec, "local", folder);
        if (spec.isMember("gevVersion"))
            putBigEndian32(device->remote, 0, spec["gevVersion"].asUInt());
        // Runs after the gevVersion write, so a scripted register at address 0 overrides that
        // value.
        setRegisters(device->remote, spec["registers"]);
        setRegisters(device->local, spec["localRegisters"]);
        const unsigned streams = spec.get("streams", 1).asUInt();
        for (unsigned i = 0; i < streams; ++i) {
            auto stream = std::make_unique<Stream>();
            stream->id = "Stream" + std::to_string(i);
            stream->announceMin = spec.get("announceMin", 1).asUInt64();
            setupPort(stream->port, "stream", spec, "stream", folder);
            setRegisters(stream->port, spec["streamRegisters"]);
            device->streams.push_back(std::move(stream));
        }
        s.devices.push_back(std::move(device));
    }
    // Interfaces come after the devices because the default interface collects its ids from
    // s.devices.
    s.interfaces.clear();
    Json::Value interfaces = script["interfaces"];
    if (!interfaces.isArray()) {
        // One interface that lists every device of the script.
        interfaces = Json::Value(Json::arrayValue);
        Json::Value one(Json::objectValue);
        one["id"] = "MockInterface0";
        for (const auto& d : s.devices)
            one["devices"].append(d->id);
        interfaces.append(one);
    }
    for (const auto& spec : interfaces) {
        auto iface = std::make_unique<Interface>();
        iface->id = spec.get("id", "MockInterface").asString();
        iface->tlType = spec.get("tlType", s.defaultTlType).asString();
        for (const auto& id : spec["devices"])
            iface->listed.push_back(id.asString());
        setupPort(iface->port, "interface", spec, "", folder);
        s.interfaces.push_back(std::move(iface));
    }
    s.faults.clear();
    s.callCounts.clear();
    applyFaults(s, script["faults"]);
}

// Returns the code of the first fault that applies to this call, or success. The search stops
// there, so faults later in the list do not count that call in their seen value.
GC_ERROR injectedFault(State& s, const char* function, int64_t arg)
{
    for (auto& fault : s.faults) {
        if (fault.function != function || (fault.matchArg && fault.arg != arg))
            continue;
        // Counted before the test, so nth starts at 1: with nth 3 the first two matching calls
        // pass, the third fails and later ones pass again.
        ++fault.seen;
        if (fault.nth != 0 && fault.seen != fault.nth)
            continue;
        // A used-up fault is passed over, which lets a later one apply. With nth 0 and count 2,
        // two matching calls fail before this is reached.
        if (fault.count == 0)
            continue;
        if (fault.count > 0)
            --fault.count;
        return fault.code;
    }
    return GC_ERR_SUCCESS;
}

void logCall(State& s, const std::string& line)
{
    if (!s.logging)
        return;
    // A bound, so that a long run of frames cannot grow the log without limit.
    if (s.log.size() >= 200000)
        s.log.erase(s.log.begin(), s.log.begin() + 100000);
    s.log.push_back(line);
}

Device* findDevice(State& s, const std::string& id)
{
    for (auto& d : s.devices)
        if (d->id == id || (!d->openId.empty() && d->openId == id))
            return d.get();
    return nullptr;
}

// Compares addresses without dereferencing the handle, so an unknown or null handle simply gives
// null. A stream that is not open is treated as unknown.
Stream* findStream(State& s, void* handle)
{
    for (auto& d : s.devices)
        for (auto& st : d->streams)
            if (st.get() == handle && st->open)
                return st.get();
    return nullptr;
}

Buffer* findBuffer(Stream& stream, void* handle)
{
    for (auto& b : stream.buffers)
        if (b.get() == handle)
            return b.get();
    return nullptr;
}

// An open device answers to two handles: its own address stands for the local port, and the
// address of its remote member for the remote port. Closing a device also hides its remote port
// and its streams here.
Port* findPort(State& s, void* handle)
{
    if (handle == &s.system && s.systemOpen)
        return &s.system;
    for (auto& i : s.interfaces)
        if (handle == i.get() && i->open)
            return &i->port;
    for (auto& d : s.devices) {
        if (!d->open)
            continue;
        if (handle == d.get())
            return &d->local;
        if (handle == &d->remote)
            return &d->remote;
        for (auto& st : d->streams)
            if (handle == st.get() && st->open)
                return &st->port;
    }
    return nullptr;
}

Device* deviceOfHandle(State& s, void* handle)
{
    for (auto& d : s.devices)
        if (d->open && handle == d.get())
            return d.get();
    return nullptr;
}

std::string toHex(const void* data, size_t size)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(size * 2);
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}

// Reads two digits per byte and ignores an odd last digit, so "0aff1" gives 0a and ff. A pair that
// does not start with a hex digit throws.
std::vector<uint8_t> fromHex(const std::string& text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(static_cast<uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
    return bytes;
}

namespace {

void putText(std::vector<uint8_t>& record, size_t offset, size_t field, const std::string& text)
{
    // Longer text is cut to the field, and text that fills it has no terminating zero, so readers
    // must bound the length.
    std::memcpy(record.data() + offset, text.data(), std::min(field, text.size()));
}

void putIp(std::vector<uint8_t>& record, size_t offset, const std::string& text)
{
    in_addr address{};
    if (!text.empty() && inet_pton(AF_INET, text.c_str(), &address) == 1)
        std::memcpy(record.data() + offset, &address, 4);
}

std::vector<uint8_t> macBytes(const std::string& text)
{
    // Parts that sscanf cannot read stay zero, so a short or malformed address still gives six
    // bytes.
    unsigned m[6] = {};
    std::sscanf(text.c_str(), "%x:%x:%x:%x:%x:%x", &m[0], &m[1], &m[2], &m[3], &m[4], &m[5]);
    return {uint8_t(m[0]), uint8_t(m[1]), uint8_t(m[2]), uint8_t(m[3]), uint8_t(m[4]), uint8_t(m[5])};
}

} // namespace

std::vector<uint8_t> gevRecord(const Json::Value& spec)
{
    const Json::Value& r = spec["gevRecord"];
    // The zero fill supplies the text terminators, the gap at 114 to 115 and the last three bytes
    // after the status.
    std::vector<uint8_t> record(420, 0);
    putIp(record, 0, r.get("ip", "").asString());
    putText(record, 4, 32, r.get("vendor", "").asString());
    putText(record, 36, 32, r.get("model", "").asString());
    putText(record, 68, 32, r.get("version", "").asString());
    putIp(record, 100, r.get("adapterIp", "").asString());
    putIp(record, 104, r.get("adapterMask", "").asString());
    const auto mac = macBytes(r.get("mac", "00:00:00:00:00:00").asString());
    std::memcpy(record.data() + 108, mac.data(), 6);
    putIp(record, 116, r.get("mask", "").asString());
    putIp(record, 120, r.get("gateway", "").asString());
    putText(record, 124, 260, r.get("adapterName", "").asString());
    putText(record, 384, 16, r.get("serial", "").asString());
    putText(record, 400, 16, r.get("userName", "").asString());
    record[416] = static_cast<uint8_t>(r.get("status", 0).asUInt());
    return record;
}

std::string gevExtendedId(const Json::Value& spec)
{
    const std::vector<uint8_t> record = gevRecord(spec);
    const std::string model(reinterpret_cast<const char*>(record.data() + 36), strnlen((const char*)&record[36], 32));
    const std::string serial(reinterpret_cast<const char*>(record.data() + 384),
                             strnlen((const char*)&record[384], 16));
    uint32_t adapter = 0;
    // Copies the address bytes unchanged into a host integer, so the printed number depends on the
    // host's byte order.
    std::memcpy(&adapter, record.data() + 100, 4);
    char id[1024];
    std::snprintf(id, sizeof id, "%s@%02X-%02X-%02X-%02X-%02X-%02X[%s]##%lu##", model.c_str(), record[108], record[109],
                  record[110], record[111], record[112], record[113], serial.c_str(),
                  static_cast<unsigned long>(adapter));
    return id;
}

// Moves the oldest queued buffer to the output list with the frame that f describes. Returns
// false, changing nothing, if the stream is stopped, has no queued buffer or has reached its frame
// limit.
bool deliverFrame(State& s, Stream& stream, const Json::Value& f)
{
    if (!stream.running || stream.input.empty())
        return false;
    // With toAcquire 5, delivered runs from 0 to 4 for the frames let through, and the sixth call
    // is refused.
    if (stream.toAcquire != GENTL_INFINITE && stream.delivered >= stream.toAcquire)
        return false;
    Buffer* buffer = stream.input.front();
    stream.input.pop_front();
    FrameInfo info;
    info.width = f.get("width", 64).asUInt64();
    info.height = f.get("height", 48).asUInt64();
    info.pixelFormat = f.get("pixelFormat", 0x01080001).asUInt64();
    info.offsetX = f.get("offsetX", 0).asUInt64();
    info.offsetY = f.get("offsetY", 0).asUInt64();
    info.paddingX = f.get("paddingX", 0).asUInt64();
    info.paddingY = f.get("paddingY", 0).asUInt64();
    info.frameId = f.isMember("frameId") ? f["frameId"].asUInt64() : stream.nextFrameId;
    // Numbering continues from a scripted id: after frameId 10 the next frame without one gets 11,
    // so a script can create gaps.
    stream.nextFrameId = info.frameId + 1;
    info.timestamp = f.isMember("timestamp")
                         ? f["timestamp"].asUInt64()
                         : static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                     std::chrono::steady_clock::now().time_since_epoch())
                                                     .count());
    info.imageOffset = f.get("imageOffset", 0).asUInt64();
    info.payloadType = f.get("payloadType", 1).asUInt64();
    info.incomplete = f.get("incomplete", false).asBool();
    info.imagePresent = f.get("imagePresent", true).asBool();
    info.missing = f.get("missing", 0).asUInt64();
    info.resendRequests = f.get("resendRequests", 0).asUInt64();
    info.resent = f.get("resent", 0).asUInt64();
    info.hasCustomCounts = f.get("customCounts", true).asBool();
    info.nullBase = f.get("nullBase", false).asBool();
    for (const auto& c : f["chunks"]) {
        SINGLE_CHUNK_DATA chunk{};
        chunk.ChunkID = c.get("id", 0).asUInt64();
        chunk.ChunkOffset = static_cast<ptrdiff_t>(c.get("offset", 0).asInt64());
        chunk.ChunkLength = static_cast<size_t>(c.get("length", 0).asUInt64());
        info.chunks.push_back(chunk);
    }
    // The flag follows the chunk list unless the script sets it, so the two can be made to
    // disagree.
    info.containsChunks = f.get("containsChunks", !info.chunks.empty()).asBool();

    // The bytes received: the given data repeated, a ramp, or one fill byte.
    uint64_t bytes =
        std::min<uint64_t>(f.get("bytes", static_cast<Json::UInt64>(buffer->size)).asUInt64(), buffer->size);
    auto* out = static_cast<uint8_t*>(buffer->base);
    if (f.isMember("data")) {
        const std::vector<uint8_t> data = fromHex(f["data"].asString());
        // Repeats the pattern: data 0a0b over 5 bytes gives 0a 0b 0a 0b 0a. Empty data skips the
        // loop, which also avoids a modulo by zero, and the buffer keeps its old contents.
        for (uint64_t i = 0; i < bytes && !data.empty(); ++i)
            out[i] = data[i % data.size()];
    } else if (f.get("ramp", false).asBool()) {
        for (uint64_t i = 0; i < bytes; ++i)
            out[i] = static_cast<uint8_t>(i);
    } else if (f.isMember("fill")) {
        std::memset(out, f["fill"].asInt(), bytes);
    }
    // A script may report a size that differs from the bytes written, for example to imitate a
    // short frame.
    info.sizeFilled = f.get("sizeFilled", static_cast<Json::UInt64>(bytes)).asUInt64();
    buffer->frame = info;
    buffer->state = BufferState::Output;
    stream.output.push_back(buffer);
    ++stream.delivered;
    s.changed.notify_all();
    return true;
}

// The caller must hold lock and gets it back held, but it is released during the join, so anything
// read from the state before must be checked again. It must not run on the stream's own frame
// thread, which cannot join itself.
void stopAutoFrames(std::unique_lock<std::mutex>& lock, Stream& stream)
{
    if (!stream.autoThread)
        return;
    stream.autoRun = false;
    state().changed.notify_all();
    // Taking the thread out while still locked means a second caller arriving during the join
    // finds none and returns, so it is joined only once.
    std::unique_ptr<std::thread> thread = std::move(stream.autoThread);
    // Joining with the mutex held would deadlock if the thread needed it to finish.
    lock.unlock();
    thread->join();
    lock.lock();
}

} // namespace mockcti
