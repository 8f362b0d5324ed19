/*
 * Turns a diagram into GraphML with yEd's graphics elements, and GraphML back into a diagram.
 * Writing goes straight through: the keys, then the boxes as nodes, then the connections as edges
 * that name nodes by box index. Reading is a single pass in which WalkXml drives the Start, End
 * and Text handlers of one reader; they fill the boxes and keep edges by the numbers of their
 * ends' names. Only after the walk does Read choose each box's text and turn edges into links, so
 * an edge may come before its nodes. Lengths are millimetres in the diagram and pixels in the XML.
 */
#include "TGraphml.h"

#include "TExchangeText.h"
#include "TImportCount.h"
#include "TNameNumbers.h"
#include "TXmlWalk.h"

#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cmath>
#include <vector>

namespace {

const QString kGraphmlNs = QStringLiteral("http://graphml.graphdrawing.org/xmlns");
// Used for reading as well as writing: Start compares an element's namespace with this exact text
// before it looks at realizers or an edge's Arrows.
const QString kYNs = QStringLiteral("http://www.yworks.com/xml/graphml");
// Looked up as a key's attr.name with its case intact, whereas the label names are compared in
// lower case. Changing it makes the heads word in files already written go unread.
const QString kHeadsName = QStringLiteral("ordanixHeads");

// The words of our own key for a connection's heads, by THeads; "from" is
// the head at the start of a connection written from its other end.
const QString kHeadsWords[] = {QStringLiteral("none"), QStringLiteral("from"), QStringLiteral("to"),
                               QStringLiteral("both")};

// A key is either yEd graphics or a plain string: with `yType` given, `name` is ignored, so the
// callers pass it empty.
void WriteKey(QXmlStreamWriter &xml, const QString &id, const QString &scope, const QString &name,
              const QString &yType = {})
{
    xml.writeEmptyElement(kGraphmlNs, QStringLiteral("key"));
    xml.writeAttribute(QStringLiteral("id"), id);
    xml.writeAttribute(QStringLiteral("for"), scope);
    if (!yType.isEmpty()) {
        xml.writeAttribute(QStringLiteral("yfiles.type"), yType);
    } else {
        xml.writeAttribute(QStringLiteral("attr.name"), name);
        xml.writeAttribute(QStringLiteral("attr.type"), QStringLiteral("string"));
    }
}

// Bit 1 is bold and bit 2 italic, so 3 gives "bolditalic". NodeGraphics gets the bits back by
// searching for "bold" and "italic" within the word, so the combined word has to contain both.
QString FontStyleWord(std::uint8_t style)
{
    switch (style & 3) {
    case 1:
        return QStringLiteral("bold");
    case 2:
        return QStringLiteral("italic");
    case 3:
        return QStringLiteral("bolditalic");
    default:
        return QStringLiteral("plain");
    }
}

// The label goes out twice, once as plain data for programs that pass over yEd's graphics and once
// in the NodeLabel. The id is "n" and the box's index from 0, which WriteEdge builds again from
// the link's ends; the two must stay alike.
void WriteNode(QXmlStreamWriter &xml, const TDiagram &diagram, std::size_t i)
{
    const TDiagramBox &box = diagram.boxes[i];
    const QString text = XmlSafe(box.text);
    xml.writeCharacters(QStringLiteral("\n"));
    xml.writeStartElement(kGraphmlNs, QStringLiteral("node"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("n%1").arg(i));
    xml.writeStartElement(kGraphmlNs, QStringLiteral("data"));
    xml.writeAttribute(QStringLiteral("key"), QStringLiteral("label"));
    xml.writeCharacters(text);
    xml.writeEndElement();
    xml.writeStartElement(kGraphmlNs, QStringLiteral("data"));
    xml.writeAttribute(QStringLiteral("key"), QStringLiteral("graphics"));
    xml.writeStartElement(kYNs, QStringLiteral("ShapeNode"));
    xml.writeEmptyElement(kYNs, QStringLiteral("Geometry"));
    xml.writeAttribute(QStringLiteral("x"), Pixels(box.x));
    xml.writeAttribute(QStringLiteral("y"), Pixels(box.y));
    xml.writeAttribute(QStringLiteral("width"), Pixels(box.width));
    xml.writeAttribute(QStringLiteral("height"), Pixels(box.height));
    if (box.fill) {
        xml.writeEmptyElement(kYNs, QStringLiteral("Fill"));
        xml.writeAttribute(QStringLiteral("color"), HexColour(*box.fill).toUpper());
        xml.writeAttribute(QStringLiteral("transparent"), QStringLiteral("false"));
    }
    xml.writeEmptyElement(kYNs, QStringLiteral("BorderStyle"));
    // The border is written even for a box without a line colour, which then gets black,
    // "#000000".
    xml.writeAttribute(QStringLiteral("color"), HexColour(box.line.value_or(0)).toUpper());
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("line"));
    // The width belongs to the whole diagram, not to the box. Where none is set, 0.26 mm is
    // written, which is 0.26 * 96 / 25.4 = 0.9827 pixels.
    xml.writeAttribute(QStringLiteral("width"), Pixels(diagram.looks.borderWidth.value_or(0.26)));
    xml.writeStartElement(kYNs, QStringLiteral("NodeLabel"));
    if (box.fontName)
        xml.writeAttribute(QStringLiteral("fontFamily"), XmlSafe(*box.fontName));
    if (box.fontSize)
        xml.writeAttribute(QStringLiteral("fontSize"), QString::number(*box.fontSize));
    xml.writeAttribute(QStringLiteral("fontStyle"), FontStyleWord(box.fontStyle.value_or(0)));
    if (box.textColour)
        xml.writeAttribute(QStringLiteral("textColor"), HexColour(*box.textColour).toUpper());
    xml.writeCharacters(text);
    xml.writeEndElement();
    xml.writeEmptyElement(kYNs, QStringLiteral("Shape"));
    xml.writeAttribute(QStringLiteral("type"), diagram.looks.rounding.value_or(0) > 0 ? QStringLiteral("roundrectangle")
                                                                                       : QStringLiteral("rectangle"));
    xml.writeEndElement(); // ShapeNode
    xml.writeEndElement(); // data
    xml.writeEndElement(); // node
}

// A link from box 3 to box 7 with its only head at 3 is written with source n7, target n3 and the
// word "from". A reader of plain GraphML thus sees the right direction, and LinkOf uses the word
// to restore 3 as the link's start.
void WriteEdge(QXmlStreamWriter &xml, const TDiagram &diagram, std::size_t i)
{
    const TDiagramLink &link = diagram.links[i];
    // A single head makes the direction: source to target.
    const bool reversed = link.heads == THeads::AtFrom;
    xml.writeCharacters(QStringLiteral("\n"));
    xml.writeStartElement(kGraphmlNs, QStringLiteral("edge"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("e%1").arg(i));
    xml.writeAttribute(QStringLiteral("source"), QStringLiteral("n%1").arg(reversed ? link.to : link.from));
    xml.writeAttribute(QStringLiteral("target"), QStringLiteral("n%1").arg(reversed ? link.from : link.to));
    xml.writeStartElement(kGraphmlNs, QStringLiteral("data"));
    xml.writeAttribute(QStringLiteral("key"), QStringLiteral("heads"));
    // The mask keeps the index within the four words.
    xml.writeCharacters(kHeadsWords[int(link.heads) & 3]);
    xml.writeEndElement();
    xml.writeStartElement(kGraphmlNs, QStringLiteral("data"));
    xml.writeAttribute(QStringLiteral("key"), QStringLiteral("edgegraphics"));
    xml.writeStartElement(kYNs, QStringLiteral("PolyLineEdge"));
    xml.writeEmptyElement(kYNs, QStringLiteral("LineStyle"));
    xml.writeAttribute(QStringLiteral("color"), HexColour(diagram.looks.connectorColour.value_or(0)).toUpper());
    xml.writeAttribute(QStringLiteral("type"), QStringLiteral("line"));
    xml.writeAttribute(QStringLiteral("width"), Pixels(diagram.looks.connectorWidth.value_or(0.26)));
    xml.writeEmptyElement(kYNs, QStringLiteral("Arrows"));
    // Only a link with two heads has one at the source, because a single head has been moved to
    // the target by the swap above.
    xml.writeAttribute(QStringLiteral("source"),
                       link.heads == THeads::Both ? QStringLiteral("standard") : QStringLiteral("none"));
    xml.writeAttribute(QStringLiteral("target"),
                       link.heads == THeads::None ? QStringLiteral("none") : QStringLiteral("standard"));
    xml.writeEndElement(); // PolyLineEdge
    xml.writeEndElement(); // data
    xml.writeEndElement(); // edge
}

} // namespace

QByteArray WriteGraphml(const TDiagram &diagram)
{
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // A node or edge a line, without indenting inside them: the whitespace
    // took a fifth of reading a large file back.
    xml.writeStartDocument();
    // Both namespaces are declared before any element is started, so the declarations land on the
    // root and serve all elements inside it.
    xml.writeNamespace(kGraphmlNs, QString());
    xml.writeNamespace(kYNs, QStringLiteral("y"));
    xml.writeStartElement(kGraphmlNs, QStringLiteral("graphml"));
    // The ids given here are repeated as the `key` of the data elements in WriteNode and
    // WriteEdge, so change them together. The reader does not depend on these ids: it finds label
    // and heads keys by attr.name and remembers whatever id they carry.
    WriteKey(xml, QStringLiteral("label"), QStringLiteral("node"), QStringLiteral("label"));
    WriteKey(xml, QStringLiteral("graphics"), QStringLiteral("node"), {}, QStringLiteral("nodegraphics"));
    WriteKey(xml, QStringLiteral("heads"), QStringLiteral("edge"), kHeadsName);
    WriteKey(xml, QStringLiteral("edgegraphics"), QStringLiteral("edge"), {}, QStringLiteral("edgegraphics"));
    xml.writeStartElement(kGraphmlNs, QStringLiteral("graph"));
    xml.writeAttribute(QStringLiteral("id"), QStringLiteral("G"));
    xml.writeAttribute(QStringLiteral("edgedefault"), QStringLiteral("directed"));
    for (std::size_t i = 0; i < diagram.boxes.size(); ++i)
        WriteNode(xml, diagram, i);
    for (std::size_t i = 0; i < diagram.links.size(); ++i)
        WriteEdge(xml, diagram, i);
    xml.writeCharacters(QStringLiteral("\n"));
    // Also closes the graph and graphml elements, which are still open here.
    xml.writeEndDocument();
    return bytes;
}

namespace {

constexpr std::uint32_t kNone = UINT32_MAX;

// An edge as read: its ends by the numbers of their names (TNameNumbers:
// edges kept with their ends' strings took most of a large file's memory).
struct TEdgeRead
{
    // Numbers of names, not box indices: boxOfName translates them once all nodes are known.
    std::uint32_t source, target;
    // Decides the heads only where neither `heads` nor `ours` is given.
    bool directed;
    std::optional<THeads> heads; // from y:Arrows
    std::int8_t ours = -1;       // our own key's word, by THeads
};

// The connection an edge stands for.
TDiagramLink LinkOf(const TEdgeRead &edge, std::uint32_t source, std::uint32_t target)
{
    // Our own word outranks yEd's arrows and the direction. For "from" the ends are swapped back:
    // an edge from 7 to 3 becomes the link 3 to 7 with its head at 3. The other three words keep
    // the ends as they stand.
    if (edge.ours >= 0)
        return THeads(edge.ours) == THeads::AtFrom ? TDiagramLink{target, source, THeads::AtFrom}
                                                   : TDiagramLink{source, target, THeads(edge.ours)};
    // Arrows outrank the direction, so a directed edge whose Arrows say "none" at both ends gets
    // no head. Without Arrows, a directed edge has its head at the target and an undirected one
    // has none.
    return {source, target, edge.heads ? *edge.heads : edge.directed ? THeads::AtTo : THeads::None};
}

// Gives -1 for a word that is not one of the four, which is also the initial value of `ours`, so
// LinkOf then goes by the arrows or the direction.
std::int8_t HeadsOfWord(QStringView word)
{
    for (int heads = 0; heads < 4; ++heads)
        if (word == kHeadsWords[heads])
            return std::int8_t(heads);
    return -1;
}

// Good for one file only: the handlers add to the members and Read moves the diagram out at the
// end. yLabel and plainLabel run parallel to diagram.boxes, so whatever adds a box must add to
// both.
class TGraphmlReader
{
public:
    TDiagramRead Read(const QByteArray &bytes)
    {
        TDiagramRead read;
        read.error = WalkXml(bytes, HandlersOf(*this, {QStringLiteral("graphml")}, QStringLiteral("kein GraphML")));
        // The handlers return no error when the bounds are passed, they merely stop keeping
        // things, so the refusal has to be made here. The return below also matters because the
        // lists are empty by then.
        if (read.error.isEmpty() && count.Beyond())
            read.error = count.Refusal();
        if (!read.error.isEmpty())
            return read;
        for (std::size_t i = 0; i < diagram.boxes.size(); ++i) {
            TDiagramBox &box = diagram.boxes[i];
            // yEd's label goes before the plain one, which is used only where the first is missing
            // or empty.
            const QString &text = yLabel[i].isEmpty() ? plainLabel[i] : yLabel[i];
            box.text = OneLine(text, read.joinedLineBreaks);
        }
        // A file that gives its nodes no labels at all (networkx's of a
        // graph without them): each shows its id, as yEd and Gephi show it.
        if (!nodeLabelKey && !yGraphics)
            for (std::uint32_t name = 0; name < boxOfName.size(); ++name)
                if (boxOfName[name] != kNone)
                    diagram.boxes[boxOfName[name]].text = OneLine(names.NameOf(name), read.joinedLineBreaks);
        // An end that an edge mentions gets a number even if no such node ever comes. Its entry in
        // boxOfName is then still kNone, and the whole file is refused with that name.
        for (const TEdgeRead &edge : edges) {
            for (const std::uint32_t end : {edge.source, edge.target})
                if (boxOfName[end] == kNone) {
                    read.error = QStringLiteral("Eine Kante nennt den Knoten \"%1\", den es nicht gibt.")
                                     .arg(names.NameOf(end));
                    return read;
                }
            // A box's edge to itself is counted and left out by ReadDiagram.
            diagram.links.push_back(LinkOf(edge, boxOfName[edge.source], boxOfName[edge.target]));
        }
        read.diagram = std::move(diagram);
        return read;
    }

