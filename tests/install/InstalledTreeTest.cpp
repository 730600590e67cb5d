// The suite as cmake --install lays it out, used from the installed tree alone: the build and source folders are
// hidden behind empty file systems (in this test's own mount namespace) before anything of the tree runs, and the
// staged tree is bound onto the prefix it was installed for. A virtual reader of the tree (component Demo) stands
// for the camera.
#include "InstallTestSupport.h"

#include <qelplatform/Autostart.h>
#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace installtest;
using namespace std::chrono_literals;

namespace {

const char kSerial[] = "E24M05000001"; // the demo reader of the installed tree

bool mountEmpty(const std::string& folder)
{
    return ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m,mode=0755") == 0;
}

class InstalledTree : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network and mount namespace of the test runner";
        s_buildDir = setting("QEL_BUILD_DIR");
        s_sourceDir = setting("QEL_SOURCE_DIR");
        s_stage = std::make_unique<qeltest::TempDir>("installtree");
        s_work = s_stage->path() / "work";
        fs::create_directories(s_work);

        // The suite and the demo component into DESTDIR, as a user or a package build would.
        for (const std::vector<std::string>& components : {std::vector<std::string>{}, {"--component", "Demo"}}) {
            std::vector<std::string> argv = {
                "env",  "DESTDIR=" + (s_stage->path() / "root").string(), "cmake", "--install", s_buildDir, "--prefix",
                kPrefix};
            argv.insert(argv.end(), components.begin(), components.end());
            const Result r = run(argv);
            if (r.exitCode != 0)
                s_setupError += describe(argv, r);
        }
        // What the tests need from the build, copied before it goes out of sight.
        fs::copy(s_sourceDir + "/tests/install/sample", s_work / "sample", fs::copy_options::recursive);
        fs::copy_file(setting("QEL_GENTL_PROBE"), s_work / "gentl_consumer_probe");
        keepSanitizerSuppressions();

