#pragma once

#include "gev/gev_status.h"

#include <cstdint>

// Finds the largest stream packet size (a whole IP packet, as SCPS0 counts it) for which the camera's test packet
// reaches the host: sizes lps_min + k x lps_inc (the step at least 4) up to the smaller of lps_max (20000 when 0)
// and the MTU of the adapter that leads to the camera. The size found is left programmed in SCPS0 with the
// do-not-fragment bit; `packetSize` is 0 when no size passed. After 5 s without an answer the search gives up:
// GEV_STATUS_TIMEOUT with 1500 programmed.
GEV_STATUS GEVTestFindMaxPacketSize(uint8_t camera, uint16_t* packetSize, uint16_t lps_min, uint16_t lps_max,
                                    uint16_t lps_inc);
