#pragma once

#include <QString>
#include <QStringList>

// Copies the log folders of the data root onto the USB stick, into one
// folder _Logs at the stick's top. Each step runs only when the one before
// succeeded, and once the stick is mounted it is unmounted again whatever
// happened.
class LogExport
{
public:
    // The folder on the stick that receives the logs.
    static const QString folderName;

    // The folders of the data root that are copied, each under its own name.
    static const QStringList logFolders;

    // Runs the whole export; an empty text when every step succeeded, else
    // what failed, in words for the user.
    static QString toUsbStick();

private:
    static QString copyOntoMountedStick();
    static QString prepareFolder();
    static QString copyLogFolder(const QString& name);
};
