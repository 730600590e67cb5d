/*
 * Opens and closes ports in firewalld through its D-Bus interface on the system bus. firewalld
 * keeps a runtime and a permanent configuration, and each wanted port is handled in both, with one
 * AppliedPort entry per layer. apply first takes back what is no longer wanted, then adds what is
 * missing, and returns the held list as it really stands, also after a partial failure. Whether a
 * port was already open before decides its ours flag, and that flag later decides whether it may
 * be closed. Connection, errors and replies are released by the destructors of Bus and Call.
 */
#include "PortBackend.h"
#include "Trace.h"

#include <systemd/sd-bus.h>

#include <cstring>

namespace fwrule {

namespace {

// The service name also serves as the name of the main interface, which is why getDefaultZone
// passes it twice.
constexpr const char* kService = "org.fedoraproject.FirewallD1";
constexpr const char* kPath = "/org/fedoraproject/FirewallD1";
constexpr const char* kConfigPath = "/org/fedoraproject/FirewallD1/config";
constexpr const char* kZoneInterface = "org.fedoraproject.FirewallD1.zone";
constexpr const char* kConfigInterface = "org.fedoraproject.FirewallD1.config";
constexpr const char* kConfigZoneInterface = "org.fedoraproject.FirewallD1.config.zone";
// These two words are stored in AppliedPort::layer and compared again on later runs. With a
// changed word, holds would no longer recognise older entries and remove would choose the wrong
// branch for them.
constexpr const char* kRuntime = "runtime";
constexpr const char* kPermanent = "permanent";

// One call's error and reply, released when it goes.
struct Call {
    sd_bus_error error = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    ~Call()
    {
        sd_bus_error_free(&error);
        sd_bus_message_unref(reply);
    }
    // firewalld names the reason at the start of its message ("ALREADY_ENABLED: 2121:tcp").
    bool reason(const char* word) const
    {
        // Only the start of the message is compared, since the details after the word vary with
        // port and zone.
        return error.message && std::strncmp(error.message, word, std::strlen(word)) == 0;
    }
    FwStatus failure(const char* what) const
    {
        trace("[ERROR] - firewalld %s: %s", what, error.message ? error.message : "no answer");
        // A refusal can arrive as the general D-Bus error, as firewalld's own exception or as a
        // word in the message; all three become AccessDenied. A reply that cannot be read carries
        // no error text and ends as Failed.
        if (sd_bus_error_has_name(&error, SD_BUS_ERROR_ACCESS_DENIED) || reason("ACCESS_DENIED") ||
            sd_bus_error_has_name(&error, "org.fedoraproject.FirewallD1.NotAuthorizedException"))
            return FwStatus::AccessDenied;
        return FwStatus::Failed;
    }
};

// Holds a private connection, so closing it affects no other user of the bus. A null pointer means
// the connection failed, and each user has to test for that before making a call.
struct Bus {
    sd_bus* bus = nullptr;
    Bus()
    {
        if (sd_bus_open_system(&bus) < 0)
            bus = nullptr;
    }
    ~Bus() { sd_bus_flush_close_unref(bus); }
};

class FirewalldBackend final : public IPortBackend {
public:
    std::string name() const override { return "firewalld"; }

    FwStatus apply(std::vector<AppliedPort>& held, const PortSet& wanted) override
    {
        // Returning before held is touched keeps the record of all ports for a later run.
        if (!m_bus.bus) {
            trace("[ERROR] - firewalld: no system bus");
            return FwStatus::Failed;
        }
        FwStatus status = FwStatus::Ok;
        std::vector<AppliedPort> kept;
        for (const AppliedPort& port : held) {
            if (wanted.count(keyOf(port))) {
                kept.push_back(port);
                continue;
            }
            // A port that was open before this program came is dropped from the list but stays
            // open in the firewall.
            if (!port.ours)
                continue;
            const FwStatus removed = remove(port);
            if (removed != FwStatus::Ok) {
                // An entry that could not be removed stays in the list, so the next run tries
                // again.
                kept.push_back(port);
                status = worse(status, removed);
            }
        }
        std::string zone;
        // With 2121 over TCP wanted and nothing held, this makes two entries, runtime and
        // permanent. If someone else had already opened only the runtime port, that entry gets
        // ours = false and the permanent one ours = true.
        for (const PortKey& key : wanted) {
            for (const char* layer : {kRuntime, kPermanent}) {
                if (holds(kept, key, layer))
                    continue;
                // The default zone is asked for once, and only if something must be added.
                // defaultZone never succeeds with an empty name, so an empty string reliably means
                // "not asked yet".
                if (zone.empty()) {
                    const FwStatus found = defaultZone(zone);
                    if (found != FwStatus::Ok) {
                        // The removals above have already happened, so the list must be handed
                        // back before leaving early.
                        held = kept;
                        return worse(status, found);
                    }
                }
                bool added = false;
                const FwStatus result = add(zone, key, layer, added);
                if (result != FwStatus::Ok)
                    status = worse(status, result);
                else
                    kept.push_back(AppliedPort{"firewalld", layer, zone, key.first, key.second, added});
            }
        }
        held = kept;
        return status;
    }

private:
    static FwStatus worse(FwStatus a, FwStatus b)
    {
        if (a == FwStatus::AccessDenied || b == FwStatus::AccessDenied)
            return FwStatus::AccessDenied;
        return (a == FwStatus::Failed || b == FwStatus::Failed) ? FwStatus::Failed : FwStatus::Ok;
    }

    // The zone is not compared: an entry made in one zone still counts as held after the default
    // zone changes.
    static bool holds(const std::vector<AppliedPort>& held, const PortKey& key, const char* layer)
    {
        for (const AppliedPort& port : held) {
            if (keyOf(port) == key && port.layer == layer)
                return true;
        }
        return false;
    }

