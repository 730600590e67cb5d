// Load time of GenICam descriptions and the speed of a full feature walk over an in-memory port.
//
// Descriptions: the one aravis's fake GigE Vision camera serves (a real description nobody here wrote),
// the virtual reader's (the largest at hand), a generated one with 2400 nodes shaped like a camera's, and any
// file named in QEL_GENAPI_BENCH_XML. The walk reads every readable feature with verify and ignore-cache, as
// the node access layer does; items/s is features per second.

#include <genapi/GenApi.h>

#include <vykreadersim/VirtualReader.h>

#include <arv.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace GenApi;

namespace {

class RamPort : public CPortImpl {
public:
    RamPort() : m_memory(1 << 20, 0) {}
    void Read(void* buffer, int64_t address, int64_t length) override
    {
        std::memcpy(buffer, m_memory.data() + (address & 0xfffff), static_cast<size_t>(length));
    }
    void Write(const void* buffer, int64_t address, int64_t length) override
    {
        std::memcpy(m_memory.data() + (address & 0xfffff), buffer, static_cast<size_t>(length));
    }

private:
    std::vector<uint8_t> m_memory;
};

std::string fakeCameraXml()
{
    ArvFakeCamera* camera = arv_fake_camera_new("BENCH");
    size_t size = 0;
    const char* xml = arv_fake_camera_get_genicam_xml(camera, &size);
    std::string text(xml ? xml : "", xml ? size : 0);
    g_object_unref(camera);
    return text;
}

// 150 groups of 16 nodes: per group a category, a selector-like enumeration, integers over registers with a formula
// maximum, a float over a converter, a string register and a command.
std::string syntheticXml()
{
    std::string nodes = "<Category Name=\"Root\">";
    const int groups = 150;
    for (int g = 0; g < groups; ++g)
        nodes += "<pFeature>Group" + std::to_string(g) + "</pFeature>";
    nodes += "</Category>\n";
    for (int g = 0; g < groups; ++g) {
        const std::string s = std::to_string(g);
        const unsigned base = 0x1000u + static_cast<unsigned>(g) * 0x100u;
        auto reg = [&](const std::string& name, unsigned offset) {
            return "<IntReg Name=\"" + name + "\"><Address>" + std::to_string(base + offset) +
                   "</Address><Length>4</Length><AccessMode>RW</AccessMode><pPort>Device</pPort>"
                   "<Sign>Unsigned</Sign><Endianess>BigEndian</Endianess></IntReg>\n";
        };
        nodes += "<Category Name=\"Group" + s + "\"><pFeature>Width" + s + "</pFeature><pFeature>Offset" + s +
                 "</pFeature><pFeature>Mode" + s + "</pFeature><pFeature>Gain" + s + "</pFeature><pFeature>Label" + s +
                 "</pFeature><pFeature>Start" + s + "</pFeature></Category>\n";
        nodes += reg("WidthReg" + s, 0) + reg("OffsetReg" + s, 4) + reg("ModeReg" + s, 8) + reg("GainRaw" + s, 12) +
                 reg("StartReg" + s, 16);
        nodes += "<IntSwissKnife Name=\"WidthMax" + s + "\"><pVariable Name=\"O\">OffsetReg" + s +
                 "</pVariable><Formula>4096-O</Formula></IntSwissKnife>\n";
        nodes += "<Integer Name=\"Width" + s + "\"><pValue>WidthReg" + s + "</pValue><Min>0</Min><pMax>WidthMax" + s +
                 "</pMax><Inc>1</Inc></Integer>\n";
        nodes += "<Integer Name=\"Offset" + s + "\"><pValue>OffsetReg" + s +
                 "</pValue><Min>0</Min><Max>1024</Max></Integer>\n";
        nodes +=
            "<Enumeration Name=\"Mode" + s +
            "\"><EnumEntry Name=\"Off\"><Value>0</Value></EnumEntry>"
            "<EnumEntry Name=\"On\"><Value>1</Value></EnumEntry><EnumEntry Name=\"Auto\"><Value>2</Value></EnumEntry>"
            "<pValue>ModeReg" +
            s + "</pValue><pSelected>Gain" + s + "</pSelected></Enumeration>\n";
        nodes += "<Converter Name=\"Gain" + s + "\"><pVariable Name=\"R\">GainRaw" + s +
                 "</pVariable><FormulaTo>FROM*100</FormulaTo><FormulaFrom>TO/100</FormulaFrom><pValue>GainRaw" + s +
                 "</pValue><Slope>Increasing</Slope></Converter>\n";
        nodes += "<StringReg Name=\"Label" + s + "\"><Address>" + std::to_string(base + 0x40) +
                 "</Address><Length>32</Length><AccessMode>RW</AccessMode><pPort>Device</pPort></StringReg>\n";
        nodes += "<Command Name=\"Start" + s + "\"><pValue>StartReg" + s +
                 "</pValue><CommandValue>1</CommandValue></Command>\n";
    }
    return R"(<?xml version="1.0" encoding="utf-8"?>
<RegisterDescription ModelName="Bench" VendorName="Qel" SchemaMajorVersion="1" SchemaMinorVersion="1"
 SchemaSubMinorVersion="0" MajorVersion="1" MinorVersion="0" SubMinorVersion="0" ProductGuid="0" VersionGuid="0"
 xmlns="http://www.genicam.org/GenApi/Version_1_1">
)" + nodes +
           "<Port Name=\"Device\"/>\n</RegisterDescription>\n";
}

