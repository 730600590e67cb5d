/*
 * Plays a device manager and its readers in memory, so code written against IDeviceManager can run
 * with no hardware. The manager installs itself on construction, but a reader added to it has no
 * Device until a discovery hands out a token; later calls look that token up through listed() and
 * act on the reader behind it. Parameter calls share two macros that check the request, apply a
 * planned failure, act and log, while a test sets values, failures and reactions on the reader and
 * reads the log back. Where locks nest, the order is report mutex, manager mutex, reader mutex,
 * and status signals go out after the reader's mutex is released.
 */
#include "qeltest/InMemoryReader.h"

#include <lxviewercore/CoreEventBus.h>
#include <lxviewercore/DeviceManagerTesting.h>
#include <lxviewercore/IDeviceManager.h>
#include <lxviewercore/ILogger.h>
#include <lxviewercore/IParameterManager.h>

#include "FeatureDefs.h"

#include <QCoreApplication>
#include <QThread>

#include <arpa/inet.h>

#include <atomic>
#include <climits>
#include <cstring>
#include <thread>

namespace qeltest {

using namespace LxViewer;

namespace {

// Signals are emitted from the object the singleton hands out, because that is the one whose
// thread unplug() compares with and whose slots listeners connect to.
IDeviceManager* signalSource()
{
    return Singleton<IDeviceManager>::getInstance();
}

// Clamps instead of letting the cast wrap: 3000000000 becomes 2147483647 and -3000000000 becomes
// -2147483648. The int overload of getParamInt needs this, since features hold 64-bit values.
int saturated(qint64 v)
{
    return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}

// Copies at most N - 1 bytes into a zeroed field, so the text always ends in a zero byte: "abcdef"
// in a field of 5 is kept as "abcd". The limit counts bytes, not characters.
template <std::size_t N> void putText(char (&field)[N], const QByteArray& text)
{
    std::memset(field, 0, N);
    std::memcpy(field, text.constData(), std::min<std::size_t>(std::size_t(text.size()), N - 1));
}

// Stops at the first zero byte or at the end of the field, whichever comes first, so a field
// filled to its last byte is not read past its end.
template <std::size_t N> QString fieldText(const char (&field)[N])
{
    return QString::fromUtf8(field, int(strnlen(field, N)));
}

// RW leaves the switch and shares the final return, which also gives a value outside the three
// cases a defined result.
QelCamNodeAccessMode accessOf(vykreadersim::FeatureAccess access)
{
    switch (access) {
    case vykreadersim::FeatureAccess::RO:
        return QelCam_NodeAccessMode_RO;
    case vykreadersim::FeatureAccess::WO:
        return QelCam_NodeAccessMode_WO;
    case vykreadersim::FeatureAccess::RW:
        break;
    }
    return QelCam_NodeAccessMode_RW;
}

// The virtual reader's features with their power-up values.
QList<FeatureSpec> simulatorFeatures()
{
    using vykreadersim::FeatureType;
    QList<FeatureSpec> features;
    for (std::size_t i = 0; i < vykreadersim::kFeatureCount; ++i) {
        const vykreadersim::FeatureDef& d = vykreadersim::kFeatures[i];
        FeatureSpec f;
        f.name = QString::fromUtf8(d.name);
        f.access = accessOf(d.access);
        switch (d.type) {
        case FeatureType::Integer:
            f.type = QelCam_NodeType_Int;
            f.intValue = d.intDefault;
            f.intMin = d.intMin;
            f.intMax = d.intMax;
            // A step of zero or less becomes 1, which setParamInt takes as "no step to check".
            f.intInc = d.intInc > 0 ? d.intInc : 1;
            break;
        case FeatureType::Float:
            f.type = QelCam_NodeType_Float;
            f.floatValue = d.floatDefault;
            f.floatMin = d.floatMin;
            f.floatMax = d.floatMax;
            break;
        case FeatureType::Boolean:
            f.type = QelCam_NodeType_Bool;
            // Booleans have no default of their own in the table; the integer default is used, and
            // anything but zero means true.
            f.boolValue = d.intDefault != 0;
            break;
        case FeatureType::Enumeration:
            f.type = QelCam_NodeType_Enum;
            for (uint32_t e = 0; e < d.entryCount; ++e)
                f.entries.append({d.entries[e].value, QString::fromUtf8(d.entries[e].name)});
            // The default is the entry's numeric value, not its position in the list. value() and
            // getParamEnum() later search the entries for this number to find the name.
            f.enumValue = d.intDefault;
            break;
        case FeatureType::String:
            f.type = QelCam_NodeType_String;
            // A null default becomes an empty string, so the conversion never receives a null
            // pointer from the table.
            f.stringValue = QString::fromUtf8(d.stringDefault ? d.stringDefault : "");
            // The capacity counts the terminating zero, as setParamString shows by refusing a text
            // whose UTF-8 size reaches it.
            f.stringCapacity = int(d.length);
            break;
        case FeatureType::Command:
            f.type = QelCam_NodeType_Cmd;
            break;
        case FeatureType::Register:
            f.type = QelCam_NodeType_Register;
            break;
        }
        features.append(f);
    }
    return features;
}

// Builds the record a discovered reader would show, deriving the id, display name and MAC from the
// serial and the adapter's address from the reader's own. Fields not set here stay zero because
// the record is cleared first.
_QEL_DEVICE_INFO_ readerRecord(const QString& serial, const QString& ip)
{
    _QEL_DEVICE_INFO_ info;
    std::memset(&info, 0, sizeof(info));
    info.tlType = QelCam_TLType_Gige;
    info.devType = QelCam_DeviceType_2D;
    putText(info.devId, ("GEV::" + serial).toUtf8());
    auto& g = info.transport.gige;
    // This is the character '0', not a zero byte.
    g.accessStatus = '0';
    putText(g.displayName, ("VYK LxD2-M05 (" + serial + ")").toUtf8());
    putText(g.manufacturerName, "VYK");
    putText(g.modelName, "LxD2-M05");
    putText(g.deviceVersion, "1.0.0");
    putText(g.serialNumber, serial.toUtf8());
    const QByteArray s = serial.toUtf8();
    // 0x02 marks the MAC as locally administered, so it cannot match an address assigned to a
    // hardware maker.
    g.macAddress[0] = 0x02;
    // Folds the serial into the five remaining bytes by XOR, giving the same MAC for the same
    // serial on each run. With "ABCDEFG", byte 1 takes 'A' and then 'F' (0x41 ^ 0x46 = 0x07). Two
    // serials can fold to the same MAC, so the serial stays the key.
    for (int i = 0; i < s.size(); ++i)
        g.macAddress[1 + i % 5] ^= uint8_t(s[i]);
    in_addr a{};
    inet_pton(AF_INET, ip.toUtf8().constData(), &a);
    g.currentIp = a.s_addr;
    inet_pton(AF_INET, "255.255.255.0", &a);
    g.currentSubnetMask = g.adapterMask = a.s_addr;
    // Places the adapter in the reader's subnet as host 254: the mask clears the last octet, so a
    // reader at host 20 faces an adapter at host 254. htonl is needed because both addresses are
    // held in network byte order.
    g.adapterIp = (g.currentIp & g.currentSubnetMask) | htonl(254);
    putText(g.adapterName, "lo");
    return info;
}

// These three names clear the unsaved-changes flag when written or executed with success. Other
// names that begin with "PM" leave the flag as it was; see the write macro.
bool isProjectSwitch(const QString& name)
{
    return name == QLatin1String("PMSave") || name == QLatin1String("PMChange") ||
           name == QLatin1String("PMSaveAndChange");
}

} // namespace

// ---- InMemoryReader -------------------------------------------------------------------------------------------

InMemoryReader::InMemoryReader(InMemoryDeviceManager& manager, const _QEL_DEVICE_INFO_& info)
    : m_manager(manager), m_info(info)
{
    // Each reader gets its own copy of the features, so changing one reader does not affect
    // another. Going through addFeature() also fills m_order in table order.
    for (const FeatureSpec& f : simulatorFeatures())
        addFeature(f);
}

_QEL_DEVICE_INFO_ InMemoryReader::info() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_info;
}

