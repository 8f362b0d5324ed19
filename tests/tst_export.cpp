// Picture exports (PDF, SVG, PNG) read back by independent readers, the
// export menu's file handling, and the command line's export.
#include "TestProcess.h"
#include "TestWindow.h"
#include "TNumberDialog.h"

#include "TExportMenu.h"
#include "TPictureExport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QSet>
#include <QInputDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Two boxes, one bold and underlined, joined with a head at each end.
void Fixture(TMainForm &form)
{
    // The fixture's boxes get the indexes 0 and 1, which AddLink names below. A box that a test
    // adds afterwards is the last one, so tests reach it with ideen.Count() - 1. Tests that count
    // rectangles, lines or texts depend on exactly this content.
    AddBox(form, u"Erste Idee", 10, 10);
    TIdee &second = AddBox(form, u"Zweite & <mehr>", 70, 40);
    EditFont(second, [](TFont &font) { font.Style = fsBold | fsUnderline; });
    // The low byte is red: 0x00FFFF has blue 00, green FF and red FF, and the SVG test expects it
    // back as #ffff00.
    second.fillcolor = 0x00FFFF; // yellow
    AddLink(form, 0, 1, 3);
    form.PaintBox1Paint();
}

} // namespace

// Each test, and each data row, starts with a fresh window holding the fixture's two boxes, while
// the folder behind env lasts for the whole run. Files from earlier tests therefore stay there, so
// a check that a file is missing needs a name that no other test writes. The TPictureExport calls
// return an optional error text, so a leading "!" means success. Answers to dialogs are pushed to
// TDialogScript before the action that opens them, in the order in which the dialogs appear.
class TstExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Declared after env, so a window still open at the end is destroyed before the environment.
    std::unique_ptr<TMainForm> form;

    // Looked up again at each call, because init() replaces the window; a pointer kept from one
    // test would dangle in the next.
    TExportMenu *Menu() { return form->findChild<TExportMenu *>(); }

