/*
 * Encrypts secrets with AES-256-GCM under a key file of the user, and decrypts them again. The
 * stored text is a prefix followed by the base64 form of nonce, ciphertext and tag. The purpose is
 * authenticated but not stored, so both directions must be given the same one. Encrypting makes
 * the key file on first use, decrypting only reads it, and a failure in either gives an empty
 * string.
 */
#include "lxtool/SecretProtection.h"

#include <QByteArray>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lxtool {

namespace {

constexpr int kKeySize = 32;
constexpr int kNonceSize = 12;
constexpr int kTagSize = 16;
const QString kPrefix = QStringLiteral("enc1:");

bool readKey(const QByteArray& path, unsigned char* key)
{
    int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    // Asks for one byte more than a key has, so that a file that is too long is turned down like
    // one that is too short.
    ssize_t n = ::read(fd, key, kKeySize + 1);
    ::close(fd);
    return n == kKeySize;
}

// The user's key; made on first use when `create` is set. The file appears whole or not at all (written under a
// temporary name and linked), so a second process never reads half a key.
bool userKey(unsigned char* key, bool create)
{
    const QByteArray path = QFile::encodeName(secretKeyPath());
    if (readKey(path, key))
        return true;
    if (!create)
        return false;
    const QString folder = QFileInfo(secretKeyPath()).absolutePath();
    if (!QDir().mkpath(folder))
        return false;
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    if (RAND_bytes(key, kKeySize) != 1)
        return false;
    // The thread id keeps concurrent makers off each other's temporary file; with O_EXCL an
    // existing file of that name makes the open fail.
    const QByteArray temporary = path + ".tmp" + QByteArray::number(static_cast<int>(::gettid()));
    int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return false;
    // The bytes are synced before the link gives them their final name.
    const bool written = ::write(fd, key, kKeySize) == kKeySize && ::fsync(fd) == 0;
    ::close(fd);
    // Unlike rename, link fails with EEXIST when the key is already there, so a key that may have
    // encrypted secrets is not replaced. The loser of such a race reads the winner's key over its
    // own random bytes.
    const bool linked = written && ::link(temporary.constData(), path.constData()) == 0;
    // Saved here because unlink may change errno.
    const int linkError = errno;
    ::unlink(temporary.constData());
    if (linked)
        return true;
    return written && linkError == EEXIST && readKey(path, key); // another process made it first
}

} // namespace

QString secretKeyPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/VykReaderSuite/secret.key";
}

QString protectSecret(const QString& plain, const QString& purpose)
{
    // An empty secret stays empty and makes no key file.
    if (plain.isEmpty())
        return QString();
    unsigned char key[kKeySize];
    if (!userKey(key, true)) {
        qDebug() << "[SecretProtection] no key at" << secretKeyPath() << "- the secret is not stored";
        return QString();
    }
    const QByteArray text = plain.toUtf8();
    const QByteArray aad = purpose.toUtf8();
    // One buffer holds all three parts. GCM ciphertext is as long as its text, so a secret of 10
    // bytes takes 12 + 10 + 16 = 38.
    QByteArray out(kNonceSize + text.size() + kTagSize, '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    auto* cipher = nonce + kNonceSize;
    // Each call needs a fresh nonce: using one twice under the same key breaks GCM.
    bool ok = RAND_bytes(nonce, kNonceSize) == 1;
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    // The update without an output buffer feeds in the purpose as additional authenticated data,
    // which has to come before the text. The tag can be fetched only after the final step.
    ok = ok && ctx && EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
         EVP_EncryptUpdate(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(aad.constData()),
                           aad.size()) == 1 &&
         EVP_EncryptUpdate(ctx, cipher, &length, reinterpret_cast<const unsigned char*>(text.constData()),
                           text.size()) == 1 &&
         EVP_EncryptFinal_ex(ctx, cipher + length, &length) == 1 &&
         EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, kTagSize, cipher + text.size()) == 1;
    EVP_CIPHER_CTX_free(ctx);
    OPENSSL_cleanse(key, sizeof key);
    return ok ? kPrefix + QString::fromLatin1(out.toBase64()) : QString();
}

QString unprotectSecret(const QString& stored, const QString& purpose, bool* wasProtected)
{
    const bool protectedForm = stored.startsWith(kPrefix);
    if (wasProtected)
        *wasProtected = protectedForm;
    // Text without the prefix is handed back unchanged; wasProtected lets the caller tell the two
    // cases apart.
    if (!protectedForm)
        return stored;
    const QByteArray raw =
        QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    unsigned char key[kKeySize];
    // The size check keeps cipherSize from going negative. No key is made here, since a new one
    // could not decrypt what an earlier one encrypted.
    if (raw.size() < kNonceSize + kTagSize || !userKey(key, false))
        return QString();
    const auto* nonce = reinterpret_cast<const unsigned char*>(raw.constData());
    const auto* cipher = nonce + kNonceSize;
    const int cipherSize = raw.size() - kNonceSize - kTagSize;
    QByteArray plain(cipherSize, '\0');
    const QByteArray aad = purpose.toUtf8();
    QByteArray tag = raw.right(kTagSize);
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    int length = 0;
    // The tag is checked only in the final step, so the bytes in plain must not be used before ok
    // is known. A different purpose, a changed byte or another key fails there.
    const bool ok =
        ctx && EVP_DecryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
        EVP_DecryptUpdate(ctx, nullptr, &length, reinterpret_cast<const unsigned char*>(aad.constData()), aad.size()) ==
            1 &&
        EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(plain.data()), &length, cipher, cipherSize) == 1 &&
        EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) == 1 &&
        EVP_DecryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(plain.data()) + length, &length) == 1;
    EVP_CIPHER_CTX_free(ctx);
    OPENSSL_cleanse(key, sizeof key);
    return ok ? QString::fromUtf8(plain) : QString();
}

} // namespace lxtool
