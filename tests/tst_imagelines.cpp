// Lines written straight into an image's pixels: level and upright ones
// exactly as Qt's smoothing fills them, slanted ones where and as dark as
// Qt's stroke, and nothing outside the visible part or the painter's clip.
#include "TImageLines.h"

#include <QPainter>
#include <QTest>

#include <cmath>
#include <random>

namespace {

// Fully opaque. The red, green and blue parts differ, so swapped channels would show in the
// comparison.
constexpr QRgb kInk = 0xff204080;

// A background of random colours, so that every blend shows.
QImage Speckled(QImage::Format format, unsigned seed)
{
    // The alpha byte is forced to 0xff below, which makes the same numbers valid in the
    // premultiplied format too.
    QImage image(80, 60, format);
    // This generator yields the same sequence for a given seed everywhere, so a failing seed can
    // be run again.
    std::mt19937 random(seed);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, 0xff000000u | (random() & 0xffffffu));
    return image;
}

// Qt's own smoothed line from pixel centre to pixel centre: a level or
// upright one as the rectangle it covers, as the canvas drew it before.
void QtLine(QImage &image, const QRect &clip, const QLine &line)
{
    QPainter painter(&image);
    painter.setClipRect(clip);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel is added to reach the centres, so the two end pixels of a straight line are
    // only half covered.
    const QPointF from(line.x1() + 0.5, line.y1() + 0.5), to(line.x2() + 0.5, line.y2() + 0.5);
    if (line.y1() == line.y2()) {
        // From (5,20) to (60,20) the rectangle spans x 5.5 to 60.5 and y 20 to 21: pixels 5 and 60
        // get half the ink, 6 to 59 all of it. normalized() turns the negative width of a leftward
        // line round.
        painter.fillRect(QRectF(QPointF(from.x(), line.y1()), QPointF(to.x(), line.y1() + 1)).normalized(), QColor(kInk));
    } else if (line.x1() == line.x2()) {
        painter.fillRect(QRectF(QPointF(line.x1(), from.y()), QPointF(line.x1() + 1, to.y())).normalized(), QColor(kInk));
    } else {
        QPen pen{QColor(kInk)};
        // QPen's default square cap would carry the line half a pen width past each centre.
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(from, to);
    }
}

// The QVERIFY in here leaves only this helper. The slot is marked as failed, but its caller runs
// on and compares an image without the line.
void DirectLine(QImage &image, const QRect &bounds, const QRect &clip, const QLine &line)
{
    QPainter painter(&image);
    painter.setClipRect(clip);
    std::optional<TImageLines> lines = TImageLines::On(painter, bounds);
    QVERIFY(lines);
    lines->Line(line.x1(), line.y1(), line.x2(), line.y2(), kInk);
}

// How much darker than `before` the image got, summed over its pixels.
double Ink(const QImage &image, const QImage &before)
{
    // The difference is taken without its sign, so a pixel that got lighter would count as ink
    // too.
    double ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += std::abs(qGray(image.pixel(x, y)) - qGray(before.pixel(x, y)));
    return ink;
}

} // namespace

