/*
 * Builds the DOT text as one string and returns it as UTF-8. WriteDot puts out the graph's head
 * and the defaults for nodes and edges, then a line per box, then a line per link. A node is named
 * by its box's index, so a link's from and to name its ends without a lookup. Titles, labels and
 * font names pass through Quoted on the way.
 */
#include "TDotText.h"

#include "TExchangeText.h"

#include <QStringList>

namespace {

constexpr double kPointsPerMm = 72 / 25.4;

// A DOT string: quotes and backslashes escaped (a backslash starts DOT's
// own escapes in labels).
QString Quoted(std::u16string_view text)
{
    QString quoted = XmlSafe(text);
    // Backslashes go first: the later steps add backslashes of their own, which would be doubled.
    // a"b becomes a\"b; the other way round its quote would end the string early.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    quoted.replace(QLatin1Char('\n'), QLatin1String("\\n")).replace(QLatin1Char('\r'), QString());
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString NodeLine(const TDiagram &diagram, std::size_t i)
{
    const TDiagramBox &box = diagram.boxes[i];
    QStringList attributes{QStringLiteral("label=%1").arg(Quoted(box.text))};
    // pos is the centre of the box while x and y are its corner, and y is negated as Graphviz
    // counts upwards. A box at x 0 and 25.4 mm wide gets 12.7 mm, so 36 points.
    attributes << QStringLiteral("pos=\"%1,%2!\"")
                      .arg(Number((box.x + box.width / 2) * kPointsPerMm), Number(-(box.y + box.height / 2) * kPointsPerMm));
    // Quoted: DOT's bare numerals have no exponent, which tiny or huge sizes get.
    attributes << QStringLiteral("width=\"%1\"").arg(Number(box.width / 25.4))
               << QStringLiteral("height=\"%1\"").arg(Number(box.height / 25.4));
    if (box.line)
        attributes << QStringLiteral("color=\"%1\"").arg(HexColour(*box.line));
    if (box.fill)
        attributes << QStringLiteral("fillcolor=\"%1\"").arg(HexColour(*box.fill));
    if (box.textColour)
        attributes << QStringLiteral("fontcolor=\"%1\"").arg(HexColour(*box.textColour));
    if (box.fontName)
        attributes << QStringLiteral("fontname=%1").arg(Quoted(*box.fontName));
    if (box.fontSize)
        attributes << QStringLiteral("fontsize=%1").arg(*box.fontSize);
    return QStringLiteral("  n%1 [%2];\n").arg(i).arg(attributes.join(QStringLiteral(", ")));
}

QString EdgeLine(const TDiagramLink &link)
{
    switch (link.heads) {
    case THeads::AtTo:
        return QStringLiteral("  n%1 -> n%2;\n").arg(link.from).arg(link.to);
    // DOT's arrow points at the second node, so a head at the start swaps the ends: from 3, to 5
    // gives n5 -> n3.
    case THeads::AtFrom:
        return QStringLiteral("  n%1 -> n%2;\n").arg(link.to).arg(link.from);
    case THeads::Both:
        return QStringLiteral("  n%1 -> n%2 [dir=both];\n").arg(link.from).arg(link.to);
    case THeads::None:
        break;
    }
    return QStringLiteral("  n%1 -> n%2 [dir=none];\n").arg(link.from).arg(link.to);
}

} // namespace

QByteArray WriteDot(const TDiagram &diagram, const QString &title)
{
    QString dot = QStringLiteral("digraph %1 {\n").arg(Quoted(title.toStdU16String()));
    // The label's default named, so that an empty label stays empty.
    dot += QStringLiteral("  node [shape=box, style=\"%1filled\", fixedsize=true, label=\"\\N\"];\n")
               .arg(diagram.looks.rounding.value_or(0) > 0 ? QStringLiteral("rounded,") : QString());
    // A default holds only for edges written after it, so this comes before the edge lines.
    if (diagram.looks.connectorColour)
        dot += QStringLiteral("  edge [color=\"%1\"];\n").arg(HexColour(*diagram.looks.connectorColour));
    for (std::size_t i = 0; i < diagram.boxes.size(); ++i)
        dot += NodeLine(diagram, i);
    for (const TDiagramLink &link : diagram.links)
        dot += EdgeLine(link);
    dot += QStringLiteral("}\n");
    return dot.toUtf8();
}