void InMemoryReader::setInfo(const _QEL_DEVICE_INFO_& info)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_info = info;
}

// Reads the serial out of the record, so a setInfo() with another serial changes what getIDevice()
// finds.
QString InMemoryReader::serial() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return fieldText(m_info.transport.gige.serialNumber);
}

bool InMemoryReader::hasFeature(const QString& name) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_features.contains(name);
}

// Adds a feature or replaces the one of that name. A replaced feature keeps its place in m_order,
// which is what getNodeList() returns; appending again would list the name twice.
void InMemoryReader::addFeature(const FeatureSpec& feature)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_features.contains(feature.name))
        m_order.append(feature.name);
    m_features.insert(feature.name, feature);
}

// Both containers must drop the name, or getNodeList() would offer a feature that reads then
// reject as unknown. Failures and reactions planned for the name stay, and apply again if it is
// added back.
void InMemoryReader::removeFeature(const QString& name)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_order.removeAll(name);
    m_features.remove(name);
}

// Returns a copy, and a default-constructed spec for an unknown name; hasFeature() tells the two
// cases apart.
FeatureSpec InMemoryReader::feature(const QString& name) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_features.value(name);
}

// Looks at the stored value directly: it needs no open reader, ignores access modes and planned
// failures, and leaves no entry in the log. An enumeration gives its current entry's name. Unknown
// names, commands, registers and an enumeration value with no entry give an invalid QVariant.
QVariant InMemoryReader::value(const QString& name) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_features.constFind(name);
    if (it == m_features.constEnd())
        return {};
    switch (it->type) {
    case QelCam_NodeType_Int:
        return it->intValue;
    case QelCam_NodeType_Float:
        return it->floatValue;
    case QelCam_NodeType_Bool:
        return it->boolValue;
    case QelCam_NodeType_String:
        return it->stringValue;
    case QelCam_NodeType_Enum:
        for (const auto& e : it->entries)
            if (e.first == it->enumValue)
                return e.second;
        return {};
    default:
        return {};
    }
}