// The checks loosen with what can be promised: level and upright lines must match Qt's pixels
// exactly, slanted ones in place and in total ink, and lines that leave the visible part must put
// nothing outside it. The last slot checks when On refuses a painter.
class TestImageLines : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void straightLinesAreQtsPixels_data()
    {
        QTest::addColumn<QLine>("line");
        QTest::addColumn<QRect>("bounds");
        // inner covers x 10 to 59 and y 8 to 47, which the rows below are placed against.
        const QRect all(0, 0, 80, 60), inner(10, 8, 50, 40);
        QTest::newRow("rightwards") << QLine(5, 20, 60, 20) << all;
        QTest::newRow("leftwards") << QLine(60, 21, 5, 21) << all;
        QTest::newRow("downwards") << QLine(30, 3, 30, 55) << all;
        QTest::newRow("upwards") << QLine(31, 55, 31, 3) << all;
        QTest::newRow("one pixel long") << QLine(12, 10, 13, 10) << all;
        QTest::newRow("one pixel high") << QLine(12, 10, 12, 11) << all;
        // Start and end share one centre, so the rectangle has no width and the image must stay as
        // it was.
        QTest::newRow("no length") << QLine(12, 10, 12, 10) << all;
        QTest::newRow("on the edges") << QLine(0, 0, 79, 0) << all;
        QTest::newRow("far beyond the image") << QLine(-50000, 15, 50000, 15) << all;
        QTest::newRow("through the visible part") << QLine(0, 20, 79, 20) << inner;
        QTest::newRow("ending on its border") << QLine(10, 8, 59, 8) << inner;
        // Column 9 lies just left of inner, so nothing may be drawn; column 59 in the next row is
        // the last one inside.
        QTest::newRow("upright beside it") << QLine(9, 0, 9, 59) << inner;
        QTest::newRow("upright through it") << QLine(59, 0, 59, 59) << inner;
    }

    void straightLinesAreQtsPixels()
    {
        QFETCH(QLine, line);
        QFETCH(QRect, bounds);
        // Both formats hold 32 bits per pixel but reach different blending code in Qt, so each is
        // compared with its own reference.
        for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied}) {
            for (const unsigned seed : {1u, 2u, 3u}) {
                // The painter's clip cuts the visible part again.
                const QRect clip = bounds.adjusted(2, 0, 0, -3);
                QImage expected = Speckled(format, seed), drawn = expected;
                // Qt's painter knows no separate bounds, so it gets the intersection as its clip,
                // while DirectLine gets both rectangles and has to intersect them itself.
                QtLine(expected, bounds & clip, line);
                DirectLine(drawn, bounds, clip, line);
                QCOMPARE(drawn, expected);
            }
        }
    }

    void slantedLinesInkWhereQtDoes_data()
    {
        QTest::addColumn<QLine>("line");
        QTest::newRow("nearly level") << QLine(5, 10, 75, 14);
        QTest::newRow("nearly upright, upwards") << QLine(40, 57, 44, 2);
        QTest::newRow("at 45 degrees") << QLine(5, 5, 55, 55);
        QTest::newRow("steep, leftwards") << QLine(70, 5, 50, 55);
        QTest::newRow("short") << QLine(20, 20, 23, 22);
        // The slope is exactly 0.75, so the line enters at the corner (0,0) and ends at (40,30).
        // Only about a thousandth of it is visible, and an error built up over the 40000 columns
        // before would show as a shift.
        QTest::newRow("from far off") << QLine(-40000, -30000, 40, 30);
    }

    void slantedLinesInkWhereQtDoes()
    {
        QFETCH(QLine, line);
        const QRect all(0, 0, 80, 60);
        QImage blank(80, 60, QImage::Format_RGB32);
        blank.fill(Qt::white);
        QImage stroked = blank, drawn = blank;
        QtLine(stroked, all, line);
        DirectLine(drawn, all, all, line);
        // Every pixel changed lies at most a pixel from one Qt changes.
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                if (drawn.pixel(x, y) == blank.pixel(x, y))
                    continue;
                // Looks through the pixel and its eight neighbours. all.contains() comes first in
                // the condition, so pixel() is not asked for a position outside the image.
                bool near = false;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx)
                        near = near || (all.contains(x + dx, y + dy) && stroked.pixel(x + dx, y + dy) != blank.pixel(x + dx, y + dy));
                QVERIFY2(near, qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
            }
        // As much ink as Qt's, within a tenth.
        const double ours = Ink(drawn, blank), qts = Ink(stroked, blank);
        QVERIFY2(std::abs(ours - qts) <= qts / 10, qPrintable(QStringLiteral("%1 against %2").arg(ours).arg(qts)));
    }

    // The visible part is x 10 to 44 and y 10 to 39 (the canvas's bounds
    // cut by the painter's clip).
    void slantedLineStaysInTheVisiblePart_data()
    {
        QTest::addColumn<QLine>("line");
        QTest::newRow("through both sides") << QLine(-100, -70, 170, 120);
        // Crosses y = 10 at x = 28, so the drawing has to begin in the middle of the line and not
        // at its end.
        QTest::newRow("in at the top") << QLine(12, 0, 44, 20);
        QTest::newRow("out at the bottom") << QLine(10, 30, 44, 50);
        QTest::newRow("steep, in at the left") << QLine(5, 12, 15, 39);
        QTest::newRow("steep, out at the right") << QLine(40, 10, 50, 39);
        // The ends are 4000000000 pixels apart, more than an int can hold, so the slope needs
        // wider arithmetic. Within the visible columns the line runs at about y = 21.
        QTest::newRow("ends two thousand million pixels off") << QLine(-2000000000, 12, 2000000000, 30);
        QTest::newRow("steep, ends that far off") << QLine(20, -2000000000, 30, 2000000000);
    }

    void slantedLineStaysInTheVisiblePart()
    {
        QFETCH(QLine, line);
        QImage image(80, 60, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QRect bounds(10, 10, 40, 30), clip(0, 0, 45, 60);
        DirectLine(image, bounds, clip, line);
        // Taken from the two rectangles as DirectLine gets them, so the check does not depend on
        // how On combines them.
        const QRect allowed = bounds & clip;
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                    QVERIFY2(allowed.contains(x, y), qPrintable(QStringLiteral("pixel %1, %2").arg(x).arg(y)));
                    ++inked;
                }
        // Without this a line that was dropped altogether would pass.
        QVERIFY(inked > 10);
    }

    // Where the painter does more than put opaque pixels on an image, Qt draws.
    void onlyPlainImagesAreWrittenInto()
    {
        QImage image(20, 20, QImage::Format_RGB32), scaled(20, 20, QImage::Format_RGB32), narrow(20, 20, QImage::Format_RGB16);
        scaled.setDevicePixelRatio(2);
        const QRect all(0, 0, 20, 20);
        {
            QPainter painter(&image);
            // The plain painter is accepted first, so the refusals below come from the one setting
            // changed before each of them. Every setting but the last is undone again for that
            // reason.
            QVERIFY(TImageLines::On(painter, all));
            painter.scale(2, 2);
            QVERIFY(!TImageLines::On(painter, all));
            painter.resetTransform();
            painter.setOpacity(0.5);
            QVERIFY(!TImageLines::On(painter, all));
            painter.setOpacity(1);
            painter.setCompositionMode(QPainter::CompositionMode_Difference);
            QVERIFY(!TImageLines::On(painter, all));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            // Two separate squares make a clip that is no single rectangle.
            painter.setClipRegion(QRegion(0, 0, 5, 5) + QRegion(10, 10, 5, 5));
            QVERIFY(!TImageLines::On(painter, all));
        }
        // No transform is set here; the device pixel ratio of 2 alone makes the painter scale.
        QPainter onScaled(&scaled);
        QVERIFY(!TImageLines::On(onScaled, all));
        // This format holds 16 bits per pixel, so QRgb values cannot be stored in it directly.
        QPainter onNarrow(&narrow);
        QVERIFY(!TImageLines::On(onNarrow, all));
    }
};

QTEST_MAIN(TestImageLines)
#include "tst_imagelines.moc"
