#pragma once

// The payloads handed out and not yet given back, with the device each belongs to. A payload pointer from a
// caller is looked up here before anything reads it, so a payload freed twice, or one never handed out, is
// refused instead of being dereferenced; and a payload being read cannot be given back (nor its device destroyed)
// until the read is over.

#include <genicam/CameraInterfaces.h>

#include <cstdint>
#include <vector>

namespace qelsdk {

class CDevice;

namespace PayloadRegistry {

void Add(VYKGENICAM::IImage* payload, CDevice* owner);
// True when the payload was registered (for that owner, unless owner is null) and is now removed. Waits while
// the payload is being read.
bool Remove(VYKGENICAM::IImage* payload, CDevice* owner = nullptr);
// The owner of a registered payload, or null.
CDevice* Owner(const void* payload);
// The frame id of a registered payload, read while it cannot be given back; false (and nothing read) for any
// other pointer.
bool FrameId(const void* payload, uint64_t& frameId);
// For an address inside the buffer of a registered payload: true, and `bytes` = the bytes from there to the end of
// what the payload's frame filled. False for any other address.
bool FilledBytesFrom(const void* address, uint64_t& bytes);
// How many payloads of the owner are out.
size_t Count(CDevice* owner);
// Removes every payload of the owner, once no read of them runs, and returns them.
std::vector<VYKGENICAM::IImage*> TakeAll(CDevice* owner);

// A read of one payload: while it lives, the payload stays registered and alive, and so does its owner (the
// owner's destruction gives its payloads back first). Empty for a pointer that is not a registered payload.
// Reads of one payload may run side by side; a thread must not give back a payload it is reading.
class Reading {
public:
    explicit Reading(const void* payload);
    ~Reading();
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    explicit operator bool() const { return m_image != nullptr; }
    VYKGENICAM::IImage* Image() const { return m_image; }
    // The device that handed the payload out; null for a payload registered without one.
    CDevice* Owner() const { return m_owner; }

private:
    VYKGENICAM::IImage* m_image = nullptr;
    CDevice* m_owner = nullptr;
};

} // namespace PayloadRegistry
} // namespace qelsdk
