#pragma once

// What the runtime needs to know of a GenICam description beyond what the engine evaluates: the nodes in
// document order, their types and references, the dependency graph for change notification, and which
// nodes are unsafe to evaluate (circular or too deeply nested definitions, or nodes lacking a part the engine
// takes for granted).

#include <genapi/Types.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace GenApi::detail {

struct XmlReference {
    std::string kind;   // element name: pValue, pMin, pSelected, pInvalidator, pVariable, ...
    std::string target; // node name as written
    int targetIndex = -1;
};

struct XmlNode {
    std::string name;    // the map's name: for enumeration entries "EnumEntry_<enumeration>_<entry>"
    std::string xmlName; // the Name attribute
    std::string element; // element name (Integer, IntReg, EnumEntry, ...)
    EInterfaceType type = intfIBase;
    ENameSpace nameSpace = Custom;
    bool streamable = false;
    bool hasInc = false;
    ECachingMode caching = WriteThrough;
    int enumeration = -1;           // for entries: index of their enumeration
    int ordinal = 0;                // for entries: position among the entries of that name in the enumeration
    std::vector<int> entries;       // for enumerations
    std::vector<XmlReference> refs; // every pointer element of the node (and of its StructReg)
    std::vector<int> features;      // for categories: pFeature targets
    std::vector<int> selected;      // pSelected targets
    std::vector<int> selecting;     // nodes that name this one in pSelected
    std::vector<int> invalidators;  // pInvalidator targets
    std::vector<int> dependents;    // nodes whose value or state may change when this one changes
    std::vector<int> writesTo;      // nodes a write of this one passes through
    std::vector<int> reads;         // nodes evaluated when this one is evaluated
    std::vector<int> parents;       // categories listing it
    bool feature = false;           // reachable from "Root"
    bool unsafe = false;            // evaluation could loop or recurse without bound, or trip the engine's own checks
    int64_t work = 0;               // node evaluations its evaluation may run (above the budget: unsafe)
    bool dataPort = false;          // a port fed from chunk or event data (ChunkID, EventID)
    bool onDataPort = false;        // its value comes from such a port: not available without that data
    bool dynamicLength = false;     // a register whose length comes from another node (pLength)
    int64_t maxLength = 0;          // for registers: the longest length the node may have
    std::vector<int> lengthChecks;  // dynamic-length registers this node's evaluation reaches, those whose length
                                    // evaluation reads another before that other
    std::string commandValue;       // Command: CommandValue text
    std::string numericValue;       // EnumEntry: NumericValue text
    bool selfClearing = false;      // EnumEntry: IsSelfClearing
};

struct XmlModel {
    std::vector<XmlNode> nodes;
    int indexOf(const std::string& name) const;
    std::vector<std::pair<std::string, int>> byName; // sorted by name
};

// What a description may hold before it is believed. A real reader's description has a few thousand nodes in a
// few hundred KB, its enumerations a few hundred entries at most; the bounds leave a wide margin above that and
// keep what a hostile one can cost (memory, and the time to load and evaluate it) small.
constexpr size_t kMaxDescriptionBytes = 16u * 1024u * 1024u; // plain text, also unzipped
constexpr size_t kMaxNodes = 65536;
constexpr size_t kMaxEnumEntries = 4096;      // per enumeration
constexpr size_t kMaxElements = 1u << 19;     // XML elements of every kind
constexpr size_t kMaxReferences = 1u << 18;   // pointer elements (pValue, pFeature, ...) in all
constexpr size_t kMaxNodeReferences = 8192;   // pointer elements of one node (the engine lists some in O(n^2))
constexpr int kMaxEvaluationDepth = 200;      // longest chain of nodes one evaluation runs through
constexpr int64_t kMaxEvaluationWork = 4096;  // node evaluations one evaluation may run (shared nodes count each time)
constexpr size_t kMaxLengthChecks = 16;       // registers of dynamic length one evaluation may reach

// Parses the description; raises RuntimeException for text that is not well-formed XML or not a GenICam
// register description, for duplicate node names, and for a description over one of the bounds above (the
// message names the device and the bound). Nodes whose evaluation would run deeper or longer than the bounds
// stay in the map, marked unsafe.
XmlModel parseXmlModel(const char* text, size_t size, const std::string& device = "Device");

} // namespace GenApi::detail
