#pragma once

#include "gev/gev_records.h"

#include <qel/Export.h>

#include <cstdint>
#include <string>
#include <vector>

// GVCP discovery over every IPv4 address of every adapter: one DISCOVERY_CMD broadcast per address, answers
// collected until a second passes without one.

struct DiscoveryAdapter {
    std::string name;
    uint32_t ip = 0;
    uint32_t mask = 0;
    int socket = -1;
};

struct DiscoveryAnswer {
    uint8_t data[256];
    DiscoveryAdapter adapter;
};

void EnumerateAdapters(std::vector<DiscoveryAdapter>& adapters);
int OpenDiscoverySocket(uint32_t adapterIp);
int SendDiscoveryCommand(uint32_t adapterIp);
void CollectDiscoveryAnswers(std::vector<DiscoveryAdapter>& adapters, std::vector<DiscoveryAnswer>& answers);
void RunDiscovery(std::vector<DiscoveryAnswer>& answers);
void CloseDiscoverySocket(int socket);
void DiscoveryTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Whether the list already holds this camera as seen on this adapter address: the same serial number, MAC and
// camera address.
bool IsRepeatOfListedCamera(const GEVDiscoveryList& list, const GEVDiscoveryParam& record);
// Appends one record per distinct answer (a repeat of a listed camera on the same adapter address counts once) to
// the caller's list, whose count byte must be 0, and returns the number of records added plus one.
QEL_C_EXPORT int32_t SearchCamera(GEVDiscoveryList* list);
