#pragma once

#include "Cti.h"

#include <cstddef>
#include <cstdint>

namespace VYKGENICAM {

// The discovery record of the suite's GigE Vision producer (device information 1001).
constexpr size_t kGevDiscoveryRecordSize = 420;

// Fills the GigE Vision keys, the extended device identifier and the identity texts from the record.
void ApplyGevDiscoveryRecord(CCameraInfo* info, const uint8_t* record);

// The producer wrapper for producers whose file name holds "GEVTL": each camera's information also takes the
// producer's discovery record.
class CGevCti : public CCti {
public:
    using CCti::CCti;
    ~CGevCti() override;
    void FillCameraInfo(CCameraInfo* info, const std::string& deviceId) override;
};

} // namespace VYKGENICAM
