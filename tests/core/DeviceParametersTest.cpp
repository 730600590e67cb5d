/*
 * Checks how the device manager's parameter calls translate between a camera's node records and
 * the int, float, bool, QString and list values callers use. The fixture scripts one reader with
 * nodes of several types, discovers it and opens it; the tests then go through manager() and
 * compare the results with those nodes or with the camera's log of writes. Failures are tried on a
 * missing node and on a pointer that is no Device, and the last test follows the unsaved-changes
 * answer through writes, saves and a reader that reports it itself.
 */
#include "CoreTestHelpers.h"

#include <gtest/gtest.h>

#include <climits>

using namespace LxViewer;
using namespace lxcoretest;

namespace {

class DeviceParametersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        camera = &api.addCamera(gigeRecord("PAR-1", "10.1.5.1"));
        // One record is reused for all nodes, so whatever is not set again carries over: PMChange
        // is write-only like PMSave, and Width still holds the integers given to PMEditIndex.
        ScriptedNode n;
        n.type = QelCam_NodeType_Int;
        // The order is value, maximum, minimum, increment. Both limits lie outside the range of
        // int, so the 32-bit read has to limit them while the 64-bit read can return them
        // unchanged.
        n.intValue = {1500, INT64_MAX, -(int64_t(1) << 40), 1};
        camera->setNode("ExposureTime", n);
        // 4294967301 cut to its low 32 bits would be 5, a believable value between 0 and 10, so a
        // read that truncates instead of limiting is caught.
        n.intValue = {(int64_t(1) << 32) + 5, 10, 0, 1};
        camera->setNode("Wide", n);
        n.intValue = {1, 32, 1, 1};
        camera->setNode("PMEditIndex", n);
        n.type = QelCam_NodeType_Float;
        n.floatValue = {2.5, 1e300, -3.0, 0.1};
        camera->setNode("Gain", n);
        n.type = QelCam_NodeType_Bool;
        n.boolValue = true;
        camera->setNode("TcpServer1Enable", n);
        n.type = QelCam_NodeType_Enum;
        n.entries = {{0, "None"}, {3, "Hold"}, {7, "Edge"}};
        n.enumValue = 3;
        camera->setNode("InputTriggerMode", n);
        n.enumValue = 5; // matches no entry
        camera->setNode("Orphan", n);
        n.type = QelCam_NodeType_String;
        n.stringValue = "Project1";
        camera->setNode("PMName", n);
        n.type = QelCam_NodeType_Cmd;
        n.access = QelCam_NodeAccessMode_WO;
        camera->setNode("PMSave", n);
        camera->setNode("PMChange", n);
        n.type = QelCam_NodeType_Int;
        n.access = QelCam_NodeAccessMode_RO;
        camera->setNode("Width", n);

        // value(0) gives a null pointer on an empty list, so a failed discovery stops at the
        // assertion below instead of reading past the end.
        device = manager()->discoveryDevices(QelCam_TLType_Gige).value(0);
        ASSERT_NE(device, nullptr);
        ASSERT_EQ(manager()->open(device), 0);
    }

    void TearDown() override
    {
        // The order matters: an open Device stays listed even when its reader is gone. Closed
        // first and then not found by the discovery, it leaves the manager before api and its
        // cameras are destroyed.
        manager()->close(device);
        camera->present = false;
        manager()->discoveryDevices(QelCam_TLType_Gige);
    }

    ScriptedCameraApi api;
    ScriptedCamera* camera = nullptr;
    Device* device = nullptr;
};

} // namespace

