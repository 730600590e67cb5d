// The control export of the mock producer: a test steers a loaded copy with JSON requests (deliver frames and
// events, change devices and faults, read registers and the call log, report camera status changes).

#include "MockState.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <sstream>

using namespace mockcti;

namespace {

using Lock = std::unique_lock<std::mutex>;

// Finds the stream a request means: the device by its id, then the stream by its index, 0 by
// default. The id may be left out while exactly one device exists, and that one is then used. An
// id that is given but unknown is not replaced this way, so a misspelt id yields null. Null also
// comes back for an index past the last stream, as with index 1 on a device with one stream.
Stream* streamOf(State& s, const Json::Value& request)
{
    Device* d = findDevice(s, request.get("device", "").asString());
    if (!d && s.devices.size() == 1 && !request.isMember("device"))
        d = s.devices.front().get();
    if (!d)
        return nullptr;
    const unsigned index = request.get("stream", 0).asUInt();
    return index < d->streams.size() ? d->streams[index].get() : nullptr;
}

Device* deviceOf(State& s, const Json::Value& request)
{
    Device* d = findDevice(s, request.get("device", "").asString());
    if (!d && s.devices.size() == 1 && !request.isMember("device"))
        d = s.devices.front().get();
    return d;
}

// Picks the register memory that a read or write works on. Only "system" works without a device.
// Any module name not tested here falls through to the remote port, and "stream" means the
// device's first stream, whatever index the request carries.
Port* portOf(State& s, Device* d, const std::string& module)
{
    if (module == "system")
        return &s.system;
    if (!d)
        return nullptr;
    if (module == "device")
        return &d->local;
    if (module == "stream")
        return d->streams.empty() ? nullptr : &d->streams[0]->port;
    return &d->remote;
}

// Body of the thread that the "auto" command starts. It holds the state's mutex except inside the
// two waits, so those are the points where requests and other threads get their turn.
void autoFrames(Stream* stream)
{
    State& s = state();
    Lock lock(s.mutex);
    while (stream->autoRun) {
        // A frame needs a running stream and a buffer in the input queue. Clearing autoRun also
        // ends the wait, so a stream that never runs cannot hold up the stop.
        s.changed.wait(lock, [&] { return !stream->autoRun || (stream->running && !stream->input.empty()); });
        if (!stream->autoRun)
            break;
        deliverFrame(s, *stream, stream->autoFrame);
        // The predicate makes other notifications on the shared condition variable resume the
        // pause, so only a stop cuts it short. With an interval of 0 the next frame follows as
        // soon as a buffer is queued.
        if (stream->autoIntervalUs)
            s.changed.wait_for(lock, std::chrono::microseconds(stream->autoIntervalUs),
                               [&] { return !stream->autoRun; });
    }
}

// Carries out one request and builds its answer. It is entered and left with the mutex held, and
// takes the lock object itself because some commands must let go of it in between. A command with
// nothing to report answers with an empty object.
Json::Value handle(Lock& lock, State& s, const Json::Value& request)
{
    Json::Value reply(Json::objectValue);
    const std::string cmd = request.get("cmd", "").asString();
    if (cmd == "log") {
        reply["calls"] = Json::Value(Json::arrayValue);
        for (const auto& line : s.log)
            reply["calls"].append(line);
    } else if (cmd == "clearLog") {
        s.log.clear();
    } else if (cmd == "logging") {
        s.logging = request.get("on", true).asBool();
    } else if (cmd == "faults") {
        if (request.get("replace", false).asBool())
            s.faults.clear();
        applyFaults(s, request["faults"]);
    } else if (cmd == "frame") {
        Stream* stream = streamOf(s, request);
        int delivered = 0;
        const int count = request.get("count", 1).asInt();
        // Without a stream the loop does not run and the answer is 0. Otherwise only successful
        // deliveries count: 3 asked for and 2 delivered gives 2.
        for (int i = 0; stream && i < count; ++i)
            delivered += deliverFrame(s, *stream, request) ? 1 : 0;
        reply["delivered"] = delivered;
    } else if (cmd == "auto") {
        Stream* stream = streamOf(s, request);
        if (!stream) {
            reply["error"] = "no stream";
        } else if (request.get("on", true).asBool()) {
            // The old thread has to be finished first: it reads autoFrame and autoIntervalUs, and
            // replacing a std::thread that is still joinable would end the process.
            stopAutoFrames(lock, *stream);
            stream->autoFrame = request["frame"];
            stream->autoIntervalUs = request.get("intervalUs", 0).asUInt64();
            stream->autoRun = true;
            stream->autoThread = std::make_unique<std::thread>(autoFrames, stream);
        } else {
            stopAutoFrames(lock, *stream);
        }
    } else if (cmd == "event") {
        Device* d = deviceOf(s, request);
        const std::string module = request.get("module", "device").asString();
        // Events are looked up by the address of their source together with the type, so this
        // pointer has to equal the one in the registered key: the remote port, the first stream,
        // or the device for any other module name.
        void* source = !d                   ? nullptr
                       : module == "remote" ? static_cast<void*>(&d->remote)
                       : module == "stream" ? static_cast<void*>(d->streams.empty() ? nullptr : d->streams[0].get())
                                            : static_cast<void*>(d);
        auto it = s.events.find({source, request.get("type", EVENT_REMOTE_DEVICE).asInt()});
        const bool queued = it != s.events.end() && it->second.registered;
        // Data for an event nobody registered is dropped, and "queued" tells the test so.
        if (queued) {
            it->second.data.push_back(fromHex(request.get("data", "").asString()));
            s.changed.notify_all();
        }
        reply["queued"] = queued;
    } else if (cmd == "state") {
        Device* d = deviceOf(s, request);
        if (d) {
            reply["open"] = d->open;
            reply["openFlags"] = d->openFlags;
            if (!d->streams.empty()) {
                const Stream& st = *d->streams[0];
                reply["streamOpen"] = st.open;
                reply["running"] = st.running;
                reply["announced"] = static_cast<Json::UInt64>(st.buffers.size());
                reply["input"] = static_cast<Json::UInt64>(st.input.size());
                reply["output"] = static_cast<Json::UInt64>(st.output.size());
                reply["delivered"] = static_cast<Json::UInt64>(st.delivered);
                Json::Value sizes(Json::arrayValue);
                for (const auto& b : st.buffers)
                    sizes.append(static_cast<Json::UInt64>(b->size));
                reply["bufferSizes"] = sizes;
            }
            int registered = 0;
            // Counts the registrations of all sources, not just those of the device asked about.
            for (const auto& [key, slot] : s.events)
                registered += slot.registered ? 1 : 0;
            reply["eventsRegistered"] = registered;
        }
        reply["initialized"] = s.initialized;
    } else if (cmd == "read" || cmd == "write") {
        Port* port = portOf(s, deviceOf(s, request), request.get("module", "remote").asString());
        const uint64_t address = request.get("address", 0).asUInt64();
        if (!port) {
            reply["error"] = "no port";
        } else if (cmd == "read") {
            const uint64_t length = request.get("length", 4).asUInt64();
            // A range may end exactly at the end of the memory: with 256 bytes, address 252 and
            // length 4 pass, while address 253 gives a reply without "data".
            if (address + length <= port->memory.size())
                reply["data"] = toHex(port->memory.data() + address, length);
        } else {
            const std::vector<uint8_t> data = fromHex(request.get("data", "").asString());
            if (address + data.size() <= port->memory.size())
                std::memcpy(port->memory.data() + address, data.data(), data.size());
        }
    } else if (cmd == "devices") {
        const unsigned index = request.get("interface", 0).asUInt();
        if (index < s.interfaces.size()) {
            // The new ids replace the whole list, so a request without "ids" empties it. The
            // device objects themselves stay as they are.
            s.interfaces[index]->listed.clear();
            for (const auto& id : request["ids"])
                s.interfaces[index]->listed.push_back(id.asString());
        }
    } else if (cmd == "gigeStatus" || cmd == "u3vStatus") {
        // The callback runs without the lock, on the caller's thread, as a producer thread would call it.
        GigEStatusCallback gige = s.gigeStatus;
        // Both pointers are copied while the mutex is still held, since they may change once it is
        // released.
        U3VStatusCallback u3v = s.u3vStatus;
        reply["called"] = cmd == "gigeStatus" ? gige != nullptr : u3v != nullptr;
        // The mutex is not recursive: a callback that called MockCtiControl with it held would
        // block forever.
        lock.unlock();
        if (cmd == "gigeStatus" && gige) {
            uint32_t ip = 0;
            const auto parts = request.get("ip", "0.0.0.0").asString();
            unsigned a = 0, b = 0, c = 0, d = 0;
            std::sscanf(parts.c_str(), "%u.%u.%u.%u", &a, &b, &c, &d);
            const uint8_t bytes[4] = {uint8_t(a), uint8_t(b), uint8_t(c), uint8_t(d)};
            std::memcpy(&ip, bytes, 4);
            gige(ip, request.get("online", false).asBool() ? 1 : 0);
        } else if (u3v) {
            u3v(request.get("serial", "").asString().c_str(), request.get("online", false).asBool());
        }
        lock.lock();
    } else {
        reply["error"] = "unknown command " + cmd;
    }
    return reply;
}

} // namespace

