/*
 * Reads and writes the stored program password and decides whether a typed one is accepted. Each
 * read opens the settings file anew, and the master password comes from a separate file that must
 * pass checks on its mode and form. A check gathers the non-empty entries, tries them all, and may
 * pass the typed text on to writeLoginPassword to replace a plain entry by a hash.
 */
#include "frame/PasswordStore.h"

#include "frame/PasswordHash.h"

#include <lxviewercore/ILogger.h>
#include <lxviewercore/PlainIni.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString passwordKey = QStringLiteral("Password");
const QString superPasswordKey = QStringLiteral("SuperPassword");

// Returned by reference so that setMasterPasswordFile can assign through it.
QString& masterFilePath()
{
    static QString path = QStringLiteral("/etc/VykLxViewer/MasterPassword");
    return path;
}

QString readValue(const QString& key)
{
    QSettings settings(passwordStoreFile(), LxViewer::plainIniFormat());
    return settings.value(key).toString();
}

// The folder only for the user, and the file created 0600 before the settings first write it (their atomic
// rewrite keeps the mode of the file it replaces).
void prepareStoreFile(const QString& file)
{
    const QString folder = QFileInfo(file).absolutePath();
    QDir().mkpath(folder);
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    // Without O_TRUNC an existing file keeps its contents, and the 0600 applies only when the file
    // is created here.
    const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0)
        ::close(fd);
}

// The master password's hash, when the file holds one and nobody but its owner may change it.
QString readMasterPassword()
{
    const QByteArray path = QFile::encodeName(masterFilePath());
    struct stat info {};
    // Mode 0644 passes, 0664 does not, because the group could write it.
    if (::stat(path.constData(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & (S_IWGRP | S_IWOTH)))
        return QString();
    QFile file(masterFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Trimming drops the line end; with it the hash would not stop exactly after its 43 characters
    // and would count as malformed.
    const QString hash = QString::fromUtf8(file.readLine(1024)).trimmed();
    return isWellFormedPasswordHash(hash.toUtf8()) ? hash : QString();
}

} // namespace

QString passwordStoreFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/VykLxViewer/VykLxViewer.ini");
}

QString masterPasswordFile()
{
    return masterFilePath();
}

void setMasterPasswordFile(const QString& path)
{
    masterFilePath() = path;
}

QString readLoginPassword()
{
    return readValue(passwordKey);
}

void writeLoginPassword(const QString& password)
{
    // Stays empty for an empty password; writing that empty value is what switches the login off.
    QString stored;
    if (!password.isEmpty()) {
        stored = hashPassword(password);
        if (stored.isEmpty()) {
            LxViewer::Singleton<LxViewer::ILogger>::getInstance()->error(
                QStringLiteral("The program password could not be hashed; it was not changed."), false);
            // Going on would write the still empty text and so remove the password.
            return;
        }
    }
    const QString file = passwordStoreFile();
    prepareStoreFile(file);
    {
        QSettings settings(file, LxViewer::plainIniFormat());
        settings.setValue(passwordKey, stored);
        // Forces the write now, so that status() reports its outcome.
        settings.sync();
        if (settings.status() != QSettings::NoError)
            LxViewer::Singleton<LxViewer::ILogger>::getInstance()->error(
                QStringLiteral("The program password could not be stored in %1.").arg(file), false);
    }
    // Narrows a file that already existed with a wider mode.
    QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
}

QStringList acceptedPasswords()
{
    QStringList entries;
    for (const QString& entry : {readMasterPassword(), readValue(passwordKey), readValue(superPasswordKey)})
        if (!entry.isEmpty())
            entries.append(entry);
    return entries;
}

bool checkLoginPassword(const QString& typed)
{
    bool accepted = false;
    for (const QString& entry : acceptedPasswords())
        accepted = storedPasswordMatches(typed, entry) || accepted; // every entry is tried: no early exit to time
    if (accepted) {
        const QString stored = readLoginPassword();
        // The accepted entry may have been the master or the super password; without the second
        // test, typing one of those would overwrite the user's own "Password".
        if (isPlainStoredPassword(stored) && storedPasswordMatches(typed, stored))
            writeLoginPassword(typed);
    }
    return accepted;
}