TEST_F(DeviceParametersTest, ReadsTranslateTheCameraRecords)
{
    int value = 0, min = 0, max = 0, inc = 0;
    ASSERT_EQ(manager()->getParamInt(device, "ExposureTime", value, min, max, inc), 0);
    EXPECT_EQ(value, 1500);
    EXPECT_EQ(max, INT_MAX); // "no limit" stays the largest int
    EXPECT_EQ(min, INT_MIN);
    ASSERT_EQ(manager()->getParamInt(device, "Wide", value, min, max, inc), 0);
    EXPECT_EQ(value, INT_MAX);
    // the 64-bit read hands the record over whole
    qint64 wide = 0, wideMin = 0, wideMax = 0, wideInc = 0;
    // The qint64 arguments select the 64-bit overload; the node is the same one that was limited
    // to INT_MAX just above.
    ASSERT_EQ(manager()->getParamInt(device, "Wide", wide, wideMin, wideMax, wideInc), 0);
    EXPECT_EQ(wide, (qint64(1) << 32) + 5);
    ASSERT_EQ(manager()->getParamInt(device, "ExposureTime", wide, wideMin, wideMax, wideInc), 0);
    EXPECT_EQ(std::vector<qint64>({wide, wideMin, wideMax, wideInc}),
              std::vector<qint64>({1500, -(qint64(1) << 40), INT64_MAX, 1}));

    float f = 0, fmin = 0, fmax = 0, finc = 0;
    ASSERT_EQ(manager()->getParamFloat(device, "Gain", f, fmin, fmax, finc), 0);
    EXPECT_FLOAT_EQ(f, 2.5f);
    EXPECT_FLOAT_EQ(fmin, -3.0f);
    EXPECT_FLOAT_EQ(finc, 0.1f);

    bool b = false;
    ASSERT_EQ(manager()->getParamBool(device, "TcpServer1Enable", b), 0);
    EXPECT_TRUE(b);

    QString current = "preset";
    // The stale entry shows that the list is replaced, not appended to.
    QList<QString> entries{"stale"};
    ASSERT_EQ(manager()->getParamEnum(device, "InputTriggerMode", current, entries), 0);
    EXPECT_EQ(entries, QList<QString>({"None", "Hold", "Edge"}));
    EXPECT_EQ(current, "Hold");
    current = "preset";
    // The read still succeeds and fills the entries; only the current text is left alone, because
    // 5 is none of 0, 3 and 7.
    ASSERT_EQ(manager()->getParamEnum(device, "Orphan", current, entries), 0);
    EXPECT_EQ(current, "preset"); // no entry has the current value

    QString text = "Untitled-unknow";
    ASSERT_EQ(manager()->getParamString(device, "PMName", text), 0);
    EXPECT_EQ(text, "Project1");

    EXPECT_EQ(manager()->getNodeType(device, "Gain"), QelCam_NodeType_Float);
    EXPECT_EQ(manager()->getNodeAccessMode(device, "Width"), QelCam_NodeAccessMode_RO);
    EXPECT_EQ(manager()->getNodeAccessMode(device, "PMSave"), QelCam_NodeAccessMode_WO);

    QList<QString> names;
    ASSERT_EQ(manager()->getNodeList(device, names), 0);
    EXPECT_EQ(names.first(), "ExposureTime");
    // Counts the eleven nodes set up by the fixture, the write-only commands and the one without a
    // matching entry included.
    EXPECT_EQ(names.size(), 11);
}

// Failed reads leave every output as the caller preset it; a Device that is not held gives -1 and NI/Unknown.
TEST_F(DeviceParametersTest, FailuresLeaveTheOutputsAlone)
{
    // An address at which no Device lives: the manager must turn it down by comparing pointers,
    // since dereferencing it would crash.
    Device* stale = reinterpret_cast<Device*>(0x10);
    for (Device* d : {device, stale}) {
        // The open Device passes on the camera's code for an unknown node name, while the stale
        // pointer is refused with -1.
        const long expected = d == stale ? -1 : QelCam_ErrNodeName;
        // Each output gets a different preset, so outputs that are swapped, zeroed or partly
        // written all show.
        int value = 11, min = 12, max = 13, inc = 14;
        EXPECT_EQ(manager()->getParamInt(d, "Missing", value, min, max, inc), expected);
        EXPECT_EQ(std::vector<int>({value, min, max, inc}), std::vector<int>({11, 12, 13, 14}));
        qint64 wide = 21, wideMin = 22, wideMax = 23, wideInc = 24;
        EXPECT_EQ(manager()->getParamInt(d, "Missing", wide, wideMin, wideMax, wideInc), expected);
        EXPECT_EQ(std::vector<qint64>({wide, wideMin, wideMax, wideInc}), std::vector<qint64>({21, 22, 23, 24}));
        float f = 1.5f, fmin = 2, fmax = 3, finc = 4;
        EXPECT_EQ(manager()->getParamFloat(d, "Missing", f, fmin, fmax, finc), expected);
        EXPECT_EQ(f, 1.5f);
        bool b = true;
        EXPECT_EQ(manager()->getParamBool(d, "Missing", b), expected);
        EXPECT_TRUE(b);
        QString text = "Untitled-unknow";
        EXPECT_EQ(manager()->getParamString(d, "Missing", text), expected);
        EXPECT_EQ(text, "Untitled-unknow");
        QString current = "keep";
        QList<QString> entries{"x"};
        EXPECT_EQ(manager()->getParamEnum(d, "Missing", current, entries), expected);
        EXPECT_EQ(current, "keep");
        QList<QString> names{"kept"};
        // Listing nodes names no node, so it succeeds on the open Device and replaces the preset
        // there; the stale case is checked after the loop.
        EXPECT_EQ(manager()->getNodeList(d, names), d == stale ? -1 : 0);
        EXPECT_EQ(manager()->getNodeType(d, "Missing"), QelCam_NodeType_Unknown);
        EXPECT_EQ(manager()->getNodeAccessMode(d, "Missing"), QelCam_NodeAccessMode_NI);
    }
    QList<QString> names{"kept"};
    manager()->getNodeList(stale, names);
    EXPECT_EQ(names, QList<QString>({"kept"}));

    // Here the node exists but refuses to be read: the camera's own code comes back and the output
    // is again untouched.
    ScriptedNode refusing = camera->node("Gain");
    refusing.readCode = QelCam_ErrNodeNotReadable;
    camera->setNode("Gain", refusing);
    float f = 9;
    float unused = 0;
    EXPECT_EQ(manager()->getParamFloat(device, "Gain", f, unused, unused, unused), QelCam_ErrNodeNotReadable);
    EXPECT_EQ(f, 9.0f);
}

