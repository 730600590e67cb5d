#pragma once

#include <qel/Export.h>

#include <functional>
#include <string>
#include <vector>
#include <sys/types.h>

namespace qelplatform {

enum class PortProtocol { Tcp, Udp };

// One process that held the port and what was done to it.
struct PortHolder {
    pid_t pid = 0;
    std::string exe;     // path of its program, or "" when unreadable
    bool ended = false;  // the process is gone
    bool killed = false; // it did not end within the grace and got SIGKILL
};

// Processes (other than this one) that hold the IPv4/IPv6 TCP or UDP port, found through /proc/net and the
// open descriptors of /proc/<pid>/fd. Only processes of the calling user are looked at.
QEL_EXPORT std::vector<PortHolder> findPortHolders(PortProtocol protocol, int port);

// Ends the processes that hold the port, so that the caller can bind it. Meant for an explicit user option only.
// Safe form: only processes of the calling user (real uid), never pid 1, never this process; each gets SIGTERM
// and, when it has not ended after `graceMs`, SIGKILL. `log` (may be empty) receives one line per process with
// its pid and program. Returns the processes acted upon.
QEL_EXPORT std::vector<PortHolder> freePort(PortProtocol protocol, int port, int graceMs = 1000,
                                            const std::function<void(const std::string&)>& log = {});

} // namespace qelplatform
