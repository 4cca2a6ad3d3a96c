#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>

class stackWidget;

// The longest values the window's pages meet: a schedule title of the
// editors' 20 characters, four-digit temperatures, the widest date and time
// formats. The page renderer and the text-fit test share them, so that the
// pictures show what the test checks.
class PanelSamples
{
public:
    // Where the sample firing is in its last step.
    enum class Phase { Ramp, Hold };

    static QString scheduleTitle();
    static QString date();
    static QString time();
    static QList<double> kilnTemps();

    static QJsonObject settings();
    static QJsonObject config();
    // Step 12 of 12 towards 2400 °F, nearly three days in, logged under
    // logTitle.
    static QJsonObject firingData(const QString& logTitle, Phase phase, bool complete);

    // A firing of the sample schedule heating steadily for `rows` rows after
    // its first, written by the manager that writes the real firings' logs;
    // its title, as long as log titles get, is returned.
    static QString writeFiringLog(int rows);
    // The sample schedule, twelve steps of the widest entries, stored and
    // made a favourite.
    static bool writeSchedule();
    // The schedule pages as the window opens them, with the sample schedule
    // (the summary and the editor) or none (the new-schedule editor).
    static void showSchedulePages(stackWidget& window);
    // The settings pages with the widest stored values the host pushes:
    // costs, lives and constants of the most digits the pages accept.
    static void showSettingPages(stackWidget& window);
    // The summaries, logs and service pages: every counter of a fully fitted
    // kiln, at its widest, two error-log lines, three firing logs (one of the
    // widest title, one with a dot in it), the network page's address and
    // UID, and two downloaded updates.
    static void showServicePages(stackWidget& window);
};
