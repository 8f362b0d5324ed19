/*
 * Sends wheel steps, menu commands and switches to the main window and checks zoom, scroll
 * positions and the number of repaints. A counter hangs on PaintBox1 as an event filter; init
 * zeroes it last, so paints from building the window do not count. Tests whose preparation may
 * repaint zero it again just before the step they measure. Held keys and dialog answers are set in
 * advance through KeyState and TDialogScript, and cleanup puts the keys back and checks that no
 * answer is left over.
 */
#include "TestWindow.h"

#include "TKeyState.h"
#include "TPaintBox.h"
#include "TRxSpinEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// Counts the sheet's paint events: each shown repaint is one.
class PaintCounter : public QObject
{
public:
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        // False passes the event on, so the box still paints itself.
        return false;
    }
};

// The event carries no modifier, since the tests set held keys through KeyState. sendEvent returns
// only after delivery, so callers can compare at once.
void Wheel(TMainForm &form, int delta)
{
    const QPointF at(100, 100);
    QWheelEvent event(at, form.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&form, &event);
}

} // namespace

class TstView : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TMainForm> form;
    PaintCounter paints;

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    void init()
    {
        form = NewTestWindow();
        form->PaintBox1->installEventFilter(&paints);
        KeyState::SetHeldForTest(Qt::NoModifier);
        paints.count = 0;
    }

    void cleanup()
    {
        // Stands before the comparison because a failing QCOMPARE leaves the method at once and
        // the test's keys would stay set.
        KeyState::SetHeldForTest(std::nullopt);
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
    }

    // One wheel step per row; the keys are those held at that moment.
    void wheel_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("zoomBefore");
        QTest::addColumn<int>("zoom");
        QTest::addColumn<int>("horz");
        QTest::addColumn<int>("vert");
        const int ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier, none = Qt::NoModifier;
        // Both bars start at -1000, and a wheel step of 120 moves one by 1000: down gives 0, and
        // up in the next row gives -2000.
        QTest::newRow("down scrolls down") << none << -120 << 100 << 100 << -1000 << 0;
        QTest::newRow("up scrolls up") << none << 120 << 100 << 100 << -1000 << -2000;
        QTest::newRow("shift scrolls sideways") << shift << -120 << 100 << 100 << 0 << -1000;
        QTest::newRow("ctrl zooms out") << ctrl << -120 << 100 << 90 << -1000 << -1000;
        QTest::newRow("ctrl zooms in") << ctrl << 120 << 100 << 110 << -1000 << -1000;
        // Ctrl wins over shift: the zoom changes and neither bar moves.
        QTest::newRow("ctrl and shift zoom") << ctrl + shift << 120 << 100 << 110 << -1000 << -1000;
        // At either end of the zoom range the step is lost and does not turn into scrolling.
        QTest::newRow("zoom stays at 10") << ctrl << -120 << 10 << 10 << -1000 << -1000;
        QTest::newRow("zoom stays at 1000") << ctrl << 120 << 1000 << 1000 << -1000 << -1000;
        QTest::newRow("two steps at once") << none << -240 << 100 << 100 << -1000 << 1000;
    }

    void wheel()
    {
        QFETCH(int, held);
        QFETCH(int, delta);
        QFETCH(int, zoomBefore);
        QFETCH(int, zoom);
        QFETCH(int, horz);
        QFETCH(int, vert);
        form->ZoomEd->SetValue(zoomBefore);
        KeyState::SetHeldForTest(Qt::KeyboardModifiers(held));
        Wheel(*form, delta);
        QCOMPARE(form->ZoomEd->Value(), double(zoom));
        QCOMPARE(form->HorzScrollbar->value(), horz);
        QCOMPARE(form->VertScrollbar->value(), vert);
    }

    void touchpadStepsAreGathered()
    {
        // Five times -40 is -200: one full step of 120 moves the bar to 0 and -80 is kept. The
        // next -40 completes a second step and leaves no rest, so the 100 upwards is too little to
        // move it back.
        for (int i = 0; i < 5; ++i)
            Wheel(*form, -40);
        QCOMPARE(form->VertScrollbar->value(), 0);
        Wheel(*form, -40);
        QCOMPARE(form->VertScrollbar->value(), 1000);
        Wheel(*form, 100);
        QCOMPARE(form->VertScrollbar->value(), 1000);
    }

    void zoomTo100RepaintsOnce()
    {
        form->ZoomEd->SetValue(250);
        // Going to 250 may repaint as well, so counting begins after it.
        paints.count = 0;
        form->Zoomauf1001->trigger();
        QCOMPARE(form->ZoomEd->Value(), 100.0);
        QCOMPARE(paints.count, 1);
        // The zoom is already 100, so a second call must not repaint.
        form->Zoomauf1001->trigger();
        QCOMPARE(paints.count, 1);
    }

    void positionToSheetStartRepaintsPerChangedBar_data()
    {
        QTest::addColumn<int>("horz");
        QTest::addColumn<int>("vert");
        QTest::addColumn<int>("repaints");
        // Each bar that changes repaints on its own, hence two. A bar already at -1000 reports no
        // change and costs no repaint.
        QTest::newRow("both moved") << 5000 << 7000 << 2;
        QTest::newRow("one moved") << -1000 << 7000 << 1;
        QTest::newRow("none moved") << -1000 << -1000 << 0;
    }

    void positionToSheetStartRepaintsPerChangedBar()
    {
        QFETCH(int, horz);
        QFETCH(int, vert);
        QFETCH(int, repaints);
        form->HorzScrollbar->setValue(horz);
        form->VertScrollbar->setValue(vert);
        paints.count = 0;
        form->PositionaufBlattanfang1->trigger();
        QCOMPARE(form->HorzScrollbar->value(), -1000);
        QCOMPARE(form->VertScrollbar->value(), -1000);
        QCOMPARE(paints.count, repaints);
    }

    void printerSetupRepaintsWhateverTheAnswer()
    {
        // Queued before the trigger, as the dialog opens within it. Even a cancelled dialog has to
        // give exactly one repaint.
        TDialogScript::Push(TDialogScript::Cancel{});
        form->Druckereinrichten1->trigger();
        QCOMPARE(paints.count, 1);
        QCOMPARE(TDialogScript::Log().at(0).kind, QStringLiteral("printersetup"));
    }

    void paperSwitchRepaintsWithoutChange()
    {
        form->ShowPaperCheck->setChecked(false);
        QCOMPARE(paints.count, 1);
        QVERIFY(!form->changed);
    }

    // A platform repaint (exposure) shows bit without drawing it again.
    void exposureShowsTheImage()
    {
        form->PaintBox1Paint();
        // The key changes whenever the image is drawn into, so an equal key after the repaint
        // shows that bit was only copied to the screen.
        const qint64 before = form->bit.cacheKey();
        form->PaintBox1->repaint();
        QCOMPARE(form->bit.cacheKey(), before);
    }
};

QTEST_MAIN(TstView)
#include "tst_view.moc"
