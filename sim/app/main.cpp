// vykreadersim: runs one or many virtual code readers until SIGINT or SIGTERM.
//
//   vykreadersim [--count N] [--interface IP]... [options]
//
// Reader i lives on interface i modulo the number of --interface options, at that address plus i divided by
// that number (so two readers on one interface get consecutive addresses). Each reader has its own serial
// number and MAC address. "ready" is printed once all readers listen. A preset makes every reader one model.

#include <vykreadersim/VirtualReader.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <pthread.h>

using namespace vykreadersim;

namespace {

// Puts the separator before a name only when something is already in the text, so there is none at
// either end. The help text and the --preset error both call this, which keeps their lists of
// names the same.
std::string presetList()
{
    std::string out;
    for (const std::string& p : readerPresets())
        out += (out.empty() ? "" : ", ") + p;
    return out;
}

// The caller chooses the stream: --help prints to stdout and ends with 0, while an unknown option
// prints the same text to stderr and ends with 2.
void usage(FILE* out)
{
    // The whole text is one printf format with a single %s, filled by the preset list near the
    // end. A literal percent sign added here has to be written twice, and another conversion needs
    // its own argument in order. The temporary string behind c_str() lives until the call returns.
    std::fprintf(out,
                 "usage: vykreadersim [options]\n"
                 "  --count N              readers to run (default 1)\n"
                 "  --interface IP         address of the first reader on an interface (repeatable;\n"
                 "                         default 127.0.0.1)\n"
                 "  --netmask MASK         subnet mask of the readers (default 255.0.0.0 on 127/8,\n"
                 "                         else 255.255.255.0)\n"
                 "  --gateway IP           default gateway the readers report (default 0.0.0.0)\n"
                 "  --serial-prefix TEXT   serial numbers are TEXT followed by a 6-digit index\n"
                 "                         (default: the model's, E24M05)\n"
                 "  --mac XX:XX:XX:XX:XX:XX  MAC address of the first reader; the others count up\n"
                 "  --model TEXT           model name (default LxD2-M05-12-LQ-K5-E, the preset barcode)\n"
                 "  --user-name TEXT       user-defined name of every reader\n"
                 "  --width N --height N   image size (default 1280 x 1024)\n"
                 "  --fps RATE             frame rate while acquiring (default 10)\n"
                 "  --loss N               stream packets lost per thousand\n"
                 "  --reorder N            stream packets swapped with the next one per thousand\n"
                 "  --duplicate N          stream packets sent twice per thousand\n"
                 "  --link-mbps RATE       stream pacing (default 1000; 0 = as fast as possible)\n"
                 "  --heartbeat MS         heartbeat timeout at power-up (default 3000)\n"
                 "  --plain-xml            the first URL names the plain description (default: zipped)\n"
                 "  --gev1                 behave as a GigE Vision 1.2 device (16-bit block ids only)\n"
                 "  --no-extended-ids      GigE Vision 2 device with 64-bit block ids off at power-up\n"
                 "  --no-chunks            plain images (payload type 0x0001) without result chunks\n"
                 "  --no-reader-discovery  do not answer on UDP 5165/55165\n"
                 "  --manage-addresses     add addresses that are not local yet to the interface\n"
                 "                         (FORCEIP, IP setting; needs CAP_NET_ADMIN)\n"
                 "  --dhcp-address IP      address a DHCP request of the first reader yields\n"
                 "  --seed N               seed of the loss/reorder/duplicate dice\n"
                 "  --preset NAME          reader model (identity, lens, lights, usage scenario), one of\n"
                 "                         %s (default barcode); its serials start with \"E\"\n"
                 "                         unless --serial-prefix says otherwise\n"
                 "  --time-scale X         the readers' procedures (auto focus, auto tune, group change,\n"
                 "                         reboot) take X times their real durations (default 1)\n"
                 "  --reboot-ms N          how long a reboot keeps a reader silent (default 3000, scaled)\n"
                 "  --fail WHAT            force a procedure's failure: tune, decode-test or focus\n"
                 "                         (repeatable)\n"
                 "  --busy                 every reader is held by another host (it holds the control\n"
                 "                         channel), so discovery answers report it busy\n"
                 "  --set FEATURE=VALUE    a power-up value by feature name (enumerations by entry name,\n"
                 "                         booleans as 0 or 1; repeatable), e.g. InputTriggerMode=Hold\n"
                 "  --run                  run without a host: triggers capture, results go out on the\n"
                 "                         reader's channels (nothing streams until a host acquires)\n"
                 "  --serial-device PATH   the first reader's RS-232 line (a terminal, e.g. one end of a\n"
                 "                         socat pty pair)\n"
                 "  --ssh                  the readers' embedded system: sshd on each reader's address with\n"
                 "                         the root login, device files and commands (needs root)\n"
                 "  --ssh-port N           its port (default 22)\n"
                 "  --root-password TEXT   the root password (default: a random one, printed at start)\n",
                 presetList().c_str());
}

// Reads six hexadecimal fields separated by colons into a local array first, then copies them byte
// by byte. On a field that is too large, the bytes before it have already been stored in mac, so
// the caller must not go on using it after false.
bool parseMac(const char* text, std::array<uint8_t, 6>& mac)
{
    unsigned v[6];
    if (std::sscanf(text, "%x:%x:%x:%x:%x:%x", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]) != 6)
        return false;
    for (int i = 0; i < 6; ++i) {
        // The %x conversion does not limit the digits, so a field such as 1FF parses as 511 and
        // would be cut to FF by the cast without this check.
        if (v[i] > 0xFF)
            return false;
        mac[i] = static_cast<uint8_t>(v[i]);
    }
    return true;
}

