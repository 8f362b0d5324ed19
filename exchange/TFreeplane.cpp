#include "TFreeplane.h"

#include "TDiagramTree.h"
#include "TExchangeText.h"
#include "TImportCount.h"
#include "TLabelHtml.h"
#include "TNameNumbers.h"
#include "TXmlWalk.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <utility>
#include <vector>

namespace {

// Writer and reader share both names. This one carries the heads of the connection from a node's
// parent, so it stands on the child.
const QString kHeads = QStringLiteral("ORDANIX_HEADS");
// Marks the node added around several roots, which reading must not turn into a box.
const QString kGroup = QStringLiteral("ORDANIX_GROUP");

// Counts from 1: box 0 is "ID_1". Arrow links name their target through the same function, so the
// two cannot drift apart.
QString NodeId(std::uint32_t box)
{
    return QStringLiteral("ID_%1").arg(box + 1);
}

void WriteNodeStart(QXmlStreamWriter &xml, const TDiagram &diagram, const TDiagramTree &tree, std::uint32_t box)
{
    const TDiagramBox &b = diagram.boxes[box];
    xml.writeCharacters(QStringLiteral("\n"));
    xml.writeStartElement(QStringLiteral("node"));
    xml.writeAttribute(QStringLiteral("TEXT"), XmlSafe(b.text));
    xml.writeAttribute(QStringLiteral("ID"), NodeId(box));
    if (b.textColour)
        xml.writeAttribute(QStringLiteral("COLOR"), HexColour(*b.textColour));
    if (b.fill)
        xml.writeAttribute(QStringLiteral("BACKGROUND_COLOR"), HexColour(*b.fill));
    xml.writeAttribute(QStringLiteral("STYLE"), QStringLiteral("bubble"));
    if (b.line) {
        xml.writeAttribute(QStringLiteral("BORDER_COLOR_LIKE_EDGE"), QStringLiteral("false"));
        xml.writeAttribute(QStringLiteral("BORDER_COLOR"), HexColour(*b.line));
    }
    if (const QString heads = TreeHeadsWord(diagram, tree, box); !heads.isEmpty() && !tree.hung[box])
        xml.writeAttribute(kHeads, heads);
    if (b.fontName || b.fontSize || b.fontStyle) {
        xml.writeEmptyElement(QStringLiteral("font"));
        if (b.fontName)
            xml.writeAttribute(QStringLiteral("NAME"), XmlSafe(*b.fontName));
        if (b.fontSize)
            xml.writeAttribute(QStringLiteral("SIZE"), QString::number(*b.fontSize));
        const std::uint8_t style = b.fontStyle.value_or(0);
        xml.writeAttribute(QStringLiteral("BOLD"), style & 1 ? QStringLiteral("true") : QStringLiteral("false"));
        xml.writeAttribute(QStringLiteral("ITALIC"), style & 2 ? QStringLiteral("true") : QStringLiteral("false"));
    }
}

// `links` holds indices into diagram.links, all starting at the box whose node is open, because
// the format gives only the destination and takes the start from the nesting.
void WriteArrowLinks(QXmlStreamWriter &xml, const TDiagram &diagram, const std::vector<std::uint32_t> &links)
{
    for (const std::uint32_t i : links) {
        const TDiagramLink &link = diagram.links[i];
        xml.writeEmptyElement(QStringLiteral("arrowlink"));
        xml.writeAttribute(QStringLiteral("DESTINATION"), NodeId(link.to));
        xml.writeAttribute(QStringLiteral("STARTARROW"),
                           HeadAtFrom(link.heads) ? QStringLiteral("DEFAULT") : QStringLiteral("NONE"));
        xml.writeAttribute(QStringLiteral("ENDARROW"),
                           HeadAtTo(link.heads) ? QStringLiteral("DEFAULT") : QStringLiteral("NONE"));
    }
}

} // namespace

