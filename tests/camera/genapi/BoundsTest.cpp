// What a description may cost: hostile descriptions (over-long chains, huge enumerations, too many nodes,
// elements or references, oversized text, zip bombs) are refused naming the device and the bound, or load with
// the work and memory of evaluating them bounded; the virtual reader's own description stays far inside every
// bound.

#include "HostileDescriptions.h"
#include "MemoryPort.h"

#include "internal/NodeMapImpl.h"
#include "internal/XmlModel.h"
#include "internal/Zip.h"

#include <qeltest/Sanitizer.h>
#include <vykreadersim/VirtualReader.h>

#include <gtest/gtest.h>
#include <zip.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <ostream>

using namespace GenApi;
using genapitest::describe;
using genapitest::MemoryPort;

namespace {

constexpr const char* kDevice = "HostileCam";

std::string zipOf(const std::string& name, const std::string& content)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* target = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(target);
    zip_t* archive = zip_open_from_source(target, ZIP_TRUNCATE, &error);
    zip_source_t* s = zip_source_buffer(archive, content.data(), content.size(), 0);
    zip_file_add(archive, name.c_str(), s, ZIP_FL_OVERWRITE);
    zip_close(archive);
    zip_source_open(target);
    zip_source_seek(target, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(target);
    zip_source_seek(target, 0, SEEK_SET);
    std::string bytes(static_cast<size_t>(size), '\0');
    zip_source_read(target, bytes.data(), size);
    zip_source_close(target);
    zip_source_free(target);
    return bytes;
}

// The archive with the member's stated size (local header and directory alike) replaced: a zip bomb that claims
// to unpack to a few bytes.
std::string understated(std::string zip, uint32_t size)
{
    auto put = [&](size_t at) {
        for (int i = 0; i < 4; ++i)
            zip[at + i] = static_cast<char>(size >> (8 * i) & 0xFF);
    };
    put(22); // local file header: uncompressed size
    const size_t central = zip.rfind(std::string("PK\x01\x02", 4));
    put(central + 24);
    return zip;
}

std::string intReg(const std::string& name, const std::string& length)
{
    return "<IntReg Name=\"" + name + "\"><Address>0x0</Address>" + length +
           "<AccessMode>RO</AccessMode><pPort>Device</pPort><Sign>Unsigned</Sign><Endianess>BigEndian</Endianess>"
           "</IntReg>\n";
}

// Registers R0..R<count-1>, each taking its length from the one before (R0 has 4 bytes).
std::string lengthChain(int count)
{
    std::string nodes = intReg("R0", "<Length>4</Length>");
    for (int i = 1; i < count; ++i)
        nodes += intReg("R" + std::to_string(i), "<pLength>R" + std::to_string(i - 1) + "</pLength>");
    return describe(nodes);
}

std::string enumeration(int entries)
{
    std::string nodes = "<Enumeration Name=\"Mode\"><pValue>ModeReg</pValue>";
    for (int i = 0; i < entries; ++i)
        nodes += "<EnumEntry Name=\"E" + std::to_string(i) + "\"><Value>" + std::to_string(i) + "</Value></EnumEntry>";
    nodes += "</Enumeration>\n" + intReg("ModeReg", "<Length>4</Length>");
    return describe(nodes);
}

std::string integers(int count)
{
    std::string nodes;
    for (int i = 0; i < count; ++i)
        nodes += "<Integer Name=\"N" + std::to_string(i) + "\"><Value>1</Value></Integer>\n";
    return describe(nodes);
}

// Categories of `perCategory` features each, `count` features in all.
std::string features(int count, int perCategory)
{
    std::string nodes;
    for (int i = 0; i < count; ++i) {
        if (i % perCategory == 0)
            nodes += (i ? "</Category>" : "") + std::string("<Category Name=\"C") + std::to_string(i) + "\">";
        nodes += "<pFeature>A</pFeature>";
    }
    return describe(nodes + "</Category><Integer Name=\"A\"><Value>1</Value></Integer>");
}

std::string elements(int count)
{
    std::string nodes = "<Integer Name=\"A\"><Value>1</Value>";
    for (int i = 0; i < count; ++i)
        nodes += "<x/>";
    return describe(nodes + "</Integer>");
}

// A description padded with a comment to the given size.
std::string padded(size_t size)
{
    std::string xml = describe("<Integer Name=\"A\"><Value>1</Value></Integer>");
    const size_t at = xml.rfind("</RegisterDescription>");
    return xml.insert(at, "<!--" + std::string(size - xml.size() - 7, ' ') + "-->");
}

struct Hostile {
    const char* name;
    std::function<std::string()> bytes;
    bool zipped;
    std::string bound; // the message names it
};

void PrintTo(const Hostile& input, std::ostream* out)
{
    *out << input.name;
}

class RefusedOverABound : public ::testing::TestWithParam<Hostile> {};

TEST_P(RefusedOverABound, WithTheDeviceAndTheBoundNamed)
{
    const Hostile& input = GetParam();
    const std::string bytes = input.bytes();
    CNodeMapRef ref(kDevice);
    try {
        if (input.zipped)
            ref._LoadXMLFromZIPData(bytes.data(), bytes.size());
        else
            ref._LoadXMLFromString(bytes);
        FAIL() << "loaded";
    } catch (const GenICam::GenericException& e) {
        const std::string message = e.GetDescription();
        EXPECT_NE(message.find(kDevice), std::string::npos) << message;
        EXPECT_NE(message.find(input.bound), std::string::npos) << message;
    }
    EXPECT_FALSE(ref._IsLoaded());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RefusedOverABound,
    ::testing::Values(
        Hostile{"FortyThousandEntries", [] { return enumeration(40000); }, false, "4096 entries in the enumeration Mode"},
        Hostile{"FortyThousandEntriesZipped", [] { return zipOf("D.xml", enumeration(40000)); }, true, "4096 entries"},
        Hostile{"SeventyThousandNodes", [] { return integers(70000); }, false, "65536 nodes"},
        Hostile{"MillionNodesZipped", [] { return zipOf("D.xml", integers(1000000)); }, true, "16777216 bytes"},
        Hostile{"TextOverTheSize", [] { return padded((16u << 20) + 1); }, false, "16777216 bytes"},
        Hostile{"ManyReferences", [] { return features(300000, 4000); }, false, "262144 references"},
        Hostile{"ManyReferencesInOneNode", [] { return features(40000, 40000); }, false,
                "8192 references to nodes in the node C0"},
        Hostile{"ManyElements", [] { return elements(1100000); }, false, "524288 elements"},
        Hostile{"ZipBomb", [] { return zipOf("D.xml", padded(64u << 20)); }, true, "16777216 bytes"},
        Hostile{"ZipBombStatingASmallSize", [] { return understated(zipOf("D.xml", padded(64u << 20)), 1000); },
                true, "more than the 1000 bytes it states"}),
    [](const auto& info) { return std::string(info.param.name); });


// What a load in a child process found, and the child's peak resident memory.
struct ChildOutcome {
    bool loaded = false;
    long peakMiB = -1;
    int notImplemented = 0; // nodes whose access mode is NI
    int reads = 0;          // port reads of the walk over every node's access mode and one value
    int64_t value = -1;
    bool refusedDeep = false; // the deepest node refuses evaluation with a logical error
};

// Loads the description in a forked child (so that a load gone wrong costs the child, not the test), walks
// every node's access mode like a feature tree does, reads `valueNode` and evaluates `deepNode`.
ChildOutcome loadInChild(const std::function<std::string()>& make, const char* valueNode, const char* deepNode)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        // A cap for the machine's sake, far above the ceiling the test asserts. Not under a sanitizer: its shadow
        // memory is reserved address space of terabytes, mapped before the child starts, and would leave the child's
        // allocations no room at all.
        if (qeltest::kSanitizer == qeltest::Sanitizer::None) {
            const rlimit cap{4ull << 30, 4ull << 30};
            ::setrlimit(RLIMIT_AS, &cap);
        }
        ChildOutcome out;
        try {
            CNodeMapRef ref(kDevice);
            ref._LoadXMLFromString(make());
            MemoryPort port;
            port.pokeU32BE(0x0, 4);
            ref._Connect(&port, "Device");
            out.loaded = true;
            NodeList_t nodes;
            ref._GetNodeMap()->GetNodes(nodes);
            for (INode* node : nodes)
                if (node->GetAccessMode() == NI)
                    ++out.notImplemented;
            out.value = CIntegerPtr(ref._GetNode(valueNode))->GetValue();
            try {
                CIntegerPtr(ref._GetNode(deepNode))->GetValue();
            } catch (const GenICam::LogicalErrorException&) {
                out.refusedDeep = true;
            }
            out.reads = port.reads;
        } catch (...) {
        }
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        out.peakMiB = usage.ru_maxrss / 1024;
        const ssize_t written = ::write(fds[1], &out, sizeof out);
        ::_exit(written == static_cast<ssize_t>(sizeof out) ? 0 : 1);
    }
    ::close(fds[1]);
    ChildOutcome out;
    ChildOutcome got;
    if (pid > 0 && ::read(fds[0], &got, sizeof got) == static_cast<ssize_t>(sizeof got))
        out = got;
    ::close(fds[0]);
    int status = 0;
    if (pid > 0)
        ::waitpid(pid, &status, 0);
    return out;
}