// Both limits belong to the range. The end pointer must have reached the terminator, so "10x" is
// refused, and a NaN is refused because its comparisons are false. The parsed value is written to
// out even when the result is false.
bool parseNumber(const char* text, double min, double max, double& out)
{
    char* end = nullptr;
    out = std::strtod(text, &end);
    return end && *end == '\0' && out >= min && out <= max;
}

} // namespace

// Works in three phases: the arguments fill one template configuration, each reader is started
// from its own copy of it, and the main thread then sleeps until a stop signal. The exit code is 2
// for a bad command line, 1 when a reader cannot start and 0 after --help or a normal stop.
int main(int argc, char** argv)
{
    // The template for all the readers. The start loop copies it and then overwrites what must
    // differ from reader to reader: addresses, serial number, MAC address, serial line and seed.
    ReaderConfig base;
    std::vector<uint32_t> interfaces;
    // Stays empty unless --netmask is given, because the default depends on the address each
    // reader ends up with.
    std::string netmask;
    // The default reader's serial without its index.
    std::string serialPrefix = base.identity.serial.substr(0, base.identity.serial.size() - 6);
    // Lets --serial-prefix win over a preset's serial whichever of the two comes first on the
    // command line.
    bool prefixGiven = false;
    double count = 1;
    bool chunks = true;
    bool busy = false;
    StreamFaults faults;
    std::vector<Failure> failures;
    std::string serialDevice;

    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the argument after the option and advances the loop's own index, so the loop does
        // not see the value again as an option. Call it exactly once for each option that has a
        // value; a second call would consume the next option. If nothing follows, it ends the
        // program.
        auto value = [&]() -> const char* {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "vykreadersim: %s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        // Returns a double for whole-number options too, so callers cast and a fraction is
        // dropped: --width 640.9 gives 640. The limits passed in keep the value inside the range
        // of the type it is cast to.
        auto number = [&](double min, double max) {
            const char* text = value();
            double v;
            if (!parseNumber(text, min, max, v)) {
                std::fprintf(stderr, "vykreadersim: %s: '%s' is not a number from %g to %g\n", arg.c_str(), text, min,
                             max);
                std::exit(2);
            }
            return v;
        };
        // Checks the address but returns the text as typed, since the configuration holds
        // addresses as text. Only --interface needs the number and parses the text again.
        auto address = [&]() {
            const char* text = value();
            uint32_t ip;
            if (!parseIp(text, ip)) {
                std::fprintf(stderr, "vykreadersim: %s: '%s' is not an IPv4 address\n", arg.c_str(), text);
                std::exit(2);
            }
            return std::string(text);
        };
        if (arg == "--help" || arg == "-h") {
            usage(stdout);
            return 0;
        } else if (arg == "--count") {
            // The upper limit also keeps the index in the serial number well within its six
            // digits.
            count = number(1, 250);
        } else if (arg == "--interface") {
            uint32_t ip;
            // The result needs no check, because address() has already ended the program for text
            // that does not parse.
            parseIp(address(), ip);
            interfaces.push_back(ip);
        } else if (arg == "--netmask") {
            netmask = address();
        } else if (arg == "--gateway") {
            base.gateway = address();
        } else if (arg == "--serial-prefix") {
            serialPrefix = value();
            prefixGiven = true;
            // Nine characters and the six-digit index make a serial number of at most 15
            // characters.
            if (serialPrefix.size() > 9) {
                std::fprintf(stderr, "vykreadersim: --serial-prefix: at most 9 characters\n");
                return 2;
            }
        } else if (arg == "--mac") {
            if (!parseMac(value(), base.identity.mac)) {
                std::fprintf(stderr, "vykreadersim: --mac: expected XX:XX:XX:XX:XX:XX\n");
                return 2;
            }
        } else if (arg == "--model") {
            base.identity.model = value();
        } else if (arg == "--user-name") {
            base.identity.userName = value();
        } else if (arg == "--width") {
            base.width = static_cast<uint32_t>(number(64, 4096));
        } else if (arg == "--height") {
            base.height = static_cast<uint32_t>(number(64, 4096));
        } else if (arg == "--fps") {
            base.frameRate = number(0.1, 10000);
        } else if (arg == "--loss") {
            faults.lossPerMille = static_cast<uint32_t>(number(0, 1000));
        } else if (arg == "--reorder") {
            faults.reorderPerMille = static_cast<uint32_t>(number(0, 1000));
        } else if (arg == "--duplicate") {
            faults.duplicatePerMille = static_cast<uint32_t>(number(0, 1000));
        } else if (arg == "--link-mbps") {
            base.linkMbps = number(0, 1e6);
        } else if (arg == "--heartbeat") {
            base.heartbeatTimeoutMs = static_cast<uint32_t>(number(500, 3600000));
        } else if (arg == "--plain-xml") {
            base.firstUrl = XmlUrl::Plain;
        } else if (arg == "--gev1") {
            // Lowers the version and also turns the 64-bit block ids off, because GigE Vision 1.2
            // has only 16-bit ones. --no-extended-ids does the second part alone and leaves the
            // version as it is.
            base.gevVersionMajor = 1;
            base.gevVersionMinor = 2;
            base.extendedIds = false;
        } else if (arg == "--no-extended-ids") {
            base.extendedIds = false;
        } else if (arg == "--no-chunks") {
            chunks = false;
        } else if (arg == "--no-reader-discovery") {
            base.readerDiscovery = false;
        } else if (arg == "--manage-addresses") {
            base.manageAddresses = true;
        } else if (arg == "--dhcp-address") {
            base.dhcpAddress = address();
        } else if (arg == "--seed") {
            // The number passes through a double, which holds whole numbers exactly up to 2^53,
            // about 9.007e15. The limit of 1e15 stays below that, so the seed used is the one
            // typed.
            base.seed = static_cast<uint64_t>(number(0, 1e15));
        } else if (arg == "--preset") {
            const std::string name = value();
            // The preset is applied to the template at this point of the command line, so an
            // option that comes later replaces what the preset has set, for instance --model after
            // --preset.
            if (!applyPreset(base, name)) {
                std::fprintf(stderr, "vykreadersim: --preset: '%s' is none of %s\n", name.c_str(),
                             presetList().c_str());
                return 2;
            }
            // The preset brings its own serial number; its last six characters are the index and
            // are cut off, as for the default reader. This needs a preset serial of at least six
            // characters.
            if (!prefixGiven)
                serialPrefix = base.identity.serial.substr(0, base.identity.serial.size() - 6);
        } else if (arg == "--time-scale") {
            base.timeScale = number(0.001, 1000);
        } else if (arg == "--reboot-ms") {
            base.rebootMs = static_cast<uint32_t>(number(0, 600000));
        } else if (arg == "--busy") {
            busy = true;
        } else if (arg == "--fail") {
            const std::string what = value();
            if (what == "tune")
                failures.push_back(Failure::AutoTune);
            else if (what == "decode-test")
                failures.push_back(Failure::DecodeTest);
            else if (what == "focus")
                failures.push_back(Failure::AutoFocus);
            else {
                std::fprintf(stderr, "vykreadersim: --fail: '%s' is none of tune, decode-test, focus\n", what.c_str());
                return 2;
            }
        } else if (arg == "--set") {
            const std::string text = value();
            // Splits at the first equals sign, so the value may contain more of them or be empty,
            // but the name may not be empty. InputTriggerMode=Hold splits at position 16 into
            // InputTriggerMode and Hold. The name is not looked up here, and a repeated name keeps
            // the last value.
            const auto eq = text.find('=');
            if (eq == std::string::npos || eq == 0) {
                std::fprintf(stderr, "vykreadersim: --set: expected FEATURE=VALUE, got '%s'\n", text.c_str());
                return 2;
            }
            base.powerUp[text.substr(0, eq)] = text.substr(eq + 1);
        } else if (arg == "--run") {
            base.standalone = true;
        } else if (arg == "--serial-device") {
            serialDevice = value();
        } else if (arg == "--ssh") {
            base.device.ssh = true;
        } else if (arg == "--ssh-port") {
            base.device.sshPort = static_cast<uint16_t>(number(1, 65535));
        } else if (arg == "--root-password") {
            base.device.rootPassword = value();
            // An empty text in the configuration means that no password was chosen, and the
            // printout after the start depends on that meaning, so it cannot also be a value from
            // the command line.
            if (base.device.rootPassword.empty()) {
                std::fprintf(stderr, "vykreadersim: --root-password: an empty password is no password\n");
                return 2;
            }
        } else {
            std::fprintf(stderr, "vykreadersim: unknown option %s\n", arg.c_str());
            usage(stderr);
            return 2;
        }
    }
    if (interfaces.empty())
        interfaces.push_back(0x7F000001);

    // Block the stop signals before any thread starts, so that only sigwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    std::vector<std::unique_ptr<VirtualReader>> readers;
    const auto n = static_cast<uint32_t>(count);
    for (uint32_t i = 0; i < n; ++i) {
        ReaderConfig c = base;
        // Deals the readers out over the interfaces in turn. With two interfaces A and B, readers
        // 0 to 3 get A, B, A+1 and B+1. The addresses are numbers with the first octet in the top
        // byte, so adding counts up the last octet and carries into the one before it.
        const uint32_t ip = interfaces[i % interfaces.size()] + i / interfaces.size();
        c.ip = formatIp(ip);
        // The test looks at the reader's own address, so loopback and other interfaces can be
        // mixed in one run and each reader gets the mask that suits it.
        c.netmask = !netmask.empty() ? netmask : ((ip >> 24) == 127 ? "255.0.0.0" : "255.255.255.0");
        char serial[32];
        // The index starts at 1 and is padded to six digits, so E24M05 gives E24M05000001 for the
        // first reader.
        std::snprintf(serial, sizeof serial, "%s%06u", serialPrefix.c_str(), i + 1);
        c.identity.serial = serial;
        // Joins the six bytes into one number so that adding the index carries across bytes:
        // 02:00:00:00:00:FF becomes 02:00:00:00:01:00 for the second reader. It starts from the
        // template's address, not from the previous reader's.
        uint64_t mac = 0;
        for (uint8_t b : base.identity.mac)
            mac = (mac << 8) | b;
        mac += i;
        // Writes the number back from the last byte to the first, taking the lowest eight bits
        // each time. Bits above the 48 of a MAC address are dropped.
        for (int k = 5; k >= 0; --k, mac >>= 8)
            c.identity.mac[k] = static_cast<uint8_t>(mac);
        // Only the first reader keeps the DHCP address; otherwise several readers would be given
        // the same one.
        if (i > 0)
            c.dhcpAddress.clear();
        // One terminal can serve only one reader's line, so the other readers keep the template's
        // setting.
        if (i == 0)
            c.serialDevice = serialDevice;
        // Gives each reader its own seed, so that they do not all repeat one sequence, while the
        // same command line still yields the same seeds.
        c.seed = base.seed + i;
        auto reader = std::make_unique<VirtualReader>(c);
        std::string error;
        // One reader that fails ends the whole program, so "ready" is never printed for an
        // incomplete set. Returning destroys the vector and with it the readers started before.
        if (!reader->start(&error)) {
            std::fprintf(stderr, "vykreadersim: reader %u at %s: %s\n", i + 1, c.ip.c_str(), error.c_str());
            return 1;
        }
        // The faults and the chunk mode are not part of the template but are set on each reader
        // through its setters, once it has started.
        reader->setStreamFaults(faults);
        reader->setChunkMode(chunks);
        for (Failure f : failures)
            reader->setFailure(f, true);
        if (busy)
            reader->takeControl(1); // exclusive access
        const auto m = reader->mac();
        std::printf("reader %u: serial %s, MAC %02X:%02X:%02X:%02X:%02X:%02X, address %s\n", i + 1, serial, m[0], m[1],
                    m[2], m[3], m[4], m[5], c.ip.c_str());
        if (c.device.ssh) {
            // The one place the root password is shown: to whoever started the readers (it was chosen for them).
            std::printf("reader %u: ssh root@%s -p %d%s%s\n", i + 1, c.ip.c_str(), reader->sshPort(),
                        c.device.rootPassword.empty() ? ", password " : "",
                        c.device.rootPassword.empty() ? reader->sshPassword().c_str() : "");
        }
        // The vector holds pointers, so when it grows only the pointers move and a running reader
        // stays where it is in memory.
        readers.push_back(std::move(reader));
    }
    std::printf("ready\n");
    // Output to a pipe or file is buffered in blocks. Without the flush, a script waiting for
    // "ready" would see nothing while the program sleeps below.
    std::fflush(stdout);

    int signal = 0;
    // A stop signal that arrived while the readers were starting has stayed pending, because it is
    // blocked, and makes this return at once. The start is therefore not cut short, and the stop
    // always runs on this thread in normal code, not in a signal handler.
    sigwait(&stopSignals, &signal);
    std::printf("stopping on %s\n", signal == SIGINT ? "SIGINT" : "SIGTERM");
    // Stops every reader before the first one is destroyed.
    for (auto& r : readers)
        r->stop();
    readers.clear();
    std::printf("stopped\n");
    return 0;
}
