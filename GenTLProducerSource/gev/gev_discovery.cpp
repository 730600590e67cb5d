#include "gev/gev_discovery.h"

#include "gev/gev_socket.h"
#include "gev/gev_trace.h"
#include "gev/gvcp_packet.h"

#include "qelplatform/Adapters.h"
#include "qelplatform/DebugOutput.h"
#include "qelplatform/SocketUtil.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>

void DiscoveryTrace(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    GEVDebugLineV("SearchCameraLib->", format, args);
    va_end(args);
}

void EnumerateAdapters(std::vector<DiscoveryAdapter>& adapters)
{
    for (const auto& a : qelplatform::listAdapters()) {
        if (a.ip == 0)
            continue;
        const bool known = std::any_of(adapters.begin(), adapters.end(), [&](const DiscoveryAdapter& d) {
            return d.name == a.name && d.ip == a.ip && d.mask == a.mask;
        });
        if (!known)
            adapters.push_back(DiscoveryAdapter{a.name, a.ip, a.mask, -1});
    }
}

int OpenDiscoverySocket(uint32_t adapterIp)
{
    const int fd = GEVOpenSocket(adapterIp, 0, 1, 0, 0);
    // Every camera on the adapter answers the one broadcast at once, and the answers wait in this socket until
    // the search reads them: a default buffer holds some 160, and the kernel drops the rest. Room for a full list
    // (the kernel charges each answer a few KiB); where the system grants less, the search lists what it gets.
    constexpr int kAnswerRoom = GEV_MAX_DISCOVERY_RECORDS * 4096;
    if (fd >= 0)
        qelplatform::setReceiveBuffer(fd, kAnswerRoom);
    return fd;
}

void CloseDiscoverySocket(int socket)
{
    GEVCloseSocket(socket);
}

int SendDiscoveryCommand(uint32_t adapterIp)
{
    const int fd = OpenDiscoverySocket(adapterIp);
    if (fd < 0)
        return GEV_INVALID_SOCKET;
    uint8_t cmd[GVCP_HEADER_SIZE];
    const size_t len = BuildDiscoveryCmd(cmd, sizeof cmd);
    if (GEVSendTo(fd, cmd, len, 0xFFFFFFFFu, GVCP_PORT) != static_cast<long>(len)) {
        CloseDiscoverySocket(fd);
        return GEV_INVALID_SOCKET;
    }
    return fd;
}

void CollectDiscoveryAnswers(std::vector<DiscoveryAdapter>& adapters, std::vector<DiscoveryAnswer>& answers)
{
    std::vector<size_t> open;
    for (size_t i = 0; i < adapters.size(); ++i) {
        adapters[i].socket = SendDiscoveryCommand(adapters[i].ip);
        if (adapters[i].socket >= 0)
            open.push_back(i);
    }
    if (open.empty())
        return;
    if (open.size() > 64)
        open.resize(64);

    const int64_t start = GEVTickCount();
    std::vector<pollfd> fds(open.size());
    for (;;) {
        if (GEVTickCount() - start >= 1000)
            break;
        for (size_t k = 0; k < open.size(); ++k)
            fds[k] = pollfd{adapters[open[k]].socket, POLLIN, 0};
        const int ready = ::poll(fds.data(), fds.size(), 1000);
        if (ready <= 0)
            break;
        for (size_t k = 0; k < open.size(); ++k) {
            if (!(fds[k].revents & POLLIN))
                continue;
            uint8_t buffer[GVCP_MAX_DATAGRAM];
            // MSG_TRUNC reports the datagram's real length, so a longer one is not taken for a 256-byte answer.
            const ssize_t n = ::recv(fds[k].fd, buffer, sizeof buffer, MSG_DONTWAIT | MSG_TRUNC);
            if (n != static_cast<ssize_t>(GVCP_DISCOVERY_ACK_SIZE))
                continue;
            DiscoveryAnswer answer;
            std::memcpy(answer.data, buffer, GVCP_DISCOVERY_ACK_SIZE);
            answer.adapter = adapters[open[k]];
            answers.push_back(std::move(answer));
        }
    }
    for (auto& adapter : adapters) {
        CloseDiscoverySocket(adapter.socket);
        adapter.socket = -1;
    }
}

void RunDiscovery(std::vector<DiscoveryAnswer>& answers)
{
    std::vector<DiscoveryAdapter> adapters;
    EnumerateAdapters(adapters);
    CollectDiscoveryAnswers(adapters, answers);
}

bool IsRepeatOfListedCamera(const GEVDiscoveryList& list, const GEVDiscoveryParam& record)
{
    // A serial number and a MAC are only what an answer claims: a host at another address claiming a camera's must
    // not hide that camera, and cameras without a serial number are told apart by their MAC and address. Only the
    // same camera answering again on the same adapter address is dropped.
    const int count = std::min<int>(list.count, GEV_MAX_DISCOVERY_RECORDS);
    return std::any_of(list.records, list.records + count, [&](const GEVDiscoveryParam& known) {
        return known.AdapterIP == record.AdapterIP && known.IP == record.IP &&
               std::memcmp(known.MAC, record.MAC, sizeof known.MAC) == 0 &&
               std::strncmp(known.SN, record.SN, sizeof known.SN) == 0;
    });
}

int32_t SearchCamera(GEVDiscoveryList* list)
{
    if (!list)
        return 1;
    DiscoveryTrace("SearchCamera Enter begin");
    std::vector<DiscoveryAnswer> answers;
    RunDiscovery(answers);
    int added = 0;
    for (const auto& answer : answers) {
        DiscoveryTrace("SearchCamera loop search camera");
        GEVDiscoveryParam record;
        BuildDiscoveryRecord(answer.data, answer.adapter.ip, answer.adapter.mask, answer.adapter.name.c_str(), record);
        DiscoveryTrace("IP:%8x", record.IP);
        DiscoveryTrace("AdapterIP:%8x", record.AdapterIP);
        if (IsRepeatOfListedCamera(*list, record)) {
            DiscoveryTrace("SearchCamera find same Serial");
            continue;
        }
        if (list->count >= GEV_MAX_DISCOVERY_RECORDS)
            continue;
        list->records[list->count] = record;
        list->count = static_cast<uint8_t>(list->count + 1);
        ++added;
        DiscoveryTrace("adapter_name:%.260s", record.AdapterName);
        DiscoveryTrace("AdapterIP:%08x", record.AdapterIP);
        DiscoveryTrace("AdapterMask:%08x", record.AdapterMask);
        DiscoveryTrace("manuf:%.32s", record.Manufacturer);
        DiscoveryTrace("serial:%.16s", record.SN);
        DiscoveryTrace("IP:%08x", record.IP);
        char line[64];
        std::snprintf(line, sizeof line, "userdef_name:%.16s", record.UserDefinedName);
        qelplatform::OutputDebugString(line);
    }
    DiscoveryTrace("SearchCamera Enter end and camera counts:%d", list->count);
    return added + 1;
}