// Changes the value as if the reader had done so itself: no access, range or step check, no
// reaction, no log entry and no unsaved-changes mark. Unknown names are ignored.
void InMemoryReader::setValue(const QString& name, const QVariant& value)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_features.find(name);
    if (it == m_features.end())
        return;
    switch (it->type) {
    case QelCam_NodeType_Int:
        it->intValue = value.toLongLong();
        break;
    case QelCam_NodeType_Float:
        it->floatValue = value.toDouble();
        break;
    case QelCam_NodeType_Bool:
        it->boolValue = value.toBool();
        break;
    case QelCam_NodeType_String:
        it->stringValue = value.toString();
        break;
    case QelCam_NodeType_Enum:
        // An entry is matched by name, or by number if the variant is not a string. With entries 1
        // "Off" and 2 "On", both "On" and the number 2 select 2, while the string "2" matches
        // nothing and leaves the value alone.
        for (const auto& e : it->entries)
            if (e.second == value.toString() || (value.type() != QVariant::String && e.first == value.toLongLong()))
                it->enumValue = e.first;
        break;
    default:
        break;
    }
}

void InMemoryReader::setAccess(const QString& name, QelCamNodeAccessMode access)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto it = m_features.find(name);
    if (it != m_features.end())
        it->access = access;
}

QList<InMemoryReader::Call> InMemoryReader::calls() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_calls;
}

// Turns the log into a short list of the changes that took effect, in call order. A successful
// command gives its bare name and a successful set gives "name=value", so setting an integer Gain
// to 5 gives "Gain=5". Reads, refused writes, opening, closing and grabbing are left out.
QStringList InMemoryReader::writes() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QStringList out;
    for (const Call& c : m_calls) {
        if (c.result != 0)
            continue;
        if (c.op == QLatin1String("execute"))
            out << c.name;
        else if (c.op.startsWith(QLatin1String("set")))
            out << c.name + QLatin1Char('=') + c.value.toString();
    }
    return out;
}

void InMemoryReader::clearLog()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_calls.clear();
}

// The next reads of this feature return the code, as many times as given; a negative count never
// runs out. A new plan for the same name replaces the old one. Reads that already fail for another
// reason, such as a wrong type, do not use up the count.
void InMemoryReader::failReads(const QString& name, long code, int times)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_readFailures.insert(name, {code, times});
}

// Works like failReads(), but for sets and commands. The planned failure comes before the value
// check and before the change, so the stored value stays as it was and no reaction runs.
void InMemoryReader::failWrites(const QString& name, long code, int times)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_writeFailures.insert(name, {code, times});
}

// Unlike the per-feature failures this has no count: each open that would otherwise succeed
// returns the code until clearFailures() or failOpen(0).
void InMemoryReader::failOpen(long code)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_openFailure = code;
}

// Stays in force until cleared, and counts only once the reader is open and not yet grabbing,
// since startGrab() checks those first.
void InMemoryReader::failStartGrab(long code)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_startFailure = code;
}

void InMemoryReader::clearFailures()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_readFailures.clear();
    m_writeFailures.clear();
    m_openFailure = m_startFailure = 0;
}

// Holds one reaction per feature, the latest replacing the earlier; an empty function turns it
// off. It runs on the writing thread after the write has been stored and logged, with the reader's
// mutex released by the write, so it may change other features of the reader.
void InMemoryReader::onWrite(const QString& name,
                             std::function<void(InMemoryReader& reader, const QVariant& value)> reaction)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_reactions.insert(name, std::move(reaction));
}

bool InMemoryReader::isOpen() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_open;
}

// Differs from isOpen() only while a loss is being handled: m_open is still true then, but the
// manager must already answer that the device is not open.
bool InMemoryReader::reportsOpen() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_open && !m_closingAfterLoss;
}

bool InMemoryReader::isGrabbing() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_grabbing;
}

// Simulates pulling the cable. The flags change first, under the locks; then an open reader's loss
// is reported with status 2, and closeReader() finishes the job. A reader that was not open just
// goes absent without any signal, and the next discovery drops it.
void InMemoryReader::unplug()
{
    bool wasOpen = false;
    {
        // Waits for a running discovery to finish sending its list, so a list made while the
        // reader was still there cannot be reported after the loss.
        std::lock_guard<std::recursive_mutex> report(m_manager.m_reportMutex);
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_online = false;
        m_present = false;
        wasOpen = m_open;
        // From here until closeReader() the reader is open inside but reported as closed, so
        // listeners to the loss signal see isOpen() as false.
        m_closingAfterLoss = m_open;
    }
    if (!wasOpen)
        return;
    // The loss is told on the calling thread, at once: the lists reported before it, waiting in this thread's
    // queue, come first, as they do where the loss is queued behind them.
    if (QCoreApplication::instance() && QThread::currentThread() == signalSource()->thread())
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    Singleton<ILogger>::getInstance()->error(serial() + QStringLiteral("=>Camera is lost."), true);
    // Sent before closeReader(), while the parameter group still exists and m_open is still set,
    // so a directly connected slot can still read from the reader.
    emit signalSource()->deviceStatusUpdate(m_device, 2);
    // Passing false holds back status 0, since status 2 has already told listeners. A stop of
    // grabbing is still reported if the reader was grabbing.
    m_manager.closeReader(*this, false);
}

// Only sets the flags; nobody is told until the next discovery. If no discovery ran since
// unplug(), the reader keeps its old Device, otherwise it gets a new one.
void InMemoryReader::plugIn()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_online = true;
    m_present = true;
}

// Affects discovery alone: the reader stays online and can still be opened if listed. An open
// reader stays in the list even when set absent.
void InMemoryReader::setPresent(bool present)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_present = present;
}

