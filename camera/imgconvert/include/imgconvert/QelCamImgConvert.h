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

// The bytes a grabbed image of the PFNC format covers from its first pixel: `height` rows of `width` pixels, each
// row but the last followed by `paddingX` bytes, packed formats to the last whole byte (the pixel size is the
// format code's bits 16-23). 0 for an empty image, a format code without a pixel size, or an extent beyond 64 bits.
QEL_C_EXPORT uint64_t QelCam_Img_ImageExtent(uint64_t format, uint64_t width, uint64_t height, uint64_t paddingX);

// As QelCam_Img_Convert and QelCam_Img_ConvertEx, for a source of which only `srcSize` bytes are there (the bytes
// a frame actually brought): an image whose extent is larger, or cannot be told, is refused (0) before anything
// is read or written.
QEL_C_EXPORT uint8_t QelCam_Img_ConvertWithin(uint64_t srcFormat, const void* src, uint64_t srcSize, uint64_t width,
                                              uint64_t height, uint64_t dstFormat, void* dst, uint8_t msbAlign);
QEL_C_EXPORT uint8_t QelCam_Img_ConvertExWithin(uint64_t srcFormat, const void* src, uint64_t srcSize, uint64_t width,
                                                uint64_t height, uint64_t dstFormat, void* dst, uint8_t msbAlign,
                                                int32_t demosaicMode);

// Upper bound of threads one conversion of a large image may use, the calling thread included. 0 restores the
// default (every processor the process may run on); 1 keeps all work on the calling thread. Returns the bound now
// in force. Results never depend on it.
QEL_C_EXPORT uint32_t QelCam_Img_SetMaxThreads(uint32_t threads);

using QelCamImgConvertFn = uint8_t (*)(uint64_t, const void*, uint64_t, uint64_t, uint64_t, void*, uint8_t);
using QelCamImgConvertExFn = uint8_t (*)(uint64_t, const void*, uint64_t, uint64_t, uint64_t, void*, uint8_t, int32_t);
