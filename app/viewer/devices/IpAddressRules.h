#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

// The address rules of a reader's network setting: how record words read as text, which addresses "Auto" offers,
// and what the IP dialog says about the three fields it edits.
namespace ipaddr {

// A record word with the first octet in its lowest-addressed byte (network order), as dotted text.
QString dottedFromNetworkWord(uint32_t word);
// A value in host order (first octet highest) as dotted text.
QString dotted(uint32_t host);

// The host addresses of the adapter's subnet that "Auto" tries, in rising order and at most `limit`: neither the
// network nor the broadcast address nor the adapter's own. Empty when the adapter has no address, the mask is not
// contiguous or leaves no room for hosts (/31, /32). Both values in host order (first octet highest).
QStringList autoIpCandidates(uint32_t adapterIp, uint32_t adapterMask, int limit = 254);

// The first candidate that `inUse` calls free, or empty. Candidates are asked `batch` at a time in parallel (each
// on a thread of its own), so a slow probe costs one wait per batch; the lowest free one of the first batch that has
// any wins, as asking one after another would find. `inUse` must be safe to call from several threads at once.
QString firstFreeAddress(const QStringList& candidates, const std::function<bool(const QString&)>& inUse,
                         int batch = 16);

// The icon of a field: none, warning or error.
enum class FieldState { None = 0, Warning = 1, Error = 2 };

struct FieldMark {
    FieldState state = FieldState::None;
    const char* tip = nullptr; // untranslated text of the context "IpConfigWidget", set with a warning or error
};

// The verdict on the address, mask and gateway texts of the dialog against the adapter's address and mask.
struct IpFieldCheck {
    FieldMark ip, mask, gateway;
    bool confirmEnabled = false;
    // Whether the address can be reached from the adapter; unknown while a field is bad (the dialog keeps its
    // previous value then).
    bool reachableKnown = false;
    bool reachable = true;
};

IpFieldCheck checkIpFields(const QString& ip, const QString& mask, const QString& gateway, const QString& adapterIp,
                           const QString& adapterMask);

} // namespace ipaddr
