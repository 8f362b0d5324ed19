// The exchange formats on their own: round trips of small diagrams through
// every writer and reader, damaged or hostile files refused whole, and our
// files read by the other tools themselves (networkx, Freeplane) where
// Debian has them.

#include "TestProcess.h"

#include "TDiagramTree.h"
#include "TExchangeFormat.h"
#include "TInflate.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

// Puts small diagrams through the exchange writers and readers and checks what survives. The
// helpers build diagrams with texts, places and links, and a writer's bytes go straight back into
// the reader of the same format. Results are compared as sorted lines of text, since tree formats
// may return boxes in another order. Further tests feed hand-written files to the readers, or hand
// written files to python3, Freeplane and dot. The two types are declared to Qt's meta system
// because the test tables carry them as column values.
Q_DECLARE_METATYPE(TDiagram)
Q_DECLARE_METATYPE(TExchangeFormat)

namespace {

// Builds a fully styled diagram from its texts; the links name boxes by their position in that
// list, starting at 0. Nothing checks those positions here, so a link beyond the last text would
// make Canonical read past the boxes.
TDiagram Diagram(std::initializer_list<const char16_t *> texts, std::initializer_list<TDiagramLink> links)
{
    TDiagram diagram;
    // Boxes stand in one column, 12 apart and 8 high: the first at y 0, the second at 12, the
    // third at 24. With a gap of 4 between neighbours, no two overlap.
    double y = 0;
    for (const char16_t *text : texts) {
        TDiagramBox box;
        box.text = text;
        // Marks x and y as real coordinates. Round trips through formats that hold positions
        // require the flag to be set on the way back too.
        box.placed = true;
        box.x = 10;
        box.y = y;
        box.width = 30;
        box.height = 8;
        // Fill and line get two different, uneven colours, so that a reader mixing up the two
        // fields or the order of the colour parts fails the comparison in roundTrip.
        box.fill = 0xFFFFCC;
        box.line = 0x112233;
        box.textColour = 0x000000;
        box.fontName = u"Tahoma";
        box.fontSize = 8;
        box.fontStyle = 0;
        diagram.boxes.push_back(box);
        y += 12;
    }
    diagram.links = links;
    return diagram;
}

// What must come back: texts, and connections by their ends' texts with
// their heads, each written the one way (an arrow from tail to head).
QStringList Canonical(const TDiagram &diagram)
{
    // One line goes in for each box and each link, without looking for duplicates: two boxes of
    // the same text give two equal lines, so a lost box still shows as a difference.
    QStringList lines;
    for (const TDiagramBox &box : diagram.boxes)
        lines << QStringLiteral("box ") + QString::fromStdU16String(box.text);
    for (const TDiagramLink &link : diagram.links) {
        // Ends are named by text, not by index, since a tree format may number the boxes anew. Two
        // boxes sharing a text cannot be told apart here, which is why the large generated
        // diagrams give every box its own text.
        QString a = QString::fromStdU16String(diagram.boxes[link.from].text);
        QString b = QString::fromStdU16String(diagram.boxes[link.to].text);
        QString kind = QStringLiteral("--");
        // A head at the first end means the arrow runs from the second to the first. Swapping the
        // names lets {0, 1, AtFrom} on "Kind" and "Eltern" give "Eltern -> Kind", the same line as
        // the reversed link with AtTo.
        if (link.heads == THeads::AtFrom)
            std::swap(a, b);
        // Only links with exactly one head have a direction worth keeping. For the others the
        // smaller text goes first, so "b -- a" and "a -- b" become the same line whichever end was
        // written first.
        if (link.heads == THeads::AtFrom || link.heads == THeads::AtTo)
            kind = QStringLiteral("->");
        else if (b < a)
            std::swap(a, b);
        // Set after the ends were ordered, because a link with both heads takes the ordering of
        // the plain ones and differs only in its sign.
        if (link.heads == THeads::Both)
            kind = QStringLiteral("<->");
        lines << a + ' ' + kind + ' ' + b;
    }
    // Sorting takes the order of boxes and links out of the comparison. Tests that care about
    // order compare the vectors themselves.
    lines.sort();
    return lines;
}

// A chain of `count` boxes named by their numbers, each connection from the
// one before with the heads of `heads` in turn (all of them tree connections).
TDiagram Chain(int count, std::initializer_list<THeads> heads = {THeads::AtTo})
{
    TDiagram chain;
    for (int i = 0; i < count; ++i) {
        TDiagramBox box;
        // The number as text makes each box unique and tells its place in the chain. Position,
        // size and colours stay at the defaults of TDiagramBox.
        box.text = QString::number(i).toStdU16String();
        chain.boxes.push_back(box);
        // The first box has nothing before it, so a chain of n boxes has n - 1 links, and link i -
        // 1 is the one arriving at box i.
        if (i == 0)
            continue;
        // The index is the box's number, not the link's: with four kinds the first link, arriving
        // at box 1, gets the second kind, and the first kind comes up at box 4. The list must not
        // be empty, since its size is the divisor.
        const THeads kind = heads.begin()[std::size_t(i) % heads.size()];
        const auto from = std::uint32_t(i - 1), to = std::uint32_t(i);
        // For a head at the first end the ends are exchanged as well, so the arrow still points
        // from box i - 1 to box i. Otherwise it would point back up the chain, and box i would
        // become a root of its own.
        chain.links.push_back(kind == THeads::AtFrom ? TDiagramLink{to, from, kind} : TDiagramLink{from, to, kind});
    }
    return chain;
}

// Every kind of connection: plain, one head either way, both heads.
TDiagram MixedHeads()
{
    // The third link has its head at "c", so it is the arrow d -> c. Links 3 and 4 close loops, so
    // the diagram is no tree and also exercises the handling of cross links.
    return Diagram({u"a", u"b", u"c", u"d"}, {{0, 1, THeads::None}, {1, 2, THeads::AtTo}, {2, 3, THeads::AtFrom},
                                              {3, 0, THeads::Both}, {2, 0, THeads::None}});
}

// How deep the boxes of a tree format's file are nested.
int DeepestNesting(const QByteArray &bytes)
{
    // Measures the written bytes themselves rather than the tree they were made from, so it sees
    // what another program would have to nest.
    QXmlStreamReader xml(bytes);
    int depth = 0, deepest = 0;
    // The loop also ends at a syntax error, as QXmlStreamReader then reports its end; the result
    // is the depth found up to there. Callers establish separately that the file can be read.
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        // Freeplane's maps nest "node" and OPML nests "outline". Other elements are not counted,
        // so wrappers such as the body add nothing to the depth.
        const bool box = xml.name() == u"node" || xml.name() == u"outline";
        // The depth grows before it is compared, so one lone box counts as 1. The end of an
        // element carries its name too, which is what lets the other branch step back.
        if (token == QXmlStreamReader::StartElement && box)
            deepest = std::max(deepest, ++depth);
        else if (token == QXmlStreamReader::EndElement && box)
            --depth;
    }
    return deepest;
}

// A draw.io vertex named `id` in `parent` at x, y (pixels) of that size.
QByteArray DrawioVertex(const char *id, const char *parent, int x, int y, int width, int height)
{
    // The id doubles as the visible text. Both names are filled in by one call, so a percent sign
    // in them is not taken for a place marker; the numbers then go into %3 to %6 in turn. Nothing
    // is escaped, so the names must be plain.
    return QStringLiteral("<mxCell id=\"%1\" value=\"%1\" vertex=\"1\" parent=\"%2\"><mxGeometry x=\"%3\" y=\"%4\" "
                          "width=\"%5\" height=\"%6\" as=\"geometry\"/></mxCell>")
        .arg(QLatin1String(id), QLatin1String(parent))
        .arg(x)
        .arg(y)
        .arg(width)
        .arg(height)
        .toUtf8();
}

// draw.io's label "L" on the edge `edge`, as its own cell, with the
// geometry's place and the points inside it.
QByteArray DrawioLabel(const char *edge, const char *place, const char *points = "")
{
    // The place and the points go in verbatim, as attributes and child elements, so callers pass
    // finished XML. The id is fixed to "l", which allows one such label in a page.
    return QByteArray("<mxCell id=\"l\" value=\"L\" style=\"edgeLabel;html=1;\" vertex=\"1\" connectable=\"0\" parent=\"")
        + edge + "\"><mxGeometry " + place + " relative=\"1\" as=\"geometry\">" + points + "</mxGeometry></mxCell>";
}

