/*
 * Checks the main window's undo history by changing a document, stepping back and forth, and
 * comparing texts, snapshots and buttons. The history is the list undos, oldest snapshot first,
 * and undosdone is the place in it: 0 while the current state is not stored there, otherwise the
 * document shown is snapshot Count - undosdone. CreateUndo has to run before the records change,
 * since it stores them as they are. The first undo after a change stores the current state too, so
 * that redo can return to it. Each test starts on a window of its own.
 */
#include "TestWindow.h"

#include "TRxSpinEdit.h"
#include "TSnapshot.h"

#include <QAction>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>

namespace {

// The document's texts in order, "" for an empty document: D0 is "",
// D1 is "1", D2 is "1,2", ...
QString Doc(TMainForm &form)
{
    // One box with an empty text gives "" as well, so the tests tell documents apart by boxes that
    // have texts.
    QStringList texts;
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i)
        texts << TextOf(Box(form, i));
    return texts.join(',');
}

// The texts of snapshot i, read from a copy of it.
QString Snapshot(TMainForm &form, std::uint32_t i)
{
    const TUndo &undo = *static_cast<TUndo *>(form.undos.At(i));
    // The snapshot is unpacked into arrays of its own, so reading the history leaves the form's
    // document alone.
    TDynaArray ideen(sizeof(TIdee), nullptr), links(sizeof(TLink), nullptr);
    undo.snapshot->RestoreOver(ideen, links);
    QStringList texts;
    for (std::uint32_t b = 0; b < ideen.Count(); ++b)
        texts << TextOf(*static_cast<TIdee *>(ideen.At(b)));
    // The array knows its records only by their size, so what the boxes own is released by hand
    // before the array goes.
    ReleaseAllIdeen(ideen);
    return texts.join(',');
}

// The brackets tell a stored empty document, {"[]"}, from a history without entries, {}.
QStringList History(TMainForm &form)
{
    QStringList history;
    for (std::uint32_t i = 0; i < form.undos.Count(); ++i)
        history << "[" + Snapshot(form, i) + "]";
    return history;
}

// A change as every command makes it: snapshot first, then the records.
void Change(TMainForm &form, const char16_t *text)
{
    // Called after an undo, this also drops the states that redo could have reached.
    form.CreateUndo();
    AddBox(form, text);
    form.SetChanged();
}

using TChange = std::function<void(TMainForm &)>;

} // namespace

// Lets a test table carry a function as a column, since the cells are kept as QVariant. The macro
// has to stand at global scope, hence after the namespace is closed.
Q_DECLARE_METATYPE(TChange)

