/*
 * Saves a camera's features to a file and applies a saved tree back to a camera. PrepareSave or
 * PrepareLoad picks the direction, and Run then does the work. Saving walks the node map from a
 * start node into a tree of FeatureFileNode and hands it to FeatureXml; for each selector it
 * switches the live camera through the entries to read the values behind each one. Loading walks
 * such a tree parent first, so a selector is set before the features it selects. A node that
 * throws is skipped so that the rest can go on.
 */
#include "FeatureFile.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <thread>

using namespace GenApi;

namespace qelsdk {

namespace {

// Shared by all FeatureFile objects and atomic, so it can be changed while another thread is
// saving; the next wait uses the new value.
std::atomic<int> g_settleMs{50};

// Integers shown as hexadecimal that are network identities: saved as address texts, never written back.
constexpr const char* kMacName = "GevMACAddress";
constexpr const char* kIPv4Names[] = {
    "GevCurrentIPAddress",     "GevCurrentSubnetMask",        "GevCurrentDefaultGateway",      "GevPersistentIPAddress",
    "GevPersistentSubnetMask", "GevPersistentDefaultGateway", "GevPrimaryApplicationIPAddress"};

bool IsIPv4Name(const std::string& name)
{
    return std::find_if(std::begin(kIPv4Names), std::end(kIPv4Names), [&](const char* n) { return name == n; }) !=
           std::end(kIPv4Names);
}

// Write-only, unavailable and unimplemented nodes fail this test, since there is no value to read
// from them.
bool IsSavableAccess(EAccessMode mode)
{
    return mode == RO || mode == RW;
}

// Invisible or undefined visibility, no read access, commands and registers never enter a file.
bool IsPlaceable(INode* node)
{
    const EInterfaceType type = node->GetPrincipalInterfaceType();
    return node->GetVisibility() < Invisible && IsSavableAccess(node->GetAccessMode()) && type != intfICommand &&
           type != intfIRegister;
}

// Gives the camera time to act on a selector change before the features behind the selector are
// read.
void Settle()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(g_settleMs.load()));
}

// The parent is set before the item is attached because AddSelector needs it to place sibling
// elements while the item is still being filled.
std::unique_ptr<FeatureFileNode> NewItem(FeatureFileNode* parent)
{
    auto item = std::make_unique<FeatureFileNode>();
    item->parent = parent;
    return item;
}

} // namespace

// The parent's list owns the child. The returned pointer stays valid when the list grows, since
// only the owning pointers move.
FeatureFileNode* FeatureFileNode::AddChild(std::unique_ptr<FeatureFileNode> child)
{
    child->parent = this;
    children.push_back(std::move(child));
    return children.back().get();
}

void FeatureFile::SetSelectorSettleTimeMs(int milliseconds)
{
    g_settleMs = milliseconds;
}

// Only stores its arguments; the start node is not read until Run, so it must still be valid then.
void FeatureFile::PrepareSave(INode* start, std::string path)
{
    m_start = start;
    m_path = std::move(path);
    m_saveMode = true;
}

// Tree and node map are used in Run and must live until it returns. If either is null, Run applies
// nothing and returns 0.
void FeatureFile::PrepareLoad(FeatureFileNode* tree, INodeMap* nodeMap)
{
    m_tree = tree;
    m_nodeMap = nodeMap;
    m_saveMode = false;
}

// The result depends on the direction: saving returns what FeatureXml::Write returns, loading
// returns the number of values applied.
int32_t FeatureFile::Run()
{
    if (m_saveMode) {
        FeatureFileNode top;
        BuildTree(top, m_start);
        return FeatureXml::Write(top, m_path);
    }
    return Apply();
}

INode* FeatureFile::StartNode(INodeMap& nodeMap)
{
    NodeList_t nodes;
    nodeMap.GetNodes(nodes);
    if (nodes.empty())
        return nullptr;
    // Prefers the first node of the map when it may be saved. If it may not, or asking it throws,
    // the node named Root is taken, and the first node again when there is no Root.
    try {
        if (nodes.front() && IsPlaceable(nodes.front()))
            return nodes.front();
    } catch (...) {
    }
    INode* root = nodeMap.GetNode("Root");
    return root ? root : nodes.front();
}

