#include "CoreTestHelpers.h"
#include "Device.h"
#include "IDeviceManagerPrivate.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <future>
#include <thread>

using namespace LxViewer;
using namespace lxcoretest;

namespace {

class DeviceManagerTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (Device* d : manager()->getOpenedDevices())
            manager()->close(d);
        for (auto& c : api.cameras)
            c->present = false;
        manager()->discoveryDevices(QelCam_TLType_Gige);
    }

    QList<Device*> discover() { return manager()->discoveryDevices(QelCam_TLType_Gige); }

    ScriptedCameraApi api;
};

QString serialOf(Device* d)
{
    const _QEL_DEVICE_INFO_ info = manager()->getDeviceInfo(d);
    return QString::fromUtf8(info.transport.gige.serialNumber);
}

} // namespace

TEST_F(DeviceManagerTest, DiscoveryKeepsDevicesWhileTheirReadersAnswer)
{
    ScriptedCamera& a = api.addCamera(gigeRecord("MGR-A", "10.1.2.10"));
    ScriptedCamera& b = api.addCamera(gigeRecord("MGR-B", "10.1.2.11"));
    QSignalSpy listSignal(manager(), &IDeviceManager::deviceListUpdate);

    const QList<Device*> first = discover();
    ASSERT_EQ(first.size(), 2);
    EXPECT_EQ(serialOf(first[0]), "MGR-A");
    ASSERT_EQ(listSignal.count(), 1);
    EXPECT_EQ(listSignal[0][0].value<QList<IDevice>>(), first);

    // Same readers again: same Devices, records refreshed from the new answers.
    std::strcpy(a.info.transport.gige.userDefinedName, "Line 3");
    const QList<Device*> second = discover();
    EXPECT_EQ(second, first);
    EXPECT_STREQ(manager()->getDeviceInfo(first[0]).transport.gige.userDefinedName, "Line 3");

    // B vanishes while closed: its Device goes; a stale pointer is answered as not listed.
    b.present = false;
    const QList<Device*> third = discover();
    EXPECT_EQ(third, QList<Device*>({first[0]}));
    EXPECT_FALSE(manager()->isDeviceValid(first[1]));
    EXPECT_EQ(manager()->open(first[1]), -1);
    EXPECT_EQ(manager()->getDeviceInfo(first[1]).tlType, 0u);
    EXPECT_EQ(manager()->getDeviceHandle(first[1]), nullptr);
    EXPECT_FALSE(manager()->isOpen(first[1]));
    EXPECT_EQ(api.handlesDeleted(), 1);

    // A new reader is appended; an open one moves to the front and gets no second Device.
    api.addCamera(gigeRecord("MGR-C", "10.1.2.12"));
    QList<Device*> fourth = discover();
    ASSERT_EQ(fourth.size(), 2);
    Device* c = fourth[1];
    ASSERT_EQ(manager()->open(c), 0);
    fourth = discover();
    EXPECT_EQ(fourth, QList<Device*>({c, first[0]}));
    EXPECT_EQ(manager()->getOpenedDevices(), QList<Device*>({c}));

    // An open reader that vanishes stays until it is closed and a discovery no longer finds it.
    api.cameras.back()->present = false;
    EXPECT_EQ(discover().first(), c);
    manager()->close(c);
    EXPECT_EQ(discover(), QList<Device*>({first[0]}));
}

TEST_F(DeviceManagerTest, AReaderWithANewAddressComesBackAsANewDevice)
{
    ScriptedCamera& a = api.addCamera(gigeRecord("MGR-IP", "10.1.2.20"));
    Device* before = discover().value(0);
    ASSERT_NE(before, nullptr);
    EXPECT_EQ(manager()->modifyIp(before, "10.1.2.21", "255.255.255.0", "10.1.2.254"), 0);
    EXPECT_EQ(api.ipChanges(), std::vector<std::string>({"MGR-IP 10.1.2.21 255.255.255.0 10.1.2.254"}));
    a.info = gigeRecord("MGR-IP", "10.1.2.21");
    Device* after = discover().value(0);
    EXPECT_NE(after, before);
    EXPECT_FALSE(manager()->isDeviceValid(before));
    EXPECT_EQ(manager()->getIDevice("MGR-IP"), after);
    EXPECT_EQ(manager()->getIDevice("NOSUCH"), nullptr);
    EXPECT_EQ(manager()->modifyIp(before, "10.1.2.22", "255.255.255.0", "10.1.2.254"), -1);
    // The camera API has one handle per reader: the old Device gave it back before the new one took it.
    EXPECT_EQ(api.handlesDeleted(), 1);
    EXPECT_EQ(manager()->open(after), 0);
    manager()->close(after);
}

