// The exchange formats on their own: round trips of small diagrams through
// every writer and reader, and damaged or hostile files refused whole.

#include "TDiagramTree.h"
#include "TExchangeFormat.h"
#include "TInflate.h"

#include <QTest>

#include <algorithm>
#include <cmath>

// Small diagrams are built in memory, written to bytes in one exchange format, read back from
// those bytes and compared by meaning rather than by layout of the file. The helpers in the
// unnamed namespace build the input, reduce a diagram to sorted text lines for comparison, and
// list the formats the running build can read. Slots ending in _data fill a table of rows, and the
// slot of the same name then runs once per row. Other slots feed hand-written files to the reader
// and check details such as joined line breaks or the choice of format. The slots share no
// members, so they can run alone. Both types are declared as metatypes because test columns carry
// their values inside a QVariant.
Q_DECLARE_METATYPE(TDiagram)
Q_DECLARE_METATYPE(TExchangeFormat)

namespace {

// Builds a fully placed diagram in which a box's index is its position in texts, and links refer
// to those indices. The indices are not checked here, so a link must stay below the number of
// texts.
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
        // The step of 12 exceeds the height of 8, so the boxes stand in one column with gaps of 4.
        // That makes reading order from top to bottom the same as index order: 0, 12, 24 and so
        // on.
        y += 12;
    }
    diagram.links = links;
    return diagram;
}

// What must come back: texts, and connections by their ends' texts with
// their heads, each written the one way (an arrow from tail to head).
QStringList Canonical(const TDiagram &diagram)
{
    // Box lines and link lines go into one list that is sorted at the end, so neither the order of
    // boxes nor that of links matters here. Boxes with equal texts cannot be told apart: in the
    // fixture with two empty texts, both links give the same line, and only their number is
    // checked.
    QStringList lines;
    for (const TDiagramBox &box : diagram.boxes)
        lines << QStringLiteral("box ") + QString::fromStdU16String(box.text);
    for (const TDiagramLink &link : diagram.links) {
        QString a = QString::fromStdU16String(diagram.boxes[link.from].text);
        QString b = QString::fromStdU16String(diagram.boxes[link.to].text);
        QString kind = QStringLiteral("--");
        // A head at the from end means the arrow runs backwards, so the ends are swapped. "Kind"
        // to "Eltern" with AtFrom becomes "Eltern -> Kind", which equals a file that stores the
        // link the other way round with AtTo.
        if (link.heads == THeads::AtFrom)
            std::swap(a, b);
        // Links with no head or two heads have no direction, so their ends are put in text order.
        // This way "zwei -- eins" and "eins -- zwei" both come out as "eins -- zwei".
        if (link.heads == THeads::AtFrom || link.heads == THeads::AtTo)
            kind = QStringLiteral("->");
        else if (b < a)
            std::swap(a, b);
        // This comes after the ordering above because a two-headed link takes that branch too and
        // still carries "--" at this point.
        if (link.heads == THeads::Both)
            kind = QStringLiteral("<->");
        lines << a + ' ' + kind + ' ' + b;
    }
    lines.sort();
    return lines;
}

// Readers this build has; DOT needs Graphviz.
std::vector<TExchangeFormat> ReadableFormats()
{
    // Asking at run time keeps rows for an unreadable format out of the tables, where they would
    // fail instead of being skipped.
    std::vector<TExchangeFormat> formats;
    for (const TFormatInfo &info : ExchangeFormats())
        if (CanRead(info.format))
            formats.push_back(info.format);
    return formats;
}

} // namespace

