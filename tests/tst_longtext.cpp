// Texts of every kind at lengths Qt cannot lay out in one go (its shaping
// crashed on a label of 110 MB, its advances wrap from 2^25 pixels) are
// measured, shown and exported in pieces; where Qt can still lay them out
// whole, the pieces add up to and look like the whole.
#include "DrawnBothWays.h"
#include "TestWindow.h"

#include "QtText.h"
#include "TEmfCanvas.h"
#include "TLongText.h"
#include "TNullCanvas.h"
#include "TPaintBox.h"
#include "TPainterCanvas.h"
#include "TPictureExport.h"
#include "TSvgCanvas.h"
#include "TTextPieces.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QTest>
#include <QTextBoundaryFinder>
#include <QXmlStreamReader>

namespace {

struct TKind
{
    const char *name;
    const char16_t *start;
    const char16_t *unit; // repeated after the start
    bool rightToLeft;     // some pieces are shown right to left
    bool crashing;        // also at a length that crashed Qt (a glyph a unit)
    bool exported;        // also exported from the window in every format
};

const TKind kKinds[] = {
    {"Latin", u"", u"Abschiedsfrühstück, „Wolke“ – 12,50 € ", false, true, true},
    {"Latin without spaces", u"", u"x", false, true, false},
    {"Greek and Cyrillic", u"", u"Καλημέρα Доброе утро ", false, false, false},
    {"CJK", u"", u"漢字仮名交じり文。한국어", false, true, true},
    {"Arabic", u"", u"مرحبا بالعالم ", true, true, false},
    {"Arabic without spaces", u"", u"مرحبا", true, false, false},
    {"Hebrew with digits", u"", u"שלום 123 עולם (א) ", true, false, false},
    {"combining marks", u"", u"e\u0301a\u0308\u0323o\u0302 ", false, true, true},
    {"emoji", u"", u"\U0001F600\U0001F44D\U0001F3FD\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F1E9\U0001F1EA ", false, false, true},
    {"flags without spaces", u"", u"\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", false, false, false},
    {"mixed", u"", u"Abc 漢字 مرحبا \U0001F600 e\u0301 שלום 123 ", false, false, false},
    {"mixed in a Hebrew line", u"", u"שלום Abc 漢字 (1) مرحبا \U0001F600 e\u0301 ", true, true, true},
    {"a long Arabic run in a German line", u"Anfang: ", u"مرحبا بالعالم 12 ", true, false, true},
    {"a long German run in a Hebrew line", u"שלום: ", u"Abschied und Ankunft ", true, true, false},
};

// `start`, then `unit` again and again, `units` code units in all.
std::u16string Repeated(std::u16string_view start, std::u16string_view unit, std::size_t units)
{
    std::u16string repeats(unit);
    while (repeats.size() < 4096)
        repeats += unit;
    std::u16string text(start);
    text.reserve(units + repeats.size());
    while (text.size() < units)
        text += repeats;
    text.resize(units);
    // Not half a surrogate pair at the end.
    if (!text.empty() && QChar::isHighSurrogate(text.back()))
        text.back() = u'x';
    return text;
}

void AddKinds()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<bool>("rightToLeft");
    for (const TKind &kind : kKinds)
        QTest::newRow(kind.name) << QString::fromUtf16(kind.start) << QString::fromUtf16(kind.unit) << kind.rightToLeft;
}

// Pieces at lengths Qt still lays out whole, to compare them with the whole.
class TShortPieces
{
public:
    TShortPieces()
    {
        TLongText::wholeUnits = 1000;
        TLongText::mostPieceUnits = 300;
    }
    ~TShortPieces()
    {
        TLongText::wholeUnits = kWholeUnits;
        TLongText::mostPieceUnits = kMostPieceUnits;
    }
    TShortPieces(const TShortPieces &) = delete;
    TShortPieces &operator=(const TShortPieces &) = delete;

private:
    const std::size_t kWholeUnits = TLongText::wholeUnits;
    const std::size_t kMostPieceUnits = TLongText::mostPieceUnits;
};

