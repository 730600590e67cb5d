#include "internal/XmlModel.h"
#include "internal/XmlEncoding.h"

#include <genapi/GCBase.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstring>
#include <string>
#include <unordered_map>

namespace GenApi::detail {

namespace {

// Deepest element nesting accepted.
constexpr int kMaxNesting = 200;
// Longest register the runtime reads in one piece.
constexpr long long kMaxRegisterLength = 64LL * 1024 * 1024;

struct TypeRow {
    const char* element;
    EInterfaceType type;
};

constexpr TypeRow kTypes[] = {
    {"Node", intfIBase},
    {"Category", intfICategory},
    {"Integer", intfIInteger},
    {"IntReg", intfIInteger},
    {"MaskedIntReg", intfIInteger},
    {"IntSwissKnife", intfIInteger},
    {"IntConverter", intfIInteger},
    {"StructEntry", intfIInteger},
    {"Float", intfIFloat},
    {"FloatReg", intfIFloat},
    {"SwissKnife", intfIFloat},
    {"Converter", intfIFloat},
    {"Boolean", intfIBoolean},
    {"Command", intfICommand},
    {"String", intfIString},
    {"StringReg", intfIString},
    {"Register", intfIRegister},
    {"Enumeration", intfIEnumeration},
    {"EnumEntry", intfIEnumEntry},
    {"Port", intfIPort},
    {"ConfRom", intfIPort},
    {"TextDesc", intfIPort},
    {"IntKey", intfIPort},
    {"AdvFeatureLock", intfIPort},
    {"SmartFeature", intfIPort},
};

const TypeRow* typeOf(const char* element)
{
    for (const auto& row : kTypes)
        if (std::strcmp(row.element, element) == 0)
            return &row;
    return nullptr;
}

std::string trimmed(const char* s)
{
    std::string t(s);
    const auto first = t.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = t.find_last_not_of(" \t\r\n");
    return t.substr(first, last - first + 1);
}

bool isPointer(const char* name)
{
    return name[0] == 'p' && name[1] >= 'A' && name[1] <= 'Z';
}

[[noreturn]] void refuse(const std::string& device, const std::string& what)
{
    const std::string message = "The GenICam description of " + device + " is refused: " + what;
    throw GenICam::RuntimeException(message.c_str(), "XmlModel", __LINE__);
}

[[noreturn]] void refuseCount(const std::string& device, const char* what, size_t limit, const char* where = "")
{
    refuse(device, std::string("it holds more than ") + std::to_string(limit) + " " + what + where +
                       ", the most a description may hold");
}

class Builder {
public:
    Builder(XmlModel& model, const std::string& device) : m_model(model), m_device(device) {}

