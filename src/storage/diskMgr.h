#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

// The engine host's disk-space check, run at start and before each firing:
// it raises diskSpaceAlert when the file system of the data root has less
// free space than a long firing's logs need.
class diskMgr : public QObject
{
    Q_OBJECT

public:
    static const qint64 requiredBytes;

    explicit diskMgr(QObject* parent = nullptr);

    void checkAvailableSpace();

    // Bytes free to the program on the file system holding path, or -1
    // when it cannot be measured.
    static qint64 freeBytesOf(const QString& path);

signals:
    void diskSpaceAlert(QString title, QString text);

protected:
    // Bytes free to the program on the data root's file system, or -1 when
    // it cannot be measured; tests pin it.
    virtual qint64 freeBytes() const;
};
