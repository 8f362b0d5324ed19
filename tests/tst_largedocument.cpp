// What keeps large documents fast must never change what the user gets:
// remembered sizes equal fresh measurements after every kind of change,
// the paint's quick culling and a band's partial paint draw exactly what
// drawing everything draws, pointing answers as a look through every box
// does, and an import (stopped or not) is undone line by line.
#include "TestWindow.h"

#include "TBoxExtents.h"
#include "TCanvas.h"
#include "TFindDialog.h"
#include "TFindMenu.h"
#include "TKeyboardPlace.h"
#include "TKeyPanel.h"
#include "TNullCanvas.h"
#include "TPainterCanvas.h"
#include "TProgress.h"
#include "TRxSpinEdit.h"
#include "TViewMenu.h"

#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <functional>
#include <limits>
#include <random>
#include <set>
#include <tuple>

namespace {

using TChange = std::function<void(TMainForm &)>;

// Boxes with texts of many widths, in two fonts, some overlapping.
void Fill(TMainForm &form)
{
    for (int i = 0; i < 40; ++i) {
        std::u16string text = u"Idee";
        text.append(std::size_t(i % 7), u'W');
        TIdee &box = AddBox(form, i % 5 == 0 ? u"" : text, (i % 8) * 30.0, (i / 8) * 15.0);
        if (i % 3 == 0)
            EditFont(box, [](TFont &font) { font.Style = fsBold; });
    }
    AddLink(form, 0, 39, 3);
    form.PaintBox1Paint();
}

struct TSizes
{
    std::vector<double> widths, heights;
    bool operator==(const TSizes &) const = default;
};

TSizes StoredSizes(TMainForm &form)
{
    TSizes sizes;
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i) {
        sizes.widths.push_back(Box(form, i).width);
        sizes.heights.push_back(Box(form, i).height);
    }
    return sizes;
}

// A canvas that says nothing of its bounds: the paint then culls nothing
// and works out every box and connector exactly.
class TUnculledCanvas : public TPainterCanvas
{
public:
    using TPainterCanvas::TPainterCanvas;
    std::optional<QRect> ShownArea() const override { return std::nullopt; }
};

template <class Canvas>
QImage Render(TMainForm &form, double zoom, int scroll)
{
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    Canvas canvas(painter, image.rect(), TSmoothing::All);
    form.DrawIt(canvas, zoom, 1.0, 96, scroll, scroll, false);
    return image;
}

// `boxes` boxes at random places (many overlapping, some far off or
// broken), joined at random.
void RandomDocument(TMainForm &form, unsigned seed, int boxes)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<double> place(-100, 600);
    for (int i = 0; i < boxes; ++i) {
        std::u16string text = u"B";
        text.append(std::size_t(random() % 6), u'x');
        double x = place(random), y = place(random);
        if (i % 997 == 0)
            x = i % 2 ? std::nan("") : 5e7;
        AddBox(form, text, x, y).selected = random() % 4 == 0;
    }
    for (int i = 0; i < boxes; ++i)
        AddLink(form, int(random() % unsigned(boxes)), int(random() % unsigned(boxes)), int(random() % 4));
}

std::vector<std::u16string> Lines(int count)
{
    std::vector<std::u16string> lines;
    for (int i = 0; i < count; ++i)
        lines.push_back(u"Zeile " + std::u16string(1, char16_t(u'a' + i % 26)));
    return lines;
}

// What a plain look through every box answers, from the rectangles the
// boxes have on the sheet now: a press takes the highest index within 4
// pixels, a drop the lowest unselected one, a band all it overlaps.
struct TLinearScan
{
    TMainForm &form;

