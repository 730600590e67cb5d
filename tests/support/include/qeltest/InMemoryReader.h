#pragma once

#include <lxviewercore/DeviceManagerBackend.h>
#include <lxviewercore/DisplayInfo.h>
#include <lxviewercore/IDevice.h>

#include <qeldata/QelImage.h>

#include <QList>
#include <QMap>
#include <QSharedPointer>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

// Readers held in memory, behind the core's device manager, for tests of the GUI modules: each has the virtual
// reader's features with their defaults, keeps a log of the calls the modules make, and fails where a test says.
//
//   qeltest::InMemoryDeviceManager readers;              // installed behind Singleton<IDeviceManager>
//   qeltest::InMemoryReader& reader = readers.addReader();
//   Device* device = readers.discover().first();         // or the module discovers through the manager
//   reader.failWrites("ExposureTime", 100100043);
//   ... drive the widget ...
//   EXPECT_EQ(reader.writes(), QStringList({"TriggerMode=On"}));
//
// Signals come from the one IDeviceManager instance, as from the core: deviceListUpdate on discovery,
// deviceStatusUpdate on open (1), close (0) and loss (2), deviceGrabStatusUpdate on start and stop, and
// imageUpdateExxx for every deliverFrame(), and "DeviceInfo" on the event bus for every postStatistics(). Open
// Devices get their parameter-manager group, as in the core.
namespace qeltest {

class InMemoryDeviceManager;

// Codes the in-memory readers answer with (those of the camera API).
namespace ReaderCode {
constexpr long NotOpen = 100100016;
constexpr long NodeName = 100100041;     // no such feature
constexpr long NotReadable = 100100042;  // write-only feature
constexpr long NotWritable = 100100043;  // read-only feature
constexpr long TypeMismatch = 100100045; // a call for another type of feature
constexpr long ValueRefused = 100100046; // out of range, not an entry, too long
constexpr long InvalidArgument = 100100002;
} // namespace ReaderCode

// One feature of an in-memory reader.
struct FeatureSpec {
    QString name;
    QelCamNodeType type = QelCam_NodeType_Int;
    QelCamNodeAccessMode access = QelCam_NodeAccessMode_RW;
    qint64 intValue = 0, intMin = 0, intMax = INT64_MAX, intInc = 1;
    double floatValue = 0, floatMin = -1e308, floatMax = 1e308, floatInc = 0.1;
    bool boolValue = false;
    QString stringValue;
    int stringCapacity = 1024; // bytes including the terminator
    QList<QPair<qint64, QString>> entries;
    qint64 enumValue = 0;
};

class InMemoryReader {
public:
    // One call a module made on this reader: "getInt", "setInt", "execute", ..., the feature and the value
    // written (for writes), and the result it got.
    struct Call {
        QString op;
        QString name;
        QVariant value;
        long result = 0;
    };

    Device* device() const { return m_device; }
    _QEL_DEVICE_INFO_ info() const;
    void setInfo(const _QEL_DEVICE_INFO_& info); // e.g. a new address; the next discovery brings it
    QString serial() const;

    // Features, device side: no log, no checks.
    bool hasFeature(const QString& name) const;
    void addFeature(const FeatureSpec& feature); // adds or replaces
    void removeFeature(const QString& name);
    FeatureSpec feature(const QString& name) const;
    // The current value: qint64, double, bool, QString (strings and the entry name of enumerations).
    QVariant value(const QString& name) const;
    void setValue(const QString& name, const QVariant& value);
    void setAccess(const QString& name, QelCamNodeAccessMode access);

    // What the modules did.
    QList<Call> calls() const;
    // The successful writes and commands, as "Name=value" ("Name" alone for a command).
    QStringList writes() const;
    void clearLog();

    // Failures: calls on the feature fail with `code`, `times` times (-1: until cleared).
    void failReads(const QString& name, long code, int times = -1);
    void failWrites(const QString& name, long code, int times = -1);
    void failOpen(long code); // 0: opens again
    void failStartGrab(long code);
    void clearFailures();
    // Runs after a successful write or command of the feature (with the value written), to model the reader's
    // reaction: a command that changes other features, a status that follows a write.
    void onWrite(const QString& name, std::function<void(InMemoryReader& reader, const QVariant& value)> reaction);

    bool isOpen() const;
    bool isGrabbing() const;
    // The reader is unplugged: an open Device is reported lost (status 2) and closed; discovery no longer lists it.
    // As with the core, from the loss on the modules see the reader as not open and no list names it while the
    // loss is told and closed (its Device stays valid meanwhile), and a list reported before the loss reaches them
    // before the loss does.
    void unplug();
    void plugIn();
    // Whether discovery finds it.
    void setPresent(bool present);

    // Hands a frame to the modules: emits imageUpdateExxx on a thread of its own, as the core's process thread
    // does, and returns once every receiver has taken it (queued calls of the calling thread are taken
    // meanwhile, so a receiver on this thread connected blocking-queued gets it).
    void deliverFrame(const QSharedPointer<QelImage>& image, const GeneralDisplayInfo& general = {},
                      const QList<DecodeDisplayInfo>& decodes = {});
    // Posts the running figures as the core posts them while a reader grabs: "DeviceInfo" on the event bus, on the
    // calling thread.
    void postStatistics(double acquisitionRate, quint64 images, double bandwidth);

private:
    friend class InMemoryDeviceManager;
    struct Failure {
        long code = 0;
        int times = 0;
    };

