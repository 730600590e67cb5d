#pragma once

// The payloads handed out and not yet given back, with the device each belongs to. A payload pointer from a
// caller is looked up here before anything reads it, so a payload freed twice, or one never handed out, is
// refused instead of being dereferenced.

#include <genicam/CameraInterfaces.h>

#include <cstdint>
#include <vector>

namespace qelsdk {

class CDevice;

namespace PayloadRegistry {

void Add(VYKGENICAM::IImage* payload, CDevice* owner);
// True when the payload was registered (for that owner, unless owner is null) and is now removed.
bool Remove(VYKGENICAM::IImage* payload, CDevice* owner = nullptr);
// The owner of a registered payload, or null.
CDevice* Owner(const void* payload);
// The frame id of a registered payload, read while it cannot be given back; false (and nothing read) for any
// other pointer.
bool FrameId(const void* payload, uint64_t& frameId);
// How many payloads of the owner are out.
size_t Count(CDevice* owner);
// Removes every payload of the owner and returns them.
std::vector<VYKGENICAM::IImage*> TakeAll(CDevice* owner);

} // namespace PayloadRegistry
} // namespace qelsdk
