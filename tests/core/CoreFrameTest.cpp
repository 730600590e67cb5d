/*
 * Checks the ground the core's modules share: one instance per service, registered meta-types, and
 * device pointers and display records that survive QVariant and queued signals. The delivery test
 * emits from a second thread and then pumps the posted events itself, because no event loop runs
 * here. Device pointers are made-up numbers that are only compared, never dereferenced.
 */
#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/DisplayInfo.h>
#include <lxviewercore/IConfigurationManager.h>
#include <lxviewercore/IDevice.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/IParameterManager.h>

#include <QCoreApplication>
#include <QSequentialIterable>
#include <QThread>

#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

using namespace LxViewer;

namespace {

// Emits a Device pointer and display records from wherever it is called.
class Emitter : public QObject {
    Q_OBJECT
signals:
    // A queued emission copies its arguments into an event, so each parameter type must be known
    // to Qt's meta-type system.
    void device(IDevice device, int status);
    void records(IDevice device, GeneralDisplayInfo general, QList<DecodeDisplayInfo> decodes);
};

// Eight threads ask for the same service at once, and all must get the same non-null pointer.
template <typename T> void expectOneInstanceFromEveryThread()
{
    std::vector<std::thread> threads;
    // The vector has its full size before any thread starts, and each thread writes only its own
    // slot, so no lock is needed.
    std::vector<T*> seen(8, nullptr);
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = Singleton<T>::getInstance(); });
    // Joining comes before the reading below; it makes the writes of the threads visible here.
    for (auto& t : threads)
        t.join();
    // Equal pointers collapse in the set, so eight threads that got one object leave exactly one
    // element.
    const std::set<T*> distinct(seen.begin(), seen.end());
    ASSERT_EQ(distinct.size(), 1u);
    EXPECT_NE(*distinct.begin(), nullptr);
    EXPECT_EQ(*distinct.begin(), Singleton<T>::getInstance());
}

} // namespace

TEST(CoreFrame, EveryServiceIsOneObjectWhicheverThreadAsksFirst)
{
    expectOneInstanceFromEveryThread<CoreEventBus>();
    expectOneInstanceFromEveryThread<ILogger>();
    expectOneInstanceFromEveryThread<IParameterManager>();
    expectOneInstanceFromEveryThread<IConfigurationManager>();
}

// QMetaType::type looks a type up by its text name and gives the unknown type id if nothing is
// registered under it. The last check shows a second name that must lead to the same id as
// GeneralDisplayInfo.
TEST(CoreFrame, MetaTypesCarryTheNamesTheModulesUse)
{
    Singleton<CoreEventBus>::getInstance(); // any service registers them
    EXPECT_EQ(QMetaType::type("IDevice"), qMetaTypeId<IDevice>());
    EXPECT_EQ(QMetaType::type("QList<IDevice>"), qMetaTypeId<QList<IDevice>>());
    EXPECT_EQ(QMetaType::type("LoggerType"), qMetaTypeId<LoggerType>());
    EXPECT_EQ(QMetaType::type("GeneralDisplayInfo"), qMetaTypeId<GeneralDisplayInfo>());
    EXPECT_EQ(QMetaType::type("DecodeDisplayInfo"), qMetaTypeId<DecodeDisplayInfo>());
    EXPECT_EQ(QMetaType::type("QList<DecodeDisplayInfo>"), qMetaTypeId<QList<DecodeDisplayInfo>>());
    EXPECT_EQ(QMetaType::type("STRUCT_GENERAL_DISPLAY_INFO"), qMetaTypeId<GeneralDisplayInfo>());
}

TEST(CoreFrame, DeviceListIsIterableInAVariant)
{
    const QList<IDevice> devices{reinterpret_cast<Device*>(0x10), reinterpret_cast<Device*>(0x20)};
    const QVariant v = QVariant::fromValue(devices);
    // The conversion to QVariantList is what lets generic code walk the list without knowing its
    // element type.
    ASSERT_TRUE(v.canConvert<QVariantList>());
    QList<IDevice> back;
    for (const QVariant& item : v.value<QSequentialIterable>())
        back << item.value<IDevice>();
    EXPECT_EQ(back, devices);
    EXPECT_EQ(QVariant().value<IDevice>(), nullptr); // a variant without a Device gives null
}

TEST(CoreFrame, QueuedSignalsDeliverTheSameDeviceAndRecordBytes)
{
    Emitter emitter;
    Device* const device = reinterpret_cast<Device*>(0xABC0);
    GeneralDisplayInfo general;
    general.decodeCount = 77;
    general.resultFlag = 1;
    general.reserved82[173] = 0x5A; // reserved bytes travel too
    DecodeDisplayInfo code;
    code.codeType = 26;
    code.corners[3] = {12.5f, -3.0f};
    qstrcpy(code.text, "Hello");

    IDevice gotDevice = nullptr;
    int gotStatus = -1;
    QList<DecodeDisplayInfo> gotDecodes;
    GeneralDisplayInfo gotGeneral;
    QThread* on = nullptr;
    // The receiver belongs to the test's thread. The default connection compares that with the
    // emitting thread at each emission, so signals from the second thread are queued.
    QObject receiver;
    QObject::connect(&emitter, &Emitter::device, &receiver, [&](IDevice d, int s) {
        gotDevice = d;
        gotStatus = s;
    });
    QObject::connect(&emitter, &Emitter::records, &receiver,
                     [&](IDevice, GeneralDisplayInfo g, QList<DecodeDisplayInfo> c) {
                         gotGeneral = g;
                         gotDecodes = c;
                         on = QThread::currentThread();
                     });
    // After the join both events are already posted, so the single call below delivers them.
    std::thread([&] {
        emit emitter.device(device, 2);
        emit emitter.records(device, general, {code});
    }).join();
    // Without this call the slots would not run and gotStatus would stay -1. The lambdas write to
    // locals by reference, so delivery has to happen inside this scope.
    QCoreApplication::sendPostedEvents();

    EXPECT_EQ(gotDevice, device);
    EXPECT_EQ(gotStatus, 2);
    EXPECT_EQ(on, QThread::currentThread());
    // The whole record is compared byte by byte, which also covers the reserved byte set above.
    EXPECT_EQ(std::memcmp(&gotGeneral, &general, sizeof(general)), 0);
    ASSERT_EQ(gotDecodes.size(), 1);
    EXPECT_EQ(std::memcmp(&gotDecodes[0], &code, sizeof(code)), 0);
    EXPECT_EQ(decodeDisplayText(gotDecodes[0]), "Hello");

    const QVariant v = QVariant::fromValue(general);
    EXPECT_EQ(v.value<GeneralDisplayInfo>().decodeCount, 77u);
    EXPECT_EQ(QVariant().value<GeneralDisplayInfo>().decodeCount, 0u); // no value: all zero
}

TEST(CoreFrame, DecodeTextStopsAtTheFieldEnd)
{
    DecodeDisplayInfo full;
    std::memset(full.text, 'x', sizeof(full.text)); // no terminator at all
    // The field holds 128 bytes of 'x' and no terminator, so the reading must end at the field's
    // size.
    EXPECT_EQ(decodeDisplayText(full).size(), 128);
    DecodeDisplayInfo utf8;
    // Six bytes of UTF-8 make two characters; decoding byte by byte would give six.
    qstrcpy(utf8.text, "\xE4\xBD\xA0\xE5\xA5\xBD");
    EXPECT_EQ(decodeDisplayText(utf8), QString::fromUtf8("\xE4\xBD\xA0\xE5\xA5\xBD"));
}

#include "CoreFrameTest.moc"