    void walkContainer(const pugi::xml_node& container)
    {
        for (pugi::xml_node child = container.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            const char* element = child.name();
            if (std::strcmp(element, "Group") == 0) {
                walkContainer(child);
            } else if (std::strcmp(element, "StructReg") == 0) {
                for (pugi::xml_node entry = child.child("StructEntry"); entry;
                     entry = entry.next_sibling("StructEntry"))
                    addNode(entry, &child);
            } else if (typeOf(element)) {
                addNode(child, nullptr);
            }
        }
    }

private:
    int addNode(const pugi::xml_node& element, const pugi::xml_node* structReg)
    {
        const char* name = element.attribute("Name").value();
        if (!*name)
            return -1;
        if (m_model.nodes.size() >= kMaxNodes)
            refuseCount(m_device, "nodes", kMaxNodes);
        XmlNode node;
        node.xmlName = name;
        node.name = name;
        node.element = element.name();
        node.type = typeOf(element.name())->type;
        const std::string ns = element.attribute("NameSpace").value();
        node.nameSpace = ns == "Standard" ? Standard : Custom;
        node.streamable = trimmed(element.child_value("Streamable")) == "Yes";
        node.hasInc = element.child("Inc") || element.child("pInc");
        const std::string cachable = trimmed(element.child_value("Cachable"));
        if (cachable == "NoCache")
            node.caching = NoCache;
        else if (cachable == "WriteAround")
            node.caching = WriteAround;
        node.commandValue = trimmed(element.child_value("CommandValue"));
        node.numericValue = trimmed(element.child_value("NumericValue"));
        node.selfClearing = trimmed(element.child_value("IsSelfClearing")) == "Yes";
        node.dataPort = node.type == intfIPort && (element.child("ChunkID") || element.child("EventID"));
        collectRefs(element, node);
        if (structReg)
            collectRefs(*structReg, node);
        checkLength(element, structReg, node);
        checkEngineParts(element, structReg, node);

        const int index = static_cast<int>(m_model.nodes.size());
        m_model.nodes.push_back(std::move(node));
        if (m_model.nodes[index].type == intfIEnumeration) {
            // Entries of one name are told apart by their position among their namesakes.
            std::unordered_map<std::string, int> namesakes;
            for (pugi::xml_node entry = element.child("EnumEntry"); entry; entry = entry.next_sibling("EnumEntry")) {
                if (m_model.nodes[index].entries.size() >= kMaxEnumEntries)
                    refuseCount(m_device, "entries", kMaxEnumEntries,
                                (" in the enumeration " + m_model.nodes[index].xmlName).c_str());
                const int e = addNode(entry, nullptr);
                if (e < 0) {
                    // The engine keeps an entry without a name and evaluates it with the others: what that entry
                    // reads, its enumeration reads.
                    collectRefs(entry, m_model.nodes[index]);
                    continue;
                }
                XmlNode& en = m_model.nodes[e];
                en.enumeration = index;
                en.ordinal = namesakes[en.xmlName]++;
                en.name = "EnumEntry_" + m_model.nodes[index].xmlName + "_" + en.xmlName;
                m_model.nodes[index].entries.push_back(e);
            }
        }
        return index;
    }

    // The engine allocates and copies by a register's length; refuse lengths it cannot handle before it sees
    // them, and note registers whose length is only known when it is read.
    static void checkLength(const pugi::xml_node& element, const pugi::xml_node* structReg, XmlNode& node)
    {
        const std::string& e = node.element;
        const bool numeric = e == "IntReg" || e == "MaskedIntReg" || e == "FloatReg" || e == "StructEntry";
        if (!numeric && e != "StringReg" && e != "Register")
            return;
        node.maxLength = numeric ? 8 : static_cast<int64_t>(kMaxRegisterLength);
        const pugi::xml_node owner =
            structReg && !element.child("Length") && !element.child("pLength") ? *structReg : element;
        if (owner.child("pLength")) {
            node.dynamicLength = true;
            return;
        }
        // A register may give its Length more than once, and the engine takes the last: each one must fit.
        for (pugi::xml_node length = owner.child("Length"); length; length = length.next_sibling("Length")) {
            const std::string text = trimmed(length.child_value());
            char* end = nullptr;
            const long long value = std::strtoll(text.c_str(), &end, 0);
            if (text.empty() || *end != '\0' || value < 1 || value > node.maxLength)
                node.unsafe = true;
        }
    }

    // Parts the engine takes for granted when it evaluates a node: a register's port, a command's value, and the
    // names of the variables of formulas, which it hands on to its formula evaluator unchecked. Without them its
    // nodes fail their own checks (and log them) each time they are evaluated; such a node is not evaluated.
    static void checkEngineParts(const pugi::xml_node& element, const pugi::xml_node* structReg, XmlNode& node)
    {
        const std::string& e = node.element;
        if (e == "IntReg" || e == "MaskedIntReg" || e == "FloatReg" || e == "StringReg" || e == "Register" ||
            e == "StructEntry") {
            if (!element.child("pPort") && !(structReg && structReg->child("pPort")))
                node.unsafe = true;
        } else if (e == "Command") {
            if (!element.child("CommandValue") && !element.child("pCommandValue"))
                node.unsafe = true;
        } else if (e == "SwissKnife" || e == "IntSwissKnife" || e == "Converter" || e == "IntConverter") {
            for (pugi::xml_node v = element.child("pVariable"); v; v = v.next_sibling("pVariable"))
                if (!v.attribute("Name"))
                    node.unsafe = true;
        }
    }