// Delivers an image from a second thread, so slots meet it as they would coming from a processing
// thread. The call returns only after the emit has finished.
void InMemoryReader::deliverFrame(const QSharedPointer<QelImage>& image, const GeneralDisplayInfo& general,
                                  const QList<DecodeDisplayInfo>& decodes)
{
    // Set by the worker and polled by the caller, so it has to be atomic. The worker may use the
    // arguments by reference because join() comes before they go out of scope.
    std::atomic<bool> done{false};
    Device* device = m_device;
    std::thread process([&] {
        emit signalSource()->imageUpdateExxx(device, image, general, decodes);
        done = true;
    });
    // Joining right away could deadlock: a slot connected as blocking-queued to an object on this
    // thread makes the worker wait until this thread handles its events. The loop keeps delivering
    // queued calls until the emit returns.
    while (!done.load()) {
        if (QCoreApplication::instance())
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        std::this_thread::yield();
    }
    process.join();
}

void InMemoryReader::postStatistics(double acquisitionRate, quint64 images, double bandwidth)
{
    // Rates travel as text with two decimals, so 7.5 is posted as "7.50", while the image and
    // error counts stay 64-bit numbers. The display rate repeats the acquisition rate.
    auto rate = [](double value) { return QString::number(value, 'f', 2); };
    Singleton<CoreEventBus>::getInstance()->post(QStringLiteral("DeviceInfo"),
                                                 {{QStringLiteral("IDevice"), QVariant::fromValue<IDevice>(m_device)},
                                                  {QStringLiteral("Acquisition Rate"), rate(acquisitionRate)},
                                                  {QStringLiteral("Image Number"), QVariant::fromValue(images)},
                                                  {QStringLiteral("Bandwidth"), rate(bandwidth)},
                                                  {QStringLiteral("Errors"), QVariant::fromValue<quint64>(0)},
                                                  {QStringLiteral("Display Rate"), rate(acquisitionRate)}});
}

// Returns the planned code or 0, and counts down positive counts. With a count of 2 the first two
// calls return the code and later ones 0, as the used-up entry stays in the map at 0. A count of
// -1 is never changed, so it fails until cleared. Takes no lock itself; the macros call it with
// the reader's mutex held.
long InMemoryReader::fail(QMap<QString, Failure>& failures, const QString& name)
{
    auto it = failures.find(name);
    if (it == failures.end() || it->times == 0)
        return 0;
    if (it->times > 0)
        --it->times;
    return it->code;
}

// Takes no lock itself. The read and write macros call it while they hold the reader's mutex, so
// their entries follow the order in which the calls took effect.
void InMemoryReader::log(const QString& op, const QString& name, const QVariant& value, long result)
{
    m_calls.append({op, name, value, result});
}

// ---- InMemoryDeviceManager ------------------------------------------------------------------------------------

InMemoryDeviceManager::InMemoryDeviceManager()
{
    Testing::installDeviceManager(this);
}

InMemoryDeviceManager::~InMemoryDeviceManager()
{
    // Uninstalls before touching the readers, so the manager being torn down is no longer the
    // installed one. Groups of readers still open are then removed because their Device tokens die
    // with this object; no close is logged or signalled.
    Testing::installDeviceManager(nullptr);
    for (auto& r : m_readers)
        if (r->m_open)
            Singleton<IParameterManager>::getInstance()->removeDeviceGroup(r->m_device);
}

// A Device here is only an identity: the address of a one-byte allocation, which must never be
// dereferenced. m_tokens keeps the bytes alive, so an address is not reused and an old token
// cannot come to mean a newer reader.
Device* InMemoryDeviceManager::newDeviceToken()
{
    m_tokens.push_back(std::make_unique<char>(0));
    return reinterpret_cast<Device*>(m_tokens.back().get());
}

// The new reader is present in m_readers but has no Device yet; run discover() before using it
// through the manager. The returned reference stays valid as more readers are added, since the
// list holds pointers.
InMemoryReader& InMemoryDeviceManager::addReader(const QString& serial, const QString& ip)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_readers.push_back(std::unique_ptr<InMemoryReader>(new InMemoryReader(*this, readerRecord(serial, ip))));
    return *m_readers.back();
}

QList<InMemoryReader*> InMemoryDeviceManager::readers() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QList<InMemoryReader*> out;
    for (const auto& r : m_readers)
        out << r.get();
    return out;
}

// Finds the reader by its latest token, even if the last discovery left that token out of m_list;
// listed() adds that check. Readers with no token yet are skipped, so a null argument finds
// nothing.
InMemoryReader* InMemoryDeviceManager::reader(Device* device) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const auto& r : m_readers)
        if (r->m_device && r->m_device == device)
            return r.get();
    return nullptr;
}

// Gate for calls that take a Device: null, an outdated token or a reader dropped by the last
// discovery gives nullptr, which most callers turn into -1 or a neutral answer. It calls reader()
// with the mutex already held, which works because the mutex is recursive.
InMemoryReader* InMemoryDeviceManager::listed(Device* device) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return device && m_list.contains(device) ? reader(device) : nullptr;
}

QList<Device*> InMemoryDeviceManager::discover()
{
    return signalSource()->discoveryDevices(QelCam_TLType_Gige);
}

QStringList InMemoryDeviceManager::ipChanges() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_ipChanges;
}