// A call in progress keeps its Device alive although a discovery removes it meanwhile; the Device then dies with
// that call, and no later Device takes over its address.
TEST_F(DeviceManagerTest, ADeviceInUseOutlivesItsRemoval)
{
    ScriptedCamera& a = api.addCamera(gigeRecord("MGR-USE", "10.1.2.30"));
    Device* device = discover().value(0);
    ASSERT_EQ(manager()->open(device), 0);
    ScriptedNode gain;
    gain.intValue = {7, 10, 0, 1};
    a.setNode("Gain", gain);
    manager()->close(device); // closed, so a discovery may remove it...
    ASSERT_EQ(a.open(), 0);   // ...while the camera still answers node calls for the one in progress
    a.blockNode("Gain");

    auto reading = std::async(std::launch::async, [&] {
        int value = -1, min = 0, max = 0, inc = 0;
        const long result = manager()->getParamInt(device, "Gain", value, min, max, inc);
        return std::make_pair(result, value);
    });
    ASSERT_TRUE(a.waitForBlockedCall());
    a.present = false;
    EXPECT_TRUE(discover().isEmpty());
    EXPECT_FALSE(manager()->isDeviceValid(device));
    EXPECT_EQ(api.handlesDeleted(), 0); // still in use

    a.release();
    const auto [result, value] = reading.get();
    EXPECT_EQ(result, 0);
    EXPECT_EQ(value, 7);
    EXPECT_EQ(api.handlesDeleted(), 1);

    a.present = true;
    for (int i = 0; i < 20; ++i) {
        Device* next = discover().value(0);
        EXPECT_NE(next, device);
        a.present = false;
        discover();
        a.present = true;
    }
    a.close();
}

// Opening a reader takes seconds, and a discovery meanwhile may miss its answer (a loaded host or link, a reader
// busy reconnecting): the Device being opened stays listed through it, opens, and closes on request with its
// status, where it was taken out of the list and, once its open had returned, closed and destroyed without a word,
// leaving the program with a reader it could neither reach nor close.
TEST_F(DeviceManagerTest, AReaderThatADiscoveryMissesWhileItOpensKeepsItsDevice)
{
    ScriptedCamera& a = api.addCamera(gigeRecord("MGR-OPEN", "10.1.2.50"));
    Device* device = discover().value(0);
    ASSERT_NE(device, nullptr);
    DeviceWatcher watch(device);
    a.blockOpen();
    auto opening = std::async(std::launch::async, [&] { return manager()->open(device); });
    ASSERT_TRUE(a.waitForBlockedCall());
    a.present = false;
    EXPECT_EQ(discover(), QList<Device*>({device}));
    a.present = true;
    a.release();
    ASSERT_EQ(opening.get(), 0);

    EXPECT_TRUE(manager()->isDeviceValid(device));
    EXPECT_TRUE(manager()->isOpen(device));
    EXPECT_EQ(discover(), QList<Device*>({device}));
    manager()->close(device);
    EXPECT_FALSE(a.isOpen());
    EXPECT_TRUE(processUntil([&] { return watch.statuses() == std::vector<int>({1, 0}); }));
    EXPECT_EQ(api.handlesDeleted(), 0);
}

// A reader lost while open (killed, unplugged) keeps its Device while the loss is closed, but the lists that the
// discoveries meanwhile hand out leave it out: its record is the one from before the open, which named the reader
// free, and a receiver would list a reader that is gone as one to be had. Once closed and not found again, it goes.
TEST_F(DeviceManagerTest, AReaderLostWhileOpenIsLeftOutOfTheListsWhileItsLossIsClosed)
{
    ScriptedCamera& a = api.addCamera(gigeRecord("MGR-LOST", "10.1.2.60"));
    api.addCamera(gigeRecord("MGR-OTHER", "10.1.2.61"));
    const QList<Device*> first = discover();
    ASSERT_EQ(first.size(), 2);
    Device* device = first[0];
    ASSERT_EQ(manager()->getDeviceInfo(device).transport.gige.accessStatus, '0');
    DeviceWatcher watch(device);
    a.setEndlessFrames(true);
    ASSERT_EQ(manager()->open(device), 0);
    ASSERT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_OneByOne), 0);
    ASSERT_TRUE(watch.waitForFrames(2));
    // The loss's close waits for the frame being handed over.
    watch.holdNextFrame();
    ASSERT_TRUE(watch.waitUntilHolding());
    a.online = false;
    a.present = false;
    ASSERT_TRUE(processUntil([&] { return watch.statuses() == std::vector<int>({1, 2}); }));
    ASSERT_EQ(device->state(), Device::State::Closing);

    QSignalSpy lists(manager(), &IDeviceManager::deviceListUpdate);
    EXPECT_EQ(discover(), QList<Device*>({first[1]}));
    ASSERT_EQ(lists.count(), 1);
    EXPECT_EQ(lists[0][0].value<QList<IDevice>>(), QList<Device*>({first[1]}));
    EXPECT_TRUE(manager()->isDeviceValid(device));

    watch.resume();
    ASSERT_TRUE(processUntil([&] { return device->state() == Device::State::Closed; }));
    EXPECT_EQ(discover(), QList<Device*>({first[1]}));
    EXPECT_FALSE(manager()->isDeviceValid(device));
}

