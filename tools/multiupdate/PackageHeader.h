#pragma once

#include <QByteArray>
#include <QString>

namespace multiupdate {

// The values and flags an update package names in its header, the lines before its first "sync" line.
struct PackageHeader {
    QString platform;
    QString binVersion;
    QString hwVersion;
    QString binEmmc;
    QString deviceType;
    QString imageWidth;
    QString imageHeight;
    bool isBarcodeScannerUpdate = false;
    bool isSystemPackage = false;
};

// Reads the header of the package at `path`; a file that cannot be opened gives the empty header. The file is
// read in pieces of bounded size: a payload without line feeds costs no more memory than a long header line.
PackageHeader readPackageHeader(const QString& path);
// The same over bytes already in memory (fuzzing, tests).
PackageHeader readPackageHeader(const QByteArray& bytes);

// A header value as the package writes it: every white space removed (Unicode's too, QChar::isSpace), then one
// double quote at each end.
QString cleanHeaderValue(const QByteArray& raw);

} // namespace multiupdate
