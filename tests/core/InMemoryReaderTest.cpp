// The in-memory readers that the GUI modules' tests put behind the device manager, reached as those tests reach
// them: through the shared library's public classes.
#include "qeltest/InMemoryReader.h"

#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/IParameterManager.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <thread>

using namespace LxViewer;
using qeltest::InMemoryDeviceManager;
using qeltest::InMemoryReader;

namespace {

IDeviceManager* manager()
{
    return Singleton<IDeviceManager>::getInstance();
}

} // namespace

TEST(InMemoryReader, StandsBehindTheDeviceManagerWithTheVirtualReadersFeatures)
{
    // The spies are set up before the in-memory manager exists and still count its signals, so
    // connections made to the singleton earlier keep working once readers stand behind it.
    QSignalSpy lists(manager(), &IDeviceManager::deviceListUpdate);
    QSignalSpy statuses(manager(), &IDeviceManager::deviceStatusUpdate);
    {
        InMemoryDeviceManager readers;
        InMemoryReader& reader = readers.addReader("MEM-1", "10.9.0.5");
        const QList<Device*> devices = manager()->discoveryDevices(QelCam_TLType_Gige);
        ASSERT_EQ(devices.size(), 1);
        Device* device = devices[0];
        EXPECT_EQ(device, reader.device());
        EXPECT_EQ(lists.count(), 1);
        EXPECT_STREQ(manager()->getDeviceInfo(device).transport.gige.serialNumber, "MEM-1");
        EXPECT_EQ(manager()->getIDevice("MEM-1"), device);

        // Before open a read is refused with NotOpen, although discovery already knows the device.
        int exposure = 0, min = 0, max = 0, inc = 0;
        EXPECT_EQ(manager()->getParamInt(device, "ExposureTime", exposure, min, max, inc),
                  qeltest::ReaderCode::NotOpen);
        ASSERT_EQ(manager()->open(device), 0);
        EXPECT_EQ(statuses.count(), 1);
        Singleton<IParameterManager>::getInstance()->setParamterValue(device, "FocusStatus", "Normal", false);
        EXPECT_EQ(Singleton<IParameterManager>::getInstance()->getParameterValue(device, "FocusStatus"), "Normal");

        ASSERT_EQ(manager()->getParamInt(device, "ExposureTime", exposure, min, max, inc), 0);
        EXPECT_EQ(exposure, 1000);
        EXPECT_EQ(min, 10);
        // Filled beforehand, so the check proves that the read replaced the text.
        QString name = "Untitled-unknow";
        ASSERT_EQ(manager()->getParamString(device, "PMName", name), 0);
        EXPECT_EQ(name, "Project1");
        QString mode;
        QList<QString> entries;
        ASSERT_EQ(manager()->getParamEnum(device, "InputTriggerMode", mode, entries), 0);
        EXPECT_EQ(mode, "None");
        EXPECT_EQ(entries, QList<QString>({"None", "Single", "Hold"}));
        EXPECT_EQ(manager()->getNodeAccessMode(device, "Height"), QelCam_NodeAccessMode_RO);
        EXPECT_EQ(manager()->getNodeType(device, "PMSave"), QelCam_NodeType_Cmd);
    }
    // Gone again: the core's own manager answers, which does not know that Device.
    EXPECT_TRUE(manager()->getOpenedDevices().isEmpty());
}

TEST(InMemoryReader, LogsWritesChecksThemAndFailsOnRequest)
{
    InMemoryDeviceManager readers;
    InMemoryReader& reader = readers.addReader();
    // value(0) gives a null pointer on an empty list, where an index would be out of range.
    Device* device = readers.discover().value(0);
    ASSERT_EQ(manager()->open(device), 0);

    // The hook runs when the command is executed and changes another feature, as switching a
    // project would; its setValue does not appear in writes().
    reader.onWrite("PMChange", [](InMemoryReader& r, const QVariant&) { r.setValue("PMName", "Project2"); });
    EXPECT_EQ(manager()->setParamInt(device, "ExposureTime", 2000), 0);
    // Each refusal has its own code: 5 lies below the minimum of 10, Height is read-only,
    // "Sometimes" is not among the entries, and ExposureTime is an integer, not a float.
    EXPECT_EQ(manager()->setParamInt(device, "ExposureTime", 5), qeltest::ReaderCode::ValueRefused);
    EXPECT_EQ(manager()->setParamInt(device, "Height", 512), qeltest::ReaderCode::NotWritable);
    EXPECT_EQ(manager()->setParamEnum(device, "InputTriggerMode", "Hold"), 0);
    EXPECT_EQ(manager()->setParamEnum(device, "InputTriggerMode", "Sometimes"), qeltest::ReaderCode::InvalidArgument);
    EXPECT_EQ(manager()->setParamFloat(device, "ExposureTime", 1.0f), qeltest::ReaderCode::TypeMismatch);
    // The successful writes set the modified flag, and it is down again after the PMChange
    // command.
    EXPECT_TRUE(manager()->isParamsModified(device));
    EXPECT_EQ(manager()->executeCMD(device, "PMChange"), 0);
    EXPECT_FALSE(manager()->isParamsModified(device));
    EXPECT_EQ(reader.value("PMName"), "Project2");

    // The last argument limits the failure to one write: the first 3000 returns the code, the
    // second goes through.
    reader.failWrites("ExposureTime", 100100030, 1);
    EXPECT_EQ(manager()->setParamInt(device, "ExposureTime", 3000), 100100030);
    EXPECT_EQ(manager()->setParamInt(device, "ExposureTime", 3000), 0);
    reader.failReads("ExposureTime", 100100031);
    // 77 is no value the reader holds, so finding it afterwards shows that a failed read leaves
    // the output alone.
    int value = 77, a = 0, b = 0, c = 0;
    EXPECT_EQ(manager()->getParamInt(device, "ExposureTime", value, a, b, c), 100100031);
    EXPECT_EQ(value, 77);

    // Only writes that succeeded are logged, in order: the refused ones are missing and 3000
    // stands there once although it was sent twice.
    EXPECT_EQ(reader.writes(),
              QStringList({"ExposureTime=2000", "InputTriggerMode=Hold", "PMChange", "ExposureTime=3000"}));
    // calls() also holds reads, even one that failed.
    EXPECT_EQ(reader.calls().last().op, "getInt");
}