// Each register's length is the value of the register before, a chain as long as the whole map: the chain's
// deep part is refused (deeper than an evaluation may run), its head evaluates, and loading, walking and
// reading all of it stay within a few hundred MiB and a bounded number of port reads.
TEST(Bounds, ALengthChainLoadsWithItsWorkAndMemoryBounded)
{
    const ChildOutcome out = loadInChild([] { return lengthChain(32000); }, "R10", "R31999");
    ASSERT_TRUE(out.loaded);
    EXPECT_LT(out.peakMiB, qeltest::scaledPeakMemory(512)) << "MiB at the peak";
    EXPECT_EQ(out.value, 4);
    EXPECT_TRUE(out.refusedDeep);
    // Registers reaching more dynamic lengths than an evaluation may check are refused, and all behind them:
    // R0 has a length of its own, R1..R16 reach 1..16 others.
    EXPECT_EQ(out.notImplemented, 32000 - static_cast<int>(detail::kMaxLengthChecks + 1));
    // The walk checks each usable register's lengths once; each length check reads the chain below it.
    EXPECT_LT(out.reads, 16 * 16 * 17);
}

// Close to every bound at once: 16 MiB of text with 55,000 registers and half a million elements. Loading it and walking every node's access mode stays under a stated ceiling.
TEST(Bounds, ADescriptionJustInsideEveryBoundLoadsUnderTheMemoryCeiling)
{
    const auto make = [] {
        std::string nodes;
        const std::string tooltip(100, 't');
        for (int i = 0; i < 55000; ++i)
            nodes += "<IntReg Name=\"N" + std::to_string(i) + "\"><ToolTip>" + tooltip + "</ToolTip><Address>0x0</Address>"
                     "<Length>4</Length><AccessMode>RO</AccessMode><pPort>Device</pPort><Sign>Unsigned</Sign>"
                     "<Endianess>BigEndian</Endianess></IntReg>\n";
        nodes += "<Integer Name=\"Top\"><pValue>N0</pValue></Integer>";
        std::string xml = describe(nodes);
        return xml.size() < detail::kMaxDescriptionBytes ? xml : std::string();
    };
    const ChildOutcome out = loadInChild(make, "Top", "Top");
    ASSERT_TRUE(out.loaded);
    EXPECT_EQ(out.value, 4);
    EXPECT_EQ(out.notImplemented, 0);
    EXPECT_LT(out.peakMiB, qeltest::scaledPeakMemory(512)) << "MiB at the peak";
}

