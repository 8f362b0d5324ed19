// Diagrams other tools and their users made (the folder ORDANIX_REAL_FILES
// names, skipped where it is absent), read as each format's own tool reads
// them: its count of nodes and edges (the folder's README), the text a
// reader sees instead of markup, and no labelled boxes piled on one spot.
// One table a format; each row is a file of the folder. And such a file
// named to be opened is imported by its content, whatever its name.

#include "TestWindow.h"

#include "TDialogScript.h"
#include "TExchangeFormat.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <cmath>

namespace {

QString RealFile(const QString &name)
{
    return QStringLiteral(ORDANIX_REAL_FILES "/") + name;
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a reader would not see: an end tag, a line break's tag, a tag with
// attributes, or a character reference not turned into its character. A
// lone "<html>" is text (FreeMind's documentation speaks of it).
bool HoldsMarkup(const QString &label)
{
    static const QRegularExpression markup(
        QStringLiteral("</[a-z][a-z0-9]*\\s*>|<br\\s*/?>|<[a-z][a-z0-9]*\\s+[a-z-]+\\s*=|&(#[0-9]+|#x[0-9a-f]+|[a-z]+[0-9]*);"),
        QRegularExpression::CaseInsensitiveOption);
    return markup.match(label).hasMatch();
}

// The columns every format's table has. `boxes` and `links` are what the
// format's own tool reads (-1: it refuses the file, and so must we),
// `selfLinks` the connections of a node with itself among the links (a
// project cannot hold them: they are left out and counted), `linkTexts`
// texts the tool draws on an edge that are no node of its own (draw.io's
// edges' own labels): each becomes a box beside the edge. `markupShown`
// counts the labels whose text is markup the tool shows as it is (a map
// on HTML, a configuration file written into a node). `allEmpty`: the tool
// draws every node without a text (Graphviz's switch network, label="").
void AddColumns()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("boxes");
    QTest::addColumn<int>("links");
    QTest::addColumn<int>("selfLinks");
    QTest::addColumn<int>("linkTexts");
    QTest::addColumn<int>("markupShown");
    QTest::addColumn<bool>("allEmpty");
}

void AddRow(const char *file, int boxes, int links, int selfLinks = 0, int linkTexts = 0, int markupShown = 0,
            bool allEmpty = false)
{
    QTest::newRow(file) << QString::fromLatin1(file) << boxes << links << selfLinks << linkTexts << markupShown
                        << allEmpty;
}

// The row's file read as an import reads it: its format by its content.
void CheckRealFile(TExchangeFormat format)
{
    QFETCH(QString, file);
    QFETCH(int, boxes);
    QFETCH(int, links);
    QFETCH(int, selfLinks);
    QFETCH(int, linkTexts);
    QFETCH(int, markupShown);
    QFETCH(bool, allEmpty);
    const QString path = RealFile(file);
    if (!QFile::exists(path))
        QSKIP(qPrintable(path + " is not there"));
    const QByteArray bytes = ReadFile(path);
    if (boxes < 0) {
        QVERIFY2(FormatOfContent(bytes) != format || !ReadDiagram(format, bytes).diagram,
                 "the format's own tool refuses it");
        return;
    }
    QCOMPARE(FormatOfContent(bytes), std::optional(format));
    const TDiagramRead read = ReadDiagram(format, bytes);
    QVERIFY2(read.diagram, qPrintable(read.error));
    const TDiagram &diagram = *read.diagram;
    QCOMPARE(int(diagram.boxes.size()), boxes + linkTexts);
    QCOMPARE(int(diagram.links.size()), links - selfLinks);
    QCOMPARE(read.leftOutSelfLinks, selfLinks);
    QSet<QPair<qint64, qint64>> spots;
    QStringList withMarkup;
    int labelled = 0;
    for (const TDiagramBox &box : diagram.boxes) {
        const QString text = QString::fromStdU16String(box.text);
        if (HoldsMarkup(text))
            withMarkup << text.left(200);
        labelled += !text.trimmed().isEmpty();
        if (!box.placed || text.trimmed().isEmpty())
            continue;
        const QPair<qint64, qint64> spot(std::llround(box.x * 10), std::llround(box.y * 10)); // to 0.1 mm
        QVERIFY2(!spots.contains(spot), qPrintable(QStringLiteral("\"%1\" on another at %2, %3")
                                                       .arg(text).arg(box.x).arg(box.y)));
        spots.insert(spot);
    }
    QVERIFY2(withMarkup.size() == markupShown, qPrintable(withMarkup.join(QLatin1Char('\n'))));
    // networkx's files without labels had come in as empty boxes only.
    QVERIFY2(labelled > 0 || diagram.boxes.empty() || allEmpty, "every box came in empty");
    QVERIFY2(labelled == 0 || !allEmpty, "the tool shows every node empty");
}

} // namespace

class TstRealFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    // mxGraph's vertices of the first page (the one imported), which count
    // the labels sitting on edges, and its edges that join two cells; the
    // texts of edges of their own come beside.
    void drawioFiles_data()
    {
        AddColumns();
        AddRow("drawio/baccm.drawio", 27, 15);
        AddRow("drawio/data-flow.drawio", 20, 30);
        AddRow("drawio/gcp-retail-pci.xml", 37, 17);
        AddRow("drawio/incident-bpmn.drawio", 41, 31, 0, 2);
        AddRow("drawio/links-tooltips.xml", 15, 6);
        AddRow("drawio/seeing-arch.drawio", 30, 24);
        AddRow("drawio/sentence-trees.drawio", 52, 14);
        AddRow("drawio/threat-modelling.drawio", 63, 14, 0, 1);
        AddRow("drawio/use-case.drawio", 41, 37, 1);
    }
    void drawioFiles() { CheckRealFile(TExchangeFormat::Drawio); }

    // networkx's count; yEd's files too.
    void graphmlFiles_data()
    {
        AddColumns();
        AddRow("graphml/nx-attributes.graphml", 4, 5, 1);
        AddRow("graphml/nx-lesmis.graphml", 77, 254);
        AddRow("graphml/nx-tree.graphml", 121, 120);
        AddRow("graphml/yed-character.graphml", 17, 27);
        AddRow("graphml/yed-chess-hierarchy.graphml", 14, 17, 2);
        AddRow("graphml/yed-counter.graphml", 2, 2, 1);
        AddRow("graphml/yed-edges-deeper.graphml", 7, 4);
        AddRow("graphml/yed-modified.graphml", 5, 2);
        AddRow("graphml/yed-password-meter.graphml", 5, 7, 2);
    }
    void graphmlFiles() { CheckRealFile(TExchangeFormat::Graphml); }

    // Freeplane's count of nodes; its edges are the tree's and the arrow links.
    void freeplaneFiles_data()
    {
        AddColumns();
        AddRow("mm/fm-ancient.mm", 360, 360);
        AddRow("mm/fm-doc-de.mm", 444, 455, 1, 0, 1);   // "<html><img ...>" as an example
        AddRow("mm/fm-features-090.mm", 54, 53);
        AddRow("mm/fm-testmap.mm", 10, 9);
        AddRow("mm/fp-applications.mm", 41, 49, 5);
        AddRow("mm/fp-buzan.mm", 19, 18);
        AddRow("mm/fp-functions.mm", 75, 89, 14);
        AddRow("mm/fp-msp-template.mm", 21, 24);
        AddRow("mm/fp-tutorial-nl.mm", 352, 363, 10);
        AddRow("mm/zh-cluster.mm", 89, 88, 0, 0, 4);   // Hadoop's XML configurations
        AddRow("mm/zh-solr.mm", 138, 138, 1);
    }
    void freeplaneFiles() { CheckRealFile(TExchangeFormat::Freeplane); }

    // The outlines' items and their nesting; an HTML page and a file that
    // is no XML refused.
    void opmlFiles_data()
    {
        AddColumns();
        AddRow("opml/cactus-notes.opml", 21, 18);
        AddRow("opml/feeds-germany.opml", 6, 5);
        AddRow("opml/opmlpackage-includes.opml", 3, 0);
        AddRow("opml/rsdoiel-example1.opml", 64, 0);
        AddRow("opml/spec-directory.opml", 8, 0);
        AddRow("opml/spec-simplescript.opml", 11, 7);
        AddRow("opml/subscriptions.opml", 173, 0);
        AddRow("opml/feeds-programming.opml", -1, -1); // a bare '&' in an attribute
        AddRow("opml/spec2-outline.opml", -1, -1);     // the outline as an HTML page
    }
    void opmlFiles() { CheckRealFile(TExchangeFormat::Opml); }

    // Mermaid's parser's count of vertices (a subgraph among them only where
    // it is linked or styled) and of edges; a connection holds no text, so
    // the texts on links are left out (counted in the import's note). A
    // class diagram is refused, with its kind named.
    void mermaidFiles_data()
    {
        AddColumns();
        AddRow("mmd/code-flow.mmd", 122, 123);
        AddRow("mmd/doc-flowchart-006.mmd", 2, 1);
        AddRow("mmd/doc-flowchart-010.mmd", 2, 1);
        AddRow("mmd/doc-flowchart-038.mmd", 5, 0);
        // The documentation's other blocks up to 134: one node each, of every shape.
        for (int block = 2; block <= 134; block += 4)
            if (block != 6 && block != 10 && block != 38)
                AddRow(qPrintable(QStringLiteral("mmd/doc-flowchart-%1.mmd").arg(block, 3, 10, QLatin1Char('0'))), 1, 0);
        AddRow("mmd/doc-flowchart-138.mmd", 2, 1);
        AddRow("mmd/doc-flowchart-142.mmd", 2, 1);
        AddRow("mmd/doc-flowchart-146.mmd", 2, 1);
        AddRow("mmd/doc-flowchart-150.mmd", 2, 1);
        AddRow("mmd/doc-flowchart-154.mmd", 2, 1);
        AddRow("mmd/doc-flowchart-158.mmd", 3, 2);
        AddRow("mmd/doc-flowchart-162.mmd", 4, 4);
        AddRow("mmd/doc-flowchart-166.mmd", 2, 1);
        AddRow("mmd/doc-flowchart-170.mmd", 2, 1);
        AddRow("mmd/doc-flowchart-174.mmd", 2, 1);
        AddRow("mmd/doc-flowchart-178.mmd", 4, 3);
        AddRow("mmd/doc-flowchart-182.mmd", 5, 5);
        AddRow("mmd/doc-flowchart-186.mmd", 2, 1);
        AddRow("mmd/doc-flowchart-190.mmd", 3, 2);
        AddRow("mmd/doc-flowchart-194.mmd", 9, 5);
        AddRow("mmd/doc-flowchart-198.mmd", 4, 2);
        AddRow("mmd/doc-flowchart-202.mmd", 5, 4);
        AddRow("mmd/doc-flowchart-206.mmd", 3, 2);
        AddRow("mmd/doc-flowchart-210.mmd", 2, 1);
        AddRow("mmd/doc-flowchart-214.mmd", 2, 1);
        AddRow("mmd/doc-flowchart-218.mmd", 2, 1);
        AddRow("mmd/jpipe-architecture.mmd", 10, 7);
        AddRow("mmd/knsv-04-animation.mmd", 4, 4);
        AddRow("mmd/knsv-17-shapes.mmd", 2, 2);
        AddRow("mmd/knsv-35-icons.mmd", 2, 1);
        AddRow("mmd/not-flow-class.mmd", -1, -1);
        AddRow("mmd/not-flow-mindmap.mmd", 15, 14);
    }
    void mermaidFiles() { CheckRealFile(TExchangeFormat::Mermaid); }

    // Graphviz's gc: nodes and edges. The nodes of html-labels.dot are named
    // by HTML strings, which Graphviz draws as they are written. multi.dot
    // holds two graphs, which gc counts together (4 nodes, 2 edges): a
    // diagram takes one, and the file is refused with the second's line.
    void dotFiles_data()
    {
        if (!CanRead(TExchangeFormat::Dot))
            QSKIP("this build has no Graphviz");
        AddColumns();
        AddRow("dot/b102.dot", 302, 611);
        AddRow("dot/b143-strict.dot", 135, 366);
        AddRow("dot/b69.dot", 103, 140);
        AddRow("dot/clust4.gv", 10, 13);
        AddRow("dot/complex-edges.dot", 8, 8);
        AddRow("dot/er.gv", 12, 12);
        AddRow("dot/hashtable.gv", 8, 7);
        AddRow("dot/html-labels.dot", 6, 3, 1, 0, 4);
        AddRow("dot/japanese.gv", 7, 8);
        AddRow("dot/latin1.gv", 1, 0);
        AddRow("dot/multi.dot", -1, -1);
        AddRow("dot/ports.dot", 12, 20);
        AddRow("dot/proc3d.gv", 51, 51);
        AddRow("dot/russian.gv", 11, 7);
        AddRow("dot/switch.gv", 64, 80, 0, 0, 0, true);
        AddRow("dot/viewport.dot", 213, 269);
        AddRow("dot/world.gv", 48, 69);
    }
    void dotFiles() { CheckRealFile(TExchangeFormat::Dot); }

    // Named on the command line (or by the file manager), a file is
    // imported by its content whatever its name: draw.io's templates are
    // .xml files and had been refused as "keine Ordanix-Projektdatei". A
    // project stays one under any name.
    void openedByItsContent_data()
    {
        QTest::addColumn<QString>("file"); // of the real files; none for a project of ours
        QTest::addColumn<QString>("name"); // the name it is opened under
        QTest::addColumn<int>("boxes");
        QTest::addColumn<bool>("imported");
        QTest::newRow("draw.io's template, .xml") << "drawio/gcp-retail-pci.xml" << "vorlage.xml" << 37 << true;
        QTest::newRow("a mind map named .txt") << "mm/fp-buzan.mm" << "karte.txt" << 19 << true;
        QTest::newRow("an outline without an extension") << "opml/cactus-notes.opml" << "notizen" << 21 << true;
        QTest::newRow("a project named .bak") << QString() << "projekt.bak" << 2 << false;
    }

    void openedByItsContent()
    {
        QFETCH(QString, file);
        QFETCH(QString, name);
        QFETCH(int, boxes);
        QFETCH(bool, imported);
        const QString path = env->Path(name);
        QFile::remove(path);
        if (file.isEmpty()) {
            const auto maker = NewTestWindow(false);
            AddBox(*maker, u"eins");
            AddBox(*maker, u"zwei", 0, 20);
            WriteBytes(path, DocumentBytes(*maker));
        } else {
            if (!QFile::exists(RealFile(file)))
                QSKIP(qPrintable(RealFile(file) + " is not there"));
            QVERIFY(QFile::copy(RealFile(file), path));
        }
        TDialogScript::Clear();
        TDialogScript::Push(mrOk); // for the import's note, where it has one
        TMainForm form(QStringList{path});
        form.show();
        QTRY_COMPARE(int(form.ideen.Count()), boxes);
        QCOMPARE(form.afilename.isEmpty(), imported);
        for (const TDialogScript::Shown &shown : TDialogScript::Log())
            if (shown.kind == u"message") // no refusal, at most the import's note
                QVERIFY2(shown.caption == u"Importieren", qPrintable(shown.text));
        TDialogScript::Clear();
    }

private:
    std::unique_ptr<TestEnvironment> env;
};

QTEST_MAIN(TstRealFiles)
#include "tst_realfiles.moc"
