// The Debian package on a fresh Debian 12: a minimal bookworm root made by debootstrap (kept in the build folder and
// reused, each run on a copy-on-write layer of its own in a mount namespace of its own), where apt installs the
// package with the dependencies it declares, every installed ELF file finds its libraries, a side tool starts
// from the installed tree, and a purge takes it all away again. Needs root and the Debian mirror.
#include "InstallTestSupport.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace installtest;
using namespace std::chrono_literals;

namespace {

std::string mirror()
{
    const std::string chosen = setting("QEL_DEBIAN_MIRROR");
    return chosen.empty() ? "http://deb.debian.org/debian" : chosen;
}

class FreshDebian : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (::geteuid() != 0) {
            s_skip = "needs root (debootstrap, mounts, chroot)";
            return;
        }
        // Everything mounted below goes with this process.
        if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
            s_error = std::string("no mount namespace of its own: ") + std::strerror(errno);
            return;
        }
        s_dir = std::make_unique<qeltest::TempDir>("fresh-debian");
        const std::string buildDir = setting("QEL_BUILD_DIR");
        if (!makeBase(fs::path(buildDir) / "debian12-root"))
            return;
        const std::vector<std::string> argv = {setting("QEL_CPACK"), "-G", "DEB", "--config",
                                               buildDir + "/CPackConfig.cmake", "-B", (s_dir->path() / "out").string()};
        const Result r = run(argv, 900s);
        if (r.exitCode != 0) {
            s_error = describe(argv, r);
            return;
        }
        for (const auto& entry : fs::directory_iterator(s_dir->path() / "out"))
            if (entry.path().extension() == ".deb")
                s_deb = entry.path();
        if (s_deb.empty())
            s_error = "cpack made no .deb:\n" + r.output;
        else
            mountRoot(fs::path(buildDir));
    }

    static void TearDownTestSuite()
    {
        // Innermost first; whatever stays mounted goes with the namespace.
        for (auto it = s_mounts.rbegin(); it != s_mounts.rend(); ++it)
            ::umount2(it->c_str(), MNT_DETACH);
        s_mounts.clear();
        s_dir.reset();
    }

    void SetUp() override
    {
        if (!s_skip.empty())
            GTEST_SKIP() << s_skip;
        ASSERT_EQ(s_error, "");
    }

    // The minimal root, made once: into a folder beside the cache, renamed into place only when whole.
    static bool makeBase(const fs::path& base)
    {
        s_base = base;
        if (fs::exists(base / ".complete"))
            return true;
        const fs::path making = base.string() + ".making";
        fs::remove_all(making);
        std::vector<std::string> argv = {"debootstrap", "--variant=minbase", "bookworm", making.string(), mirror()};
        Result r = run(argv, 1200s);
        if (r.exitCode != 0) {
            s_error = describe(argv, r);
            fs::remove_all(making);
            return false;
        }
        qeltest::writeFile(making / ".complete", mirror() + "\n");
        fs::remove_all(base);
        fs::rename(making, base);
        return true;
    }

    static bool mount(const std::string& source, const fs::path& target, const char* type, unsigned long flags,
                      const std::string& options = "")
    {
        fs::create_directories(target);
        if (::mount(source.c_str(), target.c_str(), type, flags, options.empty() ? nullptr : options.c_str()) != 0) {
            s_error += "mount " + target.string() + ": " + std::strerror(errno) + "\n";
            return false;
        }
        s_mounts.push_back(target.string());
        return true;
    }

    // This run's root: the cached one under a layer that takes every change, with /proc, /dev, the host's name
    // service for apt, and the downloaded packages kept in the build folder for the next run.
    static void mountRoot(const fs::path& buildDir)
    {
        const fs::path layer = s_dir->path() / "layer";
        if (!mount("tmpfs", layer, "tmpfs", 0, "mode=0755"))
            return;
        fs::create_directories(layer / "upper");
        fs::create_directories(layer / "work");
        const std::string options = "lowerdir=" + s_base.string() + ",upperdir=" + (layer / "upper").string() +
                                    ",workdir=" + (layer / "work").string();
        if (!mount("overlay", root(), "overlay", 0, options))
            return;
        const fs::path archives = buildDir / "debian12-archives";
        fs::create_directories(archives / "partial");
        if (!mount("proc", root() / "proc", "proc", 0) || !mount("/dev", root() / "dev", nullptr, MS_BIND | MS_REC) ||
            !mount(archives.string(), root() / "var/cache/apt/archives", nullptr, MS_BIND))
            return;
        fs::copy_file("/etc/resolv.conf", root() / "etc/resolv.conf", fs::copy_options::overwrite_existing);
        fs::create_directories(root() / "tmp/fresh");
        fs::copy_file(s_deb, root() / "tmp/fresh/suite.deb");
    }

    static fs::path root() { return s_dir->path() / "root"; }

    // A command run inside the fresh root.
    static std::pair<std::vector<std::string>, Result> inRoot(std::vector<std::string> argv,
                                                              std::chrono::seconds timeout = 300s)
    {
        argv.insert(argv.begin(), {"chroot", root().string(), "env", "DEBIAN_FRONTEND=noninteractive",
                                   "PATH=/usr/sbin:/usr/bin:/sbin:/bin", "LANG=C.UTF-8"});
        Result r = run(argv, timeout);
        return {argv, r};
    }

    // Sanitizer options of a sanitizer build name suppression files outside the root; a program of the installed
    // tree reads copies inside it. The options as the root's programs take them (none in other builds).
    static std::vector<std::string> sanitizerOptionsInRoot()
    {
        const std::string key = "suppressions=";
        std::vector<std::string> env;
        for (const char* name : {"TSAN_OPTIONS", "LSAN_OPTIONS"}) {
            const char* value = std::getenv(name);
            if (!value)
                continue;
            std::string options = value;
            for (size_t at = options.find(key); at != std::string::npos; at = options.find(key, at + key.size())) {
                const size_t start = at + key.size();
                const size_t end = std::min(options.find(':', start), options.size());
                const fs::path file = options.substr(start, end - start);
                const std::string inside = "/tmp/fresh/sanitizer/" + file.filename().string();
                fs::create_directories(root() / "tmp/fresh/sanitizer");
                fs::copy_file(file, root() / inside.substr(1), fs::copy_options::overwrite_existing);
                options.replace(start, end - start, inside);
            }
            env.push_back(std::string(name) + "=" + options);
        }
        return env;
    }

    static std::unique_ptr<qeltest::TempDir> s_dir;
    static fs::path s_base;
    static fs::path s_deb;
    static std::vector<std::string> s_mounts;
    static std::string s_skip;
    static std::string s_error;
};

