#pragma once

// A module's port seen from the GenICam runtime, the way a GenTL consumer connects its node maps: reads and
// writes go to the module's ReadPort and WritePort, failures become GenICam access exceptions.

#include "CommonBase.h"

#include <genapi/GenApi.h>

#include <string>

namespace gentltest {

class ModuleGenApiPort : public GenApi::CPortImpl {
public:
    explicit ModuleGenApiPort(GenTL::ICommonBase& module) : m_module(module) {}

    void Read(void* buffer, int64_t address, int64_t length) override;
    void Write(const void* buffer, int64_t address, int64_t length) override;

private:
    GenTL::ICommonBase& m_module;
};

// The module's description as a consumer fetches it: the "Local:" URL, then the block it names. Zipped files
// come back as they are stored; `zipped` tells.
std::string FetchLocalFile(GenTL::ICommonBase& module, bool* zipped = nullptr);

// Loads the module's description into `map` and connects it to `port` under the port node's name.
void LoadNodeMap(GenApi::CNodeMapRef& map, GenTL::ICommonBase& module, ModuleGenApiPort& port, const char* portName);

// Reads every readable value node; the names of the nodes that failed, with the reason.
std::vector<std::string> ReadEveryNode(GenApi::CNodeMapRef& map, int* read = nullptr);

} // namespace gentltest
