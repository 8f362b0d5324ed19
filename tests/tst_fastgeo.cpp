/*
 * Checks the segment and tolerance functions of FastGEO.h against tables of inputs and expected
 * results. Each _data slot fills a table, and Qt Test runs the slot of the same name once per row.
 * segments() gets the yes/no answer and the computed point from two separate calls, so a row can
 * expect a point although the segments do not meet.
 */
#include "FastGEO.h"

#include <QLineF>
#include <QTest>

class TstFastGeo : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void segments_data()
    {
        QTest::addColumn<QLineF>("s1");
        QTest::addColumn<QLineF>("s2");
        QTest::addColumn<bool>("intersect");
        QTest::addColumn<QPointF>("point");
        QTest::newRow("crossing") << QLineF(0, 0, 2, 0) << QLineF(1, -1, 1, 1) << true << QPointF(1, 0);
        QTest::newRow("shared end point") << QLineF(0, 0, 1, 0) << QLineF(1, 0, 1, 5) << true << QPointF(1, 0);
        QTest::newRow("collinear overlapping") << QLineF(0, 0, 2, 0) << QLineF(1, 0, 3, 0) << true << QPointF(1, 0);
        QTest::newRow("collinear apart") << QLineF(0, 0, 1, 0) << QLineF(2, 0, 3, 0) << false << QPointF(2, 0);
        // The point is fixed for parallel input too: a collinear pair gives the start of the
        // second segment, (2, 0) in the row above, and a parallel pair at a distance gives its
        // end, here (2, 1).
        QTest::newRow("parallel") << QLineF(0, 0, 2, 0) << QLineF(0, 1, 2, 1) << false << QPointF(2, 1);
        QTest::newRow("lines meet outside") << QLineF(0, 0, 1, 1) << QLineF(3, 0, 3, 5) << false << QPointF(3, 3);
        QTest::newRow("second runs backwards") << QLineF(0, 0, 4, 4) << QLineF(4, 0, 0, 4) << true << QPointF(2, 2);
        QTest::newRow("touching extents only") << QLineF(0, 0, 2, 2) << QLineF(2, 0, 3, -1) << false << QPointF(1, 1);
        QTest::newRow("box edge from centre") << QLineF(50, 20, 10, 20) << QLineF(24, 10, 24, 30) << true << QPointF(24, 20);
    }

    void segments()
    {
        QFETCH(QLineF, s1);
        QFETCH(QLineF, s2);
        QFETCH(bool, intersect);
        QFETCH(QPointF, point);
        QCOMPARE(SegmentsIntersect(s1.x1(), s1.y1(), s1.x2(), s1.y2(), s2.x1(), s2.y1(), s2.x2(), s2.y2()), intersect);
        double ix = 0, iy = 0;
        SegmentIntersectionPoint(s1.x1(), s1.y1(), s1.x2(), s1.y2(), s2.x1(), s2.y1(), s2.x2(), s2.y2(), ix, iy);
        QCOMPARE(QPointF(ix, iy), point);
    }

    void tolerance_data()
    {
        QTest::addColumn<double>("a");
        QTest::addColumn<double>("b");
        QTest::addColumn<double>("epsilon");
        QTest::addColumn<bool>("equal");
        QTest::newRow("bound is inclusive") << 0.0 << 1e-12 << 1e-12 << true;
        QTest::newRow("beyond the bound") << 0.0 << 2e-12 << 1e-12 << false;
        QTest::newRow("negative side") << 1e-12 << 0.0 << 1e-12 << true;
        QTest::newRow("own epsilon") << 1.0 << 1.4 << 0.5 << true;
    }

    void tolerance()
    {
        QFETCH(double, a);
        QFETCH(double, b);
        QFETCH(double, epsilon);
        QFETCH(bool, equal);
        QCOMPARE(IsEqual(a, b, epsilon), equal);
        QCOMPARE(NotEqual(a, b, epsilon), !equal);
        // Rows with 1e-12 also go through the calls without an epsilon. A difference of 1e-12
        // counts as equal and 2e-12 does not, which pins the default between the two.
        if (epsilon == 1e-12) {
            QCOMPARE(IsEqual(a, b), equal);
            QCOMPARE(NotEqual(a, b), !equal);
        }
    }
};

QTEST_APPLESS_MAIN(TstFastGeo)
#include "tst_fastgeo.moc"
