// The core over the whole camera stack: the camera API library, the SDK, the GenTL consumer, the suite's GigE
// Vision producer and two virtual readers on the loopback of a private network namespace.
#include "CoreTestHelpers.h"
#include "CameraApi.h"
#include "Device.h"

#include <qeltest/ChildProcess.h>
#include <qeltest/TempDir.h>
#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>

#include <opencv2/core/mat.hpp>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <map>
#include <set>
#include <thread>

#include <sys/wait.h>

using namespace LxViewer;
using namespace lxcoretest;
using namespace std::chrono_literals;

namespace {

constexpr auto kLong = 30s; // a discovery, a heartbeat expiry or an open under a loaded machine

QString serialOf(Device* d)
{
    const _QEL_DEVICE_INFO_ info = manager()->getDeviceInfo(d);
    return QString::fromUtf8(info.transport.gige.serialNumber,
                             int(strnlen(info.transport.gige.serialNumber, sizeof(info.transport.gige.serialNumber))));
}

struct ReaderSetup {
    const char* ip;
    const char* serial;
    uint8_t macLast;
    uint32_t width, height;
};

const ReaderSetup kReaders[] = {{"127.0.0.21", "LXCORE21", 0x21, 320, 240}, {"127.0.0.22", "LXCORE22", 0x22, 256, 192}};

class CoreOverReaders : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!qeltest::inPrivateNetns())
            GTEST_SKIP() << "needs the private network namespace of the test runner";
        // The camera stack writes its settings and logs below the working folder.
        m_cwd = std::make_unique<qeltest::ScopedCwd>(m_work.path());
        for (const ReaderSetup& setup : kReaders) {
            vykreadersim::ReaderConfig config;
            config.ip = setup.ip;
            config.identity.serial = setup.serial;
            config.identity.mac = {0x02, 0x56, 0x59, 0x4B, 0x00, setup.macLast};
            config.width = setup.width;
            config.height = setup.height;
            config.frameRate = 20;
            // The records of sent frames reach back further than a loaded host collects frames.
            config.historyFrames = 256;
            auto reader = std::make_unique<vykreadersim::VirtualReader>(config);
            std::string error;
            ASSERT_TRUE(reader->start(&error)) << error;
            reader->setChunkMode(true);
            readers.push_back(std::move(reader));
        }
        devices = discoverUntil([](const QList<Device*>& list) { return list.size() == 2; });
        ASSERT_EQ(devices.size(), 2);
        a = bySerial(devices, kReaders[0].serial);
        b = bySerial(devices, kReaders[1].serial);
        ASSERT_NE(a, nullptr);
        ASSERT_NE(b, nullptr);
    }

    void TearDown() override
    {
        for (Device* d : manager()->getOpenedDevices())
            manager()->close(d);
        for (auto& reader : readers)
            reader->stop();
        // Nothing answers now: the next test starts without Devices.
        EXPECT_TRUE(manager()->discoveryDevices(QelCam_TLType_Gige).isEmpty());
        m_cwd.reset();
    }

    static QList<Device*> discover() { return manager()->discoveryDevices(QelCam_TLType_Gige); }

    // Discovers until the list satisfies `done` (answers come by broadcast, and a loaded machine may miss the
    // window of one discovery).
    static QList<Device*> discoverUntil(const std::function<bool(const QList<Device*>&)>& done)
    {
        QList<Device*> list;
        qeltest::waitUntil(
            [&] {
                list = discover();
                return done(list);
            },
            kLong, 10ms);
        return list;
    }

    static Device* bySerial(const QList<Device*>& list, const QString& serial)
    {
        for (Device* d : list)
            if (serialOf(d) == serial)
                return d;
        return nullptr;
    }

    std::vector<std::unique_ptr<vykreadersim::VirtualReader>> readers;
    QList<Device*> devices;
    Device* a = nullptr;
    Device* b = nullptr;

private:
    qeltest::TempDir m_work{"lxcorereaders"};
    std::unique_ptr<qeltest::ScopedCwd> m_cwd;
};