// The camera API hands a reader's handle out again while it is registered: a new Device for a reader whose removed
// Device is still in use shares that Device's handle, which stays when the removed one dies.
TEST_F(DeviceManagerTest, AHandleSharedWithARemovedDeviceInUseStays)
{
    ScriptedCamera& a = api.addCamera(gigeRecord("MGR-SHARE", "10.1.2.40"));
    Device* device = discover().value(0);
    ASSERT_NE(device, nullptr);
    ScriptedNode gain;
    gain.intValue = {7, 10, 0, 1};
    a.setNode("Gain", gain);
    ASSERT_EQ(a.open(), 0); // as if opened around the core: node calls are answered
    a.blockNode("Gain");
    auto reading = std::async(std::launch::async, [&] {
        int value = -1, min = 0, max = 0, inc = 0;
        return manager()->getParamInt(device, "Gain", value, min, max, inc);
    });
    ASSERT_TRUE(a.waitForBlockedCall());

    // The reader answers under a new address: the old Device goes (held by the call), a new one comes.
    a.info = gigeRecord("MGR-SHARE", "10.1.2.41");
    Device* renewed = discover().value(0);
    ASSERT_NE(renewed, nullptr);
    EXPECT_NE(renewed, device);
    EXPECT_EQ(manager()->getDeviceHandle(renewed), static_cast<void*>(&a));

    a.release();
    EXPECT_EQ(reading.get(), 0);
    a.close();
    EXPECT_EQ(api.handlesDeleted(), 0);
    EXPECT_EQ(manager()->open(renewed), 0);
    manager()->close(renewed);
}

namespace {

uint32_t ipv4(const char* text)
{
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    return a.s_addr;
}

// The record of a reader as its answer through one address of the PC names it (the camera stack's device id
// holds that address).
_QEL_DEVICE_INFO_ answerThrough(_QEL_DEVICE_INFO_ record, const char* adapter, const char* mask = "255.255.255.0")
{
    record.transport.gige.adapterIp = ipv4(adapter);
    record.transport.gige.adapterMask = ipv4(mask);
    std::snprintf(record.devId, sizeof(record.devId), "GEV::%s##%s", record.transport.gige.serialNumber, adapter);
    return record;
}

} // namespace

// With two addresses on the PC's adapter every reader answers through both, and the camera stack lists it once per
// address: each record made a Device, so the panel listed every reader twice. A reader is one Device, whatever
// address its answers came through: the record through an address whose subnet holds the reader wins, the Device
// stays across discoveries, an open reader gets no second one, and two readers that only share an address stay two.
TEST_F(DeviceManagerTest, AReaderAnsweringThroughSeveralAddressesOfThePcIsOneDevice)
{
    const _QEL_DEVICE_INFO_ reader = gigeRecord("MGR-TWICE", "10.1.2.70");
    api.addCamera(answerThrough(reader, "10.9.9.1"));   // the reader lies outside this one's subnet
    api.addCamera(answerThrough(reader, "10.1.2.254")); // these two reach it
    api.addCamera(answerThrough(reader, "10.1.2.253"));
    QList<Device*> list = discover();
    ASSERT_EQ(list.size(), 1);
    Device* device = list[0];
    EXPECT_EQ(manager()->getDeviceInfo(device).transport.gige.adapterIp, ipv4("10.1.2.254"));
    EXPECT_EQ(discover(), QList<Device*>({device}));
    EXPECT_EQ(manager()->getDeviceInfo(device).transport.gige.adapterIp, ipv4("10.1.2.254"));

    // The answer through its address missing once, the reader is listed through the other that reaches it; back,
    // the Device that stands for a record stays.
    api.cameras[1]->present = false;
    list = discover();
    ASSERT_EQ(list.size(), 1);
    device = list[0];
    EXPECT_EQ(manager()->getDeviceInfo(device).transport.gige.adapterIp, ipv4("10.1.2.253"));
    api.cameras[1]->present = true;
    EXPECT_EQ(discover(), QList<Device*>({device}));

    // Open, it keeps its Device whatever records come, and only its one; closed again, it is still one.
    ASSERT_EQ(manager()->open(device), 0);
    api.cameras[2]->present = false;
    EXPECT_EQ(discover(), QList<Device*>({device}));
    api.cameras[2]->present = true;
    EXPECT_EQ(discover(), QList<Device*>({device}));
    manager()->close(device);
    EXPECT_EQ(discover(), QList<Device*>({device}));

    // Other readers: one at the same address on another network, one without a serial number (it cannot be told
    // from another), each through two addresses.
    _QEL_DEVICE_INFO_ twin = gigeRecord("MGR-TWIN", "10.1.2.70");
    twin.transport.gige.macAddress[4] = 0x77;
    api.addCamera(answerThrough(twin, "10.1.2.254"));
    api.addCamera(answerThrough(twin, "10.1.2.253"));
    _QEL_DEVICE_INFO_ anonymous = gigeRecord("", "10.1.2.71");
    api.addCamera(answerThrough(anonymous, "10.1.2.254"));
    api.addCamera(answerThrough(anonymous, "10.1.2.253"));
    list = discover();
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0], device);
    EXPECT_EQ(serialOf(list[1]), "MGR-TWIN");
    EXPECT_EQ(serialOf(list[2]), "");
    EXPECT_EQ(serialOf(list[3]), "");
}