void FeatureFile::BuildTree(FeatureFileNode& top, INode* start)
{
    // Both lists describe one walk; left over from an earlier save, they would keep nodes out of
    // this tree.
    m_placed.clear();
    m_selected.clear();
    if (!start)
        return;
    try {
        AddNode(top, start, 0, false);
    } catch (...) {
        // A start node that cannot be read leaves an empty tree.
    }
}

std::string FeatureFile::FormatIPv4(uint32_t address)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", address >> 24 & 0xff, address >> 16 & 0xff, address >> 8 & 0xff,
                  address & 0xff);
    return text;
}

std::string FeatureFile::FormatMAC(uint64_t address)
{
    std::string text;
    // Takes the low 48 bits from the highest byte down and writes each in decimal: 0x001122334455
    // becomes 0.17.34.51.68.85.
    for (int shift = 40; shift >= 0; shift -= 8) {
        if (!text.empty())
            text += '.';
        text += std::to_string(address >> shift & 0xff);
    }
    return text;
}

uint32_t FeatureFile::ParseIPv4(const std::string& text)
{
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, '.');)
        parts.push_back(part);
    // getline yields no empty part after a final dot, so it is added here. "1.2.3.4." then counts
    // five parts and gives 0, and "1.2.3." counts four, whose empty last part makes stoi throw.
    if (!text.empty() && text.back() == '.')
        parts.emplace_back();
    if (parts.size() != 4)
        return 0;
    const uint32_t a = static_cast<uint32_t>(std::stoi(parts[0])), b = static_cast<uint32_t>(std::stoi(parts[1])),
                   c = static_cast<uint32_t>(std::stoi(parts[2])), d = static_cast<uint32_t>(std::stoi(parts[3]));
    return a << 24 | b << 16 | c << 8 | d;
}

std::string FeatureFile::IntegerText(INode* node)
{
    CIntegerPtr integer(node);
    const std::string name = node->GetName();
    // The arguments ask for a verified read that ignores the cache, so the text shows the camera's
    // present value.
    const int64_t value = integer->GetValue(true, true);
    switch (integer->GetRepresentation()) {
    case HexNumber: {
        if (name == kMacName)
            return FormatMAC(static_cast<uint64_t>(value));
        if (IsIPv4Name(name))
            return FormatIPv4(static_cast<uint32_t>(value));
        char text[32];
        std::snprintf(text, sizeof text, "0x%" PRIx64, static_cast<uint64_t>(value));
        return text;
    }
    case IPV4Address:
        return FormatIPv4(static_cast<uint32_t>(value));
    case MACAddress:
        return FormatMAC(static_cast<uint64_t>(value));
    default:
        return std::to_string(value);
    }
}

// Fills the item from the node and recurses into what lies below it. A refused node leaves
// item.name empty, which is how the callers know not to attach the item.
void FeatureFile::AddNode(FeatureFileNode& item, INode* node, int32_t depth, bool selectedMode)
{
    if (!IsPlaceable(node))
        return;
    const std::string name = node->GetName();
    auto placed = m_placed.find(name);
    // A node already placed nearer the top is not placed again, which also ends cycles: a category
    // reached from its own subtree has a smaller recorded depth. The comparison is strict so that
    // a selected feature can appear at the same depth under each entry of its selector.
    if (placed != m_placed.end() && placed->second < depth)
        return;
    // A feature already saved under a selector is not repeated as a plain child of a category met
    // later.
    if (!selectedMode && std::find(m_selected.begin(), m_selected.end(), name) != m_selected.end())
        return;
    // Recorded before descending, since the cycle check above relies on it.
    m_placed[name] = depth;
    item.depth = depth;
    item.name = name;
    item.streamAble = node->IsStreamable();
    // ApplyNode writes back only items marked 4, so a read-only value is kept in the file for
    // information.
    item.accessMode = node->GetAccessMode() == RO ? 3 : 4;

    switch (node->GetPrincipalInterfaceType()) {
    case intfIInteger:
        item.type = FeatureInteger;
        item.value = IntegerText(node);
        break;
    case intfIBoolean:
        item.type = FeatureBoolean;
        item.value = CBooleanPtr(node)->GetValue(true, true) ? "1" : "0";
        break;
    case intfIFloat: {
        item.type = FeatureFloat;
        char text[64];
        std::snprintf(text, sizeof text, "%f", CFloatPtr(node)->GetValue(true, true));
        item.value = text;
        break;
    }
    case intfIString:
        item.type = FeatureString;
        item.value = CStringPtr(node)->GetValue(true);
        break;
    case intfICategory: {
        item.type = FeatureCategory;
        NodeList_t children;
        node->GetChildren(children, ctReadingChildren);
        for (INode* child : children)
            AddCategoryChild(item, child, depth + 1);
        break;
    }
    case intfIEnumeration:
        AddSelector(item, node, depth);
        break;
    // A port takes its children from the whole node map, itself included; the depth check above
    // turns that second visit away.
    case intfIPort: {
        item.type = FeaturePort;
        NodeList_t all;
        node->GetNodeMap()->GetNodes(all);
        for (INode* child : all)
            AddCategoryChild(item, child, depth + 1);
        break;
    }
    default:
        break;
    }
}

