#pragma once

#include <qel/Export.h>

#include <filesystem>
#include <memory>
#include <string>
#include <sys/types.h>

namespace vykreadersim {

// A real OpenSSH server shaped like a reader's embedded system: its own host key (kept until regenerated, so it
// survives a restart), one login with a password (and public keys when given), and a small root of its own (the server chroots the login into
// it) with a bracketed shell prompt and a folder of device commands that comes first on PATH.
//
// It needs root. The device roots of a process live on one tmpfs in a mount namespace of its own (held by a small
// process that ends with this one), so nothing is mounted where the caller runs and nothing is left on the host;
// this process reaches the files through /proc (devicePath). The server runs in a copy of that mount namespace and
// in a PID namespace of its own: the login exists only in that copy's account files (a login named "root" gets an
// unprivileged user id), /usr and the like are visible read-only inside the device root there, and stopping the
// server ends every session with it, as a device's power-off does.
class QEL_EXPORT DeviceSshd {
public:
    struct Options {
        std::string login = "root";
        std::string password;              // empty: a random one
        std::string authorizedKeys;        // public keys the login also accepts (authorized_keys lines); empty: none
        std::string address = "127.0.0.1"; // where it listens
        int port = 0;                      // 0: a free port on the address
        std::string prompt = "[root@qelreader ~]# ";
        std::string home = "/root"; // the login's folder on the device (made, owned by the login)
    };

    // Empty when the server can run here; otherwise why not.
    static std::string unavailableReason();

    explicit DeviceSshd(Options options);
    ~DeviceSshd();
    DeviceSshd(const DeviceSshd&) = delete;
    DeviceSshd& operator=(const DeviceSshd&) = delete;

    // Starts (or restarts) the server; false with its output in *error when it does not come up.
    bool start(std::string* error = nullptr);
    void stop(); // ends every session
    bool running() const;
    // A new host key; takes effect at the next start().
    void regenerateHostKey();
    // Where the next start() listens.
    void setAddress(const std::string& address, int port);

    std::string address() const;
    int port() const;
    const std::string& login() const;
    const std::string& password() const;
    uid_t uid() const;

    // Host path of a path on the device ("/root/x" -> <device root>/root/x).
    std::filesystem::path devicePath(const std::string& path) const;
    // Installs a device command (a shell script body) in the folder that comes first on the device's PATH.
    void addDeviceCommand(const std::string& name, const std::string& body);
    // Writes a file on the device, owned by the login.
    void writeDeviceFile(const std::string& path, const std::string& content);
    // Makes a folder on the device (and its parents), owned by the login, or by root with `mode` when given.
    void makeDeviceFolder(const std::string& path, int rootMode = -1);
    // Opens a path on the device as the device sees it: links are resolved inside the device root, never out of it
    // (the login may have made them). -1 with errno on failure.
    int openInRoot(const std::string& path, int flags, unsigned mode = 0) const;
    // What the server wrote so far (its log goes to stderr).
    std::string serverLog() const;

    class Impl;

private:
    std::unique_ptr<Impl> m_impl;
};

} // namespace vykreadersim