    void collectRefs(const pugi::xml_node& element, XmlNode& node)
    {
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element || !isPointer(child.name()))
                continue;
            std::string target = trimmed(child.child_value());
            if (target.empty())
                continue;
            if (++m_references > kMaxReferences)
                refuseCount(m_device, "references to nodes", kMaxReferences);
            if (node.refs.size() >= kMaxNodeReferences)
                refuseCount(m_device, "references to nodes", kMaxNodeReferences, (" in the node " + node.xmlName).c_str());
            node.refs.push_back({child.name(), std::move(target), -1});
        }
    }

    XmlModel& m_model;
    const std::string& m_device;
    size_t m_references = 0;
};

bool isWriteThrough(const std::string& kind)
{
    return kind == "pValue" || kind == "pValueIndexed" || kind == "pValueDefault";
}

bool isReadEdge(const std::string& kind)
{
    return kind != "pFeature" && kind != "pPort" && kind != "pSelected" && kind != "pInvalidator" && kind != "pAlias" &&
           kind != "pCastAlias";
}

// Drops repeated values, keeping each value's first place; `stamp` (one slot per node) and `epoch` are shared
// by all lists, so that deduplicating every list of the graph costs their total length.
void dedupe(std::vector<int>& list, std::vector<int>& stamp, int& epoch)
{
    ++epoch;
    auto out = list.begin();
    for (int value : list)
        if (stamp[value] != epoch) {
            stamp[value] = epoch;
            *out++ = value;
        }
    list.erase(out, list.end());
}

void linkGraph(XmlModel& model)
{
    auto& nodes = model.nodes;
    for (size_t i = 0; i < nodes.size(); ++i) {
        const int self = static_cast<int>(i);
        for (auto& ref : nodes[i].refs) {
            ref.targetIndex = model.indexOf(ref.target);
            const int t = ref.targetIndex;
            if (t < 0)
                continue;
            if (ref.kind == "pFeature") {
                nodes[i].features.push_back(t);
                nodes[t].parents.push_back(self);
            } else if (ref.kind == "pSelected") {
                nodes[i].selected.push_back(t);
                nodes[t].selecting.push_back(self);
                nodes[i].dependents.push_back(t);
            } else if (ref.kind == "pInvalidator") {
                nodes[i].invalidators.push_back(t);
                nodes[t].dependents.push_back(self);
            } else if (isReadEdge(ref.kind)) {
                nodes[i].reads.push_back(t);
                nodes[t].dependents.push_back(self);
                if (isWriteThrough(ref.kind))
                    nodes[i].writesTo.push_back(t);
            }
        }
        // An enumeration evaluates its entries; an entry's change (availability) changes the enumeration.
        if (nodes[i].enumeration >= 0) {
            nodes[nodes[i].enumeration].reads.push_back(self);
            nodes[i].dependents.push_back(nodes[i].enumeration);
        }
    }
    // A node naming another many times, or named by many, keeps one edge each way; deduplicated once here
    // rather than searched at every insertion, which a node with thousands of edges would make quadratic.
    std::vector<int> stamp(nodes.size(), 0);
    int epoch = 0;
    for (auto& node : nodes)
        for (auto* list : {&node.features, &node.parents, &node.selected, &node.selecting, &node.invalidators,
                           &node.dependents, &node.reads, &node.writesTo})
            dedupe(*list, stamp, epoch);
}