// A lattice where each level reads the one below twice: the engine evaluates shared nodes once for each
// reference, so level k costs 2^k evaluations. Levels within the work an evaluation may do evaluate; the rest
// are refused instead of running for ever.
TEST(Bounds, ALatticeOfSharedNodesIsRefusedBeyondTheEvaluationBudget)
{
    std::string nodes = "<Integer Name=\"L0\"><Value>1</Value></Integer>\n";
    for (int k = 1; k < 40; ++k) {
        const std::string below = "L" + std::to_string(k - 1);
        nodes += "<IntSwissKnife Name=\"L" + std::to_string(k) + "\"><pVariable Name=\"A\">" + below +
                 "</pVariable><pVariable Name=\"B\">" + below + "</pVariable><Formula>A+B</Formula></IntSwissKnife>\n";
    }
    genapitest::LoadedMap m(nodes);
    EXPECT_EQ(CIntegerPtr(m.node("L11"))->GetValue(), 2048);
    for (const char* name : {"L12", "L39"}) {
        EXPECT_EQ(m.node(name)->GetAccessMode(), NI) << name;
        EXPECT_THROW(CIntegerPtr(m.node(name))->GetValue(), GenICam::LogicalErrorException) << name;
    }
}

// A description inside every bound whose every feature's evaluation runs just under the most one may: eleven
// formula nodes each adding the one before to itself, and 64,000 features each adding the last to itself, over an
// uncached register. Within one read a node's value is computed once, so reading every node reads that register
// once per node read, where a re-walk of each shared node read it 2,048 times per feature.
TEST(Bounds, EveryNodeOfALatticeJustInsideTheBoundsReadsOnceEachRead)
{
    constexpr int kFeatures = 64000;
    CNodeMapRef ref(kDevice);
    ref._LoadXMLFromString(hostilegev::doubling(kFeatures, 0x40));
    MemoryPort port;
    port.pokeU32BE(0x40, 3);
    ASSERT_TRUE(ref._Connect(&port, "Device"));
    NodeList_t nodes;
    ref._GetNodeMap()->GetNodes(nodes);
    ASSERT_EQ(nodes.size(), 64021u);
    int read = 0;
    for (INode* node : nodes) {
        const EInterfaceType type = node->GetPrincipalInterfaceType();
        if (IsReadable(node->GetAccessMode()) && (type == intfIFloat || type == intfIInteger)) {
            CValuePtr(node)->ToString(true, true);
            ++read;
        }
    }
    EXPECT_EQ(read, kFeatures + 11);
    EXPECT_EQ(port.reads, read);
    // A feature's read evaluates it and the eleven nodes below it once each.
    const auto* impl = dynamic_cast<const NodeMapImpl*>(ref._GetNodeMap());
    ASSERT_NE(impl, nullptr);
    EXPECT_LE(impl->evaluations(), 12u * read);
    EXPECT_EQ(CFloatPtr(ref._GetNode("F63999"))->GetValue(), 3.0 * 2048);
    port.pokeU32BE(0x40, 5); // uncached: the next read sees it
    EXPECT_EQ(CFloatPtr(ref._GetNode("F0"))->GetValue(), 5.0 * 2048);
    EXPECT_EQ(port.reads, read + 2);
}

