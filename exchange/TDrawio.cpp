#include "TDrawio.h"

#include "TEdgeLabelPlace.h"
#include "TExchangeText.h"
#include "TImportCount.h"
#include "TInflate.h"
#include "TLabelHtml.h"
#include "TNameNumbers.h"
#include "TXmlWalk.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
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

// Each "key=value" of a cell's style, in its order (a later one counts
// over an earlier one), without making a table of them for every cell.
template <class Take>
void ForEachStyleValue(QStringView style, const Take &take)
{
    for (const QStringView part : style.tokenize(u';', Qt::SkipEmptyParts)) {
        const qsizetype equals = part.indexOf(u'=');
        if (equals > 0)
            take(part.left(equals), part.mid(equals + 1));
    }
}

THeads HeadsOfStyle(QStringView style)
{
    bool atTo = true, atFrom = false; // draw.io's defaults: a classic arrow at the end
    ForEachStyleValue(style, [&](QStringView key, QStringView value) {
        if (key == u"endArrow")
            atTo = value != u"none";
        else if (key == u"startArrow")
            atFrom = value != u"none";
    });
    return HeadsOf(atFrom, atTo);
}

// The text a cell's label shows: HTML where its style says html=1.
QString ShownText(const QString &label, QStringView style)
{
    bool html = false;
    ForEachStyleValue(style, [&](QStringView key, QStringView value) {
        if (key == u"html")
            html = value == u"1";
    });
    return html ? TextOfHtml(label) : label;
}

// A box's looks from its cell's style; of an edge's text only the font's:
// the edge's colours are its line's. The answer: how far the label starts
// into its shape (pixels), where it is aligned left and keeps room at the
// left (spacingLeft), as a table's row does for the cell of its key.
double FillBox(TDiagramBox &box, QStringView style, bool onlyFont)
{
    bool left = false;
    double spacingLeft = 0;
    ForEachStyleValue(style, [&](QStringView key, QStringView value) {
        if (key == u"align") {
            left = value == u"left";
        } else if (key == u"spacingLeft") {
            spacingLeft = NumberIn(value).value_or(0);
        } else if (key == u"fillColor" && !onlyFont) {
            box.fill = ParseHexColour(value.toString());
        } else if (key == u"strokeColor" && !onlyFont) {
            box.line = ParseHexColour(value.toString());
        } else if (key == u"fontColor") {
            box.textColour = ParseHexColour(value.toString());
        } else if (key == u"fontFamily") {
            box.fontName = value.toString().toStdU16String();
        } else if (key == u"fontSize") {
            const auto size = NumberIn(value);
            box.fontSize = size ? FontSizeOf(*size / kPixelsPerPoint) : std::nullopt;
        } else if (key == u"fontStyle") {
            bool ok = false;
            const int fontStyle = value.toInt(&ok);
            box.fontStyle = ok ? std::optional<std::uint8_t>(fontStyle & 0x0F) : std::nullopt;
        }
    });
    return left && spacingLeft > 0 ? spacingLeft : 0;
}

// An absent attribute counts as 0, so a geometry without x and y sits at its parent's corner.
double Coordinate(const QXmlStreamAttributes &a, QLatin1String name)
{
    return NumberIn(a.value(name)).value_or(0);
}

constexpr std::uint32_t kNone = UINT32_MAX;

// The most names a page may give, its cells' own and those its cells refer
// to: all boxes and connections the import takes, and a million more for
// layers, cells that are neither and names that are missing.
constexpr std::size_t kMaxCellNames = kMaxImportBoxes + kMaxImportLinks + 1000000;

// The most waypoints kept of the edges that carry labels, all together:
// beyond, an edge's label is placed along the straight way between its ends.
constexpr std::size_t kMaxKeptBends = kMaxImportLinks;

// What a name stands for, once its cell has come.
enum class TKind : std::uint8_t { NotYet, Vertex, Edge, Other };

struct TNamed
{
    TKind kind = TKind::NotYet;
    std::uint32_t box = kNone; // of a vertex
};

