/*
 * Names pixel formats by their 32-bit codes, which the conversion code compares and takes apart.
 * Bits 16-23 hold the bits one pixel takes in memory, padding included, and the image extent is
 * computed from them. Formats of equal size can still differ in byte layout or channel order, so a
 * format has to be recognised by its whole code.
 */
#pragma once
// GenICam PFNC pixel format codes (plus the two legacy GigE Vision "Packed" mono codes and their Bayer kin) that
// the suite converts or names. One table for every module that handles pixel formats.

#include <cstdint>

namespace qel::pfnc {

// Mono
constexpr uint32_t Mono8 = 0x01080001;
constexpr uint32_t Mono8s = 0x01080002;
constexpr uint32_t Mono10 = 0x01100003;
// The three 10-bit forms differ in storage: Mono10 takes 16 bits per pixel (0x10), Mono10Packed 12
// (0x0C, two pixels in 3 bytes) and Mono10p 10 (0x0A, four pixels in 5 bytes).
constexpr uint32_t Mono10Packed = 0x010C0004;
constexpr uint32_t Mono12 = 0x01100005;
constexpr uint32_t Mono12Packed = 0x010C0006;
constexpr uint32_t Mono14 = 0x01100025;
constexpr uint32_t Mono16 = 0x01100007;
constexpr uint32_t Mono10p = 0x010A0046;
// Same pixel size as Mono12Packed, 12 bits, but the bits are ordered differently within the 3
// bytes, so the two need different unpackers.
constexpr uint32_t Mono12p = 0x010C0047;
constexpr uint32_t Mono14p = 0x010E0104;

// Bayer
constexpr uint32_t BayerGR8 = 0x01080008;
constexpr uint32_t BayerRG8 = 0x01080009;
constexpr uint32_t BayerGB8 = 0x0108000A;
constexpr uint32_t BayerBG8 = 0x0108000B;
constexpr uint32_t BayerGR10 = 0x0110000C;
constexpr uint32_t BayerRG10 = 0x0110000D;
constexpr uint32_t BayerGB10 = 0x0110000E;
constexpr uint32_t BayerBG10 = 0x0110000F;
constexpr uint32_t BayerGR12 = 0x01100010;
constexpr uint32_t BayerRG12 = 0x01100011;
constexpr uint32_t BayerGB12 = 0x01100012;
constexpr uint32_t BayerBG12 = 0x01100013;
// The phases run BG, GB, GR, RG here but GR, RG, GB, BG in the 8-, 10-, 12- and 16-bit blocks. The
// phase therefore can't be worked out from the low bits of a code; it takes a lookup by code.
constexpr uint32_t BayerBG14 = 0x0110010C;
constexpr uint32_t BayerGB14 = 0x0110010D;
constexpr uint32_t BayerGR14 = 0x0110010E;
constexpr uint32_t BayerRG14 = 0x0110010F;
constexpr uint32_t BayerGR16 = 0x0110002E;
constexpr uint32_t BayerRG16 = 0x0110002F;
constexpr uint32_t BayerGB16 = 0x01100030;
constexpr uint32_t BayerBG16 = 0x01100031;
constexpr uint32_t BayerGR10Packed = 0x010C0026;
constexpr uint32_t BayerRG10Packed = 0x010C0027;
constexpr uint32_t BayerGB10Packed = 0x010C0028;
constexpr uint32_t BayerBG10Packed = 0x010C0029;
constexpr uint32_t BayerGR12Packed = 0x010C002A;
constexpr uint32_t BayerRG12Packed = 0x010C002B;
constexpr uint32_t BayerGB12Packed = 0x010C002C;
constexpr uint32_t BayerBG12Packed = 0x010C002D;
// The 10p and 12p codes interleave: even low bytes 0x52 to 0x58 are 10-bit, odd ones 0x53 to 0x59
// are 12-bit.
constexpr uint32_t BayerBG10p = 0x010A0052;
constexpr uint32_t BayerGB10p = 0x010A0054;
constexpr uint32_t BayerGR10p = 0x010A0056;
constexpr uint32_t BayerRG10p = 0x010A0058;
constexpr uint32_t BayerBG12p = 0x010C0053;
constexpr uint32_t BayerGB12p = 0x010C0055;
constexpr uint32_t BayerGR12p = 0x010C0057;
constexpr uint32_t BayerRG12p = 0x010C0059;
constexpr uint32_t BayerBG14p = 0x010E0108;
constexpr uint32_t BayerGB14p = 0x010E0109;
constexpr uint32_t BayerGR14p = 0x010E010A;
constexpr uint32_t BayerRG14p = 0x010E010B;

// RGB and BGR
constexpr uint32_t RGB8 = 0x02180014;
constexpr uint32_t BGR8 = 0x02180015;
constexpr uint32_t RGBa8 = 0x02200016;
constexpr uint32_t BGRa8 = 0x02200017;
// Unpacked channels above 8 bits take a whole word each, so 10, 12, 14 and 16 bits all give 3 x 16
// = 48 bits (0x30). The packed form below takes 3 x 10 = 30 (0x1E).
constexpr uint32_t RGB10 = 0x02300018;
constexpr uint32_t BGR10 = 0x02300019;
constexpr uint32_t RGB12 = 0x0230001A;
constexpr uint32_t BGR12 = 0x0230001B;
constexpr uint32_t RGB14 = 0x0230005E;
constexpr uint32_t BGR14 = 0x0230004A;
constexpr uint32_t RGB16 = 0x02300033;
constexpr uint32_t BGR16 = 0x0230004B;
constexpr uint32_t RGB10p = 0x021E005C;
constexpr uint32_t BGR10p = 0x021E0048;
constexpr uint32_t RGB12p = 0x0224005D;
constexpr uint32_t BGR12p = 0x02240049;
constexpr uint32_t RGB565p = 0x02100035;
constexpr uint32_t BGR565p = 0x02100036;

// YUV and YCbCr
constexpr uint32_t YUV411_8_UYYVYY = 0x020C001E;
constexpr uint32_t YUV422_8_UYVY = 0x0210001F;
constexpr uint32_t YUV422_8 = 0x02100032;
constexpr uint32_t YUV8_UYV = 0x02180020;
constexpr uint32_t YCbCr8_CbYCr = 0x0218003A;
constexpr uint32_t YCbCr422_8 = 0x0210003B;
constexpr uint32_t YCbCr411_8_CbYYCrYY = 0x020C003C;
constexpr uint32_t YCbCr422_8_CbYCrY = 0x02100043;
constexpr uint32_t YCbCr601_8_CbYCr = 0x0218003D;
constexpr uint32_t YCbCr601_422_8 = 0x0210003E;
constexpr uint32_t YCbCr601_411_8_CbYYCrYY = 0x020C003F;
constexpr uint32_t YCbCr601_422_8_CbYCrY = 0x02100044;
constexpr uint32_t YCbCr709_8_CbYCr = 0x02180040;
constexpr uint32_t YCbCr709_422_8 = 0x02100041;
constexpr uint32_t YCbCr709_411_8_CbYYCrYY = 0x020C0042;
constexpr uint32_t YCbCr709_422_8_CbYCrY = 0x02100045;
constexpr uint32_t YCbCr2020_8_CbYCr = 0x021800F4;
constexpr uint32_t YCbCr2020_411_8_CbYYCrYY = 0x020C00F9;
constexpr uint32_t YCbCr2020_422_8 = 0x021000FA;
constexpr uint32_t YCbCr2020_422_8_CbYCrY = 0x021000FB;

} // namespace qel::pfnc