QByteArray WriteFreeplane(const TDiagram &diagram, const QString &title)
{
    // One level for the node that may hold several roots; a box hung from
    // its parent keeps the connection as an arrow link.
    const TDiagramTree tree = TreeOf(diagram, kMaxTreeDepth - 1);
    std::vector<std::vector<std::uint32_t>> crossFrom(diagram.boxes.size());
    for (const std::uint32_t i : tree.crossLinks)
        crossFrom[diagram.links[i].from].push_back(i);
    for (std::uint32_t box = 0; box < diagram.boxes.size(); ++box)
        if (tree.hung[box])
            crossFrom[diagram.links[tree.linkToParent[box]].from].push_back(tree.linkToParent[box]);
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // One element a line, but without the writer's own formatting, which
    // indents each line by walking all elements open (a chain of 100,000
    // took minutes).
    xml.writeStartElement(QStringLiteral("map"));
    // The version Debian's Freeplane has: a newer one makes it warn.
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("freeplane 1.7.0"));
    const bool group = tree.roots.size() != 1;
    if (group) {
        xml.writeStartElement(QStringLiteral("node"));
        xml.writeAttribute(QStringLiteral("TEXT"), XmlSafe(title.toStdU16String()));
        xml.writeAttribute(kGroup, QStringLiteral("true"));
    }
    WalkTree(
        tree,
        [&](std::uint32_t box) {
            WriteNodeStart(xml, diagram, tree, box);
            WriteArrowLinks(xml, diagram, crossFrom[box]);
        },
        [&](std::uint32_t) { xml.writeEndElement(); });
    if (group)
        xml.writeEndElement();
    xml.writeCharacters(QStringLiteral("\n"));
    xml.writeEndElement();
    xml.writeEndDocument();
    // Freeplane knows a map by its first bytes, "<map version=": the line
    // break the writer puts before the first element made it "a map of an
    // unknown program".
    if (bytes.startsWith('\n'))
        bytes.remove(0, 1);
    return bytes;
}

namespace {

// A node's TEXT as Freeplane shows it: one starting with "<html>" is HTML.
QString TextOfNode(const QString &text)
{
    const bool html = QStringView(text).trimmed().startsWith(u"<html", Qt::CaseInsensitive);
    return html ? TextOfHtml(text) : text;
}

// Reading: a node's box, its parent's, its text from an attribute or from
// rich content (HTML, paragraphs as lines), arrow links resolved at the end.
class TFreeplaneReader
{
public:
    TDiagramRead Read(const QByteArray &bytes)
    {
        TDiagramRead read;
        read.error = WalkXml(bytes, HandlersOf(*this, {QStringLiteral("map")},
                                               QStringLiteral("keine Mindmap von Freeplane oder FreeMind")));
        if (read.error.isEmpty() && count.Beyond())
            read.error = count.Refusal();
        if (!read.error.isEmpty())
            return read;
        for (const TArrowLink &arrow : arrows) {
            if (boxOfName[arrow.destination] == kNone) {
                read.error = QStringLiteral("Eine Pfeilverbindung nennt den Knoten \"%1\", den es nicht gibt.")
                                 .arg(names.NameOf(arrow.destination));
                return read;
            }
            diagram.links.push_back({arrow.from, boxOfName[arrow.destination], arrow.heads});
        }
        read.joinedLineBreaks = joined;
        read.diagram = std::move(diagram);
        return read;
    }

    // The walk's handlers.
    QString Start(QXmlStreamReader &x)
    {
        const QStringView name = x.name();
        if (richDepth > 0) { // HTML: a <font> there is no node's font
            ++richDepth;
            if (richIsText)
                rich.Open(name);
            return {};
        }
        if (name == u"node")
            return StartNode(x.attributes());
        if (open.empty() || open.back() == kGroupNode)
            return {};
        if (name == u"arrowlink")
            ++count.links;
        if (count.Beyond()) {
            Forget();
            return {};
        }
        TDiagramBox &box = diagram.boxes[open.back()];
        const QXmlStreamAttributes a = x.attributes();
        if (name == u"font") {
            if (a.hasAttribute(QLatin1String("NAME")))
                box.fontName = a.value(QLatin1String("NAME")).toString().toStdU16String();
            bool ok = false;
            const int size = a.value(QLatin1String("SIZE")).toInt(&ok);
            if (ok)
                box.fontSize = FontSizeOf(size);
            box.fontStyle = std::uint8_t((a.value(QLatin1String("BOLD")) == u"true" ? 1 : 0) | (a.value(QLatin1String("ITALIC")) == u"true" ? 2 : 0));
        } else if (name == u"arrowlink") {
            const bool atTo = a.value(QLatin1String("ENDARROW")) != u"NONE"; // Freeplane's default is a head
            const bool atFrom = a.hasAttribute(QLatin1String("STARTARROW")) && a.value(QLatin1String("STARTARROW")) != u"NONE";
            arrows.push_back({open.back(), NumberOf(a.value(QLatin1String("DESTINATION"))), HeadsOf(atFrom, atTo)});
        } else if (name == u"richcontent") {
            // A note's or details' HTML is no text of the node.
            const QStringView type = a.value(QLatin1String("TYPE"));
            richDepth = 1;
            richIsText = type != u"NOTE" && type != u"DETAILS" && !hasText;
            rich = {};
        }
        return {};
    }