bool sameResults(const QList<DecodeDisplayInfo>& got, const std::vector<vykreadersim::DecodeResult>& sent)
{
    if (std::size_t(got.size()) != sent.size())
        return false;
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const DecodeDisplayInfo& g = got[int(i)];
        const vykreadersim::DecodeResult& s = sent[i];
        if (g.codeType != s.codeType || g.roiNumber != s.roi ||
            decodeDisplayText(g) != QString::fromStdString(s.text) || g.codeLength != s.text.size() || g.ppm != s.ppm)
            return false;
        for (int c = 0; c < 4; ++c)
            if (g.corners[c].x != s.corners[c][0] || g.corners[c].y != s.corners[c][1])
                return false;
    }
    return true;
}

} // namespace

TEST_F(CoreOverReaders, DiscoveryKeepsItsDevicesAndFollowsTheReaders)
{
    const _QEL_DEVICE_INFO_ record = manager()->getDeviceInfo(a);
    EXPECT_EQ(record.tlType, unsigned(QelCam_TLType_Gige));
    EXPECT_EQ(record.transport.gige.macAddress[5], 0x21);
    EXPECT_EQ(manager()->getIDevice(kReaders[1].serial), b);

    // The same readers again: the same Devices, their records refreshed from the new answers.
    ASSERT_TRUE(readers[1]->setFeatureString("DeviceUserID", "line-B"));
    const QList<Device*> again = discoverUntil([&](const QList<Device*>& list) {
        return list.size() == 2 && QByteArray(manager()->getDeviceInfo(b).transport.gige.userDefinedName) == "line-B";
    });
    EXPECT_EQ(again, devices);
    EXPECT_STREQ(manager()->getDeviceInfo(b).transport.gige.userDefinedName, "line-B");

    // An open reader leads the list and gets no second Device.
    ASSERT_EQ(manager()->open(b), 0);
    EXPECT_EQ(discoverUntil([](const QList<Device*>& list) { return list.size() == 2; }), QList<Device*>({b, a}));
    manager()->close(b);

    // A closed reader that is gone loses its Device; its pointer is answered as not listed.
    readers[1]->stop();
    EXPECT_EQ(discoverUntil([](const QList<Device*>& list) { return list.size() == 1; }), QList<Device*>({a}));
    EXPECT_FALSE(manager()->isDeviceValid(b));
    EXPECT_EQ(manager()->open(b), -1);
    EXPECT_EQ(manager()->getDeviceInfo(b).tlType, 0u);

    // A new address makes a new Device; the old one goes, and the reader opens under the new one.
    ASSERT_EQ(manager()->modifyIp(a, "127.0.0.23", "255.0.0.0", "127.0.0.1"), 0);
    EXPECT_EQ(readers[0]->ip(), "127.0.0.23");
    const QList<Device*> moved = discoverUntil([&](const QList<Device*>& list) {
        return list.size() == 1 && manager()->getDeviceInfo(list[0]).transport.gige.currentIp == 0x1700007Fu;
    });
    ASSERT_EQ(moved.size(), 1);
    Device* renewed = moved[0];
    EXPECT_NE(renewed, a);
    EXPECT_FALSE(manager()->isDeviceValid(a));
    EXPECT_EQ(manager()->getIDevice(kReaders[0].serial), renewed);
    ASSERT_EQ(manager()->open(renewed), 0);
    EXPECT_TRUE(manager()->isOnline(renewed));
    manager()->close(renewed);
}

