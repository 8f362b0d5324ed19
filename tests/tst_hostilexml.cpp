// XML files made to hurt the readers: a compressed draw.io page that stands
// for millions of cells, labels and chains that took the square of their
// length, names given twice. Each is refused with its reason, or read whole
// with what it holds. The files are built here, as large as the fault needs.

#include "TExchangeFormat.h"
#include "TExchangeText.h"
#include "TInflate.h"

#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(TExchangeFormat)

namespace {

// A draw.io page holding `cells` beside its root and layer.
QByteArray DrawioPage(const QByteArray &cells)
{
    return "<mxGraphModel><root><mxCell id=\"0\"/><mxCell id=\"1\" parent=\"0\"/>" + cells
        + "</root></mxGraphModel>";
}

// The page as draw.io saves it by default: URL-encoded, deflated, Base64.
QByteArray Compressed(const QByteArray &page)
{
    return "<mxfile><diagram id=\"p\" name=\"Seite-1\">" + DeflateRaw(page.toPercentEncoding()).toBase64()
        + "</diagram></mxfile>";
}

QByteArray Repeated(const QByteArray &piece, int times)
{
    QByteArray all;
    all.reserve(piece.size() * times);
    for (int i = 0; i < times; ++i)
        all += piece;
    return all;
}

// A vertex named `id` with its label, in the group `parent`, `x` pixels from its corner.
QByteArray Vertex(const QByteArray &id, const QByteArray &parent, int x = 0, const QByteArray &label = {},
                  const QByteArray &style = {})
{
    return "<mxCell id=\"" + id + "\" value=\"" + label + "\" style=\"" + style + "\" vertex=\"1\" parent=\"" + parent
        + "\"><mxGeometry x=\"" + QByteArray::number(x)
        + "\" y=\"0\" width=\"10\" height=\"10\" as=\"geometry\"/></mxCell>";
}

} // namespace