// The largest enumeration a description may hold loads, and every entry is found by its name and value.
TEST(Bounds, AnEnumerationAtTheBoundLoadsWithEveryEntryFound)
{
    const int count = static_cast<int>(detail::kMaxEnumEntries);
    CNodeMapRef ref(kDevice);
    ref._LoadXMLFromString(enumeration(count));
    MemoryPort port;
    ASSERT_TRUE(ref._Connect(&port, "Device"));
    CEnumerationPtr mode = ref._GetNode("Mode");
    NodeList_t entries;
    mode->GetEntries(entries);
    ASSERT_EQ(entries.size(), static_cast<size_t>(count));
    for (int i : {0, 1, count / 2, count - 1}) {
        const std::string name = "E" + std::to_string(i);
        CEnumEntryPtr entry = ref._GetNode(("EnumEntry_Mode_" + name).c_str());
        ASSERT_TRUE(entry.IsValid()) << name;
        EXPECT_EQ(entry->GetValue(), i) << name;
        EXPECT_EQ(mode->GetEntryByName(name.c_str()), static_cast<IEnumEntry*>(entry)) << name;
    }
    port.pokeU32BE(0x0, static_cast<uint32_t>(count - 1));
    EXPECT_EQ(mode->ToString(), "E" + std::to_string(count - 1));
}

// The virtual reader's description, plain and zipped, stays at most a sixteenth of every bound, and none of
// its nodes is refused.
TEST(Bounds, TheVirtualReadersDescriptionIsFarInsideEveryBound)
{
    const std::string xml = vykreadersim::VirtualReader::genicamXml();
    const std::string zip = vykreadersim::VirtualReader::genicamZip();
    EXPECT_LE(16 * xml.size(), detail::kMaxDescriptionBytes);
    EXPECT_LE(16 * zip.size(), detail::kMaxDescriptionBytes);
    EXPECT_EQ(detail::extractDescription(zip.data(), zip.size()), xml);
    const detail::XmlModel model = detail::parseXmlModel(xml.data(), xml.size());
    EXPECT_LE(16 * model.nodes.size(), detail::kMaxNodes);
    size_t references = 0, nodeReferences = 0, entries = 0, lengthChecks = 0;
    int64_t work = 0;
    for (const auto& node : model.nodes) {
        EXPECT_FALSE(node.unsafe) << node.name;
        references += node.refs.size();
        nodeReferences = std::max(nodeReferences, node.refs.size());
        work = std::max(work, node.work);
        entries = std::max(entries, node.entries.size());
        lengthChecks = std::max(lengthChecks, node.lengthChecks.size());
    }
    EXPECT_LE(16 * references, detail::kMaxReferences);
    EXPECT_LE(16 * nodeReferences, detail::kMaxNodeReferences);
    EXPECT_LE(16 * work, detail::kMaxEvaluationWork);
    EXPECT_LE(16 * entries, detail::kMaxEnumEntries);
    EXPECT_LE(16 * static_cast<size_t>(std::count(xml.begin(), xml.end(), '<')) / 2, detail::kMaxElements);
    EXPECT_LE(16 * lengthChecks, detail::kMaxLengthChecks);
}

} // namespace