TEST_F(DeviceParametersTest, WritesReachTheCameraAndUnknownEntriesWriteNothing)
{
    EXPECT_EQ(manager()->setParamInt(device, "ExposureTime", 2000), 0);
    // Too large for an int, so it reaches the camera whole only through the 64-bit overload.
    EXPECT_EQ(manager()->setParamInt(device, "ExposureTime", qint64(1700000000123)), 0);
    EXPECT_EQ(manager()->setParamFloat(device, "Gain", 1.25f), 0);
    EXPECT_EQ(manager()->setParamBool(device, "TcpServer1Enable", false), 0);
    EXPECT_EQ(manager()->setParamEnum(device, "InputTriggerMode", "Edge"), 0);
    // The text is looked up among the node's entries first: "Edge" is written as its number 7,
    // while a text without an entry is refused before anything reaches the camera.
    EXPECT_EQ(manager()->setParamEnum(device, "InputTriggerMode", "Nonsense"), QelCam_ErrParameter);
    const QString long1023(1023, QChar('n'));
    EXPECT_EQ(manager()->setParamString(device, "PMName", QString::fromUtf8("\xE9\xA1\xB9\xE7\x9B\xAE")), 0);
    EXPECT_EQ(manager()->executeCMD(device, "PMSave"), 0);
    EXPECT_EQ(manager()->setParamInt(device, "Width", 5), QelCam_ErrNodeNotWritable);
    EXPECT_EQ(manager()->setParamInt(reinterpret_cast<Device*>(0x10), "ExposureTime", 5), -1);
    EXPECT_EQ(manager()->executeCMD(reinterpret_cast<Device*>(0x10), "PMSave"), -1);

    // Comparing the whole list checks the order and also what is absent: the unknown entry, the
    // read-only Width and both calls on the stale pointer left no write.
    EXPECT_EQ(camera->writes(), std::vector<std::string>({"ExposureTime=2000", "ExposureTime=1700000000123",
                                                          "Gain=1.250000", "TcpServer1Enable=0", "InputTriggerMode=7",
                                                          "PMName=\xE9\xA1\xB9\xE7\x9B\xAE", "PMSave=run"}));
    QString text;
    // Done after the log was compared, so this write need not appear there. The text must come
    // back at full length, not cut by a buffer on the way.
    ASSERT_EQ(manager()->setParamString(device, "PMName", long1023), 0);
    ASSERT_EQ(manager()->getParamString(device, "PMName", text), 0);
    EXPECT_EQ(text, long1023);
}

TEST_F(DeviceParametersTest, UnsavedChangesFromTheReaderOrFromTheCoresOwnRecord)
{
    // A reader without "PMModified": the writes made through the core since the open or the last save.
    EXPECT_FALSE(manager()->isParamsModified(device));
    ASSERT_EQ(manager()->setParamInt(device, "PMEditIndex", 2), 0); // project management changes no parameter
    EXPECT_FALSE(manager()->isParamsModified(device));
    ASSERT_EQ(manager()->setParamInt(device, "ExposureTime", 900), 0);
    EXPECT_TRUE(manager()->isParamsModified(device));
    // Saving clears the record of the write to ExposureTime.
    ASSERT_EQ(manager()->executeCMD(device, "PMSave"), 0);
    EXPECT_FALSE(manager()->isParamsModified(device));
    manager()->setParamBool(device, "TcpServer1Enable", true);
    // Switching the project clears it too: the write just before had set the mark again.
    ASSERT_EQ(manager()->executeCMD(device, "PMChange"), 0);
    EXPECT_FALSE(manager()->isParamsModified(device));
    EXPECT_FALSE(manager()->isParamsModified(reinterpret_cast<Device*>(0x10)));

    // A reader that reports it: its word counts, also for changes made around the core.
    ScriptedNode flag;
    flag.type = QelCam_NodeType_Bool;
    flag.access = QelCam_NodeAccessMode_RO;
    flag.boolValue = true;
    // Added while the Device is open and already questioned, so the manager has to look for this
    // node at each call and not settle it at the open.
    camera->setNode("PMModified", flag);
    // Nothing was written through the core since PMChange, so true can only come from the reader.
    EXPECT_TRUE(manager()->isParamsModified(device));
    flag.boolValue = false;
    camera->setNode("PMModified", flag);
    // The opposite case: the core has a fresh write on record, but the reader says false and its
    // answer wins.
    manager()->setParamInt(device, "ExposureTime", 901);
    EXPECT_FALSE(manager()->isParamsModified(device));
}