// An edge between two named cells, by their numbers.
struct TEdgeRead
{
    std::uint32_t source, target;
    THeads heads;
};

// An edge's way, as a label on it needs it: its ends' names (kNone where
// it has none), the name of its parent, from whose corner its own points
// count (pixels), and its waypoints in TPageCells::bends.
struct TEdgeShape
{
    std::uint32_t source = kNone, target = kNone, parent = kNone;
    std::optional<QPointF> sourcePoint, targetPoint; // where an end joins no box
    std::optional<QPointF> exit, entry; // where on its box an end is fixed: shares of its width and height
    QPointF exitMove, entryMove;        // pixels from there
    std::size_t firstBend = 0, bends = 0;
};

// The places on their boxes where an edge's style fixes its ends
// (exitX=1;exitY=0.5 is the middle of the right side).
void FixedEnds(TEdgeShape &shape, QStringView style)
{
    // x, y, dx, dy of each end; x and y NAN where the style does not say.
    double exit[4] = {NAN, NAN, 0, 0}, entry[4] = {NAN, NAN, 0, 0};
    static const char16_t *const names[] = {u"X", u"Y", u"Dx", u"Dy"};
    ForEachStyleValue(style, [&](QStringView key, QStringView value) {
        const bool isExit = key.startsWith(u"exit");
        if (!isExit && !key.startsWith(u"entry"))
            return;
        const QStringView which = key.mid(isExit ? 4 : 5);
        for (int i = 0; i < 4; ++i)
            if (which == names[i])
                (isExit ? exit : entry)[i] = NumberIn(value).value_or(i < 2 ? NAN : 0);
    });
    const auto take = [](const double (&end)[4], std::optional<QPointF> &share, QPointF &move) {
        if (std::isnan(end[0]) || std::isnan(end[1]))
            return;
        share = QPointF(end[0], end[1]);
        move = QPointF(end[2], end[3]);
    };
    take(exit, shape.exit, shape.exitMove);
    take(entry, shape.entry, shape.entryMove);
}

// A box that its cell's parent places: a label on an edge, along the
// edge's way (`shape`, kNone where the edge's way was not kept), or a
// cell whose geometry is relative to its group's: x and y then a share of
// the group's width and height.
struct TRelativeBox
{
    std::uint32_t box;
    bool onEdge = false;
    std::uint32_t shape = kNone;
    bool relative = false; // the geometry's x and y: along and beside an edge, or shares of a group
    QPointF offset;        // pixels
};

// A page's cells as read, names as numbers (TNameNumbers): a cell kept as
// its strings took more than the file, and a page's compressed text may
// stand for tens of millions of cells. Vertices and edges are counted as
// they come; once they are beyond the import's bounds, nothing more is
// kept, only counted for the message.
struct TPageCells
{
    TNameNumbers names;
    std::vector<TNamed> named;           // by name number
    std::vector<TDiagramBox> boxes;      // in the file's order; x, y in pixels from the group's corner
    std::vector<std::uint32_t> nameOfBox, groupOfBox; // name numbers, kNone for none
    std::vector<TEdgeRead> edges;        // edges that have both ends
    std::vector<TRelativeBox> relatives; // in the boxes' order
    std::vector<std::pair<std::uint32_t, double>> insets; // boxes whose label starts into their shape, pixels
    std::vector<TEdgeShape> shapes;      // of the edges that carry labels
    std::vector<QPointF> bends;          // their waypoints, pixels from the edge's parent's corner
    TImportCount count;                  // boxes, and edges that have both ends
    int joined = 0;                      // line breaks made spaces
    bool forgotten = false;

    // The number of `name` (kNone for none), or a reason to stop.
    QString Number(QStringView name, std::uint32_t &number)
    {
        number = kNone;
        if (name.isEmpty())
            return {};
        number = names.NumberOf(name);
        if (number == named.size()) {
            if (named.size() == kMaxCellNames)
                return QStringLiteral("Sie nennt mehr als %1 Zellen.")
                    .arg(QLocale(QLocale::German).toString(qulonglong(kMaxCellNames)));
            named.emplace_back();
        }
        return {};
    }

