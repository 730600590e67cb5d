#pragma once

#include <QString>

namespace lxtool {

// Secrets kept in settings files, in place of the platform's per-user data protection: "enc1:" followed by the
// base64 of a 12-byte nonce, the AES-256-GCM cipher text and its 16-byte tag, under a key of this user's own
// (32 random bytes in a file of mode 0600 below $XDG_DATA_HOME, made at the first protection). `purpose` is
// bound into the tag, so a value protected for one setting does not open as another.

// The protected form; empty for an empty secret, and empty (with a debug line) when no key can be had.
QString protectSecret(const QString& plain, const QString& purpose);

// The secret: a protected value opened, or a value without the prefix taken as it stands (a file written
// without protection); `wasProtected` says which. A protected value that does not open (garbled, another
// user's key, another purpose) gives the empty text.
QString unprotectSecret(const QString& stored, const QString& purpose, bool* wasProtected = nullptr);

// Where the key lives.
QString secretKeyPath();

} // namespace lxtool
