#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <libssh2.h>

namespace qssh {

// The host keys recorded per address and port, in an OpenSSH known_hosts file ("host" for port 22, "[host]:port"
// otherwise) that only its owner may read or write (0600). Hashed entries of other tools are kept but not matched.
class KnownHosts {
public:
    enum class Verdict { Known, Recorded, Unknown, Changed, Error };

    static QString defaultFile();

    explicit KnownHosts(QString file = defaultFile()) : m_file(std::move(file)) {}
    void setFile(const QString& file) { m_file = file; }
    const QString& file() const { return m_file; }

    // Checks the key that the handshake of `session` presented. Unknown keys are recorded when trustOnFirstUse is
    // set (Recorded) and refused otherwise (Unknown). Any recorded key of that host and port that differs from the
    // presented one refuses it (Changed).
    Verdict check(LIBSSH2_SESSION* session, const QString& host, int port, bool trustOnFirstUse);
    // Removes every key recorded for the host and port; true when the file is consistent afterwards.
    bool forget(const QString& host, int port);

    static QByteArray hostPattern(const QString& host, int port);
    static QByteArray keyTypeName(int libssh2HostKeyType);

    // The file's lines as they are matched: one entry a line, blank lines left out.
    static QList<QByteArray> splitLines(const QByteArray& text);
    // What the lines say of a key presented for `pattern`: Known, Changed (the host has other keys) or Unknown.
    static Verdict lookUp(const QList<QByteArray>& lines, const QByteArray& pattern, const QByteArray& typeName,
                          const QByteArray& presented);
    // The lines without any entry of `pattern`.
    static QList<QByteArray> withoutHost(const QList<QByteArray>& lines, const QByteArray& pattern);

private:
    bool writeLines(const QList<QByteArray>& lines);
    QList<QByteArray> readLines(bool* ok) const;

    QString m_file;
};

} // namespace qssh
