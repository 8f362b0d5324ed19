// Mermaid and DOT files as a hostile user writes them: a few kilobytes
// that stand for millions of connections, chains that took minutes, NULs,
// UTF-16, a second graph, Latin-1. Each is refused with its reason before
// anything is made, or read within the bounds. The files are made here, as
// small as still shows the fault.

#include "TDotText.h"
#include "TExchangeFormat.h"
#include "TImportBounds.h"

#include <QStringEncoder>
#include <QTest>

// Builds small or repetitive Mermaid, DOT and GraphML inputs in memory, hands them to the readers
// and compares the outcome with fixed numbers and fixed German messages. A `_data` slot fills a
// table, and Qt Test then runs the slot of the same name once per row, which fetches the columns
// by name. Three such pairs cover a whole read through ReadDiagram, the counting of DOT text by
// SurveyDot and DistinctDotNodes, and the guess of a format by FormatOfContent. The helpers number
// their names from 0, so expected box and link counts follow directly from their arguments.
Q_DECLARE_METATYPE(TExchangeFormat)

namespace {

// "a0 & a1 & ... & a<n-1>" (Mermaid) or "a0 a1 ... a<n-1>" (DOT).
QByteArray Names(char letter, int n, const char *between)
{
    QByteArray names;
    // The separator goes before each name but the first, so none trails: ('a', 3, " & ") gives "a0
    // & a1 & a2". An n of 0 gives an empty array.
    for (int i = 0; i < n; ++i)
        names += (i > 0 ? between : "") + QByteArray(1, letter) + QByteArray::number(i);
    return names;
}

// One side of a Mermaid arrow. Groups of m and n names joined by an arrow stand for m × n links
// but just m + n boxes, provided the two sides use different letters.
QByteArray MermaidGroup(char letter, int n)
{
    return Names(letter, n, " & ");
}

// Leaves out the word `subgraph`, so that a caller can put it and a name in front, as in "subgraph
// inner " + DotBody('b', 1500). On its own the result is an anonymous subgraph.
QByteArray DotBody(char letter, int n)
{
    return "{" + Names(letter, n, " ") + "}";
}

// The chain has one box more than it has arrows, a0 to a<arrows>: 100000 arrows make the 100001
// boxes its row expects.
QByteArray MermaidChain(int arrows)
{
    QByteArray text = "flowchart LR\na0";
    for (int i = 1; i <= arrows; ++i)
        text += " --> a" + QByteArray::number(i);
    return text + "\n";
}

// A chain of `arrows` links with texts on one line: each text's end is
// looked for up to its own end only.
QByteArray MermaidTextChain(int arrows)
{
    QByteArray text = "flowchart LR\na0";
    for (int i = 1; i <= arrows; ++i)
        text += " -- ja --> a" + QByteArray::number(i);
    return text + "\n";
}

QByteArray DotChain(int arrows)
{
    QByteArray text = "digraph {\na0";
    for (int i = 1; i <= arrows; ++i)
        text += " -> a" + QByteArray::number(i);
    return text + "\n}\n";
}

QByteArray Encoded(const QString &text, QStringConverter::Encoding encoding)
{
    // An encoder for a given byte order or for UTF-8 writes no byte-order mark unless this flag
    // asks for it, and the rows built with this helper are about files that carry one.
    QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
    return encode(text);
}

QByteArray Repeated(const QByteArray &part, int times)
{
    return part.repeated(times);
}

// A literal's bytes, a NUL inside included.
template <std::size_t N>
QByteArray Bytes(const char (&literal)[N])
{
    // N counts the literal's closing NUL, hence the minus one. The length has to be passed: a
    // QByteArray made from the pointer alone would stop at the first NUL, and "vor\0nach" would
    // shrink to "vor".
    return QByteArray(literal, qsizetype(N) - 1);
}

} // namespace

