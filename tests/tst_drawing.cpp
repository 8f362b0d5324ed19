#include "DrawnBothWays.h"
#include "RecordingCanvas.h"
#include "TestWindow.h"
#include "TPictureExport.h"

#include "TPaintBox.h"
#include "TPainterCanvas.h"
#include "TRxSpinEdit.h"

#include <QCheckBox>
#include <QPainter>
#include <QScrollBar>
#include <QTest>

#include <cmath>

namespace {

// Draws the diagram twice at 96 dpi, the second time with the sizes the
// first one measured, and returns the second drawing.
RecordingCanvas DrawTwice(TMainForm &form, double zoom = 1.0, bool printit = false, int scroll = 0)
{
    RecordingCanvas first;
    form.DrawIt(first, zoom, 1.0, 96, scroll, scroll, printit);
    RecordingCanvas second;
    form.DrawIt(second, zoom, 1.0, 96, scroll, scroll, printit);
    return second;
}

// Device pixels of exactly this colour in a run across an edge.
int Inked(const QImage &image, QPoint from, QPoint step, int count, QRgb colour)
{
    int inked = 0;
    for (int i = 0; i < count; ++i, from += step)
        inked += image.pixel(from) == colour;
    return inked;
}

double Distance(int x1, int y1, int x2, int y2)
{
    return std::hypot(x2 - x1, y2 - y1);
}

} // namespace

class TstDrawing : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TMainForm> form;

    // The sheet painted twice (the second time with measured boxes) while a
    // rubber band runs from (x1, y1) to (x2, y2).
    void PaintWithBand(int x1, int y1, int x2, int y2)
    {
        form->inselect = true;
        form->selectx = x1;
        form->selecty = y1;
        form->selectx2 = x2;
        form->selecty2 = y2;
        form->PaintBox1Paint();
        form->PaintBox1Paint();
        form->inselect = false;
    }

