#pragma once

#include <QFont>
#include <QString>

// The fonts of the panel. The board carries Asap and Myriad Pro; other
// systems fall back to Liberation Sans (the width of the panel's fonts, so
// texts fit their fields) and then to DejaVu Sans.
//
// Sizes are in pixels, as the pages' layouts are: a point size would grow
// with the display's logical dpi (72 on the board's panel, where one point
// is one pixel; 96 or 100 on a desktop, an X server or Qt's offscreen
// platform), and the texts would outgrow their fields. Overriding the dpi
// instead (QT_FONT_DPI) depends on the platform plugin and the environment
// the program is started from; a pixel size does not.
class PanelFont
{
public:
    // Qt's style also scales its margins and default sizes (a table's row
    // height, a layout's margins, an item's text margins) by the display's
    // dpi. Qt::AA_Use96Dpi makes it take 96 dpi, its unscaled sizes, on
    // every platform, so that those stay in pixels too. Call it before the
    // QApplication is made.
    static void fixResolution();

    static constexpr int defaultPixelSize = 12;
    // Marks a table cell whose text the view elides on purpose (shown whole
    // elsewhere on the page), so that the text-fit check lets it be wider
    // than its column.
    static constexpr int elidedOnPurposeRole = Qt::UserRole + 1;

    static QFont asap(int pixelSize, bool bold = false);
    static QFont myriad(int pixelSize, bool bold = false);
    static QFont of(const QString& family, int pixelSize, bool bold = false);

    // Makes the panel's font, in pixels, the default of every widget and box
    // that sets none of its own.
    static void applyToApplication();
};