// For each node, the nodes that read it.
std::vector<std::vector<int>> readersOf(const XmlModel& model)
{
    std::vector<std::vector<int>> readers(model.nodes.size());
    for (size_t i = 0; i < model.nodes.size(); ++i)
        for (int target : model.nodes[i].reads)
            readers[target].push_back(static_cast<int>(i));
    return readers;
}

// Marks unsafe every node that reads an unsafe node, directly or through others.
void spreadUnsafe(XmlModel& model, const std::vector<std::vector<int>>& readers)
{
    auto& nodes = model.nodes;
    std::vector<int> queue;
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i].unsafe)
            queue.push_back(static_cast<int>(i));
    for (size_t i = 0; i < queue.size(); ++i)
        for (int reader : readers[queue[i]])
            if (!nodes[reader].unsafe) {
                nodes[reader].unsafe = true;
                queue.push_back(reader);
            }
}

// Marks every node whose evaluation reaches a cycle of read edges, runs deeper than the limit or would run more
// node evaluations than the budget (the engine evaluates a node once for every reference to it, so a lattice of
// shared nodes costs exponentially more than its size). Iterative, so that a hostile description cannot exhaust
// the stack here either. Returns the nodes in an order where every node comes after the nodes it reads (nodes on
// cycles in some order).
std::vector<int> markUnsafe(XmlModel& model, const std::vector<std::vector<int>>& readers)
{
    auto& nodes = model.nodes;
    const size_t n = nodes.size();
    std::vector<int> state(n, 0); // 0 new, 1 on the path, 2 done
    std::vector<int> depth(n, 0);
    std::vector<int64_t> work(n, 0);
    std::vector<int> finished;
    finished.reserve(n);
    struct Frame {
        int node;
        size_t next;
    };
    std::vector<Frame> stack;
    for (size_t start = 0; start < n; ++start) {
        if (state[start] != 0)
            continue;
        stack.push_back({static_cast<int>(start), 0});
        state[start] = 1;
        while (!stack.empty()) {
            Frame& f = stack.back();
            XmlNode& node = nodes[f.node];
            if (f.next < node.reads.size()) {
                const int child = node.reads[f.next++];
                if (state[child] == 1) {
                    node.unsafe = true; // a cycle: every node on the path up to the child is unsafe
                    for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
                        nodes[it->node].unsafe = true;
                        if (it->node == child)
                            break;
                    }
                } else if (state[child] == 0) {
                    state[child] = 1;
                    stack.push_back({child, 0});
                }
                continue;
            }
            int d = 0;
            for (int child : node.reads) {
                if (nodes[child].unsafe)
                    node.unsafe = true;
                d = std::max(d, depth[child]);
            }
            depth[f.node] = d + 1;
            if (depth[f.node] > kMaxEvaluationDepth)
                node.unsafe = true;
            // Every reference the engine may follow counts, as often as it is written; an enumeration's entries
            // are evaluated one at a time, each on its own.
            int64_t w = 1;
            for (const auto& ref : node.refs)
                if (ref.targetIndex >= 0 && isReadEdge(ref.kind) && w <= kMaxEvaluationWork)
                    w += work[ref.targetIndex];
            work[f.node] = std::min<int64_t>(w, kMaxEvaluationWork + 1);
            node.work = work[f.node];
            if (w > kMaxEvaluationWork)
                node.unsafe = true;
            state[f.node] = 2;
            finished.push_back(f.node);
            stack.pop_back();
        }
    }
    // Nodes that read an unsafe node found unsafe only after they were finished.
    spreadUnsafe(model, readers);
    return finished;
}