    InMemoryReader(InMemoryDeviceManager& manager, const _QEL_DEVICE_INFO_& info);
    long fail(QMap<QString, Failure>& failures, const QString& name);
    // Open, and not lost: what the modules are told.
    bool reportsOpen() const;
    void log(const QString& op, const QString& name, const QVariant& value, long result);

    InMemoryDeviceManager& m_manager;
    Device* m_device = nullptr;
    mutable std::recursive_mutex m_mutex;
    _QEL_DEVICE_INFO_ m_info;
    QList<QString> m_order;
    QMap<QString, FeatureSpec> m_features;
    QMap<QString, std::function<void(InMemoryReader&, const QVariant&)>> m_reactions;
    QMap<QString, Failure> m_readFailures, m_writeFailures;
    long m_openFailure = 0, m_startFailure = 0;
    QList<Call> m_calls;
    bool m_open = false, m_grabbing = false, m_present = true, m_online = true, m_modified = false;
    bool m_closingAfterLoss = false; // lost while open, until its close has ended
};

class InMemoryDeviceManager : public LxViewer::DeviceManagerBackend {
public:
    // Installs itself behind the device manager; the destructor puts the core's own back.
    InMemoryDeviceManager();
    ~InMemoryDeviceManager() override;
    InMemoryDeviceManager(const InMemoryDeviceManager&) = delete;
    InMemoryDeviceManager& operator=(const InMemoryDeviceManager&) = delete;

    // A reader with the virtual reader's identity and features (GigE, the given serial number and address).
    InMemoryReader& addReader(const QString& serial = QStringLiteral("VYKSIM000001"),
                              const QString& ip = QStringLiteral("127.0.0.1"));
    QList<InMemoryReader*> readers() const;
    InMemoryReader* reader(Device* device) const;
    // Runs a discovery through the device manager and returns its list.
    QList<Device*> discover();
    // Changes of address asked with modifyIp: "serial ip mask gateway".
    QStringList ipChanges() const;

    QList<Device*> discoveryDevices(QFlags<QelCamTLType> flags) override;
    QList<Device*> getOpenedDevices() override;
    _QEL_DEVICE_INFO_ getDeviceInfo(Device* device) override;
    void* getDeviceHandle(Device* device) const override;
    bool isDeviceValid(Device* device) override;
    long open(Device* device) override;
    void close(Device* device) override;
    bool isOpen(Device* device) override;
    bool isOnline(Device* device) override;
    bool isGrabbing(Device* device) override;
    long startGrab(Device* device, QelCamGrabStrategy strategy) override;
    long stopGrab(Device* device) override;
    long modifyIp(Device* device, const QString& ip, const QString& mask, const QString& gateway) override;
    Device* getIDevice(const QString& serial) override;
    bool isParamsModified(Device* device) override;
    long getNodeList(Device* device, QList<QString>& names) override;
    QelCamNodeType getNodeType(Device* device, const QString& name) override;
    QelCamNodeAccessMode getNodeAccessMode(Device* device, const QString& name) override;
    long getParamBool(Device* device, const QString& name, bool& value) override;
    long getParamInt(Device* device, const QString& name, int& value, int& min, int& max, int& inc) override;
    long getParamInt(Device* device, const QString& name, qint64& value, qint64& min, qint64& max,
                     qint64& inc) override;
    long getParamFloat(Device* device, const QString& name, float& value, float& min, float& max, float& inc) override;
    long getParamEnum(Device* device, const QString& name, QString& current, QList<QString>& entries) override;
    long getParamString(Device* device, const QString& name, QString& value) override;
    long setParamBool(Device* device, const QString& name, bool value) override;
    long setParamInt(Device* device, const QString& name, int value) override;
    long setParamInt(Device* device, const QString& name, const qint64& value) override;
    long setParamFloat(Device* device, const QString& name, float value) override;
    long setParamEnum(Device* device, const QString& name, const QString& entry) override;
    long setParamString(Device* device, const QString& name, const QString& value) override;
    long executeCMD(Device* device, const QString& name) override;

private:
    friend class InMemoryReader;
    InMemoryReader* listed(Device* device) const; // null unless the Device is in the list
    void closeReader(InMemoryReader& reader, bool notify);
    Device* newDeviceToken();

    mutable std::recursive_mutex m_mutex;
    // Held by a discovery from its look at the readers to its report, and by a loss while it is taken: lists and
    // losses are told in the order they happened.
    std::recursive_mutex m_reportMutex;
    std::vector<std::unique_ptr<InMemoryReader>> m_readers;
    QList<Device*> m_list;
    std::vector<std::unique_ptr<char>> m_tokens; // the Device pointers handed out, never reused
    QStringList m_ipChanges;
};

} // namespace qeltest