namespace {

// An address on the namespace's loopback for the scope of a test: the PC's adapter with a second address.
class ExtraAddress {
public:
    explicit ExtraAddress(std::string address) : m_address(std::move(address))
    {
        m_added = std::system(("ip addr add " + m_address + " dev lo").c_str()) == 0;
    }
    ~ExtraAddress()
    {
        if (m_added)
            std::system(("ip addr del " + m_address + " dev lo").c_str());
    }
    ExtraAddress(const ExtraAddress&) = delete;
    ExtraAddress& operator=(const ExtraAddress&) = delete;
    bool added() const { return m_added; }

private:
    std::string m_address;
    bool m_added = false;
};

// The records the camera API lists for one discovery, by serial number: the adapter addresses they came through.
std::map<std::string, std::set<uint32_t>> recordsBySerial()
{
    auto found = std::make_unique<_QEL_DEVICE_INFO_LIST_>();
    found->count = 0;
    cameraApi().discoveryDevices(found.get(), QelCam_TLType_Gige);
    std::map<std::string, std::set<uint32_t>> records;
    for (uint32_t i = 0; i < std::min<uint32_t>(found->count, QEL_CAM_MAX_DEVICE_NUM); ++i) {
        const auto& g = found->devices[i].transport.gige;
        records[std::string(g.serialNumber, strnlen(g.serialNumber, sizeof(g.serialNumber)))].insert(g.adapterIp);
    }
    return records;
}

} // namespace

// With a second address on the PC's adapter, the camera stack lists every reader once per address (each a way to
// open it), and the core made a Device of each record: the panel listed every reader twice. A reader is one
// Device: the same ones as before the address came, open or not, and one opened through its record works.
TEST_F(CoreOverReaders, AReaderFoundThroughTwoAddressesOfThePcIsOneDevice)
{
    ExtraAddress second("127.0.0.2/8");
    ASSERT_TRUE(second.added());
    // The stack below the core does list each reader twice.
    std::map<std::string, std::set<uint32_t>> records;
    ASSERT_TRUE(qeltest::waitUntil(
        [&] {
            records = recordsBySerial();
            return records[kReaders[0].serial].size() == 2 && records[kReaders[1].serial].size() == 2;
        },
        kLong, 10ms));

    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(discoverUntil([](const QList<Device*>& list) { return list.size() >= 2; }), devices);
    ASSERT_EQ(manager()->open(a), 0);
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(discoverUntil([](const QList<Device*>& list) { return list.size() >= 2; }), QList<Device*>({a, b}));
    EXPECT_EQ(manager()->startGrab(a, QelCam_GrabStrategy_OneByOne), 0);
    EXPECT_EQ(manager()->stopGrab(a), 0);
    manager()->close(a);
    EXPECT_EQ(discoverUntil([](const QList<Device*>& list) { return list.size() >= 2; }).size(), 2);
}

TEST_F(CoreOverReaders, FramesOfBothReadersCarryTheirCodesAndCorners)
{
    DeviceWatcher watchA(a), watchB(b);
    for (Device* d : {a, b}) {
        ASSERT_EQ(manager()->open(d), 0);
        ASSERT_EQ(manager()->startGrab(d, QelCam_GrabStrategy_OneByOne), 0);
    }
    ASSERT_TRUE(watchA.waitForFrames(6, kLong));
    ASSERT_TRUE(watchB.waitForFrames(6, kLong));
    // Posts come at most every 300 ms after the first result, the fourth at least 600 ms into the run: by then the
    // rates are taken over a sound span.
    ASSERT_TRUE(watchA.waitForPosts(4, kLong));
    for (Device* d : {a, b})
        ASSERT_EQ(manager()->stopGrab(d), 0);

    for (int r = 0; r < 2; ++r) {
        SCOPED_TRACE(kReaders[r].serial);
        const std::vector<DeviceWatcher::Frame> frames = (r == 0 ? watchA : watchB).frames();
        // The reader holds its last frames for resends; each delivered frame is one of them, in the reader's order.
        const std::vector<vykreadersim::SentFrame> sent = readers[r]->recentFrames();
        std::size_t next = 0, matched = 0, withCodes = 0;
        uint32_t previousTrigger = 0;
        for (const DeviceWatcher::Frame& f : frames) {
            ASSERT_TRUE(f.image);
            EXPECT_EQ(f.image->Width(), int(kReaders[r].width));
            EXPECT_EQ(f.image->Height(), int(kReaders[r].height));
            EXPECT_EQ(f.image->Mat().channels(), 1);
            if (f.general.decodeCount == 0)
                continue; // a frame whose chunks did not all arrive carries no records
            EXPECT_GT(f.general.triggerNumber, previousTrigger);
            previousTrigger = f.general.triggerNumber;
            EXPECT_EQ(f.general.okCount + f.general.ngCount, f.general.decodeCount);
            EXPECT_EQ(f.general.resultFlag, f.decodes.isEmpty() ? 0 : 1);
            withCodes += f.decodes.isEmpty() ? 0 : 1;
            std::size_t at = next;
            while (at < sent.size() && !sameResults(f.decodes, sent[at].results))
                ++at;
            if (at < sent.size()) {
                ++matched;
                next = at + 1;
            }
        }
        // Frames older than the reader's history cannot be matched; most are not.
        EXPECT_GE(matched, frames.size() / 2);
        EXPECT_GT(withCodes, 0u);
    }

    // The statistics of a run name their Device and count its frames.
    const auto posts = watchA.posts();
    EXPECT_EQ(posts.front().value("Image Number").toULongLong(), 0u);
    EXPECT_GT(posts.back().value("Image Number").toULongLong(), 0u);
    EXPECT_GT(posts.back().value("Acquisition Rate").toString().toDouble(), 0.0);
    EXPECT_GT(posts.back().value("Bandwidth").toString().toDouble(), 0.0);
}

