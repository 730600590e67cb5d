// The receive path of the reader's TCP trigger server: a plan read from features the input sets (start, FTP-save
// and stop commands, their formats and fuzzy switches, a feedback command of an output server on the same port),
// then the rest of the input arriving in pieces on one connection. The actions must be the plan's and the
// connection's memory bounded.

#include "ChannelPlan.h"
#include "DeviceMemory.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

using namespace vykreadersim;

std::string take(const uint8_t*& p, size_t& left)
{
    if (left == 0)
        return {};
    const size_t n = std::min<size_t>(*p % 40, left - 1);
    std::string s(reinterpret_cast<const char*>(p + 1), n);
    p += 1 + n;
    left -= 1 + n;
    return s;
}

void setEntry(DeviceMemory& m, const char* name, bool second)
{
    const FeatureDef* f = findFeature(name);
    if (f && f->entryCount > 1)
        m.setIntValue(*f, f->entries[second ? 1 : 0].value);
}

void setFlag(DeviceMemory& m, const char* name, bool on)
{
    if (const FeatureDef* f = findFeature(name))
        m.setIntValue(*f, on ? 1 : 0);
}

void setText(DeviceMemory& m, const char* name, const std::string& text)
{
    if (const FeatureDef* f = findFeature(name))
        m.setStringValue(*f, text.substr(0, f->length - 1));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const uint8_t flags = data[0];
    const uint8_t* p = data + 1;
    size_t left = size - 1;
    DeviceMemory m; // the factory values
    setEntry(m, "InputTriggerMode", true);
    const FeatureDef* source = findFeature("InputTriggerSource");
    for (uint32_t i = 0; source && i < source->entryCount; ++i) {
        if (std::string(source->entries[i].name) == "TcpServer")
            m.setIntValue(*source, source->entries[i].value);
    }
    setEntry(m, "TriggerTcpServerCMDFormat", flags & 1);
    setFlag(m, "TriggerTcpServerCMDFuzzyMatching", flags & 2);
    setText(m, "TriggerTcpServerStartCMD", take(p, left));
    setText(m, "TriggerTcpServerStorageImageCMD", take(p, left));
    setEntry(m, "TriggerStopConfig1Condtion", false);
    if (flags & 4) {
        const FeatureDef* c = findFeature("TriggerStopConfig1Condtion");
        for (uint32_t i = 0; c && i < c->entryCount; ++i) {
            if (std::string(c->entries[i].name) == "StopCommand")
                m.setIntValue(*c, c->entries[i].value);
        }
    }
    setEntry(m, "TriggerStopConfig1TcpServerCMDFormat", flags & 8);
    setFlag(m, "TriggerStopConfig1TcpServerCMDFuzzyMatching", flags & 16);
    setText(m, "TriggerStopConfig1TcpServerStopCMD", take(p, left));
    setFlag(m, "TcpServer1Enable", flags & 32);
    setFlag(m, "TcpServer1ResponseEnable", true);
    setEntry(m, "TcpServer1CMDFormat", flags & 64);
    setText(m, "TcpServer1RecvCMD", take(p, left));
    setText(m, "TcpServer1ResponseCMD", take(p, left));

    const ChannelPlan plan = planChannels(m, 1355);
    const auto it = plan.tcpServers.find(1024);
    if (it == plan.tcpServers.end())
        return 0;
    const ChannelRoles& roles = it->second;
    CommandStream rx;
    rx.setPatterns(roles.patterns);
    while (left > 0) {
        const size_t n = std::min<size_t>(1 + *p % 200, left);
        for (const CommandAction& a : actionsIn(roles, rx, p, n)) {
            if (std::find(roles.actions.begin(), roles.actions.end(), a) == roles.actions.end())
                std::abort();
        }
        if (rx.held() > 2 * kMaxCommandBytes)
            std::abort();
        p += n;
        left -= n;
    }
    return 0;
}
