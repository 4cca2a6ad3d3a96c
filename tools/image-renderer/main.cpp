// image-renderer <manifest> <drawing folder> <output folder>
//
// Renders the pages' images from the project's SVG drawings. Each manifest
// line names one image:
//
//   <resource path> <width>x<height> <face> <drawing> [label]
//
// Face "-" stretches the drawing over the whole image; its view box must have
// the image's proportions. Any other face is a button: the face is painted
// here, the drawing is its symbol and the label its words.
// Drawing every button face in one place keeps the edition's buttons alike.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QSvgRenderer>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <utility>

namespace {

struct Face
{
    QColor top, bottom; // the face's vertical gradient
    QColor border;
    QColor band;        // behind the label
    QColor text;
    bool greySymbol;    // the forms' generic images, before a page puts on the edition's
};

const std::map<QString, Face>& faces()
{
    static const std::map<QString, Face> table{
        {QStringLiteral("edition"), {QColor("#FFFFFF"), QColor("#E2E2E2"), QColor("#111111"), QColor("#FF801D"), QColor("#000000"), false}},
        {QStringLiteral("roast"), {QColor("#FFF7EE"), QColor("#E8D6C2"), QColor("#2B1608"), QColor("#7A3E16"), QColor("#FFFFFF"), false}},
        {QStringLiteral("alert"), {QColor("#D83A2E"), QColor("#A81D14"), QColor("#111111"), QColor(Qt::transparent), QColor("#FFFFFF"), false}},
        {QStringLiteral("plain"), {QColor("#F7F7F7"), QColor("#DADADA"), QColor("#6E6E6E"), QColor("#C4C4C4"), QColor("#202020"), true}},
    };
    return table;
}

// Below this the words are no longer legible on the board's screen.
constexpr int smallestLabelPixels = 8;

struct Entry
{
    QString path;
    QSize size;
    QString face;
    QString drawing;
    QString label;
};

[[noreturn]] void fail(const QString& message)
{
    std::fprintf(stderr, "image-renderer: %s\n", qPrintable(message));
    std::exit(1);
}

QList<Entry> readManifest(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        fail(QStringLiteral("cannot read %1").arg(fileName));
    static const QRegularExpression line(QStringLiteral(R"(^(\S+)\s+(\d+)x(\d+)\s+(\S+)\s+(\S+)(?:\s+(.*\S))?\s*$)"));
    QList<Entry> entries;
    QTextStream in(&file);
    for (int number = 1; !in.atEnd(); ++number) {
        const QString text = in.readLine();
        if (text.trimmed().isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        const auto match = line.match(text);
        if (!match.hasMatch())
            fail(QStringLiteral("%1:%2: not <path> <w>x<h> <face> <drawing> [label]").arg(fileName).arg(number));
        Entry entry{match.captured(1), QSize(match.captured(2).toInt(), match.captured(3).toInt()),
                    match.captured(4), match.captured(5), match.captured(6)};
        if (entry.face != QLatin1String("-") && faces().count(entry.face) == 0)
            fail(QStringLiteral("%1:%2: unknown face %3").arg(fileName).arg(number).arg(entry.face));
        if (entry.face == QLatin1String("-") && !entry.label.isEmpty())
            fail(QStringLiteral("%1:%2: a whole-image drawing takes no label").arg(fileName).arg(number));
        entries.append(entry);
    }
    return entries;
}

void loadDrawing(QSvgRenderer& renderer, const QString& fileName)
{
    if (!renderer.load(fileName) || !renderer.isValid())
        fail(QStringLiteral("cannot render %1").arg(fileName));
}

// The largest rectangle of the drawing's proportions centred in the area.
QRectF fitted(const QSizeF& drawing, const QRectF& area)
{
    QSizeF size = drawing;
    size.scale(area.size(), Qt::KeepAspectRatio);
    QRectF rect(QPointF(), size);
    rect.moveCenter(area.center());
    return rect;
}

void paintSymbol(QPainter& painter, QSvgRenderer& drawing, const QRectF& area, bool grey)
{
    const QRectF target = fitted(drawing.viewBoxF().size(), area);
    if (!grey) {
        drawing.render(&painter, target);
        return;
    }
    const qreal scale = 4.0; // drawn larger, so that the grey copy keeps smooth edges
    QImage symbol((target.size() * scale).toSize(), QImage::Format_ARGB32);
    symbol.fill(Qt::transparent);
    {
        QPainter symbolPainter(&symbol);
        drawing.render(&symbolPainter);
    }
    for (int y = 0; y < symbol.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(symbol.scanLine(y));
        for (int x = 0; x < symbol.width(); ++x) {
            const int level = qGray(row[x]);
            row[x] = qRgba(level, level, level, qAlpha(row[x]));
        }
    }
    painter.drawImage(target, symbol);
}

QFont labelFont(int pixels)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(pixels);
    return font;
}

QRectF labelRoom(const QRectF& band)
{
    return band.adjusted(4, 0, -4, 0);
}

void paintLabel(QPainter& painter, const Entry& entry, const QRectF& band, const Face& face, int pixels)
{
    painter.setFont(labelFont(pixels));
    painter.setPen(face.text);
    painter.drawText(labelRoom(band), Qt::AlignCenter, entry.label);
}

// Buttons wider than this put the symbol left of the words, not above them.
constexpr qreal wideButton = 2.5;

QRectF buttonOutline(const QSize& size)
{
    return QRectF(QPointF(), QSizeF(size)).adjusted(1, 1, -1, -1);
}

bool isWide(const QRectF& outline)
{
    return outline.width() > wideButton * outline.height();
}

// The strip of the face that carries the words: right of the symbol on a
// wide button, under it on the others.
QRectF labelBand(const QRectF& outline)
{
    QRectF band = outline;
    if (isWide(outline))
        band.setLeft(outline.left() + outline.height());
    else
        band.setTop(outline.bottom() - std::round(outline.height() * 0.3));
    return band;
}

// The largest type size at which the label fits its band.
int fittingLabelPixels(const Entry& entry)
{
    const QRectF band = labelBand(buttonOutline(entry.size));
    for (int pixels = std::min(static_cast<int>(band.height() * 0.62), 16);; --pixels) {
        if (pixels < smallestLabelPixels)
            fail(QStringLiteral("the label \"%1\" does not fit %2").arg(entry.label, entry.path));
        if (QFontMetricsF(labelFont(pixels)).horizontalAdvance(entry.label) <= labelRoom(band).width())
            return pixels;
    }
}

using SizeKey = std::pair<int, int>;

// Buttons of one size stand side by side on the pages, so they all show
// their words in one type size: the largest at which each of their labels
// fits.
std::map<SizeKey, int> sharedLabelPixels(const QList<Entry>& entries)
{
    std::map<SizeKey, int> pixels;
    for (const Entry& entry : entries) {
        if (entry.face == QLatin1String("-") || entry.label.isEmpty())
            continue;
        const SizeKey key{entry.size.width(), entry.size.height()};
        const int fitting = fittingLabelPixels(entry);
        const auto found = pixels.find(key);
        pixels[key] = found == pixels.end() ? fitting : std::min(found->second, fitting);
    }
    return pixels;
}

QImage renderButton(const Entry& entry, QSvgRenderer& drawing, int labelPixels)
{
    const Face& face = faces().at(entry.face);
    QImage image(entry.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);

    const QRectF outline = buttonOutline(entry.size);
    const qreal radius = std::min(outline.width(), outline.height()) * 0.1;
    QPainterPath shape;
    shape.addRoundedRect(outline, radius, radius);
    QLinearGradient gradient(outline.topLeft(), outline.bottomLeft());
    gradient.setColorAt(0, face.top);
    gradient.setColorAt(1, face.bottom);
    painter.fillPath(shape, gradient);

    QRectF symbolArea = outline.adjusted(5, 5, -5, -5);
    if (!entry.label.isEmpty()) {
        const QRectF band = labelBand(outline);
        if (isWide(outline))
            symbolArea.setRight(band.left());
        else
            symbolArea.setBottom(band.top() - 2);
        painter.save();
        painter.setClipPath(shape);
        painter.fillRect(band, face.band);
        painter.restore();
        paintLabel(painter, entry, band, face, labelPixels);
    }
    paintSymbol(painter, drawing, symbolArea, face.greySymbol);

    painter.setPen(QPen(face.border, 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    return image;
}

QImage renderWhole(const Entry& entry, QSvgRenderer& drawing)
{
    const QSizeF box = drawing.viewBoxF().size();
    const qreal imageRatio = qreal(entry.size.width()) / entry.size.height();
    if (std::abs(box.width() / box.height() - imageRatio) > 0.01 * imageRatio)
        fail(QStringLiteral("the drawing %1 does not have the proportions of %2").arg(entry.drawing, entry.path));
    QImage image(entry.size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    drawing.render(&painter, QRectF(QPointF(), QSizeF(entry.size)));
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // A build step has no screen; text still needs the platform's fonts.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4)
        fail(QStringLiteral("usage: image-renderer <manifest> <drawing folder> <output folder>"));
    const QDir drawings(arguments.at(2));
    const QDir output(arguments.at(3));

    const QList<Entry> entries = readManifest(arguments.at(1));
    const std::map<SizeKey, int> labelPixels = sharedLabelPixels(entries);
    for (const Entry& entry : entries) {
        QSvgRenderer renderer;
        loadDrawing(renderer, drawings.filePath(entry.drawing));
        const auto pixels = labelPixels.find({entry.size.width(), entry.size.height()});
        const QImage image = entry.face == QLatin1String("-")
            ? renderWhole(entry, renderer)
            : renderButton(entry, renderer, pixels == labelPixels.end() ? 0 : pixels->second);
        const QString target = output.filePath(entry.path);
        if (!QDir().mkpath(QFileInfo(target).path()) || !image.save(target, "PNG"))
            fail(QStringLiteral("cannot write %1").arg(target));
    }
    return 0;
}
