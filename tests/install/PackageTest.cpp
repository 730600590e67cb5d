// The Debian package as cpack makes it from the build: its control fields and file list, its unpacked tree (every
// ELF file finds its libraries inside the tree or in a package it depends on; nothing names the build), and its
// installation with dpkg into a copy-on-write view of this system's root, where the machine itself stays untouched.
#include "InstallTestSupport.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <sys/mount.h>

namespace fs = std::filesystem;
using namespace installtest;
using namespace std::chrono_literals;

namespace {

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// "libqt5core5a (>= 5.15.1), libc6 (>= 2.34) | foo" -> {"libqt5core5a", "libc6", "foo"}
std::set<std::string> packageNames(const std::string& depends)
{
    std::set<std::string> names;
    std::string name;
    bool inName = true;
    for (char c : depends + ",") {
        if (c == ',' || c == '|') {
            if (!name.empty())
                names.insert(name);
            name.clear();
            inName = true;
        } else if (c == ' ' || c == '(' || c == ':') {
            if (!name.empty())
                inName = false;
        } else if (c == ')') {
            // the version ends; the next name starts after ',' or '|'
        } else if (inName) {
            name += c;
        }
    }
    return names;
}

// The package that owns a library file of this system, as dpkg knows it (without its architecture), or "".
std::string owningPackage(const std::string& path)
{
    // dpkg records the paths its packages ship; with the merged /usr a library found in /usr/lib may be recorded
    // in /lib, and the other way round.
    std::vector<std::string> candidates = {path};
    std::error_code ec;
    const std::string real = fs::canonical(path, ec).string();
    if (!ec)
        candidates.push_back(real);
    for (const auto& p : std::vector<std::string>(candidates)) {
        if (p.rfind("/usr/", 0) == 0)
            candidates.push_back(p.substr(4));
        else
            candidates.push_back("/usr" + p);
    }
    for (const auto& candidate : candidates) {
        const Result r = run({"dpkg-query", "-S", candidate});
        if (r.exitCode != 0)
            continue;
        const std::string first = lines(r.output).at(0);
        return first.substr(0, first.find_first_of(":,"));
    }
    return "";
}

class DebianPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private mount namespace of the test runner";
        s_dir = std::make_unique<qeltest::TempDir>("debpackage");
        const std::string buildDir = setting("QEL_BUILD_DIR");
        const std::vector<std::string> argv = {setting("QEL_CPACK"),
                                               "-G",
                                               "DEB",
                                               "--config",
                                               buildDir + "/CPackConfig.cmake",
                                               "-B",
                                               (s_dir->path() / "out").string()};
        const Result r = run(argv, 600s);
        if (r.exitCode != 0) {
            s_setupError = describe(argv, r);
            return;
        }
        for (const auto& entry : fs::directory_iterator(s_dir->path() / "out"))
            if (entry.path().extension() == ".deb")
                s_deb = entry.path();
        if (s_deb.empty()) {
            s_setupError = "cpack made no .deb:\n" + r.output;
            return;
        }
        const std::vector<std::string> unpack = {"dpkg-deb", "-x", s_deb.string(), unpacked().string()};
        const Result u = run(unpack);
        if (u.exitCode != 0)
            s_setupError = describe(unpack, u);
    }

    static void TearDownTestSuite()
    {
        // The copy-on-write view is mounted inside the folder; while it is, the folder cannot be removed.
        if (s_dir)
            ::umount2((s_dir->path() / "overlay").c_str(), MNT_DETACH);
        s_dir.reset();
    }

    void SetUp() override { ASSERT_EQ(s_setupError, ""); }

    static fs::path unpacked() { return s_dir->path() / "unpacked"; }
    static fs::path tree() { return unpacked() / fs::path(kPrefix).relative_path(); }
    static std::string field(const std::string& name)
    {
        const Result r = run({"dpkg-deb", "-f", s_deb.string(), name});
        std::string value = r.output;
        while (!value.empty() && (value.back() == '\n' || value.back() == ' '))
            value.pop_back();
        return value;
    }

    static std::unique_ptr<qeltest::TempDir> s_dir;
    static fs::path s_deb;
    static std::string s_setupError;
};

