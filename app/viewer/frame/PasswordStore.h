#pragma once

#include <QString>
#include <QStringList>

// The program password: the values "Password" (written by the program, only in the hash form) and
// "SuperPassword" (set outside the program, never written) of the user's settings file
// $XDG_CONFIG_HOME/VykLxViewer/VykLxViewer.ini (mode 0600), plus a master password that an installation may provide
// as a hash in a system-wide file (none is installed). Every operation reads the files afresh.

// The "Password" value; empty when none is set (no login at start).
QString readLoginPassword();

// Writes "Password": the empty text removes the password, any other text is stored in the hash form.
void writeLoginPassword(const QString& password);

// The accepted entries in their stored forms, in this order: master password, "Password", "SuperPassword";
// empty values are left out.
QStringList acceptedPasswords();

// Whether the typed text matches an accepted entry. A plain "Password" value that matched is rewritten in the
// hash form, so a password set by hand does not stay in the clear after its first use.
bool checkLoginPassword(const QString& typed);

// The settings file and the master-password file in use (tests point the latter elsewhere).
QString passwordStoreFile();
QString masterPasswordFile();
void setMasterPasswordFile(const QString& path);
