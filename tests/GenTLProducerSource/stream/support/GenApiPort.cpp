/*
 * Lets GenApi node maps run on a producer module: the port adapter turns node reads and writes
 * into the module's port calls, and the helpers fetch the description through the module's own
 * URL, load it into a map and read its nodes. LoadNodeMap has to come before ReadEveryNode, which
 * needs a connected map.
 */
#include "GenApiPort.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace gentltest {

void ModuleGenApiPort::Read(void* buffer, int64_t address, int64_t length)
{
    size_t size = static_cast<size_t>(length);
    int64_t result = 0;
    try {
        result = m_module.ReadPort(static_cast<uint64_t>(address), buffer, &size);
    } catch (const std::exception& e) {
        throw GenICam::AccessException(e.what());
    }
    // Both a thrown error and a negative result reach GenApi as its own exception type; a result
    // of -5 reads as "status 5".
    if (result < 0)
        throw GenICam::AccessException(("read failed with status " + std::to_string(-result)).c_str());
}

void ModuleGenApiPort::Write(const void* buffer, int64_t address, int64_t length)
{
    size_t size = static_cast<size_t>(length);
    int64_t result = 0;
    try {
        result = m_module.WritePort(static_cast<uint64_t>(address), buffer, &size);
    } catch (const std::exception& e) {
        throw GenICam::AccessException(e.what());
    }
    if (result < 0)
        throw GenICam::AccessException(("write failed with status " + std::to_string(-result)).c_str());
}

std::string FetchLocalFile(GenTL::ICommonBase& module, bool* zipped)
{
    size_t size = 0;
    // The first call only asks for the length, the second fills the string.
    module.GetPortURL(nullptr, &size);
    std::string url(size, '\0');
    module.GetPortURL(url.data(), &size);
    char file[128] = {};
    unsigned long long address = 0;
    unsigned long long length = 0;
    // Both numbers are hexadecimal without a prefix: "Local:reader.zip;10000;4000" means 0x4000
    // bytes at 0x10000. The width of 127 leaves room for the terminator in file.
    EXPECT_EQ(std::sscanf(url.c_str(), "Local:%127[^;];%llx;%llx", file, &address, &length), 3) << url;
    std::string block(static_cast<size_t>(length), '\0');
    size_t blockSize = block.size();
    EXPECT_GE(module.ReadPort(address, block.data(), &blockSize), 0);
    const std::string name = file;
    const bool zip =
        name.size() > 4 && (name.substr(name.size() - 4) == ".zip" || name.substr(name.size() - 4) == ".ZIP");
    if (zipped)
        *zipped = zip;
    // An archive may hold zero bytes anywhere, so it is returned whole; plain XML ends at its
    // first zero.
    return zip ? block : block.substr(0, block.find('\0'));
}

void LoadNodeMap(GenApi::CNodeMapRef& map, GenTL::ICommonBase& module, ModuleGenApiPort& port, const char* portName)
{
    bool zipped = false;
    const std::string file = FetchLocalFile(module, &zipped);
    if (zipped)
        map._LoadXMLFromZIPData(file.data(), file.size());
    else
        map._LoadXMLFromString(file);
    // The map keeps using the port after this call, so the port must outlive it.
    ASSERT_TRUE(map._Connect(&port, portName));
}

std::vector<std::string> ReadEveryNode(GenApi::CNodeMapRef& map, int* read)
{
    std::vector<std::string> failures;
    int count = 0;
    GenApi::NodeList_t nodes;
    map._GetNodeMap()->GetNodes(nodes);
    for (GenApi::INode* node : nodes) {
        auto* value = dynamic_cast<GenApi::IValue*>(node);
        // Commands are left out along with nodes that have no value.
        if (!value || node->GetPrincipalInterfaceType() == GenApi::intfICommand)
            continue;
        // One node's failure is noted and the loop goes on, so a single run lists them all. Asking
        // for the access mode is inside the try because it can itself read registers.
        try {
            const GenApi::EAccessMode mode = value->GetAccessMode();
            if (!GenApi::IsAvailable(mode) || !GenApi::IsReadable(mode))
                continue;
            (void)value->ToString(false, true);
            // Reached only after a successful read, so failed and unreadable nodes are not in the
            // count.
            ++count;
        } catch (const std::exception& e) {
            failures.push_back(std::string(node->GetName()) + ": " + e.what());
        }
    }
    if (read)
        *read = count;
    return failures;
}

} // namespace gentltest
