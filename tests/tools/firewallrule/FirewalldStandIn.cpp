// A recording stand-in for firewalld on a private bus: it owns firewalld's bus name, answers the calls that
// FirewallRuleApp makes on the runtime and permanent zone interfaces, keeps the open ports, and prints one line per
// call ("runtime addPort public 2121 tcp"). Options:
//   --open <layer>:<port>/<protocol>   a port open before any call (someone else's)
//   --fail-protocol <protocol>         adding a port of that protocol fails
#include <systemd/sd-bus.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

namespace {

// Serves four D-Bus interfaces from one process and one thread. main fills a State from the
// options, hands its address to each vtable as user data, claims the bus name and then dispatches
// messages until the bus fails. Port calls of both layers meet in portCall, which prints the call
// before judging it, so refused calls show up in the output too. A client reaches the permanent
// port methods through the object path that getZoneByName returns.
constexpr const char* kService = "org.fedoraproject.FirewallD1";
// Both the reply of getZoneByName and the place where kConfigZone is registered, so the two cannot
// drift apart.
constexpr const char* kZonePath = "/org/fedoraproject/FirewallD1/config/zone/0";

struct State {
    // The layer is part of each entry, so "runtime:2121/tcp" and "permanent:2121/tcp" open and
    // close independently. The zone is not.
    std::set<std::string> open; // "<layer>:<port>/<protocol>"
    std::string failProtocol;
};

void record(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    // Piped output is block-buffered; without the flush a waiting reader would not see the line
    // while this process keeps running.
    std::fflush(stdout);
}

std::string key(const char* layer, const char* port, const char* protocol)
{
    return std::string(layer) + ":" + port + "/" + protocol;
}

int getDefaultZone(sd_bus_message* m, void*, sd_bus_error*)
{
    record("getDefaultZone");
    return sd_bus_reply_method_return(m, "s", "public");
}

int getZoneByName(sd_bus_message* m, void*, sd_bus_error* error)
{
    const char* zone = nullptr;
    int r = sd_bus_message_read(m, "s", &zone);
    if (r < 0)
        return r;
    record(std::string("getZoneByName ") + zone);
    // sd_bus_error_set returns a negative errno, and returning that from a handler makes sd-bus
    // send the filled-in error as the reply.
    if (std::strcmp(zone, "public") != 0)
        return sd_bus_error_set(error, "org.fedoraproject.FirewallD1.Exception", "INVALID_ZONE: no such zone");
    return sd_bus_reply_method_return(m, "o", kZonePath);
}

// The runtime calls carry the zone first, the permanent calls belong to the zone's object.
int portCall(sd_bus_message* m, void* data, sd_bus_error* error, const char* layer, bool withZone)
{
    auto* state = static_cast<State*>(data);
    // Stays "public" for permanent calls, which carry no zone argument, so that the printed line
    // has the same fields in both layers.
    const char* zone = "public";
    const char* port = nullptr;
    const char* protocol = nullptr;
    // The runtime addPort has a fourth argument, an integer, which is left unread: no port closes
    // by itself after a time.
    int r = withZone ? sd_bus_message_read(m, "sss", &zone, &port, &protocol)
                     : sd_bus_message_read(m, "ss", &port, &protocol);
    if (r < 0)
        return r;
    const std::string member = sd_bus_message_get_member(m);
    record(std::string(layer) + " " + member + " " + zone + " " + port + " " + protocol);
    const std::string k = key(layer, port, protocol);
    // The set holds a key at most once, so count gives the 0 or 1 that the "b" type takes as an
    // int.
    if (member == "queryPort")
        return sd_bus_reply_method_return(m, "b", static_cast<int>(state->open.count(k)));
    if (member == "addPort") {
        // Checked before the insert, so a refused port stays closed for a later queryPort.
        if (state->failProtocol == protocol)
            return sd_bus_error_set(error, "org.fedoraproject.FirewallD1.Exception", "COMMAND_FAILED: refused");
        if (!state->open.insert(k).second)
            return sd_bus_error_set(error, "org.fedoraproject.FirewallD1.Exception", "ALREADY_ENABLED: open");
    } else if (member == "removePort") {
        if (!state->open.erase(k))
            return sd_bus_error_set(error, "org.fedoraproject.FirewallD1.Exception", "NOT_ENABLED: closed");
    }
    // The reply has to match the result signature in the vtable: "s" for the runtime methods,
    // empty for the permanent ones.
    return withZone ? sd_bus_reply_method_return(m, "s", zone) : sd_bus_reply_method_return(m, "");
}

int runtimePort(sd_bus_message* m, void* data, sd_bus_error* error)
{
    return portCall(m, data, error, "runtime", true);
}

int permanentPort(sd_bus_message* m, void* data, sd_bus_error* error)
{
    return portCall(m, data, error, "permanent", false);
}

const sd_bus_vtable kMain[] = {SD_BUS_VTABLE_START(0),
                               SD_BUS_METHOD("getDefaultZone", "", "s", getDefaultZone, SD_BUS_VTABLE_UNPRIVILEGED),
                               SD_BUS_VTABLE_END};
// sd-bus checks a call's arguments against these signatures before it runs the handler. The
// unprivileged flag admits callers without special rights.
const sd_bus_vtable kZone[] = {
    SD_BUS_VTABLE_START(0), SD_BUS_METHOD("queryPort", "sss", "b", runtimePort, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("addPort", "sssi", "s", runtimePort, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("removePort", "sss", "s", runtimePort, SD_BUS_VTABLE_UNPRIVILEGED), SD_BUS_VTABLE_END};
const sd_bus_vtable kConfig[] = {SD_BUS_VTABLE_START(0),
                                 SD_BUS_METHOD("getZoneByName", "s", "o", getZoneByName, SD_BUS_VTABLE_UNPRIVILEGED),
                                 SD_BUS_VTABLE_END};
const sd_bus_vtable kConfigZone[] = {
    SD_BUS_VTABLE_START(0), SD_BUS_METHOD("queryPort", "ss", "b", permanentPort, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("addPort", "ss", "", permanentPort, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_METHOD("removePort", "ss", "", permanentPort, SD_BUS_VTABLE_UNPRIVILEGED), SD_BUS_VTABLE_END};

} // namespace

int main(int argc, char** argv)
{
    State state;
    // Options are taken in pairs; a last option without a value is ignored, and so is an unknown
    // pair.
    for (int i = 1; i + 1 < argc; i += 2) {
        // The value is stored as given, so it must be spelled as key() builds it: after "--open
        // runtime:2121/tcp", a runtime addPort of 2121 tcp answers ALREADY_ENABLED.
        if (std::strcmp(argv[i], "--open") == 0)
            state.open.insert(argv[i + 1]);
        else if (std::strcmp(argv[i], "--fail-protocol") == 0)
            state.failProtocol = argv[i + 1];
    }
    sd_bus* bus = nullptr;
    if (sd_bus_open_system(&bus) < 0) {
        std::fprintf(stderr, "no bus\n");
        return 1;
    }
    // The name is requested last, so whoever sees it owned finds the objects in place. With flags
    // 0 the request fails if another connection owns the name.
    if (sd_bus_add_object_vtable(bus, nullptr, "/org/fedoraproject/FirewallD1", kService, kMain, &state) < 0 ||
        sd_bus_add_object_vtable(bus, nullptr, "/org/fedoraproject/FirewallD1", "org.fedoraproject.FirewallD1.zone",
                                 kZone, &state) < 0 ||
        sd_bus_add_object_vtable(bus, nullptr, "/org/fedoraproject/FirewallD1/config",
                                 "org.fedoraproject.FirewallD1.config", kConfig, &state) < 0 ||
        sd_bus_add_object_vtable(bus, nullptr, kZonePath, "org.fedoraproject.FirewallD1.config.zone", kConfigZone,
                                 &state) < 0 ||
        sd_bus_request_name(bus, kService, 0) < 0) {
        std::fprintf(stderr, "cannot serve\n");
        return 1;
    }
    record("ready");
    for (;;) {
        const int r = sd_bus_process(bus, nullptr);
        if (r < 0)
            return 1;
        // A positive result means something was processed and more may be queued, so only 0 leads
        // to the wait, which has no time limit.
        if (r == 0 && sd_bus_wait(bus, UINT64_MAX) < 0)
            return 1;
    }
}