    // The walk's handlers.
    QString Start(QXmlStreamReader &x)
    {
        const QStringView name = x.name();
        // Counting comes before the check and goes on after Forget, though nothing more is stored
        // by then.
        if (name == u"node")
            ++count.boxes;
        else if (name == u"edge")
            ++count.links;
        if (count.Beyond()) {
            Forget();
            return {};
        }
        const QXmlStreamAttributes a = x.attributes();
        // Raised before Realizer is called, so that `depth` is the level of the element being
        // started, with the root at 1. End lowers it only after its own comparisons, for the same
        // reason.
        ++depth;
        if (x.namespaceUri() == kYNs) {
            yGraphics = true;
            Realizer(name, a);
        }
        // `text` gathers all characters from here on, those inside child elements too, until End
        // takes it for the label or the heads word.
        if (name == u"data" || name == u"NodeLabel")
            text.clear();
        if (name == u"key") {
            const QString attrName = a.value(QLatin1String("attr.name")).toString().toLower();
            const QStringView scope = a.value(QLatin1String("for"));
            if (attrName == u"label" || attrName == u"name") {
                // End looks the ids up when a data element closes, so a key has effect only on
                // data that follows it.
                labelKeys.insert(a.value(QLatin1String("id")).toString());
                // A label key meant for edges alone does not count here, so nodes without labels
                // still show their ids.
                nodeLabelKey = nodeLabelKey || scope.isEmpty() || scope == u"node" || scope == u"all";
            } else if (a.value(QLatin1String("attr.name")) == kHeadsName)
                headsKeys.insert(a.value(QLatin1String("id")).toString());
        } else if (name == u"graph") {
            // A stack, because a group node holds a graph of its own with its own default. A
            // missing edgedefault counts as directed.
            defaultsDirected.push_back(a.value(QLatin1String("edgedefault")) != u"undirected");
        } else if (name == u"node") {
            const QStringView id = a.value(QLatin1String("id"));
            const std::uint32_t number = NumberOf(id);
            // An edge may have mentioned the name already, which leaves kNone here; only an
            // earlier node with the same id makes it a duplicate.
            if (boxOfName[number] != kNone)
                return QStringLiteral("Der Knotenname \"%1\" kommt zweimal vor.").arg(id);
            boxOfName[number] = std::uint32_t(diagram.boxes.size());
            diagram.boxes.emplace_back();
            yLabel.emplace_back();
            plainLabel.emplace_back();
            open.push_back(std::uint32_t(diagram.boxes.size() - 1));
        } else if (name == u"edge") {
            const bool byDefault = defaultsDirected.empty() || defaultsDirected.back();
            const QStringView directed = a.value(QLatin1String("directed"));
            // The edge's own attribute goes before the default of the graph around it:
            // directed="true" in an undirected graph still gives a head at the target.
            edges.push_back({NumberOf(a.value(QLatin1String("source"))), NumberOf(a.value(QLatin1String("target"))),
                             directed.isEmpty() ? byDefault : directed == u"true", std::nullopt});
            // An edge can lie in a group's graph, with the group still in `open`. The flag keeps
            // the edge's labels and graphics from being taken for the group's.
            inEdge = true;
        } else if (name == u"data") {
            dataKey = a.value(QLatin1String("key")).toString();
        } else if (!open.empty() && !inEdge && !otherRealizer) {
            NodeGraphics(name, a);
        } else if (inEdge && name == u"Arrows" && x.namespaceUri() == kYNs) {
            // A missing or empty attribute counts as no head, like "none".
            const bool atFrom = a.value(QLatin1String("source")) != u"none" && !a.value(QLatin1String("source")).isEmpty();
            const bool atTo = a.value(QLatin1String("target")) != u"none" && !a.value(QLatin1String("target")).isEmpty();
            edges.back().heads = HeadsOf(atFrom, atTo);
        }
        return {};
    }

