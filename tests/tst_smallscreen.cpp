// The window on a small, strongly scaled screen: 1280 x 1024 device pixels
// at a scale of 2 are 640 x 512 logical pixels, as a 1920 x 1080 laptop at
// 200 % minus its panel. The whole window, status bar included, stays on it.
#include "TestWindow.h"

#include "TFormStorage.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

class TstSmallScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

    static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    static void ExpectOnScreen(TMainForm &form)
    {
        QVERIFY2(Available().contains(form.frameGeometry()),
                 qPrintable(QStringLiteral("%1 x %2").arg(form.width()).arg(form.height())));
        const QRect status(form.statusBar()->mapTo(&form, QPoint()), form.statusBar()->size());
        QVERIFY(form.rect().contains(status));
    }

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<TestEnvironment>();
        QCOMPARE(Available().size(), QSize(640, 512));
    }

    void cleanup() { QSettings().clear(); }

    // Regression: the side panel's fields held the window 518 pixels high.
    void windowFitsAScreenOf640By480()
    {
        auto form = NewTestWindow();
        const QSize least = form->minimumSizeHint().expandedTo(form->minimumSize());
        QVERIFY2(least.width() <= 640 && least.height() <= 480,
                 qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
    }

    void firstStartFitsTheScreen()
    {
        auto form = NewTestWindow();
        ExpectOnScreen(*form);
    }

    // A placement kept on a larger screen comes back shrunk onto this one,
    // and the side panel scrolls to reach its last field where its fields
    // need more room than the window has (they do in the fonts of Linux;
    // Windows' Tahoma is smaller).
    void keptLargerPlacementFitsTheScreen()
    {
        {
            auto large = NewTestWindow();
            large->setGeometry(0, 0, 1280, 1036);
            TFormStorage(large.get(), QStringLiteral("MainForm/Placement")).SaveFormPlacement();
        }
        auto form = NewTestWindow();
        ExpectOnScreen(*form);
        auto *panel = form->findChild<QScrollArea *>();
        QVERIFY(panel);
        const bool needsRoom = panel->widget()->minimumSizeHint().height() > panel->viewport()->height();
        QCOMPARE(panel->verticalScrollBar()->isVisible(), needsRoom);
        QCOMPARE(panel->verticalScrollBar()->maximum() > 0, needsRoom);
    }
};

int main(int argc, char *argv[])
{
    // The offscreen platform's screen, described in a file of its own; its
    // windows have no frame, so the window itself must fit.
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(R"({"screens": [{"name": "laptop", "x": 0, "y": 0, "width": 1280, "height": 1024,
                                 "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}],
                   "windowFrameMargins": false})");
    config.close();
    // Named relative to the working folder: a drive letter's colon would end
    // the platform's argument.
    QDir::setCurrent(dir.path());
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=screen.json");
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TstSmallScreen test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_smallscreen.moc"
