#pragma once

// Engine camera numbers (1 to 50), unique across the processes of the user on this host while claimed. The
// claims live in a shared table "__GEVTLVYK_DEVICEID__" (per user, mode 0600); a claim is made under the
// table's cross-process lock, and the numbers of a process that died are free again.

#include <cstdint>
#include <string>

namespace GenTL {

constexpr int kMaxDeviceNumbers = 50;

// Claims the lowest free number, writes it to *number and returns it; -1 (number unchanged) when none is free
// or the table cannot be opened.
int32_t AllocateDeviceNumber(uint8_t* number);
// Gives a number of this process back; 0 (none held) and numbers this process does not hold are left alone.
bool ReleaseDeviceNumber(const uint8_t* number);

// Name of the shared table; tests use their own so that they do not take numbers from each other.
void SetDeviceNumberTableName(const std::string& name);
std::string GetDeviceNumberTableName();

} // namespace GenTL