class TstUndo : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TMainForm> form;

    // Compares the whole undo state at once; the tool button and the menu item of a step must
    // agree. A failing QCOMPARE leaves only this function, so the calling test still goes on to
    // its next step.
    void ExpectState(const QStringList &history, int done, const QString &doc, bool undo, bool redo)
    {
        QCOMPARE(History(*form), history);
        QCOMPARE(form->undosdone, done);
        QCOMPARE(Doc(*form), doc);
        QCOMPARE(form->UndoBtn->isEnabled(), undo);
        QCOMPARE(form->Rckgngig1->isEnabled(), undo);
        QCOMPARE(form->ReDoBtn->isEnabled(), redo);
        QCOMPARE(form->Wiederherstellen1->isEnabled(), redo);
    }

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    // Runs before each test and each row of a test's table, so every row begins with an empty
    // document and no history.
    void init()
    {
        form = NewTestWindow(false);
    }

    // Without this, the assignment in init would build the next window while the old one still
    // lives.
    void cleanup() { form.reset(); }

    // The worked sequence, step by step: D0 empty, D1 = "1", D2 = "1,2",
    // D3 = "1,3".
    void workedSequence()
    {
        ExpectState({}, 0, "", false, false);
        Change(*form, u"1");
        ExpectState({"[]"}, 0, "1", true, false);
        Change(*form, u"2");
        ExpectState({"[]", "[1]"}, 0, "1,2", true, false);
        // The current state "1,2" is stored as a third snapshot before the step back. undosdone
        // becomes 2, and 3 - 2 = 1 is the snapshot "[1]".
        form->UndoBtnClick();
        ExpectState({"[]", "[1]", "[1,2]"}, 2, "1", true, true);
        form->UndoBtnClick();
        ExpectState({"[]", "[1]", "[1,2]"}, 3, "", false, true);
        form->ReDoBtnClick();
        ExpectState({"[]", "[1]", "[1,2]"}, 2, "1", true, true);
        // Redo ends at 1, not at 0: 3 - 1 = 2 is the newest snapshot, and nothing lies beyond it.
        form->ReDoBtnClick();
        ExpectState({"[]", "[1]", "[1,2]"}, 1, "1,2", true, false);
        // The newest state is already stored, so this undo adds no fourth snapshot.
        form->UndoBtnClick();
        ExpectState({"[]", "[1]", "[1,2]"}, 2, "1", true, true);
        // A change made at undosdone 2 gives up the redo branch: "[1,2]" goes, "[1]" remains as
        // the state before the change, and undosdone is 0 again.
        Change(*form, u"3");
        ExpectState({"[]", "[1]"}, 0, "1,3", true, false);
    }

    // Undo and redo say what the step changed, in the status bar (and so to
    // a screen reader), naming the box as it is after the step. Regression:
    // an undone typing named the typed text, which the box no longer held.
    // A snapshot passes over records whose blocks were not handed out for
    // writing since the last one. A box taken for writing just before a
    // snapshot and changed just after it is still in the next one.
    void snapshotSeesWriteThroughPointerTakenBeforeIt()
    {
        // Each box gets its index as x, so box 500 starts with x = 500.
        for (int i = 0; i < 1000; ++i)
            AddBox(*form, u"b", i, 0);
        TSnapshot first(form->ideen, form->links, nullptr);
        auto *box = static_cast<TIdee *>(form->ideen.At(500));
        TSnapshot second(form->ideen, form->links, &first);
        // Written through the old pointer with no further At, so the array has no sign of a write
        // after the second snapshot. The third must find it all the same.
        box->x = 99;
        TSnapshot third(form->ideen, form->links, &second);

        TDynaArray ideen(sizeof(TIdee), nullptr), links(sizeof(TLink), nullptr);
        second.RestoreOver(ideen, links);
        QCOMPARE(static_cast<TIdee *>(ideen.At(500))->x, 500.0);
        // Restored over the arrays just filled, which takes the place of their content, so the
        // boxes are released once, at the end.
        third.RestoreOver(ideen, links);
        QCOMPARE(static_cast<TIdee *>(ideen.At(500))->x, 99.0);
        ReleaseAllIdeen(ideen);
    }

    // The changes work on the two boxes stepsAreNamed adds: 0 is "Lampe", 1 is "Birne".
    void stepsAreNamed_data()
    {
        QTest::addColumn<TChange>("change");
        QTest::addColumn<QString>("undone");
        QTest::addColumn<QString>("redone");
        QTest::newRow("text") << TChange([](TMainForm &f) { AssignIdeeText(Box(f, 1), u"Schirm"); })
                              << "Rückgängig: Text von Birne" << "Wiederherstellen: Text von Schirm";
        QTest::newRow("font") << TChange([](TMainForm &f) {
            TFont font = *Box(f, 0).font;
            font.SetSize(20);
            AssignIdeeFont(Box(f, 0), font);
        }) << "Rückgängig: Schrift von Lampe" << "Wiederherstellen: Schrift von Lampe";
        // Two boxes moved in one step, each along another axis, are counted instead of named.
        QTest::newRow("move two") << TChange([](TMainForm &f) { Box(f, 0).x += 1, Box(f, 1).y += 1; })
                                  << "Rückgängig: Verschieben von 2 Rahmen" << "Wiederherstellen: Verschieben von 2 Rahmen";
        QTest::newRow("colour") << TChange([](TMainForm &f) { Box(f, 1).fillcolor = 0x00FF00; })
                                << "Rückgängig: Farbe von Birne" << "Wiederherstellen: Farbe von Birne";
        QTest::newRow("connection") << TChange([](TMainForm &f) { AddLink(f, 0, 1, 2); })
                                    << "Rückgängig: Verbindung" << "Wiederherstellen: Verbindung";
        QTest::newRow("new box") << TChange([](TMainForm &f) { AddBox(f, u"neu"); })
                                 << "Rückgängig: Neuer Rahmen" << "Wiederherstellen: Neuer Rahmen";
        QTest::newRow("selection") << TChange([](TMainForm &f) { Box(f, 0).selected = 1; })
                                   << "Rückgängig: Auswahl" << "Wiederherstellen: Auswahl";
    }

    void stepsAreNamed()
    {
        QFETCH(TChange, change);
        QFETCH(QString, undone);
        QFETCH(QString, redone);
        AddBox(*form, u"Lampe");
        AddBox(*form, u"Birne");
        // The two boxes were added without a snapshot, so the history holds just the one step
        // under test.
        form->CreateUndo();
        change(*form);
        form->SetChanged();
        form->UndoBtnClick();
        QCOMPARE(form->statusBar()->currentMessage(), undone);
        form->ReDoBtnClick();
        QCOMPARE(form->statusBar()->currentMessage(), redone);
    }

    void nothingToUndoOrRedo()
    {
        // Without a history the click must not store the current state either, or the list would
        // no longer be empty.
        form->UndoBtnClick();
        form->ReDoBtnClick();
        ExpectState({}, 0, "", false, false);
        Change(*form, u"1");
        form->ReDoBtnClick();
        ExpectState({"[]"}, 0, "1", true, false);
    }

    void menuAndButtonsRunTheSameSteps()
    {
        Change(*form, u"1");
        form->Rckgngig1->trigger();
        QCOMPARE(Doc(*form), QString());
        form->Wiederherstellen1->trigger();
        QCOMPARE(Doc(*form), QStringLiteral("1"));
    }

    void undoRestoresEveryField()
    {
        TIdee &box = AddBox(*form, u"vorher", 12, 34);
        box.selected = 1;
        box.linecolor = 0x123456;
        EditFont(box, [](TFont &font) { font.Style = fsItalic; });
        AddBox(*form, u"zwei");
        AddLink(*form, 0, 1, 3);
        // Painted before the bytes are taken, so that anything painting settles in the records is
        // already part of them.
        form->PaintBox1Paint();
        const std::string before = DocumentBytes(*form);
        form->CreateUndo();
        Box(*form, 0).x = 99;
        Box(*form, 0).selected = 0;
        form->links.Clear();
        // The changed state was never stored by hand: this undo does it, and the redo below gets x
        // = 99 and the missing link from there.
        form->UndoBtnClick();
        QVERIFY(DocumentBytes(*form) == before);
        form->ReDoBtnClick();
        QCOMPARE(Box(*form, 0).x, 99.0);
        QCOMPARE(form->links.Count(), 0u);
    }

    // Undo and redo mark the document changed, except where they arrive
    // at the state last saved or opened. Steps: c a change, s a save, u
    // undo, r redo, p a document setting changed; `stars` says after each
    // step whether the caption carries the star.
    void undoShowsWhetherTheSavedStateIsBack_data()
    {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("stars");
        // Traced: change *, save -, change *, undo to the save -, undo to the empty document *, a
        // third undo finds nothing and stays *, redo to the save -, redo *.
        QTest::newRow("undo back to the save, one step further") << "cscuuurr" << "*-*-**-*";
        QTest::newRow("saved in the middle of the history") << "ccusruu" << "***-*-*";
        QTest::newRow("undo after a save") << "ccsu" << "**-*";
        QTest::newRow("saved, undone, changed") << "ccsuucu" << "**-****";
        QTest::newRow("saved after an undo, then changed") << "cccuscuu" << "****-*-*";
        // "1" is saved, then undone, and the next change drops it from the history. No later step
        // can reach the saved state, so the star stays.
        QTest::newRow("saved state dropped by a change below it") << "ccusucur" << "***-****";
        // The undo brings back the saved boxes, but the setting is not part of the history and
        // still differs from the file.
        QTest::newRow("setting changed since the save") << "cscpur" << "*-****";
        QTest::newRow("back to the new document") << "ccuu" << "***-";
    }

    void undoShowsWhetherTheSavedStateIsBack()
    {
        QFETCH(QString, steps);
        QFETCH(QString, stars);
        form->afilename = env->Path("gespeichert.odx");
        QString seen;
        int n = 0;
        for (const QChar step : steps) {
            switch (step.toLatin1()) {
            case 'c':
                // The number's text lives until the end of this statement, so Change must have
                // copied it by then. Counting on with n gives a change after an undo a text other
                // than the dropped one.
                Change(*form, reinterpret_cast<const char16_t *>(QString::number(++n).utf16()));
                break;
            case 's':
                QVERIFY(form->SaveFile());
                break;
            case 'u':
                form->UndoBtnClick();
                break;
            case 'r':
                form->ReDoBtnClick();
                break;
            case 'p':
                form->RandEd->SetValue(form->RandEd->Value() + 1);
                break;
            }
            // Ties the caption to the flag at every step, so the row of stars gathered from the
            // flag holds for the caption too.
            QCOMPARE(form->windowTitle().endsWith(QStringLiteral("*]")), form->changed);
            seen += form->changed ? '*' : '-';
        }
        QCOMPARE(seen, stars);
    }

    // Regression: undo right after Open brought back the earlier
    // document's content under the opened file's name, unchanged, and a
    // save then wrote it over the opened file.
    void openBeginsANewHistory()
    {
        Change(*form, u"B1");
        Change(*form, u"B2");
        const QString path = env->Path("a.odx");
        {
            // A second window makes the file's content, so the history of the first one is still
            // filled when it opens the file.
            TMainForm other{QStringList()};
            AddBox(other, u"A");
            WriteBytes(path, DocumentBytes(other));
        }
        QVERIFY(form->OpenFileWithName(path));
        ExpectState({}, 0, "A", false, false);
        form->UndoBtnClick();
        form->ReDoBtnClick();
        ExpectState({}, 0, "A", false, false);
        QVERIFY(!form->changed);
        // The opened state is the saved one.
        Change(*form, u"2");
        form->UndoBtnClick();
        QCOMPARE(Doc(*form), QStringLiteral("A"));
        QVERIFY(!form->changed);
    }

    void newAnsweredNoBeginsANewHistory()
    {
        form->afilename = env->Path("alt.odx");
        Change(*form, u"1");
        // The answer has to be queued before the click that asks the question. That none is
        // pending afterwards shows the question was asked.
        TDialogScript::Push(mrNo);
        form->Neu1Click();
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        ExpectState({}, 0, "", false, false);
        form->UndoBtnClick();
        ExpectState({}, 0, "", false, false);
        QCOMPARE(form->DocumentName(), QStringLiteral("unbenannt.odx"));
        QVERIFY(!form->changed);
    }

    void undoEndsEditingButNotSettings()
    {
        form->show();
        form->CreateNewIdee(10, 10);
        QVERIFY(form->inedit);
        // Set while the box is being edited: the undo ends the editing but leaves the field at 3.
        form->RandEd->SetValue(3);
        form->UndoBtnClick();
        QVERIFY(!form->inedit);
        QVERIFY(!form->Caret.IsShown());
        QCOMPARE(form->RandEd->Value(), 3.0);
    }

    void createUndoInsideAWalkKeepsTheWalk()
    {
        for (auto text : {u"a", u"b", u"c"})
            AddBox(*form, text);
        AddLink(*form, 0, 1, 0);
        QStringList visited;
        form->ideen.First();
        form->links.First();
        while (form->ideen.WhileNext()) {
            TIdee *current = form->aidee;
            const int position = form->ideen.ObjNr();
            // The walk keeps its place in the array itself and its record in aidee. A snapshot
            // that moved either would make the loop skip or repeat boxes.
            form->CreateUndo();
            QCOMPARE(form->aidee, current);
            QCOMPARE(form->ideen.ObjNr(), position);
            QCOMPARE(form->alink, static_cast<TLink *>(form->links.At(0)));
            visited << TextOf(*form->aidee);
        }
        QCOMPARE(visited, (QStringList{"a", "b", "c"}));
        // Nothing changed between the calls, yet each one stores a snapshot.
        QCOMPARE(form->undos.Count(), 3u);
    }

    // The history shares inside itself, never with the document.
    void snapshotsShareNothingWithTheDocument()
    {
        AddBox(*form, u"eigen");
        form->CreateUndo();
        AssignIdeeText(Box(*form, 0), u"anders");
        // Text and font are changed by different ways after the snapshot, and neither may reach
        // it: undo must bring back "eigen" and size 8, redo "anders" and 20.
        EditFont(Box(*form, 0), [](TFont &font) { font.SetSize(20); });
        QCOMPARE(Snapshot(*form, 0), QStringLiteral("eigen"));
        form->UndoBtnClick();
        QCOMPARE(TextOf(Box(*form, 0)), QStringLiteral("eigen"));
        QCOMPARE(Box(*form, 0).font->Size(), 8);
        form->ReDoBtnClick();
        QCOMPARE(TextOf(Box(*form, 0)), QStringLiteral("anders"));
        QCOMPARE(Box(*form, 0).font->Size(), 20);
    }
};

// Creates the QApplication before the tests run, as widgets cannot be built without one.
QTEST_MAIN(TstUndo)
#include "tst_undo.moc"
