// The undo history keeps its snapshots sharing what did not change. Whatever
// was shared, every position of the history must give back exactly the
// document it stored: compared here as the project file's bytes.
#include "TestWindow.h"

#include "TIdleSnapshot.h"
#include "TKeyState.h"
#include "TMessageBox.h"
#include "TRxSpinEdit.h"

#include <QTest>

#include <functional>
#include <map>

namespace {

// Sheet pixel of a document position at the start view (zoom 100 %, offsets -10).
int Px(double mm)
{
    return TMainForm::MMtoPixel(mm, 1.0, -10, 96);
}

QPoint Centre(TMainForm &form, std::uint32_t i)
{
    const TIdee &b = Box(form, i);
    return QPoint(Px(b.x + b.width / 2), Px(b.y + b.height / 2));
}

void SelectOnly(TMainForm &form, std::vector<std::uint32_t> boxes)
{
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i)
        Box(form, i).selected = 0;
    for (const std::uint32_t i : boxes)
        Box(form, i).selected = 1;
}

// One step of a history: `prepare` may change what takes no snapshot (the
// selection, a drag in progress); `act` takes the step's snapshots.
struct TStep
{
    std::function<void(TMainForm &)> prepare;
    std::function<void(TMainForm &)> act;
};

using TSteps = std::vector<TStep>;

TStep Typing(std::uint32_t box, const char16_t *key)
{
    return {[box](TMainForm &f) { f.EditIdee(int(box)); }, [key](TMainForm &f) { f.Panel3KeyPress(key); }};
}

// Through the text dialog; the same letters in another order keep the box's
// size, so only the text tells the states apart.
TStep Editing(std::uint32_t box, const QString &text)
{
    return {[box](TMainForm &f) { f.EditIdee(int(box)); },
            [text](TMainForm &f) {
                TDialogScript::Push(text);
                f.extimDialogfensterbearbeiten1Click();
            }};
}

TStep Importing(std::vector<std::u16string> lines)
{
    return {{}, [lines](TMainForm &f) { f.ImportStringList(lines); }};
}

TStep Deleting(std::vector<std::uint32_t> boxes)
{
    return {[boxes](TMainForm &f) { SelectOnly(f, boxes); }, [](TMainForm &f) { f.DeleteSelectedObjects(); }};
}

TStep Moving(std::uint32_t box, int dx, int dy)
{
    return {[box, dx, dy](TMainForm &f) {
                SelectOnly(f, {box});
                f.PaintBox1Paint();
                const QPoint c = Centre(f, box);
                f.PaintBox1MouseDown(Qt::LeftButton, c.x(), c.y());
                f.PaintBox1MouseMove(c.x() + dx, c.y() + dy);
            },
            [box, dx, dy](TMainForm &f) {
                // The drop lands where the pointer went, on no other box.
                const QPoint c = Centre(f, box);
                f.PaintBox1MouseUp(Qt::LeftButton, c.x() + dx, c.y() + dy);
            }};
}

TStep Connecting(std::uint32_t from, std::uint32_t to, Qt::KeyboardModifiers keys)
{
    return {[from, to, keys](TMainForm &f) {
                SelectOnly(f, {from});
                f.PaintBox1Paint();
                KeyState::SetHeldForTest(keys);
                const QPoint a = Centre(f, from), b = Centre(f, to);
                f.PaintBox1MouseDown(Qt::LeftButton, a.x(), a.y());
                f.PaintBox1MouseMove(b.x(), b.y());
            },
            [to](TMainForm &f) {
                const QPoint b = Centre(f, to);
                f.PaintBox1MouseUp(Qt::LeftButton, b.x(), b.y());
                KeyState::SetHeldForTest(Qt::NoModifier);
            }};
}

TStep Styling(std::vector<std::uint32_t> boxes, const QString &colour)
{
    return {[boxes](TMainForm &f) { SelectOnly(f, boxes); },
            [colour](TMainForm &f) {
                TDialogScript::Push(colour);
                f.FillColorBtnClick();
            }};
}

TStep Restyling(std::vector<std::uint32_t> boxes, int points)
{
    return {[boxes](TMainForm &f) { SelectOnly(f, boxes); },
            [points](TMainForm &f) {
                TFont font = f.FontDialog1;
                font.SetSize(points);
                font.Style = fsBold;
                TDialogScript::Push(font);
                f.FontBtnClick();
            }};
}

TStep Pasting(std::vector<std::uint32_t> boxes)
{
    return {[boxes](TMainForm &f) {
                SelectOnly(f, boxes);
                f.CopyObjects();
            },
            [](TMainForm &f) { f.PasteObjects(); }};
}