namespace {

// One answer as the camera stack lists it: who the device says it is, where it answers, and the PC's address it
// came through.
struct Answer {
    const char* serial;
    const char* ip;
    uint8_t macLast;
    const char* adapter;
};

// A Device as the list shows it.
struct Listed {
    const char* serial;
    const char* ip;
    uint8_t macLast;
};

_QEL_DEVICE_INFO_ recordOf(const Answer& answer)
{
    _QEL_DEVICE_INFO_ record = answerThrough(gigeRecord(answer.serial, answer.ip), answer.adapter);
    record.transport.gige.macAddress[5] = answer.macLast;
    // A handle of its own for each answer.
    std::snprintf(record.devId, sizeof(record.devId), "GEV::%s@%s##%s", answer.serial, answer.ip, answer.adapter);
    return record;
}

} // namespace

// Only the records of one reader seen through several addresses of the PC are one Device, and those carry the same
// reader address. A serial number and a MAC are what a device claims: a host at another address that claims an
// honest reader's was the only Device once it answered first, and the reader's open reached it; readers without
// a serial number say nothing of who they are. Each keeps a Device of its own with its own address and MAC.
TEST_F(DeviceManagerTest, OnlyRecordsOfOneReaderAddressAreOneDevice)
{
    const struct {
        const char* name;
        std::vector<Answer> answers;
        std::vector<Listed> devices;
    } cases[] = {
        {"one reader through two addresses of the PC",
         {{"MGR-ONE", "10.1.2.80", 0x01, "10.1.2.254"}, {"MGR-ONE", "10.1.2.80", 0x01, "10.1.2.253"}},
         {{"MGR-ONE", "10.1.2.80", 0x01}}},
        {"a host at another address claiming the reader's serial number and MAC, answering first",
         {{"MGR-ONE", "10.1.2.99", 0x01, "10.1.2.254"}, {"MGR-ONE", "10.1.2.80", 0x01, "10.1.2.254"}},
         {{"MGR-ONE", "10.1.2.99", 0x01}, {"MGR-ONE", "10.1.2.80", 0x01}}},
        {"the same, both through two addresses of the PC",
         {{"MGR-ONE", "10.1.2.99", 0x01, "10.1.2.254"},
          {"MGR-ONE", "10.1.2.99", 0x01, "10.1.2.253"},
          {"MGR-ONE", "10.1.2.80", 0x01, "10.1.2.254"},
          {"MGR-ONE", "10.1.2.80", 0x01, "10.1.2.253"}},
         {{"MGR-ONE", "10.1.2.99", 0x01}, {"MGR-ONE", "10.1.2.80", 0x01}}},
        {"two readers without a serial number and with one MAC",
         {{"", "10.1.2.81", 0x00, "10.1.2.254"}, {"", "10.1.2.82", 0x00, "10.1.2.254"}},
         {{"", "10.1.2.81", 0x00}, {"", "10.1.2.82", 0x00}}},
        {"two readers without a serial number, each with its own MAC",
         {{"", "10.1.2.81", 0x81, "10.1.2.254"}, {"", "10.1.2.82", 0x82, "10.1.2.254"}},
         {{"", "10.1.2.81", 0x81}, {"", "10.1.2.82", 0x82}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        api.cameras.clear();
        for (const Answer& answer : c.answers)
            api.addCamera(recordOf(answer));
        for (int round = 0; round < 2; ++round) {
            const QList<Device*> list = discover();
            ASSERT_EQ(list.size(), int(c.devices.size())) << "round " << round;
            for (int i = 0; i < list.size(); ++i) {
                const auto& gige = manager()->getDeviceInfo(list[i]).transport.gige;
                EXPECT_EQ(serialOf(list[i]), c.devices[i].serial) << i;
                EXPECT_EQ(gige.currentIp, ipv4(c.devices[i].ip)) << i;
                EXPECT_EQ(gige.macAddress[5], c.devices[i].macLast) << i;
                // Its handle, and so its open, reaches the device at its own address.
                ScriptedCamera* camera = api.camera(manager()->getDeviceHandle(list[i]));
                ASSERT_NE(camera, nullptr) << i;
                EXPECT_EQ(camera->info.transport.gige.currentIp, gige.currentIp) << i;
            }
        }
        for (auto& camera : api.cameras)
            camera->present = false;
        EXPECT_TRUE(discover().isEmpty());
    }
}

TEST(DeviceMatching, RecordsOfOneReader)
{
    const _QEL_DEVICE_INFO_ base = gigeRecord("M-1", "10.0.0.5");
    auto differs = [&](auto change) {
        _QEL_DEVICE_INFO_ other = base;
        change(other);
        return !IDeviceManagerPrivate::sameReader(base, other);
    };
    EXPECT_TRUE(IDeviceManagerPrivate::sameReader(base, base));
    EXPECT_TRUE(differs([](auto& r) { r.transport.gige.currentIp ^= 0x01000000; }));
    EXPECT_TRUE(differs([](auto& r) { r.transport.gige.adapterIp ^= 1; }));
    EXPECT_TRUE(differs([](auto& r) { r.transport.gige.serialNumber[0] = 'X'; }));
    EXPECT_TRUE(differs([](auto& r) { r.devType = QelCam_DeviceType_3DLP; }));
    EXPECT_FALSE(differs([](auto& r) { r.transport.gige.userDefinedName[0] = 'U'; }));
    EXPECT_FALSE(differs([](auto& r) { r.transport.gige.currentSubnetMask = 0; }));
    // MACs are six bytes: two that agree up to a zero byte still differ after it.
    _QEL_DEVICE_INFO_ zeroLed = base;
    std::memcpy(zeroLed.transport.gige.macAddress, "\x00\x11\x22\x33\x44\x55", 6);
    _QEL_DEVICE_INFO_ zeroLed2 = zeroLed;
    zeroLed2.transport.gige.macAddress[5] = 0x66;
    EXPECT_FALSE(IDeviceManagerPrivate::sameReader(zeroLed, zeroLed2));

    _QEL_DEVICE_INFO_ usb;
    std::memset(&usb, 0, sizeof(usb));
    usb.tlType = QelCam_TLType_Usb3;
    std::strcpy(usb.transport.usb3.serialNumber, "U-1");
    std::strcpy(usb.transport.usb3.deviceGuid, "G-1");
    _QEL_DEVICE_INFO_ usb2 = usb;
    EXPECT_TRUE(IDeviceManagerPrivate::sameReader(usb, usb2));
    usb2.transport.usb3.deviceGuid[2] = '2';
    EXPECT_FALSE(IDeviceManagerPrivate::sameReader(usb, usb2));

    _QEL_DEVICE_INFO_ cl = usb;
    cl.tlType = QelCam_TLType_CL;
    std::strcpy(cl.transport.cl.grabberSerialKey, "GRAB-1");
    _QEL_DEVICE_INFO_ cl2 = cl;
    EXPECT_TRUE(IDeviceManagerPrivate::sameReader(cl, cl2));
    cl2.transport.cl.grabberSerialKey[5] = '2';
    EXPECT_FALSE(IDeviceManagerPrivate::sameReader(cl, cl2));

    _QEL_DEVICE_INFO_ cxp = usb;
    cxp.tlType = QelCam_TLType_CXP;
    std::strcpy(reinterpret_cast<char*>(cxp.transport.bytes), "CXP-1");
    EXPECT_TRUE(IDeviceManagerPrivate::sameReader(cxp, cxp));
    _QEL_DEVICE_INFO_ other = usb;
    other.tlType = QelCam_TLType_UVC;
    EXPECT_FALSE(IDeviceManagerPrivate::sameReader(other, other));
}