// Nodes whose registers sit on a chunk or event port have no value until such data is attached, which this
// runtime does not offer: they are not available, and neither is anything that reads them.
void markDataPortNodes(XmlModel& model, const std::vector<std::vector<int>>& readers)
{
    auto& nodes = model.nodes;
    std::vector<int> queue;
    for (size_t i = 0; i < nodes.size(); ++i)
        for (const auto& ref : nodes[i].refs)
            if (ref.kind == "pPort" && ref.targetIndex >= 0 && nodes[ref.targetIndex].dataPort &&
                !nodes[i].onDataPort) {
                nodes[i].onDataPort = true;
                queue.push_back(static_cast<int>(i));
            }
    for (size_t i = 0; i < queue.size(); ++i)
        for (int reader : readers[queue[i]])
            if (!nodes[reader].onDataPort) {
                nodes[reader].onDataPort = true;
                queue.push_back(reader);
            }
}

// Every node whose evaluation reaches a register of dynamic length checks that length before it is evaluated,
// the registers a length reads before that length. Unsafe nodes are refused before any check, so they get no
// list; a node reaching more such registers than the bound is unsafe itself. Each node's list is bounded, and
// so is the work of building them all (a chain of registers each taking its length from the one before would
// otherwise give its k-th register k checks).
void markLengthChecks(XmlModel& model, const std::vector<std::vector<int>>& readers, const std::vector<int>& order)
{
    auto& nodes = model.nodes;
    std::vector<int> seenBy(nodes.size(), -1);
    bool overflow = false;
    // In reading order, so that every list comes out in that order too.
    for (int d : order) {
        if (!nodes[d].dynamicLength || nodes[d].unsafe)
            continue;
        std::vector<int> queue{d};
        seenBy[d] = d;
        for (size_t i = 0; i < queue.size(); ++i) {
            XmlNode& node = nodes[queue[i]];
            node.lengthChecks.push_back(d);
            if (node.lengthChecks.size() > kMaxLengthChecks) {
                node.unsafe = true;
                overflow = true;
                continue; // its readers become unsafe with it
            }
            for (int reader : readers[queue[i]])
                if (seenBy[reader] != d && !nodes[reader].unsafe) {
                    seenBy[reader] = d;
                    queue.push_back(reader);
                }
        }
    }
    if (overflow)
        spreadUnsafe(model, readers);
    for (auto& node : nodes)
        if (node.unsafe)
            std::vector<int>().swap(node.lengthChecks);
}

void markFeatures(XmlModel& model)
{
    const int root = model.indexOf("Root");
    if (root < 0)
        return;
    std::vector<int> queue{root};
    model.nodes[root].feature = true;
    for (size_t i = 0; i < queue.size(); ++i) {
        for (int child : model.nodes[queue[i]].features) {
            if (!model.nodes[child].feature) {
                model.nodes[child].feature = true;
                queue.push_back(child);
            }
        }
    }
}

// Node elements stand only where descriptions put them: in the document element and its groups, entries in
// their enumeration and struct entries in their StructReg. The engine would take a node element found anywhere
// else as a node of its own, which this model would not know about; such a description is refused.
void checkPlacement(const pugi::xml_node& root, const std::string& device)
{
    size_t elements = 0;
    enum class Holds { Nodes, EnumEntries, StructEntries, Nothing };
    struct Open {
        pugi::xml_node element;
        Holds holds;
        int depth;
    };
    std::vector<Open> stack{{root, Holds::Nodes, 0}};
    while (!stack.empty()) {
        const Open open = stack.back();
        const pugi::xml_node& element = open.element;
        const Holds holds = open.holds;
        stack.pop_back();
        // The engine's parser stops at this depth; the walks here are bounded by it too.
        if (open.depth >= kMaxNesting)
            throw GenICam::RuntimeException("GenICam description is nested too deeply", "XmlModel", __LINE__);
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() != pugi::node_element)
                continue;
            if (++elements > kMaxElements)
                refuseCount(device, "elements", kMaxElements);
            const char* name = child.name();
            // Descriptions use no element prefixes; the engine would read a prefixed element by its local name.
            if (std::strchr(name, ':')) {
                const std::string message = std::string("GenICam description has a prefixed element ") + name;
                throw GenICam::RuntimeException(message.c_str(), "XmlModel", __LINE__);
            }
            const bool group = std::strcmp(name, "Group") == 0;
            const bool structReg = std::strcmp(name, "StructReg") == 0;
            const bool entry = std::strcmp(name, "EnumEntry") == 0;
            const bool structEntry = std::strcmp(name, "StructEntry") == 0;
            const bool node = typeOf(name) != nullptr && !entry && !structEntry;
            bool allowed = true;
            if (group || structReg || node)
                allowed = holds == Holds::Nodes;
            else if (entry)
                allowed = holds == Holds::EnumEntries;
            else if (structEntry)
                allowed = holds == Holds::StructEntries;
            if (!allowed) {
                const std::string message = std::string("GenICam description has a misplaced ") + name + " element";
                throw GenICam::RuntimeException(message.c_str(), "XmlModel", __LINE__);
            }
            Holds inner = Holds::Nothing;
            if (group)
                inner = Holds::Nodes;
            else if (structReg)
                inner = Holds::StructEntries;
            else if (std::strcmp(name, "Enumeration") == 0)
                inner = Holds::EnumEntries;
            stack.push_back({child, inner, open.depth + 1});
        }
    }
}

} // namespace