// Whether anything but white lies in `area` of the picture.
bool Inked(const QImage &image, const QRect &area)
{
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                return true;
    return false;
}

// Columns of the picture with any ink.
int InkedColumns(const QImage &image)
{
    int inked = 0;
    for (int x = 0; x < image.width(); ++x) {
        bool any = false;
        for (int y = 0; y < image.height() && !any; ++y)
            any = image.pixel(x, y) != qRgb(255, 255, 255);
        inked += any;
    }
    return inked;
}

} // namespace

class TstLongText : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    // Where Qt lays a text out whole and where in pieces: by its length, and
    // by its size, for a text of huge letters would pass Qt's widest sooner.
    void longTextsAreThoseQtCannotLayOut_data()
    {
        QTest::addColumn<int>("units");
        QTest::addColumn<int>("pixels");
        QTest::addColumn<bool>("whole");
        QTest::newRow("a long line on the screen") << 65536 << 13 << true;
        QTest::newRow("a unit more") << 65537 << 13 << false;
        QTest::newRow("fifty thousand at 600 dpi") << 50000 << 83 << true;
        QTest::newRow("sixty thousand at 600 dpi") << 60000 << 83 << false;
        QTest::newRow("a word in the largest letters") << 41 << 100000 << true;
        QTest::newRow("a sentence in the largest letters") << 60 << 100000 << false;
    }
    void longTextsAreThoseQtCannotLayOut()
    {
        QFETCH(int, units);
        QFETCH(int, pixels);
        QFETCH(bool, whole);
        QCOMPARE(TLongText::LaysOutWhole(std::size_t(units), pixels), whole);
        // No piece can pass Qt's widest: 2^25 pixels, even for letters eight times as wide as high.
        QVERIFY(double(TLongText::PieceUnits(pixels)) * pixels * 8 < double(1 << 25));
    }

    // The pieces cover the text one after the other, none longer than asked
    // for, each cut between two clusters (never inside a surrogate pair,
    // nor between a letter and its accent), those of Arabic and Hebrew
    // marked as shown right to left.
    void piecesAreCutBetweenClusters_data()
    {
        AddKinds();
        QTest::newRow("one letter under many accents") << QString() << QStringLiteral("e") + QString(2000, QChar(0x0301)) << false;
    }
    void piecesAreCutBetweenClusters()
    {
        QFETCH(QString, start);
        QFETCH(QString, unit);
        QFETCH(bool, rightToLeft);
        const std::u16string text = Repeated(ToU16(start), ToU16(unit), 5000);
        const std::vector<TTextPiece> pieces = CutIntoPieces(text, 300);
        QTextBoundaryFinder clusters(QTextBoundaryFinder::Grapheme, FromU16(text));
        const bool oneCluster = unit.size() > 300;
        std::size_t at = 0;
        bool marked = false;
        for (const TTextPiece &piece : pieces) {
            QCOMPARE(piece.begin, at);
            QVERIFY(piece.size > 0 && piece.size <= 300);
            at += piece.size;
            clusters.setPosition(qsizetype(at));
            QVERIFY(!QChar::isLowSurrogate(at < text.size() ? text[at] : u'x'));
            if (!oneCluster)
                QVERIFY2(clusters.isAtBoundary(), qPrintable(QString::number(at)));
            marked = marked || piece.rightToLeft;
        }
        QCOMPARE(at, text.size());
        QCOMPARE(marked, rightToLeft);
    }

    // The pieces' widths add up to what Qt measures for the whole text.
    void piecesAddUpToTheWhole_data() { AddKinds(); }
    void piecesAddUpToTheWhole()
    {
        QFETCH(QString, start);
        QFETCH(QString, unit);
        const TShortPieces shortPieces;
        const std::u16string text = Repeated(ToU16(start), ToU16(unit), 20000);
        TNullCanvas canvas;
        canvas.SetFont(DefaultIdeeFont(96), 96, 10);
        const std::shared_ptr<const TLongText> laidOut = canvas.LongText(text);
        QVERIFY(laidOut);
        QVERIFY(laidOut->pieces.size() > 60);
        const qreal whole = QFontMetricsF(canvas.Font()).horizontalAdvance(FromU16(text));
        const qreal pieces = laidOut->width / 64.0;
        QVERIFY2(std::abs(pieces - whole) <= 1 + whole / 1000, qPrintable(QString::number(pieces - whole)));
        QCOMPARE(canvas.TextExtent(text).width(), int(std::lround(pieces)));
    }

    // Drawn in pieces, a text shows as Qt draws it whole, at its start, in
    // its middle and at its end.
    void piecesShowAsTheWhole_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("unit");
        QTest::addColumn<double>("part");
        for (const TKind &kind : kKinds)
            for (const double part : {0.0, 0.5, 1.0})
                QTest::addRow("%s at %g", kind.name, part)
                    << QString::fromUtf16(kind.start) << QString::fromUtf16(kind.unit) << part;
    }
    void piecesShowAsTheWhole()
    {
        QFETCH(QString, start);
        QFETCH(QString, unit);
        QFETCH(double, part);
        const TShortPieces shortPieces;
        const std::u16string text = Repeated(ToU16(start), ToU16(unit), 3000);
        TNullCanvas canvas;
        canvas.SetFont(DefaultIdeeFont(96), 96, 10);
        const int width = canvas.TextExtent(text).width();
        const int x = 20 - int(part * (width - 360));
        const auto [pieces, whole] = DrawnBothWays(text, x);
        QVERIFY(InkedColumns(whole) > 200);
        QCOMPARE(pieces, whole);
    }

    // Regression: a Freeplane label of 110 MB crashed the program in Qt's
    // shaping as soon as the import painted it. A box holds such a text in
    // scripts of one glyph a character: it is measured as wide as a box can
    // be, shown on the sheet, at its start and at its far end, and written
    // into SVG, EMF and PDF.
    void shapingCrashedOnAHugeLabel_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("unit");
        for (const TKind &kind : kKinds)
            if (kind.crashing)
                QTest::newRow(kind.name) << QString::fromUtf16(kind.start) << QString::fromUtf16(kind.unit);
    }
    void shapingCrashedOnAHugeLabel()
    {
        QFETCH(QString, start);
        QFETCH(QString, unit);
        // 80 million glyphs: past what Qt's glyph arrays for one layout hold.
        const std::u16string text = Repeated(ToU16(start), ToU16(unit), 80'000'000);
        const auto form = NewTestWindow();
        form->ShowPaperCheck->setChecked(false);
        // Large letters reach the widest box after a few hundred thousand
        // of them, which keeps the test quick.
        TIdee &idee = AddBox(*form, text, 10, 10);
        EditFont(idee, [](TFont &font) { font.SetSize(100); });
        form->PaintBox1Paint();
        const double widest = TMainForm::PixeltoMM((1 << 28) - 1, form->Zoom(), 0, form->gdpi);
        QVERIFY2(Box(*form, 0).width > widest, qPrintable(QString::number(Box(*form, 0).width)));
        const QRect box = TMainForm::BoxPixels(Box(*form, 0), form->Zoom(), form->ScrollX(), form->ScrollY(), form->gdpi);
        // The text inside its frame, across the view.
        QVERIFY(Inked(form->bit, QRect(box.left() + 6, box.top() + 6, form->PaintBox1->width() - box.left() - 12,
                                       box.height() - 12)));

        const TFont &font = *Box(*form, 0).font;
        // Its far end, where no sheet is scrolled to.
        QImage end(600, 200, QImage::Format_RGB32);
        end.fill(Qt::white);
        {
            QPainter painter(&end);
            TPainterCanvas canvas(painter, end.rect());
            canvas.SetTransparent(true);
            canvas.SetFont(font, form->gdpi, TMainForm::BoxPointSize(font.Size(), form->Zoom()));
            canvas.TextOut(600 - canvas.TextExtent(text).width(), 10, text);
        }
        QVERIFY(Inked(end, end.rect()));

        constexpr int kDpi = 600;
        TSvgCanvas svgCanvas(kDpi, QSize(1 << 29, 2000));
        svgCanvas.SetFont(font, kDpi, font.Size());
        svgCanvas.TextOut(10, 10, text);
        QXmlStreamReader svg(svgCanvas.Finish());
        int pieces = 0;
        while (!svg.atEnd())
            pieces += svg.readNext() == QXmlStreamReader::StartElement && svg.name() == QLatin1String("tspan");
        QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
        QVERIFY(pieces > 10);

        TEmfCanvas emfCanvas(kDpi);
        emfCanvas.SetFont(font, kDpi, font.Size());
        emfCanvas.TextOut(10, 10, text);
        QVERIFY(emfCanvas.Finish({0, 0, 1 << 28, 2000}).size() > 100'000);

        // A page shows its start, another its end.
        QByteArray pdf;
        {
            QBuffer buffer(&pdf);
            buffer.open(QIODevice::WriteOnly);
            QPdfWriter writer(&buffer);
            writer.setResolution(kDpi);
            QPainter painter(&writer);
            TPainterCanvas canvas(painter, QRect(QPoint(0, 0), QSize(writer.width(), writer.height())));
            canvas.SetTransparent(true);
            canvas.SetFont(font, kDpi, font.Size());
            canvas.TextOut(10, 10, text);
            writer.newPage();
            canvas.TextOut(writer.width() - canvas.TextExtent(text).width(), 10, text);
        }
        QVERIFY(pdf.contains("/FontFile")); // glyphs drawn
    }

    // A long label exported from the window in every format: the pieces
    // land in SVG, EMF and PDF, and a PNG that large is refused.
    void longLabelIsExported_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("unit");
        for (const TKind &kind : kKinds)
            if (kind.exported)
                QTest::newRow(kind.name) << QString::fromUtf16(kind.start) << QString::fromUtf16(kind.unit);
    }
    void longLabelIsExported()
    {
        QFETCH(QString, start);
        QFETCH(QString, unit);
        const std::u16string text = Repeated(ToU16(start), ToU16(unit), 2'000'000);
        const auto form = NewTestWindow();
        EditFont(AddBox(*form, text, 10, 10), [](TFont &font) { font.SetSize(100); });
        AddBox(*form, u"Ziel", 20, 200);
        AddLink(*form, 0, 1, 1);
        form->PaintBox1Paint();
        QVERIFY(!TPictureExport(*form).Svg(env->Path("lang.svg")));
        QXmlStreamReader svg(QByteArray::fromStdString(ReadBytes(env->Path("lang.svg"))));
        int pieces = 0;
        while (!svg.atEnd())
            pieces += svg.readNext() == QXmlStreamReader::StartElement && svg.name() == QLatin1String("tspan");
        QVERIFY2(!svg.hasError(), qPrintable(svg.errorString()));
        QVERIFY(pieces > 10);
        QVERIFY(!TPictureExport(*form).Emf(env->Path("lang.emf")));
        QVERIFY(ReadBytes(env->Path("lang.emf")).size() > 100'000);
        QVERIFY(!TPictureExport(*form).Pdf(env->Path("lang.pdf")));
        QVERIFY(ReadBytes(env->Path("lang.pdf")).find("/FontFile") != std::string::npos);
        const auto png = TPictureExport(*form).Png(env->Path("lang.png"), 72);
        QVERIFY(png && png->contains("zu groß"));
    }
};

QTEST_MAIN(TstLongText)
#include "tst_longtext.moc"