    QRect Near(std::uint32_t i) const
    {
        return TMainForm::BoxPixels(Box(form, i), form.Zoom(), form.ScrollX(), form.ScrollY(), form.gdpi)
            .adjusted(-kBoxMargin, -kBoxMargin, kBoxMargin, kBoxMargin);
    }
    int Press(QPoint p) const
    {
        for (int i = int(form.ideen.Count()) - 1; i >= 0; --i)
            if (Near(std::uint32_t(i)).contains(p))
                return i;
        return -1;
    }
    int Drop(QPoint p) const
    {
        for (std::uint32_t i = 0; i < form.ideen.Count(); ++i)
            if (!Box(form, i).selected && Near(i).contains(p))
                return int(i);
        return -1;
    }
    std::vector<bool> Band(QPoint a, QPoint b) const
    {
        const QRect band(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                         QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
        std::vector<bool> inside;
        for (std::uint32_t i = 0; i < form.ideen.Count(); ++i) {
            const QRect box = TMainForm::BoxPixels(Box(form, i), form.Zoom(), form.ScrollX(), form.ScrollY(), form.gdpi);
            const bool apart = band.right() < std::min(box.left(), box.right())
                || band.left() > std::max(box.left(), box.right()) || band.bottom() < std::min(box.top(), box.bottom())
                || band.top() > std::max(box.top(), box.bottom());
            inside.push_back(!apart);
        }
        return inside;
    }
};

std::vector<bool> SelectedFlags(TMainForm &form)
{
    std::vector<bool> flags;
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i)
        flags.push_back(Box(form, i).selected != 0);
    return flags;
}

} // namespace

Q_DECLARE_METATYPE(TChange)