// Rebuilds the device list in three groups: open readers, then closed ones still present, then new
// arrivals with fresh tokens. From a list of A (closed), B (open) and a newly present C, the
// result is B, A, C. Devices that carry over keep their token, so pointers held by callers stay
// good.
QList<Device*> InMemoryDeviceManager::discoveryDevices(QFlags<QelCamTLType> flags)
{
    // Held until the signal has been sent, so lists are reported in the order they were made and
    // unplug() cannot slip in between. It is recursive, so a direct slot may start another
    // discovery.
    std::lock_guard<std::recursive_mutex> report(m_reportMutex);
    QList<Device*> list;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        QList<Device*> open, kept, added;
        // A reader's state is its own lock's (a test plugs readers in and out while a discovery runs).
        auto isOpen = [](InMemoryReader* r) { return r->isOpen(); };
        auto isPresent = [](InMemoryReader* r) {
            std::lock_guard<std::recursive_mutex> readerLock(r->m_mutex);
            return r->m_present;
        };
        // Open readers stay whatever their presence or the requested transport, since dropping one
        // would make listed() refuse the calls needed to close it.
        for (Device* d : m_list) {
            InMemoryReader* r = reader(d);
            if (r && isOpen(r))
                open << d;
        }
        // Goes through the old list rather than m_readers, so that closed devices keep their order
        // from one discovery to the next.
        for (Device* d : m_list) {
            InMemoryReader* r = reader(d);
            if (r && !isOpen(r) && isPresent(r) && (flags & QelCam_TLType_Gige))
                kept << d;
        }
        for (const auto& r : m_readers) {
            if (!isPresent(r.get()) || !(flags & QelCam_TLType_Gige) || open.contains(r->m_device) ||
                kept.contains(r->m_device))
                continue;
            // Also reached by a reader that was absent in an earlier discovery and came back: it
            // gets a new token, and its former one stops working.
            r->m_device = newDeviceToken();
            added << r->m_device;
        }
        m_list = open + kept + added;
        // A reader whose loss is being closed keeps its Device, but is no reader to be had.
        for (Device* d : m_list)
            if (InMemoryReader* r = reader(d); !r || !r->isOpen() || r->reportsOpen())
                list << d;
    }
    // The manager's mutex is already released here, so slots on other threads can query the
    // manager while the list is being delivered.
    emit signalSource()->deviceListUpdate(list);
    return list;
}

// Uses reportsOpen(), so a reader whose loss is being handled is already left out.
QList<Device*> InMemoryDeviceManager::getOpenedDevices()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    QList<Device*> open;
    for (Device* d : m_list)
        if (InMemoryReader* r = reader(d); r && r->reportsOpen())
            open << d;
    return open;
}

// Works for closed readers too, as long as they are listed. An unknown device gives a zeroed
// record rather than an error.
_QEL_DEVICE_INFO_ InMemoryDeviceManager::getDeviceInfo(Device* device)
{
    if (InMemoryReader* r = listed(device))
        return r->info();
    _QEL_DEVICE_INFO_ zero;
    std::memset(&zero, 0, sizeof(zero));
    return zero;
}

// The token itself serves as the handle, whether the reader is open or not; it is an identity to
// compare, not a pointer to use.
void* InMemoryDeviceManager::getDeviceHandle(Device* device) const
{
    return listed(device) ? static_cast<void*>(device) : nullptr;
}

bool InMemoryDeviceManager::isDeviceValid(Device* device)
{
    return listed(device) != nullptr;
}

// Checks and changes the state under the reader's mutex, then adds the parameter group and sends
// status 1 after releasing it. An unlisted device returns -1 and leaves no log entry; other
// refusals are logged with their code.
long InMemoryDeviceManager::open(Device* device)
{
    InMemoryReader* r = listed(device);
    if (!r)
        return -1;
    {
        std::lock_guard<std::recursive_mutex> lock(r->m_mutex);
        // The order decides which code wins: already open, then offline, then the planned failure.
        // An unplugged reader therefore gives the offline code even when failOpen() is set.
        const long result = r->m_open ? 100100017 : !r->m_online ? 100100013 : r->m_openFailure;
        r->log(QStringLiteral("open"), QString(), {}, result);
        if (result != 0)
            return result;
        r->m_open = true;
        r->m_modified = false;
    }
    // The group is added before the signal, so a slot reacting to status 1 finds it in place.
    Singleton<IParameterManager>::getInstance()->addDeviceGroup(device);
    emit signalSource()->deviceStatusUpdate(device, 1);
    return 0;
}

// Shared end of close() and unplug(). The flags are cleared in one locked step, then the group is
// removed and the signals follow: grabbing stopped, if it was running, and status 0 only if notify
// is set.
void InMemoryDeviceManager::closeReader(InMemoryReader& r, bool notify)
{
    bool wasGrabbing = false;
    {
        std::lock_guard<std::recursive_mutex> lock(r.m_mutex);
        r.log(QStringLiteral("close"), QString(), {}, 0);
        // Remembered before it is cleared, because the signal is sent later without the lock and
        // must go out only if grabbing was on.
        wasGrabbing = r.m_grabbing;
        r.m_grabbing = false;
        r.m_open = false;
        r.m_closingAfterLoss = false;
    }
    Singleton<IParameterManager>::getInstance()->removeDeviceGroup(r.m_device);
    if (wasGrabbing)
        emit signalSource()->deviceGrabStatusUpdate(r.m_device, 0);
    if (notify)
        emit signalSource()->deviceStatusUpdate(r.m_device, 0);
}