TEST_F(CoreOverReaders, TypedAccessByFeatureName)
{
    vykreadersim::VirtualReader& reader = *readers[0];
    ASSERT_EQ(manager()->open(a), 0);

    QList<QString> names;
    ASSERT_EQ(manager()->getNodeList(a, names), 0);
    EXPECT_EQ(names.value(0), "Root");
    EXPECT_TRUE(names.contains("ExposureTime"));
    EXPECT_TRUE(names.contains("PMName"));

    const struct {
        const char* name;
        QelCamNodeType type;
        QelCamNodeAccessMode access;
    } nodes[] = {
        {"ExposureTime", QelCam_NodeType_Int, QelCam_NodeAccessMode_RW},
        {"Gain", QelCam_NodeType_Float, QelCam_NodeAccessMode_RW},
        {"TcpServer1Enable", QelCam_NodeType_Bool, QelCam_NodeAccessMode_RW},
        {"TriggerMode", QelCam_NodeType_Enum, QelCam_NodeAccessMode_RW},
        {"PMName", QelCam_NodeType_String, QelCam_NodeAccessMode_RW},
        {"DeviceFirmwareVersion", QelCam_NodeType_String, QelCam_NodeAccessMode_RO},
        {"PMSave", QelCam_NodeType_Cmd, QelCam_NodeAccessMode_WO},
        {"NoSuchFeature", QelCam_NodeType_Unknown, QelCam_NodeAccessMode_NI},
    };
    for (const auto& n : nodes) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(manager()->getNodeType(a, n.name), n.type);
        EXPECT_EQ(manager()->getNodeAccessMode(a, n.name), n.access);
    }

    // Integers, 32 and 64 bits.
    int value = 0, min = 0, max = 0, inc = 0;
    ASSERT_EQ(manager()->setParamInt(a, "ExposureTime", 2500), 0);
    ASSERT_EQ(manager()->getParamInt(a, "ExposureTime", value, min, max, inc), 0);
    EXPECT_EQ(std::vector<int>({value, min, max, inc}), std::vector<int>({2500, 10, 1000000, 1}));
    int64_t onReader = 0;
    EXPECT_TRUE(reader.featureInt("ExposureTime", onReader));
    EXPECT_EQ(onReader, 2500);
    EXPECT_NE(manager()->setParamInt(a, "ExposureTime", 5), 0); // below the reader's minimum
    EXPECT_TRUE(reader.featureInt("ExposureTime", onReader));
    EXPECT_EQ(onReader, 2500);
    const qint64 wide = 5000000000LL;
    ASSERT_EQ(manager()->setParamInt(a, "DisplayResultCount", wide), 0);
    EXPECT_TRUE(reader.featureInt("DisplayResultCount", onReader));
    EXPECT_EQ(onReader, wide);
    ASSERT_EQ(manager()->getParamInt(a, "DisplayResultCount", value, min, max, inc), 0);
    EXPECT_EQ(value, INT_MAX); // narrowed with saturation

    // Float and Boolean.
    float f = 0, fmin = 0, fmax = 0, finc = 0;
    ASSERT_EQ(manager()->setParamFloat(a, "Gain", 6.5f), 0);
    ASSERT_EQ(manager()->getParamFloat(a, "Gain", f, fmin, fmax, finc), 0);
    EXPECT_EQ(std::vector<float>({f, fmin, fmax}), std::vector<float>({6.5f, 0.0f, 24.0f}));
    bool flag = false;
    ASSERT_EQ(manager()->setParamBool(a, "TcpServer1Enable", true), 0);
    ASSERT_EQ(manager()->getParamBool(a, "TcpServer1Enable", flag), 0);
    EXPECT_TRUE(flag);
    EXPECT_TRUE(reader.featureInt("TcpServer1Enable", onReader));
    EXPECT_EQ(onReader, 1);

    // Enumerations by entry name; a name the reader does not list writes nothing.
    ASSERT_EQ(manager()->setParamEnum(a, "TriggerMode", "On"), 0);
    QString current;
    QList<QString> entries;
    ASSERT_EQ(manager()->getParamEnum(a, "TriggerMode", current, entries), 0);
    EXPECT_EQ(current, "On");
    EXPECT_EQ(entries, QList<QString>({"Off", "On"}));
    reader.clearWrites();
    EXPECT_NE(manager()->setParamEnum(a, "TriggerMode", "Sideways"), 0);
    EXPECT_TRUE(reader.writes().empty());
    std::string entry;
    EXPECT_TRUE(reader.featureEnum("TriggerMode", entry));
    EXPECT_EQ(entry, "On");

    // Strings: UTF-8 both ways, as long as the field holds; a text the field or the reader refuses changes nothing.
    const struct {
        const char* name;
        QString text;
        bool taken;
    } strings[] = {
        {"PMName", QString::fromUtf8("Linie 7 \xC3\xBC\xC3\xA9 \xE2\x9C\x93"), true},
        {"PMName", "a/b", false}, // not a project name
        {"EditFormat_01_Content", QString(511, QChar('x')), true},
        {"DeviceUserID", "line-A", true},
        {"DeviceUserID", "a-name-of-twenty-ch", false},
    };
    for (const auto& s : strings) {
        SCOPED_TRACE(std::string(s.name) + ", " + std::to_string(s.text.toUtf8().size()) + " bytes");
        std::string before;
        ASSERT_TRUE(reader.featureString(s.name, before));
        const long written = manager()->setParamString(a, s.name, s.text);
        std::string after;
        ASSERT_TRUE(reader.featureString(s.name, after));
        if (!s.taken) {
            EXPECT_NE(written, 0);
            EXPECT_EQ(after, before);
            continue;
        }
        ASSERT_EQ(written, 0);
        EXPECT_EQ(after, s.text.toStdString());
        QString read;
        ASSERT_EQ(manager()->getParamString(a, s.name, read), 0);
        EXPECT_EQ(read, s.text);
    }
    QString untouched = "Untitled-unknow";
    EXPECT_NE(manager()->getParamString(a, "NoSuchFeature", untouched), 0);
    EXPECT_EQ(untouched, "Untitled-unknow");

    // The reader's own note of unsaved project changes, cleared by saving the project.
    ASSERT_EQ(manager()->setParamInt(a, "TcpServer1Port", 2001), 0);
    EXPECT_TRUE(manager()->isParamsModified(a));
    ASSERT_EQ(manager()->executeCMD(a, "PMSave"), 0);
    EXPECT_FALSE(manager()->isParamsModified(a));
    manager()->close(a);
    EXPECT_EQ(manager()->setParamInt(a, "ExposureTime", 3000), QelCam_ErrNotOpen);
}

