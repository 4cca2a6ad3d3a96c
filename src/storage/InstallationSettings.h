#pragma once

#include <QString>

// Values that belong to one installation rather than to the source: the
// cloud's addresses and API key, the update server's folder and account,
// the advanced-settings access codes, the USB stick marker, the mail
// account and the maker's contact lines. They live in configs/installation.json under the data root,
// created with mode 0600 and the defaults below when missing. None of them
// may be written to a log or the debug stream.
class InstallationSettings
{
public:
    QString cloudSocketUrl;        // wss://host, no path
    QString cloudRestBaseUrl;      // https://host/api
    QString cloudApiKey;           // UUID text; empty keeps the cloud link off
    QString updateFolderUrl;       // https://host/softwareupdate/Varnel/
    QString updateUser;
    QString updatePassword;
    QString limitedAccessCode = QStringLiteral("76093");
    QString fullAccessCode = QStringLiteral("96042870");
    QString usbStickMarker;        // 32 lowercase hexadecimal digits
    QString mailServer;
    QString mailUser;
    QString mailPassword;
    QString makerAddress;          // postal address line of the device information
    QString makerEmail;            // contact e-mail address of the device information

    static QString filePath();

    // Reads the installation file, creating it with the defaults when it
    // does not exist, and sets an existing one that others may read or
    // write to 0600. Missing or non-text members keep their defaults.
    static InstallationSettings load();
};
