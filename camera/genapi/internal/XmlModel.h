#pragma once

// What the runtime needs to know of a GenICam description beyond what the engine evaluates: the nodes in
// document order, their types and references, the dependency graph for change notification, and which
// nodes are unsafe to evaluate (circular or too deeply nested definitions).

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
    bool unsafe = false;            // evaluation could loop or recurse without bound
    bool dataPort = false;          // a port fed from chunk or event data (ChunkID, EventID)
    bool onDataPort = false;        // its value comes from such a port: not available without that data
    bool dynamicLength = false;     // a register whose length comes from another node (pLength)
    int64_t maxLength = 0;          // for registers: the longest length the node may have
    std::vector<int> lengthChecks;  // dynamic-length registers this node's evaluation reaches
    std::string commandValue;       // Command: CommandValue text
    std::string numericValue;       // EnumEntry: NumericValue text
    bool selfClearing = false;      // EnumEntry: IsSelfClearing
};

struct XmlModel {
    std::vector<XmlNode> nodes;
    int indexOf(const std::string& name) const;
    std::vector<std::pair<std::string, int>> byName; // sorted by name
};

// Parses the description; raises RuntimeException for text that is not well-formed XML or not a GenICam
// register description, and for duplicate node names.
XmlModel parseXmlModel(const char* text, size_t size);

} // namespace GenApi::detail