    // A cell named `name` has come as `kind`.
    QString Define(QStringView name, TKind kind, std::uint32_t box)
    {
        std::uint32_t number;
        if (QString stop = Number(name, number); !stop.isEmpty() || number == kNone)
            return stop;
        if (named[number].kind != TKind::NotYet)
            return QStringLiteral("Der Zellname \"%1\" kommt zweimal vor.").arg(name);
        named[number] = {kind, box};
        return {};
    }

    // The placing of `box`, which must be the last box made; a new one
    // where it has none.
    TRelativeBox &RelativeOfLast(std::uint32_t box)
    {
        if (relatives.empty() || relatives.back().box != box)
            relatives.push_back({box, false, kNone, false, {}});
        return relatives.back();
    }

    // Gives back all that was kept, once the file is to be refused.
    void Forget()
    {
        if (forgotten)
            return;
        forgotten = true;
        names = {};
        named = {};
        boxes = {};
        nameOfBox = {};
        groupOfBox = {};
        edges = {};
        relatives = {};
        insets = {};
        shapes = {};
        bends = {};
    }
};

// What a device gives, URL-decoded as Qt's QByteArray::fromPercentEncoding
// does (a '%' and the two characters after it as one byte), a piece at a
// time: draw.io URL-encodes a compressed page's model.
class TPercentDecoding : public QIODevice
{
public:
    explicit TPercentDecoding(QIODevice &source) : source(source) { open(QIODevice::ReadOnly); }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        qint64 out = 0;
        while (out < maxSize) {
            if (pending.size() - at < 3 && !sourceEnded) { // a '%' needs two more
                Refill();
                continue;
            }
            if (at == pending.size())
                break;
            const char *const c = pending.constData() + at;
            if (c[0] == '%' && at + 2 < pending.size()) {
                data[out++] = char((Digit(c[1]) << 4) | Digit(c[2]));
                at += 3;
                continue;
            }
            // Up to the next '%' as it is.
            const qsizetype rest = std::min<qsizetype>(pending.size() - at, maxSize - out);
            const void *const percent = std::memchr(c + 1, '%', std::size_t(rest - 1));
            const qsizetype plain = percent ? static_cast<const char *>(percent) - c : rest;
            std::memcpy(data + out, c, std::size_t(plain));
            out += plain;
            at += plain;
        }
        return out > 0 ? out : -1;
    }

    qint64 writeData(const char *, qint64) override { return -1; }

private:
    static int Digit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return c >= 'A' && c <= 'F' ? c - 'A' + 10 : c; // as Qt takes what is no digit
    }

    void Refill()
    {
        pending.remove(0, at);
        at = 0;
        char piece[64 * 1024];
        const qint64 got = source.read(piece, sizeof piece);
        if (got <= 0)
            sourceEnded = true;
        else
            pending.append(piece, got);
    }

    QIODevice &source;
    QByteArray pending; // read from the source, from `at` on not yet decoded
    qsizetype at = 0;
    bool sourceEnded = false;
};

// The cells of a page into `cells`, in the file's order. A page's model may
// be plain XML inside the <diagram> or its text, compressed.
class TCellReader
{
public:
    // `depth`: 1 for a page's model unpacked from its compressed text.
    TCellReader(TPageCells &cells, int depth) : cells(cells), depth(depth) {}

    // The file's bytes or a device giving a page's model.
    template <class Source>
    QString Read(Source &source)
    {
        return WalkXml(source, HandlersOf(*this, {QStringLiteral("mxfile"), QStringLiteral("mxGraphModel")},
                                          QStringLiteral("kein draw.io-Diagramm")));
    }