// Does not ask whether the reader is open: a listed, closed one also logs a close and sends status
// 0.
void InMemoryDeviceManager::close(Device* device)
{
    if (InMemoryReader* r = listed(device))
        closeReader(*r, true);
}

// Turns false as soon as a loss begins, earlier than the parameter calls, which test m_open and
// keep answering until closeReader().
bool InMemoryDeviceManager::isOpen(Device* device)
{
    InMemoryReader* r = listed(device);
    return r && r->reportsOpen();
}

// Needs both flags, so a plugged-in reader that has not been opened counts as not online.
bool InMemoryDeviceManager::isOnline(Device* device)
{
    InMemoryReader* r = listed(device);
    if (!r)
        return false;
    std::lock_guard<std::recursive_mutex> lock(r->m_mutex);
    return r->m_open && r->m_online;
}

bool InMemoryDeviceManager::isGrabbing(Device* device)
{
    InMemoryReader* r = listed(device);
    return r && r->isGrabbing();
}

// The grab strategy is ignored. The result is settled and logged under the lock; the error message
// or the signal follows after it is released.
long InMemoryDeviceManager::startGrab(Device* device, QelCamGrabStrategy)
{
    InMemoryReader* r = listed(device);
    if (!r)
        return -1;
    long result = 0;
    {
        std::lock_guard<std::recursive_mutex> lock(r->m_mutex);
        // Not open comes first, then already grabbing, then the code planned with failStartGrab().
        result = !r->m_open ? ReaderCode::NotOpen : r->m_grabbing ? 100100022 : r->m_startFailure;
        r->log(QStringLiteral("startGrab"), QString(), {}, result);
        if (result == 0)
            r->m_grabbing = true;
    }
    if (result != 0) {
        Singleton<ILogger>::getInstance()->error(QStringLiteral("Start grab failure, ret = %1").arg(result), true);
        return result;
    }
    emit signalSource()->deviceGrabStatusUpdate(device, 1);
    return 0;
}

// Clears the flag and looks at its earlier value, so of two stops in a row the first returns 0 and
// signals, and the second returns -1 with an error message. A closed reader takes the second path,
// since closing ends grabbing.
long InMemoryDeviceManager::stopGrab(Device* device)
{
    InMemoryReader* r = listed(device);
    if (!r)
        return -1;
    bool wasGrabbing = false;
    {
        std::lock_guard<std::recursive_mutex> lock(r->m_mutex);
        wasGrabbing = r->m_grabbing;
        r->m_grabbing = false;
        r->log(QStringLiteral("stopGrab"), QString(), {}, wasGrabbing ? 0 : -1);
    }
    if (!wasGrabbing) {
        Singleton<ILogger>::getInstance()->error(QStringLiteral("Stop grab failure, the device isn`t grabbing"), true);
        return -1;
    }
    emit signalSource()->deviceGrabStatusUpdate(device, 0);
    return 0;
}

// Only records the request as "serial ip mask gateway" for ipChanges(). The reader's record keeps
// its old address, and the reader need not be open.
long InMemoryDeviceManager::modifyIp(Device* device, const QString& ip, const QString& mask, const QString& gateway)
{
    InMemoryReader* r = listed(device);
    if (!r)
        return -1;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_ipChanges << r->serial() + QLatin1Char(' ') + ip + QLatin1Char(' ') + mask + QLatin1Char(' ') + gateway;
    r->log(QStringLiteral("modifyIp"), QString(), ip, 0);
    return 0;
}

// Searches the current list only, so a reader not yet discovered gives nullptr even if its serial
// matches.
Device* InMemoryDeviceManager::getIDevice(const QString& serial)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (Device* d : m_list)
        if (InMemoryReader* r = reader(d); r && r->serial() == serial)
            return d;
    return nullptr;
}

// If the reader has a PMModified feature, its value is the answer, so a test can set it through
// setValue(). Without that feature the internal flag is used. Successful writes copy the flag into
// the feature.
bool InMemoryDeviceManager::isParamsModified(Device* device)
{
    InMemoryReader* r = listed(device);
    if (!r)
        return false;
    std::lock_guard<std::recursive_mutex> lock(r->m_mutex);
    auto flag = r->m_features.constFind(QStringLiteral("PMModified"));
    return flag != r->m_features.constEnd() ? flag->boolValue : r->m_modified;
}

// Reads: the feature must exist, be of the asked type and readable; a failure leaves the outputs alone.
#define QELTEST_READ(op, nodeType, assign)                                                                             \
    InMemoryReader* r = listed(device);                                                                                \
    if (!r)                                                                                                            \
        return -1;                                                                                                     \
    std::lock_guard<std::recursive_mutex> lock(r->m_mutex);                                                            \
    long result = !r->m_open ? ReaderCode::NotOpen : 0;                                                                \
    auto it = r->m_features.find(name);                                                                                \
    if (result == 0 && it == r->m_features.end())                                                                      \
        result = ReaderCode::NodeName;                                                                                 \
    else if (result == 0 && it->type != (nodeType))                                                                    \
        result = ReaderCode::TypeMismatch;                                                                             \
    else if (result == 0 && it->access != QelCam_NodeAccessMode_RO && it->access != QelCam_NodeAccessMode_RW)          \
        result = ReaderCode::NotReadable;                                                                              \
    if (result == 0)                                                                                                   \
        result = r->fail(r->m_readFailures, name);                                                                     \
    if (result == 0) {                                                                                                 \
        const FeatureSpec& f = *it;                                                                                    \
        assign;                                                                                                        \
    }                                                                                                                  \
    r->log(QStringLiteral(op), name, {}, result);                                                                      \
    return result;

