/*
 * Builds panel fonts of a given size and weight. asap and myriad only name the family; of adds two
 * fallback families after it.
 */
#include "app/PanelFont.h"

QFont PanelFont::asap(int pointSize, bool bold)
{
    return of(QStringLiteral("Asap"), pointSize, bold);
}

QFont PanelFont::myriad(int pointSize, bool bold)
{
    return of(QStringLiteral("Myriad Pro"), pointSize, bold);
}

QFont PanelFont::of(const QString& family, int pointSize, bool bold)
{
    QFont font;
    font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}