TEST_F(CoreOverReaders, AnUnpluggedReaderIsLostWhileTheOtherGoesOn)
{
    DeviceWatcher watchA(a), watchB(b);
    const int threadsBefore = threadCount();
    for (Device* d : {a, b}) {
        ASSERT_EQ(manager()->open(d), 0);
        ASSERT_EQ(manager()->startGrab(d, QelCam_GrabStrategy_OneByOne), 0);
    }
    ASSERT_TRUE(watchA.waitForFrames(3, kLong));
    EXPECT_EQ(a->runningThreads(), 3);

    readers[0]->setUnplugged(true);
    ASSERT_TRUE(watchA.waitForStatus(2, kLong));
    ASSERT_TRUE(processUntil([&] { return a->runningThreads() == 0; }, kLong));
    EXPECT_EQ(a->state(), Device::State::Closed);
    EXPECT_FALSE(manager()->isGrabbing(a));
    EXPECT_FALSE(manager()->isOpen(a));
    EXPECT_EQ(watchA.statuses(), std::vector<int>({1, 2}));
    EXPECT_EQ(watchA.grabStatuses(), std::vector<int>({1, 0}));
    const auto errors = watchA.errors();
    EXPECT_NE(std::find(errors.begin(), errors.end(), QString(kReaders[0].serial) + "=>Camera is lost."), errors.end());
    EXPECT_TRUE(manager()->isDeviceValid(a));

    // The other reader still delivers.
    const std::size_t seen = watchB.frames().size();
    ASSERT_TRUE(watchB.waitForFrames(seen + 3, kLong));
    EXPECT_EQ(watchB.statuses(), std::vector<int>({1}));
    manager()->close(b);
    EXPECT_EQ(watchB.statuses(), std::vector<int>({1, 0}));
    // Nothing of either reader runs any more, down to the camera stack.
    EXPECT_TRUE(qeltest::waitUntil([&] { return threadCount() <= threadsBefore; }, kLong));

    // Plugged in again, the reader needs a new open, which works like the first.
    readers[0]->setUnplugged(false);
    ASSERT_EQ(manager()->open(a), 0);
    ASSERT_EQ(manager()->startGrab(a, QelCam_GrabStrategy_OneByOne), 0);
    const std::size_t before = watchA.frames().size();
    ASSERT_TRUE(watchA.waitForFrames(before + 3, kLong));
    manager()->close(a);
    EXPECT_EQ(watchA.statuses(), std::vector<int>({1, 2, 1, 0}));
}

