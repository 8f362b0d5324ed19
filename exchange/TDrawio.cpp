/*
 * Writes a diagram as a draw.io page and reads one back. Writing goes straight through the boxes
 * and then the links, naming cells by index. Reading has two passes: TCellReader walks the XML and
 * gathers cells in file order, unpacking a compressed page through a second reader, and ReadDrawio
 * then turns vertices into boxes and edges into links. The second pass waits for all cells because
 * an edge or a group member can stand before the cell it names. Lengths are pixels in the file and
 * in TCell, millimetres in the diagram.
 */
#include "TDrawio.h"

#include "TExchangeText.h"
#include "TInflate.h"
#include "TLabelHtml.h"
#include "TXmlWalk.h"

#include <QHash>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <vector>

namespace {

constexpr double kPixelsPerPoint = 96.0 / 72;

QString VertexStyle(const TDiagram &diagram, const TDiagramBox &box)
{
    QString style = QStringLiteral("rounded=%1;whiteSpace=wrap;html=0;")
                        .arg(diagram.looks.rounding.value_or(0) > 0 ? 1 : 0);
    if (box.fill)
        style += QStringLiteral("fillColor=%1;").arg(HexColour(*box.fill));
    if (box.line)
        style += QStringLiteral("strokeColor=%1;").arg(HexColour(*box.line));
    if (diagram.looks.borderWidth)
        style += QStringLiteral("strokeWidth=%1;").arg(Pixels(*diagram.looks.borderWidth));
    if (box.textColour)
        style += QStringLiteral("fontColor=%1;").arg(HexColour(*box.textColour));
    if (box.fontName) // a ';' or '=' would end the value
        style += QStringLiteral("fontFamily=%1;")
                     .arg(QString::fromStdU16String(*box.fontName).remove(QLatin1Char(';')).remove(QLatin1Char('=')));
    // Rounded to a tenth of a pixel, which is fine enough to read back: 10 pt is 13.333 px,
    // written 13.3, and 13.3 / 1.333 is 9.975, which FontSizeOf rounds to 10.
    if (box.fontSize)
        style += QStringLiteral("fontSize=%1;").arg(Number(std::round(*box.fontSize * kPixelsPerPoint * 10) / 10));
    if (box.fontStyle)
        style += QStringLiteral("fontStyle=%1;").arg(*box.fontStyle & 0x0F);
    return style;
}

QString EdgeStyle(const TDiagram &diagram, const TDiagramLink &link)
{
    // Both ends are named even where there is no arrow, since a missing endArrow is read as a
    // head.
    QString style = QStringLiteral("endArrow=%1;startArrow=%2;html=0;")
                        .arg(HeadAtTo(link.heads) ? QStringLiteral("classic") : QStringLiteral("none"),
                             HeadAtFrom(link.heads) ? QStringLiteral("classic") : QStringLiteral("none"));
    if (diagram.looks.connectorColour)
        style += QStringLiteral("strokeColor=%1;").arg(HexColour(*diagram.looks.connectorColour));
    if (diagram.looks.connectorWidth)
        style += QStringLiteral("strokeWidth=%1;").arg(Pixels(*diagram.looks.connectorWidth));
    return style;
}

} // namespace