void FeatureFile::AddCategoryChild(FeatureFileNode& item, INode* child, int32_t depth)
{
    try {
        if (!child || !child->IsFeature() || !IsSavableAccess(child->GetAccessMode()))
            return;
        const EInterfaceType type = child->GetPrincipalInterfaceType();
        if (type == intfICommand || type == intfIRegister)
            return;
        // The child is attached only after AddNode has returned, so an exception discards it while
        // it is still owned here.
        auto childItem = NewItem(&item);
        AddNode(*childItem, child, depth, false);
        if (!childItem->name.empty())
            item.AddChild(std::move(childItem));
    } catch (...) {
        // A child that cannot be read stays out of the file, with its subtree.
    }
}

// Saves an enumeration and, when writable features depend on it, their values under every entry
// that can be read. The other entries are attached to the parent first, and the selector's own
// item follows when the caller attaches it. A load therefore goes through the other entries and
// ends with the one that was current during the save.
void FeatureFile::AddSelector(FeatureFileNode& item, INode* node, int32_t depth)
{
    item.type = FeatureEnumeration;
    CEnumerationPtr enumeration(node);
    IEnumEntry* current = enumeration->GetCurrentEntry(true, true);
    // The exception reaches AddCategoryChild, which leaves the enumeration out of the file.
    if (!current)
        throw GenICam::LogicalErrorException("enumeration without current entry");
    item.value = current->GetSymbolic();
    const int64_t kept = enumeration->GetIntValue(false, false);

    std::vector<INode*> selected;
    NodeList_t depending;
    node->GetChildren(depending, ctDependingNodes);
    for (INode* feature : depending)
        if (feature && feature->IsFeature() && feature->GetAccessMode() == RW)
            selected.push_back(feature);
    // Without writable dependents the current value says everything, and the camera's setting is
    // not touched.
    if (selected.empty())
        return;

    // Each other entry becomes an element of its own beside the selector, with the selected features' values
    // while that entry is selected.
    StringList_t symbols;
    enumeration->GetSymbolics(symbols);
    for (const auto& symbol : symbols) {
        if (symbol == item.value)
            continue;
        try {
            auto entryItem = NewItem(item.parent);
            entryItem->type = FeatureEnumeration;
            entryItem->name = item.name;
            entryItem->value = symbol;
            entryItem->accessMode = 4;
            entryItem->depth = depth;
            IEnumEntry* entry = enumeration->GetEntryByName(symbol);
            if (!entry)
                continue;
            // This changes the live camera; the value in kept is written back after the loop.
            enumeration->SetIntValue(entry->GetValue(), true);
            Settle();
            enumeration->GetIntValue(true, true);
            for (INode* feature : selected) {
                // Access can change with the selected entry, so the check made when the list was
                // built is repeated here.
                if (!feature->IsFeature() || feature->GetAccessMode() != RW)
                    continue;
                auto childItem = NewItem(entryItem.get());
                AddNode(*childItem, feature, depth + 1, true);
                m_selected.push_back(feature->GetName());
                if (!childItem->name.empty())
                    entryItem->AddChild(std::move(childItem));
            }
            // The start node's item has no parent, so if that node is itself a selector, only its
            // current entry is saved.
            if (item.parent)
                item.parent->AddChild(std::move(entryItem));
        } catch (...) {
            // That entry's element is abandoned.
        }
    }
    try {
        // Must come before the next loop, which reads the features as they are under the original
        // entry and stores them below the selector's own item.
        enumeration->SetIntValue(kept, true);
        Settle();
        enumeration->GetIntValue(true, true);
    } catch (...) {
    }
    for (INode* feature : selected) {
        try {
            if (!feature->IsFeature() || feature->GetAccessMode() != RW)
                continue;
            auto childItem = NewItem(&item);
            AddNode(*childItem, feature, depth + 1, true);
            m_selected.push_back(feature->GetName());
            if (!childItem->name.empty())
                item.AddChild(std::move(childItem));
        } catch (...) {
        }
    }
}