// Gives the names in the order they were added. The call is not logged, and names is left
// untouched on failure.
long InMemoryDeviceManager::getNodeList(Device* device, QList<QString>& names)
{
    InMemoryReader* r = listed(device);
    if (!r)
        return -1;
    std::lock_guard<std::recursive_mutex> lock(r->m_mutex);
    if (!r->m_open)
        return ReaderCode::NotOpen;
    names = r->m_order;
    return 0;
}

// A closed reader answers Unknown even for features it has.
QelCamNodeType InMemoryDeviceManager::getNodeType(Device* device, const QString& name)
{
    InMemoryReader* r = listed(device);
    if (!r)
        return QelCam_NodeType_Unknown;
    std::lock_guard<std::recursive_mutex> lock(r->m_mutex);
    auto it = r->m_features.constFind(name);
    return r->m_open && it != r->m_features.constEnd() ? it->type : QelCam_NodeType_Unknown;
}

// Logged with result 0 and the mode as its value, even when the answer is NI for a closed reader
// or an unknown name.
QelCamNodeAccessMode InMemoryDeviceManager::getNodeAccessMode(Device* device, const QString& name)
{
    InMemoryReader* r = listed(device);
    if (!r)
        return QelCam_NodeAccessMode_NI;
    std::lock_guard<std::recursive_mutex> lock(r->m_mutex);
    auto it = r->m_features.constFind(name);
    const QelCamNodeAccessMode mode =
        r->m_open && it != r->m_features.constEnd() ? it->access : QelCam_NodeAccessMode_NI;
    r->log(QStringLiteral("getAccessMode"), name, int(mode), 0);
    return mode;
}

long InMemoryDeviceManager::getParamBool(Device* device, const QString& name, bool& value)
{
    // The macro supplies the whole body, including the return. It names the matched feature f for
    // the last argument, which runs only if the open, name, type, access and planned-failure
    // checks pass in that order; the first to fail decides the code.
    QELTEST_READ("getBool", QelCam_NodeType_Bool, value = f.boolValue)
}

long InMemoryDeviceManager::getParamInt(Device* device, const QString& name, int& value, int& min, int& max, int& inc)
{
    // The outer parentheses keep the commas inside one macro argument; without them the
    // preprocessor would see several. Each number is clamped separately, so a maximum beyond the
    // int range reads as 2147483647.
    QELTEST_READ("getInt", QelCam_NodeType_Int,
                 (value = saturated(f.intValue), min = saturated(f.intMin), max = saturated(f.intMax),
                  inc = saturated(f.intInc)))
}

long InMemoryDeviceManager::getParamInt(Device* device, const QString& name, qint64& value, qint64& min, qint64& max,
                                        qint64& inc)
{
    // Logged under the same name as the int overload, so the log does not show which of the two
    // was called.
    QELTEST_READ("getInt", QelCam_NodeType_Int, (value = f.intValue, min = f.intMin, max = f.intMax, inc = f.intInc))
}

long InMemoryDeviceManager::getParamFloat(Device* device, const QString& name, float& value, float& min, float& max,
                                          float& inc)
{
    // Features hold doubles, so values narrowed to float here can lose digits.
    QELTEST_READ(
        "getFloat", QelCam_NodeType_Float,
        (value = float(f.floatValue), min = float(f.floatMin), max = float(f.floatMax), inc = float(f.floatInc)))
}

long InMemoryDeviceManager::getParamString(Device* device, const QString& name, QString& value)
{
    QELTEST_READ("getString", QelCam_NodeType_String, value = f.stringValue)
}

long InMemoryDeviceManager::getParamEnum(Device* device, const QString& name, QString& current, QList<QString>& entries)
{
    if (!listed(device))
        return -1;
    // The loop below appends, so old contents must go first. As a result a read that fails after
    // this point leaves entries empty, while current keeps what it held. If no entry has the
    // stored value, current is also left alone.
    entries.clear();
    QELTEST_READ(
        "getEnum", QelCam_NodeType_Enum,
        for (const auto& e
             : f.entries) {
            entries << e.second;
            if (e.first == f.enumValue)
                current = e.second;
        })
}

#undef QELTEST_READ

