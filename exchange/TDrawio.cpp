#include "TDrawio.h"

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
    if (box.fontSize)
        style += QStringLiteral("fontSize=%1;").arg(Number(std::round(*box.fontSize * kPixelsPerPoint * 10) / 10));
    if (box.fontStyle)
        style += QStringLiteral("fontStyle=%1;").arg(*box.fontStyle & 0x0F);
    return style;
}

QString EdgeStyle(const TDiagram &diagram, const TDiagramLink &link)
{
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
    xml.writeEmptyElement(QStringLiteral("mxCell"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("0"));
    xml.writeEmptyElement(QStringLiteral("mxCell"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("1"));
    xml.writeAttribute(QStringLiteral("parent"), QStringLiteral("0"));
    for (std::size_t i = 0; i < diagram.boxes.size(); ++i) {
        const TDiagramBox &box = diagram.boxes[i];
        xml.writeCharacters(QStringLiteral("\n"));
        xml.writeStartElement(QStringLiteral("mxCell"));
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

// A vertex's box from its label and style, made where it is kept; its
// place comes from its geometry.
void FillBox(TDiagramBox &box, const QString &label, QStringView style, int &joined)
{
    bool html = false;
    ForEachStyleValue(style, [&](QStringView key, QStringView value) {
        if (key == u"html") {
            html = value == u"1";
        } else if (key == u"fillColor") {
            box.fill = ParseHexColour(value.toString());
        } else if (key == u"strokeColor") {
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
    box.text = OneLine(html ? TextOfHtml(label) : label, joined);
}

double Coordinate(const QXmlStreamAttributes &a, QLatin1String name)
{
    return NumberIn(a.value(name)).value_or(0);
}

constexpr std::uint32_t kNone = UINT32_MAX;

// The most names a page may give, its cells' own and those its cells refer
// to: all boxes and connections the import takes, and a million more for
// layers, cells that are neither and names that are missing.
constexpr std::size_t kMaxCellNames = kMaxImportBoxes + kMaxImportLinks + 1000000;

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

// A page's cells as read, names as numbers (TNameNumbers): a cell kept as
// its strings took more than the file, and a page's compressed text may
// stand for tens of millions of cells. Vertices and edges are counted as
// they come; once they are beyond the import's bounds, nothing more is
// kept, only counted for the message.
struct TPageCells
{
    TNameNumbers names;
    std::vector<TNamed> named;           // by name number
    std::vector<TDiagramBox> boxes;      // the vertices in the file's order; x, y in pixels from the group's corner
    std::vector<std::uint32_t> nameOfBox, groupOfBox; // name numbers, kNone for none
    std::vector<TEdgeRead> edges;        // edges that have both ends
    TImportCount count;                  // vertices, and edges that have both ends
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
        } else if (name == u"mxGeometry" && openBox != kNone) {
            const QXmlStreamAttributes a = x.attributes();
            if (a.value(QLatin1String("as")) != u"geometry")
                return {};
            TDiagramBox &box = cells.boxes[openBox];
            box.placed = true;
            box.x = Coordinate(a, QLatin1String("x"));
            box.y = Coordinate(a, QLatin1String("y"));
            box.width = Coordinate(a, QLatin1String("width")) / kPixelsPerMm;
            box.height = Coordinate(a, QLatin1String("height")) / kPixelsPerMm;
        }
        return {};
    }

    QString End(QXmlStreamReader &x)
    {
        --nested;
        if (x.name() == u"mxCell")
            openBox = kNone;
        else if (x.name() == u"UserObject" || x.name() == u"object")
            wrapper = {};
        else if (x.name() == u"diagram")
            inFirstPage = false;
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
        const QStringView source = a.value(QLatin1String("source")), target = a.value(QLatin1String("target"));
        const bool joins = edge && !source.isEmpty() && !target.isEmpty();
        if (vertex && !edge)
            ++cells.count.boxes;
        else if (joins)
            ++cells.count.links;
        if (cells.count.Beyond()) {
            cells.Forget();
            return {};
        }
        if (vertex && !edge) {
            openBox = std::uint32_t(cells.boxes.size());
            FillBox(cells.boxes.emplace_back(), label, a.value(QLatin1String("style")), cells.joined);
            std::uint32_t group, name;
            if (QString stop = cells.Number(a.value(QLatin1String("parent")), group); !stop.isEmpty())
                return stop;
            if (QString stop = cells.Number(id, name); !stop.isEmpty())
                return stop;
            cells.groupOfBox.push_back(group);
            cells.nameOfBox.push_back(name);
            return cells.Define(id, TKind::Vertex, openBox);
        }
        if (joins) {
            TEdgeRead read{kNone, kNone, HeadsOfStyle(a.value(QLatin1String("style")))};
            if (QString stop = cells.Number(source, read.source); !stop.isEmpty())
                return stop;
            if (QString stop = cells.Number(target, read.target); !stop.isEmpty())
                return stop;
            cells.edges.push_back(read);
        }
        return cells.Define(id, edge ? TKind::Edge : TKind::Other, kNone);
    }

    TPageCells &cells;
    int depth = 0;
    int pages = 0;
    int nested = 0; // elements open inside the page
    bool inFirstPage = false;
    std::uint32_t openBox = kNone; // the vertex whose mxCell is open
    std::pair<QString, QString> wrapper; // id and label of an <object> around a cell
};

// Each box's place from its group's corner made its place on the page, each
// group's place worked out once: a chain of 100,000 groups, each box's
// walked to its top, took minutes. The reason where a group holds itself.
QString PlaceInGroups(TPageCells &cells)
{
    const auto groupBox = [&](std::uint32_t box) {
        const std::uint32_t group = cells.groupOfBox[box];
        return group != kNone && cells.named[group].kind == TKind::Vertex ? cells.named[group].box : kNone;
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
            if (const std::uint32_t group = groupBox(*box); group != kNone) {
                cells.boxes[*box].x += cells.boxes[group].x;
                cells.boxes[*box].y += cells.boxes[group].y;
            }
            state[*box] = kPlaced;
        }
    }
    for (TDiagramBox &box : cells.boxes) {
        box.x /= kPixelsPerMm;
        box.y /= kPixelsPerMm;
    }
    return {};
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
    read.joinedLineBreaks = cells.joined;
    TDiagram diagram;
    for (const TEdgeRead &edge : cells.edges) {
        for (const std::uint32_t end : {edge.source, edge.target})
            if (cells.named[end].kind == TKind::NotYet) {
                read.error =
                    QStringLiteral("Eine Verbindung nennt \"%1\", das es nicht gibt.").arg(cells.names.NameOf(end));
                return read;
            }
        const TNamed &from = cells.named[edge.source], &to = cells.named[edge.target];
        if (from.kind == TKind::Vertex && to.kind == TKind::Vertex && from.box != to.box)
            diagram.links.push_back({from.box, to.box, edge.heads});
    }
    diagram.boxes = std::move(cells.boxes);
    read.diagram = std::move(diagram);
    return read;
}
