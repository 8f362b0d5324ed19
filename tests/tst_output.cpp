/*
 * Drives the main window's print, preview and metafile export commands and inspects what they
 * produce. Dialog answers are pushed to TDialogScript before a command is called, and its log
 * shows afterwards what was asked. PDF output is judged by its page count, its title or rendered
 * pixels; metafiles are split into records whose fields are read at fixed offsets. Each test row
 * gets a new window, while the environment that supplies file paths serves the whole run, so file
 * names must not clash between tests.
 */
#include "TestWindow.h"
#include "TPrintPreview.h"

#include "TCanvas.h"
#include "TPrintDialogs.h"
#include "TRxSpinEdit.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QFontMetrics>
#include <QPrinter>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

// The bytes are the whole record including its type and size, so field offsets in the tests count
// from the start of the record.
struct EmfRecord
{
    std::uint32_t type;
    QByteArray bytes;
};

// Copying the bytes avoids reading through a misaligned pointer. The value comes out in the
// machine's byte order, which fits the little-endian format on little-endian machines. The caller
// must ensure that four bytes are there.
std::uint32_t U32At(const QByteArray &b, int offset)
{
    std::uint32_t v = 0;
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

// Used for coordinates, which can be negative.
std::int32_t I32At(const QByteArray &b, int offset)
{
    return std::int32_t(U32At(b, offset));
}

// Splits a metafile into its records; empty when the sizes do not add up.
std::vector<EmfRecord> Records(const QByteArray &file)
{
    std::vector<EmfRecord> records;
    int offset = 0;
    // Type and size need 8 bytes. A shorter rest ends the loop before the end of the file and so
    // gives an empty result.
    while (offset + 8 <= file.size()) {
        const std::uint32_t size = U32At(file, offset + 4);
        // A size below 8 could not cover the record's own type and size, and a size of zero would
        // keep the loop on the same spot for good.
        if (size < 8 || size % 4 != 0 || offset + int(size) > file.size())
            return {};
        records.push_back({U32At(file, offset), file.mid(offset, int(size))});
        offset += int(size);
    }
    // An empty input gives an empty result too, so callers check for records before they rely on
    // them.
    return offset == file.size() ? records : std::vector<EmfRecord>{};
}

// The record holds the number of UTF-16 units at 44 and, at 48, where they begin, counted from the
// start of the record. The string copies them and does not depend on the record afterwards.
QString TextOf(const EmfRecord &r)
{
    const int chars = int(U32At(r.bytes, 44));
    const int off = int(U32At(r.bytes, 48));
    return QString(reinterpret_cast<const QChar *>(r.bytes.constData() + off), chars);
}

// Counts page objects by their text, which works while the page dictionaries are written
// uncompressed. The character after the word matters: without it "/Type /Pages", the node of the
// page tree, would count as well. A file that cannot be opened gives -1, which no expected count
// matches.
int PdfPages(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = file.readAll();
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page/") + pdf.count("/Type /Page ")
               + pdf.count("/Type /Page>"));
}

} // namespace

