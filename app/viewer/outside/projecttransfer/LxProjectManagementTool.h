#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <mutex>

// Receives the reports of the running transfer, on the transfer's own thread.
class IProjectManagementNotify {
public:
    virtual void progressChanged(int value) = 0;
    virtual void receivedFinish(int result) = 0;
    virtual void transferProgressChanged(int value) = 0;

protected:
    ~IProjectManagementNotify() = default;
};

// How the projects travel: one export of the project "PMEditIndex" selects into a folder, one import of a file.
// Both block, report progress 0..100 through `progress`, and return 0 or an error code (ProjectTransferCode).
class ProjectTransport {
public:
    virtual ~ProjectTransport() = default;
    virtual int download(const QString& dirPath, const QString& deviceIp, const std::function<void(int)>& progress) = 0;
    virtual int upload(const QString& filePath, const QString& deviceIp, const std::function<void(int)>& progress) = 0;
    // Makes the running transfer end at its next step; the transport is usable again for the next run.
    virtual void abort() {}
    // Whether the reader at `deviceIp` needs a password given for this run (setPassword) before a transfer: no key
    // login is set up and none was given.
    virtual bool needsPassword(const QString& deviceIp) const
    {
        (void)deviceIp;
        return false;
    }
    // The password for the runs to come, in memory only; forgetPasswords ends the run.
    virtual void setPassword(const QString& deviceIp, const QString& password)
    {
        (void)deviceIp;
        (void)password;
    }
    virtual void forgetPasswords() {}
    // A private key file in use whose passphrase must be given for this run (setKeyPassphrase) before a transfer:
    // its path, else empty.
    virtual QString keyFileNeedingPassphrase() const { return QString(); }
    virtual void setKeyPassphrase(const QString& passphrase) { (void)passphrase; }
    // Called on the transfer's thread when the reader refused the key login and no password is known for it. The
    // asker must lead to answerPassword (from any thread); the transfer waits for it, or for abort().
    virtual void setPasswordAsker(std::function<void(const QString& deviceIp)> ask) { (void)ask; }
    virtual void answerPassword(const QString& deviceIp, bool given, const QString& password)
    {
        (void)deviceIp;
        (void)given;
        (void)password;
    }
};

namespace ProjectTransferCode {
constexpr int NoTransport = 1;   // no way to reach the reader is set up
constexpr int Connect = 2;       // the reader could not be reached
constexpr int HostKey = 3;       // the reader's host key is unknown and refused, or changed
constexpr int Login = 4;         // no key, agent or password was accepted
constexpr int Remote = 5;        // the reader refused the command
constexpr int Transfer = 6;      // the file transfer broke off or timed out
constexpr int LocalFile = 7;     // the local file could not be read or written
constexpr int NotProjectFile = 8; // the file is not a project file, or is larger than 16 MiB
} // namespace ProjectTransferCode

// The project export and import of the main program: one instance for the process, one registered receiver of
// reports. Downloads and uploads are made from a pool thread, never from the GUI thread.
class LxProjectManagementTool {
public:
    static LxProjectManagementTool* getInstance();

    // From now on the reports go to `receiver`; null stops them. Returns only once no report to the previous
    // receiver is in flight, so a receiver may be destroyed right after unregistering.
    void registerNotify(IProjectManagementNotify* receiver);
    // Exports the project "PMEditIndex" selects on the reader at `deviceIp` into a new file in `dirPath`.
    int downloadProject(const char* dirPath, const char* deviceIp);
    // Sends the project file to the reader at `deviceIp`, which adds it to its projects.
    int uploadProject(const char* filePath, const char* deviceIp);

    // The transport behind the calls: the SSH transport with the program's settings until another is set (tests
    // set their own; null: none). Not while a transfer runs.
    void setTransport(std::shared_ptr<ProjectTransport> transport);
    std::shared_ptr<ProjectTransport> transport() const;
    // Makes the running transfer end at its next step.
    void abort();

private:
    void report(int value);

    mutable std::mutex m_mutex;   // guards the fields
    std::mutex m_notifyMutex;      // held while a report is delivered
    IProjectManagementNotify* m_receiver = nullptr;
    std::shared_ptr<ProjectTransport> m_transport;
};