        // Nothing of the build or the sources stays reachable; the tree appears where it was installed for.
        ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr);
        if (!mountEmpty(s_buildDir) || !mountEmpty(s_sourceDir))
            s_setupError += "cannot hide the build and source folders\n";
        const fs::path prefix(kPrefix);
        if (!mountEmpty(prefix.parent_path().string()) || !fs::create_directories(prefix) ||
            ::mount(root().c_str(), kPrefix.c_str(), nullptr, MS_BIND, nullptr) != 0)
            s_setupError += "cannot bind the staged tree onto " + kPrefix + "\n";
        ::chdir(s_work.c_str());

        s_reader = std::make_unique<qeltest::ChildProcess>(
            std::vector<std::string>{kPrefix + "/bin/vykreadersim", "--count", "1", "--interface", "127.0.0.1"});
        if (!s_reader->waitForOutput("ready", 60s))
            s_setupError += "the tree's virtual reader did not start:\n" + s_reader->output();
    }

    // Sanitizer options of a sanitizer build name suppression files among the sources; the programs of the tree
    // read them from copies once the sources are out of sight.
    static void keepSanitizerSuppressions()
    {
        const std::string from = s_sourceDir + "/tests/support/";
        const fs::path to = s_work / "sanitizer";
        for (const char* name : {"TSAN_OPTIONS", "LSAN_OPTIONS"}) {
            const char* value = std::getenv(name);
            std::string options = value ? value : "";
            for (size_t at = options.find(from); at != std::string::npos; at = options.find(from, at)) {
                const size_t name0 = at + from.size();
                const size_t end = options.find(':', name0);
                const std::string file = options.substr(name0, end == std::string::npos ? end : end - name0);
                fs::create_directories(to);
                fs::copy_file(from + file, to / file, fs::copy_options::overwrite_existing);
                options.replace(at, from.size(), to.string() + "/");
            }
            if (value)
                ::setenv(name, options.c_str(), 1);
        }
    }

    static void TearDownTestSuite()
    {
        s_reader.reset();
        s_stage.reset();
    }

    void SetUp() override { ASSERT_EQ(s_setupError, "") << "setting up the installed tree failed"; }

    // The staged tree, also reachable at kPrefix; the files outside the prefix lie below stageRoot().
    static fs::path stageRoot() { return s_stage->path() / "root"; }
    static fs::path root() { return stageRoot() / fs::path(kPrefix).relative_path(); }
    static fs::path work() { return s_work; }

    // The environment of a user session of its own: home, settings and state below the work folder.
    static std::vector<std::string> session(const std::string& name)
    {
        const fs::path home = s_work / name;
        fs::create_directories(home / ".config");
        return {"env", "HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
                "XDG_STATE_HOME=" + (home / "state").string()};
    }

    // Builds the camera API sample with the installed files alone; the compiler's flags match the build's
    // (sanitizers), so that the program can load the tree's libraries.
    static std::vector<std::string> compiler()
    {
        std::vector<std::string> argv = {
            setting("QEL_C_COMPILER"), "-std=c11", "-Wall", "-Wextra", "-pedantic", "-Werror"};
        appendWords(argv, setting("QEL_SAMPLE_CFLAGS"));
        return argv;
    }

    // What the build's sanitizers need at the sample's link beyond its compiler flags.
    static std::string linkFlags() { return setting("QEL_SAMPLE_LDFLAGS"); }

    static void appendWords(std::vector<std::string>& argv, const std::string& text)
    {
        std::istringstream words(text);
        for (std::string word; words >> word;)
            argv.push_back(word);
    }

    // Runs a camera API sample against the reader: it discovers, opens and grabs three frames.
    static void expectFramesGrabbed(const fs::path& program)
    {
        EXPECT_EQ(runPath(program), kPrefix + "/lib") << program;
        const std::vector<std::string> argv = {program.string(), kSerial, "3"};
        const Result r = run(argv, 120s);
        EXPECT_EQ(r.exitCode, 0) << describe(argv, r);
        EXPECT_NE(r.output.find(std::string("found ") + kSerial), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("3 of 3 frames"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("with chunk data"), std::string::npos) << r.output;
    }

    static std::string s_buildDir;
    static std::string s_sourceDir;
    static std::unique_ptr<qeltest::TempDir> s_stage;
    static fs::path s_work;
    static std::unique_ptr<qeltest::ChildProcess> s_reader;
    static std::string s_setupError;
};

std::string InstalledTree::s_buildDir;
std::string InstalledTree::s_sourceDir;
std::unique_ptr<qeltest::TempDir> InstalledTree::s_stage;
fs::path InstalledTree::s_work;
std::unique_ptr<qeltest::ChildProcess> InstalledTree::s_reader;
std::string InstalledTree::s_setupError;

// Every file where its loader looks, run paths within the tree, every library found, and no trace of the build.
TEST_F(InstalledTree, HoldsTheSuiteWithRunPathsInsideTheTree)
{
    for (const auto& file : suiteFiles())
        EXPECT_TRUE(fs::exists(root() / file)) << file;
    for (const auto& file :
         {"bin/vykreadersim", "bin/vyklxviewer_snapshot", "bin/vyklxviewer-demo", "lib/libVykReaderSim.so"})
        EXPECT_TRUE(fs::exists(root() / file)) << "demo component: " << file;
    EXPECT_TRUE(fs::exists(stageRoot() / "etc/profile.d/vyklxviewer-gentl.sh"));

    const auto elves = elfFiles(root());
    EXPECT_GE(elves.size(), 25u);
    for (const auto& elf : elves) {
        const std::string name = fs::relative(elf, root()).string();
        EXPECT_EQ(runPath(elf).rfind("$ORIGIN", 0), 0u) << name << ": " << runPath(elf);
        EXPECT_EQ(runPath(elf).find(':'), std::string::npos) << name << ": " << runPath(elf);
        for (const auto& [library, path] : lddResolution(elf))
            EXPECT_NE(path, "not found") << name << " needs " << library;
        // Nothing of the tests, benchmarks or build tools.
        EXPECT_EQ(name.find("_screenshots"), std::string::npos) << name;
        EXPECT_EQ(name.find("mock"), std::string::npos) << name;
        EXPECT_EQ(name.find("bench"), std::string::npos) << name;
    }
    EXPECT_EQ(filesHolding(stageRoot(), {s_buildDir, s_sourceDir}), std::vector<std::string>{});
}

