#pragma once

// Parameter files: the features of one node map saved as a tree of values, and such a tree applied back.

#include <genapi/GenApi.h>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qelsdk {

// Node types as a parameter file stores them (GenApi principal interface types).
enum FeatureType : int32_t {
    FeatureNone = 0,
    FeatureInteger = 2,
    FeatureBoolean = 3,
    FeatureFloat = 5,
    FeatureString = 6,
    FeatureCategory = 8,
    FeatureEnumeration = 9,
    FeaturePort = 11,
};

// One node of a parameter tree.
struct FeatureFileNode {
    FeatureFileNode* parent = nullptr;
    std::string name;
    int32_t type = FeatureNone;
    std::string value;
    std::vector<std::unique_ptr<FeatureFileNode>> children;
    bool streamAble = false;
    int32_t accessMode = 0; // 3 read-only when saved, 4 otherwise
    int32_t depth = 0;

    FeatureFileNode* AddChild(std::unique_ptr<FeatureFileNode> child);
};

// One save or load job.
class FeatureFile {
public:
    void PrepareSave(GenApi::INode* start, std::string path);
    void PrepareLoad(FeatureFileNode* tree, GenApi::INodeMap* nodeMap);
    // A save builds the tree and writes it (0 or the writer's error); a load applies the tree and answers how many
    // values it wrote.
    int32_t Run();

    void BuildTree(FeatureFileNode& top, GenApi::INode* start);
    int32_t Apply();

    static std::string FormatIPv4(uint32_t address);
    static std::string FormatMAC(uint64_t address);
    // Four dot-separated decimal parts, the first in the highest byte; 0 for another number of parts. A part
    // that is not a number raises std::invalid_argument.
    static uint32_t ParseIPv4(const std::string& text);

    // Where a save starts: the node map's first node, or "Root" when that one cannot be saved.
    static GenApi::INode* StartNode(GenApi::INodeMap& nodeMap);

    // Pause after each switch of a selector during a save, so the device settles (tests shorten it).
    static void SetSelectorSettleTimeMs(int milliseconds);

private:
    void AddNode(FeatureFileNode& item, GenApi::INode* node, int32_t depth, bool selectedMode);
    void AddCategoryChild(FeatureFileNode& item, GenApi::INode* child, int32_t depth);
    void AddSelector(FeatureFileNode& item, GenApi::INode* node, int32_t depth);
    std::string IntegerText(GenApi::INode* node);
    int32_t ApplyNode(FeatureFileNode& item);
    bool ApplyValue(FeatureFileNode& item, GenApi::INode* node);

    GenApi::INode* m_start = nullptr;
    std::string m_path;
    bool m_saveMode = false;
    GenApi::INodeMap* m_nodeMap = nullptr;
    FeatureFileNode* m_tree = nullptr;
    std::unordered_map<std::string, int32_t> m_placed;
    std::vector<std::string> m_selected;
};

namespace FeatureXml {

// 0 when the whole file was written; on failure an existing file at the path is left as it was.
int Write(const FeatureFileNode& top, const std::string& path);
// The document text Write would store.
std::string ToText(const FeatureFileNode& top);
// Reads the saved start node's children into the tree's children; false when the file is missing or not a
// parameter file.
bool Read(FeatureFileNode& tree, const std::string& path);
bool Parse(FeatureFileNode& tree, const char* text, size_t length);

} // namespace FeatureXml

} // namespace qelsdk
