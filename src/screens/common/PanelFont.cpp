/*
 * Builds pixel-sized fonts with a three-family fallback list. It also sets the application-wide
 * resolution attribute and the default font.
 */
#include "screens/common/PanelFont.h"

#include <QApplication>

QFont PanelFont::asap(int pixelSize, bool bold)
{
    return of(QStringLiteral("Asap"), pixelSize, bold);
}

QFont PanelFont::myriad(int pixelSize, bool bold)
{
    return of(QStringLiteral("Myriad Pro"), pixelSize, bold);
}

QFont PanelFont::of(const QString& family, int pixelSize, bool bold)
{
    QFont font;
    // Qt tries the families in order and uses the first one the system has.
    font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void PanelFont::fixResolution()
{
    QCoreApplication::setAttribute(Qt::AA_Use96Dpi);
}

void PanelFont::applyToApplication()
{
    QApplication::setFont(myriad(defaultPixelSize));
}
