/*
 * Gives the simulated reader a file tree and an SSH login, and carries work between the shell
 * commands there and the reader. The constructor fills the tree; start() brings the server up and
 * watchRequests() begins listening. A command closes a file in /qel/requests, inotify wakes
 * requests(), and projectRequest() puts the bytes and then an answer in /qel/spool for the waiting
 * command. The other way round, aliveTick() rewrites the alive-check file and setFailure()
 * switches the knob files that the update stubs test. Request, spool and picture files are opened
 * with O_NOFOLLOW, so a link under such a name makes the open fail.
 */
#include "ReaderDevice.h"

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace vykreadersim {

namespace {

constexpr uint32_t kAliveMs = 1000; // reader milliseconds between alive-check writes
// Upper bound for an imported project, 16 MiB, compared with the size fstat() reports before any
// buffer is made.
constexpr std::size_t kMaxProjectBytes = 16u * 1024u * 1024u;

// Reads a regular file through an open descriptor, at most `limit` bytes; false for anything else.
bool readAll(int fd, std::size_t limit, std::vector<uint8_t>& out)
{
    // Owns `fd` from here on and closes it on each way out, so callers can pass the result of
    // openat() straight in. A negative descriptor simply gives false.
    struct stat st {};
    // The size test comes before resize(), so a huge file cannot cause a huge allocation. For
    // devices and folders st_size does not tell what a read would give, hence S_ISREG.
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0 ||
        static_cast<uint64_t>(st.st_size) > limit) {
        if (fd >= 0)
            close(fd);
        return false;
    }
    out.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    // The size was fixed by fstat(): a file that grows meanwhile is cut there, and one that
    // shrinks ends the loop early. resize(done) then drops the zero bytes that were never filled.
    while (done < out.size()) {
        const ssize_t n = read(fd, out.data() + done, out.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    close(fd);
    out.resize(done);
    return true;
}

// A line for the device's shell: no line breaks from a reason.
std::string oneLine(std::string text)
{
    for (char& c : text) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return text;
}

// The name is the stem of a knob file and has to equal the first argument of updateCommand() in
// buildFiles(): Mcu stands for /qel/knobs/mcu.fail.
const char* failureName(DeviceFailure f)
{
    switch (f) {
    case DeviceFailure::Mcu:
        return "mcu";
    case DeviceFailure::Rv1106:
        return "rv1106";
    case DeviceFailure::Rk3566:
        return "rk3566";
    }
    // Any other value leads to none.fail, which no update stub tests.
    return "none";
}

// A stub of a firmware update: the knob file makes it fail.
std::string updateCommand(const char* knob, const char* what, const char* success)
{
    // The knob is tested when the command runs, not when its text is built here, so setFailure()
    // takes effect on the next run without rewriting the script. With the knob there the script
    // exits with 1; otherwise it ends with the success text.
    return std::string("# The ") + what +
           " update of the reader's hardware firmware (a stand-in).\n"
           "echo \"" +
           what + " update started\"\n" + "if [ -e /qel/knobs/" + knob + ".fail ]; then\n    echo \"" + what +
           " update failed\"\n    exit 1\nfi\necho \"" + success + "\"\n";
}

} // namespace

// The sshd object must exist before buildFiles(), which makes its folders, files and commands
// through it. Nothing is started or watched yet: start() and watchRequests() are separate calls.
ReaderDevice::ReaderDevice(ReaderService& service, const ReaderConfig& config, Hooks hooks)
    : m_service(service), m_hooks(std::move(hooks))
{
    DeviceSshd::Options o;
    o.login = "root";
    o.password = config.device.rootPassword;
    o.authorizedKeys = config.device.rootAuthorizedKeys;
    o.address = config.ip;
    o.port = config.device.sshPort;
    o.prompt = "[root@" + config.identity.productType + " ~]# ";
    o.home = "/root";
    m_sshd = std::make_unique<DeviceSshd>(o);
    buildFiles(config);
}

// The watch goes first because its callback captures `this`. The service is held by reference and
// must still exist here for unwatch().
ReaderDevice::~ReaderDevice()
{
    stopWatching();
    stop();
}

void ReaderDevice::buildFiles(const ReaderConfig& config)
{
    DeviceSshd& d = *m_sshd;
    const DeviceSide& side = config.device;
    for (const char* folder :
         {"/root/LxDeviceImage", "/root/LxResources", "/root/updatefile", "/root/device_status/tcpdump"})
        d.makeDeviceFolder(folder);
    // Where device commands leave requests and files for the reader: root's and sticky, so that the login can drop
    // files there but not swap the folders (the reader reaches them by descriptor, without following links).
    d.makeDeviceFolder("/qel/requests", 01733);
    d.makeDeviceFolder("/qel/spool", 01733);
    // setFailure() opens an ofstream in this folder, which creates a file but not its folder, so
    // the folder has to be made beforehand.
    std::filesystem::create_directories(d.devicePath("/qel/knobs"));

    // What the kernel says of itself.
    d.writeDeviceFile("/proc/version", std::string("Linux version 5.10.160") + (side.realtimeKernel ? "-rt89" : "") +
                                           " (builder@vyk) (gcc version 10.3.1 20210621) #1 SMP PREEMPT" +
                                           (side.realtimeKernel ? " RT" : "") + " Tue Jan 2 10:00:00 CST 2024\n");
    // An unset project name falls back to the product type.
    const std::string project = side.projectName.empty() ? config.identity.productType : side.projectName;
    d.writeDeviceFile("/root/MachineConfiguration.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                                        "<ConfigurationInfo>\n"
                                                        "    <project_name value=\"" +
                                                            project +
                                                            "\"/>\n"
                                                            "    <cpu value=\"" +
                                                            side.cpu +
                                                            "\"/>\n"
                                                            "</ConfigurationInfo>\n");
    d.writeDeviceFile("/root/factoryConfiguration.json", "{\"ImageHigh\": " + std::to_string(config.height) +
                                                             ", \"ImageWidth\": " + std::to_string(config.width) +
                                                             "}\n");
    d.writeDeviceFile("/root/VOZIvuviruRovuzirOvodevi", "");
    d.writeDeviceFile("/root/barcode.1.log", "reader log\n");
    d.writeDeviceFile("/root/device_status/tcpdump/capture.pcap", "");

    // Device commands, first on PATH.
    d.addDeviceCommand("df", "# The file systems as the reader's firmware reports them.\n"
                             "cat <<EOF\n"
                             "Filesystem      Size  Used Avail Use% Mounted on\n"
                             "/dev/root       " +
                                 side.emmcSize +
                                 "  2.1G  4.9G  30% /\n"
                                 "tmpfs           494M     0  494M   0% /dev/shm\n"
                                 "EOF\n");
    // `$$` is the shell's process id, so each run drops its own file, such as reboot.412. `: >`
    // creates and closes an empty file, and that close is the event requests() waits for. The
    // sleep keeps the command from returning while the reader goes down.
    d.addDeviceCommand("reboot", "# The reader goes down at once and comes back by itself.\n"
                                 ": > \"/qel/requests/reboot.$$\"\n"
                                 "sleep 60\n");
    d.addDeviceCommand("mcu_upgrade", updateCommand("mcu", "MCU", "MCU upgrade successful"));
    d.addDeviceCommand("rv1106_upgrade", updateCommand("rv1106", "RV1106", "Succeed to upgrade"));
    d.addDeviceCommand("rk3566_upgrade", updateCommand("rk3566", "RK3566", "Succeed to upgrade"));
    // The order of steps is the protocol. Leftovers under the same process id go first, or a stale
    // answer would end the wait at once. An import is copied to the spool before the request file
    // is closed, since that close makes the reader look for it. The reader writes the answer last,
    // so once it shows up an exported file is ready to copy. The wait ends after 600 pauses of
    // 0.05 s, about 30 seconds.
    d.addDeviceCommand(
        "vyk_project",
        "# Project transfer: export the project PMEditIndex selects to a new file, or import one.\n"
        "case \"$1\" in export|import) ;; *) echo \"usage: vyk_project export|import FILE\"; exit 2;; esac\n"
        "[ -n \"$2\" ] || { echo \"error: no file\"; exit 2; }\n"
        "id=$$\n"
        "spool=/qel/spool\n"
        "rm -f \"$spool/$id.lxp\" \"$spool/$id.answer\"\n"
        "if [ \"$1\" = import ]; then\n"
        "    cp -- \"$2\" \"$spool/$id.lxp\" 2>/dev/null || { echo \"error: cannot read $2\"; exit 1; }\n"
        "elif [ -e \"$2\" ]; then\n"
        "    echo \"error: $2 exists\"; exit 1\n"
        "fi\n"
        "printf '%s\\n' \"$1\" > \"/qel/requests/project.$id\"\n"
        "i=0\n"
        "while [ ! -e \"$spool/$id.answer\" ]; do\n"
        "    i=$((i + 1))\n"
        "    if [ $i -gt 600 ]; then echo \"error: the reader does not answer\"; rm -f \"$spool/$id.lxp\"; exit 1; fi\n"
        "    sleep 0.05\n"
        "done\n"
        "answer=$(cat \"$spool/$id.answer\")\n"
        "case \"$answer\" in\n"
        "ok*) if [ \"$1\" = export ] && ! cp -- \"$spool/$id.lxp\" \"$2\" 2>/dev/null; then answer=\"error: cannot "
        "write $2\"; fi ;;\n"
        "esac\n"
        "rm -f \"$spool/$id.lxp\" \"$spool/$id.answer\"\n"
        "echo \"$answer\"\n"
        "case \"$answer\" in ok*) exit 0 ;; *) exit 1 ;; esac\n");
}

bool ReaderDevice::start(const std::string& address, std::string& error)
{
    // Only the address is replaced; the port is handed back as it was.
    m_sshd->setAddress(address, m_sshd->port());
    return m_sshd->start(&error);
}

void ReaderDevice::stop()
{
    m_sshd->stop();
}

bool ReaderDevice::moveTo(const std::string& address, std::string& error)
{
    if (address == m_sshd->address())
        return true;
    m_sshd->setAddress(address, m_sshd->port());
    // A stopped server is no error: the new address is noted and the server stays down.
    if (!m_sshd->running())
        return true;
    return m_sshd->start(&error);
}

void ReaderDevice::setSoftwareRunning(bool running)
{
    // A repeated call must not get further, or a second chain of ticks would run beside the first.
    if (running == m_running)
        return;
    m_running = running;
    // Each real change raises the generation, which ends timers left from an earlier run. Started
    // as 1, stopped as 2 and started again as 3 within one second, the pending tick of 1 sees 3
    // and returns, so a single chain goes on.
    const uint64_t g = ++m_aliveGeneration;
    if (running)
        aliveTick(g);
}

void ReaderDevice::aliveTick(uint64_t generation)
{
    if (generation != m_aliveGeneration || !m_running)
        return;
    // A new content each time, replaced whole so that a reader of the file never sees half of it. /root is the
    // login's: the file is made new in a folder opened inside the device, never through a link.
    const int root = m_sshd->openInRoot("/root", O_PATH | O_DIRECTORY);
    if (root >= 0) {
        // The counter is not reset when the software stops, so the first content after a reboot
        // still differs from the last one before it. If the folder cannot be opened, only this
        // write is skipped and the next tick tries again.
        writeFileIn(root, "LxDevice_aliveCheck", "alive " + std::to_string(++m_aliveCount) + "\n", false);
        close(root);
    }
    m_service.after(
        kAliveMs, [this, generation] { aliveTick(generation); }, true, ReaderService::Kind::Io);
}

bool ReaderDevice::writeFileIn(int folder, const std::string& name, const std::string& content, bool forLogin)
{
    // The temporary file lies in the same folder because a rename is atomic only within one file
    // system. 412.answer is first written as .412.answer.new, a name the waiting command does not
    // look for.
    const std::string temp = "." + name + ".new";
    unlinkat(folder, temp.c_str(), 0); // whatever was there, a link included, goes (not what it points at)
    // O_EXCL makes the open fail if the name was made again since the unlink, so the content never
    // goes into somebody else's file.
    const int fd = openat(folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    // Done before the rename, so the owner is already set when the final name appears.
    if (forLogin)
        fchown(fd, m_sshd->uid(), m_sshd->uid());
    close(fd);
    // A short write, as on a full disk, counts as a failure: the partial file is removed and
    // whatever stood under the final name stays.
    if (done != content.size() || renameat(folder, temp.c_str(), folder, name.c_str()) != 0) {
        unlinkat(folder, temp.c_str(), 0);
        return false;
    }
    return true;
}

void ReaderDevice::setFailure(DeviceFailure failure, bool on)
{
    // The stubs test only that the knob exists, not its text. Removing one that is not there is no
    // error, and `ec` keeps other failures from throwing.
    const fs::path knob = m_sshd->devicePath(std::string("/qel/knobs/") + failureName(failure) + ".fail");
    std::error_code ec;
    if (on)
        std::ofstream(knob) << "fail\n";
    else
        fs::remove(knob, ec);
}

std::string ReaderDevice::installedVersion() const
{
    std::vector<uint8_t> bytes;
    // A file that is missing, not regular or over 4096 bytes counts as no version.
    if (!readAll(m_sshd->openInRoot("/root/LxResources/firmware_version", O_RDONLY | O_NOCTTY), 4096, bytes))
        return {};
    std::string line(bytes.begin(), bytes.end());
    // Without a line break find() gives npos and the whole text is taken. "abc \r\n" ends up as
    // "abc".
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    // A version is printable text.
    if (!std::all_of(line.begin(), line.end(), [](char c) { return std::isprint(static_cast<unsigned char>(c)); }))
        return {};
    // Longer text is cut to 31 characters, not refused.
    return line.substr(0, 31);
}

std::vector<std::pair<std::string, std::vector<uint8_t>>> ReaderDevice::localImageFiles() const
{
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files;
    const int folder = m_sshd->openInRoot("/root/LxDeviceImage", O_RDONLY | O_DIRECTORY);
    if (folder < 0)
        return files;
    std::vector<std::string> names;
    // fdopendir() takes over its descriptor and closedir() closes it, so a duplicate is listed
    // while `folder` stays open for the openat() calls below.
    const int listing = dup(folder);
    if (DIR* dir = listing >= 0 ? fdopendir(listing) : nullptr) {
        while (const dirent* e = readdir(dir)) {
            // Leaves out "." and "..", and hidden files with them.
            if (e->d_name[0] != '.')
                names.emplace_back(e->d_name);
        }
        closedir(dir);
    }
    // readdir() promises no order. Sorting before the cut makes the choice repeatable: of 1200
    // names, the first 1000 in byte order remain.
    std::sort(names.begin(), names.end());
    if (names.size() > 1000)
        names.resize(1000); // a folder of pictures, not a disk
    for (const std::string& name : names) {
        std::vector<uint8_t> bytes;
        // A link, a folder, a file over the limit or one gone since the listing is passed over,
        // and the others are still returned.
        if (readAll(openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC), kMaxLocalImageBytes,
                    bytes))
            files.emplace_back(name, std::move(bytes));
    }
    close(folder);
    return files;
}

void ReaderDevice::watchRequests()
{
    if (m_inotify >= 0)
        return;
    m_requestsFolder = m_sshd->openInRoot("/qel/requests", O_PATH | O_DIRECTORY);
    m_spoolFolder = m_sshd->openInRoot("/qel/spool", O_PATH | O_DIRECTORY);
    m_inotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // What was opened so far stays in the members, where stopWatching() finds and closes it.
    if (m_inotify < 0 || m_requestsFolder < 0)
        return;
    // IN_CLOSE_WRITE comes when the writer closes the file, so its text is complete when
    // requests() reads it; a create event would come too early. IN_MOVED_TO covers files renamed
    // into the folder.
    inotify_add_watch(m_inotify, m_sshd->devicePath("/qel/requests").c_str(),
                      IN_CLOSE_WRITE | IN_MOVED_TO | IN_DONT_FOLLOW | IN_ONLYDIR);
    m_watch = m_service.watch(m_inotify, POLLIN, [this](short) { requests(); });
}

void ReaderDevice::stopWatching()
{
    // Unwatch before closing: a closed number may be given to another file while the service still
    // polls it. Zero and -1 mark what is not open, so calling this twice does no harm.
    if (m_watch)
        m_service.unwatch(m_watch);
    m_watch = 0;
    for (int* fd : {&m_inotify, &m_requestsFolder, &m_spoolFolder}) {
        if (*fd >= 0)
            close(*fd);
        *fd = -1;
    }
}

void ReaderDevice::requests()
{
    // The kernel packs inotify_event records into the buffer, and the cast below needs their
    // alignment.
    alignas(inotify_event) char buf[4096];
    bool reboot = false;
    std::vector<std::pair<std::string, std::string>> projects;
    for (;;) {
        // The descriptor does not block, so an empty queue gives -1 and ends the loop.
        const ssize_t n = read(m_inotify, buf, sizeof buf);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
            // `len` counts the name with its padding, so a 16-byte header with len 16 puts the
            // next record 32 bytes on. Stepping before the `continue` keeps an event without a
            // name from looping forever.
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (e->len == 0)
                continue;
            const std::string name = e->name;
            std::vector<uint8_t> content;
            // A request holds one short word. If the file is over 64 bytes or cannot be read,
            // `content` stays empty and a project request is dropped later for want of a known
            // word.
            readAll(openat(m_requestsFolder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC), 64, content);
            // Removed whatever its name is, so that stray files do not pile up.
            unlinkat(m_requestsFolder, name.c_str(), 0);
            if (name.rfind("reboot.", 0) == 0) {
                reboot = true;
            } else if (name.rfind("project.", 0) == 0) {
                const std::string id = name.substr(8);
                const std::string what(content.begin(), std::find(content.begin(), content.end(), '\n'));
                // The id becomes part of file names in the spool, so only digits pass: project.412
                // is taken, project.4a is not.
                if (!id.empty() && id.size() <= 10 && std::all_of(id.begin(), id.end(), ::isdigit))
                    projects.emplace_back(id, what);
            }
        }
    }
    // Project requests of this batch are answered before the reader goes down, and several reboot
    // requests make one call.
    for (const auto& [id, what] : projects)
        projectRequest(id, what);
    if (reboot && m_hooks.reboot)
        m_hooks.reboot();
}

void ReaderDevice::projectRequest(const std::string& id, const std::string& what)
{
    // No answer file is written for a request turned away here; the shell command then ends by its
    // own time limit.
    if (m_spoolFolder < 0 || !m_hooks.project || (what != "export" && what != "import"))
        return;
    const std::string file = id + ".lxp";
    std::vector<uint8_t> bytes;
    std::string answer;
    if (what == "import") {
        // The whole file is read and checked before anything changes.
        if (!readAll(openat(m_spoolFolder, file.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC),
                     kMaxProjectBytes, bytes))
            answer = "error: not a project file of a size it may have";
        else
            answer = m_hooks.project(false, bytes);
    } else {
        // The hook fills `bytes`. Only an answer that begins with "ok" has a file to hand over,
        // and a failed write turns that answer into an error.
        answer = m_hooks.project(true, bytes);
        if (answer.rfind("ok", 0) == 0 &&
            !writeFileIn(m_spoolFolder, file, std::string(bytes.begin(), bytes.end()), true))
            answer = "error: the project file cannot be written";
    }
    // Comes last because the command polls for this name and copies the .lxp as soon as it sees
    // it. The command tests how the answer begins and prints it, hence one line.
    writeFileIn(m_spoolFolder, id + ".answer", oneLine(answer) + "\n", true);
}

} // namespace vykreadersim