const std::string& description(int which)
{
    static const std::string fake = fakeCameraXml();
    static const std::string synthetic = syntheticXml();
    static const std::string reader = vykreadersim::VirtualReader::genicamXml();
    static const std::string file = [] {
        const char* path = std::getenv("QEL_GENAPI_BENCH_XML");
        if (!path)
            return std::string();
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }();
    switch (which) {
    case 0:
        return fake;
    case 1:
        return synthetic;
    case 2:
        return reader;
    default:
        return file;
    }
}

const char* kNames[] = {"fake-camera", "synthetic-2400", "virtual-reader", "file"};

std::string descriptionName(int which)
{
    const char* path = std::getenv("QEL_GENAPI_BENCH_XML");
    return which == 3 && path ? path : kNames[which];
}

// Loads the description into `ref`; one the runtime refuses ends this benchmark with the description's name and the
// runtime's reason, and the others go on.
bool loadOrSkip(benchmark::State& state, CNodeMapRef& ref, const std::string& xml)
{
    const int which = static_cast<int>(state.range(0));
    if (xml.empty()) {
        state.SkipWithError("no description (set QEL_GENAPI_BENCH_XML)");
        return false;
    }
    std::string reason;
    try {
        ref._LoadXMLFromString(xml);
        return true;
    } catch (const GenICam::GenericException& e) {
        reason = e.GetDescription();
    } catch (const std::exception& e) {
        reason = e.what();
    }
    const std::string text = descriptionName(which) + " refused: " + reason;
    std::fprintf(stderr, "%s\n", text.c_str());
    state.SkipWithError(text.c_str());
    return false;
}

void BM_Load(benchmark::State& state)
{
    const std::string& xml = description(static_cast<int>(state.range(0)));
    {
        CNodeMapRef first;
        if (!loadOrSkip(state, first, xml))
            return;
    }
    uint32_t nodes = 0;
    for (auto _ : state) {
        CNodeMapRef ref;
        ref._LoadXMLFromString(xml);
        nodes = ref._GetNodeMap()->GetNumNodes();
        benchmark::DoNotOptimize(nodes);
    }
    state.SetLabel(std::string(kNames[state.range(0)]) + ", " + std::to_string(xml.size()) + " bytes, " +
                   std::to_string(nodes) + " nodes");
}

void BM_WalkReadable(benchmark::State& state)
{
    const std::string& xml = description(static_cast<int>(state.range(0)));
    CNodeMapRef ref;
    if (!loadOrSkip(state, ref, xml))
        return;
    RamPort port;
    ref._Connect(&port);
    NodeList_t nodes;
    ref._GetNodeMap()->GetNodes(nodes);
    std::vector<INode*> features;
    for (INode* node : nodes) {
        const EInterfaceType type = node->GetPrincipalInterfaceType();
        if (node->IsFeature() && type != intfICategory && type != intfICommand && IsReadable(node->GetAccessMode()))
            features.push_back(node);
    }
    int64_t read = 0;
    for (auto _ : state) {
        for (INode* node : features) {
            try {
                benchmark::DoNotOptimize(CValuePtr(node)->ToString(true, true));
                ++read;
            } catch (const GenICam::GenericException&) {
            }
        }
    }
    state.SetItemsProcessed(read);
    state.SetLabel(std::string(kNames[state.range(0)]) + ", " + std::to_string(features.size()) + " features");
}

} // namespace

BENCHMARK(BM_Load)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WalkReadable)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