// The user disconnects a reader that grabs while other threads read its features (a poll of the settings, the
// frame handling): the close waits for the reads in flight, later reads are refused, and the reader opens and
// reads again afterwards.
TEST_F(CoreOverReaders, ADisconnectWhileThreadsReadFeaturesEndsTheirReads)
{
    DeviceWatcher watchA(a);
    // Each round disconnects as soon as the pollers' first reads are through, while they load the nodes'
    // descriptions.
    for (int round = 0; round < 30; ++round) {
        SCOPED_TRACE(round);
        ASSERT_EQ(manager()->open(a), 0);
        ASSERT_EQ(manager()->startGrab(a, QelCam_GrabStrategy_OneByOne), 0);
        ASSERT_TRUE(watchA.waitForFrames(watchA.frames().size() + 2, kLong));
        std::atomic<bool> stop{false}, closed{false};
        std::atomic<int> readsBefore{0}, readsAfter{0}, answeredAfter{0};
        std::vector<std::thread> pollers;
        for (int i = 0; i < 3; ++i) {
            pollers.emplace_back([&] {
                while (!stop) {
                    const bool after = closed.load();
                    int value = 0, min = 0, max = 0, inc = 0;
                    const long result = manager()->getParamInt(a, "Width", value, min, max, inc);
                    if (!after && result == 0 && value == int(kReaders[0].width))
                        ++readsBefore;
                    if (after) {
                        ++readsAfter;
                        if (result == 0)
                            ++answeredAfter;
                    }
                }
            });
        }
        EXPECT_TRUE(qeltest::waitUntil([&] { return readsBefore.load() >= 1; }, kLong, 1ms));
        manager()->close(a);
        closed = true;
        EXPECT_FALSE(manager()->isOpen(a));
        EXPECT_TRUE(qeltest::waitUntil([&] { return readsAfter.load() >= 30; }, kLong, 1ms));
        stop = true;
        for (std::thread& t : pollers)
            t.join();
        EXPECT_EQ(answeredAfter.load(), 0) << "a read after the disconnect found the closed reader's feature";
    }
    ASSERT_EQ(manager()->open(a), 0);
    int value = 0, min = 0, max = 0, inc = 0;
    EXPECT_EQ(manager()->getParamInt(a, "Width", value, min, max, inc), 0);
    EXPECT_EQ(value, int(kReaders[0].width));
    manager()->close(a);
    EXPECT_TRUE(qeltest::waitUntil([&] { return readers[0]->ccp() == 0; }, kLong));
}