// Each private slot is a test that Qt Test finds through the meta-object, so a new test needs
// nothing but a slot here. A slot and its _data partner are tied together by name alone, and
// renaming one means renaming both.
class TstExchange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data()
    {
        QTest::addColumn<TExchangeFormat>("format");
        QTest::addColumn<TDiagram>("diagram");
        // The texts are chosen to hurt a writer that escapes too little. A bare tab in an XML
        // attribute is normalised to a space, "%%" begins a Mermaid comment, "#35;" is a Mermaid
        // character code, and the emoji takes two UTF-16 units.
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
            {"nothing", Diagram({}, {})},
        };
        for (const TExchangeFormat format : ReadableFormats())
            for (const auto &[name, diagram] : fixtures) {
                // The tree itself decides which fixtures are left out for outlines. In "cycle",
                // for instance, z -> x closes the ring and becomes a cross link, so the row is not
                // made. "tree" is named so that its row stays whatever TreeOf reports; a fault
                // there then shows up as a failing test and not as a missing row.
                if (format == TExchangeFormat::Opml && QByteArray(name) != "tree" && !TreeOf(diagram).crossLinks.empty())
                    continue; // outlines hold no cross links: checked on their own
                QTest::newRow(qPrintable(InfoOf(format).extension + ": " + name)) << format << diagram;
            }
        // Large coordinates of both signs, with one box staying near the origin. The single arrow
        // leaves no cross link, so outlines need no exception here.
        TDiagram farOff = Diagram({u"nah", u"fern"}, {{0, 1, THeads::AtTo}});
        farOff.boxes[1].x = 1e6;
        farOff.boxes[1].y = -5e5;
        for (const TExchangeFormat format : ReadableFormats())
            QTest::newRow(qPrintable(InfoOf(format).extension + ": a box far off")) << format << farOff;
        // Values this small and this large are commonly printed with an exponent, such as 3.4e-05
        // or 1e+22, which a reader must accept as numbers. The width is not compared afterwards;
        // the position of the second box is, in formats that keep positions.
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
        // What a writer produces must also be recognised without a file name, even for the diagram
        // with no boxes.
        QCOMPARE(FormatOfContent(written.bytes), std::optional<TExchangeFormat>(format));
        const TDiagramRead read = ReadDiagram(format, written.bytes);
        QVERIFY2(read.diagram, qPrintable(read.error + "\n" + QString::fromUtf8(written.bytes.left(2000))));
        QCOMPARE(Canonical(*read.diagram), Canonical(diagram));
        // Formats without positions are done once texts and links agree. Boxes are matched by
        // index below, so the size check has to come before the loop, which would otherwise read
        // past the end of a shorter result.
        if (!InfoOf(format).positions)
            return;
        // The formats that place boxes keep their order.
        QCOMPARE(read.diagram->boxes.size(), diagram.boxes.size());
        for (std::size_t i = 0; i < diagram.boxes.size(); ++i) {
            const TDiagramBox &box = diagram.boxes[i];
            const TDiagramBox *back = &read.diagram->boxes[i];
            QVERIFY(back->placed && back->text == box.text);
            // The tolerance is relative for large values and absolute near zero, to allow for
            // rounding and unit conversion in the files. At 0 it is 0.0001, at 10 it is 0.001, and
            // at 1e6 it is 100.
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
        // A -> B and A -> C make the tree. C already has its place under A, so B -> C is the one
        // link left out, and two of the three come back.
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
        // Link indices here are 0: b -> a, 1: b -> c, 2: a -> c, 3: d -> e, 4: e -> d. Only b has
        // no arrow pointing at it, and d and e form a ring that b cannot reach, so d, the earlier
        // of them, becomes the second root.
        TDiagram diagram = Diagram({u"a", u"b", u"c", u"d", u"e"},
                                   {{1, 0, THeads::AtTo}, {1, 2, THeads::AtTo}, {0, 2, THeads::AtTo},
                                    {3, 4, THeads::AtTo}, {4, 3, THeads::AtTo}});
        const TDiagramTree tree = TreeOf(diagram);
        QCOMPARE(tree.roots, (std::vector<std::uint32_t>{1, 3}));
        // Box c lies under b and not under a, so b claims its targets before a's own arrows are
        // followed.
        QCOMPARE(tree.children[1], (std::vector<std::uint32_t>{0, 2}));
        QCOMPARE(tree.children[3], (std::vector<std::uint32_t>{4}));
        // Unlike roots and children, which hold box indices, this list holds link indices: 2 is a
        // -> c and 4 is e -> d, which closes the ring.
        QCOMPARE(tree.crossLinks, (std::vector<std::uint32_t>{2, 4}));
    }

    void lineBreaksBecomeSpaces()
    {
        // The breaks are written as character references because an XML parser turns a literal one
        // in an attribute into a space before the reader sees it. A carriage return with a line
        // feed counts as one break, which gives 2 in all and a single space for each.
        const QByteArray map = "<map><node TEXT=\"eins&#10;zwei&#13;&#10;drei\"/></map>";
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Freeplane, map);
        QVERIFY(read.diagram);
        QVERIFY(read.diagram->boxes[0].text == u"eins zwei drei");
        QCOMPARE(read.joinedLineBreaks, 2);
    }

    // draw.io saves pages compressed by default; HTML labels are read as text.
    void compressedDrawioPage()
    {
        // The label is escaped twice, once for HTML and once for XML. "&amp;amp;" becomes "&amp;"
        // after the XML parser and "&" after the HTML step, while the br tag becomes a space and
        // counts as a joined line break. Cells 0 and 1 are the root and the layer, neither vertex
        // nor edge, so two boxes remain. Box b has no width or height and must still be read.
        const QByteArray model = "<mxGraphModel><root><mxCell id=\"0\"/><mxCell id=\"1\" parent=\"0\"/>"
                                 "<mxCell id=\"a\" value=\"&lt;b&gt;Fett&lt;/b&gt;&lt;br&gt;zwei &amp;amp; drei\" "
                                 "style=\"html=1;\" vertex=\"1\" parent=\"1\"><mxGeometry x=\"96\" y=\"0\" width=\"96\" "
                                 "height=\"40\" as=\"geometry\"/></mxCell><mxCell id=\"b\" value=\"B\" vertex=\"1\" "
                                 "parent=\"1\"><mxGeometry x=\"0\" y=\"96\" as=\"geometry\"/></mxCell><mxCell id=\"e\" "
                                 "edge=\"1\" source=\"a\" target=\"b\" parent=\"1\"/></root></mxGraphModel>";
        // Packing runs in this order: percent-encoding, raw deflate without a zlib header, then
        // Base64. The reader has to undo the steps in reverse.
        const QByteArray packed = DeflateRaw(QUrl::toPercentEncoding(QString::fromUtf8(model))).toBase64();
        const QByteArray file = "<mxfile><diagram id=\"x\" name=\"Seite\">" + packed + "</diagram></mxfile>";
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Drawio, file);
        QVERIFY2(read.diagram, qPrintable(read.error));
        QCOMPARE(read.diagram->boxes.size(), std::size_t(2));
        QVERIFY(read.diagram->boxes[0].text == u"Fett zwei & drei");
        QCOMPARE(read.joinedLineBreaks, 1);
        // Positions are converted at 96 units to the inch, so x = 96 becomes 25.4 millimetres.
        QCOMPARE(read.diagram->boxes[0].x, 25.4);
        QCOMPARE(read.diagram->links.size(), std::size_t(1));
        // The edge has no style at all, and an edge without one has its arrow head at the target.
        QVERIFY(read.diagram->links[0].heads == THeads::AtTo);
    }

    void hostileInputs_data()
    {
        QTest::addColumn<TExchangeFormat>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason"); // a part of the message
        // The rows below put the format's own root element after this prefix, so the root name
        // cannot be the cause of refusal. The expected "DTD" shows that the declaration itself is
        // refused.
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
            // Half of a good file ends with elements still open, so the XML parser has to report
            // the error.
            QTest::newRow(qPrintable(ext + ": truncated")) << format << good.left(good.size() / 2) << "XML";
            QTest::newRow(qPrintable(ext + ": wrong root")) << format << QByteArray("<svg><g/></svg>") << "<svg>";
            QTest::newRow(qPrintable(ext + ": entity bomb"))
                << format << bomb + "<" + root + ">&lol2;</" + root + ">" << "DTD";
            QTest::newRow(qPrintable(ext + ": empty")) << format << QByteArray() << "leer";
            QByteArray deep = QByteArray("<") + root + ">";
            // With the root, 100,002 elements are open and none is closed. The expected word is
            // about nesting and not "XML", so the depth limit must act before the parser reaches
            // the premature end of the input.
            for (int i = 0; i < 100001; ++i)
                deep += "<x>";
            QTest::newRow(qPrintable(ext + ": nested beyond the limit")) << format << deep << "verschachtelt";
        }
        // In the rows for missing ends, the reason is the quoted name itself, so the message must
        // tell the user which reference has no target.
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
        // Each cell names the other as its parent, so a walk up the parents without a check would
        // never end.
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
        // Without Graphviz these inputs would be refused for another reason than the one expected,
        // so the rows are added only when the reader exists.
        if (CanRead(TExchangeFormat::Dot)) {
            QTest::newRow("dot: truncated") << TExchangeFormat::Dot << QByteArray("digraph G { a -> ") << "Graphviz";
            QTest::newRow("dot: not a graph") << TExchangeFormat::Dot << QByteArray("<svg/>") << "Graphviz";
            QTest::newRow("dot: empty") << TExchangeFormat::Dot << QByteArray(" \n") << "leer";
        }
        QTest::newRow("mermaid: not a flowchart")
            << TExchangeFormat::Mermaid << QByteArray("sequenceDiagram\nA->>B: hallo\n") << "flowchart";
        // The quote opened on the second line is never closed. Lines are counted from 1 and the
        // flowchart header is the first, hence "Zeile 2".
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
        // Refusal means no diagram at all, not the part read so far. The message is checked as
        // well, so that an input refused for the wrong reason does not pass.
        QVERIFY(!read.diagram);
        QVERIFY2(read.error.contains(reason), qPrintable(read.error));
    }

    // Deep trees are no trouble: a chain of 10,000 nested nodes reads and
    // writes without recursion.
    void deepTreeRoundTrip()
    {
        // The boxes are left unplaced, as only texts and links matter here. Each link joins a box
        // to the one before it, so 10,000 boxes have 9,999 links, and the depth stays well below
        // the limit tested in hostileInputs.
        TDiagram chain;
        for (int i = 0; i < 10000; ++i) {
            TDiagramBox box;
            box.text = QString::number(i).toStdU16String();
            chain.boxes.push_back(box);
            if (i > 0)
                chain.links.push_back({std::uint32_t(i - 1), std::uint32_t(i), THeads::AtTo});
        }
        for (const TExchangeFormat format : {TExchangeFormat::Freeplane, TExchangeFormat::Opml}) {
            const TDiagramRead read = ReadDiagram(format, WriteDiagram(format, chain, QStringLiteral("Kette")).bytes);
            QVERIFY2(read.diagram, qPrintable(read.error));
            QCOMPARE(read.diagram->boxes.size(), std::size_t(10000));
            QCOMPARE(read.diagram->links.size(), std::size_t(9999));
        }
    }

    // DOT as people write it: names as labels, escapes, an undirected graph,
    // and no places (so it is to be laid out).
    void dotAsWritten()
    {
        if (!CanRead(TExchangeFormat::Dot))
            QSKIP("this build has no Graphviz");
        // Node a takes its label, b and c have none and show their names, and d has an HTML label
        // whose tags are dropped. Boxes are expected in the order in which the names first appear.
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
        // The chain a -- b -- c gives two links without heads, while dir=forward gives c -- a a
        // head even in an undirected graph. The label of a replaces its name, and "b" sorts before
        // "zwei Zeilen", hence "b -- zwei Zeilen". The list is then sorted because Canonical
        // returns sorted lines.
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
        // Both inputs hold a complete graph followed by more text, and reading them succeeds. The
        // next read happens in the same process, so anything the parser kept from the first would
        // show as an error or a wrong number of boxes.
        for (const QByteArray &first : {QByteArray("graph { a -- b }."), QByteArray("digraph { a } digraph { b }")}) {
            QVERIFY(ReadDiagram(TExchangeFormat::Dot, first).diagram);
            const TDiagramRead next = ReadDiagram(TExchangeFormat::Dot, "digraph { x -> y }");
            QVERIFY2(next.diagram, qPrintable(next.error));
            QCOMPARE(next.diagram->boxes.size(), std::size_t(2));
        }
    }

    void formatByNameAndContent()
    {
        // Extensions are matched without regard to case, and a format may have more than one, as
        // DOT does with gv. An unknown extension gives no format rather than a default.
        QCOMPARE(FormatOfName(QStringLiteral("/a/Plan.MM")), std::optional(TExchangeFormat::Freeplane));
        QCOMPARE(FormatOfName(QStringLiteral("x.gv")), std::optional(TExchangeFormat::Dot));
        QCOMPARE(FormatOfName(QStringLiteral("x.odx")), std::nullopt);
        // A byte order mark, white space and the XML declaration are passed over, and the root
        // element decides.
        QCOMPARE(FormatOfContent("\xEF\xBB\xBF  <?xml version=\"1.0\"?>\n<graphml/>"), std::optional(TExchangeFormat::Graphml));
        QCOMPARE(FormatOfContent("// Kommentar\nstrict digraph G {\n}"), std::optional(TExchangeFormat::Dot));
        // Both DOT and Mermaid files may begin with "graph", so that word alone settles nothing.
        // Here a brace follows for DOT, and in the next line a direction for Mermaid.
        QCOMPARE(FormatOfContent("graph {\n a -- b\n}"), std::optional(TExchangeFormat::Dot));
        QCOMPARE(FormatOfContent("%% Kommentar\ngraph LR\n a --> b"), std::optional(TExchangeFormat::Mermaid));
        QCOMPARE(FormatOfContent("Einfach Text"), std::nullopt);
    }
};

// This main creates no application object, so tests added here must not depend on one. The moc
// file is included below because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_APPLESS_MAIN(TstExchange)
#include "tst_exchange.moc"