    FwStatus defaultZone(std::string& zone)
    {
        Call call;
        if (sd_bus_call_method(m_bus.bus, kService, kPath, kService, "getDefaultZone", &call.error, &call.reply, "") <
            0)
            return call.failure("getDefaultZone");
        const char* text = nullptr;
        if (sd_bus_message_read(call.reply, "s", &text) < 0 || !text || !*text)
            return call.failure("getDefaultZone");
        // The text belongs to the reply, which is released when this method returns, so it has to
        // be copied. The same holds for the object path in zoneObject.
        zone = text;
        return FwStatus::Ok;
    }

    // The object of a zone's permanent settings.
    FwStatus zoneObject(const std::string& zone, std::string& path)
    {
        Call call;
        if (sd_bus_call_method(m_bus.bus, kService, kConfigPath, kConfigInterface, "getZoneByName", &call.error,
                               &call.reply, "s", zone.c_str()) < 0)
            return call.failure("getZoneByName");
        const char* object = nullptr;
        if (sd_bus_message_read(call.reply, "o", &object) < 0 || !object)
            return call.failure("getZoneByName");
        path = object;
        return FwStatus::Ok;
    }

    FwStatus query(const std::string& zone, const std::string& zonePath, const PortKey& key, const char* layer,
                   bool& open)
    {
        const std::string port = std::to_string(key.first);
        Call call;
        // The constant is wrapped in a std::string so that the texts are compared and not the
        // pointers. A runtime call names the zone as an argument; a permanent call goes to the
        // zone's own object and leaves it out, so zonePath matters only there.
        const int r = layer == std::string(kRuntime)
                          ? sd_bus_call_method(m_bus.bus, kService, kPath, kZoneInterface, "queryPort", &call.error,
                                               &call.reply, "sss", zone.c_str(), port.c_str(), protocolName(key.second))
                          : sd_bus_call_method(m_bus.bus, kService, zonePath.c_str(), kConfigZoneInterface, "queryPort",
                                               &call.error, &call.reply, "ss", port.c_str(), protocolName(key.second));
        // sd-bus writes a D-Bus boolean as an int; a bool variable would be too small for it.
        int answer = 0;
        if (r < 0 || sd_bus_message_read(call.reply, "b", &answer) < 0)
            return call.failure("queryPort");
        open = answer != 0;
        return FwStatus::Ok;
    }

    FwStatus add(const std::string& zone, const PortKey& key, const char* layer, bool& added)
    {
        std::string zonePath;
        if (layer == std::string(kPermanent)) {
            const FwStatus found = zoneObject(zone, zonePath);
            if (found != FwStatus::Ok)
                return found;
        }
        bool open = false;
        const FwStatus queried = query(zone, zonePath, key, layer, open);
        // An open port returns Ok with added still false, which apply records as not ours.
        if (queried != FwStatus::Ok || open)
            return queried;
        const std::string port = std::to_string(key.first);
        Call call;
        const int r =
            layer == std::string(kRuntime)
                ? sd_bus_call_method(m_bus.bus, kService, kPath, kZoneInterface, "addPort", &call.error, &call.reply,
                                     "sssi", zone.c_str(), port.c_str(), protocolName(key.second), 0)
                : sd_bus_call_method(m_bus.bus, kService, zonePath.c_str(), kConfigZoneInterface, "addPort",
                                     &call.error, &call.reply, "ss", port.c_str(), protocolName(key.second));
        if (r < 0)
            return call.reason("ALREADY_ENABLED") ? FwStatus::Ok : call.failure("addPort");
        added = true;
        trace("[INFO] - firewalld %s zone %s: %s port %d opened", layer, zone.c_str(), protocolName(key.second),
              key.first);
        return FwStatus::Ok;
    }

    // Works on the zone stored in the entry, not on the current default zone, so the port is
    // closed where it was opened.
    FwStatus remove(const AppliedPort& entry)
    {
        const std::string port = std::to_string(entry.port);
        Call call;
        int r = 0;
        if (entry.layer == kRuntime) {
            r = sd_bus_call_method(m_bus.bus, kService, kPath, kZoneInterface, "removePort", &call.error, &call.reply,
                                   "sss", entry.zone.c_str(), port.c_str(), protocolName(entry.protocol));
        } else {
            std::string zonePath;
            const FwStatus found = zoneObject(entry.zone, zonePath);
            if (found != FwStatus::Ok)
                return found;
            r = sd_bus_call_method(m_bus.bus, kService, zonePath.c_str(), kConfigZoneInterface, "removePort",
                                   &call.error, &call.reply, "ss", port.c_str(), protocolName(entry.protocol));
        }
        // Gone already (a reload drops runtime ports): nothing left to take back.
        if (r < 0 && !call.reason("NOT_ENABLED"))
            return call.failure("removePort");
        return FwStatus::Ok;
    }

    Bus m_bus;
};

} // namespace

// The question goes to the bus daemon and not to firewalld, so asking does not start the service.
// A missing bus or a failed call counts as not running.
bool firewalldRunning()
{
    Bus bus;
    if (!bus.bus)
        return false;
    Call call;
    if (sd_bus_call_method(bus.bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "NameHasOwner", &call.error, &call.reply, "s", kService) < 0)
        return false;
    int owned = 0;
    return sd_bus_message_read(call.reply, "b", &owned) >= 0 && owned != 0;
}

// The connection is opened during construction, but a failure to connect shows only when apply is
// called.
std::unique_ptr<IPortBackend> makeFirewalldBackend()
{
    return std::make_unique<FirewalldBackend>();
}

} // namespace fwrule
