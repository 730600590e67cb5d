/*
 * Gives typed access by node map kind and node name to the GenApi nodes of a camera and passes
 * node changes on to callbacks. Bind fills the entry table and registers a callback on every
 * feature node; Get and Set calls then look up an entry, load its description, check its type and
 * go to the device. Each entry caches its range until a write or a change notification drops it.
 * Separate locks guard the tables and each entry, and none of them is held while a node is read,
 * written or registered. Unbind belongs before the node maps go away.
 */
#include "NodeMapAccessor.h"

#include "CameraNodeCallback.h"
#include "SdkLog.h"

#include <QelCamDefines.h>

#include <chrono>

using namespace GenApi;

namespace qelsdk {

// What is known of a node. Apart from the texts, each field is atomic because RefreshDescription
// rewrites a description other threads may be reading. Each field is whole on its own, but the
// fields are not updated as one set.
struct NodeMapAccessor::NodeDescription {
    std::atomic<int32_t> interfaceType{intfIBase};
    std::atomic<int32_t> accessMode{NA};
    std::atomic<int32_t> visibility{Invisible};
    std::atomic<int32_t> nameSpace{_UndefinedNameSpace};
    std::atomic<bool> readable{false};
    std::atomic<bool> writable{false};
    std::atomic<bool> readOnly{false};
    std::mutex textMutex; // the three texts below
    std::string description;
    std::string displayName;
    std::string toolTip;
};

// One node of the table. The range is the only cached value: a read always goes to the device, each call with a
// value of its own, so two threads on one node never mix their values.
struct NodeMapAccessor::NodeEntry {
    explicit NodeEntry(INode* n) : node(n) {}
    // Not owned: the node belongs to its node map, which has to outlive the use of this entry.
    INode* const node;
    std::mutex mutex; // description pointer, range, callback handle
    std::shared_ptr<NodeDescription> description;
    std::atomic<bool> descriptionLoaded{false};
    NodeValue minimum, maximum, increment;
    bool rangeValid = false;
    // Every change invalidates the range; a range read that straddles one is not kept.
    std::atomic<uint64_t> rangeGeneration{0};
    CallbackHandleType callbackHandle = 0;
    bool callbackRegistered = false;
};

namespace {

// The name is appended directly, so a reason has to end with its own separator, as in "Node not
// found: ".
NodeResult Failure(const char* reason, const std::string& name, int32_t code)
{
    return NodeResult{false, std::string(reason) + name, code};
}

const NodeResult kSuccess{};

int64_t NowTicks100ns()
{
    using namespace std::chrono;
    // Counts units of 100 ns from the epoch of system_clock: 1.5 s comes to 15000000. It is
    // wall-clock time, so it can jump when the system clock is set.
    return duration_cast<nanoseconds>(system_clock::now().time_since_epoch()).count() / 100;
}

} // namespace

size_t NodeMapAccessor::KeyHash::operator()(const Key& key) const
{
    // The kind is mixed in because one name can occur in several node maps, and each of these is
    // an entry of its own.
    return std::hash<std::string>()(key.name) * 31u + static_cast<size_t>(key.kind);
}

std::shared_ptr<NodeMapAccessor> NodeMapAccessor::Create()
{
    // The accessor has to be owned by a shared_ptr, because RegisterNodeCallback calls
    // weak_from_this; on an object held otherwise that would give an empty reference.
    return std::shared_ptr<NodeMapAccessor>(new NodeMapAccessor());
}

NodeMapAccessor::NodeMapAccessor()
{
    // Room to avoid rehashing while the tables fill, not a limit on the number of nodes.
    m_entries.reserve(256);
    m_descriptions.reserve(256);
}

NodeMapAccessor::~NodeMapAccessor() = default;

// Returns shared ownership, so an entry found here stays valid for the caller even if Unbind or a
// new Bind empties the table meanwhile. An unknown key gives null.
std::shared_ptr<NodeMapAccessor::NodeEntry> NodeMapAccessor::FindEntry(int32_t kind, const std::string& name) const
{
    std::shared_lock<std::shared_mutex> lock(m_entriesLock);
    auto it = m_entries.find(Key{kind, name});
    return it == m_entries.end() ? nullptr : it->second;
}

void NodeMapAccessor::AddEntry(int32_t kind, const std::string& name, INode* node)
{
    if (!node)
        return;
    // Built before the lock is taken, so that lookups are held up only for the insertion. A second
    // node under the same key replaces the first.
    auto entry = std::make_shared<NodeEntry>(node);
    std::unique_lock<std::shared_mutex> lock(m_entriesLock);
    m_entries[Key{kind, name}] = std::move(entry);
}

// Builds the table in one pass and registers callbacks in a second one. Null maps are skipped.
// With an empty callback AddChangeCallback refuses it and the result is ignored, but the nodes are
// still registered, so cached ranges are dropped on a change all the same.
void NodeMapAccessor::Bind(const std::vector<std::pair<int32_t, INodeMap*>>& maps, const NodeChangeCallback& callback)
{
    if (m_bound)
        Unbind();
    for (const auto& [kind, map] : maps) {
        if (!map)
            continue;
        NodeList_t nodes;
        // GetNodes lists all nodes of the map, features or not; those that are not features can be
        // read and written by name but get no callback below.
        map->GetNodes(nodes);
        for (INode* node : nodes)
            if (node)
                AddEntry(kind, node->GetName(false), node);
    }
    // Registration takes the node map's lock, which a notifying thread holds while it looks entries up: walk a
    // copy of the table, not the table under its lock.
    std::vector<std::pair<Key, std::shared_ptr<NodeEntry>>> entries;
    {
        std::shared_lock<std::shared_mutex> lock(m_entriesLock);
        entries.assign(m_entries.begin(), m_entries.end());
    }
    for (auto& [key, entry] : entries) {
        bool feature = false;
        // A node that throws when asked counts as no feature; one such node must not stop the
        // others from being registered.
        try {
            feature = entry->node->IsFeature();
        } catch (...) {
        }
        if (!feature)
            continue;
        RegisterNodeCallback(key.kind, key.name, *entry);
        AddChangeCallback(key.kind, key.name, callback);
    }
    m_bound = true;
}

// Takes the table apart in an order that matters: the entries go first, so a notification still
// arriving finds nothing in FindEntry and ends there; then the callbacks are deregistered; the
// descriptions and the user callbacks go last.
void NodeMapAccessor::Unbind()
{
    if (!m_bound)
        return;
    std::vector<std::shared_ptr<NodeEntry>> entries;
    {
        std::unique_lock<std::shared_mutex> lock(m_entriesLock);
        for (auto& [key, entry] : m_entries)
            entries.push_back(entry);
        m_entries.clear();
    }
    // Outside the table's lock (see Bind). Deregistering waits for the node map's lock, so a callback that is
    // running finishes first and none starts afterwards.
    for (auto& entry : entries) {
        CallbackHandleType handle = 0;
        {
            // The handle is taken out under the lock but used after it is released. A running
            // callback holds the node map's lock and wants this mutex in OnNodeChanged, so
            // deregistering with the mutex held could leave both threads waiting for each other.
            std::lock_guard<std::mutex> lock(entry->mutex);
            if (!entry->callbackRegistered)
                continue;
            handle = entry->callbackHandle;
            entry->callbackRegistered = false;
        }
        try {
            entry->node->DeregisterCallback(handle);
        } catch (...) {
        }
    }
    {
        // Descriptions are keyed by node address. Nodes of a later node map could get the same
        // addresses and would then be given the old descriptions.
        std::lock_guard<std::mutex> lock(m_descriptionsMutex);
        m_descriptions.clear();
    }
    std::lock_guard<std::mutex> lock(m_callbacksMutex);
    m_callbacks.clear();
}

// The name is both input and output. If "Gain" is missing and "GainRaw" is the one present, name
// becomes "GainRaw" and the result is true, so the caller has to go on with the changed name. An
// exact match wins over the legacy names, and a failure leaves the name as it was.
bool NodeMapAccessor::IsAvailable(int32_t kind, std::string& name)
{
    std::shared_lock<std::shared_mutex> lock(m_entriesLock);
    if (m_entries.count(Key{kind, name}))
        return true;
    for (const char* base : {"ExposureTime", "Gain", "TriggerDelay", "AcquisitionFrameRate"}) {
        if (name != base)
            continue;
        for (const char* suffix : {"Abs", "Raw"}) {
            std::string legacy = name + suffix;
            if (m_entries.count(Key{kind, legacy})) {
                name = std::move(legacy);
                return true;
            }
        }
    }
    return false;
}

// Copies the pointer under the entry's lock, since EnsureDescription may replace it at the same
// time. The copy keeps the description alive for the caller; it is null until one has been loaded.
std::shared_ptr<NodeMapAccessor::NodeDescription> NodeMapAccessor::DescriptionOf(NodeEntry& entry) const
{
    std::lock_guard<std::mutex> lock(entry.mutex);
    return entry.description;
}

// Gives the entry its description, from the shared table if the node is there and otherwise from
// the node itself. Once descriptionLoaded is set, a call costs one atomic read.
bool NodeMapAccessor::EnsureDescription(NodeEntry& entry)
{
    if (!entry.node)
        return false;
    if (entry.descriptionLoaded)
        return true;
    {
        std::lock_guard<std::mutex> lock(m_descriptionsMutex);
        auto it = m_descriptions.find(entry.node);
        if (it != m_descriptions.end()) {
            {
                // Taken inside m_descriptionsMutex. Code that holds an entry's mutex must
                // therefore not ask for m_descriptionsMutex, or two threads could block each
                // other.
                std::lock_guard<std::mutex> entryLock(entry.mutex);
                entry.description = it->second;
            }
            entry.descriptionLoaded = true;
            return true;
        }
    }
    // Filled before any thread can see it: a reader meeting a description half made would take its defaults (no
    // type, not readable) for the node's. The node is read outside the table's lock, as a node callback holding the
    // node map's lock may itself be loading a description; two threads loading one node at once both read it. A
    // whole one replaces what another thread stored meanwhile; one cut short by the node keeps it.
    auto filled = std::make_shared<NodeDescription>();
    const bool whole = FillDescription(entry, *filled, Part::All);
    std::shared_ptr<NodeDescription> stored;
    {
        std::lock_guard<std::mutex> lock(m_descriptionsMutex);
        if (whole)
            stored = m_descriptions.insert_or_assign(entry.node, std::move(filled)).first->second;
        else
            stored = m_descriptions.emplace(entry.node, std::move(filled)).first->second;
    }
    {
        std::lock_guard<std::mutex> entryLock(entry.mutex);
        entry.description = stored;
    }
    if (!whole)
        return false;
    // Set after the pointer is in place, so a thread that sees the flag also finds a description.
    entry.descriptionLoaded = true;
    return true;
}

// Reads one part again into the description already shared, so other holders see the new value
// too. Without a description there is nothing to refresh and the result is false.
bool NodeMapAccessor::RefreshDescription(NodeEntry& entry, Part part)
{
    auto description = DescriptionOf(entry);
    if (!entry.node || !description)
        return false;
    return FillDescription(entry, *description, part);
}

// Reads the requested part, or all parts in turn. A node that throws ends the filling there: parts
// read before it keep their new values, later ones their old, and the result is false.
bool NodeMapAccessor::FillDescription(NodeEntry& entry, NodeDescription& description, Part part)
{
    try {
        INode* node = entry.node;
        if (part == Part::All || part == Part::InterfaceType)
            description.interfaceType = node->GetPrincipalInterfaceType();
        if (part == Part::All || part == Part::AccessMode) {
            const int32_t mode = node->GetAccessMode();
            description.accessMode = mode;
            // The three flags follow from the mode: RW sets readable and writable, RO sets
            // readable and readOnly, WO sets only writable, and NI and NA set none.
            description.readable = mode == RO || mode == RW;
            description.writable = mode == WO || mode == RW;
            description.readOnly = mode == RO;
        }
        if (part == Part::All || part == Part::Visibility)
            description.visibility = node->GetVisibility();
        if (part == Part::All || part == Part::NameSpace)
            description.nameSpace = node->GetNameSpace();
        if (part == Part::All) {
            // All three texts are fetched before the lock is taken, so a throw leaves the stored
            // ones untouched and the mutex is not held during node calls.
            std::string text = node->GetDescription(), display = node->GetDisplayName(), tip = node->GetToolTip();
            std::lock_guard<std::mutex> lock(description.textMutex);
            description.description = std::move(text);
            description.displayName = std::move(display);
            description.toolTip = std::move(tip);
        }
    } catch (...) {
        return false;
    }
    return true;
}

int32_t NodeMapAccessor::InterfaceTypeOf(NodeEntry& entry) const
{
    auto description = DescriptionOf(entry);
    // Without a description the answer is intfIBase, which matches none of the types the Get and
    // Set calls ask for, so they end in a type mismatch.
    return description ? description->interfaceType.load() : int32_t(intfIBase);
}

// The first query for a node loads its whole description; a later one reads just the part asked
// for. The interface type is the exception and is not read again once loaded. A name not in the
// table gives the fallback.
int32_t NodeMapAccessor::Property(int32_t kind, const std::string& name, Part part, int32_t fallback)
{
    auto entry = FindEntry(kind, name);
    if (!entry)
        return fallback;
    if (part != Part::InterfaceType && entry->descriptionLoaded)
        RefreshDescription(*entry, part); // a failed refresh answers with the value held before
    else if (!entry->descriptionLoaded)
        EnsureDescription(*entry);
    auto description = DescriptionOf(*entry);
    if (!description)
        return fallback;
    switch (part) {
    case Part::InterfaceType:
        return description->interfaceType;
    case Part::AccessMode:
        return description->accessMode;
    case Part::Visibility:
        return description->visibility;
    case Part::NameSpace:
        return description->nameSpace;
    case Part::All:
        break;
    }
    return fallback;
}

int32_t NodeMapAccessor::GetInterfaceType(int32_t kind, const std::string& name)
{
    return Property(kind, name, Part::InterfaceType, intfIBase);
}
// An unknown name gives NA, so the caller cannot tell it from a node that exists but is not
// available.
int32_t NodeMapAccessor::GetAccessMode(int32_t kind, const std::string& name)
{
    return Property(kind, name, Part::AccessMode, NA);
}
int32_t NodeMapAccessor::GetVisibility(int32_t kind, const std::string& name)
{
    return Property(kind, name, Part::Visibility, Invisible);
}
int32_t NodeMapAccessor::GetNameSpace(int32_t kind, const std::string& name)
{
    return Property(kind, name, Part::NameSpace, _UndefinedNameSpace);
}

// Reads the value as the description's interface type demands and leaves it in the matching
// alternative: int64_t, bool, double or std::string. An enumeration gives int64_t as well. It
// relies on the readable flag as it stands, which ReadChecked brings up to date beforehand.
bool NodeMapAccessor::ReadValue(NodeEntry& entry, NodeValue& value)
{
    auto description = DescriptionOf(entry);
    if (!entry.node || !description || !description->readable)
        return false;
    try {
        switch (description->interfaceType.load()) {
        case intfIInteger: {
            CIntegerPtr p(entry.node);
            if (!p.IsValid())
                return false;
            // The two flags are GenApi's Verify and IgnoreCache; the second makes the read go past
            // GenApi's own cache to the device, here and in the cases below.
            value = p->GetValue(true, true);
            return true;
        }
        case intfIBoolean: {
            CBooleanPtr p(entry.node);
            if (!p.IsValid())
                return false;
            value = p->GetValue(true, true);
            return true;
        }
        case intfIFloat: {
            CFloatPtr p(entry.node);
            if (!p.IsValid())
                return false;
            value = p->GetValue(true, true);
            return true;
        }
        case intfIString: {
            CStringPtr p(entry.node);
            if (!p.IsValid())
                return false;
            value = std::string(p->GetValue(true, true));
            return true;
        }
        case intfIEnumeration: {
            CEnumerationPtr p(entry.node);
            // A register value that matches no entry of the enumeration has no current entry, and
            // the read then fails before a number is returned.
            if (!p.IsValid() || !p->GetCurrentEntry(false, false))
                return false;
            value = p->GetIntValue(true, true);
            return true;
        }
        default:
            return false;
        }
    } catch (const GenICam::GenericException& e) {
        WriteLogLine(LevelPriority(4), std::string("Error reading node value: ") + e.GetDescription());
        return false;
    } catch (...) {
        return false;
    }
}

bool NodeMapAccessor::ReadRange(NodeEntry& entry)
{
    if (!entry.node)
        return false;
    // Taken before the first node call. If it is 5 here and a write raises it to 6 during the
    // reads, the limits are still stored for the present caller, but rangeValid stays false and
    // the next caller reads them again.
    const uint64_t generation = entry.rangeGeneration.load();
    NodeValue minimum, maximum, increment;
    try {
        switch (InterfaceTypeOf(entry)) {
        case intfIInteger: {
            CIntegerPtr p(entry.node);
            if (!p.IsValid())
                return false;
            minimum = p->GetMin();
            maximum = p->GetMax();
            increment = p->GetInc();
            break;
        }
        case intfIFloat: {
            CFloatPtr p(entry.node);
            if (!p.IsValid())
                return false;
            minimum = p->GetMin();
            maximum = p->GetMax();
            // A float node need not have an increment, so GetInc is called only where HasInc
            // confirms one; otherwise 0.01 is reported.
            increment = p->HasInc() ? p->GetInc() : 0.01;
            break;
        }
        default:
            return false;
        }
    } catch (...) {
        return false;
    }
    std::lock_guard<std::mutex> lock(entry.mutex);
    entry.minimum = minimum;
    entry.maximum = maximum;
    entry.increment = increment;
    entry.rangeValid = entry.rangeGeneration.load() == generation;
    return true;
}

// The common front half of the Get calls. The checks run in a fixed order (name, type,
// readability, read) and the first to fail sets the error code, so GetInt on an unreadable float
// node reports the type mismatch. The entry is handed back because GetNumeric and GetEnum need it
// for the range and the entry list.
NodeResult NodeMapAccessor::ReadChecked(int32_t kind, const std::string& name, int32_t interfaceType,
                                        const char* typeReason, NodeValue& value, std::shared_ptr<NodeEntry>& entry)
{
    entry = FindEntry(kind, name);
    if (!entry)
        return Failure("Node not found: ", name, QelCam_ErrNodeName);
    const bool wasLoaded = entry->descriptionLoaded;
    EnsureDescription(*entry);
    if (InterfaceTypeOf(*entry) != interfaceType)
        return Failure(typeReason, name, QelCam_ErrNodeTypeMismatch);
    // A node may become readable after its first use (a selector, a mode switch): test the access mode as it
    // is now, not as it was when the node was first met.
    if (wasLoaded)
        RefreshDescription(*entry, Part::AccessMode);
    auto description = DescriptionOf(*entry);
    if (!description || !description->readable)
        return Failure("Node is not readable: ", name, QelCam_ErrNodeNotReadable);
    if (!ReadValue(*entry, value))
        return Failure("Failed to read value from camera: ", name, QelCam_ErrGetValue);
    return kSuccess;
}

// T selects the alternative taken from the variants: int64_t for integer nodes, double for float
// nodes. Each output pointer may be null. If the range cannot be read the call fails, but the
// value has already been stored by then.
template <typename T>
NodeResult NodeMapAccessor::GetNumeric(int32_t kind, const std::string& name, int32_t interfaceType,
                                       const char* typeReason, const char* valueReason, T* value, T* min, T* max,
                                       T* inc, T defaultInc)
{
    NodeValue read;
    std::shared_ptr<NodeEntry> entry;
    NodeResult result = ReadChecked(kind, name, interfaceType, typeReason, read, entry);
    if (!result.ok)
        return result;
    const T* v = std::get_if<T>(&read);
    if (!v)
        return Failure(valueReason, name, QelCam_ErrGetValue);
    if (value)
        *value = *v;
    // A caller that wants only the value does not pay for the node calls that fetch the range.
    if (!min && !max && !inc)
        return kSuccess;
    bool valid;
    {
        // Released again before ReadRange, which locks the same mutex itself and calls the node in
        // between; a std::mutex cannot be locked twice by one thread.
        std::lock_guard<std::mutex> lock(entry->mutex);
        valid = entry->rangeValid;
    }
    if (!valid && !ReadRange(*entry))
        return Failure("Failed to read range info: ", name, QelCam_ErrGetValue);
    std::lock_guard<std::mutex> lock(entry->mutex);
    const T* lo = std::get_if<T>(&entry->minimum);
    const T* hi = std::get_if<T>(&entry->maximum);
    const T* step = std::get_if<T>(&entry->increment);
    // A limit that does not hold a T is reported as 0, and a missing increment as the default
    // passed in: 1 from GetInt, 0.01 from GetFloat.
    if (min)
        *min = lo ? *lo : T(0);
    if (max)
        *max = hi ? *hi : T(0);
    if (inc)
        *inc = step ? *step : defaultInc;
    return kSuccess;
}

NodeResult NodeMapAccessor::GetInt(int32_t kind, const std::string& name, int64_t* value, int64_t* min, int64_t* max,
                                   int64_t* inc)
{
    return GetNumeric<int64_t>(kind, name, intfIInteger,
                               "Node is not an integer type: ", "Failed to get integer value for node: ", value, min,
                               max, inc, 1);
}

NodeResult NodeMapAccessor::GetFloat(int32_t kind, const std::string& name, double* value, double* min, double* max,
                                     double* inc)
{
    return GetNumeric<double>(kind, name, intfIFloat,
                              "Node is not a float type: ", "Failed to get float value for node: ", value, min, max,
                              inc, 0.01);
}

NodeResult NodeMapAccessor::GetBool(int32_t kind, const std::string& name, bool* value)
{
    NodeValue read;
    std::shared_ptr<NodeEntry> entry;
    NodeResult result = ReadChecked(kind, name, intfIBoolean, "Node is not a boolean type: ", read, entry);
    if (!result.ok)
        return result;
    const bool* v = std::get_if<bool>(&read);
    if (!v)
        return Failure("Failed to get boolean value for node: ", name, QelCam_ErrGetValue);
    if (value)
        *value = *v;
    return kSuccess;
}

NodeResult NodeMapAccessor::GetString(int32_t kind, const std::string& name, std::string* value)
{
    NodeValue read;
    std::shared_ptr<NodeEntry> entry;
    NodeResult result = ReadChecked(kind, name, intfIString, "Node is not a string type: ", read, entry);
    if (!result.ok)
        return result;
    const std::string* v = std::get_if<std::string>(&read);
    if (!v)
        return Failure("Failed to get string value for node: ", name, QelCam_ErrGetValue);
    if (value)
        *value = *v;
    return kSuccess;
}

// The current value is read first, so a node that cannot be read gives no entry list either. With
// entries null the call ends after the value.
NodeResult NodeMapAccessor::GetEnum(int32_t kind, const std::string& name, int64_t* value, EnumEntryList* entries)
{
    NodeValue read;
    std::shared_ptr<NodeEntry> entry;
    NodeResult result = ReadChecked(kind, name, intfIEnumeration, "Node is not an enumeration type: ", read, entry);
    if (!result.ok)
        return result;
    const int64_t* v = std::get_if<int64_t>(&read);
    if (!v)
        return Failure("Failed to get enum value for node: ", name, QelCam_ErrGetValue);
    if (value)
        *value = *v;
    if (!entries)
        return kSuccess;
    // The list is replaced, not extended. If the node throws during the loop, the call fails and
    // the list keeps the entries gathered so far.
    entries->clear();
    try {
        // Needs no validity test, because ReadValue has already made the same cast of this node
        // successfully.
        CEnumerationPtr enumeration(entry->node);
        NodeList_t nodes;
        enumeration->GetEntries(nodes);
        for (INode* node : nodes) {
            CEnumEntryPtr e(node);
            // GenApi orders its access modes with NI and NA lowest, so this leaves out entries the
            // camera does not offer at present.
            if (node && node->GetAccessMode() > NA && e.IsValid())
                entries->emplace_back(e->GetValue(), std::string(e->GetSymbolic()));
        }
    } catch (...) {
        return Failure("Failed to get enum entries for node: ", name, QelCam_ErrOperationException);
    }
    return kSuccess;
}

// The alternative held by the value has to fit the node's type: an int64_t offered to a float node
// is refused, not converted. An exception from the node becomes false and its text is dropped, so
// SetTyped can report only its own reason.
bool NodeMapAccessor::WriteValue(NodeEntry& entry, const NodeValue& value)
{
    if (!entry.node)
        return false;
    try {
        switch (InterfaceTypeOf(entry)) {
        case intfIInteger:
            if (auto* v = std::get_if<int64_t>(&value); v && CIntegerPtr(entry.node).IsValid()) {
                CIntegerPtr(entry.node)->SetValue(*v, true);
                return true;
            }
            return false;
        case intfIBoolean:
            if (auto* v = std::get_if<bool>(&value); v && CBooleanPtr(entry.node).IsValid()) {
                CBooleanPtr(entry.node)->SetValue(*v, true);
                return true;
            }
            return false;
        case intfIFloat:
            if (auto* v = std::get_if<double>(&value); v && CFloatPtr(entry.node).IsValid()) {
                CFloatPtr(entry.node)->SetValue(*v, true);
                return true;
            }
            return false;
        case intfIString:
            if (auto* v = std::get_if<std::string>(&value); v && CStringPtr(entry.node).IsValid()) {
                CStringPtr(entry.node)->SetValue(*v, true);
                return true;
            }
            return false;
        case intfIEnumeration: {
            CEnumerationPtr e(entry.node);
            if (!e.IsValid())
                return false;
            // An enumeration takes either form: the number from SetEnum or the symbolic name from
            // SetEnumByString.
            if (auto* v = std::get_if<int64_t>(&value)) {
                e->SetIntValue(*v, true);
                return true;
            }
            if (auto* v = std::get_if<std::string>(&value)) {
                e->FromString(*v, true);
                return true;
            }
            return false;
        }
        default:
            return false;
        }
    } catch (...) {
        return false;
    }
}

// Unlike the Get calls, this does not test the access mode first; a node that cannot be written
// shows itself when WriteValue fails, and the error is then QelCam_ErrSetValue. T decides the
// variant alternative, so both enumeration setters can share this path.
template <typename T>
NodeResult NodeMapAccessor::SetTyped(int32_t kind, const std::string& name, int32_t interfaceType,
                                     const char* typeReason, const char* failReason, const T& value)
{
    auto entry = FindEntry(kind, name);
    if (!entry)
        return Failure("Node not found: ", name, QelCam_ErrNodeName);
    EnsureDescription(*entry);
    if (InterfaceTypeOf(*entry) != interfaceType)
        return Failure(typeReason, name, QelCam_ErrNodeTypeMismatch);
    // Runs with no lock held. GenApi can fire change callbacks from within the write on this same
    // thread, and OnNodeChanged then locks this entry's mutex.
    if (!WriteValue(*entry, NodeValue(value)))
        return Failure(failReason, name, QelCam_ErrSetValue);
    // Raised before the flag is cleared. A ReadRange running at the same time either sees the new
    // generation and leaves the range invalid, or finishes first and has its flag cleared below.
    // In the other order it could mark old limits as valid after the clearing.
    ++entry->rangeGeneration;
    std::lock_guard<std::mutex> lock(entry->mutex);
    entry->rangeValid = false;
    return kSuccess;
}

NodeResult NodeMapAccessor::SetInt(int32_t kind, const std::string& name, int64_t value)
{
    return SetTyped(kind, name, intfIInteger,
                    "Node is not an integer type: ", "Failed to set integer value for node: ", value);
}
NodeResult NodeMapAccessor::SetFloat(int32_t kind, const std::string& name, double value)
{
    return SetTyped(kind, name, intfIFloat,
                    "Node is not a float type: ", "Failed to set float value for node: ", value);
}
NodeResult NodeMapAccessor::SetBool(int32_t kind, const std::string& name, bool value)
{
    return SetTyped(kind, name, intfIBoolean,
                    "Node is not a boolean type: ", "Failed to set boolean value for node: ", value);
}
NodeResult NodeMapAccessor::SetString(int32_t kind, const std::string& name, const std::string& value)
{
    return SetTyped(kind, name, intfIString,
                    "Node is not a string type: ", "Failed to set string value for node: ", value);
}
NodeResult NodeMapAccessor::SetEnum(int32_t kind, const std::string& name, int64_t value)
{
    return SetTyped(kind, name, intfIEnumeration,
                    "Node is not an enumeration type: ", "Failed to set enum value for node: ", value);
}
NodeResult NodeMapAccessor::SetEnumByString(int32_t kind, const std::string& name, const std::string& value)
{
    return SetTyped(kind, name, intfIEnumeration,
                    "Node is not an enumeration type: ", "Failed to set enum string value for node: ", value);
}

// Success means that Execute returned without throwing; whether the device has finished the
// command is not polled here. A GenICam exception is passed on with its own description, without
// the node's name.
NodeResult NodeMapAccessor::ExecuteCommand(int32_t kind, const std::string& name)
{
    auto entry = FindEntry(kind, name);
    if (!entry)
        return Failure("Node not found: ", name, QelCam_ErrNodeName);
    EnsureDescription(*entry);
    if (InterfaceTypeOf(*entry) != intfICommand)
        return Failure("Node is not a command type: ", name, QelCam_ErrNodeTypeMismatch);
    CCommandPtr command(entry->node);
    if (!command.IsValid())
        return Failure("Failed to cast to command node: ", name, QelCam_ErrSendCommand);
    try {
        command->Execute(true);
    } catch (const GenICam::GenericException& e) {
        return NodeResult{false, std::string("GenICam exception: ") + e.GetDescription(), QelCam_ErrOperationException};
    } catch (...) {
        return Failure("Unknown exception when executing command: ", name, QelCam_ErrOperationException);
    }
    return kSuccess;
}

// Callbacks add up per node: adding one twice makes it run twice for each change. The node has to
// be in the table already, and Unbind removes the callbacks, so they have to be added again after
// a new Bind.
NodeResult NodeMapAccessor::AddChangeCallback(int32_t kind, const std::string& name, const NodeChangeCallback& callback)
{
    if (!callback)
        return NodeResult{false, "Callback function is null", QelCam_ErrParameter};
    if (!FindEntry(kind, name))
        return Failure("Node not found: ", name, QelCam_ErrNodeName);
    std::lock_guard<std::mutex> lock(m_callbacksMutex);
    m_callbacks[Key{kind, name}].push_back(callback);
    return kSuccess;
}

bool NodeMapAccessor::RegisterNodeCallback(int32_t kind, const std::string& name, NodeEntry& entry)
{
    if (!entry.node)
        return false;
    {
        std::lock_guard<std::mutex> lock(entry.mutex);
        // Keeps an entry to one registration, since it has room for a single handle and Unbind can
        // deregister only that one.
        if (entry.callbackRegistered)
            return false;
    }
    try {
        // Called without the entry's mutex, for the same reason as in Unbind: registration takes
        // the node map's lock. The weak reference passed along does not itself keep the accessor
        // alive.
        const CallbackHandleType handle =
            entry.node->RegisterCallback(new CameraNodeCallback(entry.node, weak_from_this(), kind, name));
        std::lock_guard<std::mutex> lock(entry.mutex);
        entry.callbackHandle = handle;
        entry.callbackRegistered = true;
    } catch (...) {
        return false;
    }
    return true;
}

// Drops the cached range before telling the callbacks, so a callback that asks for the limits gets
// them from the node and not from before the change. After Unbind the entry is gone and the
// notification ends here.
void NodeMapAccessor::OnNodeChanged(int32_t kind, const std::string& name)
{
    auto entry = FindEntry(kind, name);
    if (!entry)
        return;
    ++entry->rangeGeneration;
    {
        std::lock_guard<std::mutex> lock(entry->mutex);
        entry->rangeValid = false;
    }
    NotifyChange(kind, name);
}

void NodeMapAccessor::NotifyChange(int32_t kind, const std::string& name)
{
    auto entry = FindEntry(kind, name);
    if (!entry)
        return;
    NodeChangedEventArgs args;
    args.name = name;
    args.nodeMapKind = kind;
    args.time = NowTicks100ns();
    // Taken from the description as it stands, without loading one, so it is intfIBase for a node
    // whose description has not been loaded yet.
    args.interfaceType = InterfaceTypeOf(*entry);
    std::vector<NodeChangeCallback> callbacks;
    {
        std::lock_guard<std::mutex> lock(m_callbacksMutex);
        auto it = m_callbacks.find(Key{kind, name});
        // The callbacks run from a copy with the mutex released, so one of them may call
        // AddChangeCallback without blocking itself. A callback added that way first runs at the
        // next change.
        if (it != m_callbacks.end())
            callbacks = it->second;
    }
    for (const auto& callback : callbacks)
        callback(args);
}

} // namespace qelsdk
