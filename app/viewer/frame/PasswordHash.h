#pragma once

#include <QString>

// Stored forms of the program password. The program writes a password only as a yescrypt hash with a fresh random
// salt ("$y$..."); a stored value of 1 to 8 characters is a plain password set by hand. Any other value is
// malformed and matches nothing.

// The hash form of `password` (not empty), or an empty text when the system cannot make one.
QString hashPassword(const QString& password);

// A stored value of 1 to 8 characters, compared as plain text.
bool isPlainStoredPassword(const QString& stored);

// A yescrypt hash of the form the program writes: "$y$j9T$", a salt, "$", 43 characters of hash.
bool isWellFormedPasswordHash(const QByteArray& stored);

// Whether the typed text is accepted by one stored entry: a plain entry equals it exactly, a hash entry is
// reproduced by hashing it with the entry's salt. Compared in constant time; an empty typed text never matches.
bool storedPasswordMatches(const QString& typed, const QString& stored);
