#pragma once

#include "gev/cancam_param.h"
#include "gev/gev_records.h"
#include "gev/gev_status.h"

#include <cstdint>

// The image ring: the slots through which assembled frames reach the producer's data-stream module. With
// announced buffers the consumer gives its own buffer addresses, takes frames by slot index and queues each slot
// again; without them the engine fills buffers of its own and the consumer takes each frame by copy.

// Builds the ring for the stream record's payload size and packets per frame: RingSlotCount slots, each on the
// announced buffer of the same index or on engine memory; every slot joins the free list. False (nothing left
// built) when the count is 0, exceeds the announced buffers, or memory runs out.
bool InitImageBuffer(grab_parameter& grab);
// Frees the ring and wakes getters waiting for a frame.
void FreeImageBuffer(grab_parameter& grab);
// Appends a finished frame to the deliver list and wakes a waiting getter.
void GEVDeliverFrame(grab_parameter& grab, image_buffer* entry);

// Copies a delivered frame into `out` (payload size bytes) the way GEVGetImageBuffer hands it out: padding
// removed, lines beyond the trailer's height zero-filled, never reading or writing beyond the payload size. May
// lower the entry's size y to the trailer's. Returns the bytes reported (the payload size). With a logger, the copy
// says what it did there, as the socket path's getter (a padding that does not fit only with bit 0x01 of the
// camera's debug mask).
uint32_t GvspCopyFrame(image_buffer& entry, uint32_t payloadSize, uint8_t* out, uint8_t debugMask,
                       LoggerWrapper* log = nullptr);

// Slot count (8 after open). 0 marks buffer-count-zero mode.
GEV_STATUS GEVSetBufferCount(uint8_t camera, uint16_t count);
GEV_STATUS GEVGetBufferCount(uint8_t camera, uint16_t* count);
// Announces one more buffer (of at least the payload size); buffers are used in call order, `index` is not read.
GEV_STATUS GEVSetRingBuffer(uint8_t camera, uint16_t index, uint64_t address);
// Forgets the announced buffers; refused (busy) while a running ring still writes into them.
GEV_STATUS GEVReleaseRingBuffer(uint8_t camera);
// Gives a slot handed out by GEVGetImageRingBuffer back to the engine. A slot index beyond the ring or a slot
// that is not handed out gives GEV_STATUS_INVALID_PARAMETER and changes nothing.
GEV_STATUS GEVQueueRingBuffer(uint8_t camera, uint16_t slot);
// Waits up to the image timeout for the next frame and hands out its slot; GEV_STATUS_IMAGE_INCOMPLETE for a
// frame that misses packets or its leader, GEV_STATUS_TIMEOUT when none came.
GEV_STATUS GEVGetImageRingBuffer(uint8_t camera, image_info* info, uint16_t* slot);
// Copies the next frame into `buffer` (payload size bytes), or into the engine's own buffer when null.
GEV_STATUS GEVGetImageBuffer(uint8_t camera, image_info* info, void* buffer);
GEV_STATUS get_image(uint8_t camera, image_info* info, void* buffer, uint32_t* size);
// The information of the last frame handed out.
GEV_STATUS get_image_header(uint8_t camera, image_info* info);
