// "Importieren..." and "Exportieren als..." in the window, the command
// line's conversions, and our files read by the other tools themselves
// (networkx, Graphviz, Freeplane) where Debian has them.
#include "TestLocale.h"
#include "TestProcess.h"
#include "TestWindow.h"

#include "TDialogScript.h"
#include "TExchangeFormat.h"
#include "TExchangeMenu.h"
#include "TFileDialog.h"
#include "TFreeplane.h"
#include "TRxSpinEdit.h"
#include "TImportBounds.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTest>

#include <cmath>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

namespace {

TDiagram Tree(int boxes)
{
    TDiagram tree;
    for (int i = 0; i < boxes; ++i) {
        TDiagramBox box;
        box.text = (QStringLiteral("Idee %1").arg(i)).toStdU16String();
        tree.boxes.push_back(box);
        if (i > 0)
            tree.links.push_back({std::uint32_t((i - 1) / 2), std::uint32_t(i), THeads::AtTo});
    }
    return tree;
}

void WriteFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool Overlap(const TIdee &a, const TIdee &b)
{
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

} // namespace

class TstExchangeMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }
    void init() { form = NewTestWindow(); }
    void cleanup()
    {
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
    }

    // A mind map comes in as a new unnamed project, laid out around its
    // root with no two boxes on each other, with nothing to undo.
    void importedMindMapIsANewLaidOutProject()
    {
        const QString project = env->Path("vorher.odx");
        AddBox(*form, u"alt");
        form->afilename = project;
        form->SaveTheFile();
        const QString map = env->Path("karte.mm");
        WriteFile(map, WriteFreeplane(Tree(7), QStringLiteral("Karte")));
        TDialogScript::Push(map);
        Menu().Importieren1Click();
        QVERIFY(form->afilename.isEmpty());
        QVERIFY(form->windowTitle().endsWith(QStringLiteral("[unbenannt.odx*]")));
        QCOMPARE(Texts(*form).size(), 7);
        QCOMPARE(form->links.Count(), 6u);
        QCOMPARE(form->undos.Count(), 0u);
        for (std::uint32_t i = 0; i < form->ideen.Count(); ++i)
            for (std::uint32_t k = i + 1; k < form->ideen.Count(); ++k)
                QVERIFY2(!Overlap(Box(*form, i), Box(*form, k)), qPrintable(QStringLiteral("%1 %2").arg(i).arg(k)));
        // The root is in the middle of its ring.
        const auto centre = [&](std::uint32_t i) { return Box(*form, i).x + Box(*form, i).width / 2; };
        double left = centre(0), right = centre(0);
        for (std::uint32_t i = 1; i < form->ideen.Count(); ++i) {
            left = std::min(left, centre(i));
            right = std::max(right, centre(i));
        }
        QVERIFY(left < centre(0) && centre(0) < right);

        // Saving asks for a name: the map is never written over.
        const QByteArray before = ReadFile(map);
        TDialogScript::Push(env->Path("neu.odx"));
        form->Speichern1Click();
        QCOMPARE(TDialogScript::Log().back().kind, QStringLiteral("save"));
        QCOMPARE(ReadFile(map), before);
        QCOMPARE(form->afilename, env->Path("neu.odx"));
    }

    // A Mermaid mind map is laid out as a mind map, its branches beside its
    // root to both sides: Mermaid's files had all been laid out from top to
    // bottom, as flowcharts.
    void mermaidMindMapIsLaidOutAsAMindMap()
    {
#ifndef ORDANIX_LAYOUT
        QSKIP("this build has no \"Automatisch anordnen\"");
#endif
        const QString path = env->Path("karte.mmd");
        WriteFile(path, "mindmap\n  root((Wurzel))\n    eins\n    zwei\n    drei\n    vier\n      fünf\n    sechs\n");
        QString error;
        QVERIFY2(Menu().ImportFile(path, &error), qPrintable(error));
        QCOMPARE(Texts(*form).size(), 7);
        const TIdee &root = Box(*form, 0);
        bool left = false, right = false, beside = false;
        for (std::uint32_t i = 1; i < form->ideen.Count(); ++i) {
            const TIdee &box = Box(*form, i);
            left = left || box.x + box.width <= root.x;
            right = right || box.x >= root.x + root.width;
            beside = beside || box.y < root.y + root.height;
        }
        QVERIFY2(left && right && beside, "the branches are not beside the root on both sides");
    }

    // Files without places are laid out on import: under the German locale
    // the boxes came in at NaN or metres apart (Graphviz read the decimal
    // comma). Real files of each such format, imported in both locales.
    void importIsTheSameInEveryLocale_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("Freeplane") << QStringLiteral("mm/fp-buzan.mm");
        QTest::newRow("FreeMind") << QStringLiteral("mm/fm-testmap.mm");
        QTest::newRow("OPML") << QStringLiteral("opml/cactus-notes.opml");
        QTest::newRow("Mermaid") << QStringLiteral("mmd/jpipe-architecture.mmd");
        QTest::newRow("DOT") << QStringLiteral("dot/clust4.gv");
        QTest::newRow("GraphML without places") << QStringLiteral("graphml/nx-tree.graphml");
    }

    void importIsTheSameInEveryLocale()
    {
        QFETCH(QString, file);
        const QString path = QStringLiteral(ORDANIX_REAL_FILES "/") + file;
        if (!QFile::exists(path))
            QSKIP("the other tools' diagrams are not here");
        std::vector<std::string> documents;
        for (const char *locale : kUsersLocales) {
            const TNumbersInLocale numbers(locale);
            QVERIFY2(numbers.Taken(), locale);
            form = NewTestWindow();
            QString error;
            QVERIFY2(Menu().ImportFile(path, &error), qPrintable(error));
            for (std::uint32_t i = 0; i < form->ideen.Count(); ++i) {
                const TIdee &box = Box(*form, i);
                QVERIFY2(std::isfinite(box.x) && std::isfinite(box.y), locale);
            }
            documents.push_back(DocumentBytes(*form));
        }
        QVERIFY(documents[0] == documents[1]);
    }

    // A file that cannot be read leaves the document and says why.
    void brokenFileLeavesTheDocument()
    {
        AddBox(*form, u"bleibt");
        form->SetUnChanged();
        const QString path = env->Path("kaputt.drawio");
        WriteFile(path, "<mxfile><diagram>");
        TDialogScript::Push(path);
        TDialogScript::Push(mrOk);
        Menu().Importieren1Click();
        QVERIFY(TDialogScript::Log().back().text.startsWith(
            QStringLiteral("Die Datei \"kaputt.drawio\" kann nicht importiert werden: ")));
        QCOMPARE(Texts(*form), QStringList{"bleibt"});
    }

    // Only a regular file is imported: a FIFO waited for a writer for ever
    // and /dev/zero filled gigabytes, in the window and on the command line.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folder") << "folder" << "Es ist ein Ordner";
        QTest::newRow("FIFO") << "fifo" << "Es ist keine gewöhnliche Datei";
        QTest::newRow("symlink to /dev/zero") << "zero" << "Es ist keine gewöhnliche Datei";
        QTest::newRow("symlink to a FIFO") << "link to fifo" << "Es ist keine gewöhnliche Datei";
        QTest::newRow("dangling symlink") << "dangling" << "Datei oder Verzeichnis nicht gefunden";
    }

    void onlyRegularFilesAreRead()
    {
#ifdef Q_OS_WIN
        QSKIP("FIFOs, devices and symlinks as Linux has them");
#else
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        const QString path = env->Path(kind.split(' ').front() + QStringLiteral(".mm"));
        const QString fifo = env->Path("rohr");
        if (kind == "folder")
            QVERIFY(QDir().mkpath(path));
        if (kind == "fifo" || kind == "link to fifo")
            QCOMPARE(::mkfifo(qPrintable(kind == "fifo" ? path : fifo), 0600), 0);
        if (kind == "zero")
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        if (kind == "link to fifo")
            QVERIFY(QFile::link(fifo, path));
        if (kind == "dangling")
            QVERIFY(QFile::link(env->Path("nirgends"), path));
        QString error;
        QVERIFY(!Menu().ImportFile(path, &error));
        QCOMPARE(error, QStringLiteral("Die Datei \"%1\" kann nicht importiert werden: %2")
                            .arg(QFileInfo(path).fileName(), reason));
        const TRun run = Run(QStringLiteral(ORDANIX_BINARY), {QStringLiteral("--export"), env->Path("aus.drawio"), path});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(reason), qPrintable(run.err));
        QFile::remove(path);
        QFile::remove(fifo);
        QDir(path).removeRecursively();
