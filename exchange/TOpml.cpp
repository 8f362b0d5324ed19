/*
 * Writes a diagram's tree as nested OPML outlines and reads such outlines back into boxes and
 * links. Both directions number outlines in the order their start tags appear, which is what lets
 * a part cut off by the depth limit name its parent. The reader keeps a stack of the open
 * outlines; its top is the parent of the next one, unless an attribute names another.
 */
#include "TOpml.h"

#include "TDiagramTree.h"
#include "TExchangeText.h"
#include "TImportCount.h"
#include "TLabelHtml.h"
#include "TXmlWalk.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <vector>

namespace {

// Writer and reader share these names, and files already saved hold them: after a rename their
// heads and parents would no longer be found.
const QString kHeads = QStringLiteral("ordanixHeads");
const QString kParent = QStringLiteral("ordanixParent");

} // namespace

QByteArray WriteOpml(const TDiagram &diagram, const QString &title, std::size_t &leftOut)
{
    const TDiagramTree tree = TreeOf(diagram);
    leftOut = tree.crossLinks.size();
    std::vector<std::uint32_t> place(diagram.boxes.size()); // among the outlines, from 1
    std::uint32_t written = 0;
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
            // Counted as the start tag is written, so the number equals the reader's box index
            // plus one.
            place[box] = ++written;
            if (tree.hung[box]) { // its parent's tree went before
                const TDiagramLink &link = diagram.links[tree.linkToParent[box]];
                // The link may point either way, so the parent is whichever end is not this box.
                // It must have its place already, or 0 would be written, which the reader refuses.
                xml.writeAttribute(kParent, QString::number(place[link.from == box ? link.to : link.from]));
            }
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
    constexpr std::uint32_t kNone = UINT32_MAX;        // no parent
    constexpr std::uint32_t kCounted = UINT32_MAX - 1; // an outline beyond the bounds, counted only
    TDiagramRead read;
    TDiagram diagram;
    TImportCount count;
    std::vector<std::uint32_t> open; // the outlines around, innermost last
    int inBody = 0;
    int joined = 0;
    const auto start = [&](QXmlStreamReader &x) -> QString {
        if (x.name() == u"body")
            ++inBody;
        // Outlines outside the body are no boxes. The end handler tests the same condition, so
        // that each pop meets its own push.
        if (x.name() != u"outline" || inBody == 0)
            return {};
        const QXmlStreamAttributes a = x.attributes();
        const QStringView under = a.value(kParent);
        ++count.boxes;
        // Counts one link whether the outline is nested, names a parent or both, as only one is
        // made below.
        count.links += !open.empty() || !under.isEmpty();
        if (count.Beyond()) {
            diagram = {};
            // The marker keeps the stack in step with the end tags while the rest of the file is
            // only counted.
            open.push_back(kCounted);
            return {};
        }
        const auto index = std::uint32_t(diagram.boxes.size());
        TDiagramBox box;
        const QLatin1String textKey(a.hasAttribute(QLatin1String("text")) ? "text" : "title");
        // An outliner shows a text holding HTML's tags as HTML.
        const QStringView text = a.value(textKey);
        box.text = OneLine(HoldsHtmlTags(text) ? TextOfHtml(text) : text.toString(), joined);
        diagram.boxes.push_back(std::move(box));
        std::uint32_t parent = open.empty() ? kNone : open.back();
        if (!under.isEmpty()) { // hung from an outline further up, where nesting stopped
            bool ok = false;
            // Places count from 1, indices from 0: "3" means box 2. A "0" wraps round to the
            // largest value and fails the test against `index`, as does an outline naming itself
            // or a later one; so each parent comes before its child and no cycle can arise.
            parent = under.toUInt(&ok) - 1;
            if (!ok || parent >= index)
                return QStringLiteral("Ein Gliederungspunkt hängt an Punkt %1, den es davor nicht gibt.").arg(under);
        }
        if (parent != kNone)
            diagram.links.push_back({parent, index, TreeHeadsFromWord(a.value(kHeads))});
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
    // The walk's own error goes first; the bounds are judged only once the whole file has been
    // counted.
    if (read.error.isEmpty() && count.Beyond())
        read.error = count.Refusal();
    if (!read.error.isEmpty())
        return read;
    read.joinedLineBreaks = joined;
    read.diagram = std::move(diagram);
    return read;
}