    // The walk's handlers.
    QString Start(QXmlStreamReader &x)
    {
        const QStringView name = x.name();
        ++nested;
        if (name == u"diagram") {
            ++pages;
            inFirstPage = pages == 1;
            nested = 0;
        } else if (pages > 1) {
            return {};
        } else if (name == u"UserObject" || name == u"object") {
            const QXmlStreamAttributes a = x.attributes();
            wrapper = {a.value(QLatin1String("id")).toString(), a.value(QLatin1String("label")).toString()};
        } else if (name == u"mxCell") {
            return StartCell(x.attributes());
        } else if (name == u"mxGeometry" && !cells.forgotten) {
            StartGeometry(x.attributes());
        } else if (name == u"Array" && inGeometry && x.attributes().value(QLatin1String("as")) == u"points") {
            inBends = true;
        } else if (name == u"mxPoint" && inGeometry) {
            GeometryPoint(x.attributes());
        }
        return {};
    }

    QString End(QXmlStreamReader &x)
    {
        --nested;
        const QStringView name = x.name();
        if (name == u"mxCell") {
            if (edgeOpen)
                EndEdge();
            openBox = kNone;
        } else if (name == u"mxGeometry") {
            inGeometry = false;
        } else if (name == u"Array") {
            inBends = false;
        } else if (name == u"UserObject" || name == u"object") {
            wrapper = {};
        } else if (name == u"diagram") {
            inFirstPage = false;
        }
        return {};
    }

    // draw.io's compressed page: Base64 of raw deflate of the URL-encoded model.
    QString Text(QXmlStreamReader &x)
    {
        if (!inFirstPage || nested != 0 || depth > 0)
            return {};
        // Walked as it is unpacked: a page of 2 MB may stand for 500 MB.
        TInflatingDevice unpacked(QByteArray::fromBase64(x.text().toLatin1().trimmed()), kMaxExchangeBytes);
        TPercentDecoding model(unpacked);
        const QString stop = TCellReader(cells, depth + 1).Read(model);
        if (unpacked.Failed())
            return QStringLiteral("Ihre komprimierte Seite ist beschädigt oder größer als %1 MB.")
                .arg(kMaxExchangeBytes >> 20);
        return stop;
    }

private:
    QString StartCell(const QXmlStreamAttributes &a)
    {
        const bool vertex = a.value(QLatin1String("vertex")) == u"1";
        const bool edge = a.value(QLatin1String("edge")) == u"1";
        QStringView id = a.value(QLatin1String("id"));
        QString label = a.value(QLatin1String("value")).toString();
        if (!wrapper.first.isEmpty() && id.isEmpty()) {
            id = wrapper.first;
            label = wrapper.second;
        }
        const QStringView style = a.value(QLatin1String("style"));
        const QStringView source = a.value(QLatin1String("source")), target = a.value(QLatin1String("target"));
        const bool joins = edge && !source.isEmpty() && !target.isEmpty();
        std::uint32_t parent = kNone; // once the file is beyond the bounds, only counted
        if (!cells.forgotten)
            if (QString stop = cells.Number(a.value(QLatin1String("parent")), parent); !stop.isEmpty())
                return stop;
        // A cell on an edge is a label of it, a vertex or not; an edge's
        // own text is one too. Each becomes a box along the edge.
        const bool onEdge = !edge && parent != kNone && cells.named[parent].kind == TKind::Edge;
        const bool box = vertex && !edge;
        QString text;
        if (box || edge || onEdge)
            text = ShownText(label, style);
        const bool textBox = !box && (edge || onEdge) && !QStringView(text).trimmed().isEmpty();
        if (box || textBox)
            ++cells.count.boxes;
        if (joins)
            ++cells.count.links;
        if (cells.count.Beyond()) {
            cells.Forget();
            return {};
        }
        std::uint32_t made = kNone;
        if (box || textBox) {
            made = std::uint32_t(cells.boxes.size());
            TDiagramBox &added = cells.boxes.emplace_back();
            if (const double inset = FillBox(added, style, edge); inset > 0)
                cells.insets.emplace_back(made, inset);
            added.text = OneLine(text, cells.joined);
            std::uint32_t name;
            if (QString stop = cells.Number(edge ? QStringView() : id, name); !stop.isEmpty())
                return stop;
            cells.groupOfBox.push_back(edge ? kNone : parent);
            cells.nameOfBox.push_back(name);
            if (onEdge) {
                TRelativeBox &placing = cells.RelativeOfLast(made);
                placing.onEdge = true;
                placing.shape = parent == edgeName ? KeepEdgeShape() : kNone;
            }
            if (!edge)
                openBox = made;
        }
        if (edge) {
            if (QString stop = StartEdge(id, source, target, parent, style, made); !stop.isEmpty())
                return stop;
            if (joins)
                cells.edges.push_back({edgeShape.source, edgeShape.target, HeadsOfStyle(style)});
        }
        return cells.Define(id, box ? TKind::Vertex : edge ? TKind::Edge : TKind::Other, box ? made : kNone);
    }

