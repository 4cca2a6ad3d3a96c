#pragma once

#include "ConverterCodes.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>

// An on-chip converter file that gives every open its own conversion, as
// the board's converter does. The controller averages 100 reads of the file
// per reading; a regular file holds one code between two rewrites, so each
// reading would land on a whole quantum of the mask (about 19 °F for type
// K). Here the file is a FIFO whose writer thread waits for each reader and
// writes it a fresh code, dithered over the quantum, so the average resolves
// as on the board. No root, FUSE or kernel module is needed. Each open
// reads one code and then the end of the file, like a sysfs value. Two
// readers opening one file at the same instant are not served reliably (one
// may read an empty file, or wait); the controller reads each converter from
// one thread, one open after the other.
class ConverterFifo
{
public:
    ConverterFifo(const QString& path, int fullScale, unsigned seed);
    ~ConverterFifo();

    ConverterFifo(const ConverterFifo&) = delete;
    ConverterFifo& operator=(const ConverterFifo&) = delete;

    // Puts a FIFO in place of whatever is at the path and serves it.
    bool start(QString* error);
    // Ends the serving and leaves a regular file holding the code in force,
    // so that a reader that comes later does not wait for a writer forever.
    void stop();

    // Each read from now on gives the code dithered over one quantum.
    void serveAround(double code);
    // Each read from now on gives exactly this code (a frozen converter).
    void serveExactly(int code);

private:
    void run();
    void renew() const;
    QByteArray nextLine();

    const QString path;
    const QString nextPath;
    const int fullScale;
    std::mutex mutex;
    CodeEncoder encoder;
    double code = 0.0;
    bool dithered = true;
    std::atomic<bool> stopping{false};
    std::thread writer;
};