QByteArray WriteDrawio(const TDiagram &diagram)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // A cell a line, without indenting inside them: the whitespace took a
    // fifth of reading a large file back.
    xml.writeStartElement(QStringLiteral("mxfile"));
    xml.writeAttribute(QStringLiteral("host"), QStringLiteral("Ordanix"));
    xml.writeStartElement(QStringLiteral("diagram"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("ordanix"));
    xml.writeAttribute(QStringLiteral("name"), QStringLiteral("Seite-1"));
    xml.writeStartElement(QStringLiteral("mxGraphModel"));
    xml.writeStartElement(QStringLiteral("root"));
    // The two cells without a shape that hold the rest: 0 is the root, 1 the layer below it. Boxes
    // and edges all name 1 as their parent, so their coordinates count from the page, and reading
    // stops its climb there, 1 being no vertex.
    xml.writeEmptyElement(QStringLiteral("mxCell"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
    xml.writeEmptyElement(QStringLiteral("mxCell"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("parent"), QStringLiteral("0"));
    for (std::size_t i = 0; i < diagram.boxes.size(); ++i) {
        const TDiagramBox &box = diagram.boxes[i];
        xml.writeCharacters(QStringLiteral("\n"));
        xml.writeStartElement(QStringLiteral("mxCell"));
        // The box's index makes its id, so the source and target of an edge below meet their boxes
        // without a lookup. Edges start with e, which keeps their ids from clashing with these.
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("n%1").arg(i));
        xml.writeAttribute(QStringLiteral("value"), XmlSafe(box.text));
        xml.writeAttribute(QStringLiteral("style"), VertexStyle(diagram, box));
        xml.writeAttribute(QStringLiteral("vertex"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("parent"), QStringLiteral("1"));
        xml.writeEmptyElement(QStringLiteral("mxGeometry"));
        xml.writeAttribute(QStringLiteral("x"), Pixels(box.x));
        xml.writeAttribute(QStringLiteral("y"), Pixels(box.y));
        xml.writeAttribute(QStringLiteral("width"), Pixels(box.width));
        xml.writeAttribute(QStringLiteral("height"), Pixels(box.height));
        xml.writeAttribute(QStringLiteral("as"), QStringLiteral("geometry"));
        xml.writeEndElement();
    }
    for (std::size_t i = 0; i < diagram.links.size(); ++i) {
        const TDiagramLink &link = diagram.links[i];
        xml.writeCharacters(QStringLiteral("\n"));
        xml.writeStartElement(QStringLiteral("mxCell"));
        xml.writeAttribute(QStringLiteral("id"), QStringLiteral("e%1").arg(i));
        xml.writeAttribute(QStringLiteral("style"), EdgeStyle(diagram, link));
        xml.writeAttribute(QStringLiteral("edge"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("parent"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("source"), QStringLiteral("n%1").arg(link.from));
        xml.writeAttribute(QStringLiteral("target"), QStringLiteral("n%1").arg(link.to));
        xml.writeEmptyElement(QStringLiteral("mxGeometry"));
        xml.writeAttribute(QStringLiteral("relative"), QStringLiteral("1"));
        xml.writeAttribute(QStringLiteral("as"), QStringLiteral("geometry"));
        xml.writeEndElement();
    }
    xml.writeCharacters(QStringLiteral("\n"));
    xml.writeEndDocument();
    return bytes;
}

namespace {

// Splits at ';' and then at a part's first '=', so "a=b=c" gives a the value "b=c". A part without
// '=', such as a bare shape name, or with nothing before it is dropped. A key that comes twice
// keeps its last value.
QHash<QString, QString> ParseStyle(QStringView style)
{
    QHash<QString, QString> values;
    for (const QStringView part : style.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(u'=');
        if (equals > 0)
            values.insert(part.left(equals).toString(), part.mid(equals + 1).toString());
    }
    return values;
}

// draw.io's defaults stand in for missing keys: an edge with neither has a head at its target
// only. Any name other than none counts as a head, whatever its shape.
THeads HeadsOfStyle(const QHash<QString, QString> &style)
{
    const bool atTo = style.value(QStringLiteral("endArrow"), QStringLiteral("classic")) != u"none";
    const bool atFrom = style.value(QStringLiteral("startArrow"), QStringLiteral("none")) != u"none";
    return HeadsOf(atFrom, atTo);
}

// A vertex's box from its label and style; its place comes from its geometry.
TDiagramBox BoxOf(const QString &label, QStringView styleText, int &joined)
{
    const QHash<QString, QString> style = ParseStyle(styleText);
    TDiagramBox box;
    // Only html=1 has its markup taken out; without it a label such as a<b is plain text and stays
    // whole.
    const bool html = style.value(QStringLiteral("html")) == u"1";
    box.text = OneLine(html ? TextOfHtml(label) : label, joined);
    // An absent key gives an empty string and "none" has four characters; ParseHexColour refuses
    // both, so the colour stays unset.
    box.fill = ParseHexColour(style.value(QStringLiteral("fillColor")));
    box.line = ParseHexColour(style.value(QStringLiteral("strokeColor")));
    box.textColour = ParseHexColour(style.value(QStringLiteral("fontColor")));
    if (style.contains(QStringLiteral("fontFamily")))
        box.fontName = style.value(QStringLiteral("fontFamily")).toStdU16String();
    if (const auto size = NumberIn(style.value(QStringLiteral("fontSize"))))
        box.fontSize = FontSizeOf(*size / kPixelsPerPoint);
    bool ok = false;
    const int fontStyle = style.value(QStringLiteral("fontStyle")).toInt(&ok);
    if (ok)
        box.fontStyle = std::uint8_t(fontStyle & 0x0F);
    return box;
}

// One cell as read: a vertex (its box) or an edge (its heads), its ids and
// geometry. Labels and styles are taken in at once: a large diagram's
// styles kept as text took more memory than the file.
struct TCell
{
    QString id, parent, source, target;
    bool vertex = false, edge = false, geometry = false;
    double x = 0, y = 0, width = 0, height = 0; // pixels
    TDiagramBox box;
    THeads heads = THeads::AtTo;
};

// An absent attribute counts as 0, so a geometry without x and y sits at its parent's corner.
double Coordinate(const QXmlStreamAttributes &a, QLatin1String name)
{
    return NumberIn(a.value(name)).value_or(0);
}

// The cells of a page, in the file's order. A page's model may be plain
// XML inside the <diagram> or its text, compressed.
class TCellReader
{
public:
    // `depth`: 1 for a page's model unpacked from its compressed text.
    QString Read(const QByteArray &bytes, int depth)
    {
        // Either root is taken, since a page unpacked from its text starts at mxGraphModel, with
        // no mxfile around it.
        this->depth = depth;
        return WalkXml(bytes, HandlersOf(*this, {QStringLiteral("mxfile"), QStringLiteral("mxGraphModel")},
                                         QStringLiteral("kein draw.io-Diagramm")));
    }

    std::vector<TCell> cells;
    int joined = 0; // line breaks made spaces

    // The walk's handlers.
    QString Start(QXmlStreamReader &x)
    {
        const QStringView name = x.name();
        const QXmlStreamAttributes a = x.attributes();
        ++nested;
        if (name == u"diagram") {
            ++pages;
            inFirstPage = pages == 1;
            // Set to 0 after the count above, so that 0 means directly inside the diagram element.
            // Text relies on this to tell a packed page from text deeper in a plain model.
            nested = 0;
        } else if (pages > 1) {
            return {};
        } else if (name == u"UserObject" || name == u"object") {
            wrapper = {a.value(QLatin1String("id")).toString(), a.value(QLatin1String("label")).toString()};
        } else if (name == u"mxCell") {
            TCell cell;
            cell.id = a.value(QLatin1String("id")).toString();
            QString label = a.value(QLatin1String("value")).toString();
            // A cell without an id takes both id and label from the object around it; one with an
            // id of its own keeps both.
            if (!wrapper.first.isEmpty() && cell.id.isEmpty()) {
                cell.id = wrapper.first;
                label = wrapper.second;
            }
            cell.parent = a.value(QLatin1String("parent")).toString();
            cell.source = a.value(QLatin1String("source")).toString();
            cell.target = a.value(QLatin1String("target")).toString();
            cell.vertex = a.value(QLatin1String("vertex")) == u"1";
            cell.edge = a.value(QLatin1String("edge")) == u"1";
            const QStringView style = a.value(QLatin1String("style"));
            // With both flags set the edge wins, here as in ReadDrawio, which skips such a cell as
            // a box. An edge's label is not taken in, so its line breaks do not count in joined.
            if (cell.vertex && !cell.edge)
                cell.box = BoxOf(label, style, joined);
            else if (cell.edge)
                cell.heads = HeadsOfStyle(ParseStyle(style));
            cells.push_back(std::move(cell));
            inCell = true;
        } else if (name == u"mxGeometry" && inCell && a.value(QLatin1String("as")) == u"geometry" && !cells.empty()) {
            TCell &cell = cells.back();
            cell.geometry = true;
            cell.x = Coordinate(a, QLatin1String("x"));
            cell.y = Coordinate(a, QLatin1String("y"));
            cell.width = Coordinate(a, QLatin1String("width"));
            cell.height = Coordinate(a, QLatin1String("height"));
        }
        return {};
    }

    QString End(QXmlStreamReader &x)
    {
        --nested;
        // Each state ends with its element. A wrapper left standing would lend its id to the next
        // cell without one.
        if (x.name() == u"mxCell")
            inCell = false;
        else if (x.name() == u"UserObject" || x.name() == u"object")
            wrapper = {};
        else if (x.name() == u"diagram")
            inFirstPage = false;
        return {};
    }

    // draw.io's compressed page: Base64 of raw deflate of the URL-encoded model.
    QString Text(QXmlStreamReader &x)
    {
        // Only text directly in the first page is a packed model. The test of depth ends the
        // recursion: an unpacked page is not searched for another packed one.
        if (!inFirstPage || nested != 0 || depth > 0)
            return {};
        const QByteArray packed = QByteArray::fromBase64(x.text().toLatin1().trimmed());
        const auto inflated = InflateRaw(packed, kMaxExchangeBytes);
        // No result stands for damaged data as well as a page past the limit, hence the one
        // message; >> 20 turns bytes into MB.
        if (!inflated)
            return QStringLiteral("Ihre komprimierte Seite ist beschädigt oder größer als %1 MB.")
                .arg(kMaxExchangeBytes >> 20);
        const QByteArray model = QUrl::fromPercentEncoding(*inflated).toUtf8();
        TCellReader inner;
        // A fresh reader has its own page and nesting state. Its cells are then moved behind those
        // here and its joined breaks added.
        if (const QString stop = inner.Read(model, depth + 1); !stop.isEmpty())
            return stop;
        cells.insert(cells.end(), std::make_move_iterator(inner.cells.begin()),
                     std::make_move_iterator(inner.cells.end()));
        joined += inner.joined;
        return {};
    }

private:
    int depth = 0;
    int pages = 0;
    int nested = 0; // elements open inside the page
    bool inFirstPage = false;
    bool inCell = false;
    std::pair<QString, QString> wrapper; // id and label of an <object> around a cell
};

} // namespace

TDiagramRead ReadDrawio(const QByteArray &bytes)
{
    TDiagramRead read;
    TCellReader reader;
    read.error = reader.Read(bytes, 0);
    if (!read.error.isEmpty())
        return read;
    const std::vector<TCell> &cells = reader.cells;
    read.joinedLineBreaks = reader.joined;
    // Ids may point forwards, so all are indexed first. A repeated id leaves its last cell here,
    // and boxOf below does likewise.
    QHash<QString, std::size_t> cellOf;
    for (std::size_t i = 0; i < cells.size(); ++i)
        cellOf.insert(cells[i].id, i);
    TDiagram diagram;
    QHash<QString, std::uint32_t> boxOf;
    for (const TCell &cell : cells) {
        if (!cell.vertex || cell.edge)
            continue;
        // A group's members count from the group's corner.
        TDiagramBox box = cell.box;
        box.placed = cell.geometry;
        box.width = cell.width / kPixelsPerMm;
        box.height = cell.height / kPixelsPerMm;
        double x = cell.x, y = cell.y;
        std::size_t steps = 0;
        // Climbs by parent ids and adds each vertex's corner until an id is unknown or its cell is
        // no vertex, such as the layer. A box at x 20 in a group at x 100 gets 120 pixels, 31.75
        // mm at 96 to the inch.
        for (auto up = cellOf.constFind(cell.parent); up != cellOf.constEnd() && cells[*up].vertex;
             up = cellOf.constFind(cells[*up].parent)) {
            // A chain free of loops has fewer steps than there are cells, so more steps mean a
            // parent that leads back to itself.
            if (++steps > cells.size()) {
                read.error = QStringLiteral("Die Gruppe von \"%1\" enthält sich selbst.").arg(cell.id);
                return read;
            }
            x += cells[*up].x;
            y += cells[*up].y;
        }
        box.x = x / kPixelsPerMm;
        box.y = y / kPixelsPerMm;
        boxOf.insert(cell.id, std::uint32_t(diagram.boxes.size()));
        diagram.boxes.push_back(std::move(box));
    }
    for (const TCell &cell : cells) {
        if (!cell.edge || cell.source.isEmpty() || cell.target.isEmpty())
            continue; // an edge not between two cells joins nothing
        // An end that no cell has fails the whole file, while an end that is a cell but no box,
        // such as another edge, only drops this edge in the test below. An edge from a box to
        // itself is dropped there too.
        for (const QString &end : {cell.source, cell.target})
            if (!cellOf.contains(end)) {
                read.error = QStringLiteral("Eine Verbindung nennt \"%1\", das es nicht gibt.").arg(end);
                return read;
            }
        const auto from = boxOf.constFind(cell.source), to = boxOf.constFind(cell.target);
        if (from != boxOf.constEnd() && to != boxOf.constEnd() && *from != *to)
            diagram.links.push_back({*from, *to, cell.heads});
    }
    read.diagram = std::move(diagram);
    return read;
}
