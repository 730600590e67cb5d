// The address checks on any text: the dotted-address reader must agree with the system's inet_pton, and the
// checks must hold their own rules.
#include "lxviewercore/Ipv4Text.h"

#include <lxviewercore/ICommonUtils.h>

#include <arpa/inet.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using LxViewer::ICommonUtils;
    std::string text(reinterpret_cast<const char*>(data), size);
    text = text.substr(0, text.find('\0')); // inet_pton reads a C string
    const QString qtext = QString::fromLatin1(text.data(), static_cast<int>(text.size()));

    in_addr reference{};
    const bool systemAccepts = inet_pton(AF_INET, text.c_str(), &reference) == 1;
    const auto ours = LxViewer::parseDottedIpv4(qtext);
    if (systemAccepts != ours.has_value() || (ours && *ours != ntohl(reference.s_addr)))
        __builtin_trap();

    if ((ICommonUtils::isIpValid(qtext) || ICommonUtils::isSubnetMaskValid(qtext)) && !ours)
        __builtin_trap();
    if (ICommonUtils::isIpValid(qtext) != ICommonUtils::isGatewayValid(qtext))
        __builtin_trap();
    // An address is in its own subnet under any valid mask.
    if (ICommonUtils::isIpValid(qtext) && !ICommonUtils::isSameSubnet(qtext, "255.255.255.0", qtext, "255.0.0.0"))
        __builtin_trap();
    return 0;
}
