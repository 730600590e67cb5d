/*
 * Turns address words into text, lists and probes candidate addresses, and judges the dialog's
 * three address fields. The functions keep no state between calls. For an automatic address,
 * autoIpCandidates works on host-order numbers and yields texts, which firstFreeAddress then
 * passes to the caller's probe on several threads. checkIpFields works on texts throughout and
 * leaves their parsing to ICommonUtils.
 */
#include "devices/IpAddressRules.h"

#include <lxviewercore/ICommonUtils.h>

#include <algorithm>
#include <future>
#include <vector>

using LxViewer::ICommonUtils;

namespace ipaddr {

// For example 0x0100A8C0 has 0xC0 in its lowest byte and reads 192.168.0.1.
QString dottedFromNetworkWord(uint32_t word)
{
    // The first octet is the word's least significant byte.
    return QStringLiteral("%1.%2.%3.%4")
        .arg(word & 0xFF)
        .arg((word >> 8) & 0xFF)
        .arg((word >> 16) & 0xFF)
        .arg((word >> 24) & 0xFF);
}

QString dotted(uint32_t host)
{
    return QStringLiteral("%1.%2.%3.%4")
        .arg((host >> 24) & 0xFF)
        .arg((host >> 16) & 0xFF)
        .arg((host >> 8) & 0xFF)
        .arg(host & 0xFF);
}

QStringList autoIpCandidates(uint32_t adapterIp, uint32_t adapterMask, int limit)
{
    QStringList candidates;
    const uint32_t hostBits = ~adapterMask;
    const bool contiguous = (hostBits & (hostBits + 1)) == 0;
    if (adapterIp == 0 || !contiguous || hostBits < 3)
        return candidates;
    const uint32_t network = adapterIp & adapterMask;
    const uint32_t broadcast = network | hostBits;
    for (uint32_t host = network + 1; host < broadcast && candidates.size() < limit; ++host) {
        if (host != adapterIp)
            candidates << dotted(host);
    }
    return candidates;
}

QString firstFreeAddress(const QStringList& candidates, const std::function<bool(const QString&)>& inUse, int batch)
{
    // A batch of zero would never advance the loop below.
    batch = std::max(1, batch);
    for (int start = 0; start < candidates.size(); start += batch) {
        const int end = std::min<int>(candidates.size(), start + batch);
        std::vector<std::future<bool>> answers;
        answers.reserve(end - start);
        // The async policy is named because the default one may put a probe off until get(), which
        // would make the probes run one after another.
        for (int i = start; i < end; ++i)
            answers.push_back(std::async(std::launch::async, inUse, candidates.at(i)));
        int firstFree = -1;
        for (int i = start; i < end; ++i) {
            // every answer is awaited, so no probe outlives the call
            bool used = true;
            try {
                used = answers[i - start].get();
            } catch (...) {
                used = true; // a probe that fails says nothing: do not offer the address
            }
            if (!used && firstFree < 0)
                firstFree = i;
        }
        if (firstFree >= 0)
            return candidates.at(firstFree);
    }
    return QString();
}

IpFieldCheck checkIpFields(const QString& ip, const QString& mask, const QString& gateway, const QString& adapterIp,
                           const QString& adapterMask)
{
    // The three texts are checked independently, so several bad fields are marked in one pass. The
    // comparisons between them wait until all are well formed.
    IpFieldCheck check;
    bool bad = false;
    if (ip == adapterIp) {
        check.ip = {FieldState::Error, QT_TRANSLATE_NOOP("IpConfigWidget", "IP conflict.")};
        bad = true;
    } else if (!ICommonUtils::isIpValid(ip)) {
        check.ip = {FieldState::Error, QT_TRANSLATE_NOOP("IpConfigWidget", "Check the validity of the IP address.")};
        bad = true;
    }
    if (!ICommonUtils::isSubnetMaskValid(mask)) {
        check.mask = {FieldState::Error,
                      QT_TRANSLATE_NOOP("IpConfigWidget", "Check the validity of the Subnet Mask.")};
        bad = true;
    }
    if (!ICommonUtils::isGatewayValid(gateway)) {
        check.gateway = {FieldState::Error,
                         QT_TRANSLATE_NOOP("IpConfigWidget", "Check the validity of the Default Gateway.")};
        bad = true;
    }
    if (bad)
        return check;

    check.reachableKnown = true;
    check.reachable = false;
    // A differing mask is just a warning and does not keep the user from confirming.
    if (mask != adapterMask)
        check.mask = {FieldState::Warning,
                      QT_TRANSLATE_NOOP("IpConfigWidget", "Device Subnet Mask does not match NIC Subnet Mask.")};
    if (!ICommonUtils::isSameSubnet(ip, mask, gateway, mask)) {
        check.ip = {FieldState::Error,
                    QT_TRANSLATE_NOOP("IpConfigWidget", "Device IP Address does not match Device Gateway.")};
        check.gateway = {FieldState::Error,
                         QT_TRANSLATE_NOOP("IpConfigWidget", "Device Gateway does not match Device IP Address.")};
        return check;
    }
    // From here on the setting may be written. Being unreachable from the adapter gives warnings,
    // and reachable stays false so that the dialog can ask before writing.
    check.confirmEnabled = true;
    if (ICommonUtils::isSameSubnet(ip, mask, adapterIp, adapterMask)) {
        check.reachable = true;
    } else {
        check.ip = {FieldState::Warning,
                    QT_TRANSLATE_NOOP("IpConfigWidget", "This IP is unreachable. Confirm to continue?")};
        check.gateway = {FieldState::Warning,
                         QT_TRANSLATE_NOOP("IpConfigWidget", "Current gateway is unreachable. Confirm to continue?")};
    }
    return check;
}

} // namespace ipaddr