class TstOutput : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Declared after the environment, so it is destroyed before it if a window is still open at
    // the end.
    std::unique_ptr<TMainForm> form;

    // A4 in portrait is 210 mm wide, so the box at 260 falls on a second page to the right of the
    // first.
    void TwoPageDiagram()
    {
        AddBox(*form, u"Erste", 10, 20);
        AddBox(*form, u"Zweite", 260, 20);
        AddLink(*form, 0, 1, 2);
    }

    // Prints through the real command and returns the number of pages found in the file. Zero for
    // from means all pages. The copies and the range stay set in the window's printer afterwards.
    int PrintToPdf(const QString &name, int copies = 1, int from = 0, int to = 0)
    {
        const QString path = env->Path(name);
        form->printer->setOutputFormat(QPrinter::PdfFormat);
        form->printer->setOutputFileName(path);
        form->printer->setPageSize(QPageSize(QPageSize::A4));
        form->printer->setPageOrientation(QPageLayout::Portrait);
        form->printer->setCopyCount(copies);
        form->printer->setPrintRange(from ? QPrinter::PageRange : QPrinter::AllPages);
        form->printer->setFromTo(from, to);
        // The answer must be waiting before the command runs, because the print dialog is answered
        // from the script during the call.
        TDialogScript::Push(mrOk);
        form->Drucken1Click();
        return PdfPages(path);
    }

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    void init()
    {
        form = NewTestWindow();
    }

    // Runs after each row. An answer still pending means that a command asked less than the test
    // expected, and it would otherwise be taken by a dialog of the next test.
    void cleanup()
    {
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
    }

    void printsEveryPageWithInk_data()
    {
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("pages");
        QTest::newRow("all pages") << 1 << 0 << 0 << 2;
        // Copies are written out as repeated pages: two pages twice make 4.
        QTest::newRow("two copies") << 2 << 0 << 0 << 4;
        QTest::newRow("second page only") << 1 << 2 << 2 << 1;
    }

    void printsEveryPageWithInk()
    {
        QFETCH(int, copies);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, pages);
        TwoPageDiagram();
        // The name carries the row's values, such as print-1-2.pdf for the second page only, so no
        // row counts the pages of another's file.
        QCOMPARE(PrintToPdf(QString("print-%1-%2.pdf").arg(copies).arg(from), copies, from, to), pages);
    }

    // The preview shows the pages that printing gives, no more and no fewer.
    void previewShowsThePrintedPages_data()
    {
        QTest::addColumn<bool>("diagram");
        QTest::addColumn<int>("copies");
        QTest::addColumn<int>("from");
        QTest::newRow("two pages") << true << 1 << 0;
        QTest::newRow("second page only") << true << 1 << 2;
        QTest::newRow("two copies") << true << 2 << 0;
        QTest::newRow("empty document") << false << 1 << 0;
    }

    void previewShowsThePrintedPages()
    {
        QFETCH(bool, diagram);
        QFETCH(int, copies);
        QFETCH(int, from);
        if (diagram)
            TwoPageDiagram();
        // The same number serves as first and last page, so 2 prints page 2 alone and 0 prints
        // all. Printing first also leaves copies and range set for the preview.
        const int printed = PrintToPdf(QStringLiteral("preview.pdf"), copies, from, from);
        // Removes the print dialog from the log, so that the single entry expected below is the
        // preview's.
        TDialogScript::Clear();
        TDialogScript::Push(mrOk);
        form->findChild<TPrintPreview *>()->Seitenansicht1Click();
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QCOMPARE(TDialogScript::Log().back().caption, QStringLiteral("Seitenansicht"));
        // The log entry's text is the number of pages shown. An empty document must show none,
        // whatever the printed file contains.
        QCOMPARE(TDialogScript::Log().back().text.toInt(), diagram ? printed : 0);
    }

    // Regression: the preview drew a box that crosses a page's edge beyond
    // the printable area of the page after it, into its margin and past
    // the paper. Each page shows only what lies within it.
    void pagesShowOnlyTheirOwnPart()
    {
        SKIP_WITHOUT_TOOL("pdftoppm");
        // Margins of 20 mm leave 170 mm of the page's width, so a box starting at 160 with this
        // long text crosses the edge. Pure green keeps its value when red and blue change places.
        AddBox(*form, u"Über die Seitenkante hinaus", 160, 20).fillcolor = 0x00FF00;
        const QString path = env->Path("kante.pdf");
        form->printer->setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
        QCOMPARE(PrintToPdf("kante.pdf"), 2);
        // The page after the edge, at 50 dpi: its left margin is white; the
        // box starts at the printable area's edge, 20 mm in.
        QProcess render;
        // Only page 2 is rendered, and -singlefile keeps the page number out of the name, so the
        // result is kante.png.
        render.start(QStringLiteral("pdftoppm"), {"-png", "-r", "50", "-f", "2", "-l", "2", "-singlefile", path,
                                                  env->Path("kante")});
        QVERIFY(render.waitForFinished());
        const QImage page(env->Path("kante.png"));
        QVERIFY(!page.isNull());
        // The box starts at 20 below a margin of 20, so 42 mm is 2 mm inside it. At 50 dpi that is
        // 42 / 25.4 * 50 = 82.7, row 82.
        const int row = int(42.0 / 25.4 * 50);
        // Stops at 19 mm, columns 0 to 36, so that a smoothed edge at 20 mm does not count as ink
        // in the margin.
        for (int x = 0; x < int(19.0 / 25.4 * 50); ++x)
            QVERIFY2(qGray(page.pixel(x, row)) == 255, qPrintable(QString::number(x)));
        QCOMPARE(QColor(page.pixel(int(22.0 / 25.4 * 50), row)), QColor(0, 255, 0));
    }

    void printJobIsNamedAfterTheProject()
    {
        // Cancelling is enough here, since the job name is set even when nothing is printed.
        TDialogScript::Push(TDialogScript::Cancel{});
        form->Drucken1Click();
        QCOMPARE(form->printer->docName(), QStringLiteral("unbenannt.odx"));
        form->afilename = env->Path("plan.odx");
        AddBox(*form, u"Box", 10, 10);
        PrintToPdf("titled.pdf");
        // The name is the file's alone, without its folder.
        QCOMPARE(form->printer->docName(), QStringLiteral("plan.odx"));
        QFile pdf(env->Path("titled.pdf"));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // The title is stored as big-endian UTF-16 after a byte order mark, so "p" becomes 00 70.
        // The high bytes are appended as arrays of length one, because a zero byte in a C string
        // would end it.
        QByteArray title("/Title (\xfe\xff");
        for (const QChar c : QStringLiteral("plan.odx"))
            title += QByteArray(1, char(c.unicode() >> 8)) + char(c.unicode() & 0xff);
        QVERIFY(pdf.readAll().contains(title));
    }

    void pdfNameFollowsTheProject()
    {
        form->printer->setOutputFormat(QPrinter::PdfFormat);
        // With no output name set, the command derives one from the project, even if the dialog is
        // then cancelled.
        form->printer->setOutputFileName(QString());
        form->afilename = env->Path("plan.odx");
        TDialogScript::Push(TDialogScript::Cancel{});
        form->Drucken1Click();
        QCOMPARE(form->printer->outputFileName(), env->Path("plan.pdf"));
        // A name that is already set must survive the next call and not be replaced by the
        // project's.
        form->printer->setOutputFileName(env->Path("eigene.pdf"));
        TDialogScript::Push(TDialogScript::Cancel{});
        form->Drucken1Click();
        QCOMPARE(form->printer->outputFileName(), env->Path("eigene.pdf"));
    }

    void emptyPagesAreLeftOut()
    {
        AddBox(*form, u"oben links", 10, 10);
        // On A4 portrait, 297 mm high, this box lies one page to the right and one page down. The
        // diagram spans two by two pages, of which only two have content.
        AddBox(*form, u"unten rechts", 260, 400);
        QCOMPARE(PrintToPdf("diagonal.pdf"), 2);
    }

    void cancelledPrintDialogPrintsNothing()
    {
        TwoPageDiagram();
        // The folder is shared by the whole run, so this name must not be used by another test;
        // otherwise its file would fail the check below.
        const QString path = env->Path("never.pdf");
        form->printer->setOutputFormat(QPrinter::PdfFormat);
        form->printer->setOutputFileName(path);
        TDialogScript::Push(TDialogScript::Cancel{});
        form->Drucken1Click();
        QVERIFY(!QFile::exists(path));
    }

    // Without a printer Windows' dialogs did not even open, and Drucken did
    // nothing at all: the user is told and offered the PDF export.
    void noPrinterOffersThePdfExport_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("exports");
        QTest::newRow("Drucken, yes") << "print" << true;
        QTest::newRow("Drucken, no") << "print" << false;
        QTest::newRow("Drucker einrichten, yes") << "setup" << true;
    }

    void noPrinterOffersThePdfExport()
    {
        QFETCH(QString, command);
        QFETCH(bool, exports);
        TwoPageDiagram();
        SetPrinterInstalledForTest(false);
        TDialogScript::Clear();
        TDialogScript::Push(exports ? mrYes : mrNo);
        // Saying yes leads to a second dialog, which asks for the file. The name is given without
        // an ending, and .pdf is expected to be added.
        if (exports)
            TDialogScript::Push(env->Path("ohne-drucker"));
        command == "print" ? form->Drucken1Click() : form->Druckereinrichten1Click();
        // Reset before the first check, because a failing check returns at once and would leave
        // the later tests without a printer.
        SetPrinterInstalledForTest(std::nullopt);
        QVERIFY(TDialogScript::Log().front().text.startsWith("Es ist kein Drucker eingerichtet."));
        QCOMPARE(TDialogScript::Log().size(), exports ? std::size_t(2) : std::size_t(1));
        QCOMPARE(QFile::exists(env->Path("ohne-drucker.pdf")), exports);
        // The rows share this file name. Left behind, the file would make the row that answers no
        // find a PDF.
        QFile::remove(env->Path("ohne-drucker.pdf"));
    }

    // A file may hold any double as a coordinate. Whatever it holds, opening,
    // painting, hit testing, printing and exporting are defined (the
    // sanitizer build stops at any overflow) and the file is left alone.
    void extremeCoordinatesAreDefined_data()
    {
        QTest::addColumn<double>("value");
        QTest::newRow("zero") << 0.0;
        QTest::newRow("1e12") << 1e12;
        QTest::newRow("-1e12") << -1e12;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("+inf") << std::numeric_limits<double>::infinity();
        QTest::newRow("-inf") << -std::numeric_limits<double>::infinity();
        QTest::newRow("largest double") << std::numeric_limits<double>::max();
        QTest::newRow("lowest double") << std::numeric_limits<double>::lowest();
    }

    void extremeCoordinatesAreDefined()
    {
        QFETCH(double, value);
        AddBox(*form, u"fern", value, value);
        AddBox(*form, u"nah", 20, 20);
        // Here the width is extreme as well, so the right edge is a sum of two extreme values.
        AddBox(*form, u"quer", value, 30).width = value;
        AddLink(*form, 0, 1, 3);
        AddLink(*form, 1, 2, 3);
        const QString path = env->Path("extreme.odx");
        const std::string bytes = DocumentBytes(*form);
        WriteBytes(path, bytes);

        auto opened = NewTestWindow();
        QVERIFY(opened->OpenFileWithName(path));
        // Goes through both a small and a large zoom and ends at 100, the zoom at which the mouse
        // steps below run.
        for (const int zoom : {10, 1000, 100})
            opened->ZoomEd->SetValue(zoom);
        for (const QPoint at : {QPoint(5, 5), QPoint(60, 60), QPoint(300, 200)}) {
            opened->PaintBox1MouseDown(Qt::LeftButton, at.x(), at.y());
            opened->PaintBox1MouseMove(at.x() + 40, at.y() + 30);
            opened->PaintBox1MouseUp(Qt::LeftButton, at.x() + 40, at.y() + 30);
        }
        // PrintToPdf works on the member, so the opened window takes its place. The first window
        // is destroyed when the test returns.
        std::swap(form, opened);
        // The number of pages depends on the value, but the box at 20, 20 gives at least one.
        QVERIFY(PrintToPdf("extreme.pdf") >= 1);
        QVERIFY(form->ExportEmf(env->Path("extreme.emf")));
        // Working with the document must not write to the file it was opened from.
        QCOMPARE(ReadBytes(path), bytes);
        const double x = Box(*form, 0).x;
        // Compares the bits, because a value that is not a number is unequal even to itself.
        QVERIFY(std::memcmp(&x, &value, sizeof x) == 0);
    }

    void metafileRecords()
    {
        TwoPageDiagram();
        const QString path = env->Path("diagram.emf");
        TDialogScript::Push(path);
        form->AlsEMFDateiexportieren1Click();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray emf = file.readAll();
        const std::vector<EmfRecord> records = Records(emf);
        QVERIFY(!records.empty());

        const QByteArray &header = records.front().bytes;
        QCOMPARE(records.front().type, 1u);
        QCOMPARE(U32At(header, 40), 0x464D4520u);
        // The header states the file's length in bytes and its number of records, itself included,
        // so both are checked against what was really read.
        QCOMPARE(U32At(header, 48), std::uint32_t(emf.size()));
        QCOMPARE(U32At(header, 52), std::uint32_t(records.size()));
        QCOMPARE(records.back().type, 14u);
        // The frame (0.01 mm) spans the diagram: more than 250 mm wide.
        const int frameWidth = I32At(header, 32) - I32At(header, 24);
        // The second box starts 250 mm to the right of the first, which is 25000 units; its own
        // width adds the rest.
        QVERIFY2(frameWidth > 25000 && frameWidth < 30000, qPrintable(QString::number(frameWidth)));

        QStringList texts;
        int roundRects = 0, lines = 0;
        // Text goes by its base line, the measured ascent below the box's text top.
        const int ascent = QFontMetrics(QtFontFor(form->FontDialog1, 600, form->FontDialog1.Size())).ascent();
        for (const EmfRecord &r : records) {
            if (r.type == 22)
                QCOMPARE(U32At(r.bytes, 8), 24u); // TA_BASELINE
            if (r.type == 84) {
                texts << TextOf(r);
                // The text's base line at 40 lies below the top of the record's bounds at 12 by
                // exactly the ascent.
                QCOMPARE(I32At(r.bytes, 40) - I32At(r.bytes, 12), ascent);
            }
            // The comparisons add 0 or 1, so these are counts of records by type.
            roundRects += r.type == 44;
            lines += r.type == 54;
        }
        QCOMPARE(texts, (QStringList{"Erste", "Zweite"}));
        QCOMPARE(roundRects, 2);
        QCOMPARE(lines, 3); // the connector and the two strokes of its head
    }

    // The metafile's text of a box with tabs is what was measured: spaces
    // to the next stop of eight, never a raw tab an office program would
    // draw at its own width.
    void metafileTextHasTabsAsMeasured()
    {
        // The first tab starts at column 0 and becomes 8 spaces. The word's 10 letters lead to
        // column 18, so the second tab takes 6 spaces to reach 24.
        AddBox(*form, u"\tUnterpunkt\tx", 10, 20);
        const QString path = env->Path("tab.emf");
        QVERIFY(form->ExportEmf(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QStringList texts;
        for (const EmfRecord &r : Records(file.readAll()))
            if (r.type == 84)
                texts << TextOf(r);
        QCOMPARE(texts, QStringList{QString(8, ' ') + "Unterpunkt" + QString(6, ' ') + "x"});
    }

    void emptyDocumentGivesEmptyMetafile()
    {
        const QString path = env->Path("empty.emf");
        QVERIFY(form->ExportEmf(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const std::vector<EmfRecord> records = Records(file.readAll());
        // Also catches a file whose sizes do not add up, for which the list would be empty and the
        // loop below would check nothing.
        QVERIFY(records.size() >= 2);
        for (const EmfRecord &r : records)
            QVERIFY(r.type != 44 && r.type != 84 && r.type != 54);
    }

    void metafileWriteErrorIsReported()
    {
        AddBox(*form, u"a");
        // Answers the error message, which the failed export shows before it returns false.
        TDialogScript::Push(mrOk);
        QVERIFY(!form->ExportEmf(env->Path("missing/folder/x.emf")));
        // The message names the file without its folder; the text after the colon is left open, as
        // the reason can vary by system.
        QVERIFY(TDialogScript::Log().at(0).text.startsWith("Die Datei \"x.emf\" konnte nicht gespeichert werden: "));
    }
};

// Fonts and windows need an application object, which this macro creates before running the tests.
QTEST_MAIN(TstOutput)
#include "tst_output.moc"