int XmlModel::indexOf(const std::string& name) const
{
    auto it = std::lower_bound(byName.begin(), byName.end(), name,
                               [](const std::pair<std::string, int>& a, const std::string& b) { return a.first < b; });
    if (it == byName.end() || it->first != name)
        return -1;
    return it->second;
}

XmlModel parseXmlModel(const char* text, size_t size, const std::string& device)
{
    if (size > kMaxDescriptionBytes)
        refuse(device, "it has " + std::to_string(size) + " bytes, more than the " +
                           std::to_string(kMaxDescriptionBytes) + " bytes a description may have");
    // Each element opens with a '<' and has at most one more for its end tag: a text with many more than that
    // many is refused before the parser builds a tree of them.
    if (static_cast<size_t>(std::count(text, text + size, '<')) > 2 * kMaxElements + 64)
        refuseCount(device, "elements", kMaxElements);
    checkXmlEncoding(text, size);
    pugi::xml_document doc;
    const pugi::xml_parse_result parsed =
        doc.load_buffer(text, size, pugi::parse_default | pugi::parse_doctype, pugi::encoding_auto);
    if (!parsed) {
        const std::string message = std::string("GenICam description is not well-formed XML: ") + parsed.description() +
                                    " at offset " + std::to_string(parsed.offset);
        throw GenICam::RuntimeException(message.c_str(), "XmlModel", __LINE__);
    }
    // GenICam descriptions declare no document type; one would let the engine's parser expand entities
    // that come from the device.
    for (pugi::xml_node top = doc.first_child(); top; top = top.next_sibling())
        if (top.type() == pugi::node_doctype)
            throw GenICam::RuntimeException("GenICam description declares a document type", "XmlModel", __LINE__);
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "RegisterDescription") != 0)
        throw GenICam::RuntimeException("GenICam description lacks its RegisterDescription element", "XmlModel",
                                        __LINE__);

    XmlModel model;
    checkPlacement(root, device);
    Builder(model, device).walkContainer(root);
    for (size_t i = 0; i < model.nodes.size(); ++i)
        model.byName.emplace_back(model.nodes[i].name, static_cast<int>(i));
    std::sort(model.byName.begin(), model.byName.end());
    for (size_t i = 1; i < model.byName.size(); ++i) {
        if (model.byName[i].first == model.byName[i - 1].first) {
            const std::string message = "GenICam description defines the node " + model.byName[i].first + " twice";
            throw GenICam::RuntimeException(message.c_str(), "XmlModel", __LINE__);
        }
    }
    linkGraph(model);
    const auto readers = readersOf(model);
    const std::vector<int> order = markUnsafe(model, readers);
    markLengthChecks(model, readers, order);
    markDataPortNodes(model, readers);
    markFeatures(model);
    return model;
}

} // namespace GenApi::detail