// The menu entries start the installed programs and name installed icons; the autostart entry a side tool writes
// (with its own path, as the tools do) starts the installed tool.
TEST_F(InstalledTree, DesktopEntriesStartTheInstalledPrograms)
{
    const fs::path applications = stageRoot() / "usr/share/applications";
    for (const auto& id : desktopEntryIds()) {
        const fs::path file = applications / (id + ".desktop");
        ASSERT_TRUE(fs::exists(file)) << file;
        const auto keys = readDesktopEntry(file);
        const std::string program = execProgram(keys.at("Exec"));
        EXPECT_EQ(program.rfind(kPrefix + "/bin/", 0), 0u) << program;
        EXPECT_EQ(::access(program.c_str(), X_OK), 0) << program;
        EXPECT_EQ(keys.at("TryExec"), program);
        EXPECT_TRUE(fs::exists(stageRoot() / "usr/share/icons/hicolor/scalable/apps" / (keys.at("Icon") + ".svg")))
            << keys.at("Icon");
    }
    if (::access("/usr/bin/desktop-file-validate", X_OK) == 0) {
        std::vector<std::string> argv = {"desktop-file-validate"};
        for (const auto& entry : fs::directory_iterator(applications))
            argv.push_back(entry.path().string());
        const Result r = run(argv);
        EXPECT_TRUE(r.exitCode == 0 && r.output.empty()) << describe(argv, r);
    }

    const auto user = session("autostart");
    ::setenv("XDG_CONFIG_HOME", (work() / "autostart/.config").c_str(), 1);
    const std::string tool = kPrefix + "/bin/Csv Host Tool";
    ASSERT_TRUE(qelplatform::setAutostart("Csv Host Tool", tool, work().string()));
    const auto keys = readDesktopEntry(work() / "autostart/.config/autostart/Csv Host Tool.desktop");
    EXPECT_EQ(execProgram(keys.at("Exec")), tool);
    ::unsetenv("XDG_CONFIG_HOME");
}

// The installed main program, started as the menu starts it (offscreen here), finds the reader through the
// tree's camera stack: the core makes a camera handle for it (the camera SDK's log, turned on beside the program).
TEST_F(InstalledTree, MainProgramFindsTheReaderThroughTheTreesCameraStack)
{
    const fs::path sdkLog = work() / "viewer-sdk.log";
    const fs::path sdkSettings = root() / "bin/QelCamBase.ini";
    qeltest::writeFile(sdkSettings, "level = 8\npath_name = " + sdkLog.string() + "\n");
    std::vector<std::string> argv = session("viewer");
    argv.push_back(kPrefix + "/bin/VykLxViewer");
    qeltest::ChildProcess viewer(argv);
    const bool found = qeltest::waitUntil(
        [&] {
            const std::string log = fs::exists(sdkLog) ? qeltest::readFile(sdkLog) : "";
            return log.find(std::string("[") + kSerial + "] QelCam_CreateDevice(") != std::string::npos &&
                   log.find(" Return: 0") != std::string::npos;
        },
        120s, 50ms);
    const int status = viewer.stop(30s);
    fs::remove(sdkSettings);
    EXPECT_TRUE(found) << (fs::exists(sdkLog) ? qeltest::readFile(sdkLog) : "no SDK log") << viewer.output();
    // SIGTERM ends the program as a user's close would.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << viewer.output();
    EXPECT_FALSE(fs::exists(root() / "bin/ErrorLog"));
}