class TstLargeDocument : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TMainForm> form;

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }
    void init() { form = NewTestWindow(); }
    void cleanup()
    {
        TCanvas::SetExtentCacheEnabled(true);
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
    }

    void paintStoresFreshSizes_data()
    {
        QTest::addColumn<TChange>("change");
        QTest::newRow("text") << TChange([](TMainForm &f) {
            f.EditIdee(3);
            f.Panel3KeyPress(u"M");
        });
        QTest::newRow("text replaced in the dialog") << TChange([](TMainForm &f) {
            f.EditIdee(4);
            TDialogScript::Push(QStringLiteral("ganz anders und viel länger"));
            f.extimDialogfensterbearbeiten1Click();
        });
        QTest::newRow("font") << TChange([](TMainForm &f) {
            for (std::uint32_t i = 0; i < f.ideen.Count(); ++i)
                Box(f, i).selected = i % 2;
            TFont font = f.FontDialog1;
            font.SetSize(15);
            TDialogScript::Push(font);
            f.FontBtnClick();
        });
        QTest::newRow("zoom") << TChange([](TMainForm &f) { f.ZoomEd->SetValue(170); });
        QTest::newRow("zoom, same point sizes") << TChange([](TMainForm &f) { f.ZoomEd->SetValue(101); });
        QTest::newRow("border") << TChange([](TMainForm &f) { f.LinienstarkEd->SetValue(1.5); });
        QTest::newRow("margin") << TChange([](TMainForm &f) { f.RandEd->SetValue(4); });
        QTest::newRow("target resolution") << TChange([](TMainForm &f) {
            TNullCanvas printer;
            f.DrawIt(printer, 1.0, 1.0, 600, 0, 0, true);
        });
        QTest::newRow("boxes moved to other indices") << TChange([](TMainForm &f) {
            for (std::uint32_t i = 0; i < f.ideen.Count(); ++i)
                Box(f, i).selected = i == 1 || i == 6;
            f.DeleteSelectedObjects();
        });
        QTest::newRow("undo and redo") << TChange([](TMainForm &f) {
            f.EditIdee(2);
            f.Panel3KeyPress(u"W");
            f.Panel3KeyPress(u"W");
            f.UndoBtnClick();
            f.PaintBox1Paint();
            f.UndoBtnClick();
            f.PaintBox1Paint();
            f.ReDoBtnClick();
        });
    }

    void paintStoresFreshSizes()
    {
        QFETCH(TChange, change);
        Fill(*form);
        change(*form);
        form->PaintBox1Paint();
        const TSizes remembered = StoredSizes(*form);
        TCanvas::SetExtentCacheEnabled(false);
        form->PaintBox1Paint();
        QVERIFY(remembered == StoredSizes(*form));
    }

    // Many boxes are measured on several threads at once, each thread with
    // its own fonts, whether all of them are to be measured or many of them;
    // the sizes are those one thread measuring afresh gives,
    // however the boxes fall into ranges (a tail shorter than the others,
    // texts that the letter table holds and texts it does not, fonts met
    // first on another thread).
    void measuringOnThreadsStoresFreshSizes_data()
    {
        QTest::addColumn<int>("boxes");
        QTest::addColumn<std::uint32_t>("leastPerThread");
        QTest::newRow("two ranges") << 40 << 20u;
        QTest::newRow("four ranges and a short tail") << 97 << 8u;
        QTest::newRow("many boxes a range, thousands") << 5003 << 1200u;
    }

    void measuringOnThreadsStoresFreshSizes()
    {
        QFETCH(int, boxes);
        QFETCH(std::uint32_t, leastPerThread);
        const std::u16string texts[] = {u"Idee 12", u"Größe 5 €", u"„Zitat“ – AVATAR", u"", u"a\tb",
                                        u"Steuer\x01zeichen", u"lose \xD800 Hälfte", u"Gesicht \U0001F600",
                                        std::u16string(300, u'W')};
        for (int i = 0; i < boxes; ++i) {
            TIdee &box = AddBox(*form, texts[std::size_t(i) % std::size(texts)], (i % 40) * 25.0, (i / 40) * 12.0);
            if (i % 4 == 1)
                EditFont(box, [](TFont &font) { font.Style = fsBold | fsItalic; });
            if (i % 6 == 2)
                EditFont(box, [i](TFont &font) { font.SetSize(9 + i % 13); });
        }
        // A new zoom measures every box; a new font for every third one
        // measures those and looks the others up.
        const TChange changes[] = {[](TMainForm &f) { f.ZoomEd->SetValue(130); },
                                   [](TMainForm &f) {
                                       for (std::uint32_t i = 0; i < f.ideen.Count(); i += 3)
                                           EditFont(Box(f, i), [](TFont &font) { font.SetSize(17); });
                                   }};
        const std::uint32_t before = TBoxExtents::leastPerThread;
        for (const TChange &change : changes) {
            TBoxExtents::leastPerThread = leastPerThread;
            change(*form);
            form->PaintBox1Paint();
            const TSizes onThreads = StoredSizes(*form);
            TBoxExtents::leastPerThread = std::numeric_limits<std::uint32_t>::max() / 2;
            TCanvas::SetExtentCacheEnabled(false);
            form->PaintBox1Paint();
            TCanvas::SetExtentCacheEnabled(true);
            TBoxExtents::leastPerThread = before;
            QVERIFY(onThreads == StoredSizes(*form));
        }
    }

    // Regression: on Windows the threads that had measured boxes crashed
    // now and then as they ended (MinGW freed the memory of a thread's text
    // cache before destroying it). Each new zoom measures on new threads.
    void threadsThatMeasuredEndCleanly()
    {
        for (int i = 0; i < 400; ++i)
            AddBox(*form, u"Idee " + QString::number(i).toStdU16String(), (i % 20) * 40.0, (i / 20) * 15.0);
        const std::uint32_t before = std::exchange(TBoxExtents::leastPerThread, 100);
        for (int zoom = 40; zoom < 240; zoom += 2) {
            form->ZoomEd->SetValue(zoom);
            form->PaintBox1Paint();
        }
        TBoxExtents::leastPerThread = before;
        const TSizes onThreads = StoredSizes(*form);
        TCanvas::SetExtentCacheEnabled(false);
        form->PaintBox1Paint();
        QVERIFY(onThreads == StoredSizes(*form));
    }

    void cullingDrawsWhatDrawingAllDraws_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<bool>("dragging");
        QTest::newRow("seed 1, 100 %") << 1u << 1.0 << 0 << false;
        QTest::newRow("seed 2, 30 %") << 2u << 0.3 << -200 << false;
        QTest::newRow("seed 3, 250 %, scrolled") << 3u << 2.5 << 900 << false;
        QTest::newRow("seed 4, dragging") << 4u << 1.0 << 300 << true;
    }

    void cullingDrawsWhatDrawingAllDraws()
    {
        QFETCH(unsigned, seed);
        QFETCH(double, zoom);
        QFETCH(int, scroll);
        QFETCH(bool, dragging);
        RandomDocument(*form, seed, 5000);
        form->PfeilSpitzeEd->SetValue(8);
        form->LinienstarkEd->SetValue(1);
        form->inmove = dragging;
        form->amovex = -350;
        form->amovey = 420;
        const QImage culled = Render<TPainterCanvas>(*form, zoom, scroll);
        const QImage full = Render<TUnculledCanvas>(*form, zoom, scroll);
        form->inmove = false;
        QVERIFY(culled == full);
    }

    // A band release paints only where the selection changed; the sheet
    // then shows what a whole paint shows.
    void bandReleasePaintsAsAWholePaint_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<double>("zoom");
        QTest::addColumn<QRect>("band");
        QTest::newRow("seed 5, 100 %") << 5u << 100.0 << QRect(40, 30, 300, 200);
        QTest::newRow("seed 6, 30 %, drawn up and left") << 6u << 30.0 << QRect(760, 560, -400, -300);
        QTest::newRow("seed 7, 250 %, thick frames") << 7u << 250.0 << QRect(10, 10, 500, 90);
    }

    void bandReleasePaintsAsAWholePaint()
    {
        QFETCH(unsigned, seed);
        QFETCH(double, zoom);
        QFETCH(QRect, band);
        RandomDocument(*form, seed, 5000);
        form->LinienstarkEd->SetValue(0.8);
        form->ZoomEd->SetValue(zoom);
        form->PaintBox1Paint();
        // The band starts on the first free spot along the diagonal: a
        // press on a box would start a move instead.
        for (int step = 0; !form->inselect; step += 3) {
            QVERIFY(step < 200);
            form->PaintBox1MouseDown(Qt::LeftButton, band.left() + step, band.top() + step);
            if (!form->inselect)
                form->PaintBox1MouseUp(Qt::LeftButton, band.left() + step, band.top() + step);
        }
        form->PaintBox1MouseMove(band.right(), band.bottom());
        form->PaintBox1MouseUp(Qt::LeftButton, band.right(), band.bottom());
        const QImage partly = form->bit.copy();
        form->RenderSheet();
        QVERIFY(partly == form->bit);
    }

    // A typed character paints only where the edited box and its
    // connectors were and are; the sheet then shows what a whole paint shows.
    void typingPaintsAsAWholePaint_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<double>("zoom");
        QTest::newRow("seed 8, 100 %") << 8u << 100.0;
        QTest::newRow("seed 9, 30 %") << 9u << 30.0;
        QTest::newRow("seed 10, 250 %") << 10u << 250.0;
    }

    void typingPaintsAsAWholePaint()
    {
        QFETCH(unsigned, seed);
        QFETCH(double, zoom);
        RandomDocument(*form, seed, 3000);
        form->PfeilSpitzeEd->SetValue(6);
        form->ZoomEd->SetValue(zoom);
        form->Panel3->setFocus();
        // A box in view with connectors, long texts typed into it and taken back.
        int box = -1;
        for (std::uint32_t k = 0; k < form->links.Count() && box < 0; ++k) {
            const int nr = static_cast<const TLink *>(form->links.At(k))->nr1;
            const QRect r = TMainForm::BoxPixels(Box(*form, std::uint32_t(nr)), form->Zoom(), form->ScrollX(),
                                                 form->ScrollY(), form->gdpi);
            if (r.intersects(QRect(0, 0, 700, 500)))
                box = nr;
        }
        QVERIFY(box >= 0);
        form->EditIdee(box);
        const std::u16string keys = u"WWWWWWWWWWWWWW\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b";
        for (const char16_t key : keys) {
            form->Panel3KeyPress(std::u16string(1, key));
            const QImage partly = form->bit.copy();
            form->RenderSheet();
            QVERIFY(partly == form->bit);
        }
    }

    // Press, drop target and band on a crowded sheet of overlapping boxes
    // answer as a plain look through all boxes does.
    void pointingAnswersAsALinearScan_data()
    {
        QTest::addColumn<unsigned>("seed");
        QTest::addColumn<double>("zoom");
        QTest::newRow("seed 21, 100 %") << 21u << 100.0;
        QTest::newRow("seed 22, 40 %") << 22u << 40.0;
        QTest::newRow("seed 23, 160 %") << 23u << 160.0;
    }

    void pointingAnswersAsALinearScan()
    {
        QFETCH(unsigned, seed);
        QFETCH(double, zoom);
        RandomDocument(*form, seed, 5000);
        form->links.Clear();
        form->ZoomEd->SetValue(zoom);
        form->PaintBox1Paint();
        form->paintHeld = true; // the sizes are measured; the answers need no pictures
        const TLinearScan scan{*form};
        std::mt19937 random(seed);
        auto point = [&] { return QPoint(int(random() % 800), int(random() % 600)); };
        int bands = 0, drops = 0, dropsBeside = 0;
        for (int round = 0; round < 40; ++round) {
            const QPoint p = point();
            form->SelectOnly(-1);
            const int pressed = scan.Press(p);
            form->PaintBox1MouseDown(Qt::LeftButton, p.x(), p.y());
            QCOMPARE(form->inedit ? form->editnr : -1, pressed);
            if (pressed < 0) { // a band from here
                const QPoint q = point();
                form->PaintBox1MouseMove(q.x(), q.y());
                form->PaintBox1MouseUp(Qt::LeftButton, q.x(), q.y());
                QVERIFY(SelectedFlags(*form) == scan.Band(p, q));
                ++bands;
                continue;
            }
            // A drag of the pressed box, dropped elsewhere.
            form->EndEditing();
            const QPoint q = point();
            const int target = scan.Drop(q);
            form->PaintBox1MouseDown(Qt::LeftButton, p.x(), p.y());
            QVERIFY(form->inmove);
            form->PaintBox1MouseMove(q.x(), q.y());
            form->PaintBox1MouseUp(Qt::LeftButton, q.x(), q.y());
            QCOMPARE(form->links.Count() ? static_cast<const TLink *>(form->links.At(0))->nr2 : -1, target);
            form->links.Clear();
            ++(target < 0 ? dropsBeside : drops);
        }
        // The fixture leads through every kind of answer.
        QVERIFY(bands > 0 && drops > 0 && dropsBeside > 0);
    }

    // Many lines, across leaves and levels of the history's trees, into a
    // document that has some already; undone line by line, each step gives
    // back the document as it was before that line.
    void importUndoneLineByLine()
    {
        Fill(*form);
        form->CreateUndo();
        std::vector<std::string> before{DocumentBytes(*form)};
        const std::vector<std::u16string> lines = Lines(300);
        for (const std::u16string &line : lines) {
            form->ImportStringList({line});
            before.push_back(DocumentBytes(*form));
        }
        for (std::size_t i = before.size() - 1; i-- > 0;) {
            form->UndoBtnClick();
            QVERIFY2(DocumentBytes(*form) == before[i], qPrintable(QString::number(i)));
        }
    }

    // The same import in one go, stopped by Abbrechen after 2,100 of 2,500
    // lines: the lines in by then stay, each one undo step.
    void stoppedImportKeepsItsLines()
    {
        Fill(*form);
        const std::string start = DocumentBytes(*form);
        TDialogScript::Clear();
        TProgress::CancelAfter(2100);
        form->ImportStringList(Lines(2500));
        QCOMPARE(form->ideen.Count(), 40u + 2100u);
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QCOMPARE(TDialogScript::Log().front().kind, QStringLiteral("progress"));
        QCOMPARE(TDialogScript::Log().front().text, QStringLiteral("Zeilen werden eingefügt ..."));
        for (int i = 0; i < 2100; ++i)
            form->UndoBtnClick();
        QVERIFY(DocumentBytes(*form) == start);
        QVERIFY(!form->Rckgngig1->isEnabled());
    }

    // Regression: a paste of 100,000 lines left the window still for 2.5 s
    // (the lines are laid out before the progress can show). The busy
    // pointer comes first, and goes with the work.
    void pasteAndImportShowTheBusyPointerFirst_data()
    {
        QTest::addColumn<bool>("fromFile");
        QTest::newRow("clipboard") << false;
        QTest::newRow("text file") << true;
    }

    void pasteAndImportShowTheBusyPointerFirst()
    {
        QFETCH(bool, fromFile);
        QString text;
        for (int i = 0; i < 3000; ++i)
            text += QStringLiteral("Zeile %1\n").arg(i);
        TDialogScript::Clear();
        if (fromFile) {
            WriteBytes(env->Path("zeilen.txt"), text.toStdString());
            TDialogScript::Push(env->Path("zeilen.txt"));
            form->extdateiimportieren1Click();
        } else {
            QGuiApplication::clipboard()->setText(text);
            form->extausderZwischenablageeinfgen1Click();
        }
        QCOMPARE(form->ideen.Count(), 3000u);
        QStringList kinds;
        for (const auto &shown : TDialogScript::Log())
            kinds << shown.kind;
        QCOMPARE(kinds.filter(QRegularExpression(QStringLiteral("busy|progress"))),
                 (QStringList{QStringLiteral("busy"), QStringLiteral("progress")}));
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    // Work on very many boxes shows the busy pointer while it lasts (here
    // with the count lowered: every command on 3,000 boxes counts as long).
    void longWorkShowsTheBusyPointer_data()
    {
        QTest::addColumn<TChange>("work");
        QTest::addColumn<bool>("busy");
        QTest::newRow("a new zoom measures every box")
            << TChange([](TMainForm &f) { f.ZoomEd->SetValue(37); }) << true;
        QTest::newRow("a character measures one") << TChange([](TMainForm &f) {
            f.EditIdee(5);
            f.Panel3KeyPress(u"x");
        }) << false;
        QTest::newRow("deleting them all") << TChange([](TMainForm &f) {
            f.SelectOnly(-1);
            for (std::uint32_t i = 0; i < f.ideen.Count(); ++i)
                Box(f, i).selected = 1;
            f.DeleteSelectedObjects();
        }) << true;
        QTest::newRow("deleting one") << TChange([](TMainForm &f) {
            f.SelectOnly(7);
            f.DeleteSelectedObjects();
        }) << false;
        QTest::newRow("copying and pasting them") << TChange([](TMainForm &f) {
            for (std::uint32_t i = 0; i < f.ideen.Count(); ++i)
                Box(f, i).selected = 1;
            f.Kopieren1Click();
            f.Einfgen1Click();
        }) << true;
        QTest::newRow("replacing in all of them") << TChange([](TMainForm &f) {
            auto *find = f.findChild<TFindMenu *>();
            find->Ersetzen1Click();
            find->Dialog()->FindEdit->setText(QStringLiteral("Idee"));
            find->Dialog()->ReplaceEdit->setText(QStringLiteral("Idea"));
            QCOMPARE(find->ReplaceAll(), 3000);
            find->Dialog()->close();
        }) << true;
        QTest::newRow("opening them") << TChange([](TMainForm &f) {
            const QTemporaryDir folder;
            const QString path = folder.filePath(QStringLiteral("busy.odx"));
            WriteBytes(path, DocumentBytes(f));
            f.OpenFileWithName(path);
        }) << true;
    }

    void longWorkShowsTheBusyPointer()
    {
        QFETCH(TChange, work);
        QFETCH(bool, busy);
        for (int i = 0; i < 3000; ++i)
            AddBox(*form, u"Idee", (i % 100) * 40.0, (i / 100) * 12.0);
        form->PaintBox1Paint();
        const std::uint32_t usual = std::exchange(TMainForm::boxesForBusyPointer, 3000);
        TDialogScript::Clear();
        work(*form);
        TMainForm::boxesForBusyPointer = usual;
        QStringList kinds;
        for (const auto &shown : TDialogScript::Log())
            kinds << shown.kind;
        QCOMPARE(kinds.contains(QStringLiteral("busy")), busy);
        QVERIFY(!QGuiApplication::overrideCursor());
    }

    void undoOfDeletingThemAllShowsTheBusyPointer()
    {
        for (int i = 0; i < 3000; ++i)
            AddBox(*form, u"Idee", (i % 100) * 40.0, (i / 100) * 12.0).selected = 1;
        form->PaintBox1Paint();
        form->DeleteSelectedObjects();
        const std::uint32_t usual = std::exchange(TMainForm::boxesForBusyPointer, 3000);
        TDialogScript::Clear();
        form->UndoBtnClick();
        TMainForm::boxesForBusyPointer = usual;
        QCOMPARE(form->ideen.Count(), 3000u);
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QCOMPARE(TDialogScript::Log().front().kind, QStringLiteral("busy"));
    }

    // A long load shows its progress; stopped, it leaves the document the
    // window had, file name included. Not stopped, it opens the project.
    void stoppingALongOpenLeavesTheDocument()
    {
        const QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QString path = folder.filePath(QStringLiteral("stopped.odx"));
        {
            TMainForm other{QStringList()};
            for (int i = 0; i < 3000; ++i)
                AddBox(other, u"Idee", (i % 100) * 40.0, (i / 100) * 12.0);
            WriteBytes(path, DocumentBytes(other));
        }
        AddBox(*form, u"Vorher", 10, 10);
        form->afilename = QStringLiteral("vorher.odx");
        form->PaintBox1Paint();
        const std::string before = DocumentBytes(*form);
        const std::uint32_t usual = std::exchange(TMainForm::boxesForBusyPointer, 3000);
        TDialogScript::Clear();
        TProgress::CancelAfter(1);
        const bool opened = form->OpenFileWithName(path);
        const bool progressShown = std::any_of(TDialogScript::Log().begin(), TDialogScript::Log().end(),
                                               [](const auto &shown) { return shown.kind == "progress"; });
        const std::string afterStop = DocumentBytes(*form);
        const QString nameAfterStop = form->afilename;
        const QString noteAfterStop = form->statusBar()->currentMessage();
        const bool reopened = form->OpenFileWithName(path);
        TMainForm::boxesForBusyPointer = usual;
        QVERIFY(!opened);
        QVERIFY(progressShown);
        QVERIFY(afterStop == before);
        QCOMPARE(nameAfterStop, QStringLiteral("vorher.odx"));
        QCOMPARE(noteAfterStop, QStringLiteral("Öffnen abgebrochen"));
        QVERIFY(reopened);
        QCOMPARE(form->ideen.Count(), 3000u);
        QCOMPARE(form->afilename, path);
    }

    void shortImportShowsNoProgress()
    {
        TDialogScript::Clear();
        form->ImportStringList(Lines(int(kLinesWithoutProgress)));
        QVERIFY(TDialogScript::Log().empty());
    }

    // Undo compares the document itself with the snapshot: a selection
    // changed between two undo steps (no snapshot of its own) is put back.
    // Commands that only read the document leave its records unmarked, so
    // the next paint and the next undo step pass over them (a find marked
    // every box it looked at: each paint after it measured all again). Each
    // runs twice; the second time marks only the blocks of records of the
    // boxes it changes (a find moves the selection to the next match).
    void readingMarksNothingChanged_data()
    {
        QTest::addColumn<TChange>("command");
        // Selects box i, writing its record only where that changes it.
        const auto select = [](TMainForm &form, std::uint32_t i) {
            if (!static_cast<const TIdee *>(std::as_const(form.ideen).At(i))->selected)
                Box(form, i).selected = 1;
        };
        const auto find = [](TMainForm &form) -> TFindMenu & {
            auto &menu = *form.findChild<TFindMenu *>();
            menu.Dialog()->FindEdit->setText(QStringLiteral("Idee 7"));
            return menu;
        };
        QTest::newRow("Weitersuchen") << TChange([=](TMainForm &form) { find(form).FindNext(); });
        QTest::newRow("Alle markieren") << TChange([=](TMainForm &form) { find(form).MarkAll(); });
        QTest::newRow("Alle ersetzen, nothing to replace") << TChange([=](TMainForm &form) {
            TFindMenu &menu = find(form);
            menu.Dialog()->FindEdit->setText(QStringLiteral("nirgends"));
            menu.ReplaceAll();
        });
        QTest::newRow("Ganzes Diagramm zeigen") << TChange([](TMainForm &form) {
            form.findChild<TViewMenu *>()->GanzesDiagrammzeigen1->trigger();
        });
        QTest::newRow("Tab") << TChange([](TMainForm &form) { form.keyboardPlace->Pass(false); });
        QTest::newRow("Kopieren") << TChange([=](TMainForm &form) {
            select(form, 3);
            select(form, 390);
            form.Kopieren1->trigger();
        });
        QTest::newRow("Text in die Zwischenablage kopieren") << TChange([=](TMainForm &form) {
            select(form, 200);
            form.extindieZwischenablagekopieren1->trigger();
        });
    }

    void readingMarksNothingChanged()
    {
        QFETCH(TChange, command);
        for (int i = 0; i < 400; ++i) {
            AddBox(*form, u"Idee " + QString::number(i).toStdU16String(), (i % 20) * 40.0, (i / 20) * 15.0);
            if (i > 0)
                AddLink(*form, i - 1, i, 2);
        }
        command(*form);
        form->PaintBox1Paint();
        const auto state = [&] {
            std::vector<std::tuple<bool, double, double, double, double>> boxes;
            for (std::uint32_t i = 0; i < form->ideen.Count(); ++i) {
                const TIdee &box = *static_cast<const TIdee *>(std::as_const(form->ideen).At(i));
                boxes.emplace_back(box.selected != 0, box.x, box.y, box.width, box.height);
            }
            return boxes;
        };
        const auto before = state();
        form->ideen.EndGeneration();
        form->links.EndGeneration();
        const std::uint64_t boxesSince = form->ideen.Generation(), linksSince = form->links.Generation();
        command(*form);
        const auto after = state();
        // A paint leaves the arrays' cursors on the last records, as a walk
        // over all would, and a cursor can write: their blocks count as changed.
        std::set<std::uint32_t> changedBlocks{(form->ideen.Count() - 1) / TDynaArray::kChangeBlock};
        for (std::uint32_t i = 0; i < after.size(); ++i)
            if (before[i] != after[i])
                changedBlocks.insert(i / TDynaArray::kChangeBlock);
        for (std::uint32_t i = form->ideen.NextChanged(0, boxesSince); i < form->ideen.Count();
             i = form->ideen.NextChanged(i + 1, boxesSince))
            QVERIFY2(changedBlocks.count(i / TDynaArray::kChangeBlock), qPrintable(QString::number(i)));
        const std::uint32_t lastLinks = (form->links.Count() - 1) / TDynaArray::kChangeBlock * TDynaArray::kChangeBlock;
        QVERIFY(form->links.NextChanged(0, linksSince) >= lastLinks);
    }

    void undoAfterSelectingPutsTheSelectionBack()
    {
        Fill(*form);
        form->EditIdee(1);
        form->Panel3KeyPress(u"a");
        form->Panel3KeyPress(u"b");
        const std::string afterA = [&] {
            form->UndoBtnClick();
            return DocumentBytes(*form);
        }();
        form->UndoBtnClick();
        const std::string original = DocumentBytes(*form);
        form->ReDoBtnClick();
        QVERIFY(DocumentBytes(*form) == afterA);
        for (std::uint32_t i = 0; i < form->ideen.Count(); ++i)
            Box(*form, i).selected = 1;
        form->UndoBtnClick();
        QVERIFY(DocumentBytes(*form) == original);
    }
};

QTEST_MAIN(TstLargeDocument)
#include "tst_largedocument.moc"
