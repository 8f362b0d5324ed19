/*
 * Writes a diagram's tree as nested outline elements and builds a diagram from such nesting.
 * Writing opens an outline when the tree walk enters a box and closes it when the walk leaves, so
 * children land inside their parent. Reading does the reverse through two handlers given to
 * WalkXml, with a stack of open outlines supplying the parent of each new box.
 */
#include "TOpml.h"

#include "TDiagramTree.h"
#include "TExchangeText.h"
#include "TXmlWalk.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

namespace {

// Shared by writing and reading; under another name the heads in files already written would no
// longer be found.
const QString kHeads = QStringLiteral("ordanixHeads");

} // namespace

QByteArray WriteOpml(const TDiagram &diagram, const QString &title, std::size_t &leftOut)
{
    const TDiagramTree tree = TreeOf(diagram);
    leftOut = tree.crossLinks.size();
    QByteArray bytes;
    QXmlStreamWriter xml(&bytes);
    // One element a line, but without the writer's own formatting, which
    // indents each line by walking all elements open (a chain of 100,000
    // took minutes).
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("opml"));
    xml.writeAttribute(QStringLiteral("version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("head"));
    xml.writeTextElement(QStringLiteral("title"), XmlSafe(title.toStdU16String()));
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("body"));
    WalkTree(
        tree,
        [&](std::uint32_t box) {
            xml.writeCharacters(QStringLiteral("\n"));
            xml.writeStartElement(QStringLiteral("outline"));
            xml.writeAttribute(QStringLiteral("text"), XmlSafe(diagram.boxes[box].text));
            // An empty word means the usual arrow from parent to child, which needs no attribute.
            if (const QString heads = TreeHeadsWord(diagram, tree, box); !heads.isEmpty())
                xml.writeAttribute(kHeads, heads);
        },
        [&](std::uint32_t) { xml.writeEndElement(); });
    xml.writeCharacters(QStringLiteral("\n"));
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

TDiagramRead ReadOpml(const QByteArray &bytes)
{
    TDiagramRead read;
    TDiagram diagram;
    std::vector<std::uint32_t> open; // the outlines around, innermost last
    int inBody = 0;
    int joined = 0;
    const auto start = [&](QXmlStreamReader &x) -> QString {
        if (x.name() == u"body")
            ++inBody;
        // Outlines outside the body are no boxes. The end handler tests the same condition, so
        // that pushes and pops stay paired.
        if (x.name() != u"outline" || inBody == 0)
            return {};
        const QXmlStreamAttributes a = x.attributes();
        // Boxes are numbered in document order: an outline A holding B and C gives 0, 1 and 2,
        // with links 0-1 and 0-2.
        const auto index = std::uint32_t(diagram.boxes.size());
        TDiagramBox box;
        // The title stands in only where the text attribute is missing; one that is present but
        // empty gives an empty box.
        const QLatin1String textKey(a.hasAttribute(QLatin1String("text")) ? "text" : "title");
        box.text = OneLine(a.value(textKey).toString(), joined);
        diagram.boxes.push_back(std::move(box));
        if (!open.empty())
            diagram.links.push_back({open.back(), index, TreeHeadsFromWord(a.value(kHeads))});
        open.push_back(index);
        return {};
    };
    const auto end = [&](QXmlStreamReader &x) -> QString {
        if (x.name() == u"body")
            --inBody;
        else if (x.name() == u"outline" && inBody > 0 && !open.empty())
            open.pop_back();
        return {};
    };
    read.error = WalkXml(bytes, {start, end, {}, {QStringLiteral("opml")}, QStringLiteral("keine OPML-Gliederung")});
    // The handlers may have filled the diagram before the walk stopped, so it is passed on only
    // after a complete one.
    if (!read.error.isEmpty())
        return read;
    read.joinedLineBreaks = joined;
    read.diagram = std::move(diagram);
    return read;
}
