#pragma once

#include <qel/Export.h>

#include <QString>

namespace LxViewer {

// Checks on dotted IPv4 settings, made before a reader's network configuration is changed.
class QEL_EXPORT ICommonUtils {
public:
    ICommonUtils() = delete;

    // An address that may be given to a host: four decimal parts 0-255 without leading zeros, not in 0.0.0.0/8,
    // loopback, multicast or the reserved range above.
    static bool isIpValid(const QString& ip);
    // A contiguous mask of 1 to 30 bits.
    static bool isSubnetMaskValid(const QString& mask);
    // A host address as for isIpValid.
    static bool isGatewayValid(const QString& gateway);
    // Both addresses lie in one subnet under both masks (with equal masks: the covered parts are equal). False
    // when any text is not an address or a mask.
    static bool isSameSubnet(const QString& ipA, const QString& maskA, const QString& ipB, const QString& maskB);
    // True when some host already uses the address (one of this PC's own, or one that answers on the network).
    // Blocks for up to about a second; call it from a worker thread.
    static bool isIpConflict(const QString& ip);
};

} // namespace LxViewer