// Writes: the feature must exist, be of the given type, writable and take the value; then the reader's reaction
// runs and the change counts as unsaved (project management aside).
#define QELTEST_WRITE(op, nodeType, logged, check, apply)                                                              \
    InMemoryReader* r = listed(device);                                                                                \
    if (!r)                                                                                                            \
        return -1;                                                                                                     \
    std::function<void(InMemoryReader&, const QVariant&)> reaction;                                                    \
    long result = 0;                                                                                                   \
    {                                                                                                                  \
        std::lock_guard<std::recursive_mutex> lock(r->m_mutex);                                                        \
        result = !r->m_open ? ReaderCode::NotOpen : 0;                                                                 \
        auto it = r->m_features.find(name);                                                                            \
        if (result == 0 && it == r->m_features.end())                                                                  \
            result = ReaderCode::NodeName;                                                                             \
        else if (result == 0 && it->type != (nodeType))                                                                \
            result = ReaderCode::TypeMismatch;                                                                         \
        else if (result == 0 && it->access != QelCam_NodeAccessMode_WO && it->access != QelCam_NodeAccessMode_RW)      \
            result = ReaderCode::NotWritable;                                                                          \
        if (result == 0)                                                                                               \
            result = r->fail(r->m_writeFailures, name);                                                                \
        if (result == 0) {                                                                                             \
            FeatureSpec& f = *it;                                                                                      \
            result = (check);                                                                                          \
            if (result == 0) {                                                                                         \
                apply;                                                                                                 \
                if (isProjectSwitch(name))                                                                             \
                    r->m_modified = false;                                                                             \
                else if (!name.startsWith(QLatin1String("PM")) && f.type != QelCam_NodeType_Cmd)                       \
                    r->m_modified = true;                                                                              \
                auto pm = r->m_features.find(QStringLiteral("PMModified"));                                            \
                if (pm != r->m_features.end())                                                                         \
                    pm->boolValue = r->m_modified;                                                                     \
                reaction = r->m_reactions.value(name);                                                                 \
            }                                                                                                          \
        }                                                                                                              \
        r->log(QStringLiteral(op), name, (logged), result);                                                            \
    }                                                                                                                  \
    if (result == 0 && reaction)                                                                                       \
        reaction(*r, (logged));                                                                                        \
    return result;

long InMemoryDeviceManager::setParamBool(Device* device, const QString& name, bool value)
{
    // The arguments are the logged value, a check that gives 0 or a code, and the change itself.
    // The macro logs under the reader's mutex and releases it before it calls the reaction. The
    // value is logged as 1 or 0, so writes() shows "=1" rather than "=true".
    QELTEST_WRITE("setBool", QelCam_NodeType_Bool, QVariant(value ? 1 : 0), 0L, f.boolValue = value)
}

long InMemoryDeviceManager::setParamInt(Device* device, const QString& name, int value)
{
    // Widens and forwards, so both overloads share one range check and one log format.
    return setParamInt(device, name, qint64(value));
}

long InMemoryDeviceManager::setParamInt(Device* device, const QString& name, const qint64& value)
{
    // Both bounds are allowed, and steps count from the minimum, not from zero: with minimum 10
    // and step 4, 18 passes (8 % 4 = 0) and 19 is refused (9 % 4 = 1). A refused value is logged
    // but not stored.
    QELTEST_WRITE("setInt", QelCam_NodeType_Int, QVariant(value),
                  (value < f.intMin || value > f.intMax || (f.intInc > 1 && (value - f.intMin) % f.intInc != 0))
                      ? ReaderCode::ValueRefused
                      : 0L,
                  f.intValue = value)
}

long InMemoryDeviceManager::setParamFloat(Device* device, const QString& name, float value)
{
    // Checks the bounds only, both included; floatInc is not enforced. Log and reaction receive
    // the value widened to double.
    QELTEST_WRITE("setFloat", QelCam_NodeType_Float, QVariant(double(value)),
                  (double(value) < f.floatMin || double(value) > f.floatMax) ? ReaderCode::ValueRefused : 0L,
                  f.floatValue = double(value))
}

long InMemoryDeviceManager::setParamString(Device* device, const QString& name, const QString& value)
{
    // The size in UTF-8 bytes must stay below the capacity: a capacity of 16 takes 15 bytes, and a
    // letter that needs two bytes counts twice. A capacity of 0 refuses even the empty string.
    QELTEST_WRITE("setString", QelCam_NodeType_String, QVariant(value),
                  value.toUtf8().size() >= f.stringCapacity ? ReaderCode::ValueRefused : 0L, f.stringValue = value)
}

long InMemoryDeviceManager::setParamEnum(Device* device, const QString& name, const QString& entry)
{
    // Reports whether the entry exists and hands back its number through out; the comma expression
    // assigns first and then returns true. Names must match exactly, including case.
    auto valueOf = [&](const FeatureSpec& f, qint64& out) {
        for (const auto& e : f.entries)
            if (e.second == entry)
                return out = e.first, true;
        return false;
    };
    // Declared outside the macro because the check fills it and the change then stores it. The
    // change runs only if the entry was found, so the initial 0 is never stored by mistake.
    qint64 chosen = 0;
    QELTEST_WRITE("setEnum", QelCam_NodeType_Enum, QVariant(entry),
                  valueOf(f, chosen) ? 0L : ReaderCode::InvalidArgument, f.enumValue = chosen)
}

long InMemoryDeviceManager::executeCMD(Device* device, const QString& name)
{
    // A command stores nothing, so its effect comes from the reaction set with onWrite(), which
    // receives an invalid QVariant. Commands do not mark the parameters as modified, but the three
    // project names clear the mark. The cast to void only keeps the compiler from warning about
    // the unused f.
    QELTEST_WRITE("execute", QelCam_NodeType_Cmd, QVariant(), 0L, (void)f)
}

#undef QELTEST_WRITE

} // namespace qeltest