TStep Arranging(std::vector<std::uint32_t> boxes, int k)
{
    return {[boxes](TMainForm &f) { SelectOnly(f, boxes); }, [k](TMainForm &f) { f.Anordnen(k); }};
}

TStep Undoing()
{
    return {{}, [](TMainForm &f) { f.UndoBtnClick(); }};
}

TStep New()
{
    return {{}, [](TMainForm &f) { f.NewAll(); }};
}

TStep Opening(const QString &path)
{
    return {{}, [path](TMainForm &f) { QVERIFY(f.OpenFileWithName(path)); }};
}

// Three connected boxes in a column, saved as a project to open.
void WriteProject(const QString &path)
{
    TMainForm writer{QStringList()};
    AddBox(writer, u"Alpha", 10, 10);
    AddBox(writer, u"Beta", 10, 40);
    AddBox(writer, u"Gamma", 80, 25);
    AddLink(writer, 0, 1, 2);
    AddLink(writer, 1, 2, 3);
    writer.PaintBox1Paint();
    WriteBytes(path, DocumentBytes(writer));
}

// The size from which the history's first snapshot is taken while the
// program waits, for one test; put back however the test ends.
struct TIdleThreshold
{
    explicit TIdleThreshold(std::uint32_t boxes)
        : before(std::exchange(TIdleSnapshot::boxesForIdleSnapshot, boxes))
    {
    }
    ~TIdleThreshold() { TIdleSnapshot::boxesForIdleSnapshot = before; }
    std::uint32_t before;
};

} // namespace

Q_DECLARE_METATYPE(TSteps)

