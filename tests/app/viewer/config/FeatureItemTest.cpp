// The feature tree's node item over the in-memory node map: values by node type, the rules of its cells, writes
// by node type (64-bit integers and doubles whole), the shown test, structure edits, and records a reader could
// send that do not hold to their fields.

#include "FeatureTreeFixture.h"
#include "ScriptedNodeApi.h"

#include <limits>

namespace {

using namespace featuretreetest;

// Tests FeatureItem on its own, without a model or a view around it. Each test hangs items below a
// root made in SetUp, reads and writes them through data and setData, and compares the result with
// the calls logged by the node map. Column 0 is the name, which the item holds itself; column 1 is
// the value, which goes to the reader for the node types that have one. The last argument of
// setData matters: with false the value cell accepts a value without writing it. The last test
// replaces the node map by scripted records.
class FeatureItemTest : public ReaderFixture {
protected:
    void SetUp() override
    {
        // The base comes first, because the root is built with the device it provides.
        ReaderFixture::SetUp();
        root = std::make_unique<FeatureItem>(QVector<QVariant>{QStringLiteral("Feature"), QStringLiteral("Value")},
                                             device, nullptr);
    }
    void TearDown() override
    {
        // The items go before the base takes down the reader whose handle they carry.
        root.reset();
        ReaderFixture::TearDown();
    }
    // A node item below the root standing for `name` of `type`, its visibility not known yet.
    FeatureItem& item(const char* name, int type)
    {
        // Appends, so items made earlier in a test keep their place and their references stay
        // usable next to the new one.
        root->insertChildren(root->childCount(), 1, root->columnCount());
        FeatureItem* child = root->child(root->childCount() - 1);
        // Zeroed first: strncpy below copies at most one byte less than the field, and the zero
        // left in the last byte ends a name that is cut.
        _QEL_NODE_INFO_ record{};
        record.nNodeType = type;
        // Makes isShown ask the reader for the visibility instead of relying on the record.
        record.nVisibility = QelCam_NodeVisibility_Unknown;
        std::strncpy(record.strName, name, sizeof record.strName - 1);
        child->setNodeInfo(record);
        child->cameraHandle = handle;
        // Comes after setNodeInfo, which is what fills nameText from the record.
        child->setData(0, child->nameText, true);
        return *child;
    }