    QString StartEdge(QStringView id, QStringView source, QStringView target, std::uint32_t parent,
                      QStringView style, std::uint32_t textBox)
    {
        edgeOpen = true;
        edgeShape = {};
        edgeShape.parent = parent;
        FixedEnds(edgeShape, style);
        edgeBends.clear();
        keptShape = kNone;
        edgeText = textBox;
        edgeTextAt = {};
        edgeTextOffset = {};
        if (QString stop = cells.Number(id, edgeName); !stop.isEmpty())
            return stop;
        if (QString stop = cells.Number(source, edgeShape.source); !stop.isEmpty())
            return stop;
        return cells.Number(target, edgeShape.target);
    }

    // The edge's own text, once its geometry has come, goes along it.
    void EndEdge()
    {
        edgeOpen = false;
        if (edgeText == kNone)
            return;
        TDiagramBox &box = cells.boxes[edgeText];
        box.placed = true;
        box.x = edgeTextAt.x();
        box.y = edgeTextAt.y();
        cells.relatives.push_back({edgeText, true, KeepEdgeShape(), true, edgeTextOffset});
    }

    // The open or last edge's way kept for its labels, once; its number.
    std::uint32_t KeepEdgeShape()
    {
        if (keptShape != kNone)
            return keptShape;
        edgeShape.firstBend = cells.bends.size();
        edgeShape.bends = std::min(edgeBends.size(), kMaxKeptBends - cells.bends.size());
        cells.bends.insert(cells.bends.end(), edgeBends.begin(), edgeBends.begin() + qsizetype(edgeShape.bends));
        keptShape = std::uint32_t(cells.shapes.size());
        cells.shapes.push_back(edgeShape);
        return keptShape;
    }

    void StartGeometry(const QXmlStreamAttributes &a)
    {
        if (a.value(QLatin1String("as")) != u"geometry" || (openBox == kNone && !edgeOpen))
            return;
        inGeometry = true;
        const QPointF at(Coordinate(a, QLatin1String("x")), Coordinate(a, QLatin1String("y")));
        if (edgeOpen) {
            edgeTextAt = at;
            return;
        }
        TDiagramBox &box = cells.boxes[openBox];
        box.placed = true;
        box.x = at.x();
        box.y = at.y();
        box.width = Coordinate(a, QLatin1String("width")) / kPixelsPerMm;
        box.height = Coordinate(a, QLatin1String("height")) / kPixelsPerMm;
        const bool onEdge = !cells.relatives.empty() && cells.relatives.back().box == openBox;
        if (a.value(QLatin1String("relative")) == u"1" || onEdge)
            cells.RelativeOfLast(openBox).relative = a.value(QLatin1String("relative")) == u"1";
    }

    // A point of the open cell's geometry: an edge's waypoint or loose end,
    // or how far a label or relative cell is moved.
    void GeometryPoint(const QXmlStreamAttributes &a)
    {
        const QPointF point(Coordinate(a, QLatin1String("x")), Coordinate(a, QLatin1String("y")));
        const QStringView as = a.value(QLatin1String("as"));
        if (inBends) {
            if (edgeOpen && edgeBends.size() < kMaxKeptBends)
                edgeBends.push_back(point);
        } else if (as == u"offset") {
            if (edgeOpen)
                edgeTextOffset = point;
            else if (!cells.relatives.empty() && cells.relatives.back().box == openBox)
                cells.relatives.back().offset = point;
        } else if (as == u"sourcePoint" && edgeOpen) {
            edgeShape.sourcePoint = point;
        } else if (as == u"targetPoint" && edgeOpen) {
            edgeShape.targetPoint = point;
        }
    }

