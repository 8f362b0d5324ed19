// The sheet on a screen at twice the scale (QT_SCALE_FACTOR=2): drawn at
// the device's full resolution, every line twice as many device pixels
// wide as at scale 1, none a one-device-pixel hairline.
#include "TestWindow.h"

#include "TPaintBox.h"

#include <QApplication>
#include <QTest>

namespace {

// Device pixels in a column that are dark (a line crosses there).
int DarkRun(const QImage &image, int x, int fromY, int toY)
{
    int dark = 0;
    for (int y = fromY; y < toY; ++y)
        dark += qGray(image.pixel(x, y)) < 128;
    return dark;
}

} // namespace

class TstHiDpi : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    void linesAreTwoDevicePixelsWide()
    {
        auto form = NewTestWindow();
        QCOMPARE(form->PaintBox1->devicePixelRatioF(), 2.0);
        // Two boxes side by side, joined by a horizontal connector (the
        // offscreen screen leaves a small window at this scale).
        AddBox(*form, u"l", 2, 20);
        AddBox(*form, u"r", 30, 20);
        AddLink(*form, 0, 1, 0);
        form->PaintBox1Paint();
        const QImage &bit = form->bit;
        QCOMPARE(bit.devicePixelRatio(), 2.0);
        QCOMPARE(bit.size(), form->PaintBox1->size() * 2);

        const TIdee &left = Box(*form, 0);
        const int between = 2 * TMainForm::MMtoPixel((left.x + left.width + 30) / 2, 1, -10, 96);
        QVERIFY(between < bit.width());
        const int centre = 2 * TMainForm::MMtoPixel(left.y + left.height / 2, 1, -10, 96);
        QCOMPARE(DarkRun(bit, between, centre - 8, centre + 8), 2); // the connector
        const int top = 2 * TMainForm::MMtoPixel(left.y, 1, -10, 96);
        const int middle = 2 * TMainForm::MMtoPixel(left.x + left.width / 2, 1, -10, 96);
        QCOMPARE(DarkRun(bit, middle, top - 6, top + 6), 2); // the box's top edge
        QCOMPARE(DarkRun(bit, 2 * 100, 0, 2 * 15), 2);        // the page frame's top edge
    }
};

int main(int argc, char *argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TstHiDpi test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_hidpi.moc"