private Q_SLOTS:
    // Thick lines end round beyond their end point; a one-pixel line ends
    // at its end point.
    void lineEnds_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("beyond"); // pixels past x = 30 that are inked on the axis
        QTest::newRow("one pixel") << 1 << 0;
        QTest::newRow("six pixels, round") << 6 << 2;
    }

    void lineEnds()
    {
        QFETCH(int, width);
        QFETCH(int, beyond);
        QImage image(48, 24, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            TPainterCanvas canvas(painter, image.rect());
            canvas.SetPenWidth(width);
            canvas.MoveTo(10, 12);
            canvas.LineTo(30, 12);
        }
        int last = 0;
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, 12) != Qt::white)
                last = x;
        QCOMPARE(last - 30, beyond);
        // Round: the corner beside the end stays white where a square cap would ink it.
        if (width > 1)
            QCOMPARE(image.pixelColor(30 + width / 2 - 1, 12 - width / 2), QColor(Qt::white));
    }

    // A line wider than Qt takes (a metre-thick border at 1000 %) is still
    // drawn as wide as the view, not as a hairline.
    void widestPenCoversTheView()
    {
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            TPainterCanvas canvas(painter, image.rect(), TSmoothing::All);
            canvas.SetPenWidth(80000);
            canvas.MoveTo(-100, 20);
            canvas.LineTo(140, 20);
        }
        QCOMPARE(image.pixelColor(20, 0), QColor(Qt::black));
        QCOMPARE(image.pixelColor(20, 39), QColor(Qt::black));
    }

    // A long text is laid out only where it shows; its letters land where
    // the whole text's would (scrolled to its middle, the view's letters).
    void longTextShowsAsIfLaidOutWhole_data()
    {
        QTest::addColumn<int>("x");
        QTest::newRow("its start in view") << 20;
        QTest::newRow("its middle in view") << -4000;
        QTest::newRow("its end in view") << -7200;
    }

    void longTextShowsAsIfLaidOutWhole()
    {
        QFETCH(int, x);
        std::u16string text;
        while (text.size() < 1500)
            text += u"Umzug: Küche, Flur, Bäder; ";
        const auto [shown, whole] = DrawnBothWays(text, x);
        int inked = 0;
        for (int column = 0; column < shown.width(); ++column)
            inked += Inked(shown, QPoint(column, 0), QPoint(0, 1), shown.height(), qRgb(255, 255, 255)) < shown.height();
        QVERIFY(inked > 200); // letters across the picture
        QCOMPARE(shown, whole);
    }

    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    void init()
    {
        form = NewTestWindow(false);
        form->resize(800, 600);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    void cleanup()
    {
        TCanvas::SetExtentCacheEnabled(true);
        form.reset();
    }

    void transform_data()
    {
        QTest::addColumn<double>("mm");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<int>("pixel");
        QTest::newRow("-0.9 cuts to 0") << 0.0 << 0.9 << 1 << 0;
        QTest::newRow("-1.2 cuts to -1") << 0.0 << 1.2 << 1 << -1;
        QTest::newRow("50 mm at 96 dpi") << 50.0 << 1.0 << 0 << 188;
        QTest::newRow("one inch stays whole") << 25.4 << 1.0 << 0 << 96;
        QTest::newRow("offset then zoom") << 25.4 << 2.0 << -10 << 212;
    }

    void transform()
    {
        QFETCH(double, mm);
        QFETCH(double, zoom);
        QFETCH(int, scroll);
        QFETCH(int, pixel);
        QCOMPARE(TMainForm::MMtoPixel(mm, zoom, scroll, 96), pixel);
    }

    void pixelToMm()
    {
        QCOMPARE(TMainForm::PixeltoMM(96, 1, 0, 96), 25.4);
        QCOMPARE(TMainForm::PixeltoMM(0, 2, -10, 96), -10 * 25.4 / 96);
    }

    void scrollOffsets_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("offset");
        QTest::newRow("-99") << -99 << 0;
        QTest::newRow("99") << 99 << 0;
        QTest::newRow("-150") << -150 << -1;
        QTest::newRow("150") << 150 << 1;
        QTest::newRow("start") << -1000 << -10;
    }

    void scrollOffsets()
    {
        QFETCH(int, position);
        QFETCH(int, offset);
        form->HorzScrollbar->setValue(position);
        form->VertScrollbar->setValue(position);
        QCOMPARE(form->ScrollX(), offset);
        QCOMPARE(form->ScrollY(), offset);
    }

    void pointSizes_data()
    {
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("zoomed");
        QTest::newRow("10 pt at 25 % (tie to even)") << 10 << 0.25 << 2;
        QTest::newRow("9 pt at 50 %") << 9 << 0.5 << 4;
        QTest::newRow("11 pt at 50 %") << 11 << 0.5 << 6;
        QTest::newRow("8 pt at 10 %") << 8 << 0.1 << 1;
        QTest::newRow("3 pt at 10 % raised to 1") << 3 << 0.1 << 1;
        QTest::newRow("8 pt at 100 %") << 8 << 1.0 << 8;
    }

    void pointSizes()
    {
        QFETCH(int, points);
        QFETCH(double, zoom);
        QFETCH(int, zoomed);
        QCOMPARE(TMainForm::BoxPointSize(points, zoom), zoomed);
        AddBox(*form, u"Text");
        EditFont(Box(*form, 0), [&](TFont &font) { font.SetSize(points); });
        RecordingCanvas canvas = DrawTwice(*form, zoom);
        QCOMPARE(canvas.Of("text").at(0).fontPixels, int(std::round(zoomed * 96 / 72.0)));
    }

    void pageFrameCornerAtStart()
    {
        form->PaintBox1Paint();
        const QImage &bit = form->bit;
        const QRgb black = qRgb(0, 0, 0);
        QCOMPARE(bit.pixel(10, 10), black);
        QCOMPARE(bit.pixel(10, 60), black);
        QCOMPARE(bit.pixel(60, 10), black);
        QCOMPARE(bit.pixel(9, 9), qRgb(255, 255, 255));
        QCOMPARE(bit.pixel(11, 11), qRgb(255, 255, 255));

        form->ShowPaperCheck->setChecked(false);
        QCOMPARE(form->bit.pixel(10, 10), qRgb(255, 255, 255));
    }

    void emptyBoxSize()
    {
        AddBox(*form, u"");
        RecordingCanvas canvas = DrawTwice(*form);
        const auto box = canvas.Of("round").at(0);
        const int m2 = TMainForm::MMtoPixel(2 * 0.2 + 2 * 1.0, 1, 0, 96);
        QCOMPARE(box.x2 - box.x1, m2);
        QVERIFY(box.y2 - box.y1 > m2);
        QCOMPARE(Box(*form, 0).width, 2 * 0.2 + 2 * 1.0);
    }

    void borderWidths_data()
    {
        QTest::addColumn<double>("zoom");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("printit");
        QTest::addColumn<int>("width");
        QTest::newRow("plain at 100 %") << 1.0 << false << false << 1;
        QTest::newRow("selected at 100 %") << 1.0 << true << false << 2;
        QTest::newRow("selected at 10 % stays 2") << 0.1 << true << false << 2;
        QTest::newRow("plain at 10 % stays 1") << 0.1 << false << false << 1;
        QTest::newRow("selected at 500 % doubles") << 5.0 << true << false << 7;
        QTest::newRow("selected in print mode") << 5.0 << true << true << 3;
    }

    void borderWidths()
    {
        QFETCH(double, zoom);
        QFETCH(bool, selected);
        QFETCH(bool, printit);
        QFETCH(int, width);
        AddBox(*form, u"Rand").selected = selected;
        QCOMPARE(DrawTwice(*form, zoom, printit).Of("round").at(0).penWidth, width);
    }

    void dragOffsetAndPrintMode()
    {
        AddBox(*form, u"fest", 10, 10);
        AddBox(*form, u"bewegt", 40, 10).selected = 1;
        form->inmove = true;
        form->amovex = 20;
        form->amovey = -5;
        const auto moved = DrawTwice(*form).Of("round");
        const auto printed = DrawTwice(*form, 1.0, true).Of("round");
        QCOMPARE(moved[0].x1, printed[0].x1);
        QCOMPARE(moved[1].x1, printed[1].x1 + 20);
        QCOMPARE(moved[1].y1, printed[1].y1 - 5);
        QCOMPARE(Box(*form, 1).x, 40.0);
        form->inmove = false;
    }

    void laterBoxCoversEarlier()
    {
        form->ShowPaperCheck->setChecked(false);
        AddBox(*form, u"unten unten unten", 10, 10).fillcolor = 0x0000FF;
        AddBox(*form, u"oben oben oben", 15, 11).fillcolor = 0xFF0000;
        form->PaintBox1Paint();
        form->PaintBox1Paint();
        const int x = TMainForm::MMtoPixel(20, 1, -10, 96);
        const int y = TMainForm::MMtoPixel(11, 1, -10, 96) + 2;
        QCOMPARE(QColor(form->bit.pixel(x, y)), QColor(0, 0, 255));
    }

    // Regression: a replace made one text a million characters long, the
    // box 1.67 km wide, and it vanished with its connections as if its
    // position were absurd. It is drawn where it is in view, hit and
    // connected like any box, and exported; a PNG that large is refused.
    void veryLongTextStaysOnTheSheet()
    {
        form->ShowPaperCheck->setChecked(false);
        std::u16string text;
        while (text.size() < 1'000'000)
            text += u"Abschiedsfrühstück ";
        AddBox(*form, text, 10, 10).fillcolor = 0x00FF00;
        AddBox(*form, u"Ziel", 20, 60);
        form->PaintBox1Paint();
        QVERIFY2(Box(*form, 0).width > 1e6, qPrintable(QString::number(Box(*form, 0).width)));
        const QRect box = TMainForm::BoxPixels(Box(*form, 0), form->Zoom(), form->ScrollX(), form->ScrollY(), form->gdpi);
        const int right = form->PaintBox1->width() - 3;
        // Its fill and both edges run across the whole view.
        QVERIFY(Inked(form->bit, QPoint(right, box.top()), QPoint(0, 1), box.height(), qRgb(0, 255, 0)) > 0);
        QVERIFY(Inked(form->bit, QPoint(right, box.top()), QPoint(0, 1), box.height(), qRgb(0, 0, 0)) >= 2);
        QTest::mouseClick(form->PaintBox1, Qt::LeftButton, {}, QPoint(right, box.center().y()));
        QCOMPARE(Selection(*form), QStringLiteral("10"));
        form->ConnectSelectionTo(1, 0);
        QCOMPARE(Links(*form), QStringLiteral("0-1:0"));
        form->PaintBox1Paint();
        // The connector leaves the long box's centre, far to the right, for Ziel.
        const QRect ziel = TMainForm::BoxPixels(Box(*form, 1), form->Zoom(), form->ScrollX(), form->ScrollY(), form->gdpi);
        int drawn = 0;
        for (int x = ziel.right() + 8; x < right; ++x)
            for (int dy = -1; dy <= 1; ++dy)
                drawn += form->bit.pixel(x, ziel.center().y() + dy) != qRgb(255, 255, 255);
        QVERIFY2(drawn > (right - ziel.right()) / 2, qPrintable(QString::number(drawn)));
        QVERIFY(!TPictureExport(*form).Svg(env->Path("lang.svg")));
        QVERIFY(ReadBytes(env->Path("lang.svg")).find("Abschiedsfr") != std::string::npos);
        const auto png = TPictureExport(*form).Png(env->Path("lang.png"), 72);
        QVERIFY(png && png->contains("zu groß"));
    }

    void boxHidesPageFrame()
    {
        AddBox(*form, u"über dem Rahmen", -5, 20).fillcolor = 0x00FF00;
        form->PaintBox1Paint();
        form->PaintBox1Paint();
        const int y = TMainForm::MMtoPixel(20, 1, -10, 96) + 3;
        QCOMPARE(QColor(form->bit.pixel(10, y)), QColor(0, 255, 0));
    }

    void rubberBandAboveTheBoxes()
    {
        AddBox(*form, u"Box", 10, 10).fillcolor = 0x00FF00;
        PaintWithBand(200, 200, 20, 20);
        const int boxY = TMainForm::MMtoPixel(10, 1, -10, 96) + 3;
        QVERIFY(QColor(form->bit.pixel(20, boxY)) != QColor(0, 255, 0));
    }

    // Box A right of box B on one line, arrowhead at B.
    void arrowHeadTipAndStrokes()
    {
        AddBox(*form, u"B", 10, 20);
        AddBox(*form, u"A", 60, 20);
        AddLink(*form, 1, 0, 2);
        const RecordingCanvas canvas = DrawTwice(*form);
        const auto lines = canvas.Of("line");
        QCOMPARE(lines.size(), std::size_t(3));
        const auto boxes = canvas.Of("round");
        const int bRight = TMainForm::MMtoPixel(10 + Box(*form, 0).width, 1, 0, 96);
        QCOMPARE(lines[1].x1, bRight + 4);
        QCOMPARE(lines[2].x1, bRight + 4);
        QCOMPARE(lines[1].y1, lines[0].y1);
        for (int i : {1, 2}) {
            QVERIFY(lines[i].x2 > lines[i].x1); // opening toward A
            const double length = Distance(lines[i].x1, lines[i].y1, lines[i].x2, lines[i].y2);
            // 3 mm at 96 dpi is 11.34 pixels; each end is cut to whole pixels.
            QVERIFY2(qAbs(length - 11.34) < 1.5, qPrintable(QString::number(length)));
        }
        const double angle = std::abs(std::atan2(lines[1].y2 - lines[1].y1, lines[1].x2 - lines[1].x1)
                                      - std::atan2(lines[2].y2 - lines[2].y1, lines[2].x2 - lines[2].x1));
        QVERIFY(qAbs(angle * 180 / M_PI - 60) < 6);
        Q_UNUSED(boxes);
    }

    void arrowsChooseTheEnds_data()
    {
        QTest::addColumn<int>("arrows");
        QTest::addColumn<int>("heads");
        QTest::newRow("none") << 0 << 0;
        QTest::newRow("at nr1") << 1 << 1;
        QTest::newRow("at nr2") << 2 << 1;
        QTest::newRow("both") << 3 << 2;
        QTest::newRow("unknown value") << 7 << 0;
    }

    void arrowsChooseTheEnds()
    {
        QFETCH(int, arrows);
        QFETCH(int, heads);
        AddBox(*form, u"eins", 10, 10);
        AddBox(*form, u"zwei", 60, 40);
        AddLink(*form, 0, 1, arrows);
        QCOMPARE(DrawTwice(*form).Of("line").size(), std::size_t(1 + 2 * heads));
    }

    void sameCentreDrawsNoHead()
    {
        AddBox(*form, u"x", 10, 10);
        AddBox(*form, u"x", 10, 10);
        AddLink(*form, 0, 1, 3);
        QCOMPARE(DrawTwice(*form).Of("line").size(), std::size_t(1));
    }

    void overlappingBoxesLeaveOutTheHead()
    {
        AddBox(*form, u"ein langer Text", 10, 10);
        AddBox(*form, u"k", 12, 11);
        AddLink(*form, 0, 1, 3);
        // The small box's centre lies inside the large one's rectangle: the
        // large box has no border point, the small one has.
        QCOMPARE(DrawTwice(*form).Of("line").size(), std::size_t(3));
    }

    void hiddenDrawsNothing()
    {
        AddBox(*form, u"a", 10, 10);
        AddBox(*form, u"b", 60, 10);
        AddLink(*form, 0, 1, 3);
        static_cast<TLink *>(form->links.At(0))->hidden = 1;
        QVERIFY(DrawTwice(*form).Of("line").empty());
    }

    void connectorWidthAndColour()
    {
        AddBox(*form, u"a", 10, 10);
        AddBox(*form, u"b", 60, 10);
        AddLink(*form, 0, 1, 0);
        form->ColorDialog3.Color = 0x0000FF;
        form->PfeilStarkEd->SetValue(1.0);
        const auto line = DrawTwice(*form).Of("line").at(0);
        QCOMPARE(line.penColor, 0x0000FF);
        QCOMPARE(line.penWidth, 3);
    }

    // The measured-extent cache changes no size and no pixel.
    void cachedPaintEqualsUncached()
    {
        AddBox(*form, u"Größe", 10, 10).selected = 1;
        AddBox(*form, u"", 40, 20);
        EditFont(AddBox(*form, u"kursiv und fett", 20, 40), [](TFont &font) { font.Style = fsBold | fsItalic; });
        AddLink(*form, 0, 2, 3);
        form->ZoomEd->SetValue(130);
        form->PaintBox1Paint();
        form->PaintBox1Paint();
        const QImage cached = form->bit.copy();
        const std::string sizes = DocumentBytes(*form);
        TCanvas::SetExtentCacheEnabled(false);
        form->PaintBox1Paint();
        QVERIFY(form->bit == cached);
        QVERIFY(DocumentBytes(*form) == sizes);
    }

    // The sheet is smoothed: a slanted connector has shades between its
    // colour and the paper, where an aliased line has none.
    void slantedConnectorIsSmoothed()
    {
        AddBox(*form, u"oben", 10, 10);
        AddBox(*form, u"unten", 60, 45);
        AddLink(*form, 0, 1, 0);
        form->PaintBox1Paint();
        const QImage image = form->bit.convertToFormat(QImage::Format_RGB32);
        int shades = 0;
        for (int y = TMainForm::MMtoPixel(25, 1, -10, 96); y < TMainForm::MMtoPixel(40, 1, -10, 96); ++y)
            for (int x = TMainForm::MMtoPixel(25, 1, -10, 96); x < TMainForm::MMtoPixel(55, 1, -10, 96); ++x)
                shades += qGray(image.pixel(x, y)) > 40 && qGray(image.pixel(x, y)) < 215;
        QVERIFY2(shades > 10, qPrintable(QString::number(shades)));
    }

    // A smoothed box covers the pixels of the plain one but for the soft
    // edge of its corners: outside the corner squares both are identical
    // (straight edges crisp), inside them the smoothed one has shades.
    void smoothedBoxKeepsItsPixels_data()
    {
        QTest::addColumn<int>("penWidth");
        QTest::addColumn<int>("rounding");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QRect>("box"); // x1, y1 and the exclusive x2, y2 as size
        QTest::newRow("one pixel, usual") << 1 << 12 << true << QRect(10, 10, 60, 24);
        QTest::newRow("two pixels, selected") << 2 << 12 << true << QRect(10, 10, 60, 24);
        QTest::newRow("three pixels") << 3 << 12 << true << QRect(11, 9, 57, 25);
        QTest::newRow("thick, small rounding") << 6 << 4 << true << QRect(12, 12, 50, 20);
        QTest::newRow("rounding clamped to the box") << 2 << 80 << true << QRect(10, 10, 60, 24);
        QTest::newRow("no rounding") << 2 << 0 << true << QRect(10, 10, 60, 24);
        QTest::newRow("not filled") << 3 << 12 << false << QRect(10, 10, 60, 24);
        QTest::newRow("too small for its corners") << 6 << 12 << true << QRect(20, 20, 8, 8);
    }

    void smoothedBoxKeepsItsPixels()
    {
        QFETCH(int, penWidth);
        QFETCH(int, rounding);
        QFETCH(bool, filled);
        QFETCH(QRect, box);
        const auto draw = [&](TSmoothing smoothing) {
            QImage image(90, 50, QImage::Format_RGB32);
            image.fill(Qt::white);
            QPainter painter(&image);
            TPainterCanvas canvas(painter, image.rect(), smoothing);
            canvas.SetPenWidth(penWidth);
            canvas.SetPenColor(0x000080);
            canvas.SetBrushColor(0x40C0FF);
            canvas.SetBrushStyle(filled ? TBrushStyle::Solid : TBrushStyle::Clear);
            canvas.RoundRect(box.x(), box.y(), box.x() + box.width(), box.y() + box.height(), rounding, rounding);
            return image;
        };
        const QImage plain = draw(TSmoothing::None);
        const QImage smooth = draw(TSmoothing::All);
        // The bend of a corner, pen included, lies within this many pixels
        // of the box's outer corner; a centred pen reaches half its width out.
        const auto bend = [&](int side) {
            const double radius = std::min(rounding / 2.0, (side - 1) / 2.0);
            return std::max(penWidth, int(std::ceil(radius + penWidth / 2.0)));
        };
        const int bendX = bend(box.width()), bendY = bend(box.height());
        const int out = (penWidth - 1) / 2, in = penWidth - 1 - out;
        const QRect outer = box.adjusted(-out, -out, in, in);
        int shades = 0;
        for (int y = 0; y < plain.height(); ++y)
            for (int x = 0; x < plain.width(); ++x) {
                const bool inCorner = (x < outer.left() + bendX || x > outer.right() - bendX)
                                   && (y < outer.top() + bendY || y > outer.bottom() - bendY);
                const QRgb p = plain.pixel(x, y), s = smooth.pixel(x, y);
                if (!inCorner)
                    QVERIFY2(p == s, qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
                shades += p != s;
            }
        if (rounding > 0)
            QVERIFY(shades > 0);
    }

    // Regression: at 1.5 (and 1.25, 1.75) a box's left and top edges were
    // one device pixel wide and its right and bottom edges two. Every edge
    // is now the pen's width in whole device pixels, the same on all four
    // sides, and so are frames and straight connectors.
    void edgesAreEquallyWideAtEveryScale_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<int>("penWidth");
        QTest::addColumn<int>("rounding");
        QTest::addColumn<QRect>("box");
        for (const qreal scale : {1.0, 1.25, 1.5, 1.75, 2.0}) {
            const auto row = [&](const char *name) {
                return &QTest::addRow("%s at %g", name, scale);
            };
            *row("usual box") << scale << 1 << 8 << QRect(10, 10, 61, 23);
            *row("selected box") << scale << 2 << 8 << QRect(11, 13, 60, 24);
            *row("thick border") << scale << 3 << 0 << QRect(13, 11, 57, 25);
            *row("frame") << scale << 1 << -1 << QRect(9, 7, 70, 30);
        }
    }

    void edgesAreEquallyWideAtEveryScale()
    {
        QFETCH(qreal, scale);
        QFETCH(int, penWidth);
        QFETCH(int, rounding);
        QFETCH(QRect, box);
        const QRgb ink = qRgb(0, 0, 0x80);
        QImage image(QSize(95, 60) * scale, QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            TPainterCanvas canvas(painter, QRect(0, 0, 95, 60), TSmoothing::All);
            canvas.SetPenWidth(penWidth);
            canvas.SetPenColor(0x800000); // red and blue as the classic colour value has them
            canvas.SetBrushColor(0xC0FF40);
            const int x2 = box.x() + box.width(), y2 = box.y() + box.height();
            if (rounding < 0)
                canvas.Rectangle(box.x(), box.y(), x2, y2);
            else
                canvas.RoundRect(box.x(), box.y(), x2, y2, rounding, rounding);
            // Connectors below and beside the box, straight both ways.
            canvas.MoveTo(0, 50);
            canvas.LineTo(85, 50);
            canvas.MoveTo(88, 0);
            canvas.LineTo(88, 55);
        }
        const int wide = std::max(1, int(std::lround(penWidth * scale)));
        const QPoint centre = (QPointF(box.center()) * scale).toPoint();
        const int down = int((box.height() / 2 + 5) * scale), right = int((box.width() / 2 + 5) * scale);
        const int edges[] = {
            Inked(image, QPoint(centre.x(), 0), QPoint(0, 1), centre.y(), ink),
            Inked(image, centre, QPoint(0, 1), down, ink),
            Inked(image, QPoint(0, centre.y()), QPoint(1, 0), centre.x(), ink),
            Inked(image, centre, QPoint(1, 0), right, ink),
        };
        for (const int edge : edges)
            QCOMPARE(edge, wide);
        QCOMPARE(Inked(image, QPoint(int(30 * scale), int(45 * scale)), QPoint(0, 1), int(10 * scale), ink), wide);
        QCOMPARE(Inked(image, QPoint(int(83 * scale), int(40 * scale)), QPoint(1, 0), int(10 * scale), ink), wide);
    }

    // A smoothed straight connector is filled as the rectangle it covers:
    // pixel for pixel the line Qt would stroke with a flat-ended pen.
    void straightConnectorInksWhatItsLineWould_data()
    {
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QLine>("line");
        for (const qreal scale : {1.0, 1.25, 1.5, 2.0, 3.0}) {
            const auto row = [&](const char *name) { return &QTest::addRow("%s at %g", name, scale); };
            *row("rightwards") << scale << QLine(5, 20, 60, 20);
            *row("leftwards") << scale << QLine(60, 21, 5, 21);
            *row("downwards") << scale << QLine(30, 3, 30, 35);
            *row("upwards") << scale << QLine(31, 35, 31, 3);
            *row("one pixel") << scale << QLine(12, 10, 13, 10);
            *row("no length") << scale << QLine(12, 10, 12, 10);
            *row("far beyond the view") << scale << QLine(-50000, 15, 50000, 15);
            *row("on the border") << scale << QLine(0, 0, 70, 0);
        }
    }

    void straightConnectorInksWhatItsLineWould()
    {
        QFETCH(qreal, scale);
        QFETCH(QLine, line);
        const QColor ink(0x40, 0x20, 0x80);
        const auto blank = [&] {
            QImage image(QSize(70, 40) * scale, QImage::Format_RGB32);
            image.setDevicePixelRatio(scale);
            image.fill(Qt::white);
            return image;
        };
        QImage drawn = blank();
        {
            QPainter painter(&drawn);
            TPainterCanvas canvas(painter, QRect(0, 0, 70, 40), TSmoothing::All);
            canvas.SetPenColor(0x802040);
            canvas.MoveTo(line.x1(), line.y1());
            canvas.LineTo(line.x2(), line.y2());
        }
        // The line as Qt strokes it, in device pixels: across the line the
        // pen covers whole pixels, along it it runs from centre to centre.
        // A line of no length inks nothing, as a classic pen's does (Qt
        // would set a pixel beside it).
        QImage stroked = blank();
        if (line.p1() != line.p2()) {
            QPainter painter(&stroked);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setWorldTransform(QTransform::fromScale(1 / scale, 1 / scale));
            const int w = std::max(1, int(std::lround(scale)));
            QPen pen(ink, w);
            pen.setCapStyle(Qt::FlatCap);
            painter.setPen(pen);
            const auto across = [&](int logical) { return std::lround(logical * scale) - (w - 1) / 2 + w / 2.0; };
            const auto along = [&](int logical) { return (logical + 0.5) * scale; };
            if (line.y1() == line.y2())
                painter.drawLine(QPointF(along(line.x1()), across(line.y1())), QPointF(along(line.x2()), across(line.y1())));
            else
                painter.drawLine(QPointF(across(line.x1()), along(line.y1())), QPointF(across(line.x1()), along(line.y2())));
        }
        QCOMPARE(drawn, stroked);
    }

    // Regression: at 10 % a selected box of 8-point text became a blob
    // ten pixels wide, and a box of one pixel was not drawn at all: an
    // outline with no room inside is the area its pen covers.
    void outlineThinnerThanItsPen_data()
    {
        QTest::addColumn<int>("penWidth");
        QTest::addColumn<QRect>("box");
        QTest::addColumn<QRect>("inked");
        QTest::newRow("selected box at 10 %") << 2 << QRect(20, 20, 3, 2) << QRect(20, 20, 4, 3);
        QTest::newRow("one pixel") << 1 << QRect(20, 20, 1, 1) << QRect(20, 20, 1, 1);
        QTest::newRow("flat") << 1 << QRect(20, 20, 9, 1) << QRect(20, 20, 9, 1);
        QTest::newRow("thick pen, small box") << 3 << QRect(20, 20, 4, 3) << QRect(19, 19, 6, 5);
    }

    void outlineThinnerThanItsPen()
    {
        QFETCH(int, penWidth);
        QFETCH(QRect, box);
        QFETCH(QRect, inked);
        for (const TSmoothing smoothing : {TSmoothing::None, TSmoothing::All}) {
            QImage image(50, 50, QImage::Format_RGB32);
            image.fill(Qt::white);
            {
                QPainter painter(&image);
                TPainterCanvas canvas(painter, image.rect(), smoothing);
                canvas.SetPenWidth(penWidth);
                canvas.SetPenColor(clBlack);
                canvas.SetBrushColor(0x00FF00);
                canvas.RoundRect(box.x(), box.y(), box.x() + box.width(), box.y() + box.height(), 4, 4);
            }
            QRect seen;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                        QCOMPARE(image.pixel(x, y), qRgb(0, 0, 0));
                        seen |= QRect(x, y, 1, 1);
                    }
            QCOMPARE(seen, inked);
        }
    }

    // Regression: with boxes off the view the rubber band took the line
    // colour of the last box drawn, not of the document's last box, which
    // the drawing of every box leaves behind.
    void rubberBandTakesTheLastBoxsColour()
    {
        AddBox(*form, u"sichtbar", 10, 10).linecolor = 0x0000FF;
        AddBox(*form, u"weit weg", 5000, 5000).linecolor = 0xFF0000;
        PaintWithBand(20, 200, 300, 220);
        const QImage image = form->bit.convertToFormat(QImage::Format_RGB32);
        QCOMPARE(QColor(image.pixel(20, 210)), QColor(0, 0, 255));
    }

    // On the sheet the boxes' corners are smoothed too.
    void boxCornersAreSmoothedOnTheSheet()
    {
        AddBox(*form, u"Ecke", 10, 10);
        form->PaintBox1Paint();
        const TIdee &box = Box(*form, 0);
        const int left = TMainForm::MMtoPixel(box.x, 1, -10, 96);
        const int top = TMainForm::MMtoPixel(box.y, 1, -10, 96);
        const QImage image = form->bit.convertToFormat(QImage::Format_RGB32);
        int shades = 0;
        for (int y = top - 1; y < top + 6; ++y)
            for (int x = left - 1; x < left + 6; ++x)
                shades += qGray(image.pixel(x, y)) > 40 && qGray(image.pixel(x, y)) < 215;
        QVERIFY2(shades > 2, qPrintable(QString::number(shades)));
    }

    void renderedAtDevicePixelRatio()
    {
        form->PaintBox1Paint();
        QCOMPARE(form->bit.devicePixelRatio(), form->PaintBox1->devicePixelRatioF());
        QCOMPARE(form->bit.deviceIndependentSize().toSize(), form->PaintBox1->size());
    }
};

QTEST_MAIN(TstDrawing)
#include "tst_drawing.moc"
