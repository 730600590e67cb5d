/*
 * Turns the FTP server settings into the entries of an ini file and back. Reading and writing use
 * the same ten key names, and the password passes through unprotectSecret and protectSecret on its
 * way, so callers hold it in the clear. The values stay texts; imageSaveTimeValue turns the keep
 * count into a number.
 */
#include "FtpSettings.h"

#include <lxtool/OrderedIni.h>
#include <lxtool/SecretProtection.h>

#include <QDir>
#include <QFileInfo>

namespace ftphost {

namespace {
// Both directions hand over this same text, so a change here also concerns passwords already
// stored.
const QString kPasswordPurpose = QStringLiteral("FtpServerConfig.ini Password");
}

bool FtpServerSettings::operator==(const FtpServerSettings& o) const
{
    return autoRun == o.autoRun && ip == o.ip && port == o.port && user == o.user && password == o.password &&
           access == o.access && dateSave == o.dateSave && clearImage == o.clearImage &&
           imageSaveTime == o.imageSaveTime && autoClearImage == o.autoClearImage;
}

QString defaultAccessFolder()
{
    return QDir::homePath() + "/FtpImages";
}

FtpServerSettings defaultFtpServerSettings()
{
    // Filled by position: the order has to follow the struct's fields, and since all of them are
    // texts the compiler would not notice a swap.
    return {"false", "127.0.0.1", "2121", "ftp", "", defaultAccessFolder(), "false", "false", "30", "false"};
}

FtpServerSettings blankedFtpServerSettings()
{
    return {"false", "", "", "", "", "", "false", "false", "", "false"};
}

bool readFtpServerConfig(const QString& path, FtpServerSettings& s, bool* passwordWasPlain)
{
    lxtool::OrderedIni::Entries entries;
    // The settings passed in are left untouched when the file is missing or cannot be read.
    if (!QFileInfo::exists(path) || !lxtool::OrderedIni::read(path, entries))
        return false;
    auto value = [&entries](const char* key) { return lxtool::OrderedIni::value(entries, key); };
    bool wasProtected = false;
    const QString storedPassword = value("Password");
    s.autoRun = value("Auto");
    s.ip = value("IP");
    s.port = value("Port");
    s.user = value("User");
    s.password = lxtool::unprotectSecret(storedPassword, kPasswordPurpose, &wasProtected);
    s.access = value("Access");
    s.dateSave = value("DateSave");
    s.clearImage = value("ClearImage");
    s.imageSaveTime = value("ImageSaveTime");
    s.autoClearImage = value("AutoClearImage");
    // An empty password is not reported as plain, since there is nothing to protect.
    if (passwordWasPlain)
        *passwordWasPlain = !wasProtected && !storedPassword.isEmpty();
    return true;
}

bool writeFtpServerConfig(const QString& path, const FtpServerSettings& s)
{
    return lxtool::OrderedIni::write(path, {
                                               {"Auto", s.autoRun},
                                               {"IP", s.ip},
                                               {"Port", s.port},
                                               {"User", s.user},
                                               {"Password", lxtool::protectSecret(s.password, kPasswordPurpose)},
                                               {"Access", s.access},
                                               {"DateSave", s.dateSave},
                                               {"ClearImage", s.clearImage},
                                               {"ImageSaveTime", s.imageSaveTime},
                                               {"AutoClearImage", s.autoClearImage},
                                           });
}

int imageSaveTimeValue(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // "30" gives 30, while an empty text or "3x" gives 0.
    return ok ? value : 0;
}

} // namespace ftphost
