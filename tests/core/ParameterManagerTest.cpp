/*
 * Checks a store of named values kept per device: a group holds values from its add to its remove,
 * a write with the last argument true emits one parameterUpdate, and a write for a device without
 * a group is dropped. The tests share one singleton, whose groups outlive a test, so each ends by
 * removing those it added.
 */
#include <lxviewercore/IParameterManager.h>

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace LxViewer;

namespace {

// No object lives at these addresses: they serve as distinct keys only, and code that dereferenced
// them would crash.
Device* const deviceA = reinterpret_cast<Device*>(0x1000);
Device* const deviceB = reinterpret_cast<Device*>(0x2000);

IParameterManager* manager()
{
    return Singleton<IParameterManager>::getInstance();
}

} // namespace

TEST(ParameterManager, GroupsLiveFromAddToRemoveAndStayApart)
{
    manager()->addDeviceGroup(deviceA);
    manager()->addDeviceGroup(deviceB);
    EXPECT_TRUE(manager()->getParameterList(deviceA).isEmpty());
    EXPECT_FALSE(manager()->getParameterValue(deviceA, "FocusStatus").isValid());

    manager()->setParamterValue(deviceA, "FocusStatus", "Run", false);
    manager()->setParamterValue(deviceA, "Alpha", 1, false);
    manager()->addDeviceGroup(deviceA); // a second add keeps the values
    EXPECT_EQ(manager()->getParameterValue(deviceA, "FocusStatus").toString(), "Run");
    // FocusStatus was set first, yet Alpha leads: the names come back sorted, not in order of
    // insertion.
    EXPECT_EQ(manager()->getParameterList(deviceA), QList<QString>({"Alpha", "FocusStatus"}));
    EXPECT_TRUE(manager()->getParameterList(deviceB).isEmpty());

    manager()->removeDeviceGroup(deviceA);
    manager()->removeDeviceGroup(deviceA); // no group: nothing happens
    manager()->addDeviceGroup(deviceA);
    EXPECT_TRUE(manager()->getParameterList(deviceA).isEmpty());
    manager()->removeDeviceGroup(deviceA);
    manager()->removeDeviceGroup(deviceB);
}

TEST(ParameterManager, NotifyEmitsOnceAndReceiversMayReadBack)
{
    manager()->addDeviceGroup(deviceA);
    QSignalSpy spy(manager(), &IParameterManager::parameterUpdate);
    QVariant readInSlot;
    // Declared after readInSlot, so destroyed first: that ends the connection before the variant
    // the lambda writes to is gone.
    QObject context;
    QObject::connect(manager(), &IParameterManager::parameterUpdate, &context,
                     [&](IDevice d, QString name, QVariant) { readInSlot = manager()->getParameterValue(d, name); });

    manager()->setParamterValue(deviceA, "FocusStatus", "Stop", false);
    EXPECT_EQ(spy.count(), 0);
    manager()->setParamterValue(deviceA, "FocusStatus", "Run", true);
    // Fatal on a mismatch, since spy[0] below needs a recorded signal.
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].value<IDevice>(), deviceA);
    EXPECT_EQ(spy[0][1].toString(), "FocusStatus");
    EXPECT_EQ(spy[0][2].toString(), "Run");
    EXPECT_EQ(readInSlot.toString(), "Run"); // the lock is released before the emit
    manager()->removeDeviceGroup(deviceA);
}

TEST(ParameterManager, ADeviceWithoutGroupKeepsNothing)
{
    QSignalSpy spy(manager(), &IParameterManager::parameterUpdate);
    // Even with notification asked for, the missing group suppresses the signal.
    manager()->setParamterValue(deviceB, "FocusStatus", "Run", true);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(manager()->getParameterValue(deviceB, "FocusStatus").isValid());
    manager()->addDeviceGroup(deviceB); // a later open starts empty
    EXPECT_TRUE(manager()->getParameterList(deviceB).isEmpty());
    manager()->removeDeviceGroup(deviceB);
}
