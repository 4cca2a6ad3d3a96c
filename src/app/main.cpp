#include "app/stackWidget.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    stackWidget window;
    window.show();
    window.initialize();
    return app.exec();
}
