/*
 * Turns a tree of feature nodes into an XML document and reads such a document back. ToText and
 * Write both build the document with BuildDocument, which nests the tree through WriteNode; Parse
 * and Read both end in ReadDocument, which fills a tree through ReadNodes. WriteNode and ReadNodes
 * have to agree on where a value is stored, so a change to one needs the matching change in the
 * other. The top node is written as an element, but reading returns only what lies below it.
 */
#include "FeatureFile.h"

#include <tinyxml2.h>

#include <cstdio>
#include <string>
#include <unistd.h>

using namespace tinyxml2;

namespace qelsdk::FeatureXml {

namespace {

// Null for FeatureNone and unlisted types makes WriteNode omit the type attribute, and ReadNodes
// then skips that element together with its subtree.
const char* TypeText(int32_t type)
{
    switch (type) {
    case FeatureInteger:
        return "integer";
    case FeatureBoolean:
        return "bool";
    case FeatureFloat:
        return "float";
    case FeatureString:
        return "string";
    case FeatureCategory:
        return "category";
    case FeatureEnumeration:
        return "enumeration";
    case FeaturePort:
        return "port";
    default:
        return nullptr;
    }
}

// Must mirror TypeText. There is no test for "float", because that text and unknown ones end in
// the final return.
int32_t TypeFromText(const std::string& text)
{
    if (text == "integer")
        return FeatureInteger;
    if (text == "bool")
        return FeatureBoolean;
    if (text == "string")
        return FeatureString;
    if (text == "port")
        return FeaturePort;
    if (text == "category")
        return FeatureCategory;
    if (text == "enumeration")
        return FeatureEnumeration;
    return FeatureFloat;
}

void WriteNode(const FeatureFileNode& item, XMLElement* parent, XMLDocument& doc)
{
    XMLElement* element = doc.NewElement("node");
    element->SetAttribute("name", item.name.c_str());
    if (const char* type = TypeText(item.type))
        element->SetAttribute("type", type);
    // Only 3 survives as itself; a node still at the default 0 is stored as 4.
    element->SetAttribute("accessMode", item.accessMode == 3 ? 3 : 4);
    element->SetAttribute("streamAble", item.streamAble);
    if (!item.children.empty()) {
        // With children the value goes into an attribute, since the element's content is taken by
        // the child nodes. It is written even when empty, because ReadNodes drops a parent that
        // lacks it.
        element->SetAttribute("value", item.value.c_str());
        for (const auto& child : item.children)
            WriteNode(*child, element, doc);
    } else if (!item.value.empty()) {
        // A leaf keeps its value as text. An empty one gets no text, which ReadNodes turns back
        // into an empty string.
        element->SetText(item.value.c_str());
    }
    parent->InsertEndChild(element);
}

void BuildDocument(const FeatureFileNode& top, XMLDocument& doc)
{
    doc.InsertEndChild(doc.NewDeclaration());
    XMLElement* root = doc.NewElement("VykCamStudio");
    root->SetAttribute("Version", "1.0");
    doc.InsertEndChild(root);
    XMLElement* exportElements = doc.NewElement("export_elements");
    root->InsertEndChild(exportElements);
    WriteNode(top, exportElements, doc);
}

// A file without the attributes a node needs cannot say what to write: such an element is left out.
void ReadNodes(FeatureFileNode& item, const XMLElement* element)
{
    for (const XMLElement* child = element->FirstChildElement("node"); child;
         child = child->NextSiblingElement("node")) {
        const char* name = child->Attribute("name");
        const char* type = child->Attribute("type");
        const bool hasChildren = child->FirstChildElement("node") != nullptr;
        const char* value = hasChildren ? child->Attribute("value") : child->GetText();
        // A leaf without text is accepted, a parent without a value attribute is not; skipping a
        // parent also skips its descendants.
        if (!name || !type || (hasChildren && !value))
            continue;
        auto node = std::make_unique<FeatureFileNode>();
        node->accessMode = child->IntAttribute("accessMode", 0);
        node->name = name;
        node->streamAble = child->BoolAttribute("streamAble", false);
        node->type = TypeFromText(type);
        node->value = value ? value : "";
        FeatureFileNode* added = item.AddChild(std::move(node));
        if (hasChildren)
            ReadNodes(*added, child);
    }
}

bool ReadDocument(FeatureFileNode& tree, const XMLDocument& doc)
{
    const XMLElement* root = doc.FirstChildElement();
    const XMLElement* exportElements = root ? root->FirstChildElement("export_elements") : nullptr;
    const XMLElement* start = exportElements ? exportElements->FirstChildElement("node") : nullptr;
    // Fails before the tree is touched. A start node without children still counts as success and
    // adds nothing.
    if (!start)
        return false;
    ReadNodes(tree, start);
    return true;
}

} // namespace

std::string ToText(const FeatureFileNode& top)
{
    // Whitespace is preserved here and in the readers, so that leading or repeated spaces in a
    // string value are not collapsed.
    XMLDocument doc(true, PRESERVE_WHITESPACE);
    BuildDocument(top, doc);
    XMLPrinter printer(nullptr, false);
    doc.Print(&printer);
    return printer.CStr();
}

int Write(const FeatureFileNode& top, const std::string& path)
{
    XMLDocument doc(true, PRESERVE_WHITESPACE);
    BuildDocument(top, doc);
    // Written beside the target and renamed over it, so a failed write never leaves half a file behind.
    const std::string temporary = path + ".tmp" + std::to_string(getpid());
    FILE* file = std::fopen(temporary.c_str(), "wb");
    if (!file)
        return XML_ERROR_FILE_COULD_NOT_BE_OPENED;
    const XMLError printed = doc.SaveFile(file, false);
    // The flush comes first because fsync covers only what has left the stdio buffer. Closing is a
    // separate statement so that it happens even after a failed flush.
    const bool flushed = std::fflush(file) == 0 && fsync(fileno(file)) == 0;
    const bool closed = std::fclose(file) == 0;
    if (printed != XML_SUCCESS || !flushed || !closed || std::rename(temporary.c_str(), path.c_str()) != 0) {
        std::remove(temporary.c_str());
        // A printing error keeps its own code; failures to flush, close or rename share this one.
        return printed != XML_SUCCESS ? printed : XML_ERROR_FILE_READ_ERROR;
    }
    return XML_SUCCESS;
}

bool Parse(FeatureFileNode& tree, const char* text, size_t length)
{
    XMLDocument doc(true, PRESERVE_WHITESPACE);
    if (doc.Parse(text, length) != XML_SUCCESS)
        return false;
    return ReadDocument(tree, doc);
}

bool Read(FeatureFileNode& tree, const std::string& path)
{
    XMLDocument doc(true, PRESERVE_WHITESPACE);
    if (doc.LoadFile(path.c_str()) != XML_SUCCESS)
        return false;
    return ReadDocument(tree, doc);
}

} // namespace qelsdk::FeatureXml
