#include "TSvgCanvas.h"

#include "DisplayText.h"
#include "QtText.h"
#include "TColorDialog.h"
#include "TLongText.h"

#include <QFontInfo>

#include <algorithm>

namespace {

QString Colour(TColor color)
{
    return ToQColor(color).name(QColor::HexRgb);
}

// XML 1.0 has no place for controls, unpaired surrogates, U+FFFE and
// U+FFFF; an imported line may hold some. A tab has been made spaces already.
QString XmlText(std::u16string_view text)
{
    return FromU16(WithoutForbiddenCharacters(text)).toHtmlEscaped();
}

QString Number(double value)
{
    return QString::number(value, 'g', 10);
}

} // namespace

TSvgCanvas::TSvgCanvas(int dpi, const QSize &size)
    : dpi(dpi)
    , size(size)
{
}

// The pen runs inside the shape's exclusive right and bottom edges, as on
// the other targets: its centre line is half a pen inside.
QString TSvgCanvas::Shape(int x1, int y1, int x2, int y2) const
{
    const auto [left, right] = std::minmax(x1, x2);
    const auto [top, bottom] = std::minmax(y1, y2);
    const double half = penWidth / 2.0;
    return QStringLiteral("x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\"")
        .arg(Number(left + half), Number(top + half), Number(std::max(0.0, right - left - 2 * half)),
             Number(std::max(0.0, bottom - top - 2 * half)));
}

QString TSvgCanvas::Paint() const
{
    const QString fill = brushStyle == TBrushStyle::Clear ? QStringLiteral("none") : Colour(brushColor);
    QString paint = QStringLiteral(" fill=\"%1\" stroke=\"%2\" stroke-width=\"%3\"")
                        .arg(fill, Colour(penColor), QString::number(penWidth));
    if (penStyle == TPenStyle::Dot)
        paint += QStringLiteral(" stroke-dasharray=\"%1\"").arg(penWidth);
    return paint;
}

void TSvgCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    body += QStringLiteral("<rect %1%2/>\n").arg(Shape(x1, y1, x2, y2), Paint());
}

void TSvgCanvas::RoundRect(int x1, int y1, int x2, int y2, int ellipseWidth, int ellipseHeight)
{
    body += QStringLiteral("<rect %1 rx=\"%2\" ry=\"%3\"%4/>\n")
                .arg(Shape(x1, y1, x2, y2), Number(ellipseWidth / 2.0), Number(ellipseHeight / 2.0), Paint());
}

void TSvgCanvas::LineTo(int x, int y)
{
    body += QStringLiteral("<line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\" stroke-width=\"%6\" "
                           "stroke-linecap=\"round\"/>\n")
                .arg(currentX)
                .arg(currentY)
                .arg(x)
                .arg(y)
                .arg(Colour(penColor))
                .arg(penWidth);
    MoveTo(x, y);
}

// Placed by its base line, which every reader puts in the same place;
// letter by letter as it was measured, without ligatures or kerning. A text
// too long to lay out whole is written in its pieces, each placed where the
// pieces before it end (a reader lays out each on its own), and only those
// that reach the picture.
void TSvgCanvas::TextOut(int x, int y, std::u16string_view text)
{
    if (text.empty())
        return;
    QStringList decoration;
    if (sourceFont.Style & fsUnderline)
        decoration << QStringLiteral("underline");
    if (sourceFont.Style & fsStrikeOut)
        decoration << QStringLiteral("line-through");
    QString content;
    QString place = QStringLiteral(" x=\"%1\"").arg(x);
    if (const std::shared_ptr<const TLongText> laidOut = LongText(text)) {
        place.clear();
        for (const TLongText::TPiece &piece : laidOut->pieces) {
            const double left = x + piece.left / 64.0;
            if (left <= size.width() && left + piece.width / 64.0 >= 0)
                content += QStringLiteral("<tspan x=\"%1\">%2</tspan>")
                               .arg(Number(left), XmlText(U16View(PieceText(text, piece.text))));
        }
    } else {
        content = XmlText(text);
    }
    body += QStringLiteral("<text%1 y=\"%2\" font-family=\"%3\" font-size=\"%4\" font-weight=\"%5\" "
                           "font-style=\"%6\" text-decoration=\"%7\" fill=\"%8\" xml:space=\"preserve\" "
                           "style=\"font-variant-ligatures:none;font-kerning:none\">%9</text>\n")
                // All at once: a name or text holding "%1" stays as it is.
                .arg(place, QString::number(y + FontAscent()),
                     FontFamilies(), QString::number(font.pixelSize()),
                     (sourceFont.Style & fsBold) ? QStringLiteral("bold") : QStringLiteral("normal"),
                     (sourceFont.Style & fsItalic) ? QStringLiteral("italic") : QStringLiteral("normal"),
                     decoration.isEmpty() ? QStringLiteral("none") : decoration.join(' '), Colour(fontColor),
                     content);
}

// The box's face first; then the face this program really drew with where
// that one is not installed, so a viewer falls back the same way.
QString TSvgCanvas::FontFamilies() const
{
    const QString wanted = FromU16(sourceFont.Name);
    const QString drawn = QFontInfo(font).family();
    QString families = QLatin1Char('\'') + wanted + QLatin1Char('\'');
    if (!drawn.isEmpty() && drawn.compare(wanted, Qt::CaseInsensitive) != 0)
        families += QStringLiteral(", '") + drawn + QLatin1Char('\'');
    return XmlText(families.toStdU16String());
}

bool TSvgCanvas::Shows(int x1, int y1, int x2, int y2) const
{
    return QRect(QPoint(std::min(x1, x2), std::min(y1, y2)), QPoint(std::max(x1, x2), std::max(y1, y2)))
        .adjusted(-penWidth, -penWidth, penWidth, penWidth)
        .intersects(QRect(QPoint(0, 0), size));
}

QByteArray TSvgCanvas::Finish() const
{
    const double widthMm = size.width() * 25.4 / dpi;
    const double heightMm = size.height() * 25.4 / dpi;
    const QString head = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
                                        "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" "
                                        "width=\"%1mm\" height=\"%2mm\" viewBox=\"0 0 %3 %4\">\n")
                             .arg(Number(widthMm), Number(heightMm))
                             .arg(size.width())
                             .arg(size.height());
    return (head + body + QStringLiteral("</svg>\n")).toUtf8();
}
