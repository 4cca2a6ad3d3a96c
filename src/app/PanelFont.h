#pragma once

#include <QFont>
#include <QString>

// The fonts of the panel. The board carries Asap and Myriad Pro; other
// systems fall back to Liberation Sans (the width of the panel's fonts, so
// texts fit their fields) and then to DejaVu Sans.
class PanelFont
{
public:
    static QFont asap(int pointSize, bool bold = false);
    static QFont myriad(int pointSize, bool bold = false);
    static QFont of(const QString& family, int pointSize, bool bold = false);
};
