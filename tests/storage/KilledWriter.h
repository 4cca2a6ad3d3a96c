/*
 * A table of writers, each pairing a fileIO write call with a pure function that predicts the
 * file's whole content after n calls, plus the board path and permission mode the file must keep.
 * Every expected state is derived from n alone, so separate processes compute the same bytes
 * without sharing anything. The private builders make each file's lines, and text() turns them
 * into newline-ended UTF-8.
 */
#pragma once

// The writers that the interrupted-write test kills at random moments, shared
// by the test and the program it kills (killedWriter): the n-th call of a
// writer commits state n, and content(n) is exactly what its file holds
// then. Appending writers grow with n; rewriting ones vary in length, so a
// cut file can never pass for a committed one.

#include "storage/fileIO.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct KilledWriter {
    const char* name;
    QString boardPath;
    // The mode the planted file is given and must still have after every write.
    int mode;
    // Performs the call that commits state n and returns fileIO's success flag.
    std::function<bool(const fileIO&, int)> write;
    std::function<QByteArray(int)> content;  // after n writes; n = 0 is what the test plants

    // Built once; the test instantiates one case per entry, in this order.
    static const std::vector<KilledWriter>& all()
    {
        static const std::vector<KilledWriter> writers{
            {"Schedule", QStringLiteral("/usr/schedules/Glaze.txt"), 0644,
             [](const fileIO& io, int n) { return io.writeSchedule(scheduleRecord(n)); },
             [](int n) { return text(scheduleRecord(n)); }},
            {"Favourites", QStringLiteral("/usr/favorites.txt"), 0644,
             [](const fileIO& io, int n) { return io.writeFavorites(favourites(n)); },
             [](int n) { return text(favourites(n)); }},
            {"FiringLogRow", QStringLiteral("/usr/firingLogs/20240305_140700_Glaze.txt"), 0644,
             [](const fileIO& io, int n) {
                 // Each call adds the single row firingRow(n), so after n calls the log holds rows
                 // 1 to n below the two header lines.
                 return io.writeFiringLog(QStringLiteral("20240305_140700_Glaze"), {firingRow(n)});
             },
             [](int n) { return text(firingLog(n)); }},
            {"ChartPage", QStringLiteral("/usr/html/20240305_140700_Glaze.html"), 0644,
             [](const fileIO& io, int n) {
                 return io.writeHtmlFiringLog(QStringLiteral("html/20240305_140700_Glaze.html"), chartPage(n));
             },
             [](int n) { return text(chartPage(n)); }},
            {"ErrorLogUpToAndPastTheCap", QStringLiteral("/usr/errorLog/errorLog.txt"), 0644,
             [](const fileIO& io, int n) { return io.writeErrorLog(numbered("error", n)); },
             [](int n) { return text(errorLog(n)); }},
            {"GeneralLog", QStringLiteral("/usr/generalLog/generalLog.txt"), 0644,
             [](const fileIO& io, int n) { return io.writeGeneralLog(numbered("event", n)); },
             [](int n) { return text(generalLog(n)); }},
            {"LastDate", QStringLiteral("/usr/settings/lastDate.txt"), 0644,
             [](const fileIO& io, int n) { return io.writeLastDate(lastDate(n)); },
             [](int n) { return lastDate(n).toUtf8(); }},
            {"NetworkConfig", QStringLiteral("/etc/wpa_supplicant.conf"), 0600,
             [](const fileIO& io, int n) {
                 // The key stays fixed while the key index cycles through 0 to 3 with n.
                 return io.writeNetworkConfig(networkName(n), QStringLiteral("0123456789"), n % 4);
             },
             [](int n) { return text(networkConfig(n)); }},
        };
        return writers;
    }

private:
    // Every line, the last included, ends with '\n'; an empty list gives an empty array.
    static QByteArray text(const QStringList& lines)
    {
        QByteArray content;
        for (const QString& line : lines)
            content += line.toUtf8() + '\n';
        return content;
    }

    // For example, numbered("error", 3) gives "error 3".
    static QString numbered(const char* text, int n) { return QStringLiteral("%1 %2").arg(QLatin1String(text)).arg(n); }

    static QStringList scheduleRecord(int n)
    {
        QStringList record{QStringLiteral("Glaze")};
        // The record holds n % 4 + 1 steps of eight fields each; for example, n = 5 gives two
        // steps, so 1 + 16 = 17 lines.
        for (int step = 0; step <= n % 4; ++step)
            record << QString::number(step) << QString::number(100 + n) << QString::number(1000 + step * 100)
                   << QStringLiteral("0.30") << QStringLiteral("Yes") << QStringLiteral("No") << QStringLiteral("No")
                   << QStringLiteral("Yes");
        return record;
    }

    static QStringList favourites(int n)
    {
        QStringList titles;
        // Holds n % 6 + 1 titles starting at n; for example, n = 7 gives "Favourite 7" and
        // "Favourite 8".
        for (int i = 0; i <= n % 6; ++i)
            titles << numbered("Favourite", n + i);
        return titles;
    }

    // For example, firingRow(2) gives "120,72,1000,1000,1000,0.5".
    static QString firingRow(int n) { return QStringLiteral("%1,%2,1000,1000,1000,0.5").arg(n * 60).arg(70 + n); }

    static QStringList firingLog(int n)
    {
        QStringList lines{QStringLiteral("Glaze"), QStringLiteral("elapsedTime,setpoint,t1,t2,t3,duty")};
        for (int row = 1; row <= n; ++row)
            lines << firingRow(row);
        return lines;
    }

    static QStringList chartPage(int n)
    {
        QStringList lines{QStringLiteral("<html>"), QStringLiteral("dataPoints: [")};
        for (int point = 0; point <= n; ++point)
            lines << QStringLiteral("{ x: %1, y: %2 },").arg(point).arg(70 + point);
        return lines << QStringLiteral("]") << QStringLiteral("</html>");
    }

    // Planted 10 lines short of the cap, so that the first writes append,
    // the 11th trims the log to its last 900 lines and the later ones
    // append again until the next trim.
    static QStringList errorLog(int n)
    {
        QStringList lines;
        for (int i = 1; i <= 990; ++i)
            lines << numbered("planted", i);
        for (int i = 1; i <= n; ++i) {
            lines << numbered("error", i);
            // Trace: at n = 11 the list reaches 1001 lines, and mid(101) keeps planted 102 to 990
            // plus error 1 to 11, 900 lines in all; the next trim comes at n = 112.
            if (lines.size() > 1000)
                lines = lines.mid(lines.size() - 900);
        }
        return lines;
    }

    static QStringList generalLog(int n)
    {
        QStringList lines{QStringLiteral("planted")};
        for (int i = 1; i <= n; ++i)
            lines << numbered("event", i);
        return lines;
    }

    // For example, n = 3 gives "19021"; content() uses its bytes with no newline added.
    static QString lastDate(int n) { return QString::number(19000 + n * 7); }

    static QString networkName(int n) { return numbered("Net", n); }

    static QStringList networkConfig(int n)
    {
        return {QStringLiteral("ctrl_interface=/var/run/wpa_supplicant"),
                QStringLiteral("ap_scan=1"),
                QStringLiteral("network={"),
                QStringLiteral("ssid=") + QString::fromLatin1(networkName(n).toUtf8().toHex()),
                QStringLiteral("key_mgmt=NONE"),
                QStringLiteral("wep_key%1=0123456789").arg(n % 4),
                QStringLiteral("wep_tx_keyidx=%1").arg(n % 4),
                QStringLiteral("}")};
    }
};
