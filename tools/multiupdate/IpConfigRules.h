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

// What the host field holds as the user types: a host number (digits), or the beginning of a dotted address, up to
// a whole one, typed or pasted by a user who writes the whole address.
bool isHostEntryText(const QString& text);
// The host number of a whole dotted address in the dialog's network (its three network fields, `network`); a null
// text for anything else: the field then keeps what the user typed.
QString hostOfAddress(const QString& text, const QStringList& network);
// Why the host field refuses `text`, translated; empty when it does not. While typing (`finished` false) only a
// number past 255 and an address whose network already differs are refused; at Enter or on leaving the field any
// text that is no number from 0 to 255.
QString hostEntryReason(const QString& text, const QStringList& network, bool finished);

// The settings the dialog sends, each in canonical dotted form.
struct NewAddress {
    QString ip, mask, gateway;
};
// Builds them from the four fields of each row; false when the host number is refused or a row does not make an
// IPv4 address.
bool buildNewAddress(const QStringList& ipFields, const QStringList& maskFields, const QStringList& gatewayFields,
                     NewAddress& out);

} // namespace multiupdate