int32_t FeatureFile::Apply()
{
    int32_t applied = 0;
    if (!m_tree || !m_nodeMap)
        return 0;
    // The top item is only a container here: its own value is not written, just those below it.
    for (auto& child : m_tree->children)
        applied += ApplyNode(*child);
    try {
        // Stores the applied values in the camera's selected user set, unless that is "Default". A
        // failure here does not change the returned count.
        CEnumerationPtr userSet(m_nodeMap->GetNode("UserSetSelector"));
        if (userSet.IsValid()) {
            IEnumEntry* current = userSet->GetCurrentEntry(false, false);
            CCommandPtr save(m_nodeMap->GetNode("UserSetSave"));
            if (current && current->GetSymbolic() != "Default" && save.IsValid())
                save->Execute(true);
        }
    } catch (...) {
    }
    return applied;
}

int32_t FeatureFile::ApplyNode(FeatureFileNode& item)
{
    int32_t applied = 0;
    if (item.accessMode == 4) {
        INode* node = m_nodeMap->GetNode(item.name);
        try {
            if (node && ApplyValue(item, node))
                ++applied;
        } catch (...) {
            // The item is skipped; the others are still applied.
        }
    }
    // Outside the access test, because a read-only category is not written itself but still holds
    // writable features.
    for (auto& child : item.children)
        applied += ApplyNode(*child);
    return applied;
}

// Writes one saved text to its node and returns true once the value has also been read back. False
// means the item is deliberately left alone; unparsable text or a refused write throws, and
// ApplyNode skips the item.
bool FeatureFile::ApplyValue(FeatureFileNode& item, INode* node)
{
    switch (item.type) {
    case FeatureInteger: {
        CIntegerPtr integer(node);
        if (!integer.IsValid())
            return false;
        // The value is not used: the read throws if the node cannot be read, before anything is
        // written. The other value types below do the same.
        integer->GetValue();
        switch (integer->GetRepresentation()) {
        case Linear:
        case PureNumber:
            // Plain integers whose names begin with Gev are not written back, so a load leaves the
            // camera's transport settings of that form as they are.
            if (item.name.compare(0, 3, "Gev") == 0)
                return false;
            integer->SetValue(std::stoll(item.value), false);
            break;
        case IPV4Address:
            integer->SetValue(ParseIPv4(item.value), true);
            break;
        case HexNumber:
            // These were saved as dotted addresses, and stoull would take only the 192 from
            // 192.168.1.1.
            if (item.name == kMacName || IsIPv4Name(item.name))
                return false;
            // Base 0 accepts the 0x prefix that IntegerText writes, so "0x1f" becomes 31.
            integer->SetValue(static_cast<int64_t>(std::stoull(item.value, nullptr, 0)), false);
            break;
        // Other representations, MACAddress among them, are saved but not written back.
        default:
            return false;
        }
        integer->GetValue(true, true);
        return true;
    }
    case FeatureBoolean: {
        CBooleanPtr boolean(node);
        if (!boolean.IsValid())
            return false;
        boolean->GetValue();
        boolean->SetValue(std::stoi(item.value) != 0, false);
        boolean->GetValue(true, true);
        return true;
    }
    case FeatureFloat: {
        CFloatPtr real(node);
        if (!real.IsValid())
            return false;
        real->GetValue();
        real->SetValue(static_cast<double>(std::stof(item.value)), false);
        real->GetValue(true, true);
        return true;
    }
    case FeatureString: {
        CStringPtr text(node);
        if (!text.IsValid())
            return false;
        text->GetValue();
        text->SetValue(item.value, false);
        text->GetValue(true, true);
        return true;
    }
    case FeatureEnumeration: {
        CEnumerationPtr enumeration(node);
        if (!enumeration.IsValid())
            return false;
        // The entry is looked up by its symbolic name, as AddSelector saved it; a name this camera
        // does not know is skipped and not counted.
        IEnumEntry* entry = enumeration->GetEntryByName(item.value);
        if (!entry)
            return false;
        enumeration->SetIntValue(entry->GetValue(), false);
        enumeration->GetIntValue(true, true);
        return true;
    }
    // Categories and ports have no value of their own to write.
    default:
        return false;
    }
}

} // namespace qelsdk