    TPageCells &cells;
    int depth = 0;
    int pages = 0;
    int nested = 0; // elements open inside the page
    bool inFirstPage = false;
    std::uint32_t openBox = kNone; // the box whose cell is open, an edge's text aside
    bool inGeometry = false, inBends = false; // in the open cell's <mxGeometry>, in its waypoints
    std::pair<QString, QString> wrapper; // id and label of an <object> around a cell
    // The open or last edge, whose labels follow it (draw.io writes a
    // cell's children right after it): its name, its way and its own text.
    bool edgeOpen = false;
    std::uint32_t edgeName = kNone;
    TEdgeShape edgeShape;
    std::vector<QPointF> edgeBends;
    std::uint32_t keptShape = kNone; // where its way is kept, once a label needs it
    std::uint32_t edgeText = kNone;  // the box of its own text
    QPointF edgeTextAt, edgeTextOffset;
};

// Each box's place from its group's corner made its place on the page, each
// group's place worked out once: a chain of 100,000 groups, each box's
// walked to its top, took minutes. A box relative to its group is placed by
// a share of the group's size. The reason where a group holds itself.
QString PlaceInGroups(TPageCells &cells)
{
    const auto groupBox = [&](std::uint32_t box) {
        const std::uint32_t group = cells.groupOfBox[box];
        return group != kNone && cells.named[group].kind == TKind::Vertex ? cells.named[group].box : kNone;
    };
    const auto relativeOf = [&](std::uint32_t box) -> const TRelativeBox * {
        const auto at = std::lower_bound(cells.relatives.begin(), cells.relatives.end(), box,
                                         [](const TRelativeBox &r, std::uint32_t b) { return r.box < b; });
        return at != cells.relatives.end() && at->box == box ? &*at : nullptr;
    };
    enum : std::uint8_t { kOpen, kOnPath, kPlaced };
    std::vector<std::uint8_t> state(cells.boxes.size(), kOpen);
    std::vector<std::uint32_t> path; // from a box up to the first group placed or on no group
    for (std::uint32_t first = 0; first < cells.boxes.size(); ++first) {
        path.clear();
        for (std::uint32_t box = first; box != kNone && state[box] != kPlaced; box = groupBox(box)) {
            if (state[box] == kOnPath) {
                const std::uint32_t name = cells.nameOfBox[first];
                return QStringLiteral("Die Gruppe von \"%1\" enthält sich selbst.")
                    .arg(name == kNone ? QString() : cells.names.NameOf(name));
            }
            state[box] = kOnPath;
            path.push_back(box);
        }
        for (auto box = path.rbegin(); box != path.rend(); ++box) {
            TDiagramBox &placed = cells.boxes[*box];
            const std::uint32_t group = groupBox(*box);
            const TRelativeBox *relative = relativeOf(*box);
            if (relative && relative->relative && !relative->onEdge) {
                // A layer is a group of no size.
                const double width = group == kNone ? 0 : cells.boxes[group].width * kPixelsPerMm;
                const double height = group == kNone ? 0 : cells.boxes[group].height * kPixelsPerMm;
                placed.x = placed.x * width + relative->offset.x();
                placed.y = placed.y * height + relative->offset.y();
            }
            if (group != kNone) {
                placed.x += cells.boxes[group].x;
                placed.y += cells.boxes[group].y;
            }
            state[*box] = kPlaced;
        }
    }
    return {};
}

// The box a name stands for, in pixels on the page; none where it names no vertex.
std::optional<QRectF> BoxNamed(const TPageCells &cells, std::uint32_t name)
{
    if (name == kNone || cells.named[name].kind != TKind::Vertex)
        return std::nullopt;
    const TDiagramBox &box = cells.boxes[cells.named[name].box];
    return QRectF(box.x, box.y, box.width * kPixelsPerMm, box.height * kPixelsPerMm);
}

