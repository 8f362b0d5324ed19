// The busy pointer on a real X display: it shows from the moment it is
// made, and nothing waiting is delivered meanwhile. Keys typed while long
// work ran were handed in the middle of it (a find typed during the paint
// of a million boxes painted into that paint, and the window died).
#include "TBusyPointer.h"

#include <QGuiApplication>
#include <QTest>
#include <QWidget>

class TestBusyPointer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void showsWithoutDeliveringWhatWaits()
    {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        bool delivered = false;
        QMetaObject::invokeMethod(&window, [&] { delivered = true; }, Qt::QueuedConnection);
        {
            const TBusyPointer busy;
            QVERIFY(QGuiApplication::overrideCursor());
            QCOMPARE(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
            QVERIFY(!delivered);
        }
        QVERIFY(!QGuiApplication::overrideCursor());
        QTRY_VERIFY(delivered);
    }
};

QTEST_MAIN(TestBusyPointer)
#include "tst_busypointer.moc"
