#include "screens/common/PanelFont.h"
#include "app/stackWidget.h"

#include <QApplication>
#include <QCursor>

// Started as "controller -qws" by the launch script. The argument made the
// program the display server under Qt 4; Qt 5 has no such server (the
// platform plugin draws the one full-screen window), so QApplication
// leaves the argument alone and nothing reads it.
int main(int argc, char** argv)
{
    PanelFont::fixResolution();
    QApplication app(argc, argv);

    // A touch panel: no pointer to show.
    QApplication::setOverrideCursor(QCursor(Qt::BlankCursor));

    stackWidget window;
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    window.update();
    window.show();
    window.initialize();
    return app.exec();
}