private Q_SLOTS:
    // Runs once, before the first init(), so the environment is in place when the first window is
    // made.
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    void init()
    {
        form = NewTestWindow();
        Fixture(*form);
    }

    void cleanup()
    {
        // An answer still pending means that an expected dialog never opened. The test fails for
        // it here, even if its own checks passed.
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
    }

    // Regression: "Umzugsfirma" came out of the PDF as "Umzugsﬁrma", with
    // the ligature that no search for the word finds.
    void pdfTextIsSearchable()
    {
        SKIP_WITHOUT_TOOL("pdftotext");
        // The words hold "fi", "ffi" and "fl", the letter groups that fonts commonly join into
        // ligatures.
        AddBox(*form, u"Umzugsfirma Effizienz fließt", 10, 70);
        const QString path = env->Path("suche.pdf");
        QVERIFY(!TPictureExport(*form).Pdf(path));
        // The "-" makes pdftotext write to standard output, where Run collects it in out.
        const TRun text = Run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QVERIFY2(text.out.contains("Umzugsfirma Effizienz fließt"), qPrintable(text.out));
    }

    // Regression: the resolution dialog was only as wide as its field, and
    // its title read "Als PNG-...portieren".
    void resolutionDialogShowsItsWholeTitle()
    {
        const QString title = QStringLiteral("Als PNG-Bild exportieren");
        const auto dialog = CreateNumberDialog(form.get(), title, QStringLiteral("Auflösung in Punkten pro Zoll (dpi):"),
                                               300, 72, 1200);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        // The title bar's own font is not known here, so the application's font in bold stands in
        // as a wide estimate. To the title's width come four places of 30 pixels, 120 in all, for
        // the icon and the buttons.
        QFont bold = QApplication::font();
        bold.setBold(true);
        // The title, the window's icon and three buttons of a usual title bar.
        QVERIFY(dialog->width() >= QFontMetrics(bold).horizontalAdvance(title) + 4 * 30);
    }

    // Regression: a box of tab-indented text fitted on the screen, but the
    // PNG and PDF drew its text past the border ("Unterpunkt einge") and the
    // SVG kept a raw tab. Every target measures and draws tabs alike.
    void tabbedTextStaysInItsBox_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("sheet") << "sheet";
        QTest::newRow("png") << "png";
        QTest::newRow("pdf") << "pdf";
    }

    // Each branch leaves three things that belong together: the picture, its resolution, and the
    // origin to subtract from box positions. BoxPixels turns them into the box's rectangle in that
    // picture, and the two loops count dark pixels to its right and inside it. A new target has to
    // set all three.
    void tabbedTextStaysInItsBox()
    {
        QFETCH(QString, target);
        AddBox(*form, u"\tUnterpunkt\teingerückt\tSpalte", 10, 80);
        const std::uint32_t last = form->ideen.Count() - 1;
        QImage image;
        int dpi = 96;
        // Only left and top are read further down, so width and height stay zero.
        QRect frame(form->ScrollX(), form->ScrollY(), 0, 0); // the sheet's offsets
        if (target == "sheet") {
            // The window is enlarged so that the sheet's bitmap covers the new box, and is painted
            // again before the bitmap is read.
            form->resize(900, 700);
            form->PaintBox1Paint();
            image = form->bit.convertToFormat(QImage::Format_RGB32);
        } else if (target == "png") {
            dpi = 100;
            QVERIFY(!TPictureExport(*form).Png(env->Path("tab.png"), dpi));
            // The picture's pixel (0, 0) is the frame's top left corner, so the frame has to be
            // taken at the same resolution as the picture.
            frame = form->ExportFrame(dpi);
            image = QImage(env->Path("tab.png")).convertToFormat(QImage::Format_RGB32);
        } else {
            SKIP_WITHOUT_TOOL("pdftoppm");
            QVERIFY(!TPictureExport(*form).Pdf(env->Path("tab.pdf")));
            // With -singlefile, pdftoppm adds no page number, only the extension: "tab-pdf"
            // becomes tab-pdf.png.
            const TRun render = Run(QStringLiteral("pdftoppm"), {"-png", "-r", "100", "-singlefile", env->Path("tab.pdf"),
                                                                 env->Path("tab-pdf")});
            QCOMPARE(render.exitCode, 0);
            image = QImage(env->Path("tab-pdf.png")).convertToFormat(QImage::Format_RGB32);
            // The PDF's page is the frame at its own resolution; read at 100 dpi.
            const QRect at600 = form->ExportFrame(600);
            // 600 / 100 = 6, so a left edge of -48 at 600 dpi is -8 in the picture rendered at 100
            // dpi.
            frame = QRect(at600.left() / 6, at600.top() / 6, 0, 0);
            dpi = 100;
        }
        QVERIFY(!image.isNull());
        const TIdee &box = Box(*form, last);
        const QRect r = TMainForm::BoxPixels(box, 1, frame.left(), frame.top(), dpi);
        // Beyond the right border, in the box's rows: nothing drawn.
        int ink = 0;
        // Starts three pixels past the edge so that the border's own stroke and its shading do not
        // count, and ends after 200 columns or at the picture's edge. The limit of 200 is high on
        // purpose: light grey edges of glyphs count as ink too.
        for (int y = std::max(0, r.top()); y <= std::min(image.height() - 1, r.bottom()); ++y)
            for (int x = r.right() + 3; x < std::min(image.width(), r.right() + 200); ++x)
                ink += qGray(image.pixel(x, y)) < 200;
        QCOMPARE(ink, 0);
        // And the text is there, inside.
        int inside = 0;
        // Keeps clear of the border, whose ink would otherwise pass for text. Without this second
        // count, a target that drew no text at all would pass the first one. The rows and columns
        // are not clipped here, so the box must lie wholly within the picture.
        for (int y = r.top() + 2; y < r.bottom() - 1; ++y)
            for (int x = r.left() + 2; x < r.right() - 1; ++x)
                inside += qGray(image.pixel(x, y)) < 128;
        // A few stray dark pixels are not enough to count as text.
        QVERIFY(inside > 20);
    }

    // Text too small to read is a line of one mixed colour on the sheet;
    // pictures get the glyphs, shaded at their edges, at any size.
    void tinyTextIsSketchedOnlyOnTheSheet_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("points");
        QTest::addColumn<bool>("sketched");
        QTest::newRow("sheet, 2 pt") << "sheet" << 2 << true;
        QTest::newRow("sheet, 10 pt") << "sheet" << 10 << false;
        QTest::newRow("png, 2 pt") << "png" << 2 << false;
    }

    // Tells a sketched line from real glyphs by counting the different colours inside the box. A
    // sketch leaves at most two, the fill and the mixed colour of the line; glyphs with shaded
    // edges leave more.
    void tinyTextIsSketchedOnlyOnTheSheet()
    {
        QFETCH(QString, target);
        QFETCH(int, points);
        QFETCH(bool, sketched);
        TIdee &box = AddBox(*form, u"WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", 10, 80);
        EditFont(box, [&](TFont &font) { font.SetSize(points); });
        const std::uint32_t last = form->ideen.Count() - 1;
        // The sheet is painted for the PNG row as well, whose branch then replaces the picture and
        // its origin.
        form->PaintBox1Paint();
        QImage image = form->bit.convertToFormat(QImage::Format_RGB32);
        QRect frame(form->ScrollX(), form->ScrollY(), 0, 0);
        int dpi = 96;
        if (target == "png") {
            // The PNG is written at the sheet's 96 dpi, so the text is equally small in both: 2 pt
            // are 2 * 96 / 72, about 2.7 pixels. What differs between the rows is the target, not
            // the size of the glyphs.
            QVERIFY(!TPictureExport(*form).Png(env->Path("tiny.png"), dpi));
            frame = form->ExportFrame(dpi);
            image = QImage(env->Path("tiny.png")).convertToFormat(QImage::Format_RGB32);
        }
        // The box is taken by its index once more, at the resolution and origin of whichever
        // picture was chosen.
        const QRect r = TMainForm::BoxPixels(Box(*form, last), 1, frame.left(), frame.top(), dpi);
        QSet<QRgb> colours;
        for (int y = r.top() + 3; y < r.bottom() - 2; ++y)
            for (int x = r.left() + 3; x < r.right() - 2; ++x)
                colours.insert(image.pixel(x, y));
        QCOMPARE(colours.size() <= 2, sketched);
    }

    void svgHasNoRawTab()
    {
        AddBox(*form, u"\tUnterpunkt", 10, 80);
        QVERIFY(!TPictureExport(*form).Svg(env->Path("tab.svg")));
        // The raw bytes are searched, not parsed XML, so the file may not hold a tab anywhere, not
        // even as indentation between elements.
        const QByteArray svg = QByteArray::fromStdString(ReadBytes(env->Path("tab.svg")));
        QVERIFY(!svg.contains('\t'));
        // The leading tab comes out as eight spaces.
        QVERIFY(svg.contains(">        Unterpunkt</text>"));
    }

    // Regression: U+FFFE, U+FFFF and unpaired surrogates made the SVG
    // invalid XML ("Char 0xFFFE out of allowed range").
    void svgIsWellFormedWhateverTheText()
    {
        // Built from single code units because a string literal cannot hold unpaired surrogates.
        // 0xD800 is followed by "c" and so lacks its second half, 0xDC00 has no first half before
        // it, and 0x0B is a control character that XML 1.0 forbids.
        const std::u16string text{u'a', char16_t(0xFFFE), u'b', char16_t(0xFFFF), char16_t(0xD800), u'c',
                                  char16_t(0xDC00), char16_t(0x0B)};
        AddBox(*form, text, 10, 80);
        QVERIFY(!TPictureExport(*form).Svg(env->Path("zeichen.svg")));
        QXmlStreamReader xml(QByteArray::fromStdString(ReadBytes(env->Path("zeichen.svg"))));
        QString texts;
        // atEnd() is also true after a parse error, so the loop ends on broken XML too, and
        // hasError() has to be asked afterwards.
        while (!xml.atEnd())
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == QLatin1String("text"))
                texts += xml.readElementText();
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        const QChar r(0xFFFD);
        // Each bad code unit becomes one U+FFFD: 0xFFFF and 0xD800 stand side by side and give two
        // in a row, as do 0xDC00 and 0x0B at the end. The fixture's texts are collected in the
        // same string, hence contains() and not a comparison.
        QVERIFY(texts.contains(QString("a") + r + "b" + r + r + "c" + r + r));
        // The text export writes them alike, one line per box.
        QVERIFY(!TPictureExport(*form).Text(env->Path("zeichen.txt")));
        // The box was added last, so its line ends the text file.
        const QString exported = QString::fromUtf8(QByteArray::fromStdString(ReadBytes(env->Path("zeichen.txt"))));
        QVERIFY(exported.endsWith(QString("a") + r + "b" + r + r + "c" + r + r + "\n"));
    }

    void pdfHasTheTextsAndTheFrameSize()
    {
        SKIP_WITHOUT_TOOL("pdftotext");
        const QString path = env->Path("bild.pdf");
        QVERIFY(!TPictureExport(*form).Pdf(path));
        const TRun text = Run(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
        QCOMPARE(text.exitCode, 0);
        QVERIFY2(text.out.contains("Erste Idee") && text.out.contains("Zweite & <mehr>"), qPrintable(text.out));
        const TRun info = Run(QStringLiteral("pdfinfo"), {path});
        QCOMPARE(info.exitCode, 0);
        QVERIFY(info.out.contains(QRegularExpression("Pages:\\s+1\\n")));
        const auto size = QRegularExpression("Page size:\\s+([0-9.]+) x ([0-9.]+) pts").match(info.out);
        QVERIFY(size.hasMatch());
        // The page is measured in points, 72 to the inch, and the frame in pixels at 600 dpi: a
        // frame 2400 pixels wide is a page of 288 points. Less than one point of difference is
        // allowed for rounding.
        const QRect frame = form->ExportFrame(600);
        QVERIFY(qAbs(size.captured(1).toDouble() - frame.width() * 72.0 / 600) < 1);
        QVERIFY(qAbs(size.captured(2).toDouble() - frame.height() * 72.0 / 600) < 1);
    }

    // Walks through the SVG once, counting shapes and collecting texts. The variables for fill,
    // weight and decoration keep the value of the last element seen, so they describe the second
    // box, and the checks depend on boxes being written in their order.
    void svgHoldsTextsRectsAndLines()
    {
        const QString path = env->Path("bild.svg");
        QVERIFY(!TPictureExport(*form).Svg(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QStringList texts;
        int rects = 0, lines = 0;
        QString width, viewBox, weight, decoration, fill;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("svg")) {
                width = a.value("width").toString();
                viewBox = a.value("viewBox").toString();
            } else if (xml.name() == QLatin1String("rect")) {
                ++rects;
                // Applies to each rectangle in the file, so the boxes must have rounded corners; a
                // plain background rectangle would fail here and in the count below.
                QVERIFY(a.value("rx").toDouble() > 0);
                fill = a.value("fill").toString();
            } else if (xml.name() == QLatin1String("line")) {
                ++lines;
            } else if (xml.name() == QLatin1String("text")) {
                // The box's face first, then the one drawn with where it is missing.
                QVERIFY(a.value("font-family").toString().startsWith(QStringLiteral("'Tahoma'")));
                weight = a.value("font-weight").toString();
                decoration = a.value("text-decoration").toString();
                // Gives the text with its entities decoded, which is why "Zweite & <mehr>" is
                // compared as typed. A child element inside the text would raise a reader error,
                // caught by hasError() after the loop.
                texts << xml.readElementText();
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(texts, (QStringList{"Erste Idee", "Zweite & <mehr>"}));
        QCOMPARE(rects, 2);
        QCOMPARE(lines, 5); // the connector and two strokes per head
        QCOMPARE(weight, QStringLiteral("bold"));
        QCOMPARE(decoration, QStringLiteral("underline"));
        QCOMPARE(fill, QStringLiteral("#ffff00"));
        QVERIFY(width.endsWith("mm"));
        // The four numbers are the origin and the size of the drawing area.
        QCOMPARE(viewBox.split(' ').size(), 4);
    }

    void pngSizeFollowsTheResolution_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::newRow("72 dpi") << 72;
        QTest::newRow("300 dpi") << 300;
        QTest::newRow("1200 dpi") << 1200;
    }

    void pngSizeFollowsTheResolution()
    {
        QFETCH(int, dpi);
        // One name per resolution, so that no row reads the picture of another.
        const QString path = env->Path(QStringLiteral("bild-%1.png").arg(dpi));
        QVERIFY(!TPictureExport(*form).Png(path, dpi));
        const QImage image(path);
        QCOMPARE(image.size(), form->ExportFrame(dpi).size());
        // PNG stores its resolution in pixels per metre, rounded to whole numbers: 300 dpi are 300
        // / 0.0254, so 11811.
        QCOMPARE(image.dotsPerMeterX(), qRound(dpi / 0.0254));
        // 2 mm of white margin at the corner, ink inside.
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white));
        // A lower bound of 80 mm for the width, about 945 pixels at 300 dpi.
        QVERIFY(image.width() > 80 * dpi / 25.4);
    }

    void pngTooLargeIsRefused()
    {
        // A box far to the right stretches the frame, and with it the picture, beyond what is
        // accepted at 1200 dpi.
        AddBox(*form, u"weit weg", 600, 10);
        const QString path = env->Path("riesig.png");
        const auto error = TPictureExport(*form).Png(path, 1200);
        QVERIFY(error);
        QVERIFY2(error->contains("zu groß"), qPrintable(*error));
        // The refusal must leave no file behind, not even an empty one.
        QVERIFY(!QFile::exists(path));
    }

    // The menu suggests the project's name, adds a missing extension and asks the resolution.
    void menuEntriesWriteTheirFiles()
    {
        // Only the name is set, nothing is saved: the export works from the open document.
        form->afilename = env->Path("plan.odx");
        const std::pair<QAction *, QString> entries[] = {{Menu()->AlsPDFexportieren1, "pdf"},
                                                         {Menu()->AlsSVGexportieren1, "svg"},
                                                         {Menu()->AlsPNGexportieren1, "png"}};
        for (const auto &[action, extension] : entries) {
            // Starts each entry with an empty script, because the three exports run within one
            // test.
            TDialogScript::Clear();
            // The answer has no extension, so the export has to add it: "export-pdf" must arrive
            // as export-pdf.pdf.
            TDialogScript::Push(env->Path("export-" + extension));
            if (extension == "png")
                TDialogScript::Push(QStringLiteral("150"));
            action->trigger();
            QVERIFY2(QFile::exists(env->Path("export-" + extension + "." + extension)), qPrintable(extension));
        }
        // The second answer, "150", must have reached the export as its resolution.
        QCOMPARE(QImage(env->Path("export-png.png")).size(), form->ExportFrame(150).size());
    }

    // Every export from the menu starts its dialog in the project's folder
    // and confirms in the status bar what it wrote (PDF, SVG, PNG, EMF and
    // text said nothing, and their dialogs opened in the home folder).
    void menuExportsConfirmAndStartBesideTheProject_data()
    {
        QTest::addColumn<QString>("extension");
        for (const char *extension : {"pdf", "svg", "png", "emf", "txt"})
            QTest::newRow(extension) << QString::fromLatin1(extension);
    }

    void menuExportsConfirmAndStartBesideTheProject()
    {
        QFETCH(QString, extension);
        const QString folder = env->Path("projekte/umzug");
        QVERIFY(QDir().mkpath(folder));
        form->afilename = folder + "/plan.odx";
        // In the same order as the list of extensions below, whose index picks the action; a new
        // format has to be added at the same place in both, and in the data rows. The EMF and text
        // actions belong to the window itself, not to the export menu.
        QAction *const actions[] = {Menu()->AlsPDFexportieren1, Menu()->AlsSVGexportieren1, Menu()->AlsPNGexportieren1,
                                    form->AlsEMFDateiexportieren1, form->AlsTextdateiexportieren1};
        const QString target = folder + "/ausgabe." + extension;
        TDialogScript::Push(target);
        if (extension == "png")
            TDialogScript::Push(QStringLiteral("72"));
        actions[QStringList{"pdf", "svg", "png", "emf", "txt"}.indexOf(extension)]->trigger();
        QVERIFY(QFile::exists(target));
        // The first dialog logged is the one for the file name. It may start with the folder alone
        // or with a suggested file in it, and both are accepted.
        const QString start = TDialogScript::Log().front().start;
        QVERIFY2(start == folder || QFileInfo(start).absolutePath() == folder, qPrintable(start));
        QCOMPARE(form->statusBar()->currentMessage(), "Exportiert: " + QDir::toNativeSeparators(target));
    }

    void menuReportsAFailedWrite()
    {
        // The folder does not exist, so the write fails. The second answer closes the message that
        // reports it, which is then the last dialog in the log.
        TDialogScript::Push(env->Path("kein/ordner/bild.svg"));
        TDialogScript::Push(mrOk);
        Menu()->AlsSVGexportieren1Click();
        QCOMPARE(TDialogScript::Log().back().kind, QStringLiteral("message"));
        QVERIFY(TDialogScript::Log().back().text.startsWith("Die Datei \"bild.svg\" konnte nicht gespeichert werden"));
    }

    // The program itself, as a shell calls it.
    void commandLine_data()
    {
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("message"); // part of the one line on standard error
        const QString damaged = QStringLiteral("Die Datei ist keine Ordanix-Projektdatei oder ist beschädigt.");
        QTest::newRow("pdf") << "cli.pdf" << "plan.odx" << QStringList() << true << "";
        QTest::newRow("svg") << "cli.svg" << "plan.odx" << QStringList() << true << "";
        QTest::newRow("png at 100 dpi") << "cli.png" << "plan.odx" << QStringList{"--dpi", "100"} << true << "";
        QTest::newRow("emf") << "cli.emf" << "plan.odx" << QStringList() << true << "";
        QTest::newRow("txt") << "cli.txt" << "plan.odx" << QStringList() << true << "";
        QTest::newRow("name starting with a dash") << "strich.pdf" << "-x.odx" << QStringList() << true << "";
        // The reason the system gives, in German whatever the locale.
        const QString notOpened = QStringLiteral("Die Datei kann nicht geöffnet werden: ");
        QTest::newRow("missing project") << "none.pdf" << "fehlt.odx" << QStringList() << false
                                         << "ordanix: fehlt.odx: " + notOpened + "Datei oder Verzeichnis nicht gefunden";
        QTest::newRow("a folder") << "none.pdf" << "ordner.odx" << QStringList() << false
                                  << "ordanix: ordner.odx: " + notOpened + "Es ist ein Ordner";
        QTest::newRow("unreadable project") << "none.pdf" << "gesperrt.odx" << QStringList() << false
                                            << "ordanix: gesperrt.odx: " + notOpened + "Keine Berechtigung";
        QTest::newRow("damaged project") << "cut.pdf" << "kaputt.odx" << QStringList() << false << damaged;
        QTest::newRow("a text file") << "text.pdf" << "notizen.txt" << QStringList() << false << damaged;
        // The size in the message is the file's 1,100,000,000 bytes in German notation.
        QTest::newRow("larger than any project")
            << "gross.pdf" << "gross.odx" << QStringList() << false
            << "ordanix: gross.odx: „gross.odx“ ist zu groß für eine Ordanix-Projektdatei (1,1 GB).";
        QTest::newRow("unknown format") << "cli.doc" << "plan.odx" << QStringList() << false << "";
        QTest::newRow("unwritable target") << "kein/ordner/cli.pdf" << "plan.odx" << QStringList() << false << "";
        QTest::newRow("resolution out of range") << "fine.png" << "plan.odx" << QStringList{"--dpi", "5"} << false
                                                 << "";
    }

    // Writes the inputs, runs the program on the row's pair of names with a home folder of its
    // own, and then checks the exit code, what was left in that home, the output file and the
    // error line. The expected message is compared with the end of that line, so rows may give the
    // whole line or only its last part.
    void commandLine()
    {
        QFETCH(QString, out);
        QFETCH(QString, in);
        QFETCH(QStringList, more);
        QFETCH(bool, succeeds);
        QFETCH(QString, message);
        const std::string project = DocumentBytes(*form);
        WriteBytes(env->Path("plan.odx"), project);
        WriteBytes(env->Path("-x.odx"), project);
        // The first half of a real project: the start is genuine, the rest is cut off.
        WriteBytes(env->Path("kaputt.odx"), project.substr(0, project.size() / 2));
        WriteBytes(env->Path("notizen.txt"), "Einkaufen\nUmzug planen\n");
        // A sparse file has its full length but takes hardly any space on the disk.
        if (in == "gross.odx" && !WriteSparseFile(env->Path(in), 1'100'000'000))
            QSKIP("no sparse files here");
        if (in == "ordner.odx")
            QVERIFY(QDir().mkpath(env->Path(in)));
        if (in == "gesperrt.odx") {
            // Permissions do not stop the superuser, for whom the project would open and the
            // export succeed.
            if (RunsAsSuperuser())
                QSKIP("the superuser reads any file");
#ifdef Q_OS_WIN
            QSKIP("Windows keeps files readable without their write permission");
#endif
            WriteBytes(env->Path(in), project);
            // Set after the content is written. Only the owner's write permission remains, so
            // opening the file for reading fails.
            QFile::setPermissions(env->Path(in), QFileDevice::WriteOwner);
        }
        // New for each row, so whatever settings or recovery data turn up there come from this one
        // run.
        const QTemporaryDir home;
        // Relative names, as typed: one that starts with a dash follows "--".
        const QStringList named = in.startsWith('-') ? QStringList{"--", in} : QStringList{in};
        // The row's options must stand before the input, because after "--" the arguments are
        // taken as names. The fourth argument is the folder in which relative names such as
        // "-x.odx" are found.
        const TRun run = Run(QStringLiteral(ORDANIX_BINARY), QStringList{"--export", env->Path(out)} + more + named,
                             home.path(), env->Path(QString()));
        QCOMPARE(run.exitCode == 0, succeeds);
        // A conversion is no editing: nothing remembered, nothing to recover.
        QVERIFY(!QFile(home.filePath("config/Norvane/Ordanix.conf")).exists()
                || !QSettings(home.filePath("config/Norvane/Ordanix.conf"), QSettings::IniFormat).contains("RecentFiles"));
        QVERIFY(!QDir(home.filePath("data/Norvane/Ordanix/recovery")).exists());
        // Failing rows must leave no output. Their output names therefore must not be shared with
        // a row that succeeds, as the folder is the same for all of them.
        QCOMPARE(QFile::exists(env->Path(out)), succeeds);
        if (!succeeds) {
            // Keeps only the program's own messages, so lines that libraries print to standard
            // error do not disturb the count.
            const QStringList lines = run.err.split('\n', Qt::SkipEmptyParts).filter(QStringLiteral("ordanix: "));
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines.front().endsWith(message), qPrintable(lines.front()));
        }
        // Shows that --dpi 100 was obeyed: the size must match the frame that the window computes
        // at 100 dpi.
        if (out == "cli.png")
            QCOMPARE(QImage(env->Path(out)).size(), form->ExportFrame(100).size());
    }

    // Regression: "ordanix --export plan.txt plan.txt" wrote the text over
    // the project. An export never replaces its own input.
    void commandLineKeepsItsInput_data()
    {
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("how"); // how the output reaches the input
        QTest::newRow("the same name") << "selbst.txt" << "same";
        QTest::newRow("a link to it") << "verweis.svg" << "link";
        QTest::newRow("a hard link to it") << "zweitname.pdf" << "hard";
    }

    void commandLineKeepsItsInput()
    {
        QFETCH(QString, out);
        QFETCH(QString, how);
        const std::string project = DocumentBytes(*form);
        // For "same" the project itself is stored under the output's name, so selbst.txt holds a
        // project despite its extension.
        const QString in = how == "same" ? env->Path(out) : env->Path("eingabe.odx");
        // Clears what an earlier run of the test may have left, since neither kind of link can be
        // made over an existing name.
        QFile::remove(in);
        QFile::remove(env->Path(out));
        WriteBytes(in, project);
#ifdef Q_OS_WIN
        if (how != "same")
            QSKIP("links are made differently on Windows");
#else
        // A symbolic link is found out by following it, but a hard link is a second, equal name of
        // the same file. Comparing resolved paths is not enough for it, so both ways are tested.
        if (how == "link")
            QVERIFY(QFile::link(in, env->Path(out)));
        else if (how == "hard")
            QCOMPARE(::link(qPrintable(in), qPrintable(env->Path(out))), 0);
#endif
        const TRun run = Run(QStringLiteral(ORDANIX_BINARY), {"--export", env->Path(out), in}, env->Path("home"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains("ist das Projekt selbst"), qPrintable(run.err));
        // The exit code alone would not show a project overwritten before the refusal, so its
        // bytes are compared as well.
        QVERIFY(ReadBytes(in) == project);
    }

    // Regression: a second --export was silently ignored, a FIFO or device
    // as output replaced or written to, an undecodable name written under
    // another. Each is refused with one German line and exit 1.
    void commandLineRefusesOddOutputs_data()
    {
        QTest::addColumn<QString>("out");
        QTest::addColumn<QStringList>("more");
        QTest::addColumn<QString>("message");
        QTest::newRow("export named twice") << "eins.pdf" << QStringList{"--export", "zwei.pdf"}
                                            << "--export darf nur einmal angegeben werden.";
        QTest::newRow("a FIFO") << "rohr.pdf" << QStringList() << "Das Ziel ist keine gewöhnliche Datei.";
        QTest::newRow("a device behind a link") << "nichts.pdf" << QStringList() << "Das Ziel ist keine gewöhnliche Datei.";
        // U+FFFD is what decoding puts in place of bytes it cannot read. A name that holds it no
        // longer tells which bytes were meant.
        QTest::newRow("an undecodable name") << QString("kaputt") + QChar(0xFFFD) + ".pdf" << QStringList()
                                             << "Der Name ist im Dateisystem nicht darstellbar.";
    }

    void commandLineRefusesOddOutputs()
    {
        QFETCH(QString, out);
        QFETCH(QStringList, more);
        QFETCH(QString, message);
        WriteBytes(env->Path("plan.odx"), DocumentBytes(*form));
        // Both special files are made anew for each row, and mkfifo and link fail if the name is
        // already taken.
        QFile::remove(env->Path("rohr.pdf"));
        QFile::remove(env->Path("nichts.pdf"));
#ifdef Q_OS_WIN
        if (out == "rohr.pdf" || out == "nichts.pdf")
            QSKIP("Windows has no FIFOs and no device files in its file system");
#else
        // Opening a FIFO for writing waits until somebody reads from it, so the program has to
        // look at the kind of file before it opens it.
        QCOMPARE(::mkfifo(qPrintable(env->Path("rohr.pdf")), 0600), 0);
        // The link itself is harmless to look at; the device shows only when the link is followed.
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), env->Path("nichts.pdf")));
#endif
        const TRun run = Run(QStringLiteral(ORDANIX_BINARY), QStringList{"--export", env->Path(out)} + more
                                                                 + QStringList{env->Path("plan.odx")},
                             env->Path("home"));
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.trimmed().endsWith(message), qPrintable(run.err));
        QVERIFY(!QFileInfo::exists(env->Path("zwei.pdf")));
    }

    // The export menu refuses the open project as its target too.
    void exportDialogKeepsTheProject()
    {
        // The project is given an .svg name, so the export dialog can return exactly the open file
        // without an extension being added.
        const QString project = env->Path("offen.svg");
        WriteBytes(project, DocumentBytes(*form));
        QVERIFY(form->OpenFileWithName(project));
        TDialogScript::Push(project);
        // Closes the message with the refusal, which the log then holds as its last entry.
        TDialogScript::Push(mrOk);
        Menu()->AlsSVGexportieren1->trigger();
        QVERIFY(TDialogScript::Log().back().text.contains("ist das Projekt selbst"));
        QVERIFY(ReadBytes(project) == DocumentBytes(*form));
    }

    // Regression: with DISPLAY naming no running server (a stale ssh or
    // cron session) an export ended with "could not connect to display".
    void commandLineNeedsNoDisplay()
    {
        WriteBytes(env->Path("plan.odx"), DocumentBytes(*form));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A platform set for the test run itself, such as offscreen, would be inherited by the
        // program and hide the failure this test is about.
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        // Without this, Qt could reach a running Wayland session and never try the X display named
        // below.
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":97"));
        const TRun run = Run(QStringLiteral(ORDANIX_BINARY), {"--export", env->Path("ohne.png"), env->Path("plan.odx")},
                             env->Path("home"), QString(), environment);
        QCOMPARE(run.exitCode, 0);
        // Loads the picture back, so that an exit code of 0 without a usable file does not pass.
        QVERIFY(!QImage(env->Path("ohne.png")).isNull());
    }

    void commandLineHelpAndVersion()
    {
        const TRun version = Run(QStringLiteral(ORDANIX_BINARY), {"--version"});
        QCOMPARE(version.exitCode, 0);
        QVERIFY(version.out.contains("Ordanix 1.0"));
        const TRun help = Run(QStringLiteral(ORDANIX_BINARY), {"--help"});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.out.contains("--export"));
        // The help has to show how to name a project that starts with a dash, the case that
        // commandLine() runs with "-x.odx".
        QVERIFY(help.out.contains("ordanix -- -plan.odx"));
    }
};

// The test class is declared in this source file, so the code that moc generates for it is
// included at the end, after the class is complete; the included name follows the name of the
// source file.
QTEST_MAIN(TstExport)
#include "tst_export.moc"
