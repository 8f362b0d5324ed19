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

Q_DECLARE_METATYPE(TDiagram)
Q_DECLARE_METATYPE(TExchangeFormat)

namespace {

TDiagram Diagram(std::initializer_list<const char16_t *> texts, std::initializer_list<TDiagramLink> links)
{
    TDiagram diagram;
    double y = 0;
    for (const char16_t *text : texts) {
        TDiagramBox box;
        box.text = text;
        box.placed = true;
        box.x = 10;
        box.y = y;
        box.width = 30;
        box.height = 8;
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
    QStringList lines;
    for (const TDiagramBox &box : diagram.boxes)
        lines << QStringLiteral("box ") + QString::fromStdU16String(box.text);
    for (const TDiagramLink &link : diagram.links) {
        QString a = QString::fromStdU16String(diagram.boxes[link.from].text);
        QString b = QString::fromStdU16String(diagram.boxes[link.to].text);
        QString kind = QStringLiteral("--");
        if (link.heads == THeads::AtFrom)
            std::swap(a, b);
        if (link.heads == THeads::AtFrom || link.heads == THeads::AtTo)
            kind = QStringLiteral("->");
        else if (b < a)
            std::swap(a, b);
        if (link.heads == THeads::Both)
            kind = QStringLiteral("<->");
        lines << a + ' ' + kind + ' ' + b;
    }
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
        box.text = QString::number(i).toStdU16String();
        chain.boxes.push_back(box);
        if (i == 0)
            continue;
        const THeads kind = heads.begin()[std::size_t(i) % heads.size()];
        const auto from = std::uint32_t(i - 1), to = std::uint32_t(i);
        chain.links.push_back(kind == THeads::AtFrom ? TDiagramLink{to, from, kind} : TDiagramLink{from, to, kind});
    }
    return chain;
}

// Every kind of connection: plain, one head either way, both heads.
TDiagram MixedHeads()
{
    return Diagram({u"a", u"b", u"c", u"d"}, {{0, 1, THeads::None}, {1, 2, THeads::AtTo}, {2, 3, THeads::AtFrom},
                                              {3, 0, THeads::Both}, {2, 0, THeads::None}});
}

// How deep the boxes of a tree format's file are nested.
int DeepestNesting(const QByteArray &bytes)
{
    QXmlStreamReader xml(bytes);
    int depth = 0, deepest = 0;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        const bool box = xml.name() == u"node" || xml.name() == u"outline";
        if (token == QXmlStreamReader::StartElement && box)
            deepest = std::max(deepest, ++depth);
        else if (token == QXmlStreamReader::EndElement && box)
            --depth;
    }
    return deepest;
}

// Readers this build has; DOT needs Graphviz.
std::vector<TExchangeFormat> ReadableFormats()
{
    std::vector<TExchangeFormat> formats;
    for (const TFormatInfo &info : ExchangeFormats())
        if (CanRead(info.format))
            formats.push_back(info.format);
    return formats;
}

} // namespace

class TstExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<TExchangeFormat>("format");
        QTest::addColumn<TDiagram>("diagram");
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
        for (const TExchangeFormat format : ReadableFormats())
            for (const auto &[name, diagram] : fixtures) {
                if (format == TExchangeFormat::Opml && QByteArray(name) != "tree" && !TreeOf(diagram).crossLinks.empty())
                    continue; // outlines hold no cross links: checked on their own
                QTest::newRow(qPrintable(InfoOf(format).extension + ": " + name)) << format << diagram;
            }
        TDiagram farOff = Diagram({u"nah", u"fern"}, {{0, 1, THeads::AtTo}});
        farOff.boxes[1].x = 1e6;
        farOff.boxes[1].y = -5e5;
        for (const TExchangeFormat format : ReadableFormats())
            QTest::newRow(qPrintable(InfoOf(format).extension + ": a box far off")) << format << farOff;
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
        const TDiagramWritten written = WriteDiagram(format, diagram, QStringLiteral("Plan"));
        QCOMPARE(FormatOfContent(written.bytes), std::optional<TExchangeFormat>(format));
        const TDiagramRead read = ReadDiagram(format, written.bytes);
        QVERIFY2(read.diagram, qPrintable(read.error + "\n" + QString::fromUtf8(written.bytes.left(2000))));
        QCOMPARE(Canonical(*read.diagram), Canonical(diagram));
        if (!InfoOf(format).positions)
            return;
        // The formats that place boxes keep their order.
        QCOMPARE(read.diagram->boxes.size(), diagram.boxes.size());
        for (std::size_t i = 0; i < diagram.boxes.size(); ++i) {
            const TDiagramBox &box = diagram.boxes[i];
            const TDiagramBox *back = &read.diagram->boxes[i];
            QVERIFY(back->placed && back->text == box.text);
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
        const QByteArray map = WriteDiagram(TExchangeFormat::Freeplane, Diagram({u"a"}, {}), QStringLiteral("P")).bytes;
        QVERIFY2(map.startsWith("<map version=\"freeplane 1.7.0\">"), map.left(40).constData());
    }

    // The connections an outline cannot hold are counted, the tree kept.
    void outlineLeavesCrossLinksOut()
    {
        const TDiagram diagram = Diagram({u"A", u"B", u"C"}, {{0, 1, THeads::AtTo}, {0, 2, THeads::AtTo}, {1, 2, THeads::AtTo}});
        const TDiagramWritten written = WriteDiagram(TExchangeFormat::Opml, diagram, QStringLiteral("Plan"));
        QCOMPARE(written.leftOutLinks, std::size_t(1));
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Opml, written.bytes);
        QVERIFY(read.diagram);
        QCOMPARE(read.diagram->links.size(), std::size_t(2));
    }

    // Roots: no one-headed arrow points at them, in reading order; each box
    // under the first parent reaching it; a cycle starts at its first box.
    void treeOfADiagram()
    {
        TDiagram diagram = Diagram({u"a", u"b", u"c", u"d", u"e"},
                                   {{1, 0, THeads::AtTo}, {1, 2, THeads::AtTo}, {0, 2, THeads::AtTo},
                                    {3, 4, THeads::AtTo}, {4, 3, THeads::AtTo}});
        const TDiagramTree tree = TreeOf(diagram);
        QCOMPARE(tree.roots, (std::vector<std::uint32_t>{1, 3}));
        QCOMPARE(tree.children[1], (std::vector<std::uint32_t>{0, 2}));
        QCOMPARE(tree.children[3], (std::vector<std::uint32_t>{4}));
        QCOMPARE(tree.crossLinks, (std::vector<std::uint32_t>{2, 4}));
    }

    // Deeper than the depth taken, a box starts a tree of its own after the
    // others, hung from its parent by the connection it keeps.
    void deepPartsHang()
    {
        const TDiagram chain = Chain(7);
        const TDiagramTree tree = TreeOf(chain, 3);
        QCOMPARE(tree.roots, (std::vector<std::uint32_t>{0, 3, 6}));
        QVERIFY(tree.children[2].empty() && tree.children[5].empty());
        QCOMPARE(tree.children[3], (std::vector<std::uint32_t>{4}));
        QCOMPARE(tree.hung, (std::vector<bool>{false, false, false, true, false, false, true}));
        QCOMPARE(tree.linkToParent[3], 2u);
        QVERIFY(tree.crossLinks.empty());
    }

    // GraphML keeps each connection as it was, ends and heads, in its order.
    void graphmlKeepsEveryConnectionAsItWas()
    {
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
        if (Run(QStringLiteral("/usr/bin/python3"), {"-c", "import networkx"}).exitCode != 0)
            QSKIP("python3-networkx is not installed (Debian's package; not under Wine)");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("gemischt.graphml"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(WriteDiagram(TExchangeFormat::Graphml, MixedHeads(), {}).bytes);
        file.close();
        const QString script = QStringLiteral(
            "import networkx, sys\n"
            "g = networkx.read_graphml(sys.argv[1])\n"
            "label = networkx.get_node_attributes(g, 'label')\n"
            "print(type(g).__name__, len(g.nodes), len(g.edges))\n"
            "for a, b, heads in sorted(g.edges(data='ordanixHeads')): print(label[a], '->', label[b], heads)\n");
        const TRun run = Run(QStringLiteral("/usr/bin/python3"), {"-c", script, path});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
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
        if (QStandardPaths::findExecutable(QStringLiteral("freeplane")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
            QSKIP("Freeplane or xvfb-run (Debian's packages) are not installed");
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kette.mm"));
        const QString report = dir.filePath(QStringLiteral("bericht.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(WriteDiagram(TExchangeFormat::Freeplane, Chain(10000), QStringLiteral("Kette")).bytes);
        file.close();
        const TRun run = Run(QStringLiteral(ORDANIX_PEERS "/run_freeplane.sh"), {path, report});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QFile seen(report);
        QVERIFY(seen.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(seen.readAll()), QStringLiteral("ROOT Kette\nNODES 10001\nLINKS 40\n"));
    }

    void lineBreaksBecomeSpaces()
    {
        const QByteArray map = "<map><node TEXT=\"eins&#10;zwei&#13;&#10;drei\"/></map>";
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Freeplane, map);
        QVERIFY(read.diagram);
        QVERIFY(read.diagram->boxes[0].text == u"eins zwei drei");
        QCOMPARE(read.joinedLineBreaks, 2);
    }

    // draw.io saves pages compressed by default; HTML labels are read as text.
    void compressedDrawioPage()
    {
        const QByteArray model = "<mxGraphModel><root><mxCell id=\"0\"/><mxCell id=\"1\" parent=\"0\"/>"
                                 "<mxCell id=\"a\" value=\"&lt;b&gt;Fett&lt;/b&gt;&lt;br&gt;zwei &amp;amp; drei\" "
                                 "style=\"html=1;\" vertex=\"1\" parent=\"1\"><mxGeometry x=\"96\" y=\"0\" width=\"96\" "
                                 "height=\"40\" as=\"geometry\"/></mxCell><mxCell id=\"b\" value=\"B\" vertex=\"1\" "
                                 "parent=\"1\"><mxGeometry x=\"0\" y=\"96\" as=\"geometry\"/></mxCell><mxCell id=\"e\" "
                                 "edge=\"1\" source=\"a\" target=\"b\" parent=\"1\"/></root></mxGraphModel>";
        const QByteArray packed = DeflateRaw(QUrl::toPercentEncoding(QString::fromUtf8(model))).toBase64();
        const QByteArray file = "<mxfile><diagram id=\"x\" name=\"Seite\">" + packed + "</diagram></mxfile>";
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Drawio, file);
        QVERIFY2(read.diagram, qPrintable(read.error));
        QCOMPARE(read.diagram->boxes.size(), std::size_t(2));
        QVERIFY(read.diagram->boxes[0].text == u"Fett zwei & drei");
        QCOMPARE(read.joinedLineBreaks, 1);
        QCOMPARE(read.diagram->boxes[0].x, 25.4);
        QCOMPARE(read.diagram->links.size(), std::size_t(1));
        QVERIFY(read.diagram->links[0].heads == THeads::AtTo);
    }

    void hostileInputs_data()
    {
        QTest::addColumn<TExchangeFormat>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason"); // a part of the message
        const QByteArray bomb = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\">"
                                "<!ENTITY lol2 \"&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;&lol;\">]>";
        const std::pair<TExchangeFormat, const char *> roots[] = {{TExchangeFormat::Freeplane, "map"},
                                                                  {TExchangeFormat::Opml, "opml"},
                                                                  {TExchangeFormat::Drawio, "mxfile"},
                                                                  {TExchangeFormat::Graphml, "graphml"}};
        for (const auto &[format, root] : roots) {
            const QString ext = InfoOf(format).extension;
            const TDiagram sample = Diagram({u"eins", u"zwei"}, {{0, 1, THeads::AtTo}});
            const QByteArray good = WriteDiagram(format, sample, QStringLiteral("Plan")).bytes;
            QTest::newRow(qPrintable(ext + ": truncated")) << format << good.left(good.size() / 2) << "XML";
            QTest::newRow(qPrintable(ext + ": wrong root")) << format << QByteArray("<svg><g/></svg>") << "<svg>";
            QTest::newRow(qPrintable(ext + ": entity bomb"))
                << format << bomb + "<" + root + ">&lol2;</" + root + ">" << "DTD";
            QTest::newRow(qPrintable(ext + ": empty")) << format << QByteArray() << "leer";
            QByteArray deep = QByteArray("<") + root + ">";
            for (int i = 0; i < 100001; ++i)
                deep += "<x>";
            QTest::newRow(qPrintable(ext + ": nested beyond the limit")) << format << deep << "verschachtelt";
        }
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
    }

    void hostileInputs()
    {
        QFETCH(TExchangeFormat, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const TDiagramRead read = ReadDiagram(format, bytes);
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
        TDiagram comb = Chain(700, {THeads::AtTo, THeads::None, THeads::Both, THeads::AtFrom});
        for (std::uint32_t i = 0; i < 700; i += 3) { // a tooth on every third box
            TDiagramBox tooth;
            tooth.text = u"Zahn " + QString::number(i).toStdU16String();
            comb.boxes.push_back(tooth);
            comb.links.push_back({i, std::uint32_t(comb.boxes.size() - 1), THeads::AtTo});
        }
        TDiagram crossed = comb;
        for (std::uint32_t i = 0; i + 260 < 700; i += 50)
            crossed.links.push_back({i + 260, i, THeads::Both});
        for (const TExchangeFormat format : {TExchangeFormat::Freeplane, TExchangeFormat::Opml}) {
            const QString ext = InfoOf(format).extension;
            QTest::newRow(qPrintable(ext + ": chain of 10,000")) << format << Chain(10000);
            QTest::newRow(qPrintable(ext + ": chain of 100,001")) << format << Chain(100001);
            QTest::newRow(qPrintable(ext + ": comb of every kind of heads")) << format << comb;
        }
        QTest::newRow("mm: comb with cross links") << TExchangeFormat::Freeplane << crossed;
    }

    void deepTreeRoundTrip()
    {
        QFETCH(TExchangeFormat, format);
        QFETCH(TDiagram, diagram);
        const TDiagramWritten written = WriteDiagram(format, diagram, QStringLiteral("Kette"));
        QCOMPARE(written.leftOutLinks, std::size_t(0));
        // The node that holds several roots is one deeper.
        QVERIFY(DeepestNesting(written.bytes) <= int(kMaxTreeDepth));
        const TDiagramRead read = ReadDiagram(format, written.bytes);
        QVERIFY2(read.diagram, qPrintable(read.error));
        QCOMPARE(Canonical(*read.diagram), Canonical(diagram));
    }

    // DOT as people write it: names as labels, escapes, an undirected graph,
    // and no places (so it is to be laid out).
    void dotAsWritten()
    {
        if (!CanRead(TExchangeFormat::Dot))
            QSKIP("this build has no Graphviz");
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Dot,
                                              "graph {\n  a [label=\"zwei\\nZeilen\"];\n  a -- b -- c;\n"
                                              "  c -- a [dir=forward];\n  d [label=<<b>fett</b>>, fillcolor=\"#ff0000\"];\n}\n");
        QVERIFY2(read.diagram, qPrintable(read.error));
        QStringList texts;
        for (const TDiagramBox &box : read.diagram->boxes) {
            texts << QString::fromStdU16String(box.text);
            QVERIFY(!box.placed);
        }
        QCOMPARE(texts, (QStringList{"zwei Zeilen", "b", "c", "fett"}));
        QCOMPARE(read.joinedLineBreaks, 1);
        QCOMPARE(read.diagram->boxes[3].fill, std::optional<std::uint32_t>(0xFF0000));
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
        for (const QByteArray &first :
             {QByteArray("graph { a -- b }."), QByteArray("digraph { a } x -> y"), QByteArray("digraph { a } digraph { b }")}) {
            // Stray text after the graph is passed over; a second graph is refused.
            const TDiagramRead read = ReadDiagram(TExchangeFormat::Dot, first);
            QVERIFY2(read.diagram || read.error.startsWith(QStringLiteral("Sie enthält mehr als einen Graphen")),
                     qPrintable(read.error));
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
        QTest::newRow("nested record, empty fields left out")
            << QByteArray("digraph { a [shape=Mrecord, label=\"<l>left |{<u> up | | <d>down } |<r> \"] }")
            << QStringList{"left | up | down"};
        QTest::newRow("record escapes")
            << QByteArray("digraph { a [shape=record, label=\"\\{a\\} \\| \\<b\\>|zwei\\nZeilen\"] }")
            << QStringList{"{a} | <b> | zwei Zeilen"};
        QTest::newRow("record without a label shows its name")
            << QByteArray("digraph { node [shape=record]; name }") << QStringList{"name"};
        QTest::newRow("record syntax on a box is text")
            << QByteArray("digraph { a [shape=box, label=\"a|b\"] }") << QStringList{"a|b"};
        QTest::newRow("empty label beside none")
            << QByteArray("digraph { a [label=\"\"]; b; c [label=\"x\"] }") << QStringList{"", "b", "x"};
        QTest::newRow("empty default label")
            << QByteArray("digraph { node [label=\"\"]; a; b [label=\"y\"] }") << QStringList{"", "y"};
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
        const QString dot = QStandardPaths::findExecutable(QStringLiteral("dot"));
        if (dot.isEmpty())
            QSKIP("Graphviz's programs (Debian's graphviz) are not installed");
        TDiagram diagram = Diagram({u"Getränke für das Sommerfest", u"Zelt"}, {{0, 1, THeads::AtTo}});
        diagram.boxes[0].width = 12;
        diagram.boxes[0].height = 2;
        const TDiagramWritten written = WriteDiagram(TExchangeFormat::Dot, diagram, QStringLiteral("Fest"));
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("fest.dot"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(written.bytes);
        file.close();
        for (const QStringList &arguments : {QStringList{"-Tsvg", path}, QStringList{"-Kneato", "-n", "-Tsvg", path}}) {
            const TRun run = Run(dot, arguments);
            QCOMPARE(run.exitCode, 0);
            QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        }
        if (!CanRead(TExchangeFormat::Dot))
            return;
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Dot, written.bytes);
        QVERIFY2(read.diagram, qPrintable(read.error));
        for (std::size_t i = 0; i < diagram.boxes.size(); ++i) {
            const TDiagramBox &box = read.diagram->boxes[i], &was = diagram.boxes[i];
            QVERIFY(box.placed);
            for (const auto &[got, wanted] : {std::pair(box.x, was.x), std::pair(box.y, was.y),
                                              std::pair(box.width, was.width), std::pair(box.height, was.height)})
                QVERIFY2(std::abs(got - wanted) < 1e-6, qPrintable(QStringLiteral("%1 %2").arg(got).arg(wanted)));
        }
    }

    void formatByNameAndContent()
    {
        QCOMPARE(FormatOfName(QStringLiteral("/a/Plan.MM")), std::optional(TExchangeFormat::Freeplane));
        QCOMPARE(FormatOfName(QStringLiteral("x.gv")), std::optional(TExchangeFormat::Dot));
        QCOMPARE(FormatOfName(QStringLiteral("x.odx")), std::nullopt);
        QCOMPARE(FormatOfContent("\xEF\xBB\xBF  <?xml version=\"1.0\"?>\n<graphml/>"), std::optional(TExchangeFormat::Graphml));
        QCOMPARE(FormatOfContent("// Kommentar\nstrict digraph G {\n}"), std::optional(TExchangeFormat::Dot));
        QCOMPARE(FormatOfContent("graph {\n a -- b\n}"), std::optional(TExchangeFormat::Dot));
        QCOMPARE(FormatOfContent("%% Kommentar\ngraph LR\n a --> b"), std::optional(TExchangeFormat::Mermaid));
        QCOMPARE(FormatOfContent("Einfach Text"), std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TstExchange)
#include "tst_exchange.moc"