// Readers this build has; DOT needs Graphviz.
std::vector<TExchangeFormat> ReadableFormats()
{
    // Asks the library at run time, so the tables built from this list simply lack the rows of a
    // format the build cannot read, instead of failing on them.
    std::vector<TExchangeFormat> formats;
    for (const TFormatInfo &info : ExchangeFormats())
        if (CanRead(info.format))
            formats.push_back(info.format);
    return formats;
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data fills the table for the slot of
// the same name without that ending, which then runs once for each row, so the two names must
// change together.
class TstExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        // Column names and types must match the QFETCH lines of roundTrip, which look them up by
        // name at run time.
        QTest::addColumn<TExchangeFormat>("format");
        QTest::addColumn<TDiagram>("diagram");
        // The texts cover what tends to break a writer: quotes, angle brackets and an emoji
        // outside the basic plane, a tab, Mermaid's own signs, and empty labels. "head at the
        // first" has its root second in the list, so a tree format may well return the boxes in
        // another order.
        const std::pair<const char *, TDiagram> fixtures[] = {
            {"tree", Diagram({u"Wurzel", u"Ast 1", u"Ast 2", u"Blatt"},
                             {{0, 1, THeads::AtTo}, {0, 2, THeads::AtTo}, {1, 3, THeads::AtTo}})},
            {"cross links", Diagram({u"A", u"B", u"C", u"D"},
                                    {{0, 1, THeads::AtTo}, {0, 2, THeads::AtTo}, {1, 3, THeads::AtTo},
                                     {3, 2, THeads::AtTo}, {2, 0, THeads::None}})},
            {"both heads", Diagram({u"links", u"rechts"}, {{0, 1, THeads::Both}})},
            {"no heads", Diagram({u"eins", u"zwei", u"drei"}, {{0, 1, THeads::None}, {1, 2, THeads::None}})},
            {"head at the first", Diagram({u"Kind", u"Eltern"}, {{0, 1, THeads::AtFrom}})},
            {"umlauts and specials", Diagram({u"Größe <&> \"Zitat\" 'x' € 😀", u"Tab\tda #35; %% --> [x]"},
                                             {{0, 1, THeads::AtTo}})},
            {"empty texts", Diagram({u"", u"", u"voll"}, {{2, 0, THeads::AtTo}, {2, 1, THeads::AtTo}})},
            {"no connections", Diagram({u"allein", u"auch allein"}, {})},
            {"cycle", Diagram({u"x", u"y", u"z"}, {{0, 1, THeads::AtTo}, {1, 2, THeads::AtTo}, {2, 0, THeads::AtTo}})},
            {"every kind of heads", MixedHeads()},
            {"nothing", Diagram({}, {})},
        };
        // Rows are the product of formats and fixtures, each named by its extension and fixture so
        // that a failure tells both.
        for (const TExchangeFormat format : ReadableFormats())
            for (const auto &[name, diagram] : fixtures) {
                // Skips OPML for fixtures with a link outside the tree, such as "cycle", where z
                // -> x leads back to the box the tree starts from. The name is wrapped in a
                // QByteArray to compare its characters; two plain pointers would be compared by
                // address.
                if (format == TExchangeFormat::Opml && QByteArray(name) != "tree" && !TreeOf(diagram).crossLinks.empty())
                    continue; // outlines hold no cross links: checked on their own
                QTest::newRow(qPrintable(InfoOf(format).extension + ": " + name)) << format << diagram;
            }
        // One box a million to the right and half a million upwards, the other at the usual place:
        // large and negative coordinates must survive in a file that also holds small ones.
        TDiagram farOff = Diagram({u"nah", u"fern"}, {{0, 1, THeads::AtTo}});
        farOff.boxes[1].x = 1e6;
        farOff.boxes[1].y = -5e5;
        for (const TExchangeFormat format : ReadableFormats())
            QTest::newRow(qPrintable(InfoOf(format).extension + ": a box far off")) << format << farOff;
        // Values like these are commonly printed with an exponent, as in 3.4e-05 and 1e+22, which
        // a reader of plain decimals would stumble over. The width itself is not compared in
        // roundTrip; it only must not keep the file from being read.
        TDiagram tiny = Diagram({u"winzig", u"riesig"}, {});
        tiny.boxes[0].width = 3.4e-5;
        tiny.boxes[1].x = 1e22;
        for (const TExchangeFormat format : ReadableFormats())
            QTest::newRow(qPrintable(InfoOf(format).extension + ": numbers with exponents")) << format << tiny;
    }

    void roundTrip()
    {
        QFETCH(TExchangeFormat, format);
        QFETCH(TDiagram, diagram);
        // The title is the same for all rows. It belongs to the file and not to the diagram, so it
        // must not turn up among the boxes read back.
        const TDiagramWritten written = WriteDiagram(format, diagram, QStringLiteral("Plan"));
        // The written bytes must also be recognised without a file name, and as this format, not
        // merely be readable when the format is given.
        QCOMPARE(FormatOfContent(written.bytes), std::optional<TExchangeFormat>(format));
        const TDiagramRead read = ReadDiagram(format, written.bytes);
        // On failure the message shows the reader's reason and the first 2,000 bytes of the file,
        // enough to see what was written without flooding the log.
        QVERIFY2(read.diagram, qPrintable(read.error + "\n" + QString::fromUtf8(written.bytes.left(2000))));
        QCOMPARE(Canonical(*read.diagram), Canonical(diagram));
        // Formats without positions are done once texts and links agree; box order, places and
        // colours are asked only of the others.
        if (!InfoOf(format).positions)
            return;
        // The formats that place boxes keep their order.
        QCOMPARE(read.diagram->boxes.size(), diagram.boxes.size());
        // Comparing by index is sound only because the counts were found equal just before;
        // QCOMPARE leaves the function when they differ.
        for (std::size_t i = 0; i < diagram.boxes.size(); ++i) {
            const TDiagramBox &box = diagram.boxes[i];
            const TDiagramBox *back = &read.diagram->boxes[i];
            QVERIFY(back->placed && back->text == box.text);
            // The tolerance grows with the value, since files hold rounded numbers: 1e-4 for
            // anything up to 1 in size, 0.0012 at y 12, and 100 at the far box's x of 1e6. The
            // lower bound of 1.0 keeps a wanted 0 from demanding an exact match.
            const auto near = [](double a, double b) { return std::abs(a - b) < 1e-4 * std::max(1.0, std::abs(b)); };
            QVERIFY2(near(back->x, box.x) && near(back->y, box.y),
                     qPrintable(QStringLiteral("%1, %2").arg(back->x).arg(back->y)));
            QCOMPARE(back->fill, box.fill);
            QCOMPARE(back->line, box.line);
        }
    }

    // Freeplane tells a map by its first bytes; a line break before them
    // made it warn of "an unknown program".
    void mindMapStartsAsFreeplaneExpects()
    {
        // Only the start of the file matters here, so a single box without links is enough.
        const QByteArray map = WriteDiagram(TExchangeFormat::Freeplane, Diagram({u"a"}, {}), QStringLiteral("P")).bytes;
        QVERIFY2(map.startsWith("<map version=\"freeplane 1.7.0\">"), map.left(40).constData());
    }

    // The connections an outline cannot hold are counted, the tree kept.
    void outlineLeavesCrossLinksOut()
    {
        // A points at both others and B at C as well. C can hang in one place only, so one of the
        // three links has to go whichever parent it gets.
        const TDiagram diagram = Diagram({u"A", u"B", u"C"}, {{0, 1, THeads::AtTo}, {0, 2, THeads::AtTo}, {1, 2, THeads::AtTo}});
        const TDiagramWritten written = WriteDiagram(TExchangeFormat::Opml, diagram, QStringLiteral("Plan"));
        // The writer reports the loss itself, so that a caller can tell the user; one link lost
        // and two read back account for all three.
        QCOMPARE(written.leftOutLinks, std::size_t(1));
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Opml, written.bytes);
        QVERIFY(read.diagram);
        QCOMPARE(read.diagram->links.size(), std::size_t(2));
    }

    // Roots: no one-headed arrow points at them, in reading order; each box
    // under the first parent reaching it; a cycle starts at its first box.
    void treeOfADiagram()
    {
        // Two separate parts: boxes 0, 1 and 2 with box 1 on top though it is not the first, and
        // boxes 3 and 4 pointing at each other, so that neither is free of arrows.
        TDiagram diagram = Diagram({u"a", u"b", u"c", u"d", u"e"},
                                   {{1, 0, THeads::AtTo}, {1, 2, THeads::AtTo}, {0, 2, THeads::AtTo},
                                    {3, 4, THeads::AtTo}, {4, 3, THeads::AtTo}});
        const TDiagramTree tree = TreeOf(diagram);
        // Box 1 is the only one without an arrow at it. The pair 3 and 4 has no such box and
        // starts at 3, the earlier one. The extra parentheses keep the macro from splitting its
        // arguments at the commas inside the braces.
        QCOMPARE(tree.roots, (std::vector<std::uint32_t>{1, 3}));
        // Box 2 is pointed at by 1 and by 0, and belongs to 1. A walk that went down into box 0
        // before finishing the links of box 1 would put it under 0 instead.
        QCOMPARE(tree.children[1], (std::vector<std::uint32_t>{0, 2}));
        QCOMPARE(tree.children[3], (std::vector<std::uint32_t>{4}));
        // These are indexes of links, not of boxes: link 2 is 0 -> 2, whose target already hangs
        // under box 1, and link 4 is 4 -> 3, which closes the cycle.
        QCOMPARE(tree.crossLinks, (std::vector<std::uint32_t>{2, 4}));
    }

    // Deeper than the depth taken, a box starts a tree of its own after the
    // others, hung from its parent by the connection it keeps.
    void deepPartsHang()
    {
        // Seven boxes at a depth of 3 give the pieces 0-1-2, 3-4-5 and 6, so there are two full
        // pieces and a last one of a single box.
        const TDiagram chain = Chain(7);
        const TDiagramTree tree = TreeOf(chain, 3);
        QCOMPARE(tree.roots, (std::vector<std::uint32_t>{0, 3, 6}));
        // The last box of a full piece has no children in the tree, although the diagram has a
        // link from it. That link is kept with the box that was cut off.
        QVERIFY(tree.children[2].empty() && tree.children[5].empty());
        QCOMPARE(tree.children[3], (std::vector<std::uint32_t>{4}));
        // Box 0 is a root as well but is not hung: the flag marks only roots that have a parent in
        // the diagram, here 3 and 6.
        QCOMPARE(tree.hung, (std::vector<bool>{false, false, false, true, false, false, true}));
        // Link 2 is the one from box 2 to box 3. A writer needs this index to record the cut, as
        // the link is in neither the children nor the cross links.
        QCOMPARE(tree.linkToParent[3], 2u);
        QVERIFY(tree.crossLinks.empty());
    }

    // GraphML keeps each connection as it was, ends and heads, in its order.
    void graphmlKeepsEveryConnectionAsItWas()
    {
        // Canonical would hide an arrow that was turned round along with its head, so ends and
        // heads are compared field by field here.
        const TDiagram diagram = MixedHeads();
        const QByteArray written = WriteDiagram(TExchangeFormat::Graphml, diagram, {}).bytes;
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Graphml, written);
        QVERIFY2(read.diagram, qPrintable(read.error));
        QCOMPARE(read.diagram->links.size(), diagram.links.size());
        for (std::size_t i = 0; i < diagram.links.size(); ++i) {
            const TDiagramLink &link = read.diagram->links[i], &was = diagram.links[i];
            QVERIFY2(link.from == was.from && link.to == was.to && link.heads == was.heads,
                     qPrintable(QString::number(i)));
        }
    }

    // networkx reads our GraphML of mixed connections (it refuses a graph
    // whose edges differ in being directed): every connection, each
    // pointing at its only head, the heads in our own key.
    void networkxReadsMixedHeads()
    {
        // Importing the module is the test for its presence; a missing python3 is expected to fail
        // the same check. The test is then skipped, not failed.
        if (Run(QStringLiteral("/usr/bin/python3"), {"-c", "import networkx"}).exitCode != 0)
            QSKIP("python3-networkx is not installed (Debian's package; not under Wine)");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gemischt.graphml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(WriteDiagram(TExchangeFormat::Graphml, MixedHeads(), {}).bytes);
        // Closing writes out what is still buffered. Without it the other process could find the
        // file empty or cut short.
        file.close();
        // With "-c", argv[1] is the first argument after the script, the file's path. The edges
        // are sorted by their node ids, so the output does not depend on the order in which
        // networkx keeps them, and the ids are shown as labels.
        const QString script = QStringLiteral(
            "import networkx, sys\n"
            "g = networkx.read_graphml(sys.argv[1])\n"
            "label = networkx.get_node_attributes(g, 'label')\n"
            "print(type(g).__name__, len(g.nodes), len(g.edges))\n"
            "for a, b, heads in sorted(g.edges(data='ordanixHeads')): print(label[a], '->', label[b], heads)\n");
        const TRun run = Run(QStringLiteral("/usr/bin/python3"), {"-c", script, path});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // Five edges of one directed graph. The link c, d with its head at the first end appears
        // as d -> c, with "from" telling how it was stored. For a plain link the arrow means
        // nothing, and only "none" in the key says so.
        QCOMPARE(run.out,
                 QStringLiteral("DiGraph 4 5\na -> b none\nb -> c to\nc -> a none\nd -> a both\nd -> c from\n"));
    }

    // Debian's Freeplane (1.7) opens our map of a chain of 10,000 boxes
    // without a warning: nested 2,000 deep it had ended in a
    // StackOverflowError. Every box is a node, under the one holding the
    // pieces the chain is hung in, the cuts as arrow links (10,000 / 249
    // pieces, rounded up); tests/peers/run_freeplane.sh tells what it saw.
    void freeplaneOpensALongChain()
    {
        // Both programs are needed: Freeplane has a window, and xvfb-run gives it a display where
        // there is none.
        if (QStandardPaths::findExecutable(QStringLiteral("freeplane")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
            QSKIP("Freeplane or xvfb-run (Debian's packages) are not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kette.mm"));
        const QString report = dir.filePath(QStringLiteral("bericht.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The whole chain has one kind of head, so the arrow links counted in the report can stem
        // only from the places where it was cut.
        file.write(WriteDiagram(TExchangeFormat::Freeplane, Chain(10000), QStringLiteral("Kette")).bytes);
        file.close();
        // ORDANIX_PEERS has to be defined by the build as a string literal, since it is joined to
        // the script's name at compile time. The script gets the map to open and the path where
        // its report is to go.
        const TRun run = Run(QStringLiteral(ORDANIX_PEERS "/run_freeplane.sh"), {path, report});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QFile seen(report);
        QVERIFY(seen.open(QIODevice::ReadOnly));
        // Forty pieces of 249 hold 9,960 boxes and a 41st holds the last 40. Forty-one pieces have
        // 40 cuts between them, hence 40 links, and the holding node makes 10,001 nodes.
        QCOMPARE(QString::fromUtf8(seen.readAll()), QStringLiteral("ROOT Kette\nNODES 10001\nLINKS 40\n"));
    }

    void lineBreaksBecomeSpaces()
    {
        // The breaks are written as character references because an XML parser turns a raw line
        // break in an attribute into a space before the reader sees it, and then there would be
        // nothing to count.
        const QByteArray map = "<map><node TEXT=\"eins&#10;zwei&#13;&#10;drei\"/></map>";
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Freeplane, map);
        QVERIFY(read.diagram);
        QVERIFY(read.diagram->boxes[0].text == u"eins zwei drei");
        // The carriage return and the line feed after it count as one break, so the three words
        // have two between them.
        QCOMPARE(read.joinedLineBreaks, 2);
    }

    // draw.io saves pages compressed by default; HTML labels are read as text.
    void compressedDrawioPage()
    {
        // The label is escaped twice: once as an XML attribute, and its ampersand once more as
        // HTML. After both steps "&amp;amp;" has become a single "&". Box "b" has no size and the
        // edge no geometry, and both must still be read.
        const QByteArray model = "<mxGraphModel><root><mxCell id=\"0\"/><mxCell id=\"1\" parent=\"0\"/>"
                                 "<mxCell id=\"a\" value=\"&lt;b&gt;Fett&lt;/b&gt;&lt;br&gt;zwei &amp;amp; drei\" "
                                 "style=\"html=1;\" vertex=\"1\" parent=\"1\"><mxGeometry x=\"96\" y=\"0\" width=\"96\" "
                                 "height=\"40\" as=\"geometry\"/></mxCell><mxCell id=\"b\" value=\"B\" vertex=\"1\" "
                                 "parent=\"1\"><mxGeometry x=\"0\" y=\"96\" as=\"geometry\"/></mxCell><mxCell id=\"e\" "
                                 "edge=\"1\" source=\"a\" target=\"b\" parent=\"1\"/></root></mxGraphModel>";
        // The page is packed in draw.io's order: percent-encoded, deflated without a header, then
        // base64. The reader has to undo the three steps in reverse, so changing one here means
        // changing it there.
        const QByteArray packed = DeflateRaw(QUrl::toPercentEncoding(QString::fromUtf8(model))).toBase64();
        const QByteArray file = "<mxfile><diagram id=\"x\" name=\"Seite\">" + packed + "</diagram></mxfile>";
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Drawio, file);
        QVERIFY2(read.diagram, qPrintable(read.error));
        QCOMPARE(read.diagram->boxes.size(), std::size_t(2));
        QVERIFY(read.diagram->boxes[0].text == u"Fett zwei & drei");
        QCOMPARE(read.joinedLineBreaks, 1);
        // draw.io counts in pixels, 96 to the inch, and diagrams in millimetres: an x of 96 pixels
        // is one inch, 25.4 mm.
        QCOMPARE(read.diagram->boxes[0].x, 25.4);
        QCOMPARE(read.diagram->links.size(), std::size_t(1));
        // The edge has no style at all. draw.io then draws an arrowhead at the target, so a
        // missing setting must not be read as no head.
        QVERIFY(read.diagram->links[0].heads == THeads::AtTo);
    }

    // A label on an edge sits where draw.io draws it: along the edge's way
    // (x from -1 at the source to 1 at the target, y beside it, then the
    // offset), the way running from border to border of the boxes it joins
    // through its waypoints. Every label had come in at 0 / 0.
    void drawioLabelsSitAlongTheirEdges_data()
    {
        QTest::addColumn<QByteArray>("cells");
        QTest::addColumn<double>("x"); // pixels, where the box "L" is to start
        QTest::addColumn<double>("y");
        // Two boxes side by side, 200 pixels apart, and an edge between them.
        const QByteArray twoBoxes = DrawioVertex("a", "1", 0, 0, 100, 40) + DrawioVertex("b", "1", 300, 0, 100, 40);
        // Left without an end on purpose: the rows add a geometry and close the cell themselves.
        const QByteArray edge = "<mxCell id=\"e\" edge=\"1\" parent=\"1\" source=\"a\" target=\"b\">";
        // The edge runs from a's right border at x 100 to b's left border at 300, at half the
        // boxes' height, y 20. A place of 0 is its middle: 100 + 200 / 2 = 200.
        QTest::newRow("in the middle")
            << twoBoxes + edge + "<mxGeometry relative=\"1\" as=\"geometry\"/></mxCell>"
                   + DrawioLabel("e", "x=\"0\"") << 200.0 << 20.0;
        // A place of -0.5 is a quarter of the way: (1 - 0.5) / 2 = 0.25, so x is 100 + 50 = 150,
        // and the offset makes it 155. The distance of 10 goes upwards on an edge running to the
        // right: 20 - 10 - 3 = 7.
        QTest::newRow("a quarter along, beside and moved")
            << twoBoxes + edge + "<mxGeometry relative=\"1\" as=\"geometry\"/></mxCell>"
                   + DrawioLabel("e", "x=\"-0.5\" y=\"10\"", "<mxPoint x=\"5\" y=\"-3\" as=\"offset\"/>")
            << 155.0 << 7.0;
        // The text is the edge's own value, with no cell for the label. It must become a box too,
        // at 0.75 of the way: 100 + 150 = 250.
        QTest::newRow("the edge's own text")
            << twoBoxes + "<mxCell id=\"e\" value=\"L\" edge=\"1\" parent=\"1\" source=\"a\" target=\"b\">"
                   + "<mxGeometry x=\"0.5\" relative=\"1\" as=\"geometry\"/></mxCell>"
            << 250.0 << 20.0;
        // The label cell lacks the vertex mark and an x. Being a child of the edge is enough to
        // make it a label, and the missing place counts as 0, the middle.
        QTest::newRow("a text on the edge that is no vertex")
            << twoBoxes + edge + "<mxGeometry relative=\"1\" as=\"geometry\"/></mxCell>"
                   + "<mxCell id=\"l\" value=\"L\" parent=\"e\"><mxGeometry relative=\"1\" as=\"geometry\"/></mxCell>"
            << 200.0 << 20.0;
        // From (100, 20) it is 250 to the waypoint at (350, 20) and then 180 down to b's upper
        // border at y 200, 430 in all. At 0.75 that is 322.5, so 72.5 of the second stretch: y is
        // 20 + 72.5 = 92.5.
        QTest::newRow("through waypoints")
            << DrawioVertex("a", "1", 0, 0, 100, 40) + DrawioVertex("b", "1", 300, 200, 100, 40) + edge
                   + "<mxGeometry relative=\"1\" as=\"geometry\"><Array as=\"points\"><mxPoint x=\"350\" y=\"20\"/>"
                   + "</Array></mxGeometry></mxCell>" + DrawioLabel("e", "x=\"0.5\"")
            << 350.0 << 92.5;
        // The style fixes the start at the middle of a's right side, (100, 20). The line towards
        // b's centre (50, 220) crosses b's upper border at y 200, nine tenths of the way, at x 55.
        // Halfway between (100, 20) and (55, 200) lies (77.5, 110).
        QTest::newRow("from an end its style fixes")
            << DrawioVertex("a", "1", 0, 0, 100, 40) + DrawioVertex("b", "1", 0, 200, 100, 40)
                   + "<mxCell id=\"e\" style=\"exitX=1;exitY=0.5;exitDx=0;exitDy=0;\" edge=\"1\" parent=\"1\" "
                   + "source=\"a\" target=\"b\"><mxGeometry relative=\"1\" as=\"geometry\"/></mxCell>"
                   + DrawioLabel("e", "x=\"0\"")
            << 77.5 << 110.0;
        // The same figures as with the waypoint, moved by the container's corner at (1000, 500).
        // Boxes and waypoint must both be moved, or the lengths and so the label's place would
        // come out wrong.
        QTest::newRow("in a container, its points from the container's corner")
            << DrawioVertex("c", "1", 1000, 500, 600, 300) + DrawioVertex("a", "c", 0, 0, 100, 40)
                   + DrawioVertex("b", "c", 300, 200, 100, 40)
                   + "<mxCell id=\"e\" edge=\"1\" parent=\"c\" source=\"a\" target=\"b\"><mxGeometry relative=\"1\" "
                   + "as=\"geometry\"><Array as=\"points\"><mxPoint x=\"350\" y=\"20\"/></Array></mxGeometry>"
                   + "</mxCell>" + DrawioLabel("e", "x=\"0.5\"")
            << 1350.0 << 592.5;
        // With no boxes to join, the edge's ends are the two points it carries, and the middle of
        // 0 to 200 is 100. Here the label is the only box with the text "L".
        QTest::newRow("loose ends")
            << QByteArray("<mxCell id=\"e\" edge=\"1\" parent=\"1\"><mxGeometry relative=\"1\" as=\"geometry\">"
                          "<mxPoint x=\"0\" y=\"100\" as=\"sourcePoint\"/><mxPoint x=\"200\" y=\"100\" as=\"targetPoint\"/>"
                          "</mxGeometry></mxCell>")
                   + DrawioLabel("e", "x=\"0\"")
            << 100.0 << 100.0;
        // Not on an edge: a geometry relative to its group is a share of its size.
        QTest::newRow("relative to its group")
            << DrawioVertex("g", "1", 100, 100, 200, 100)
                   + "<mxCell id=\"l\" value=\"L\" vertex=\"1\" parent=\"g\"><mxGeometry x=\"0.5\" y=\"1\" width=\"20\" "
                   + "height=\"10\" relative=\"1\" as=\"geometry\"><mxPoint x=\"-10\" y=\"-5\" as=\"offset\"/>"
                   + "</mxGeometry></mxCell>"
            << 190.0 << 195.0;
    }

    void drawioLabelsSitAlongTheirEdges()
    {
        QFETCH(QByteArray, cells);
        QFETCH(double, x);
        QFETCH(double, y);
        // The cells are wrapped in a plain page with the two base cells every draw.io page has;
        // "1" is the layer the rows name as parent.
        const TDiagramRead read = ReadDiagram(
            TExchangeFormat::Drawio,
            "<mxGraphModel><root><mxCell id=\"0\"/><mxCell id=\"1\" parent=\"0\"/>" + cells + "</root></mxGraphModel>");
        QVERIFY2(read.diagram, qPrintable(read.error));
        // Searched by text, since the label's index differs from row to row. The other vertices
        // are named by small letters, so none of them matches.
        const auto label = std::find_if(read.diagram->boxes.begin(), read.diagram->boxes.end(),
                                        [](const TDiagramBox &box) { return box.text == u"L"; });
        QVERIFY(label != read.diagram->boxes.end());
        // Without this check a label left for the automatic layout could pass for a placed one if
        // its coordinates happened to fit.
        QVERIFY(label->placed);
        // Brings the reader's millimetres back to pixels, so that the rows can hold the numbers as
        // draw.io shows them.
        const double px = 96 / 25.4;
        QVERIFY2(std::abs(label->x * px - x) < 1e-6 && std::abs(label->y * px - y) < 1e-6,
                 qPrintable(QStringLiteral("%1, %2").arg(label->x * px).arg(label->y * px)));
    }

    // The text a reader sees in the format's own tool: HTML as it shows
    // (block elements and line breaks as spaces, what it does not show left
    // out), markup that is no HTML kept, a node without any label its id.
    void labelsAsTheirToolShowsThem_data()
    {
        QTest::addColumn<TExchangeFormat>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<int>("joined"); // line breaks made spaces
        // The value goes into the attribute as it is, so the rows write their HTML already escaped
        // for XML. The style html=1 is what makes draw.io treat the label as HTML.
        const auto drawio = [](const QByteArray &value) {
            return "<mxGraphModel><root><mxCell id=\"0\"/><mxCell id=\"1\" parent=\"0\"/><mxCell id=\"a\" value=\"" + value
                + "\" style=\"html=1;\" vertex=\"1\" parent=\"1\"><mxGeometry as=\"geometry\"/></mxCell></root></mxGraphModel>";
        };
        // Four pieces of text, each in or beside a block element, have three borders between them.
        // The ends of the outer blocks add no break and leave no space behind.
        QTest::newRow("drawio: heading and paragraphs")
            << TExchangeFormat::Drawio << drawio("&lt;h1&gt;Titel&lt;/h1&gt;Text&lt;p&gt;mehr&lt;/p&gt;&lt;div&gt;ende&lt;/div&gt;")
            << QStringList{"Titel Text mehr ende"} << 3;
        // Two breaks in a row make one space and count once. The line feed in the source is mere
        // white space to HTML and does not count at all, while the no-break space is a character
        // of the text and stays.
        QTest::newRow("drawio: line breaks, white space and references")
            << TExchangeFormat::Drawio << drawio("a&lt;br&gt;&lt;br/&gt;b &amp;lt;&amp;amp;&amp;gt;&#10;  c&amp;nbsp;d")
            << QStringList{u"a b <&> c\u00A0d"_qs} << 1;
        // Cells of a row are parted by a space that is not counted as a break; the new row is one,
        // hence 1.
        QTest::newRow("drawio: a table's cells")
            << TExchangeFormat::Drawio
            << drawio("&lt;table&gt;&lt;tr&gt;&lt;td&gt;a&lt;/td&gt;&lt;td&gt;b&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;c&lt;/td&gt;"
                      "&lt;/tr&gt;&lt;/table&gt;")
            << QStringList{"a b c"} << 1;
        // A "<" opens a tag only if a name follows and a ">" comes later. So "< y", "<3" and
        // "<ohne Ende" stay as text, and only the comment disappears.
        QTest::newRow("drawio: no tag without its name or its end")
            << TExchangeFormat::Drawio << drawio("x &lt; y &lt;!-- weg --&gt;&lt;3 &lt;ohne Ende")
            << QStringList{"x < y <3 <ohne Ende"} << 0;
        // The style sheet in the head is not text, and the indentation of the source shrinks to
        // single spaces. The one break counted lies between the two paragraphs.
        QTest::newRow("mm: TEXT in HTML")
            << TExchangeFormat::Freeplane
            << QByteArray("<map><node TEXT=\"&lt;html&gt;&#10;  &lt;head&gt;&lt;style&gt;p { margin: 0 }&lt;/style&gt;"
                          "&lt;/head&gt;&lt;body&gt;&#10;    &lt;p&gt;&#10;      In &lt;b&gt;node&lt;/b&gt; core&#10;"
                          "    &lt;/p&gt;&lt;p&gt;zwei&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;\"/></map>")
            << QStringList{"In node core zwei"} << 1;
        // Only the content of type NODE is the node's text; the note must not be mixed into it.
        // The font element before it, directly under the node, is a setting and not a part of the
        // label.
        QTest::newRow("mm: rich content, its style and a note aside")
            << TExchangeFormat::Freeplane
            << QByteArray("<map><node><font BOLD=\"true\"/><richcontent TYPE=\"NODE\"><html><head><style>p {}</style>"
                          "</head><body><p>\n  eins <font size=\"4\">zwei</font>\n</p><ul><li>drei</li></ul>"
                          "</body></html></richcontent><richcontent TYPE=\"NOTE\"><html><body><p>Notiz</p></body>"
                          "</html></richcontent></node></map>")
            << QStringList{"eins zwei drei"} << 1;
        // The text contains "<html>" but does not begin with it, so it is plain and the tag stays
        // visible.
        QTest::newRow("mm: a text speaking of HTML")
            << TExchangeFormat::Freeplane << QByteArray("<map><node TEXT=\"Mit &lt;html&gt; beginnen\"/></map>")
            << QStringList{"Mit <html> beginnen"} << 0;
        QTest::newRow("opml: inline tags")
            << TExchangeFormat::Opml
            << QByteArray("<opml><body><outline text=\"&lt;b&gt;Fett&lt;/b&gt; &amp;amp; &lt;a href=&quot;x&quot;&gt;"
                          "Link&lt;/a&gt;\"/></body></opml>")
            << QStringList{"Fett & Link"} << 0;
        // "<v2>" is no HTML element, so nothing here speaks for markup. The text is then taken as
        // plain in every respect, and "&amp;" is not resolved either.
        QTest::newRow("opml: angle brackets that are no HTML")
            << TExchangeFormat::Opml
            << QByteArray("<opml><body><outline text=\"Plan &lt;v2&gt; a &lt; b &amp;amp;\"/></body></opml>")
            << QStringList{"Plan <v2> a < b &amp;"} << 0;
        // The only key named "label" is for edges and says nothing about nodes, so the ids step in
        // as texts.
        QTest::newRow("graphml: no labels, the ids")
            << TExchangeFormat::Graphml
            << QByteArray("<graphml><key id=\"d0\" for=\"edge\" attr.name=\"label\"/><graph><node id=\"Valjean\"/>"
                          "<node id=\"Javert\"/><edge source=\"Valjean\" target=\"Javert\"/></graph></graphml>")
            << QStringList{"Valjean", "Javert"} << 0;
        // As soon as nodes have a label key, a node without a value has an empty text. Its id is
        // not shown, as it would look like a label somebody wrote.
        QTest::newRow("graphml: a label key, its labels")
            << TExchangeFormat::Graphml
            << QByteArray("<graphml><key id=\"d0\" for=\"node\" attr.name=\"label\"/><graph><node id=\"n0\">"
                          "<data key=\"d0\">eins</data></node><node id=\"n1\"/></graph></graphml>")
            << QStringList{"eins", ""} << 0;
        // yEd's folder keeps a look for its closed state and one for its open one.
        QTest::newRow("graphml: yEd's active realizer")
            << TExchangeFormat::Graphml
            << QByteArray("<graphml xmlns:y=\"http://www.yworks.com/xml/graphml\"><graph><node id=\"n0\"><data>"
                          "<y:ProxyAutoBoundsNode><y:Realizers active=\"1\"><y:GroupNode><y:Geometry x=\"0\" y=\"60\" "
                          "width=\"50\" height=\"50\"/><y:NodeLabel>Zu</y:NodeLabel></y:GroupNode><y:GroupNode>"
                          "<y:Geometry x=\"96\" y=\"192\" width=\"300\" height=\"200\"/><y:NodeLabel>Offen</y:NodeLabel>"
                          "</y:GroupNode></y:Realizers></y:ProxyAutoBoundsNode></data></node></graph></graphml>")
            << QStringList{"Offen"} << 0;
    }

    void labelsAsTheirToolShowsThem()
    {
        QFETCH(TExchangeFormat, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, texts);
        QFETCH(int, joined);
        const TDiagramRead read = ReadDiagram(format, bytes);
        QVERIFY2(read.diagram, qPrintable(read.error));
        // Collected in reading order and not sorted, so these rows also fix the order of the
        // boxes.
        QStringList shown;
        for (const TDiagramBox &box : read.diagram->boxes)
            shown << QString::fromStdU16String(box.text);
        QCOMPARE(shown, texts);
        QCOMPARE(read.joinedLineBreaks, joined);
    }

    void hostileInputs_data()
    {
        QTest::addColumn<TExchangeFormat>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason"); // a part of the message
        // The entity would grow tenfold when expanded. The file must be refused for having a DTD
        // at all, which the expected word in the message shows, and not after expanding it.
        const QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                                "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>";
        const std::pair<TExchangeFormat, const char *> roots[] = {{TExchangeFormat::Freeplane, "map"},
                                                                  {TExchangeFormat::Opml, "opml"},
                                                                  {TExchangeFormat::Drawio, "mxfile"},
                                                                  {TExchangeFormat::Graphml, "graphml"}};
        for (const auto &[format, root] : roots) {
            const QString ext = InfoOf(format).extension;
            const TDiagram sample = Diagram({u"eins", u"zwei"}, {{0, 1, THeads::AtTo}});
            // A good file made by our own writer is cut in half, so the damage lies in otherwise
            // ordinary content and not in the first bytes.
            const QByteArray good = WriteDiagram(format, sample, QStringLiteral("Plan")).bytes;
            QTest::newRow(qPrintable(ext + ": truncated")) << format << good.left(good.size() / 2) << "XML";
            QTest::newRow(qPrintable(ext + ": wrong root")) << format << QByteArray("<svg><g/></svg>") << "<svg>";
            QTest::newRow(qPrintable(ext + ": entity bomb"))
                << format << bomb + "<" + root + ">&lol2;</" + root + ">" << "DTD";
            QTest::newRow(qPrintable(ext + ": empty")) << format << QByteArray() << "leer";
            // With the root, 100,002 elements are open and none is closed. The expected word shows
            // that the depth is what stops the reader; reaching the end of the file first would be
            // reported as broken XML.
            QByteArray deep = QByteArray("<") + root + ">";
            for (int i = 0; i < 100001; ++i)
                deep += "<x>";
            QTest::newRow(qPrintable(ext + ": nested beyond the limit")) << format << deep << "verschachtelt";
        }
        // Expects the missing id in the message, quoted, so that the user can search the file for
        // it. The draw.io and GraphML rows ask the same for their edges.
        QTest::newRow("mm: arrow to a missing node")
            << TExchangeFormat::Freeplane
            << QByteArray("<map><node TEXT=\"a\" ID=\"1\"><arrowlink DESTINATION=\"9\"/></node></map>") << "\"9\"";
        QTest::newRow("mm: a name twice")
            << TExchangeFormat::Freeplane
            << QByteArray("<map><node TEXT=\"a\" ID=\"1\"><node TEXT=\"b\" ID=\"1\"/></node></map>") << "zweimal";
        QTest::newRow("drawio: edge to a missing cell")
            << TExchangeFormat::Drawio
            << QByteArray("<mxGraphModel><root><mxCell id=\"a\" vertex=\"1\"/><mxCell id=\"e\" edge=\"1\" "
                          "source=\"a\" target=\"zz\"/></root></mxGraphModel>")
            << "\"zz\"";
        // Each cell is the other's parent. Adding up the corners of the containers would never
        // come to an end here, so the circle has to be noticed.
        QTest::newRow("drawio: a group holding itself")
            << TExchangeFormat::Drawio
            << QByteArray("<mxGraphModel><root><mxCell id=\"a\" vertex=\"1\" parent=\"b\"/><mxCell id=\"b\" "
                          "vertex=\"1\" parent=\"a\"/></root></mxGraphModel>")
            << "selbst";
        QTest::newRow("drawio: damaged compressed page")
            << TExchangeFormat::Drawio << QByteArray("<mxfile><diagram>bm9wZQ==</diagram></mxfile>") << "beschädigt";
        QTest::newRow("graphml: edge to a missing node")
            << TExchangeFormat::Graphml
            << QByteArray("<graphml><graph><node id=\"a\"/><edge source=\"a\" target=\"q\"/></graph></graphml>")
            << "\"q\"";
        // These messages come from Graphviz, so the rows are added only if the build has it.
        if (CanRead(TExchangeFormat::Dot)) {
            QTest::newRow("dot: truncated") << TExchangeFormat::Dot << QByteArray("digraph G { a -> ") << "Graphviz";
            QTest::newRow("dot: not a graph") << TExchangeFormat::Dot << QByteArray("<svg/>") << "Graphviz";
            QTest::newRow("dot: empty") << TExchangeFormat::Dot << QByteArray(" \n") << "leer";
        }
        QTest::newRow("mermaid: not a flowchart")
            << TExchangeFormat::Mermaid << QByteArray("sequenceDiagram\nA->>B: hallo\n") << "flowchart";
        QTest::newRow("mermaid: broken line")
            << TExchangeFormat::Mermaid << QByteArray("flowchart TD\n  a[\"offen --> b\n") << "Zeile 2";
        QTest::newRow("mermaid: empty") << TExchangeFormat::Mermaid << QByteArray("%% nur ein Kommentar\n") << "leer";
        // The kind of diagram is found behind the front matter and named in the user's language,
        // instead of a bare remark that the file is no flowchart.
        QTest::newRow("mermaid: a class diagram after front matter")
            << TExchangeFormat::Mermaid << QByteArray("---\ntitle: Klassen\n---\nclassDiagram\n  A <|-- B\n")
            << "Sie ist ein Klassendiagramm;";
        QTest::newRow("mermaid: a Gantt chart") << TExchangeFormat::Mermaid
                                                << QByteArray("gantt\n  title Plan\n") << "ein Gantt-Diagramm";
        QTest::newRow("mermaid: front matter that does not end")
            << TExchangeFormat::Mermaid << QByteArray("---\ntitle: offen\nflowchart LR\n  a --> b\n") << "Vorspann";
        QTest::newRow("mermaid: a link's text that does not end")
            << TExchangeFormat::Mermaid << QByteArray("flowchart LR\n  a -- offen\n  b --> c\n") << "Zeile 2";
        QTest::newRow("mermaid: shape data that does not end")
            << TExchangeFormat::Mermaid << QByteArray("flowchart LR\n  a@{ label: \"x\"\n") << "Zeile 2";
        QTest::newRow("mermaid: a mind map's shape that does not close")
            << TExchangeFormat::Mermaid << QByteArray("mindmap\n  Wurzel\n    a[offen\n") << "Zeile 3";
    }

    void hostileInputs()
    {
        QFETCH(TExchangeFormat, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const TDiagramRead read = ReadDiagram(format, bytes);
        // No diagram at all may come back: a part read before the fault would look to the caller
        // like a complete import.
        QVERIFY(!read.diagram);
        QVERIFY2(read.error.contains(reason), qPrintable(read.error));
    }

    // Deep trees are no trouble: written without recursion, nested no
    // deeper than the other tools take, the deeper parts hung from their
    // parents, and read back with every box and connection. Our reader
    // refused our own map of a chain of 100,001 ("tiefer als 100000 Ebenen").
    void deepTreeRoundTrip_data()
    {
        QTest::addColumn<TExchangeFormat>("format");
        QTest::addColumn<TDiagram>("diagram");
        // The four kinds take turns along the chain: box 1 is reached by a plain link, box 2 by
        // both heads, box 3 by a head at the first end, box 4 by an ordinary arrow. The tree must
        // hold together through all of them.
        TDiagram comb = Chain(700, {THeads::AtTo, THeads::None, THeads::Both, THeads::AtFrom});
        for (std::uint32_t i = 0; i < 700; i += 3) { // a tooth on every third box
            TDiagramBox tooth;
            // The prefix keeps a tooth's text apart from that of the chain's box with the same
            // number; Canonical could not tell them apart otherwise.
            tooth.text = u"Zahn " + QString::number(i).toStdU16String();
            comb.boxes.push_back(tooth);
            // The tooth has just been added, so its index is the count less one. Teeth on 0, 3 and
            // so on to 699 are 234 in all, which makes 934 boxes and 933 links, still a tree.
            comb.links.push_back({i, std::uint32_t(comb.boxes.size() - 1), THeads::AtTo});
        }
        // Nine more links, from box 260 back to 0 up to box 660 back to 400. Each spans more than
        // the 249 boxes of one piece, so its ends lie in different pieces. With both heads they
        // make no difference to which boxes are roots.
        TDiagram crossed = comb;
        for (std::uint32_t i = 0; i + 260 < 700; i += 50)
            crossed.links.push_back({i + 260, i, THeads::Both});
        for (const TExchangeFormat format : {TExchangeFormat::Freeplane, TExchangeFormat::Opml}) {
            const QString ext = InfoOf(format).extension;
            QTest::newRow(qPrintable(ext + ": chain of 10,000")) << format << Chain(10000);
            QTest::newRow(qPrintable(ext + ": chain of 100,001")) << format << Chain(100001);
            QTest::newRow(qPrintable(ext + ": comb of every kind of heads")) << format << comb;
        }
        // Only for Freeplane, because an outline would have to drop the nine cross links, and the
        // test demands that none is left out.
        QTest::newRow("mm: comb with cross links") << TExchangeFormat::Freeplane << crossed;
    }

    void deepTreeRoundTrip()
    {
        QFETCH(TExchangeFormat, format);
        QFETCH(TDiagram, diagram);
        const TDiagramWritten written = WriteDiagram(format, diagram, QStringLiteral("Kette"));
        // The links at the cuts must not be counted as lost: the format has to carry them in some
        // other way than by nesting.
        QCOMPARE(written.leftOutLinks, std::size_t(0));
        // The node that holds several roots is one deeper.
        QVERIFY(DeepestNesting(written.bytes) <= int(kMaxTreeDepth));
        const TDiagramRead read = ReadDiagram(format, written.bytes);
        QVERIFY2(read.diagram, qPrintable(read.error));
        // The order of boxes may change where the tree is cut, so only the sorted lines are
        // compared.
        QCOMPARE(Canonical(*read.diagram), Canonical(diagram));
    }

    // DOT as people write it: names as labels, escapes, an undirected graph,
    // and no places (so it is to be laid out).
    void dotAsWritten()
    {
        if (!CanRead(TExchangeFormat::Dot))
            QSKIP("this build has no Graphviz");
        // The label's break is DOT's own escape, a backslash and an n, not a raw line feed. "a --
        // b -- c" stands for two links, and dir=forward gives the one from c to a a head although
        // the graph is undirected.
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Dot,
                                              "graph {\n  a [label=\"zwei\\nZeilen\"];\n  a -- b -- c;\n"
                                              "  c -- a [dir=forward];\n  d [label=<<b>fett</b>>, fillcolor=\"#ff0000\"];\n}\n");
        QVERIFY2(read.diagram, qPrintable(read.error));
        QStringList texts;
        for (const TDiagramBox &box : read.diagram->boxes) {
            texts << QString::fromStdU16String(box.text);
            // The file holds no positions, so the boxes must say so; a default of 0 / 0 marked as
            // placed would pile them all on one spot.
            QVERIFY(!box.placed);
        }
        // Boxes come in the order in which the file first names them. "b" and "c" have no label
        // and show their names, and the HTML label has lost its tags.
        QCOMPARE(texts, (QStringList{"zwei Zeilen", "b", "c", "fett"}));
        QCOMPARE(read.joinedLineBreaks, 1);
        QCOMPARE(read.diagram->boxes[3].fill, std::optional<std::uint32_t>(0xFF0000));
        // Written in Canonical's form, with the smaller text first on a plain link: a -- b becomes
        // "b -- zwei Zeilen", as a's text sorts behind "b". The list is sorted afterwards, so its
        // order here is free.
        QStringList expected{"box b", "box c", "box fett", "box zwei Zeilen", "b -- c", "c -> zwei Zeilen",
                             "b -- zwei Zeilen"};
        expected.sort();
        QCOMPARE(Canonical(*read.diagram), expected);
    }

    // What follows a file's first graph does not spill into the next file.
    void dotAfterTrailingText()
    {
        if (!CanRead(TExchangeFormat::Dot))
            QSKIP("this build has no Graphviz");
        // Each first file leaves something unread behind its graph. Both reads run in the same
        // process, so anything the parser kept would show in the second.
        for (const QByteArray &first :
             {QByteArray("graph { a -- b }."), QByteArray("digraph { a } x -> y"), QByteArray("digraph { a } digraph { b }")}) {
            // Stray text after the graph is passed over; a second graph is refused.
            const TDiagramRead read = ReadDiagram(TExchangeFormat::Dot, first);
            QVERIFY2(read.diagram || read.error.startsWith(QStringLiteral("Sie enthält mehr als einen Graphen")),
                     qPrintable(read.error));
            // This graph must come out with its own x and y and nothing else. Two boxes prove that
            // no rest of the file before was put in front of it.
            const TDiagramRead next = ReadDiagram(TExchangeFormat::Dot, "digraph { x -> y }");
            QVERIFY2(next.diagram, qPrintable(next.error));
            QCOMPARE(next.diagram->boxes.size(), std::size_t(2));
        }
    }

    // The text Graphviz draws for a node: a record's fields, an empty
    // label, HTML. Records had come in raw ("<f0> left|<f1> mid") and
    // label="" as the node's name.
    void dotLabelsAsGraphvizDrawsThem_data()
    {
        QTest::addColumn<QByteArray>("dot");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("record fields")
            << QByteArray("digraph { node [shape=record]; a [label=\"<f0> left|<f1> mid\\ dle|<f2> right\"] }")
            << QStringList{"left | mid dle | right"};
        // Braces turn the direction of the fields and are no text. Of the six fields two are
        // blank, one in the middle and one with a port only, and neither leaves a separator
        // behind.
        QTest::newRow("nested record, empty fields left out")
            << QByteArray("digraph { a [shape=Mrecord, label=\"<l>left |{<u> up | | <d>down } |<r> \"] }")
            << QStringList{"left | up | down"};
        // Escaped signs are text, bare ones are structure. Of the two bars in the result the first
        // was escaped in the label, and the second comes from the border between two fields.
        QTest::newRow("record escapes")
            << QByteArray("digraph { a [shape=record, label=\"\\{a\\} \\| \\<b\\>|zwei\\nZeilen\"] }")
            << QStringList{"{a} | <b> | zwei Zeilen"};
        QTest::newRow("record without a label shows its name")
            << QByteArray("digraph { node [shape=record]; name }") << QStringList{"name"};
        // Bars part fields only in the record shapes; in a box the same label is taken letter for
        // letter.
        QTest::newRow("record syntax on a box is text")
            << QByteArray("digraph { a [shape=box, label=\"a|b\"] }") << QStringList{"a|b"};
        // One node sets its label to nothing and another sets none. The first stays empty and the
        // second shows its name, so the reader has to tell "empty" from "not given".
        QTest::newRow("empty label beside none")
            << QByteArray("digraph { a [label=\"\"]; b; c [label=\"x\"] }") << QStringList{"", "b", "x"};
        QTest::newRow("empty default label")
            << QByteArray("digraph { node [label=\"\"]; a; b [label=\"y\"] }") << QStringList{"", "y"};
        // The default holds inside the subgraph only: "c" is empty, while "a" before it and "d"
        // after it keep their names.
        QTest::newRow("empty default label in a subgraph")
            << QByteArray("digraph { a; subgraph s { node [label=\"\"]; c } d }") << QStringList{"a", "", "d"};
        QTest::newRow("HTML label") << QByteArray("digraph { a [label=<<table><tr><td>is another</td></tr></table>>] }")
                                    << QStringList{"is another"};
    }

    void dotLabelsAsGraphvizDrawsThem()
    {
        if (!CanRead(TExchangeFormat::Dot))
            QSKIP("this build has no Graphviz");
        QFETCH(QByteArray, dot);
        QFETCH(QStringList, texts);
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Dot, dot);
        QVERIFY2(read.diagram, qPrintable(read.error));
        QStringList got;
        for (const TDiagramBox &box : read.diagram->boxes)
            got << QString::fromStdU16String(box.text);
        QCOMPARE(got, texts);
    }

    // Graphviz measures a label with its own fonts: a box narrower than that
    // had been written fixed at our size, and dot warned "size too small for
    // label". Written as the least size, it draws without a word, and our
    // reader takes back the place and size written.
    void dotExportIsNeverSmallerThanItsLabel()
    {
        // This needs the dot program, which is a different matter from a build that can read DOT;
        // either may be there without the other.
        const QString dot = QStandardPaths::findExecutable(QStringLiteral("dot"));
        if (dot.isEmpty())
            QSKIP("Graphviz's programs (Debian's graphviz) are not installed");
        TDiagram diagram = Diagram({u"Getränke für das Sommerfest", u"Zelt"}, {{0, 1, THeads::AtTo}});
        // Far too small for the long text of the first box, so Graphviz has to enlarge it when
        // drawing. The second box keeps its usual size for comparison.
        diagram.boxes[0].width = 12;
        diagram.boxes[0].height = 2;
        const TDiagramWritten written = WriteDiagram(TExchangeFormat::Dot, diagram, QStringLiteral("Fest"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("fest.dot"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(written.bytes);
        file.close();
        // Two ways of drawing: dot makes its own layout, while neato with -n takes the positions
        // in the file as they are.
        for (const QStringList &arguments : {QStringList{"-Tsvg", path}, QStringList{"-Kneato", "-n", "-Tsvg", path}}) {
            const TRun run = Run(dot, arguments);
            QCOMPARE(run.exitCode, 0);
            // Graphviz reports such trouble as a warning and still ends with 0, so the exit code
            // alone would not show it. Any output on the error stream fails the test.
            QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        }
        // Drawing has been checked by now; only reading back needs Graphviz in the build. A plain
        // return keeps the part that did run as passed.
        if (!CanRead(TExchangeFormat::Dot))
            return;
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Dot, written.bytes);
        QVERIFY2(read.diagram, qPrintable(read.error));
        for (std::size_t i = 0; i < diagram.boxes.size(); ++i) {
            const TDiagramBox &box = read.diagram->boxes[i], &was = diagram.boxes[i];
            QVERIFY(box.placed);
            // Here the size counts too: the 12 by 2 written must come back, not the larger size
            // Graphviz would draw. The limit of 1e-6 is much stricter than in roundTrip.
            for (const auto &[got, wanted] : {std::pair(box.x, was.x), std::pair(box.y, was.y),
                                              std::pair(box.width, was.width), std::pair(box.height, was.height)})
                QVERIFY2(std::abs(got - wanted) < 1e-6, qPrintable(QStringLiteral("%1 %2").arg(got).arg(wanted)));
        }
    }

    // Flowcharts and mind maps as Mermaid 11 writes them, read as Mermaid's
    // own parser reads them: the boxes' texts and the connections by their
    // ends (Canonical), and the texts on links left out and counted. The
    // front matter, texts on links, classes, link ids and shape data had
    // each made the file refused or an extra box.
    void mermaidAsMermaidReadsIt_data()
    {
        QTest::addColumn<QByteArray>("mermaid");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("linkTexts");
        // The lines between the dashes and the directive belong to the configuration. Neither
        // "title" nor "config" may turn into a box.
        QTest::newRow("front matter and a directive")
            << QByteArray("---\ntitle: Plan\nconfig:\n  theme: dark\n---\n%%{init: {'theme': 'forest'}}%%\n"
                          "flowchart LR\n  a --> b\n")
            << QStringList{"box a", "box b", "a -> b"} << 0;
        QTest::newRow("a directive over lines")
            << QByteArray("%%{\n  init: {\n    'theme': 'dark'\n  }\n}%%\ngraph TD\n  a --- b\n")
            << QStringList{"box a", "box b", "a -- b"} << 0;
        // Ten texts, one on each link. In quotation marks an arrow or a bar is part of the text,
        // so "sieben --> acht" neither ends the link nor makes another, and a chain may carry a
        // text on each of its links.
        QTest::newRow("texts on links of every kind")
            << QByteArray("flowchart LR\n  A-- eins ---B\n  B-. zwei .-> C\n  C -- drei --> D\n  D -->|vier| E\n"
                          "  E == fünf ==> F\n  F ---|sechs| G\n  G -- \"sieben --> acht\" --> H\n"
                          "  H --> |\"neun | zehn\"| I\n  I -- elf ----> J -- zwölf --> K\n")
            << QStringList{"box A", "box B", "box C", "box D", "box E", "box F", "box G", "box H", "box I",
                           "box J", "box K", "A -- B", "B -> C", "C -> D", "D -> E", "E -> F", "F -- G",
                           "G -> H", "H -> I", "I -> J", "J -> K"}
            << 10;
        // Length and thickness make no difference, and circles and crosses count as heads. The
        // invisible link "~~~" is read as a plain one, and "j <--- k" becomes the arrow k -> j.
        QTest::newRow("heads and lengths")
            << QByteArray("flowchart LR\n  a ---> b\n  b ===> c\n  c -..-> d\n  d ~~~ e\n  e --o f\n  f --x g\n"
                          "  g o--o h\n  h <==> i\n  i x--x j\n  j <--- k\n  k -.- l\n")
            << QStringList{"box a", "box b", "box c", "box d", "box e", "box f", "box g", "box h", "box i",
                           "box j", "box k", "box l", "a -> b", "b -> c", "c -> d", "d -- e", "e -> f", "f -> g",
                           "g <-> h", "h <-> i", "i <-> j", "k -> j", "k -- l"}
            << 0;
        // Names of classes, styles and links are not boxes. In "e1@-->" the id belongs to the
        // link, so the later "e1@{ ... }" describes that link and must not add a box "e1".
        QTest::newRow("classes, styles, link ids, clicks")
            << QByteArray("flowchart LR\n  A:::gross --> B[Text]:::klein\n  classDef gross fill:#f96\n"
                          "  class B klein\n  style A fill:#ff0000\n  A e1@--> C\n  e1@{ animate: true }\n"
                          "  linkStyle 0 stroke:#f00\n  click A href \"https://example.org\" _blank\n"
                          "  accTitle: Titel\n  accDescr {\n    zwei\n    Zeilen\n  }\n")
            << QStringList{"box A", "box Text", "box C", "A -> Text", "A -> C"} << 0;
        // Without a label a box with an icon is empty and does not show its id. For "E" the shape
        // data come after the text and have no label, so "Eigen" has to stay.
        QTest::newRow("shape data, icons and images")
            << QByteArray("flowchart TD\n  A@{ shape: docs, label: \"Mehrere, viele\" }\n"
                          "  B@{ icon: 'fa:book', form: 'square' }\n"
                          "  C@{ img: \"https://example.org/b.png\", label: 'Bild', h: 60 }\n"
                          "  D@{\n    shape: diamond\n    label: \"Über Zeilen\"\n  }\n  E[Eigen] --> F\n  E@{ shape: circle }\n"
                          "  A --> B\n")
            << QStringList{"box Mehrere, viele", "box ", "box Bild", "box Über Zeilen", "box Eigen", "box F", "Eigen -> F",
                           "Mehrere, viele -> "}
            << 0;
        // "subGraph1" is the name Mermaid gives the second subgraph, counted from 0, as its title
        // with a space is no id. Styling it makes it a box. "drei" is neither linked nor styled,
        // so only its content appears.
        QTest::newRow("subgraphs: linked or styled ones are boxes with their titles")
            << QByteArray("flowchart LR\n  subgraph eins [Erster Teil]\n    a --> b\n  end\n"
                          "  subgraph Zweiter Teil\n    direction TB\n    c\n  end\n  subgraph drei\n    d\n  end\n"
                          "  eins --> c\n  style subGraph1 fill:#eeeeee\n")
            << QStringList{"box a", "box b", "box Erster Teil", "box c", "box d", "box Zweiter Teil", "a -> b",
                           "Erster Teil -> c"}
            << 0;
        // Stars and underscores are markup only in a markdown string, the one in backquotes, so
        // "snake_case" keeps its underscore. Both "#9829;" and "&amp;" are resolved, and a lone
        // "<" stays.
        QTest::newRow("labels as Mermaid shows them")
            << QByteArray("flowchart LR\n  a[\"`**fett** und _schräg_`\"] --> b[\"Zeile<br/>zwei\"]\n"
                          "  c[\"fa:fa-book Buch\"] --> d[\"#quot;zitiert#quot; #9829; &amp;\"]\n"
                          "  e[\"snake_case\"] --> f(\"`zwei\n    Zeilen`\") --> g[<b>fett</b> a < b]\n")
            << QStringList{"box fett und schräg", "box Zeile zwei", "box Buch", "box \"zitiert\" ♥ &",
                           "box snake_case", "box zwei Zeilen", "box fett a < b", "fett und schräg -> Zeile zwei",
                           "Buch -> \"zitiert\" ♥ &", "snake_case -> zwei Zeilen", "zwei Zeilen -> fett a < b"}
            << 0;
        // The two slanted boxes share a text, as do the two trapezoids. They are still separate
        // boxes, so their lines are expected twice, and "Trapez -> Trapez" joins two of them and
        // is no link to itself.
        QTest::newRow("every shape")
            << QByteArray("flowchart LR\n  a[eckig] --> b(rund) --> c([Stadion]) --> d[[Unter]] --> e[(Walze)]\n"
                          "  f((Kreis)) --> g>Fahne] --> h{Raute} --> i{{Sechseck}} --> j[/schief/]\n"
                          "  k[\\schief\\] --> l[/Trapez\\] --> m[\\Trapez/] --> n(((doppelt))) --> o(-Ellipse-)\n")
            << QStringList{"box eckig", "box rund", "box Stadion", "box Unter", "box Walze", "box Kreis",
                           "box Fahne", "box Raute", "box Sechseck", "box schief", "box schief", "box Trapez",
                           "box Trapez", "box doppelt", "box Ellipse", "eckig -> rund", "rund -> Stadion",
                           "Stadion -> Unter", "Unter -> Walze", "Kreis -> Fahne", "Fahne -> Raute",
                           "Raute -> Sechseck", "Sechseck -> schief", "schief -> Trapez", "Trapez -> Trapez",
                           "Trapez -> doppelt", "doppelt -> Ellipse"}
            << 0;
        // Hyphens and dots may be part of a name: "a-b --> e.f" has two boxes, while "a-->b" needs
        // no spaces to be a link. An arrow at the end of a line looks for its target on the next
        // one.
        QTest::newRow("statements on one line, a link over a line break")
            << QByteArray("graph TD;a-->b;b-->c %% Kommentar\n  c -->\n    d\n  a-b --> e.f\n")
            << QStringList{"box a", "box b", "box c", "box d", "box a-b", "box e.f", "a -> b", "b -> c", "c -> d",
                           "a-b -> e.f"}
            << 0;
        // Lines for icons and classes belong to the box above and make none. The second line of
        // E's quoted text must not be taken for indentation, and after the blank line "F" is back
        // at the level of "A".
        QTest::newRow("mind map: the tree by indentation, every shape")
            << QByteArray("mindmap\n  root((Wurzel))\n    A[Eckig]\n      A1\n    B))Knall((\n"
                          "    ::icon(fa fa-book)\n    C)Wolke(\n      :::gross\n    D{{Sechseck}}\n"
                          "    E(\"`**Markdown**\n    über Zeilen`\")\n      E1<br/>zwei\n  %% Kommentar\n\n    F\n")
            << QStringList{"box Wurzel", "box Eckig", "box A1", "box Knall", "box Wolke", "box Sechseck",
                           "box Markdown über Zeilen", "box E1 zwei", "box F", "Wurzel -> Eckig", "Eckig -> A1",
                           "Wurzel -> Knall", "Wurzel -> Wolke", "Wurzel -> Sechseck",
                           "Wurzel -> Markdown über Zeilen", "Markdown über Zeilen -> E1 zwei", "Wurzel -> F"}
            << 0;
        // "noch eine" stands as far left as "root". A mind map has one root, so it becomes a child
        // of the first and does not start a second tree.
        QTest::newRow("mind map after front matter, a second root hung from the first")
            << QByteArray("---\nconfig:\n  layout: tidy-tree\n---\nmindmap\nroot\n  a\n    b\n  c\nnoch eine\n")
            << QStringList{"box root", "box a", "box b", "box c", "box noch eine", "root -> a", "a -> b", "root -> c",
                           "root -> noch eine"}
            << 0;
    }

    void mermaidAsMermaidReadsIt()
    {
        QFETCH(QByteArray, mermaid);
        QFETCH(QStringList, expected);
        QFETCH(int, linkTexts);
        // Every row must also be recognised by its content, front matter and directives included,
        // as an opened file would be.
        QCOMPARE(FormatOfContent(mermaid), std::optional(TExchangeFormat::Mermaid));
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Mermaid, mermaid);
        QVERIFY2(read.diagram, qPrintable(read.error));
        expected.sort();
        QCOMPARE(Canonical(*read.diagram), expected);
        QCOMPARE(read.leftOutLinkTexts, linkTexts);
    }

    // A box linked to itself is kept by the reader, so that ReadDiagram
    // leaves it out and counts it: the Mermaid reader had dropped it itself,
    // and the import's note said nothing.
    void mermaidSelfLinkIsCounted()
    {
        // "a & b --> b" stands for two links, a -> b and b -> b. Together with a -> a and c -> c
        // that makes three to leave out and one to keep.
        const TDiagramRead read =
            ReadDiagram(TExchangeFormat::Mermaid, "flowchart LR\n  a --> a\n  a & b --> b\n  c -- ja --> c\n");
        QVERIFY2(read.diagram, qPrintable(read.error));
        QCOMPARE(read.diagram->links.size(), std::size_t(1));
        QCOMPARE(read.leftOutSelfLinks, 3);
        // The text on c's link is counted although the link itself is left out.
        QCOMPARE(read.leftOutLinkTexts, 1);
    }

    // Texts Mermaid would take for markup come back as they were written:
    // a markdown string's backquotes, a Font Awesome icon's name, a tag.
    void mermaidWritesTextsItReadsBack()
    {
        // Each text is a piece of Mermaid's own syntax: markup, an icon, a tag, a character code,
        // an arrow, a bar, a shape, a comment. Written without escaping, it would come back
        // changed or keep the file from being read.
        const QStringList texts{"`code`", "fa:fa-book", "<br> und <b>", "**fett** _schräg_", "#quot; &amp;",
                                "a -- b --> c", "x|y", "[eckig]", "%% kein Kommentar"};
        TDiagram diagram;
        // No links are added, so each box has to be written for its own sake and not merely as the
        // end of a link. Only the text is set.
        for (const QString &text : texts)
            diagram.boxes.emplace_back().text = text.toStdU16String();
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Mermaid, WriteDiagram(TExchangeFormat::Mermaid, diagram, {}).bytes);
        QVERIFY2(read.diagram, qPrintable(read.error));
        QStringList back;
        for (const TDiagramBox &box : read.diagram->boxes)
            back << QString::fromStdU16String(box.text);
        // Compared in order and unsorted, so the boxes must also come back in the order they were
        // written.
        QCOMPARE(back, texts);
    }

    void formatByNameAndContent()
    {
        // The ending counts without regard to upper and lower case, and the folders before it do
        // not matter.
        QCOMPARE(FormatOfName(QStringLiteral("/a/Plan.MM")), std::optional(TExchangeFormat::Freeplane));
        QCOMPARE(FormatOfName(QStringLiteral("x.gv")), std::optional(TExchangeFormat::Dot));
        // An ending that is none of the exchange formats gives no answer, not a default.
        QCOMPARE(FormatOfName(QStringLiteral("x.odx")), std::nullopt);
        // A byte order mark and white space may stand before the XML. The format then follows from
        // the root element, behind the declaration.
        QCOMPARE(FormatOfContent("\xEF\xBB\xBF  <?xml version=\"1.0\"?>\n<graphml/>"), std::optional(TExchangeFormat::Graphml));
        QCOMPARE(FormatOfContent("// Kommentar\nstrict digraph G {\n}"), std::optional(TExchangeFormat::Dot));
        // "graph" opens files of both DOT and Mermaid. Here a brace follows it, which makes it
        // DOT; in the next case a direction follows, which makes it Mermaid.
        QCOMPARE(FormatOfContent("graph {\n a -- b\n}"), std::optional(TExchangeFormat::Dot));
        QCOMPARE(FormatOfContent("%% Kommentar\ngraph LR\n a --> b"), std::optional(TExchangeFormat::Mermaid));
        // Mermaid's other diagrams come to its reader, which names them.
        for (const QByteArray &mermaid : {QByteArray("---\ntitle: Ablauf\n---\nflowchart TD\n a --> b"),
                                          QByteArray("\xEF\xBB\xBFmindmap\n  Wurzel"), QByteArray("sequenceDiagram\n A->>B: hallo"),
                                          QByteArray("%%{init: {'theme': 'dark'}}%%\npie title Haustiere")})
            QCOMPARE(FormatOfContent(mermaid), std::optional(TExchangeFormat::Mermaid));
        // Doxygen's graphs have their brace on the line below.
        QCOMPARE(FormatOfContent("digraph inheritance\n{\n a -> b\n}"), std::optional(TExchangeFormat::Dot));
        // The name between "graph" and the brace may be quoted and contain spaces, and the brace
        // may wait until the next line.
        QCOMPARE(FormatOfContent("graph \"ein Graph\"\n{\n a -- b\n}"), std::optional(TExchangeFormat::Dot));
        // The counterpart: there is a brace, but it belongs to a box further on. Searching the
        // whole text for one would take this flowchart for DOT.
        QCOMPARE(FormatOfContent("graph TD\n  A{Entscheidung} --> B"), std::optional(TExchangeFormat::Mermaid));
        // Ordinary text may begin with one of Mermaid's words; the word alone is not enough.
        QCOMPARE(FormatOfContent("pie und Kuchen"), std::nullopt);
        QCOMPARE(FormatOfContent("Einfach Text"), std::nullopt);
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in this source file, and it must come after that
// class.
QTEST_GUILESS_MAIN(TstExchange)
#include "tst_exchange.moc"
