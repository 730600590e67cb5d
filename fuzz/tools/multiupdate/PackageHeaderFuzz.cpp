// An update package's bytes, whatever they hold: the values come out cleaned (no white space, a version beginning
// with "2" or none), a plain line in front changes nothing, and a stop line in front leaves the empty header.
#include "PackageHeader.h"

#include <cstdint>
#include <cstdlib>

using multiupdate::PackageHeader;

namespace {

void checkValue(const QString& value)
{
    for (const QChar c : value) {
        if (c.isSpace())
            std::abort();
    }
}

bool same(const PackageHeader& a, const PackageHeader& b)
{
    return a.platform == b.platform && a.binVersion == b.binVersion && a.hwVersion == b.hwVersion &&
           a.binEmmc == b.binEmmc && a.deviceType == b.deviceType && a.imageWidth == b.imageWidth &&
           a.imageHeight == b.imageHeight && a.isBarcodeScannerUpdate == b.isBarcodeScannerUpdate &&
           a.isSystemPackage == b.isSystemPackage;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const PackageHeader header = multiupdate::readPackageHeader(bytes);
    for (const QString* value : {&header.platform, &header.binVersion, &header.hwVersion, &header.binEmmc,
                                 &header.deviceType, &header.imageWidth, &header.imageHeight})
        checkValue(*value);
    if (!header.binVersion.isEmpty() && !header.binVersion.startsWith(QLatin1Char('2')))
        std::abort();

    if (!same(header, multiupdate::readPackageHeader(QByteArray("#!/bin/sh\n") + bytes)))
        std::abort();
    if (!same(PackageHeader{}, multiupdate::readPackageHeader(QByteArray("sync\n") + bytes)))
        std::abort();
    return 0;
}