std::unique_ptr<qeltest::TempDir> DebianPackage::s_dir;
fs::path DebianPackage::s_deb;
std::string DebianPackage::s_setupError;

// Name and version from the project, dependencies computed from the binaries, and the files where the loaders,
// the desktop and login shells look for them; nothing of the demo component, the tests or the build tools.
TEST_F(DebianPackage, ControlFieldsAndFileList)
{
    EXPECT_EQ(field("Package"), "vyklxviewer");
    EXPECT_EQ(field("Version"), setting("QEL_VERSION"));
    EXPECT_EQ(field("Architecture"), "amd64");
    const auto depends = packageNames(field("Depends"));
    for (const char* package : {"libc6", "libstdc++6", "libqt5core5a", "libqt5widgets5", "fonts-noto-cjk"})
        EXPECT_TRUE(depends.count(package)) << package << " missing from " << field("Depends");

    const Result listing = run({"dpkg-deb", "-c", s_deb.string()});
    ASSERT_EQ(listing.exitCode, 0) << listing.output;
    std::set<std::string> files;
    for (const auto& line : lines(listing.output)) {
        // "-rwxr-xr-x root/root  12345 2026-01-01 00:00 ./opt/VykLxViewer/bin/Csv Host Tool"; folders end in '/'
        const size_t at = line.find(" ./");
        if (at == std::string::npos || line.back() == '/')
            continue;
        files.insert(line.substr(at + 2, line.find(" -> ") == std::string::npos ? std::string::npos
                                                                                : line.find(" -> ") - at - 2));
    }
    std::vector<std::string> expected;
    for (const auto& file : suiteFiles())
        expected.push_back(kPrefix + "/" + file);
    for (const auto& id : desktopEntryIds()) {
        expected.push_back("/usr/share/applications/" + id + ".desktop");
        expected.push_back("/usr/share/icons/hicolor/scalable/apps/" + id + ".svg");
    }
    expected.push_back("/etc/profile.d/vyklxviewer-gentl.sh");
    for (const auto& file : expected)
        EXPECT_TRUE(files.count(file)) << file << " missing from the package";
    for (const auto& file : files) {
        const bool inPlace = file.rfind(kPrefix + "/", 0) == 0 || file.rfind("/usr/share/applications/", 0) == 0 ||
                             file.rfind("/usr/share/icons/hicolor/", 0) == 0 || file.rfind("/etc/profile.d/", 0) == 0;
        EXPECT_TRUE(inPlace) << file;
        for (const char* stranger : {"vykreadersim", "vyklxviewer_snapshot", "VykReaderSim", "_screenshots", "bench",
                                     "mock", "qel_svg2png", "qel_logconfig_default"})
            EXPECT_EQ(file.find(stranger), std::string::npos) << file;
    }
    // The login snippet is the administrator's to change: dpkg keeps their edits.
    const Result conffiles = run({"dpkg-deb", "-I", s_deb.string(), "conffiles"});
    EXPECT_NE(conffiles.output.find("/etc/profile.d/vyklxviewer-gentl.sh"), std::string::npos) << conffiles.output;
}