    QString End(QXmlStreamReader &x)
    {
        // Needed once Forget has run: `open` may still hold indices, while the lists they point
        // into are empty.
        if (count.Beyond())
            return {};
        // With Realizers at level 8, its looks are at level 9: closing one of them ends the
        // skipping, closing level 8 ends the whole search. Outside Realizers the second comparison
        // is with 0, which no open element has.
        if (depth == realizersDepth)
            realizersDepth = -1;
        if (depth == realizersDepth + 1)
            otherRealizer = false;
        --depth;
        const QStringView name = x.name();
        if (name == u"node" && !open.empty()) {
            open.pop_back();
        } else if (name == u"edge") {
            inEdge = false;
        } else if (name == u"graph" && !defaultsDirected.empty()) {
            defaultsDirected.pop_back();
        } else if (name == u"NodeLabel" && inNodeLabel && !open.empty()) {
            // A node's first label is its text; yEd may add more.
            if (yLabel[open.back()].isEmpty())
                yLabel[open.back()] = text;
            inNodeLabel = false;
        } else if (name == u"data" && !open.empty() && !inEdge && labelKeys.contains(dataKey)) {
            // Goes to the innermost open node. A group's own label is still right after its inner
            // graph, since the inner nodes have been taken off `open` by then.
            plainLabel[open.back()] = text;
        } else if (name == u"data" && inEdge && headsKeys.contains(dataKey)) {
            // Trimmed, because a program that reformats the file may put whitespace around the
            // word.
            edges.back().ours = HeadsOfWord(QStringView(text).trimmed());
        }
        if (name == u"data")
            dataKey.clear();
        return {};
    }