// The way of an edge kept for its labels: from the box at its source (its
// border, or the end its style fixes) or its loose end, through its
// waypoints, to the box at its target likewise. Its own points count from
// its parent's corner.
TEdgeWay WayOf(const TPageCells &cells, const TEdgeShape &shape, QPointF corner)
{
    const std::optional<QRectF> source = BoxNamed(cells, shape.source), target = BoxNamed(cells, shape.target);
    std::vector<QPointF> way;
    if (source || shape.sourcePoint)
        way.push_back(source ? source->center() : corner + *shape.sourcePoint);
    for (std::size_t i = 0; i < shape.bends; ++i)
        way.push_back(corner + cells.bends[shape.firstBend + i]);
    if (target || shape.targetPoint)
        way.push_back(target ? target->center() : corner + *shape.targetPoint);
    const auto fixed = [](const QRectF &box, QPointF share, QPointF move) {
        return box.topLeft() + QPointF(share.x() * box.width(), share.y() * box.height()) + move;
    };
    if (source && shape.exit)
        way.front() = fixed(*source, *shape.exit, shape.exitMove);
    if (target && shape.entry)
        way.back() = fixed(*target, *shape.entry, shape.entryMove);
    if (way.size() >= 2 && source && !shape.exit)
        way.front() = EndAtBox(*source, way[1]);
    if (way.size() >= 2 && target && !shape.entry)
        way.back() = EndAtBox(*target, way[way.size() - 2]);
    if (way.empty())
        way.push_back(corner);
    return TEdgeWay(std::move(way));
}

// Each label on an edge at its place along the edge's way (one whose
// geometry is not relative from the corner of the edge's parent); an
// edge's labels follow each other, and its way is measured once for them.
void PlaceOnEdges(TPageCells &cells)
{
    std::uint32_t measured = kNone;
    TEdgeWay way({});
    QPointF corner;
    for (const TRelativeBox &label : cells.relatives) {
        if (!label.onEdge || label.shape == kNone)
            continue;
        if (label.shape != measured) {
            const TEdgeShape &shape = cells.shapes[label.shape];
            const std::optional<QRectF> group = BoxNamed(cells, shape.parent);
            corner = group ? group->topLeft() : QPointF();
            way = WayOf(cells, shape, corner);
            measured = label.shape;
        }
        TDiagramBox &box = cells.boxes[label.box];
        const QPointF at = label.relative ? way.LabelPoint(box.x, box.y, label.offset) : corner + QPointF(box.x, box.y);
        box.placed = true;
        box.x = at.x();
        box.y = at.y();
    }
}

} // namespace

TDiagramRead ReadDrawio(const QByteArray &bytes)
{
    TDiagramRead read;
    TPageCells cells;
    read.error = TCellReader(cells, 0).Read(bytes);
    if (read.error.isEmpty() && cells.count.Beyond())
        read.error = cells.count.Refusal();
    if (read.error.isEmpty())
        read.error = PlaceInGroups(cells);
    if (!read.error.isEmpty())
        return read;
    PlaceOnEdges(cells);
    // A box is where its text is; its children stay placed by its shape.
    for (const auto &[box, inset] : cells.insets)
        cells.boxes[box].x += inset;
    for (TDiagramBox &box : cells.boxes) {
        box.x /= kPixelsPerMm;
        box.y /= kPixelsPerMm;
    }
    read.joinedLineBreaks = cells.joined;
    TDiagram diagram;
    for (const TEdgeRead &edge : cells.edges) {
        for (const std::uint32_t end : {edge.source, edge.target})
            if (cells.named[end].kind == TKind::NotYet) {
                read.error =
                    QStringLiteral("Eine Verbindung nennt \"%1\", das es nicht gibt.").arg(cells.names.NameOf(end));
                return read;
            }
        // A box's edge to itself is counted and left out by ReadDiagram.
        const TNamed &from = cells.named[edge.source], &to = cells.named[edge.target];
        if (from.kind == TKind::Vertex && to.kind == TKind::Vertex)
            diagram.links.push_back({from.box, to.box, edge.heads});
    }
    diagram.boxes = std::move(cells.boxes);
    read.diagram = std::move(diagram);
    return read;
}
