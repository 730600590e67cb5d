#pragma once

#include <QString>

namespace ftphost {

// The ten values of FtpServerConfig.ini, as the texts they are stored as.
struct FtpServerSettings {
    QString autoRun;        // "Auto": "true" or "false"
    QString ip;             // "IP"
    QString port;           // "Port"
    QString user;           // "User"
    QString password;       // "Password", in the clear here; protected in the file
    QString access;         // "Access"
    QString dateSave;       // "DateSave": "true" or "false"
    QString clearImage;     // "ClearImage": "byTime" or "byNum"
    QString imageSaveTime;  // "ImageSaveTime"
    QString autoClearImage; // "AutoClearImage": "true" or "false"

    bool operator==(const FtpServerSettings& other) const;
};

// The access folder a first start offers: $HOME/FtpImages.
QString defaultAccessFolder();

// What a missing file is written with. There is no built-in password: it stays empty until the user gives one.
FtpServerSettings defaultFtpServerSettings();

// The values "Not Enabled" leaves in the file: Auto, DateSave, ClearImage and AutoClearImage "false", the rest
// empty.
FtpServerSettings blankedFtpServerSettings();

// Reads the file; false when it does not exist. A missing key reads as the empty text. The password comes back
// opened; `passwordWasPlain` tells that the file held it unprotected (it is protected at the next write).
bool readFtpServerConfig(const QString& path, FtpServerSettings& settings, bool* passwordWasPlain = nullptr);

// Writes the ten keys in their order; the password protected.
bool writeFtpServerConfig(const QString& path, const FtpServerSettings& settings);

// ImageSaveTime as a number; a text that is no number gives 0.
int imageSaveTimeValue(const QString& text);

} // namespace ftphost
