/*
 * Hands out engine camera numbers from a shared slot table that is opened on the first claim.
 * Every function takes the mutex of the one per-process DeviceNumberTable, so the table, its name
 * and its open flag change together.
 */
#include "DeviceNumbers.h"

#include <qelplatform/SharedMemory.h>
#include <qelplatform/ProcessLifetime.h>

#include <mutex>

namespace GenTL {

namespace {

// One view of the table per process, shared by all interfaces; opened on the first claim.
struct DeviceNumberTable {
    std::mutex mutex;
    std::string name = "__GEVTLVYK_DEVICEID__";
    qelplatform::SharedSlotTable table;
    bool open = false;

    // A failed open leaves the flag false, so the next claim tries again.
    bool EnsureOpen()
    {
        if (!open)
            open = table.open(name, kMaxDeviceNumbers);
        return open;
    }
};

DeviceNumberTable& Table()
{
    // Devices closed while the process ends give their numbers back.
    static qelplatform::ProcessLifetime<DeviceNumberTable> table;
    return *table;
}

} // namespace

int32_t AllocateDeviceNumber(uint8_t* number)
{
    DeviceNumberTable& numbers = Table();
    std::lock_guard<std::mutex> lock(numbers.mutex);
    if (!number || !numbers.EnsureOpen())
        return -1;
    // The slot number itself is the camera number, so it must lie between 1 and kMaxDeviceNumbers;
    // 0 stays free to mean that no number is held.
    const int claimed = numbers.table.claim();
    if (claimed < 1 || claimed > kMaxDeviceNumbers)
        return -1;
    *number = static_cast<uint8_t>(claimed);
    return claimed;
}

bool ReleaseDeviceNumber(const uint8_t* number)
{
    if (!number || *number < 1 || *number > kMaxDeviceNumbers)
        return true;
    DeviceNumberTable& numbers = Table();
    std::lock_guard<std::mutex> lock(numbers.mutex);
    if (!numbers.open)
        return true;
    numbers.table.release(*number);
    return true;
}

// Closes the current table at once; the next claim opens the new name. Numbers claimed before the
// change belong to the old table, so set the name before claiming.
void SetDeviceNumberTableName(const std::string& name)
{
    DeviceNumberTable& numbers = Table();
    std::lock_guard<std::mutex> lock(numbers.mutex);
    if (numbers.open)
        numbers.table.close();
    numbers.open = false;
    numbers.name = name;
}

std::string GetDeviceNumberTableName()
{
    DeviceNumberTable& numbers = Table();
    std::lock_guard<std::mutex> lock(numbers.mutex);
    return numbers.name;
}

} // namespace GenTL
