#pragma once

// Typed access to the GenApi node maps of one device by node name: a table of every node keyed by
// (node-map kind, name), node properties loaded at first use, reads and writes with type checks and fixed
// messages, cached ranges of numeric nodes, commands, the legacy names of four standard features, and the
// node-change notifications that GenApi's callbacks raise.

#include <genapi/GenApi.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace qelsdk {

// Outcome of a value operation: success, or a reason text followed by the node name and an SDK status code.
struct NodeResult {
    bool ok = true;
    std::string message;
    int32_t code = 0;
};

// What a node-change callback receives, valid during the call.
struct NodeChangedEventArgs {
    std::string name;
    int32_t nodeMapKind = 0;
    int64_t time = 0;          // 100-ns ticks since 1970-01-01 UTC
    int32_t interfaceType = 1; // GenApi interface type; 1 (IBase) while the node's properties were never read
};
using NodeChangeCallback = std::function<void(const NodeChangedEventArgs&)>;

using EnumEntryList = std::vector<std::pair<int64_t, std::string>>;

class NodeMapAccessor : public std::enable_shared_from_this<NodeMapAccessor> {
public:
    // Accessors are shared: an operation in flight keeps its accessor, and a node callback reaches it only while
    // it lives.
    static std::shared_ptr<NodeMapAccessor> Create();
    ~NodeMapAccessor();
    NodeMapAccessor(const NodeMapAccessor&) = delete;
    NodeMapAccessor& operator=(const NodeMapAccessor&) = delete;

    // Tables every node of the maps and registers a change callback on every feature node. A second Bind
    // withdraws the first binding.
    void Bind(const std::vector<std::pair<int32_t, GenApi::INodeMap*>>& maps, const NodeChangeCallback& callback);
    // Withdraws every node callback and empties the tables; waits for notifications in flight.
    void Unbind();

    // True when the node exists; for the four standard features also under a legacy name, which then replaces
    // the caller's name.
    bool IsAvailable(int32_t kind, std::string& name);

    // Properties; the defaults 1, 1, 3, 2 for a name not in the table. All but the interface type are read from
    // the node again on every call.
    int32_t GetInterfaceType(int32_t kind, const std::string& name);
    int32_t GetAccessMode(int32_t kind, const std::string& name);
    int32_t GetVisibility(int32_t kind, const std::string& name);
    int32_t GetNameSpace(int32_t kind, const std::string& name);

    // Every read goes to the device. Range outputs may be null; a range part the node does not give is 0
    // (minimum, maximum) or 1 (integer increment) or 0.01 (float increment).
    NodeResult GetInt(int32_t kind, const std::string& name, int64_t* value, int64_t* min = nullptr,
                      int64_t* max = nullptr, int64_t* inc = nullptr);
    NodeResult GetFloat(int32_t kind, const std::string& name, double* value, double* min = nullptr,
                        double* max = nullptr, double* inc = nullptr);
    NodeResult GetBool(int32_t kind, const std::string& name, bool* value);
    NodeResult GetString(int32_t kind, const std::string& name, std::string* value);
    // The entries whose access mode is above NA, in GenApi's order.
    NodeResult GetEnum(int32_t kind, const std::string& name, int64_t* value, EnumEntryList* entries = nullptr);

    NodeResult SetInt(int32_t kind, const std::string& name, int64_t value);
    NodeResult SetFloat(int32_t kind, const std::string& name, double value);
    NodeResult SetBool(int32_t kind, const std::string& name, bool value);
    NodeResult SetString(int32_t kind, const std::string& name, const std::string& value);
    NodeResult SetEnum(int32_t kind, const std::string& name, int64_t value);
    NodeResult SetEnumByString(int32_t kind, const std::string& name, const std::string& value);
    NodeResult ExecuteCommand(int32_t kind, const std::string& name);

    NodeResult AddChangeCallback(int32_t kind, const std::string& name, const NodeChangeCallback& callback);

    // Called by the node callbacks (on the thread that changed the node, inside the node map's lock).
    void OnNodeChanged(int32_t kind, const std::string& name);

private:
    NodeMapAccessor();

    using NodeValue = std::variant<std::monostate, int64_t, double, bool, std::string>;
    struct NodeDescription;
    struct NodeEntry;
    struct Key {
        int32_t kind;
        std::string name;
        bool operator==(const Key& other) const { return kind == other.kind && name == other.name; }
    };
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };
    enum class Part { All, InterfaceType, AccessMode, Visibility, NameSpace };

    std::shared_ptr<NodeEntry> FindEntry(int32_t kind, const std::string& name) const;
    void AddEntry(int32_t kind, const std::string& name, GenApi::INode* node);
    bool EnsureDescription(NodeEntry& entry);
    bool RefreshDescription(NodeEntry& entry, Part part);
    // Reads the part of the entry node's properties into a description; false when the node threw.
    bool FillDescription(NodeEntry& entry, NodeDescription& description, Part part);
    std::shared_ptr<NodeDescription> DescriptionOf(NodeEntry& entry) const;
    int32_t InterfaceTypeOf(NodeEntry& entry) const;
    bool ReadValue(NodeEntry& entry, NodeValue& value);
    bool ReadRange(NodeEntry& entry);
    bool WriteValue(NodeEntry& entry, const NodeValue& value);
    bool RegisterNodeCallback(int32_t kind, const std::string& name, NodeEntry& entry);
    void NotifyChange(int32_t kind, const std::string& name);
    int32_t Property(int32_t kind, const std::string& name, Part part, int32_t fallback);
    // Steps 1 to 6 of every typed getter: entry, type and readability checks, one read of the device.
    NodeResult ReadChecked(int32_t kind, const std::string& name, int32_t interfaceType, const char* typeReason,
                           NodeValue& value, std::shared_ptr<NodeEntry>& entry);
    template <typename T>
    NodeResult SetTyped(int32_t kind, const std::string& name, int32_t interfaceType, const char* typeReason,
                        const char* failReason, const T& value);
    template <typename T>
    NodeResult GetNumeric(int32_t kind, const std::string& name, int32_t interfaceType, const char* typeReason,
                          const char* valueReason, T* value, T* min, T* max, T* inc, T defaultInc);

    mutable std::shared_mutex m_entriesLock;
    std::unordered_map<Key, std::shared_ptr<NodeEntry>, KeyHash> m_entries;
    std::mutex m_descriptionsMutex;
    std::unordered_map<GenApi::INode*, std::shared_ptr<NodeDescription>> m_descriptions;
    std::mutex m_callbacksMutex;
    std::unordered_map<Key, std::vector<NodeChangeCallback>, KeyHash> m_callbacks;
    std::atomic<bool> m_bound{false};
};

} // namespace qelsdk