class TstHostileText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // `error` empty: the file reads, with `boxes` boxes and `links`
    // connections, the first box's text `first` where given.
    void hostileText_data()
    {
        // The values streamed into a row must match these columns in order and type. A bare
        // literal is streamed as a QString, so it suits `error` and `first`, while input bytes
        // given as a literal have to be wrapped in QByteArray.
        QTest::addColumn<TExchangeFormat>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("links");
        QTest::addColumn<QString>("first");
        const auto mermaid = TExchangeFormat::Mermaid;
        const QByteArray flowchart = "flowchart TD\n";

        // 3000 × 3000 = 9,000,000. The message gives the full product, not the count at which the
        // bound was passed.
        QTest::newRow("mermaid: a product of groups beyond the bound")
            << mermaid << flowchart + MermaidGroup('a', 3000) + " --> " + MermaidGroup('b', 3000) + "\n"
            << "Sie würde 9.000.000 Verbindungen ergeben (höchstens 4.000.000)." << 0 << 0 << QString();
        // Each line stands for 1500 × 1000 = 1,500,000 links. Two lines would still fit with
        // 3,000,000; the third makes 4,500,000. The same names come back on each line, so repeated
        // pairs count again.
        QTest::newRow("mermaid: products that add up beyond the bound")
            << mermaid << flowchart + Repeated(MermaidGroup('a', 1500) + " --> " + MermaidGroup('b', 1000) + "\n", 3)
            << "Sie würde 4.500.000 Verbindungen ergeben (höchstens 4.000.000)." << 0 << 0 << QString();
        // Both arrows of the chain count: 1 × 2000 from x, then 2000 × 2001 = 4,002,000, together
        // 4,004,000.
        QTest::newRow("mermaid: a chain of products beyond the bound")
            << mermaid << flowchart + "x --> " + MermaidGroup('a', 2000) + " --> " + MermaidGroup('b', 2001) + "\n"
            << "Sie würde 4.004.000 Verbindungen ergeben (höchstens 4.000.000)." << 0 << 0 << QString();
        // 2000 × 2000 is exactly 4,000,000, so the bound itself is still allowed. Changing the
        // comparison from "more than" to "at least" would fail here.
        QTest::newRow("mermaid: a product at the bound")
            << mermaid << flowchart + MermaidGroup('a', 2000) + " --> " + MermaidGroup('b', 2000) + "\n" << QString()
            << 4000 << 4000000 << "a0";
        QTest::newRow("mermaid: a long chain on one line") << mermaid << MermaidChain(100000) << QString() << 100001
                                                           << 100000 << "a0";
        // Ten names with nine connectors between them. The invisible link `~~~` counts as a
        // connection like the others, and the |ja| after the last arrow is its text, not a box.
        QTest::newRow("mermaid: arrows of every kind in one chain")
            << mermaid << flowchart + "a --> b --- c <--> d ==> e -.-> f ~~~ g --o h x--x i -->|ja| j\n" << QString()
            << 10 << 9 << "a";
        QTest::newRow("mermaid: a long chain of texts on links on one line")
            << mermaid << MermaidTextChain(100000) << QString() << 100001 << 100000 << "a0";
        QTest::newRow("mermaid: a text on a link that never ends")
            << mermaid << flowchart + "a -- " + QByteArray(4 << 20, 'x') + "\nb --> c\n"
            << QStringLiteral("Zeile 2 kann nicht gelesen werden: \"a -- %1\".").arg(QString(75, u'x')) << 0 << 0
            << QString();
        QTest::newRow("mermaid: a string that never ends")
            << mermaid << flowchart + "a[\"" + Repeated("offen --> b\n", 100000)
            << QStringLiteral("Zeile 2 kann nicht gelesen werden: \"a[\"offen --> b\".") << 0 << 0 << QString();
        QTest::newRow("mermaid: a mind map two thousand deep")
            << mermaid << [] {
                   QByteArray map = "mindmap\n";
                   // Node i is indented by i spaces and so becomes the child of node i - 1: 2000
                   // boxes joined by 1999 links.
                   for (int i = 0; i < 2000; ++i)
                       map += QByteArray(i, ' ') + "n" + QByteArray::number(i) + "\n";
                   return map;
               }() << QString() << 2000 << 1999 << "n0";
        // The NUL is expected as U+FFFD, with the rest of the label and the link after it intact.
        QTest::newRow("mermaid: NUL in a label")
            << mermaid << flowchart + Bytes("a[\"vor\0nach\"] --> b\n") << QString() << 2 << 1
            << QStringLiteral("vor\uFFFDnach");
        // The euro sign is U+20AC and does not exist in Latin-1, so it comes out right only if the
        // encoding was really decoded. The CR LF line ends are part of the input too.
        for (const auto &[name, encoding] : {std::pair("UTF-16 LE", QStringConverter::Utf16LE),
                                             std::pair("UTF-16 BE", QStringConverter::Utf16BE),
                                             std::pair("UTF-8 with a mark", QStringConverter::Utf8)})
            QTest::newRow(qPrintable(QStringLiteral("mermaid: %1").arg(name)))
                << mermaid << Encoded(QStringLiteral("flowchart TD\r\n  ä[Größe €] --> b\r\n"), encoding) << QString()
                << 2 << 1 << QStringLiteral("Größe €");

        // Where DOT cannot be read, the table ends here with the Mermaid rows. A new Mermaid row
        // belongs above this check, or it would be skipped along with the DOT ones.
        if (!CanRead(TExchangeFormat::Dot))
            return;
        const auto dot = TExchangeFormat::Dot;
        QTest::newRow("dot: a product of subgraphs beyond the bound")
            << dot << "digraph { " + DotBody('a', 10000) + " -> " + DotBody('b', 10000) + " }\n"
            << "Sie würde 100.000.000 Verbindungen ergeben (höchstens 4.000.000)." << 0 << 0 << QString();
        // Nested nodes count for the outer subgraph: (1500 + 1500) × (1500 + 1500) = 9,000,000.
        // Counting just the direct nodes would give 1500 × 1500 = 2,250,000 and let the file
        // through.
        QTest::newRow("dot: nested subgraphs beyond the bound")
            << dot
            << "digraph {\n  subgraph outer { " + DotBody('a', 1500) + " subgraph inner " + DotBody('b', 1500) +
                   " } -> { " + DotBody('c', 1500) + " { " + DotBody('d', 1500) + " } }\n}\n"
            << "Sie würde 9.000.000 Verbindungen ergeben (höchstens 4.000.000)." << 0 << 0 << QString();
        // The empty `subgraph s {}` stands for the 3000 nodes s was given before, so joining it to
        // itself makes 3000 × 3000 links. Taken as empty, it would make none.
        QTest::newRow("dot: a named subgraph opened again beyond the bound")
            << dot << "digraph {\n  subgraph s " + DotBody('a', 3000) + "\n  subgraph s {} -> subgraph s {}\n}\n"
            << "Sie würde 9.000.000 Verbindungen ergeben (höchstens 4.000.000)." << 0 << 0 << QString();
        QTest::newRow("dot: a product within the bound")
            << dot << "digraph { " + DotBody('a', 300) + " -> " + DotBody('b', 300) + " }\n" << QString() << 600 << 90000
            << "a0";
        // Graphviz's graph takes far more than the diagram: within the
        // bounds, together still too much.
        QTest::newRow("dot: nodes and edges that together take too much")
            << dot << "digraph {\n" + DotBody('a', 2000) + " -> " + DotBody('b', 2000) + "\n" + Names('n', 300000, " ") + "\n}\n"
            << "Sie würde 304.000 Rahmen, 4.000.000 Verbindungen und 2 Untergraphen ergeben, für die Graphviz und "
               "das Diagramm etwa 1,1 GB bräuchten (höchstens 1 GB)."
            << 0 << 0 << QString();
        // The count follows the constant, but the message is written out: a change of
        // kMaxDotSubgraphs needs new numbers in the text.
        QTest::newRow("dot: more subgraphs than Graphviz should make")
            << dot << "digraph { " + Repeated("{}", int(kMaxDotSubgraphs) + 1) + " }\n"
            << "Sie würde 100.001 Untergraphen ergeben (höchstens 100.000)." << 0 << 0 << QString();
        QTest::newRow("dot: a second graph")
            << dot << QByteArray("digraph eins {\n  a -> b\n}\n\n/* noch einer */ graph zwei { c }\n")
            << "Sie enthält mehr als einen Graphen (der zweite beginnt in Zeile 5); ein Diagramm nimmt nur einen auf."
            << 0 << 0 << QString();
        QTest::newRow("dot: a syntax error")
            << dot << QByteArray("digraph {\n  a -> b\n  c -> -> d\n}\n")
            << "Graphviz kann sie nicht lesen: Zeile 3 ist fehlerhaft (bei \"->\")." << 0 << 0 << QString();
        // The open quote swallows the closing bracket and brace. The line reported is the one
        // where the text starts.
        QTest::newRow("dot: a string that does not end")
            << dot << QByteArray("digraph {\n  a [label=\"offen]\n}\n")
            << "Graphviz kann sie nicht lesen: Ein Text in Anführungszeichen endet nicht (Zeile 2)." << 0 << 0
            << QString();
        QTest::newRow("dot: ends inside a statement")
            << dot << QByteArray("digraph {\n  a -> ")
            << "Graphviz kann sie nicht lesen: Sie endet in Zeile 2 mitten in einer Anweisung." << 0 << 0 << QString();
        // Graphviz's parser gives up here but returns what it had made.
        const QString parserFull = QStringLiteral("Graphviz kann sie nicht lesen: In Zeile %1 sind mehr Untergraphen "
                                                  "ineinander oder mehr Kanten in einer Kette, als sein Parser fasst.");
        // 5000 edges are far below the bound on connections, so the refusal has to come from the
        // parser's own limit. The part it did read must not be passed off as the diagram.
        QTest::newRow("dot: a chain longer than the parser holds")
            << dot << DotChain(5000) << parserFull.arg(2) << 0 << 0 << QString();
        // 5000 subgraphs are well within the 100,000 allowed; it is their depth that is refused.
        QTest::newRow("dot: subgraphs deeper than the parser holds")
            << dot << "digraph {\n" + Repeated("{", 5000) + "a" + Repeated("}", 5000) + "\n}\n" << parserFull.arg(2) << 0
            << 0 << QString();
        QTest::newRow("dot: a chain the parser holds") << dot << DotChain(2000) << QString() << 2001 << 2000 << "a0";
        // Three ways to name the charset: in a `graph` attribute list, as a quoted value, and by a
        // short alias with spaces round the equals sign. The label's literal is split after \xDF
        // because a hex escape would take the following "e" as another digit.
        for (const char *charset : {"graph [charset=latin1]", "charset=\"ISO-8859-1\"", "charset = l1"})
            QTest::newRow(qPrintable(QStringLiteral("dot: Latin-1 named as %1").arg(charset)))
                << dot << "digraph {\n  " + QByteArray(charset) + ";\n  a [label=\"Gr\xF6\xDF" "e\"];\n}\n" << QString()
                << 1 << 0 << QStringLiteral("Größe");
        // The label is UTF-8 here, two bytes for each of ö and ß. Taking the subgraph's charset
        // for the whole file would turn them into four wrong characters.
        QTest::newRow("dot: Latin-1 of a subgraph only is not the graph's")
            << dot << QByteArray("digraph {\n  subgraph { charset=latin1 }\n  a [label=\"Gr\xC3\xB6\xC3\x9F" "e\"];\n}\n")
            << QString() << 1 << 0 << QStringLiteral("Größe");
        // Read as a C string, the text would end inside the label; the expected link shows that
        // what follows the NUL arrives as well.
        QTest::newRow("dot: NUL in a label")
            << dot << Bytes("digraph {\n  a [label=\"vor\0nach\"];\n  a -> b\n}\n") << QString() << 2 << 1
            << QStringLiteral("vor\uFFFDnach");
        for (const auto &[name, encoding] : {std::pair("UTF-16 LE", QStringConverter::Utf16LE),
                                             std::pair("UTF-16 BE", QStringConverter::Utf16BE),
                                             std::pair("UTF-8 with a mark", QStringConverter::Utf8)})
            QTest::newRow(qPrintable(QStringLiteral("dot: %1").arg(name)))
                << dot << Encoded(QStringLiteral("digraph {\r\n  a [label=\"Größe €\"];\r\n  a -> b\r\n}\r\n"), encoding)
                << QString() << 2 << 1 << QStringLiteral("Größe €");
        // The byte-order mark outranks the charset the text names for itself.
        QTest::newRow("dot: UTF-16 named Latin-1 stays UTF-16")
            << dot << Encoded(QStringLiteral("digraph { charset=latin1; a [label=\"Größe\"] }"), QStringConverter::Utf16LE)
            << QString() << 1 << 0 << QStringLiteral("Größe");
    }

    void hostileText()
    {
        QFETCH(TExchangeFormat, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QFETCH(int, boxes);
        QFETCH(int, links);
        QFETCH(QString, first);
        const TDiagramRead read = ReadDiagram(format, bytes);
        // A row with an error ends in this branch, so its zeros and empty `first` are placeholders
        // that are not compared.
        if (!error.isEmpty()) {
            // A refusal must not come with a partial diagram.
            QVERIFY(!read.diagram);
            QCOMPARE(read.error, error);
            return;
        }
        // Has to come before the comparisons, which dereference the diagram. A failed check leaves
        // the function and prints the reader's reason.
        QVERIFY2(read.diagram, qPrintable(read.error));
        QCOMPARE(read.diagram->boxes.size(), std::size_t(boxes));
        QCOMPARE(read.diagram->links.size(), std::size_t(links));
        // front() needs a box. The size comparison above has already left the function if the
        // count is wrong, so a row that reads must expect at least one box.
        QCOMPARE(QString::fromStdU16String(read.diagram->boxes.front().text), first);
    }

    // The look over DOT text before Graphviz: what it counts where words
    // could fool it (arrows and braces in strings and comments, ports,
    // names joined by +, a name given again).
    void dotSurvey_data()
    {
        QTest::addColumn<QByteArray>("text");
        // Counts mentions, not names: `a -> b; a -> b` has 4 nodes here but 2 in `distinct`.
        QTest::addColumn<int>("nodes");
        QTest::addColumn<int>("distinct");
        QTest::addColumn<int>("edges");
        QTest::addColumn<int>("subgraphs");
        QTest::addColumn<bool>("latin1");
        QTest::addColumn<int>("secondGraphLine");
        QTest::newRow("a chain") << QByteArray("digraph { a -> b -> c }") << 3 << 3 << 2 << 0 << false << 0;
        QTest::newRow("statements without semicolons")
            << QByteArray("graph { a -- b c -- d e }") << 5 << 5 << 2 << 0 << false << 0;
        // 1 × 2 edges for the first arrow and 2 × 3 for the second make 8.
        QTest::newRow("a node to a subgraph, and its product on")
            << QByteArray("digraph { a -> {b c} -> subgraph s {d e f} }") << 6 << 6 << 8 << 2 << false << 0;
        // The outer braces hold a, b, c and d, so the arrow to e makes 4 edges. The outer
        // subgraph, {b c} and x make 3 subgraphs.
        QTest::newRow("nested subgraphs count in their parent")
            << QByteArray("digraph { {a {b c} subgraph x {d}} -> e }") << 5 << 5 << 4 << 3 << false << 0;
        // At the arrow s holds a, b and c, hence 3 edges. Both openings count as subgraphs
        // although they share a name.
        QTest::newRow("a named subgraph opened again keeps its nodes")
            << QByteArray("digraph { subgraph s {a b} subgraph s {c} -> d }") << 4 << 4 << 3 << 2 << false << 0;
        QTest::newRow("ports and compass points are no nodes")
            << QByteArray("digraph { a:p1:n -> b:sw; \"c\":\"x\" -> a }") << 4 << 3 << 2 << 0 << false << 0;
        QTest::newRow("attributes are no nodes")
            << QByteArray("digraph { node [shape=box]; rankdir=LR; a [label=b, color=red]; a -> c [dir=both] }")
            << 3 << 2 << 1 << 0 << false << 0;
        // Just the last line before the brace counts: a quoted name, one arrow and an HTML name
        // whose inner angle brackets have to balance before it ends. The line starting with # is
        // skipped like a comment.
        QTest::newRow("arrows and braces in strings and comments")
            << QByteArray("digraph {\n  // a -> b {\n  /* c -> { d */\n# e -> f\n  \"g -> {h}\" -> <<b>{i} -- j</b>>\n}")
            << 2 << 2 << 1 << 0 << false << 0;
        // The + makes one name of the two strings, so they are one node.
        QTest::newRow("names joined by +") << QByteArray("digraph { \"a\" + \"b\" -> c }") << 2 << 2 << 1 << 0 << false << 0;
        // The minus of -.3 belongs to the numeral and must not be mixed up with the `--` before
        // it.
        QTest::newRow("numerals and a minus")
            << QByteArray("graph { -1 -- .5 -- 2.0 -- -.3 }") << 4 << 4 << 3 << 0 << false << 0;
        QTest::newRow("keywords in any case")
            << QByteArray("DiGraph { SUBGRAPH { a b } -> c; NODE [x=1]; Edge [y=2] }") << 3 << 3 << 2 << 1 << false << 0;
        // Six mentions, two names: quotes and HTML brackets do not make a different name in this
        // count.
        QTest::newRow("a name given again, quoted and as HTML")
            << QByteArray("digraph { a -> b; a -> b; \"a\" -> <b> }") << 6 << 2 << 3 << 0 << false << 0;
        QTest::newRow("the graph's charset")
            << QByteArray("strict digraph \"x\" { graph [fontsize=9, charset=\"Latin1\"] a }") << 1 << 1 << 0 << 0 << true
            << 0;
        QTest::newRow("a node's charset is not the graph's")
            << QByteArray("digraph { a [charset=latin1] }") << 1 << 1 << 0 << 0 << false << 0;
        // The second graph's line is reported, but its node b is not added to the counts.
        QTest::newRow("a second graph after stray text and semicolons")
            << QByteArray("digraph { a }\n;\n strict graph { b }") << 1 << 1 << 0 << 0 << false << 3;
        // An arrow after the closing brace is neither counted nor taken for a second graph.
        QTest::newRow("stray text after the graph")
            << QByteArray("graph { a -- b }. x -> y") << 2 << 2 << 1 << 0 << false << 0;
    }

    void dotSurvey()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, nodes);
        QFETCH(int, distinct);
        QFETCH(int, edges);
        QFETCH(int, subgraphs);
        QFETCH(bool, latin1);
        QFETCH(int, secondGraphLine);
        // The view does not own its bytes; `text` outlives it as a local of this function. Passing
        // the size keeps a NUL from ending it early.
        const std::string_view view(text.constData(), std::size_t(text.size()));
        const TDotSurvey survey = SurveyDot(view);
        QCOMPARE(survey.nodes, std::size_t(nodes));
        // The survey counts mentions, so the number of different names comes from a separate
        // function over the same text.
        QCOMPARE(DistinctDotNodes(view), std::size_t(distinct));
        QCOMPARE(survey.edges, std::size_t(edges));
        QCOMPARE(survey.subgraphs, std::size_t(subgraphs));
        QCOMPARE(survey.latin1, latin1);
        QCOMPARE(survey.secondGraphLine, secondGraphLine);
    }

    // Files from Windows' editors come in UTF-16 with a byte-order mark.
    void formatOfUtf16_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TExchangeFormat>("format");
        for (const auto &[name, encoding] :
             {std::pair("LE", QStringConverter::Utf16LE), std::pair("BE", QStringConverter::Utf16BE)}) {
            // The comment in front means that the format must be found past it, after the UTF-16
            // has been decoded.
            QTest::newRow(qPrintable(QStringLiteral("DOT, UTF-16 %1").arg(name)))
                << Encoded(QStringLiteral("// Kommentar\r\ndigraph G {\r\n}\r\n"), encoding) << TExchangeFormat::Dot;
            QTest::newRow(qPrintable(QStringLiteral("Mermaid, UTF-16 %1").arg(name)))
                << Encoded(QStringLiteral("%% Kommentar\r\nflowchart LR\r\n  a --> b\r\n"), encoding)
                << TExchangeFormat::Mermaid;
            // The declaration names UTF-16 itself, in agreement with the mark.
            QTest::newRow(qPrintable(QStringLiteral("GraphML, UTF-16 %1").arg(name)))
                << Encoded(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<graphml/>"), encoding)
                << TExchangeFormat::Graphml;
        }
    }

    void formatOfUtf16()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TExchangeFormat, format);
        // The expected format is wrapped so that both sides have the same type. An empty optional
        // compares unequal and fails the row without being dereferenced.
        QCOMPARE(FormatOfContent(bytes), std::optional(format));
    }
};

// Runs the tests without creating an application object, so nothing called here may depend on one.
// The .moc include below is needed because the Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(TstHostileText)
#include "tst_hostiletext.moc"