std::unique_ptr<qeltest::TempDir> FreshDebian::s_dir;
fs::path FreshDebian::s_base;
fs::path FreshDebian::s_deb;
std::vector<std::string> FreshDebian::s_mounts;
std::string FreshDebian::s_skip;
std::string FreshDebian::s_error;

TEST_F(FreshDebian, AptInstallsThePackageWithItsDependenciesAndPurgesIt)
{
    {
        const auto [argv, r] = inRoot({"apt-get", "update"});
        ASSERT_EQ(r.exitCode, 0) << describe(argv, r);
    }
    ASSERT_FALSE(fs::exists(root() / "usr/lib/x86_64-linux-gnu/libQt5Core.so.5")) << "the root is not fresh";
    {
        const auto [argv, r] =
            inRoot({"apt-get", "install", "-y", "--no-install-recommends", "/tmp/fresh/suite.deb"}, 1200s);
        ASSERT_EQ(r.exitCode, 0) << describe(argv, r);
    }
    {
        const auto [argv, r] = inRoot({"dpkg-query", "-W", "-f=${Status}", "vyklxviewer"});
        EXPECT_EQ(r.output, "install ok installed") << describe(argv, r);
    }

    // Every program, library and plug-in of the tree finds what it needs on this system.
    const fs::path tree = root() / fs::path(kPrefix).relative_path();
    const std::vector<fs::path> elves = elfFiles(tree);
    EXPECT_GT(elves.size(), 10u);
    for (const fs::path& elf : elves) {
        const std::string installed = kPrefix + "/" + fs::relative(elf, tree).string();
        const auto [argv, r] = inRoot({"ldd", installed});
        EXPECT_EQ(r.exitCode, 0) << describe(argv, r);
        EXPECT_EQ(r.output.find("not found"), std::string::npos) << describe(argv, r);
    }

    // A side tool starts from the installed tree (offscreen, in a network namespace of its own): its first start
    // writes its settings file.
    const fs::path settings = root() / "tmp/fresh/config/LxMultiUpdateTool/LxMultiUpdateTool.ini";
    std::vector<std::string> toolArgv = {"unshare", "--net", "chroot", root().string(), "env"};
    for (const std::string& option : sanitizerOptionsInRoot())
        toolArgv.push_back(option);
    toolArgv.insert(toolArgv.end(),
                    {"XDG_CONFIG_HOME=/tmp/fresh/config", "XDG_RUNTIME_DIR=/tmp/fresh", "QT_QPA_PLATFORM=offscreen",
                     "HOME=/tmp/fresh", kPrefix + "/bin/Lx MultiUpdate Tool"});
    qeltest::ChildProcess tool(toolArgv);
    const bool started = qeltest::waitUntil([&] { return fs::exists(settings) || !tool.running(); }, 120s, 20ms);
    const bool wroteSettings = fs::exists(settings);
    tool.stop(30s);
    EXPECT_TRUE(started && wroteSettings) << tool.output();

    {
        const auto [argv, r] = inRoot({"apt-get", "purge", "-y", "vyklxviewer"});
        EXPECT_EQ(r.exitCode, 0) << describe(argv, r);
    }
    EXPECT_FALSE(fs::exists(tree));
    EXPECT_FALSE(fs::exists(root() / "etc/profile.d/vyklxviewer-gentl.sh"));
    EXPECT_FALSE(fs::exists(root() / "usr/share/applications/vyklxviewer.desktop"));
}

} // namespace