class TstHistory : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TMainForm> form;

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<TestEnvironment>();
        InstallMemoryMessages();
        WriteProject(env->Path("project.odx"));
    }

    void init()
    {
        form = NewTestWindow();
        KeyState::SetHeldForTest(Qt::NoModifier);
        QVERIFY(form->OpenFileWithName(env->Path("project.odx")));
    }

    void cleanup()
    {
        KeyState::SetHeldForTest(std::nullopt);
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
    }

    // Each history also with the program waiting between the steps: the
    // first snapshot of a new history is then taken ahead, and the first
    // step shares with it what did not change since (the selection, a drag
    // in progress, a paint did).
    void everyPositionGivesBackItsDocument_data()
    {
        const QString project = env->Path("project.odx");
        QTest::addColumn<TSteps>("steps");
        QTest::addColumn<bool>("waiting");
        std::vector<std::pair<const char *, TSteps>> rows;
        const auto newRow = [&rows](const char *name, TSteps steps) { rows.emplace_back(name, std::move(steps)); };
        newRow("typing", TSteps{Typing(0, u"x"), Typing(0, u"y"), Typing(1, u"\b"), Typing(2, u"\u00e9"),
                Editing(2, "Gmama"), Editing(2, "Gamma")});
        newRow("deleting", TSteps{Deleting({1}), Typing(0, u"a"), Deleting({0, 1})});
        newRow("moving", TSteps{Moving(0, 30, 200), Moving(2, -20, 150), Typing(1, u"m")});
        newRow("styling", TSteps{Styling({0, 2}, "#ff0000"), Restyling({1}, 14), Styling({1}, "#00ff00")});
        newRow("connecting", TSteps{Connecting(0, 2, Qt::ControlModifier), Connecting(2, 0, Qt::NoModifier),
                Connecting(1, 0, Qt::ControlModifier | Qt::ShiftModifier)});
        newRow("pasting", TSteps{Pasting({0, 1}), Typing(4, u"p"), Pasting({2})});
        newRow("importing", TSteps{Importing({u"eins", u"", u"drei"}), Typing(1, u"q"), Importing({u"vier"})});
        newRow("arranging", TSteps{Arranging({0, 1, 2}, 0), Arranging({0, 2}, 4), Arranging({0, 1, 2}, 6)});
        newRow("undo in the middle", TSteps{Typing(0, u"1"), Typing(0, u"2"), Undoing(), Typing(1, u"3")});
        newRow("new in between", TSteps{Typing(0, u"x"), New(), Importing({u"neu"}), Typing(0, u"z")});
        newRow("open in between", TSteps{Deleting({2}), Opening(project), Typing(2, u"o"), Pasting({0})});
        // Enough boxes for several blocks: the last block changes, the others are shared.
        std::vector<std::u16string> many;
        for (int i = 0; i < 150; ++i)
            many.push_back(u"Zeile " + std::u16string(1, char16_t(u'A' + i % 26)));
        newRow("many blocks", TSteps{Importing(many), Typing(70, u"k"), Deleting({5, 140}),
                Moving(100, 40, 10), Typing(150, u"e")});

        for (const auto &[name, steps] : rows) {
            QTest::addRow("%s", name) << steps << false;
            QTest::addRow("%s, first snapshot taken while waiting", name) << steps << true;
        }
    }

    void everyPositionGivesBackItsDocument()
    {
        QFETCH(TSteps, steps);
        QFETCH(bool, waiting);
        const TIdleThreshold idle(waiting ? 0 : UINT32_MAX);
        const auto wait = [waiting] {
            if (waiting)
                QCoreApplication::processEvents();
        };
        // The project was opened with the threshold as it was.
        form->StartNewHistory();
        wait();
        // The document each snapshot must hold, by its place in the history,
        // where the test can know it: right before a step takes its first.
        std::map<std::int64_t, std::string> expected;
        for (const TStep &step : steps) {
            if (step.prepare)
                step.prepare(*form);
            const std::int64_t next = std::int64_t(form->undos.Count()) - form->undosdone;
            const std::string before = DocumentBytes(*form);
            step.act(*form);
            if (std::int64_t(form->undos.Count()) > next && form->undosdone == 0)
                expected[next] = before;
            wait();
        }
        const std::string last = DocumentBytes(*form);

        // Back to the start, then forward to the end, comparing each position.
        std::vector<std::string> back;
        while (form->Rckgngig1->isEnabled()) {
            form->UndoBtnClick();
            back.push_back(DocumentBytes(*form));
            const std::int64_t at = std::int64_t(form->undos.Count()) - form->undosdone;
            if (expected.count(at))
                QVERIFY2(back.back() == expected[at], qPrintable(QStringLiteral("undo to %1").arg(at)));
        }
        QVERIFY(!back.empty());
        for (auto it = back.rbegin() + 1; it != back.rend(); ++it) {
            QVERIFY(form->Wiederherstellen1->isEnabled());
            form->ReDoBtnClick();
            QVERIFY2(DocumentBytes(*form) == *it, "redo differs from undo at the same place");
        }
        form->ReDoBtnClick();
        QVERIFY(!form->Wiederherstellen1->isEnabled());
        QVERIFY(DocumentBytes(*form) == last);
    }

    // What changed between the snapshot taken while waiting and the first
    // step (here the selection, which takes no snapshot of its own) is in
    // the step's snapshot: its undo gives it back.
    void firstStepKeepsWhatChangedWhileWaiting()
    {
        const TIdleThreshold idle(0);
        for (int i = 0; i < 200; ++i) // whole leaves of the history's trees
            AddBox(*form, u"mehr", 0, 40 + 10 * i);
        form->PaintBox1Paint(); // measures them
        form->StartNewHistory();
        QCoreApplication::processEvents();
        SelectOnly(*form, {1});
        const std::string before = DocumentBytes(*form);
        form->EditIdee(0);
        form->Panel3KeyPress(u"x");
        form->UndoBtnClick();
        QVERIFY(DocumentBytes(*form) == before);
    }

    // The history's own array cannot grow: the step's snapshot is lost as
    // the record array reports it, the document and the older history stay.
    void snapshotWithoutMemoryKeepsDocumentAndHistory()
    {
        form->EditIdee(0);
        form->Panel3KeyPress(u"a");
        form->Panel3KeyPress(u"b");
        const std::uint32_t snapshots = form->undos.Count();
        // The history grows in steps of 100 records: fill it to the brink.
        while (form->undos.Count() % 100 != 0)
            form->Panel3KeyPress(u"c");
        const std::string document = DocumentBytes(*form);
        const std::uint32_t full = form->undos.Count();
        QVERIFY(full > snapshots);

        TDynaArray::SetAllocator([](void *block, std::size_t bytes) -> void * {
            return bytes == (100 + 100) * sizeof(TUndo) ? nullptr : std::realloc(block, bytes);
        });
        TDialogScript::Push(mrOk);
        form->CreateUndo();
        TDynaArray::SetAllocator(nullptr);
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QCOMPARE(TDialogScript::Log().back().caption, QStringLiteral("Fehler"));
        QCOMPARE(form->undos.Count(), full);
        QVERIFY(DocumentBytes(*form) == document);

        // The older history is whole: undo goes back through every step.
        int steps = 0;
        while (form->Rckgngig1->isEnabled()) {
            form->UndoBtnClick();
            ++steps;
        }
        QCOMPARE(TextOf(Box(*form, 0)), QStringLiteral("Alpha"));
        QVERIFY(steps >= int(full) - 1);
    }
};

QTEST_MAIN(TstHistory)
#include "tst_history.moc"
