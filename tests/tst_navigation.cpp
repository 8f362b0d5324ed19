// Finding one's way: the whole diagram in view, zoom keys, select all.
#include "TestWindow.h"

#include "TKeyPanel.h"
#include "TPaintBox.h"
#include "TRxSpinEdit.h"
#include "TViewMenu.h"

#include <QScrollBar>
#include <QTest>

class TstNavigation : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TMainForm> form;

    TViewMenu *Menu() { return form->findChild<TViewMenu *>(); }

    // Whether the box lies wholly on the sheet as it is shown now, `margin`
    // of the view's width and height away from its edges.
    bool InView(std::uint32_t i, double margin = 0)
    {
        const QRect box = TMainForm::BoxPixels(Box(*form, i), form->Zoom(), form->ScrollX(), form->ScrollY(), form->gdpi);
        const QRect view = form->PaintBox1->rect();
        const int mx = int(margin * view.width()), my = int(margin * view.height());
        return view.adjusted(mx, my, -mx, -my).contains(box);
    }

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }
    void init() { form = NewTestWindow(); }

    void cleanup()
    {
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
    }

    void wholeDiagramInView_data()
    {
        QTest::addColumn<QList<QPointF>>("boxes"); // positions in mm
        QTest::addColumn<int>("minZoom");
        QTest::addColumn<int>("maxZoom");
        QTest::addColumn<bool>("allInView");
        QTest::newRow("one box") << QList<QPointF>{{40, 30}} << 200 << 1000 << true;
        QTest::newRow("far apart") << QList<QPointF>{{-50, 0}, {600, 400}} << 10 << 99 << true;
        QTest::newRow("beyond the zoom's limit") << QList<QPointF>{{0, 0}, {9000, 9000}} << 10 << 10 << false;
        QTest::newRow("empty document") << QList<QPointF>{} << 100 << 100 << true;
    }

    void wholeDiagramInView()
    {
        QFETCH(QList<QPointF>, boxes);
        QFETCH(int, minZoom);
        QFETCH(int, maxZoom);
        QFETCH(bool, allInView);
        for (const QPointF &at : boxes)
            AddBox(*form, u"Kasten", at.x(), at.y());
        form->PaintBox1Paint();
        form->HorzScrollbar->setValue(50000);
        Menu()->GanzesDiagrammzeigen1->trigger();
        QVERIFY2(form->ZoomEd->Value() >= minZoom && form->ZoomEd->Value() <= maxZoom,
                 qPrintable(QString::number(form->ZoomEd->Value())));
        // Regression: the boxes touched the view's edges; now about 5 %
        // of the view is left free on each side.
        for (std::uint32_t i = 0; i < form->ideen.Count(); ++i)
            QCOMPARE(InView(i, allInView ? 0.045 : 0), allInView || i == 0);
        if (boxes.isEmpty()) {
            QCOMPARE(form->HorzScrollbar->value(), -1000);
            QCOMPARE(form->VertScrollbar->value(), -1000);
        }
        QVERIFY(!form->changed);
    }

    // Many boxes are looked at on several threads: the view fitted to them
    // is the one fitted to their two outermost boxes alone, wherever those
    // lie among them (the two ranges of 22,500 boxes meet at 22,500).
    void fitOfManyBoxes_data()
    {
        QTest::addColumn<int>("topLeft");
        QTest::addColumn<int>("bottomRight");
        QTest::addColumn<bool>("selectedOnly");
        for (const bool selectedOnly : {false, true}) {
            const char *which = selectedOnly ? "selected" : "all";
            QTest::addRow("%s, the first two", which) << 0 << 1 << selectedOnly;
            QTest::addRow("%s, the last two", which) << 44999 << 44998 << selectedOnly;
            QTest::addRow("%s, where the ranges meet", which) << 22500 << 22499 << selectedOnly;
            QTest::addRow("%s, one in each range", which) << 30000 << 7 << selectedOnly;
        }
    }

    void fitOfManyBoxes()
    {
        QFETCH(int, topLeft);
        QFETCH(int, bottomRight);
        QFETCH(bool, selectedOnly);
        const auto fitted = [&](TMainForm &window) {
            window.PaintBox1Paint();
            window.findChild<TViewMenu *>()->FitView(selectedOnly);
            return QList<int>{int(window.ZoomEd->Value()), window.HorzScrollbar->value(), window.VertScrollbar->value()};
        };
        for (int i = 0; i < 45000; ++i) {
            const bool selected = i == topLeft || i == bottomRight || i % 3 == 0;
            const double x = i == topLeft ? -300 : i == bottomRight ? 900 : (i % 150) * 5.0;
            const double y = i == topLeft ? -200 : i == bottomRight ? 700 : (i / 150) * 2.0;
            // Unselected boxes beyond the outer ones are passed over.
            AddBox(*form, u"Idee", selectedOnly && !selected ? x * 2 : x, y).selected = selected;
        }
        const std::unique_ptr<TMainForm> outerOnly = NewTestWindow();
        AddBox(*outerOnly, u"Idee", -300, -200).selected = 1;
        AddBox(*outerOnly, u"Idee", 900, 700).selected = 1;
        QCOMPARE(fitted(*form), fitted(*outerOnly));
    }

    void zoomKeysStepByTen()
    {
        Menu()->Vergroessern1->trigger();
        QCOMPARE(form->ZoomEd->Value(), 110.0);
        Menu()->Verkleinern1->trigger();
        Menu()->Verkleinern1->trigger();
        QCOMPARE(form->ZoomEd->Value(), 90.0);
        form->ZoomEd->SetValue(1000);
        Menu()->Vergroessern1->trigger();
        QCOMPARE(form->ZoomEd->Value(), 1000.0);
    }

    // While a box is edited, Ctrl+A selects; it types nothing into the box.
    void selectAllTakesNoUndoStep()
    {
        AddBox(*form, u"eins", 10, 10);
        AddBox(*form, u"zwei", 10, 30);
        form->CreateNewIdee(50, 50);
        form->SetUnChanged();
        const std::uint32_t snapshots = form->undos.Count();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form->Panel3, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(Selection(*form), QStringLiteral("111"));
        QCOMPARE(form->undos.Count(), snapshots);
        QVERIFY(!form->changed);
        QVERIFY(form->inedit);
        QCOMPARE(TextOf(Box(*form, 2)), QString());
        QTest::keyClick(form->Panel3, 'x');
        QCOMPARE(TextOf(Box(*form, 2)), QStringLiteral("x"));
    }
};

QTEST_MAIN(TstNavigation)
#include "tst_navigation.moc"