TEST(InMemoryReader, GrabsFramesAndLossAsTheCoreSignalsThem)
{
    InMemoryDeviceManager readers;
    InMemoryReader& reader = readers.addReader();
    Device* device = readers.discover().value(0);
    // Created before open, so the first status counted is the opening and the second the loss.
    QSignalSpy statuses(manager(), &IDeviceManager::deviceStatusUpdate);
    QSignalSpy grabs(manager(), &IDeviceManager::deviceGrabStatusUpdate);
    ASSERT_EQ(manager()->open(device), 0);
    ASSERT_EQ(manager()->startGrab(device, QelCam_GrabStrategy_OneByOne), 0);

    // A receiver on this thread connected blocking-queued, as the main window connects the frames.
    QObject receiver;
    QList<DecodeDisplayInfo> received;
    // Blocking-queued to an object of this thread would deadlock if emitted from this thread.
    // deliverFrame therefore has to emit from another thread and let this one handle events until
    // the slot has run, which is why received can be checked right after the call.
    QObject::connect(
        manager(), &IDeviceManager::imageUpdateExxx, &receiver,
        [&](IDevice d, QSharedPointer<QelImage>, GeneralDisplayInfo, QList<DecodeDisplayInfo> codes) {
            // Written on this thread, so received needs no lock.
            if (d == device)
                received = codes;
        },
        Qt::BlockingQueuedConnection);
    DecodeDisplayInfo code;
    qstrcpy(code.text, "0123456789");
    reader.deliverFrame({}, {}, {code});
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(decodeDisplayText(received[0]), "0123456789");

    // As the core tells a loss: the reader is no longer open and no list names it while the loss is told, though
    // its Device is still valid; a list reported before the loss is told first.
    int listsTaken = 0, listsBefore = -1;
    // Connected with a receiver on this thread, so a list signalled by another thread is counted
    // only when this thread handles its events.
    QObject::connect(manager(), &IDeviceManager::deviceListUpdate, &receiver, [&] { ++listsTaken; });
    // The joined thread leaves a list update waiting in this thread's queue; unplug has to deliver
    // it before it tells the loss.
    std::thread([&] { readers.discover(); }).join();
    QObject::connect(manager(), &IDeviceManager::deviceStatusUpdate, &receiver, [&](IDevice d, int status) {
        if (d != device || status != 2)
            return;
        // Taken before the discover() call below, which can signal a list itself. The initial -1
        // would remain if the loss were never told.
        listsBefore = listsTaken;
        EXPECT_FALSE(manager()->isOpen(device));
        EXPECT_TRUE(manager()->getOpenedDevices().isEmpty());
        EXPECT_TRUE(manager()->isDeviceValid(device));
        EXPECT_TRUE(readers.discover().isEmpty());
    });
    reader.unplug();
    EXPECT_EQ(listsBefore, 1);
    ASSERT_EQ(statuses.count(), 2);
    EXPECT_EQ(statuses[1][1].toInt(), 2);
    // One for startGrab and one for the end of the grab that the loss brings.
    EXPECT_EQ(grabs.count(), 2);
    EXPECT_FALSE(manager()->isOpen(device));
    EXPECT_TRUE(readers.discover().isEmpty()); // unplugged: no longer found
    reader.plugIn();
    Device* again = readers.discover().value(0);
    EXPECT_NE(again, nullptr);
    // A reader plugged in again gets a new Device and the old pointer stays invalid, so callers
    // must take the pointer from a new discovery.
    EXPECT_NE(again, device);
    EXPECT_FALSE(manager()->isDeviceValid(device));
}