#endif
    }

    // A project cannot hold a box connected to itself, nor a text on a
    // connection: such are left out with a note (they had gone without a word).
    void selfConnectionsAreLeftOutWithANote_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("note");
        QTest::newRow("GraphML, one") << "selbst.graphml"
                                      << QByteArray("<graphml><graph edgedefault=\"directed\"><node id=\"a\"/>"
                                                    "<node id=\"b\"/><edge source=\"a\" target=\"a\"/>"
                                                    "<edge source=\"a\" target=\"b\"/></graph></graphml>")
                                      << "1 Verbindung eines Rahmens mit sich selbst wurde weggelassen";
        QTest::newRow("DOT, two") << "selbst.dot" << QByteArray("digraph { a -> a; b -> b; a -> b }")
                                  << "2 Verbindungen eines Rahmens mit sich selbst wurden weggelassen";
        // The Mermaid reader had dropped them itself, without a word.
        QTest::newRow("Mermaid, one") << "selbst.mmd" << QByteArray("flowchart LR\n  a --> a\n  a --> b\n")
                                      << "1 Verbindung eines Rahmens mit sich selbst wurde weggelassen";
        // A connection holds no text: Mermaid's texts on links go, counted.
        QTest::newRow("Mermaid, a text on a link")
            << "text.mmd" << QByteArray("flowchart LR\n  a -- ja --> b\n")
            << "1 Beschriftung einer Verbindung wurde weggelassen: eine Verbindung hält keinen Text.";
        QTest::newRow("Mermaid, texts on links")
            << "texte.mmd" << QByteArray("flowchart LR\n  a -- ja --> a\n  a -->|nein| b\n")
            << "2 Beschriftungen von Verbindungen wurden weggelassen: eine Verbindung hält keinen Text.";
    }

    void selfConnectionsAreLeftOutWithANote()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(QString, note);
        const QString path = env->Path(name);
        WriteFile(path, content);
        TDialogScript::Push(path);
        TDialogScript::Push(mrOk);
        Menu().Importieren1Click();
        QVERIFY2(TDialogScript::Log().back().text.contains(note), qPrintable(TDialogScript::Log().back().text));
        QCOMPARE(form->links.Count(), 1u);
    }

    // A label longer than the sheet shapes is cut on import, with a note.
    void overlongLabelIsCut()
    {
        const QString path = env->Path("lang.mm");
        const QByteArray label(qsizetype(kMaxImportLabel) + 10, 'a');
        WriteFile(path, "<map version=\"1.0.1\"><node TEXT=\"" + label + "\"><node TEXT=\"kurz\"/></node></map>");
        TDialogScript::Push(path);
        TDialogScript::Push(mrOk);
        Menu().Importieren1Click();
        QCOMPARE(TDialogScript::Log().back().text,
                 QStringLiteral("Importiert aus lang.mm: 2 Rahmen, 1 Verbindung. 1 Beschriftung auf 1.000.000 Zeichen "
                                "gekürzt."));
        QCOMPARE(TextOf(Box(*form, 0)).size(), qsizetype(kMaxImportLabel));
        QCOMPARE(TextOf(Box(*form, 1)), QStringLiteral("kurz"));
    }

    void lineBreaksAreCounted()
    {
        const QString path = env->Path("zeilen.opml");
        WriteFile(path, "<opml version=\"2.0\"><body><outline text=\"eins&#10;zwei\"><outline text=\"drei\"/>"
                        "</outline></body></opml>");
        TDialogScript::Push(path);
        TDialogScript::Push(mrOk);
        Menu().Importieren1Click();
        QCOMPARE(TDialogScript::Log().back().text,
                 QStringLiteral("Importiert aus zeilen.opml: 2 Rahmen, 1 Verbindung. 1 Zeilenumbruch wurde zum "
                                "Leerzeichen: ein Rahmen hält eine Zeile."));
        QCOMPARE(Texts(*form), (QStringList{"eins zwei", "drei"}));
    }

    // A name without extension takes the chosen filter's (draw.io first);
    // positions, texts and connections come back.
    void exportThroughTheDialog()
    {
        AddBox(*form, u"Größe <&>", 10, 20);
        AddBox(*form, u"zwei", 60, 20);
        AddLink(*form, 0, 1, 2);
        form->PaintBox1Paint();
        TDialogScript::Push(env->Path("ausgabe"));
        Menu().Exportierenals1Click();
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Drawio, ReadFile(env->Path("ausgabe.drawio")));
        QVERIFY2(read.diagram, qPrintable(read.error));
        QCOMPARE(read.diagram->boxes.size(), std::size_t(2));
        QVERIFY(read.diagram->boxes[0].text == u"Größe <&>");
        QVERIFY(std::abs(read.diagram->boxes[1].x - 60) < 1e-3);
        QCOMPARE(read.diagram->links.size(), std::size_t(1));
        QVERIFY(read.diagram->links[0].heads == THeads::AtTo);
    }

    // Windows' own dialog appends the chosen filter's extension to a name
    // typed with another: "export.mm" under draw.io became
    // "export.mm.drawio" in draw.io's format. A typed known extension
    // decides, as on Linux; a file it would replace is asked for.
    void typedExtensionDecidesWhereTheDialogAppends_data()
    {
        QTest::addColumn<QString>("answer");  // as the system's dialog gives it
        QTest::addColumn<QString>("written"); // the file that is written
        QTest::addColumn<bool>("existing");   // the typed file is there already
        QTest::addColumn<int>("replace");     // the answer to "ersetzen?", mrNone where not asked
        QTest::newRow("a known extension typed") << "export.mm.drawio" << "export.mm" << false << int(mrNone);
        QTest::newRow("the filter's own") << "export.drawio" << "export.drawio" << false << int(mrNone);
        QTest::newRow("an unknown one typed") << "export.txt.drawio" << "export.txt.drawio" << false << int(mrNone);
        QTest::newRow("replacing, confirmed") << "export.mm.drawio" << "export.mm" << true << int(mrYes);
        QTest::newRow("replacing, refused") << "export.mm.drawio" << QString() << true << int(mrNo);
    }

    void typedExtensionDecidesWhereTheDialogAppends()
    {
        QFETCH(QString, answer);
        QFETCH(QString, written);
        QFETCH(bool, existing);
        QFETCH(int, replace);
        const bool appends = std::exchange(TFileDialog::systemAppendsSuffix, true);
        const auto restore = qScopeGuard([appends] { TFileDialog::systemAppendsSuffix = appends; });
        AddBox(*form, u"eins");
        form->PaintBox1Paint();
        QDir(env->Path("typed")).removeRecursively();
        QVERIFY(QDir().mkpath(env->Path("typed")));
        const QString folder = env->Path("typed") + QLatin1Char('/');
        if (existing)
            WriteFile(folder + "export.mm", "alt");
        TDialogScript::Push(folder + answer);
        if (replace != mrNone)
            TDialogScript::Push(TModalResult(replace));
        Menu().Exportierenals1Click();
        QStringList files = QDir(folder).entryList(QDir::Files);
        if (written.isEmpty()) {
            QCOMPARE(files, QStringList{"export.mm"});
            QCOMPARE(ReadFile(folder + "export.mm"), QByteArray("alt"));
            return;
        }
        QVERIFY(files.contains(written));
        QCOMPARE(files.size(), 1);
        const auto format = FormatOfContent(ReadFile(folder + written));
        QVERIFY(format);
        QCOMPARE(*format, written.endsWith(".mm") ? TExchangeFormat::Freeplane : TExchangeFormat::Drawio);
    }

    // The formats that carry sizes get them as at 100 %, whatever the zoom:
    // the same box went out 139 x 19 pixels at 10 % and 255 x 31 at 300 %.
    void exportedSizesDoNotFollowTheZoom_data()
    {
        QTest::addColumn<QString>("extension");
        QTest::newRow("GraphML") << "graphml";
        QTest::newRow("draw.io") << "drawio";
        QTest::newRow("DOT") << "dot";
    }

    void exportedSizesDoNotFollowTheZoom()
    {
        QFETCH(QString, extension);
        AddBox(*form, u"Getränke für das Sommerfest", 10, 20);
        AddBox(*form, u"Zelt", 10, 60);
        AddLink(*form, 0, 1, 2);
        std::vector<std::pair<double, double>> sizes;
        for (const double zoom : {10.0, 96.0, 100.0, 300.0}) {
            form->ZoomEd->SetValue(zoom);
            form->PaintBox1Paint();
            const double onSheet = Box(*form, 0).width;
            QString path = env->Path(QStringLiteral("zoom.") + extension);
            std::size_t leftOut = 0;
            QVERIFY(!Menu().ExportFile(path, {}, leftOut));
            QCOMPARE(Box(*form, 0).width, onSheet); // the sheet keeps its own
            const TDiagramRead read = ReadDiagram(*FormatOfName(path), ReadFile(path));
            QVERIFY2(read.diagram, qPrintable(read.error));
            sizes.emplace_back(read.diagram->boxes[0].width, read.diagram->boxes[0].height);
        }
        for (const auto &size : sizes) {
            QCOMPARE(size.first, sizes.front().first);
            QCOMPARE(size.second, sizes.front().second);
        }
    }

    void outlineExportSaysWhatItLeftOut()
    {
        AddBox(*form, u"a");
        AddBox(*form, u"b", 0, 20);
        AddBox(*form, u"c", 0, 40);
        AddLink(*form, 0, 1, 2);
        AddLink(*form, 0, 2, 2);
        AddLink(*form, 1, 2, 2);
        TDialogScript::Push(env->Path("gliederung.opml"));
        TDialogScript::Push(mrOk);
        Menu().Exportierenals1Click();
        QCOMPARE(TDialogScript::Log().back().text,
                 QStringLiteral("1 Verbindung gehört nicht zum Baum der Gliederung und fehlt in \"gliederung.opml\"."));
    }

    // Named on the command line (or by the file manager), a diagram of
    // another tool is imported, not opened as a project.
    void namedOnTheCommandLine()
    {
        const QString map = env->Path("start.mm");
        WriteFile(map, WriteFreeplane(Tree(3), QStringLiteral("Start")));
        form.reset();
        form = std::make_unique<TMainForm>(QStringList{map});
        form->show();
        QTRY_COMPARE(Texts(*form).size(), 3);
        QVERIFY(form->afilename.isEmpty());
    }

    // ordanix --export OUT IN: any format to any, a project too.
    void commandLineConverts()
    {
        const QString map = env->Path("cli.mm");
        WriteFile(map, WriteFreeplane(Tree(5), QStringLiteral("Cli")));
        const QString graphml = env->Path("cli.graphml"), project = env->Path("cli.odx");
        QCOMPARE(Run(QStringLiteral(ORDANIX_BINARY), {"--export", graphml, map}).exitCode, 0);
        const TDiagramRead read = ReadDiagram(TExchangeFormat::Graphml, ReadFile(graphml));
        QVERIFY2(read.diagram, qPrintable(read.error));
        QCOMPARE(read.diagram->boxes.size(), std::size_t(5));
        QVERIFY(read.diagram->boxes[0].placed);
        QCOMPARE(Run(QStringLiteral(ORDANIX_BINARY), {"--export", project, graphml}).exitCode, 0);
        QVERIFY(form->OpenFileWithName(project));
        QCOMPARE(form->ideen.Count(), 5u);
        QCOMPARE(form->links.Count(), 4u);
        const TRun same = Run(QStringLiteral(ORDANIX_BINARY), {"--export", map, map});
        QCOMPARE(same.exitCode, 1);
        QVERIFY2(same.err.contains(QStringLiteral("Die Ausgabe darf die Eingabe nicht ersetzen.")), qPrintable(same.err));
    }

    // networkx reads our GraphML: the same nodes, labels and directed edges.
    void networkxReadsOurGraphml()
    {
        if (Run(QStringLiteral("/usr/bin/python3"), {"-c", "import networkx"}).exitCode != 0)
            QSKIP("python3-networkx is not installed (Debian's package; not under Wine)");
        AddBox(*form, u"Wurzel");
        AddBox(*form, u"Größe €", 0, 20);
        AddBox(*form, u"drei", 0, 40);
        AddLink(*form, 0, 1, 2); // head at the second: 0 -> 1
        AddLink(*form, 1, 2, 1); // head at the first: 2 -> 1
        form->PaintBox1Paint();
        QString path = env->Path("nx.graphml");
        std::size_t leftOut = 0;
        QVERIFY(!Menu().ExportFile(path, {}, leftOut));
        const QString script = QStringLiteral(
            "import networkx, sys\n"
            "g = networkx.read_graphml(sys.argv[1])\n"
            "label = networkx.get_node_attributes(g, 'label')\n"
            "print(len(g.nodes), len(g.edges))\n"
            "for a, b in sorted(g.edges): print(label[a], '->', label[b])\n");
        const TRun run = Run(QStringLiteral("/usr/bin/python3"), {"-c", script, path});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QStringLiteral("3 2\nWurzel -> Größe €\ndrei -> Größe €\n"));
    }

    // Graphviz's own tools read our DOT: gc counts it, dot draws it.
    void graphvizReadsOurDot()
    {
        const QString gc = QStandardPaths::findExecutable(QStringLiteral("gc"));
        const QString dot = QStandardPaths::findExecutable(QStringLiteral("dot"));
        if (gc.isEmpty() || dot.isEmpty())
            QSKIP("Graphviz's programs (Debian's graphviz) are not installed");
        AddBox(*form, u"a \"b\" \\ c");
        AddBox(*form, u"Größe", 0, 20);
        AddBox(*form, u"", 0, 40);
        AddLink(*form, 0, 1, 3);
        AddLink(*form, 1, 2, 0);
        form->PaintBox1Paint();
        QString path = env->Path("g.dot");
        std::size_t leftOut = 0;
        QVERIFY(!Menu().ExportFile(path, {}, leftOut));
        const TRun count = Run(gc, {"-n", "-e", path});
        QCOMPARE(count.exitCode, 0);
        QVERIFY2(count.out.simplified().startsWith(QStringLiteral("3 2")), qPrintable(count.out));
        const TRun svg = Run(dot, {"-Tsvg", path});
        QCOMPARE(svg.exitCode, 0);
        QVERIFY2(svg.out.contains(QStringLiteral("a &quot;b&quot; \\ c")), qPrintable(svg.out.left(3000)));
        QVERIFY(svg.err.isEmpty());
    }

    // Debian's Freeplane opens our mind map on a private X display without a
    // warning, with our root's text, every box as a node and the cross link
    // as an arrow link (tests/peers/run_freeplane.sh tells what it saw).
    void freeplaneOpensOurMindMap()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("freeplane")).isEmpty()
            || QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
            QSKIP("Freeplane or xvfb-run (Debian's packages) are not installed");
        AddBox(*form, u"Größe <&> \"€\" 😀");
        AddBox(*form, u"Kind", 0, 20);
        AddBox(*form, u"", 0, 40);
        AddBox(*form, u"Enkel", 0, 60);
        AddLink(*form, 0, 1, 2);
        AddLink(*form, 0, 2, 3); // both heads: a tree edge that keeps them
        AddLink(*form, 1, 3, 2);
        AddLink(*form, 2, 3, 0); // not in the tree: an arrow link
        form->PaintBox1Paint();
        QString path = env->Path("karte.mm");
        std::size_t leftOut = 0;
        QVERIFY(!Menu().ExportFile(path, {}, leftOut));
        const QString report = env->Path("freeplane.txt");
        const TRun run = Run(QStringLiteral(ORDANIX_PEERS "/run_freeplane.sh"), {path, report});
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QCOMPARE(QString::fromUtf8(ReadFile(report)),
                 QStringLiteral("ROOT Größe <&> \"€\" 😀\nNODES 4\nLINKS 1\n"));
    }

    // The Mermaid CLI (npm's @mermaid-js/mermaid-cli with Debian's Chromium,
    // named by ORDANIX_MMDC) draws our flowchart with every label as typed.
    void mermaidCliDrawsOurFlowchart()
    {
        const QString mmdc = qEnvironmentVariable("ORDANIX_MMDC");
        if (mmdc.isEmpty())
            QSKIP("ORDANIX_MMDC does not name the Mermaid CLI (npm, not in Debian)");
        AddBox(*form, u"Größe <&> \"Zitat\" € #35;");
        AddBox(*form, u"", 0, 20);
        AddLink(*form, 0, 1, 2);
        form->PaintBox1Paint();
        QString path = env->Path("fluss.mmd");
        std::size_t leftOut = 0;
        QVERIFY(!Menu().ExportFile(path, {}, leftOut));
        const QString svg = env->Path("fluss.svg");
        const QStringList arguments = QStringList{"-i", path, "-o", svg}
            + qEnvironmentVariable("ORDANIX_MMDC_ARGS").split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const TRun run = Run(mmdc, arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        QVERIFY(QString::fromUtf8(ReadFile(svg)).contains(QStringLiteral("Größe &lt;&amp;&gt; \"Zitat\" € #35;")));
    }

private:
    TExchangeMenu &Menu() { return *form->findChild<TExchangeMenu *>(); }

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TMainForm> form;
};

QTEST_MAIN(TstExchangeMenu)
#include "tst_exchangemenu.moc"
