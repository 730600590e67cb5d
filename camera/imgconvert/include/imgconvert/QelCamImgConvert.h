#pragma once
// Entry points of QelCamImgConvert: one grabbed buffer of a PFNC pixel format becomes a Mono8, Mono8s, Mono16,
// RGB8, BGR8, RGB16 or BGR16 image in memory the caller supplies and sizes. Every caller (camera SDK, GenTL
// consumer, viewers) includes this header, so the argument widths below are the ones all of them use.

#include <qel/Export.h>

#include <cstdint>

// Returns 1 on success and 0 on failure (nothing is written to dst then). An RGB8 or RGB16 target is delivered
// blue-first (as BGR8 or BGR16); Bayer sources are interpolated bilinearly.
QEL_C_EXPORT uint8_t QelCam_Img_Convert(uint64_t srcFormat, const void* src, uint64_t width, uint64_t height,
                                        uint64_t dstFormat, void* dst, uint8_t msbAlign);

// As QelCam_Img_Convert, with the target's channel order kept and the Bayer interpolation chosen by
// demosaicMode: 1 gradient-directed green, 2 gradient-directed green and diagonal red/blue, anything else bilinear.
QEL_C_EXPORT uint8_t QelCam_Img_ConvertEx(uint64_t srcFormat, const void* src, uint64_t width, uint64_t height,
                                          uint64_t dstFormat, void* dst, uint8_t msbAlign, int32_t demosaicMode);

// Upper bound of threads one conversion of a large image may use, the calling thread included. 0 restores the
// default (every processor the process may run on); 1 keeps all work on the calling thread. Returns the bound now
// in force. Results never depend on it.
QEL_C_EXPORT uint32_t QelCam_Img_SetMaxThreads(uint32_t threads);

using QelCamImgConvertFn = uint8_t (*)(uint64_t, const void*, uint64_t, uint64_t, uint64_t, void*, uint8_t);
using QelCamImgConvertExFn = uint8_t (*)(uint64_t, const void*, uint64_t, uint64_t, uint64_t, void*, uint8_t, int32_t);