// Every ELF file of the unpacked tree: its run path stays inside the tree, each library it needs is found, either
// inside the tree or in a package the control file depends on; and no file names the build or source folder.
TEST_F(DebianPackage, EveryBinaryResolvesInsideTheTreeOrFromItsDependencies)
{
    const auto depends = packageNames(field("Depends"));
    const auto elves = elfFiles(unpacked());
    EXPECT_GE(elves.size(), 25u);
    for (const auto& elf : elves) {
        const std::string name = fs::relative(elf, unpacked()).string();
        EXPECT_EQ(runPath(elf).rfind("$ORIGIN", 0), 0u) << name << ": " << runPath(elf);
        const auto resolved = lddResolution(elf);
        for (const auto& library : neededLibraries(elf)) {
            const auto it = resolved.find(library);
            ASSERT_NE(it, resolved.end()) << name << " needs " << library;
            const std::string& path = it->second;
            ASSERT_NE(path, "not found") << name << " needs " << library;
            if (path.rfind(tree().string() + "/", 0) == 0)
                continue;
            const std::string owner = owningPackage(path);
            // A library package may be depended on by a name it provides (libspdlog1.10 as libspdlog1.10-fmt9).
            auto names = packageNames(run({"dpkg-query", "-W", "-f=${Provides}", owner}).output);
            names.insert(owner);
            EXPECT_TRUE(std::any_of(names.begin(), names.end(), [&](const auto& n) { return depends.count(n) > 0; }))
                << name << " needs " << library << " (" << path << ", package '" << owner
                << "'), which the package does not depend on";
        }
    }
    EXPECT_EQ(filesHolding(unpacked(), {setting("QEL_BUILD_DIR"), setting("QEL_SOURCE_DIR")}),
              std::vector<std::string>{});
}

// dpkg installs the package into a copy-on-write view of this system (its dependencies are what this system has),
// the installed programs find their libraries there, and a purge leaves no folder of the tree behind.
TEST_F(DebianPackage, InstallsAndPurgesWithDpkg)
{
    const fs::path overlay = s_dir->path() / "overlay";
    const fs::path merged = overlay / "merged";
    fs::create_directories(overlay);
    ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
    ASSERT_EQ(::mount("tmpfs", overlay.c_str(), "tmpfs", 0, "mode=0755"), 0);
    for (const char* folder : {"upper", "work", "merged"})
        fs::create_directories(overlay / folder);
    const std::string options =
        "lowerdir=/,upperdir=" + (overlay / "upper").string() + ",workdir=" + (overlay / "work").string();
    if (::mount("overlay", merged.c_str(), "overlay", 0, options.c_str()) != 0)
        GTEST_SKIP() << "no overlay file system over / here: " << std::strerror(errno);
    for (const char* folder : {"proc", "dev", "sys"})
        ASSERT_EQ(
            ::mount(("/" + std::string(folder)).c_str(), (merged / folder).c_str(), nullptr, MS_BIND | MS_REC, nullptr),
            0)
            << folder;
    // The view's /tmp and /opt hold what the root file system holds there, not what is mounted over them here.
    fs::create_directories(merged / "tmp/debpackage");
    fs::copy_file(s_deb, merged / "tmp/debpackage/suite.deb");
    ASSERT_FALSE(fs::exists(merged / fs::path(kPrefix).relative_path())) << "the suite is already installed here";

    const auto inView = [&](std::vector<std::string> argv) {
        argv.insert(argv.begin(), {"chroot", merged.string()});
        return std::make_pair(argv, run(argv));
    };
    {
        const auto [argv, r] = inView({"dpkg", "-i", "/tmp/debpackage/suite.deb"});
        ASSERT_EQ(r.exitCode, 0) << describe(argv, r);
    }
    for (const auto& elf : elfFiles(tree())) {
        const std::string installed = "/" + fs::relative(elf, unpacked()).string();
        const auto [argv, r] = inView({"ldd", installed});
        EXPECT_EQ(r.exitCode, 0) << describe(argv, r);
        EXPECT_EQ(r.output.find("not found"), std::string::npos) << describe(argv, r);
    }
    {
        const auto [argv, r] =
            inView({"sh", "-c", ". /etc/profile.d/vyklxviewer-gentl.sh; echo $GENICAM_GENTL64_PATH"});
        EXPECT_EQ(r.output, kPrefix + "/lib\n") << describe(argv, r);
    }
    {
        const auto [argv, r] = inView({"dpkg", "--purge", "vyklxviewer"});
        EXPECT_EQ(r.exitCode, 0) << describe(argv, r);
    }
    EXPECT_FALSE(fs::exists(merged / fs::path(kPrefix).relative_path()));
    EXPECT_FALSE(fs::exists(merged / "etc/profile.d/vyklxviewer-gentl.sh"));
    EXPECT_FALSE(fs::exists(merged / "usr/share/applications/vyklxviewer.desktop"));
}

} // namespace
