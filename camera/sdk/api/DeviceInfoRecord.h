#pragma once

// The device-info record of the camera API, written from the consumer's information of one discovered device,
// and the text forms it shares with the IP change.

#include <QelCamDefines.h>
#include <genicam/CameraInterfaces.h>

#include <cstdint>
#include <string>

namespace qelsdk {

// Writes tlType, devType, devId and the transport block of the record; bytes a block does not write keep what the
// record held.
void FillDeviceRecord(_QEL_DEVICE_INFO_& record, VYKGENICAM::ICameraInfo& info);

// 2 (2D) unless the model name begins with one of the 3D series prefixes.
int32_t DeviceTypeOfModel(const char* modelName);
// The record's access-status character for a GenTL access status.
char AccessStatusChar(int32_t accessStatus);

// "a.b.c.d" (each part one to three digits, at most 255) as a value whose lowest byte is a; 0 for anything else.
uint32_t IpTextToUint32(const char* text);
// Six hexadecimal groups of one or two digits separated by ':'; nothing is written for anything else.
void MacTextToBytes(uint8_t* dest, const char* text);
// The dotted form of a value whose lowest byte is the first octet.
std::string Uint32ToIpText(uint32_t value);
// A decimal text read as C's atoi reads it, on 64 bits: blanks, a sign, digits; 0 without digits.
int64_t DecimalTextToInt64(const char* text);

// The model and transport texts of QelCam_CreateDevice's call line.
std::string RecordModelText(const _QEL_DEVICE_INFO_& record);
const char* TransportShortName(uint32_t tlType);

} // namespace qelsdk