    std::unique_ptr<FeatureItem> root;
};

// Checks value, variant type and number of camera calls together, since a cell that asks the
// reader more often than needed would slow down every repaint of the tree.
TEST_F(FeatureItemTest, ValueColumnIsReadByNodeType)
{
    map->setString("PMName", "Linie 3 µ");
    struct Case {
        const char* name;
        int type;
        QVariant value;
        int calls; // camera calls for one read of the value
    };
    const Case cases[] = {
        {"AutoExposure", QelCam_NodeType_Bool, QStringLiteral("False"), 1},
        {"ExposureTime", QelCam_NodeType_Int, QVariant(qlonglong(1000)), 1},
        {"Gain", QelCam_NodeType_Float, QVariant(0.0), 1},
        {"TriggerMode", QelCam_NodeType_Enum, QStringLiteral("Off"), 1},
        {"PMName", QelCam_NodeType_String, QStringLiteral("Linie 3 µ"), 1},
        {"PMChange", QelCam_NodeType_Cmd, QStringLiteral("{Execute}"), 0},
        {"AcquisitionControl", QelCam_NodeType_Category, QVariant(), 0},
        {"DeviceDiagnostics", QelCam_NodeType_Register, QVariant(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FeatureItem& node = item(c.name, c.type);
        map->clearCalls();
        EXPECT_EQ(node.data(0).toString(), QString::fromUtf8(c.name));
        // An empty name counts the calls of every function, so any question to the reader would
        // show.
        EXPECT_EQ(map->count(""), 0) << "the name column never asks the reader";
        const QVariant value = node.data(1);
        EXPECT_EQ(value, c.value);
        // Compared separately because QVariant's == converts between types: an integer 0 would
        // equal 0.0 and the text "1000" would equal the number 1000.
        EXPECT_EQ(value.type(), c.value.type());
        EXPECT_EQ(map->count(""), c.calls);
        // A column the item does not have gives an invalid value, and the unchanged count shows
        // that it costs no call.
        EXPECT_FALSE(node.data(5).isValid());
        EXPECT_EQ(map->count(""), c.calls);
    }
}

// Each failure is armed for a single call, so the read after it works again. What a failed read
// shows depends on what the same item has read before.
TEST_F(FeatureItemTest, FailedReadsKeepTheLastGoodValue)
{
    FeatureItem& flag = item("AutoExposure", QelCam_NodeType_Bool);
    map->failCalls("GetBoolValueEx", "AutoExposure", 100100031, 1);
    // Nothing has been read yet, so there is no value to fall back on.
    EXPECT_FALSE(flag.data(1).isValid());
    map->setBool("AutoExposure", true);
    EXPECT_EQ(flag.data(1), QVariant(QStringLiteral("True")));
    map->failCalls("GetBoolValueEx", "AutoExposure", 100100031, 1);
    EXPECT_EQ(flag.data(1), QVariant(QStringLiteral("True")));

    // An enumeration whose value is no entry keeps the entry last read, or nothing.
    FeatureItem& mode = item("TriggerMode", QelCam_NodeType_Enum);
    EXPECT_EQ(mode.data(1), QVariant(QStringLiteral("Off")));
    ASSERT_TRUE(map->setRegister("TriggerMode", 7));
    EXPECT_EQ(mode.data(1), QVariant(QStringLiteral("Off")));
    // A new item for the same node has no earlier entry. It shows nothing, which proves that the
    // text is kept per item and not per node.
    FeatureItem& fresh = item("TriggerMode", QelCam_NodeType_Enum);
    EXPECT_FALSE(fresh.data(1).isValid());
}

TEST_F(FeatureItemTest, CellsStoreOrWriteByTheirState)
{
    FeatureItem& gain = item("Gain", QelCam_NodeType_Float);
    // Refused before anything is sent: an invalid variant, then columns past the end and below
    // zero.
    EXPECT_FALSE(gain.setData(1, QVariant(), true));
    EXPECT_FALSE(gain.setData(2, 1.0, true));
    EXPECT_FALSE(gain.setData(-1, 1.0, true));
    // With false as the last argument the call succeeds, yet the log stays empty.
    EXPECT_TRUE(gain.setData(1, 4.0, false));
    EXPECT_TRUE(map->writes().empty());
    // A value never read (a write-only node) is written all the same, and the cell still holds nothing.
    map->setAccess("Gain", QelCam_NodeAccessMode_WO);
    EXPECT_TRUE(gain.setData(1, 3.0, true));
    EXPECT_EQ(map->writes(), std::vector<std::string>{"Gain=3"});
    // The write of 3 went out, but the cell does not take it over: it shows what was read, and a
    // write-only node gives nothing to read.
    EXPECT_FALSE(gain.data(1).isValid());
    map->clearCalls();

    // A category has no value at the reader. Its cell keeps the first text it is given; the second
    // call also returns true but changes nothing, so the result alone does not tell whether the
    // cell has changed.
    FeatureItem& category = item("AcquisitionControl", QelCam_NodeType_Category);
    EXPECT_TRUE(category.setData(1, QStringLiteral("first"), true));
    EXPECT_TRUE(category.setData(1, QStringLiteral("second"), true));
    EXPECT_EQ(category.data(1), QVariant(QStringLiteral("first")));

    // Column 0 behaves differently from the category's value cell: here the later text replaces
    // the title.
    EXPECT_TRUE(root->setData(0, QStringLiteral("Name"), false));
    EXPECT_EQ(root->data(0), QVariant(QStringLiteral("Name")));

    FeatureItem& command = item("ResetStatistics", QelCam_NodeType_Cmd);
    EXPECT_EQ(command.data(1), QVariant(QStringLiteral("{Execute}")));
    // For a command, writing the value cell means running it.
    EXPECT_TRUE(command.setData(1, 1, true));
    EXPECT_EQ(map->writes(), std::vector<std::string>{"ResetStatistics"});
    // The log was last cleared before the category was made, so this single entry also shows that
    // the steps in between, reading the command's cell included, asked the reader nothing.
    EXPECT_TRUE(map->calls().size() == 1u) << "no read before the command";
}

TEST_F(FeatureItemTest, WritesGoToTheReaderByNodeType)
{
    struct Case {
        const char* name;
        int type;
        QVariant value;
        bool result;
        const char* written; // in the node map's log; null: nothing
    };
    // 1099511627779 is 2^40 + 3 and would shrink to 3 in 32 bits; 9007199254740993 is 2^53 + 1 and
    // would end in ...992 as a double. "12abc" is refused as a whole, not written as 12. The
    // command runs although its value is 0. The register row returns true with nothing written, so
    // a true result does not prove a write.
    const Case cases[] = {
        {"AutoExposure", QelCam_NodeType_Bool, true, true, "AutoExposure=true"},
        {"ExposureTime", QelCam_NodeType_Int, qlonglong(2000), true, "ExposureTime=2000"},
        // Beyond 32 bits, and beyond what a double holds exactly.
        {"DisplayResultCount", QelCam_NodeType_Int, qlonglong(1099511627779LL), true,
         "DisplayResultCount=1099511627779"},
        {"DisplayResultCount", QelCam_NodeType_Int, QStringLiteral("9007199254740993"), true,
         "DisplayResultCount=9007199254740993"},
        {"ExposureTime", QelCam_NodeType_Int, QStringLiteral("12abc"), false, nullptr},
        // The double entered, not its single-precision neighbour.
        {"Gain", QelCam_NodeType_Float, 0.1, true, "Gain=0.10000000000000001"},
        {"Gain", QelCam_NodeType_Float, QStringLiteral("x"), false, nullptr},
        {"TriggerMode", QelCam_NodeType_Enum, QStringLiteral("On"), true, "TriggerMode=On"},
        {"PMName", QelCam_NodeType_String, QStringLiteral("Linie µ"), true, "PMName=Linie µ"},
        {"ResetStatistics", QelCam_NodeType_Cmd, 0, true, "ResetStatistics"},
        {"DeviceDiagnostics", QelCam_NodeType_Register, 1, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new item per row, so a value read or refused in one row cannot affect the next.
        FeatureItem& node = item(c.name, c.type);
        map->clearCalls();
        EXPECT_EQ(node.setData(1, c.value, true), c.result);
        const std::vector<std::string> expected =
            c.written ? std::vector<std::string>{c.written} : std::vector<std::string>{};
        EXPECT_EQ(map->writes(), expected);
    }
}

TEST_F(FeatureItemTest, TheUserDefinedNameIsWrittenThroughTheCore)
{
    FeatureItem& userId = item("DeviceUserID", QelCam_NodeType_String);
    // Read once first; both logs are cleared afterwards, so they hold what setData alone causes.
    userId.data(1);
    reader.clearLog();
    map->clearCalls();
    EXPECT_TRUE(userId.setData(1, QStringLiteral("Line7"), true));
    // The write must appear in the reader's own log and not as a string call on the node map, so
    // this node takes another way than PMName does.
    EXPECT_EQ(reader.writes(), QStringList{QStringLiteral("DeviceUserID=Line7")});
    EXPECT_EQ(map->count("SetStringValueEx"), 0);
}

TEST_F(FeatureItemTest, ShownTestFollowsLevelAccessAndSearchText)
{
    struct Case {
        const char* name;
        int visibility; // -1: the description's
        int access;     // -1: the description's
        int level;
        const char* filter;
        bool shown;
    };
    // Level 0 hides Expert, level 1 shows it, level 2 also shows Guru, and Invisible stays hidden
    // even there. Of the access modes listed, NA and NI hide the node; Unknown, CycleDetect and
    // write-only do not. The search text may stand anywhere in the name and ignores case:
    // "posuret" is found inside ExposureTime.
    const Case cases[] = {
        {"Gain", -1, -1, 0, "", true},
        {"Gain", QelCam_NodeVisibility_Expert, -1, 0, "", false},
        {"Gain", QelCam_NodeVisibility_Expert, -1, 1, "", true},
        {"Gain", QelCam_NodeVisibility_Guru, -1, 2, "", true},
        {"Gain", QelCam_NodeVisibility_Invisible, -1, 2, "", false},
        {"Gain", -1, QelCam_NodeAccessMode_NA, 2, "", false},
        {"Gain", -1, QelCam_NodeAccessMode_NI, 2, "", false},
        {"Gain", -1, QelCam_NodeAccessMode_Unknown, 0, "", true},
        {"Gain", -1, QelCam_NodeAccessMode_CycleDetect, 0, "", true},
        {"Gain", -1, QelCam_NodeAccessMode_WO, 0, "", true},
        {"Gain", -1, -1, 0, "Gain", true},
        {"AutoGain", -1, -1, 0, "Gain", true},
        {"ExposureTime", -1, -1, 0, "Gain", false},
        {"AutoGain", -1, -1, 0, "GAIN", true},
        {"ExposureTime", -1, -1, 0, "posuret", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " level " + std::to_string(c.level) + " '" + c.filter + "' visibility " +
                     std::to_string(c.visibility) + " access " + std::to_string(c.access));
        map->setVisibility(c.name, c.visibility);
        map->setAccess(c.name, c.access);
        // A fresh item for each row: an item asks for its visibility until it knows it, so a
        // reused one would miss the change made above.
        FeatureItem& node = item(c.name, QelCam_NodeType_Float);
        int level = c.level;
        EXPECT_EQ(node.isShown(level, QString::fromUtf8(c.filter)), c.shown);
        map->setVisibility(c.name, -1);
        map->setAccess(c.name, -1);
    }
}

// Visibility is kept once it has been read, while the access mode can change at any time and is
// asked for on each test.
TEST_F(FeatureItemTest, VisibilityIsAskedUntilKnownAndAccessEveryTime)
{
    FeatureItem& node = item("Gain", QelCam_NodeType_Float);
    int level = 2;
    map->failCalls("GetNodeVisibilityEx", "Gain", 100100001, 1);
    EXPECT_FALSE(node.isShown(level, QString())) << "a visibility not known hides the node";
    EXPECT_TRUE(node.isShown(level, QString()));
    EXPECT_TRUE(node.isShown(level, QString()));
    // One failed query and one that worked; the third test used the visibility already known.
    EXPECT_EQ(map->count("GetNodeVisibilityEx"), 2);
    // One query per test, the first included, although the unknown visibility hid the node there
    // anyway.
    EXPECT_EQ(map->count("GetNodeAccessModeEx"), 3);

    // A failed access query keeps the mode last known: the node stays hidden once it was NA.
    map->setAccess("Gain", QelCam_NodeAccessMode_NA);
    EXPECT_FALSE(node.isShown(level, QString()));
    map->setAccess("Gain", -1);
    // The node is accessible again, but this one query fails, so the NA read before still decides.
    // The next query works and brings the node back.
    map->failCalls("GetNodeAccessModeEx", "Gain", 100100001, 1);
    EXPECT_FALSE(node.isShown(level, QString()));
    EXPECT_TRUE(node.isShown(level, QString()));
}

TEST_F(FeatureItemTest, StructureEditsCheckTheirBounds)
{
    FeatureItem& parent = item("AcquisitionControl", QelCam_NodeType_Category);
    // The parent has no children yet, so 0 is the one valid position; 1 would leave a gap.
    EXPECT_FALSE(parent.insertChildren(1, 1, 2));
    EXPECT_FALSE(parent.insertChildren(-1, 1, 2));
    EXPECT_EQ(parent.childCount(), 0);
    // The new children get the four columns asked for, independent of the parent's two.
    EXPECT_TRUE(parent.insertChildren(0, 3, 4));
    ASSERT_EQ(parent.childCount(), 3);
    EXPECT_EQ(parent.child(2)->columnCount(), 4);
    EXPECT_FALSE(parent.child(2)->data(3).isValid());
    EXPECT_EQ(parent.child(2)->childNumber(), 2);
    EXPECT_EQ(parent.child(2)->parent(), &parent);
    // The handle was not set on the child here: insertChildren passes it on from the parent.
    EXPECT_EQ(parent.child(2)->cameraHandle, handle);
    EXPECT_EQ(parent.child(3), nullptr);
    EXPECT_EQ(parent.child(-1), nullptr);
    // The root has no parent to be counted in and answers 0.
    EXPECT_EQ(root->childNumber(), 0);
    EXPECT_TRUE(parent.child(0)->insertChildren(0, 2, 4)); // a subtree that goes with its item

    // Positions 1 to 3 of three children reach one past the end. The call removes nothing at all,
    // not the two that exist.
    EXPECT_FALSE(parent.removeChildren(1, 3));
    EXPECT_EQ(parent.childCount(), 3);
    EXPECT_TRUE(parent.removeChildren(0, 3));
    EXPECT_EQ(parent.childCount(), 0);

    EXPECT_FALSE(root->insertColumns(3, 1));
    // Position 2 of two columns is the end and allowed, while 3 in the line before is past it. The
    // change reaches the items below, so the parent also has four columns afterwards.
    EXPECT_TRUE(root->insertColumns(2, 2));
    EXPECT_EQ(parent.columnCount(), 4);
    // Starts inside the four columns but would end at 5, so nothing is removed.
    EXPECT_FALSE(root->removeColumns(3, 2));
    EXPECT_TRUE(root->removeColumns(2, 2));
    EXPECT_EQ(parent.columnCount(), 2);
}

TEST_F(FeatureItemTest, ReaderRecordsAreReadWithinTheirFields)
{
    Script script;
    // From here on the items read the records of the script instead of the node map.
    ScriptedNodeApi scripted(script);

    // More entries claimed than a record holds, names without terminator: 64 slots at most, each text whole.
    script.enumValue = hostileEnum(100000, 63);
    // Value 63 belongs to the last of the 64 slots. Its text fills the field without a terminator
    // and must end after 256 characters instead of running into the next slot.
    FeatureItem& mode = item("TriggerMode", QelCam_NodeType_Enum);
    EXPECT_EQ(mode.data(1).toString(), QString(256, QLatin1Char('A')));
    script.enumValue = hostileEnum(100000, 64); // the value of a slot past the record
    EXPECT_EQ(mode.data(1).toString(), QString(256, QLatin1Char('A'))) << "no entry matched: the text stays";

    script.stringValue = std::vector<char>(QEL_CAM_STRING_VALUE_SIZE, 'b');
    FeatureItem& text = item("PMName", QelCam_NodeType_String);
    // With no terminator in the buffer, the size of the field is the limit of the text.
    EXPECT_EQ(text.data(1).toString().size(), QEL_CAM_STRING_VALUE_SIZE);

    // A node record whose name fills its field: the item ends it inside the field.
    _QEL_NODE_INFO_ record;
    // Fills the numeric fields with the same byte too, which is why the node type is set
    // afterwards.
    std::memset(&record, 'n', sizeof record);
    record.nNodeType = QelCam_NodeType_Int;
    FeatureItem& node = item("x", QelCam_NodeType_Int);
    node.setNodeInfo(record);
    // One less than the 256 bytes of the field, because the last one is given up for the
    // terminator.
    EXPECT_EQ(node.nameText.size(), 255);
    EXPECT_EQ(std::strlen(node.nodeInfo.strName), 255u);
    EXPECT_EQ(std::strlen(node.nodeInfo.strDescription), 255u);
}

} // namespace