// request: one JSON object; reply: the JSON answer. Returns 0, -1 for a request that is not JSON, -2 when the
// reply does not fit (the size needed is stored).
extern "C" __attribute__((visibility("default"))) int MockCtiControl(const char* request, char* reply,
                                                                     size_t* replySize)
{
    Json::Value in;
    Json::CharReaderBuilder builder;
    std::string errors;
    std::istringstream text(request ? request : "");
    if (!Json::parseFromStream(builder, text, &in, &errors))
        return -1;
    State& s = state();
    Json::Value out;
    {
        Lock lock(s.mutex);
        // A request may be the first use of this copy, so the script is loaded here before the
        // command looks at the state.
        if (!s.scriptRead)
            loadScript(s);
        out = handle(lock, s, in);
    }
    Json::StreamWriterBuilder writer;
    writer["indentation"] = "";
    const std::string answer = Json::writeString(writer, out);
    // The command has already run; a caller that passes no size only gives up the answer.
    if (!replySize)
        return 0;
    // The size includes the terminating zero: the empty answer {} needs 3 bytes. A null reply is a
    // way to ask for the size, but the command has run by then, and calling again runs it again.
    if (!reply || *replySize < answer.size() + 1) {
        *replySize = answer.size() + 1;
        return -2;
    }
    std::memcpy(reply, answer.c_str(), answer.size() + 1);
    *replySize = answer.size() + 1;
    return 0;
}