// The run command of the README, from the tree: a reader of its own, the main program driven headless, a picture
// of its window with the reader's frames.
TEST_F(InstalledTree, RunCommandShowsTheReadersFrames)
{
    if (::access("/usr/bin/xvfb-run", X_OK) != 0)
        GTEST_SKIP() << "xvfb-run is missing";
    std::vector<std::string> argv = session("demo");
    argv.insert(argv.begin() + 1, {"-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM"});
    argv.push_back(kPrefix + "/bin/vyklxviewer-demo");
    const Result r = run(argv, 300s);
    ASSERT_EQ(r.exitCode, 0) << describe(argv, r);
    const std::string expected = (work() / "demo/state/VykLxViewer/run/").string();
    const size_t at = r.output.find(expected);
    ASSERT_NE(at, std::string::npos) << r.output;
    const std::string picture = r.output.substr(at, r.output.find('\n', at) - at);
    ASSERT_TRUE(fs::exists(picture)) << picture;
    EXPECT_EQ(qeltest::readFile(picture).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

// A program of one's own on the camera API, built with pkg-config against the tree.
TEST_F(InstalledTree, CameraApiProgramBuiltWithPkgConfigGrabsFrames)
{
    const std::vector<std::string> query = {
        "env", "PKG_CONFIG_PATH=" + kPrefix + "/lib/pkgconfig", "pkg-config", "--cflags", "--libs", "qelcam"};
    const Result flags = run(query);
    ASSERT_EQ(flags.exitCode, 0) << describe(query, flags);
    std::vector<std::string> argv = compiler();
    argv.push_back((work() / "sample/qelcam_grab.c").string());
    appendWords(argv, flags.output);
    appendWords(argv, linkFlags());
    const fs::path program = work() / "qelcam_grab_pkgconfig";
    argv.insert(argv.end(), {"-o", program.string()});
    const Result build = run(argv);
    ASSERT_EQ(build.exitCode, 0) << describe(argv, build);
    expectFramesGrabbed(program);
}

// The same program built with CMake's find_package(QelCam).
TEST_F(InstalledTree, CameraApiProgramBuiltWithFindPackageGrabsFrames)
{
    const fs::path build = work() / "sample-build";
    const std::vector<std::string> configure = {"cmake",
                                                "-S",
                                                (work() / "sample").string(),
                                                "-B",
                                                build.string(),
                                                "-G",
                                                "Ninja",
                                                "-DCMAKE_PREFIX_PATH=" + kPrefix,
                                                "-DCMAKE_C_COMPILER=" + setting("QEL_C_COMPILER"),
                                                "-DCMAKE_C_FLAGS=" + setting("QEL_SAMPLE_CFLAGS") +
                                                    " -Wall -Wextra -Werror",
                                                "-DCMAKE_EXE_LINKER_FLAGS=" + linkFlags()};
    const Result configured = run(configure);
    ASSERT_EQ(configured.exitCode, 0) << describe(configure, configured);
    const std::vector<std::string> make = {"cmake", "--build", build.string()};
    const Result made = run(make);
    ASSERT_EQ(made.exitCode, 0) << describe(make, made);
    expectFramesGrabbed(build / "qelcam_grab");
}

// Another GenTL consumer finds the producer through the variable the login snippet sets (added once, after what
// the variable held).
TEST_F(InstalledTree, GenTLConsumerFindsTheProducerThroughTheLoginSnippet)
{
    const std::string snippet = (stageRoot() / "etc/profile.d/vyklxviewer-gentl.sh").string();
    const std::vector<std::string> argv = {"env",
                                           "GENICAM_GENTL64_PATH=/nonexistent",
                                           "sh",
                                           "-c",
                                           ". \"$1\"; . \"$1\"; exec \"$2\" " + std::string(kSerial),
                                           "sh",
                                           snippet,
                                           (work() / "gentl_consumer_probe").string()};
    const Result r = run(argv, 120s);
    EXPECT_EQ(r.exitCode, 0) << describe(argv, r);
    EXPECT_NE(r.output.find("GENICAM_GENTL64_PATH=/nonexistent:" + kPrefix + "/lib\n"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(std::string(" ") + kSerial + " "), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("GEVTLVYK.cti "), std::string::npos) << r.output;
}

} // namespace