    QString Text(QXmlStreamReader &x)
    {
        if (!count.Beyond())
            text += x.text();
        return {};
    }

private:
    // The number of a node's name, which it keeps in boxOfName.
    std::uint32_t NumberOf(QStringView id)
    {
        // Relies on new names being numbered from 0 without gaps. With three names known, a new
        // one gets 3, equal to the size, and an entry is added; a known one gets 0 to 2 and finds
        // its entry.
        const std::uint32_t number = names.NumberOf(id);
        if (number == boxOfName.size())
            boxOfName.push_back(kNone);
        return number;
    }

    // Gives back all that was kept, once the file is to be refused.
    void Forget()
    {
        if (forgotten)
            return;
        forgotten = true;
        diagram = {};
        yLabel = {};
        plainLabel = {};
        edges = {};
        names = {};
        boxOfName = {};
        text = {};
    }

    // yEd's folder node keeps a look for each of its states (open, closed)
    // in <y:Realizers>: only the active one's place and label count.
    void Realizer(QStringView name, const QXmlStreamAttributes &a)
    {
        // Only the outermost Realizers is followed; one nested inside it does not restart the
        // count.
        if (name == u"Realizers" && realizersDepth < 0) {
            realizersDepth = depth;
            // A missing or unreadable `active` gives 0, the first look.
            activeRealizer = a.value(QLatin1String("active")).toInt();
            realizersSeen = 0;
        } else if (realizersDepth >= 0 && depth == realizersDepth + 1) {
            // With active="1", the first look compares 0 with 1 and is skipped, and the second
            // compares 1 with 1 and is used.
            otherRealizer = realizersSeen++ != activeRealizer;
        }
    }

