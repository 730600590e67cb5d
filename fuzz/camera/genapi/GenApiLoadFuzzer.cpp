// Loads arbitrary bytes as a GenICam description (as text, or as a zip archive when they start like one)
// and walks every node: properties, access modes, reads, and writes of the values just read, over a port
// of zeroed memory. Any crash, hang or sanitizer report is a fault; GenICam exceptions are expected.

#include <genapi/GenApi.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs each input through load, connect and walk, in that order. A description that fails to load
// ends the run; otherwise its nodes go one by one to exercise(), and a GenICam exception there
// ends only that node's walk. The port keeps no state: reads yield zeros and written data is
// dropped, so a later read from it never sees an earlier write.
class ZeroPort : public GenApi::CPortImpl {
public:
    void Read(void* buffer, int64_t address, int64_t length) override
    {
        // A negative length would turn into a huge size_t in the memset cast. 1048576 bytes still
        // pass, 1048577 throw a GenICam exception that the loop over the nodes catches.
        if (length < 0 || length > (1 << 20))
            throw GenICam::OutOfRangeException("length", "ZeroPort", __LINE__);
        std::memset(buffer, 0, static_cast<size_t>(length));
    }
    void Write(const void*, int64_t, int64_t length) override
    {
        if (length < 0 || length > (1 << 20))
            throw GenICam::OutOfRangeException("length", "ZeroPort", __LINE__);
    }
};

void exercise(GenApi::INode* node)
{
    using namespace GenApi;
    node->GetName(true);
    node->GetDisplayName();
    node->GetDescription();
    node->GetToolTip();
    node->GetVisibility();
    node->IsFeature();
    NodeList_t related;
    for (ELinkType link : {ctReadingChildren, ctWritingChildren, ctDependingNodes, ctInvalidatingChildren})
        node->GetChildren(related, link);
    node->GetParents(related);
    // Taken once, before any write; the branches below keep to this value.
    const EAccessMode mode = node->GetAccessMode();
    switch (node->GetPrincipalInterfaceType()) {
    case intfIInteger: {
        CIntegerPtr p = node;
        p->GetMin();
        p->GetMax();
        p->GetInc();
        p->GetRepresentation();
        if (IsReadable(mode)) {
            // The second flag bypasses the node cache, so the value is fetched anew.
            const int64_t v = p->GetValue(true, true);
            if (IsWritable(mode))
                p->SetValue(v, true);
        }
        break;
    }
    case intfIFloat: {
        CFloatPtr p = node;
        p->GetMin();
        p->GetMax();
        p->GetInc();
        if (IsReadable(mode)) {
            const double v = p->GetValue(true, true);
            if (IsWritable(mode))
                p->SetValue(v, false);
        }
        break;
    }
    case intfIEnumeration: {
        CEnumerationPtr p = node;
        NodeList_t entries;
        p->GetEntries(entries);
        StringList_t symbolics;
        p->GetSymbolics(symbolics);
        if (IsReadable(mode))
            p->GetCurrentEntry(false, true);
        // Needs no readable value, so write-only enumerations are covered too; front() requires a
        // non-empty list.
        if (IsWritable(mode) && !symbolics.empty())
            p->FromString(symbolics.front());
        break;
    }
    case intfICommand:
        if (IsWritable(mode))
            CCommandPtr(node)->Execute();
        // Asked even when the command is not writable, but skipped if Execute() throws.
        CCommandPtr(node)->IsDone();
        break;
    case intfIRegister: {
        CRegisterPtr p = node;
        // Bounds the text built: a 4096-byte register is read, a 4097-byte one is skipped.
        if (IsReadable(mode) && p->GetLength() <= 4096)
            p->ToString(true, true);
        break;
    }
    default:
        // The pointer is null for a node without a value interface.
        if (CValuePtr value = node; value && IsReadable(mode))
            value->ToString(true, true);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    GenApi::CNodeMapRef ref;
    try {
        // The size test comes first so that memcmp stays inside inputs shorter than four bytes.
        if (size >= 4 && std::memcmp(data, "PK\x03\x04", 4) == 0)
            ref._LoadXMLFromZIPData(data, size);
        else
            ref._LoadXMLFromString(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const GenICam::GenericException&) {
        return 0;
    }
    ZeroPort port;
    ref._Connect(&port);
    GenApi::NodeList_t nodes;
    ref._GetNodeMap()->GetNodes(nodes);
    for (GenApi::INode* node : nodes) {
        try {
            exercise(node);
        } catch (const GenICam::GenericException&) {
        }
    }
    return 0;
}