    QString End(QXmlStreamReader &x)
    {
        if (richDepth > 0) {
            if (--richDepth > 0) {
                if (richIsText)
                    rich.Close(x.name());
            } else if (richIsText && !open.empty() && open.back() < kCounted) {
                diagram.boxes[open.back()].text = OneLine(rich.Text(), joined);
                hasText = true;
            }
            return {};
        }
        if (x.name() == u"node" && !open.empty())
            open.pop_back();
        return {};
    }

    QString Text(QXmlStreamReader &x)
    {
        if (richDepth > 0 && richIsText)
            rich.Characters(x.text());
        return {};
    }

private:
    static constexpr std::uint32_t kNone = UINT32_MAX;
    static constexpr std::uint32_t kGroupNode = UINT32_MAX - 1;
    static constexpr std::uint32_t kCounted = UINT32_MAX - 2; // a node beyond the bounds, counted only

    struct TArrowLink
    {
        std::uint32_t from, destination; // a box, a name's number
        THeads heads;
    };

    QString StartNode(const QXmlStreamAttributes &a)
    {
        if (a.value(kGroup) == u"true" && open.empty()) {
            open.push_back(kGroupNode);
            return {};
        }
        const bool child = !open.empty() && open.back() != kGroupNode;
        ++count.boxes;
        count.links += child;
        if (count.Beyond()) {
            Forget();
            open.push_back(kCounted);
            return {};
        }
        const auto index = std::uint32_t(diagram.boxes.size());
        TDiagramBox &box = diagram.boxes.emplace_back();
        hasText = a.hasAttribute(QLatin1String("TEXT")) || a.hasAttribute(QLatin1String("LOCALIZED_TEXT"));
        box.text = OneLine(TextOfNode(a.hasAttribute(QLatin1String("TEXT"))
                                          ? a.value(QLatin1String("TEXT")).toString()
                                          : a.value(QLatin1String("LOCALIZED_TEXT")).toString()),
                           joined);
        box.textColour = ParseHexColour(a.value(QLatin1String("COLOR")).toString());
        box.fill = ParseHexColour(a.value(QLatin1String("BACKGROUND_COLOR")).toString());
        box.line = ParseHexColour(a.value(QLatin1String("BORDER_COLOR")).toString());
        const QStringView id = a.value(QLatin1String("ID"));
        if (!id.isEmpty()) {
            const std::uint32_t number = NumberOf(id);
            if (boxOfName[number] != kNone)
                return QStringLiteral("Der Knotenname \"%1\" kommt zweimal vor.").arg(id);
            boxOfName[number] = index;
        }
        if (child)
            diagram.links.push_back({open.back(), index, TreeHeadsFromWord(a.value(kHeads))});
        open.push_back(index);
        return {};
    }

    // The number of a node's name, which it keeps in boxOfName.
    std::uint32_t NumberOf(QStringView id)
    {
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
        arrows = {};
        names = {};
        boxOfName = {};
        richDepth = 0;
        rich = {};
    }

    TDiagram diagram;
    std::vector<std::uint32_t> open; // the nodes around, innermost last
    std::vector<TArrowLink> arrows;
    TNameNumbers names;                   // nodes' names and those arrow links name
    std::vector<std::uint32_t> boxOfName; // by name number; kNone where no node has it
    TImportCount count;
    bool hasText = false, forgotten = false;
    int richDepth = 0;      // elements open in a <richcontent>, itself too
    bool richIsText = false; // whether that rich content is the node's text
    THtmlText rich;
    int joined = 0;
};

} // namespace

TDiagramRead ReadFreeplane(const QByteArray &bytes)
{
    return TFreeplaneReader().Read(bytes);
}