// A reader lost while it grabs is closed by its lost check, which waits for the acquisition to stop (the frame being
// handed over here, or the grab under way: the camera's stop fails for a lost reader, so the grab ends at its
// time-out). Opened again meanwhile, as a user does when the program reports the loss, it opens once that close
// has ended, where the open was refused as already open; and this holds for every loss in a row, the heartbeat
// expiring as well as the cable pulled.
TEST_F(CoreOverReaders, AReaderOpenedAgainWhileItsLossIsClosedOpensOnceThatCloseHasEnded)
{
    DeviceWatcher watchA(a);
    ASSERT_EQ(manager()->open(a), 0);
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        const bool unplug = round % 2 == 1;
        ASSERT_EQ(manager()->startGrab(a, QelCam_GrabStrategy_OneByOne), 0);
        ASSERT_TRUE(watchA.waitForFrames(watchA.frames().size() + 2, kLong));
        watchA.holdNextFrame();
        ASSERT_TRUE(watchA.waitUntilHolding(kLong));
        const std::size_t statuses = watchA.statuses().size();
        if (unplug)
            readers[0]->setUnplugged(true);
        else
            readers[0]->dropPrivilege(); // as when the heartbeat expires
        ASSERT_TRUE(processUntil([&] { return watchA.statuses().size() > statuses; }, kLong));
        EXPECT_EQ(watchA.statuses().back(), 2);
        EXPECT_EQ(a->state(), Device::State::Closing);

        auto reopening = std::async(std::launch::async, [&] { return manager()->open(a); });
        // Time for the open to reach the close it follows; a refused open is done by then.
        reopening.wait_for(500ms);
        if (unplug)
            readers[0]->setUnplugged(false);
        watchA.resume();
        ASSERT_EQ(reopening.get(), 0);
        EXPECT_TRUE(manager()->isOnline(a));
    }
    manager()->close(a);
    EXPECT_EQ(watchA.statuses(), std::vector<int>({1, 2, 1, 2, 1, 2, 1, 2, 1, 0}));
    EXPECT_EQ(readers[0]->ccp(), 0u);
}

// A program that leaves a reader open (and grabbing) when it ends: the core closes it while the camera stack is
// still whole, so the program ends cleanly and the reader is free at once (not only when its heartbeat expires).
TEST_F(CoreOverReaders, AProgramEndingWithAnOpenReaderClosesItCleanly)
{
    qeltest::TempDir folder("lxcoreexit");
    const std::filesystem::path probe = folder / "lxcore_probe";
    std::filesystem::copy_file(qeltest::binPath("../tests/lxcore_probe"), probe);
    qeltest::ScopedCwd cwd(folder.path());
    for (const char* ending : {"noapp", "app", "quit"}) {
        for (const char* how : {"open", "grab"}) {
            SCOPED_TRACE(std::string(ending) + " " + how);
            qeltest::ChildProcess child({probe.string(), "leave-open", ending, how});
            ASSERT_TRUE(qeltest::waitUntil([&] { return !child.running(); }, 120s, 10ms));
            const int status = child.stop();
            const std::string out = child.output();
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << out;
            EXPECT_NE(out.find("done"), std::string::npos) << out;
            for (int r = 0; r < 2; ++r) {
                if (out.find(std::string("opened ") + kReaders[r].serial) != std::string::npos) {
                    EXPECT_EQ(readers[r]->ccp(), 0u);
                    EXPECT_FALSE(readers[r]->acquiring());
                }
            }
        }
    }
}
