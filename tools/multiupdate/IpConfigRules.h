#pragma once

#include <QString>
#include <QStringList>

namespace multiupdate {

// The adapter address up to and including its last ".", followed by "1" ("1" alone without a dot): the default
// gateway, and the source of the network part the dialog shows.
QString prefillAddress(const QString& adapterIp);

// The host number typed into the last address field: one to three digits reading 1 to 254; -1 for anything
// else ("", "0", "00", "255", "12.").
int hostNumber(const QString& text);

// The settings the dialog sends, each in canonical dotted form.
struct NewAddress {
    QString ip, mask, gateway;
};
// Builds them from the four fields of each row; false when the host number is refused or a row does not make an
// IPv4 address.
bool buildNewAddress(const QStringList& ipFields, const QStringList& maskFields, const QStringList& gatewayFields,
                     NewAddress& out);

} // namespace multiupdate