class TstHostileXml : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void hostileFile_data()
    {
        QTest::addColumn<TExchangeFormat>("format");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");   // the whole message; empty where the file is to be read
        QTest::addColumn<int>("boxes");        // what it is read as
        QTest::addColumn<int>("links");
        QTest::addColumn<QString>("lastText"); // of the last box
        QTest::addColumn<double>("lastX");     // of the last box, mm; NaN where it does not matter
        const double any = std::nan("");

        // 120 KB that unpack to 40 MB of boxes without names: once it took
        // all the memory there was (a page of 1.7 MB, 26 million cells, more than 6 GB).
        QTest::newRow("drawio: compressed page beyond the boxes")
            << TExchangeFormat::Drawio << Compressed(DrawioPage(Repeated("<mxCell vertex=\"1\"/>", 2000001)))
            << QStringLiteral("Sie würde 2.000.001 Rahmen ergeben (höchstens 2.000.000).") << 0 << 0 << QString()
            << any;
        QTest::newRow("drawio: compressed page cut off")
            << TExchangeFormat::Drawio
            << QByteArray(Compressed(DrawioPage(Repeated(Vertex("v", "1"), 1))).chopped(40) + "</diagram></mxfile>")
            << QStringLiteral("Ihre komprimierte Seite ist beschädigt oder größer als 512 MB.") << 0 << 0
            << QString() << any;
        // Every '%' of the URL-encoding somewhere, also across the pieces the page is unpacked in.
        QTest::newRow("drawio: compressed page of 200,000 umlauts")
            << TExchangeFormat::Drawio
            << Compressed(DrawioPage(Vertex("u", "1", 0, Repeated("\xC3\xA4%", 200000))))
            << QString() << 1 << 0 << QString::fromUtf8(Repeated("\xC3\xA4%", 200000)) << 0.0;

        // An HTML label's ampersands: each looked for its ';' to the end.
        QTest::newRow("drawio: HTML label of 500,000 bare ampersands")
            << TExchangeFormat::Drawio
            << DrawioPage(Vertex("a", "1", 0, Repeated("&amp;", 500000), "html=1;"))
            << QString() << 1 << 0 << QString(500000, u'&') << 0.0;
        QTest::newRow("drawio: HTML label of 500,000 entities")
            << TExchangeFormat::Drawio
            << DrawioPage(Vertex("a", "1", 0, Repeated("&amp;amp;", 500000), "html=1;"))
            << QString() << 1 << 0 << QString(500000, u'&') << 0.0;

        // Tags without an end: each looked for its '>' to the end of the label.
        QTest::newRow("drawio: HTML label of 500,000 tags never closed")
            << TExchangeFormat::Drawio << DrawioPage(Vertex("a", "1", 0, Repeated("&lt;a", 500000), "html=1;"))
            << QString() << 1 << 0 << QString::fromLatin1(Repeated("<a", 500000)) << 0.0;
        QTest::newRow("opml: a text of 500,000 '<' before one '>'")
            << TExchangeFormat::Opml
            << "<opml><body><outline text=\"" + Repeated("&lt;", 500000) + "&gt;\"/></body></opml>" << QString() << 1
            << 0 << QString(500000, u'<') + u'>' << std::nan("");

        // The labels of one edge along its many waypoints: each label
        // measured the whole way again.
        QByteArray bends;
        for (int i = 0; i < 100000; ++i)
            bends += "<mxPoint x=\"" + QByteArray::number(20 + i) + "\" y=\"5\"/>";
        const QByteArray longEdge = "<mxCell id=\"e\" edge=\"1\" source=\"a\" target=\"b\" parent=\"1\"><mxGeometry "
                                    "relative=\"1\" as=\"geometry\"><Array as=\"points\">" + bends
            + "</Array></mxGeometry></mxCell>";
        const QByteArray atTheEnd = "<mxCell value=\"L\" vertex=\"1\" parent=\"e\"><mxGeometry x=\"1\" relative=\"1\" "
                                    "as=\"geometry\"/></mxCell>";
        QTest::newRow("drawio: 50,000 labels along an edge of 100,000 waypoints")
            << TExchangeFormat::Drawio
            << DrawioPage(Vertex("a", "1") + Vertex("b", "1", 300000) + longEdge + Repeated(atTheEnd, 50000))
            << QString() << 50002 << 1 << QStringLiteral("L") << 300000 / kPixelsPerMm;

        // Each box in the group of the one before: every box walked its
        // groups to the top.
        QByteArray chain = Vertex("c0", "1", 3);
        for (int i = 1; i < 20000; ++i)
            chain += Vertex("c" + QByteArray::number(i), "c" + QByteArray::number(i - 1), 3, QByteArray::number(i));
        QTest::newRow("drawio: chain of 20,000 groups")
            << TExchangeFormat::Drawio << DrawioPage(chain) << QString() << 20000 << 0 << QStringLiteral("19999")
            << 20000 * 3 / kPixelsPerMm;

        // A name given twice makes what refers to it ambiguous.
        QTest::newRow("drawio: a cell name twice")
            << TExchangeFormat::Drawio << DrawioPage(Vertex("a", "1") + Vertex("b", "1") + Vertex("a", "1"))
            << QStringLiteral("Der Zellname \"a\" kommt zweimal vor.") << 0 << 0 << QString() << any;
        QTest::newRow("drawio: an edge named as a box")
            << TExchangeFormat::Drawio
            << DrawioPage(Vertex("a", "1") + Vertex("b", "1")
                          + "<mxCell id=\"b\" edge=\"1\" source=\"a\" target=\"b\" parent=\"1\"/>")
            << QStringLiteral("Der Zellname \"b\" kommt zweimal vor.") << 0 << 0 << QString() << any;
        QTest::newRow("drawio: a layer's name twice in a compressed page")
            << TExchangeFormat::Drawio << Compressed(DrawioPage("<mxCell id=\"1\" parent=\"0\"/>"))
            << QStringLiteral("Der Zellname \"1\" kommt zweimal vor.") << 0 << 0 << QString() << any;

        QTest::newRow("drawio: a box without a name in a group holding itself")
            << TExchangeFormat::Drawio
            << DrawioPage("<mxCell vertex=\"1\" parent=\"a\"/>" + Vertex("a", "b") + Vertex("b", "a"))
            << QStringLiteral("Die Gruppe von \"\" enthält sich selbst.") << 0 << 0 << QString() << any;

        // Rich text of many paragraphs: each piece of text made a pattern of its own.
        QTest::newRow("mm: rich text of 100,000 paragraphs")
            << TExchangeFormat::Freeplane
            << "<map><node><richcontent TYPE=\"NODE\"><html><body>" + Repeated("<p>ab  c</p>\n", 100000)
                   + "</body></html></richcontent></node></map>"
            << QString() << 1 << 0 << QString::fromLatin1(Repeated("ab c ", 100000).chopped(1)) << any;
        QTest::newRow("graphml: a node name twice")
            << TExchangeFormat::Graphml
            << QByteArray("<graphml><graph><node id=\"n\"/><node id=\"m\"/><node id=\"n\"/></graph></graphml>")
            << QStringLiteral("Der Knotenname \"n\" kommt zweimal vor.") << 0 << 0 << QString() << any;
        QTest::newRow("opml: hung from an outline not before it")
            << TExchangeFormat::Opml
            << QByteArray("<opml><body><outline text=\"a\"/><outline text=\"b\" ordanixParent=\"2\"/></body></opml>")
            << QStringLiteral("Ein Gliederungspunkt hängt an Punkt 2, den es davor nicht gibt.") << 0 << 0 << QString()
            << any;
    }

    void hostileFile()
    {
        QFETCH(TExchangeFormat, format);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QFETCH(int, boxes);
        QFETCH(int, links);
        QFETCH(QString, lastText);
        QFETCH(double, lastX);
        const TDiagramRead read = ReadDiagram(format, bytes);
        if (!reason.isEmpty()) {
            QVERIFY(!read.diagram);
            QCOMPARE(read.error, reason);
            return;
        }
        QVERIFY2(read.diagram, qPrintable(read.error));
        QCOMPARE(read.diagram->boxes.size(), std::size_t(boxes));
        QCOMPARE(read.diagram->links.size(), std::size_t(links));
        const TDiagramBox &last = read.diagram->boxes.back();
        QVERIFY(QString::fromStdU16String(last.text) == lastText);
        if (!std::isnan(lastX))
            QVERIFY2(std::abs(last.x - lastX) < 1e-6, qPrintable(QString::number(last.x)));
    }
};

QTEST_APPLESS_MAIN(TstHostileXml)
#include "tst_hostilexml.moc"