    void NodeGraphics(QStringView name, const QXmlStreamAttributes &a)
    {
        TDiagramBox &box = diagram.boxes[open.back()];
        if (name == u"Geometry") {
            const auto read = [&](QLatin1String key) { return NumberIn(a.value(key)); };
            // x alone decides whether the box counts as placed; any other missing number becomes
            // 0. As an example of the conversion, x="96" gives 25.4 mm.
            box.placed = read(QLatin1String("x")).has_value();
            box.x = read(QLatin1String("x")).value_or(0) / kPixelsPerMm;
            box.y = read(QLatin1String("y")).value_or(0) / kPixelsPerMm;
            box.width = read(QLatin1String("width")).value_or(0) / kPixelsPerMm;
            box.height = read(QLatin1String("height")).value_or(0) / kPixelsPerMm;
        } else if (name == u"Fill") {
            // A transparent fill leaves the box without a colour of its own, whatever `color`
            // says.
            if (a.value(QLatin1String("transparent")) != u"true")
                box.fill = ParseHexColour(a.value(QLatin1String("color")).toString());
        } else if (name == u"BorderStyle") {
            box.line = ParseHexColour(a.value(QLatin1String("color")).toString());
        } else if (name == u"NodeLabel") {
            // Set only for a label of a node's active look, so End passes over the labels of edges
            // and of other looks.
            inNodeLabel = true;
            if (a.hasAttribute(QLatin1String("fontFamily")))
                box.fontName = a.value(QLatin1String("fontFamily")).toString().toStdU16String();
            bool ok = false;
            // Only whole numbers are taken: "12" is read, while "12.5" fails the conversion and
            // leaves the size unset.
            const int size = a.value(QLatin1String("fontSize")).toInt(&ok);
            if (ok)
                box.fontSize = FontSizeOf(size);
            const QStringView style = a.value(QLatin1String("fontStyle"));
            // "plain" sets the style to 0, which differs from a missing attribute: that leaves the
            // style unset.
            if (!style.isEmpty())
                box.fontStyle = std::uint8_t((style.contains(u"bold") ? 1 : 0) | (style.contains(u"italic") ? 2 : 0));
            box.textColour = ParseHexColour(a.value(QLatin1String("textColor")).toString());
        }
    }

    TDiagram diagram;
    std::vector<QString> yLabel, plainLabel;
    std::vector<TEdgeRead> edges;
    std::vector<std::uint32_t> open; // nodes around (groups hold nodes)
    std::vector<bool> defaultsDirected;
    TNameNumbers names;                  // nodes' and edges' ends' names
    std::vector<std::uint32_t> boxOfName; // by name number; kNone where no node has it
    TImportCount count;
    QSet<QString> labelKeys, headsKeys;
    QString dataKey, text;
    bool inEdge = false, inNodeLabel = false, forgotten = false;
    bool nodeLabelKey = false, yGraphics = false; // whether the file gives its nodes labels
    int depth = 0;                                // elements open
    int realizersDepth = -1, activeRealizer = 0, realizersSeen = 0; // the <y:Realizers> open
    bool otherRealizer = false;                   // in a realizer not active
};

} // namespace

// Each call gets a new reader, so nothing carries over from one file to the next.
TDiagramRead ReadGraphml(const QByteArray &bytes)
{
    return TGraphmlReader().Read(bytes);
}
