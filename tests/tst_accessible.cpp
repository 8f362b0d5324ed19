// What a screen reader finds on the sheet, read through QAccessible as the
// platform's bridge reads it: the boxes as list items with names, states,
// descriptions of their connections and rectangles, and the events that
// tell a reader what changed.
#include "TestWindow.h"

#include "TConnectDialog.h"
#include "TConnectMenu.h"
#include "TFindDialog.h"
#include "TFindMenu.h"
#include "TKeyPanel.h"
#include "TKeyboardPlace.h"
#include "TPaintBox.h"
#include "TReaderBridge.h"
#include "TRxSpinEdit.h"
#include "TSheetAccessible.h"
#include "TSheetContextMenu.h"
#include "TSheetInterface.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

// "Anfang" -> "Mitte" with a head at Mitte, "Ende" -> "Mitte" with a head at
// Ende, "Mitte" - "Anfang" once more without heads, and an empty box.
void Fixture(TMainForm &form)
{
    AddBox(form, u"Anfang", 10, 10);
    AddBox(form, u"Mitte", 60, 10);
    AddBox(form, u"Ende", 110, 10);
    AddBox(form, u"", 60, 50);
    AddLink(form, 0, 1, 2);
    AddLink(form, 2, 1, 1);
    AddLink(form, 1, 0, 0);
    form.PaintBox1Paint();
}

struct TTold
{
    QAccessible::Event type;
    QString name; // of the item or object the event is about
    QAccessible::State changed;
};

std::vector<TTold> told;

void Record(QAccessibleEvent &event)
{
    QAccessibleInterface *about = event.accessibleInterface();
    TTold entry{event.type(), about && about->isValid() ? about->text(QAccessible::Name) : QString(), {}};
    if (event.type() == QAccessible::StateChanged)
        entry.changed = static_cast<QAccessibleStateChangeEvent &>(event).changedStates();
    told.push_back(entry);
}

bool Told(QAccessible::Event type, const QString &name)
{
    return std::any_of(told.begin(), told.end(), [&](const TTold &t) { return t.type == type && t.name == name; });
}

} // namespace

class TstAccessible : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TMainForm> form;

    QAccessibleInterface *Sheet() { return QAccessible::queryAccessibleInterface(form->Panel3); }

    // A reader listens from the first paint on; "Anfang" is current and
    // being edited, and nothing has been told yet.
    void ListenWhileEditingAnfang()
    {
        ReaderBridge::ListenInTests(Record);
        form->PaintBox1Paint();
        QTest::keyClick(form->Panel3, Qt::Key_Tab);
        QTest::keyClick(form->Panel3, Qt::Key_F2);
        told.clear();
    }

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    void init()
    {
        form = NewTestWindow();
        Fixture(*form);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->Panel3->setFocus();
        told.clear();
    }

    void cleanup()
    {
        ReaderBridge::ListenInTests({});
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
    }

    void theSheetIsAListOfTheBoxes()
    {
        QAccessibleInterface *sheet = Sheet();
        QVERIFY(sheet);
        QCOMPARE(sheet->role(), QAccessible::List);
        QCOMPARE(sheet->text(QAccessible::Name), QStringLiteral("Zeichenblatt"));
        QCOMPARE(sheet->childCount(), 4);
        QStringList names;
        for (int i = 0; i < sheet->childCount(); ++i) {
            QAccessibleInterface *item = sheet->child(i);
            QCOMPARE(item->role(), QAccessible::ListItem);
            QCOMPARE(item->parent(), sheet);
            QCOMPARE(sheet->indexOfChild(item), i);
            names << item->text(QAccessible::Name);
        }
        QCOMPARE(names, (QStringList{"Anfang", "Mitte", "Ende", "leerer Rahmen"}));
        QVERIFY(sheet->state().multiSelectable);
    }

    // Each connection named with its direction, in connection order.
    // Regression: "1 Verbindungen". The sheet's counts in the right number.
    void countsInTheRightNumber_data()
    {
        QTest::addColumn<int>("boxes");
        QTest::addColumn<int>("links");
        QTest::addColumn<QString>("description");
        QTest::newRow("none") << 0 << 0 << "0 Rahmen, 0 Verbindungen";
        QTest::newRow("one each") << 2 << 1 << "2 Rahmen, 1 Verbindung";
        QTest::newRow("one box") << 1 << 0 << "1 Rahmen, 0 Verbindungen";
        QTest::newRow("several") << 4 << 3 << "4 Rahmen, 3 Verbindungen";
        QTest::newRow("two selected") << -2 << 1 << "2 Rahmen, 2 ausgewählt, 1 Verbindung";
    }

    void countsInTheRightNumber()
    {
        QFETCH(int, boxes);
        QFETCH(int, links);
        QFETCH(QString, description);
        form = NewTestWindow();
        const bool selected = boxes < 0; // that many, all selected
        for (int i = 0; i < std::abs(boxes); ++i)
            AddBox(*form, u"Rahmen", 10, 10 + 20.0 * i).selected = selected;
        for (int i = 0; i < links; ++i)
            AddLink(*form, i, i + 1, 0);
        QCOMPARE(Sheet()->text(QAccessible::Description), description);
    }

    void descriptionsNameTheConnections_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("description");
        QTest::newRow("Mitte") << 1 << "nicht ausgewählt, verbunden mit: Anfang (Pfeil von Anfang), Ende (Pfeil zu Ende), Anfang";
        QTest::newRow("Anfang") << 0 << "nicht ausgewählt, verbunden mit: Mitte (Pfeil zu Mitte), Mitte";
        QTest::newRow("Ende") << 2 << "nicht ausgewählt, verbunden mit: Mitte (Pfeil von Mitte)";
        QTest::newRow("alone") << 3 << "nicht ausgewählt, nicht verbunden";
    }

    void descriptionsNameTheConnections()
    {
        QFETCH(int, box);
        QFETCH(QString, description);
        QCOMPARE(Sheet()->child(box)->text(QAccessible::Description), description);
    }

    void bothHeadsSayBothWays()
    {
        AddLink(*form, 3, 2, 3);
        QCOMPARE(Sheet()->child(3)->text(QAccessible::Description),
                 QStringLiteral("nicht ausgewählt, verbunden mit: Ende (Pfeile in beide Richtungen)"));
    }

    // A reader says "nicht ausgewählt" only for items of a list with a
    // selection interface, which Qt 6.4 does not give: the description
    // says it, and how many are selected where that is not just this box.
    void descriptionsSayTheSelection_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("begins");
        QTest::newRow("alone selected") << QList<int>{1} << 1 << "ausgewählt, ";
        QTest::newRow("another selected") << QList<int>{1} << 0 << "nicht ausgewählt (1 Rahmen ausgewählt), ";
        QTest::newRow("one of two") << QList<int>{0, 1} << 1 << "ausgewählt (2 Rahmen ausgewählt), ";
        QTest::newRow("none selected") << QList<int>{} << 2 << "nicht ausgewählt, ";
    }

    void descriptionsSayTheSelection()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, box);
        QFETCH(QString, begins);
        for (const int i : selected)
            Box(*form, i).selected = 1;
        const QString description = Sheet()->child(box)->text(QAccessible::Description);
        QVERIFY2(description.startsWith(begins), qPrintable(description));
    }

    // Selected, focused (the current box while the sheet has the keyboard),
    // editable while edited.
    void statesFollowTheSheet()
    {
        QAccessibleInterface *mitte = Sheet()->child(1);
        QVERIFY(mitte->state().selectable);
        QVERIFY(!mitte->state().selected);
        QTest::keyClick(form->Panel3, Qt::Key_Tab);
        QTest::keyClick(form->Panel3, Qt::Key_Tab);
        QVERIFY(mitte->state().selected);
        QVERIFY(mitte->state().focused);
        QCOMPARE(Sheet()->focusChild(), mitte);
        QVERIFY(!mitte->state().editable);
        QTest::keyClick(form->Panel3, Qt::Key_F2);
        QVERIFY(mitte->state().editable);
        QVERIFY(!Sheet()->child(0)->state().focused);
    }

    // The rectangle on the screen, for a magnifier to follow.
    void itemsHaveTheirScreenRectangles()
    {
        const QRect onSheet = TMainForm::BoxPixels(Box(*form, 2), form->Zoom(), form->ScrollX(), form->ScrollY(), form->gdpi);
        const QRect rect = Sheet()->child(2)->rect();
        QCOMPARE(rect.topLeft(), form->PaintBox1->mapToGlobal(onSheet.topLeft()));
        QCOMPARE(rect.size(), onSheet.size());
        QCOMPARE(Sheet()->childAt(rect.center().x(), rect.center().y()), Sheet()->child(2));
    }

    // Moving the current box tells the reader the box moved to, and what
    // left and joined the selection.
    void movingTheCurrentBoxIsTold()
    {
        ReaderBridge::ListenInTests(Record);
        form->PaintBox1Paint(); // the reader's first look
        told.clear();
        QTest::keyClick(form->Panel3, Qt::Key_Tab);
        QVERIFY(Told(QAccessible::Focus, "Anfang"));
        QVERIFY(Told(QAccessible::SelectionAdd, "Anfang"));
        told.clear();
        QTest::keyClick(form->Panel3, Qt::Key_Right, Qt::AltModifier);
        QVERIFY(Told(QAccessible::Focus, "Mitte"));
        QVERIFY(Told(QAccessible::SelectionRemove, "Anfang"));
        QVERIFY(Told(QAccessible::SelectionAdd, "Mitte"));
        const auto state = std::find_if(told.begin(), told.end(), [](const TTold &t) {
            return t.type == QAccessible::StateChanged && t.name == "Mitte";
        });
        QVERIFY(state != told.end() && state->changed.selected);
    }

    // Every typed character's result, told of its box alone (boxes that did
    // not change are never told again), and the number of boxes.
    void textsAndCountsAreTold()
    {
        ListenWhileEditingAnfang();
        QTest::keyClick(form->Panel3, Qt::Key_S);
        QVERIFY(Told(QAccessible::NameChanged, "Anfangs"));
        for (const TTold &t : told)
            QVERIFY2(t.name == QStringLiteral("Anfangs"), qPrintable(t.name));
        told.clear();
        QTest::keyClick(form->Panel3, Qt::Key_Insert);
        QVERIFY(Told(QAccessible::ObjectCreated, "leerer Rahmen"));
        QCOMPARE(Sheet()->childCount(), 5);
        told.clear();
        QTest::keyClick(form->Panel3, Qt::Key_Delete);
        QVERIFY(Told(QAccessible::ObjectDestroyed, QString())); // its box is gone: no name left
        QCOMPARE(Sheet()->childCount(), 4);
    }

    // Regression: Ctrl+A in a large document told "the sheet reordered",
    // which Qt's bridge answers with one signal per box (100,000 of them,
    // each making an item). Now: at most a bound of selection changes and
    // one change of the sheet's counts; nothing is "created".
    void aSelectAllIsOneBoundedBatch()
    {
        form = NewTestWindow();
        for (int i = 0; i < 2000; ++i)
            AddBox(*form, u"Rahmen", 10 + 30.0 * (i % 40), 10 + 20.0 * (i / 40));
        ReaderBridge::ListenInTests(Record);
        form->PaintBox1Paint();
        told.clear();
        for (QAction *action : form->findChildren<QAction *>())
            if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_A))
                action->trigger();
        QVERIFY(Box(*form, 1999).selected);
        QVERIFY(told.size() <= 2 * 64 + 4);
        const auto count = [](QAccessible::Event type) {
            return std::count_if(told.begin(), told.end(), [type](const TTold &t) { return t.type == type; });
        };
        QCOMPARE(count(QAccessible::ObjectReorder), 0);
        QCOMPARE(count(QAccessible::ObjectCreated), 0);
        QCOMPARE(count(QAccessible::DescriptionChanged), 1);
        QVERIFY(Told(QAccessible::DescriptionChanged, QStringLiteral("Zeichenblatt")));
    }

    // What a key did is told as a notice (a notification shown anew), as
    // the status bar shows it.
    void keysAreToldAsNotices_data()
    {
        using K = QList<QKeyCombination>;
        const QKeyCombination tab(Qt::Key_Tab), undo(Qt::CTRL | Qt::Key_Z);
        QTest::addColumn<K>("keys");
        QTest::addColumn<QString>("notice");
        QTest::newRow("delete") << K{tab, Qt::Key_Delete} << "Gelöscht: Anfang";
        QTest::newRow("arrow") << K{tab, Qt::Key_Right} << "1 mm nach rechts, bei 11 / 10 mm";
        QTest::newRow("undo") << K{tab, Qt::Key_Right, undo} << "Rückgängig: Verschieben von Anfang";
        QTest::newRow("redo") << K{tab, Qt::Key_Delete, undo, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}
                              << "Wiederherstellen: Löschen von 1 Rahmen";
        QTest::newRow("F2") << K{tab, Qt::Key_F2} << "Bearbeiten: Anfang";
        QTest::newRow("select all") << K{Qt::CTRL | Qt::Key_A} << "4 Rahmen ausgewählt";
        // The same words again are told again: the second and third undo
        // of three moves had been silent.
        const QKeyCombination right(Qt::Key_Right), redo(Qt::CTRL | Qt::SHIFT | Qt::Key_Z);
        QTest::newRow("the third of three undos") << K{tab, right, right, right, undo, undo, undo}
                                                  << "Rückgängig: Verschieben von Anfang";
        QTest::newRow("the second of two redos") << K{tab, right, right, undo, undo, redo, redo}
                                                 << "Wiederherstellen: Verschieben von Anfang";
    }

    void keysAreToldAsNotices()
    {
        QFETCH(QList<QKeyCombination>, keys);
        QFETCH(QString, notice);
        ReaderBridge::ListenInTests(Record);
        form->PaintBox1Paint();
        for (const QKeyCombination key : keys) {
            told.clear();
            QTest::keyClick(form->Panel3, key.key(), key.keyboardModifiers());
        }
        QTRY_VERIFY(Told(QAccessible::ObjectShow, notice));
    }

    // Typing is told as the box's text once the typist pauses (a reader
    // passes over name changes of list items).
    void typingIsToldAfterAPause()
    {
        ListenWhileEditingAnfang();
        QTest::keyClicks(form->Panel3, "sX");
        QTest::keyClick(form->Panel3, Qt::Key_Backspace);
        QVERIFY(!Told(QAccessible::ObjectShow, "Text: Anfangs"));
        QTRY_VERIFY(Told(QAccessible::ObjectShow, "Text: Anfangs"));
        QVERIFY(!Told(QAccessible::ObjectShow, "Text: Anfangss"));
    }

    // Back on the sheet (from a dialog, a menu, F6), the reader is told
    // the current box once Qt has told it the sheet.
    void theCurrentBoxIsToldOnReturn()
    {
        ReaderBridge::ListenInTests(Record);
        form->PaintBox1Paint();
        QTest::keyClick(form->Panel3, Qt::Key_Tab);
        form->ZoomEd->setFocus();
        told.clear();
        form->Panel3->setFocus();
        QVERIFY(!Told(QAccessible::Focus, "Anfang"));
        QTRY_VERIFY(Told(QAccessible::Focus, "Anfang"));
    }

    // Items answer for the box at their index; past the end they are no
    // longer valid, and a cleared sheet has no children.
    void itemsOfDeletedBoxesAreInvalid()
    {
        QAccessibleInterface *last = Sheet()->child(3);
        QVERIFY(last->isValid());
        Box(*form, 3).selected = 1;
        form->DeleteSelectedObjects();
        QVERIFY(!last->isValid());
        form->NewAll();
        QCOMPARE(Sheet()->childCount(), 0);
        QVERIFY(!Sheet()->child(0));
    }

    // A reader counts a list item by item (Orca asks each one's role over
    // D-Bus: 150,000 boxes held it for a minute): a large document's sheet
    // lists at most a bound of boxes, those in view, the current one and
    // the selected ones, in index order, and its description counts all.
    void aLargeSheetListsTheBoxesInView_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("zoom");
        QTest::newRow("current in view") << 0 << -1 << 100;
        QTest::newRow("current scrolled away") << 1999 << -1 << 100;
        QTest::newRow("selected out of view") << 0 << 1990 << 100;
        QTest::newRow("more in view than listed") << 1500 << 1999 << 10;
    }

    void aLargeSheetListsTheBoxesInView()
    {
        QFETCH(int, current);
        QFETCH(int, selected);
        QFETCH(int, zoom);
        form = NewTestWindow();
        for (int i = 0; i < 2000; ++i)
            AddBox(*form, u"Rahmen", 10 + 30.0 * (i % 40), 10 + 20.0 * (i / 40));
        form->ZoomEd->SetValue(zoom);
        form->PaintBox1Paint();
        form->keyboardPlace->Follow(current); // scrolled to it, then back to the top
        form->HorzScrollbar->setValue(0);
        form->VertScrollbar->setValue(0);
        if (selected >= 0)
            Box(*form, std::uint32_t(selected)).selected = 1;
        form->PaintBox1Paint();
        TSheetInterface *sheet = SheetOf(*form);
        sheet->Refresh();

        QVERIFY(sheet->childCount() > 0);
        QVERIFY(sheet->childCount() <= int(TSheetInterface::kListedBoxes));
        QAccessibleInterface *currentItem = sheet->Item(current);
        for (int i = 0; i < sheet->childCount(); ++i) {
            QAccessibleInterface *item = sheet->child(i);
            QCOMPARE(sheet->indexOfChild(item), i);
            QVERIFY2(!item->state().offscreen || item == currentItem || item->state().selected, qPrintable(QString::number(i)));
            if (i > 0) // in index order: a box further on lies lower or further right
                QVERIFY(item->rect().top() > sheet->child(i - 1)->rect().top()
                        || item->rect().left() > sheet->child(i - 1)->rect().left());
        }
        QVERIFY(sheet->indexOfChild(currentItem) >= 0);
        if (selected >= 0)
            QVERIFY(sheet->indexOfChild(sheet->Item(selected)) >= 0);
        QVERIFY(sheet->text(QAccessible::Description).startsWith(QStringLiteral("2000 Rahmen")));
    }

    // Regression: with every box deleted the reader stayed on a box that
    // was gone and said nothing more. Now the sheet has its focus and says
    // it is empty; the undo brings back a current box, told as such.
    void anEmptiedSheetSaysSo()
    {
        ReaderBridge::ListenInTests(Record);
        form->PaintBox1Paint();
        QTest::keyClick(form->Panel3, Qt::Key_Tab);
        for (QAction *action : form->findChildren<QAction *>())
            if (action->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_A))
                action->trigger();
        told.clear();
        QTest::keyClick(form->Panel3, Qt::Key_Delete);
        QCOMPARE(form->ideen.Count(), 0u);
        QVERIFY(Told(QAccessible::Focus, QStringLiteral("Zeichenblatt, leer")));
        QCOMPARE(Sheet()->childCount(), 0);
        told.clear();
        QTest::keyClick(form->Panel3, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form->ideen.Count(), 4u);
        QVERIFY(Told(QAccessible::Focus, QStringLiteral("Anfang")));
        QCOMPARE(Sheet()->text(QAccessible::Name), QStringLiteral("Zeichenblatt"));
    }

    // "Verbinden...": a typed character tells how many rows it leaves, the
    // note of what OK will do comes once a row is chosen, naming the two
    // ends, and Tab into the list tells its current row. Regression: the
    // first row's note was read out with the dialog before any choice, and
    // Tab into the list said "Liste mit 1 Eintrag" without the entry.
    void theConnectDialogTellsRowsNotesAndItsRow()
    {
        ReaderBridge::ListenInTests(Record);
        form->PaintBox1Paint();
        QTest::keyClick(form->Panel3, Qt::Key_Tab); // Anfang, joined to Mitte
        QTest::keyClick(form->Panel3, Qt::Key_K, Qt::ControlModifier);
        TConnectDialog *dialog = form->findChild<TConnectMenu *>()->Dialog();
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->ChosenBox(), 1);
        QCOMPARE(dialog->OutcomeLabel->text(), QString());
        told.clear();
        QTest::keyClicks(dialog->FilterEdit, QStringLiteral("mi"));
        QTRY_VERIFY(Told(QAccessible::ObjectShow,
                         QStringLiteral("1 Rahmen: Mitte; Anfang – Mitte: Die Verbindung besteht schon und wird entfernt.")));
        QCOMPARE(dialog->OutcomeLabel->text(), QStringLiteral("Die Verbindung besteht schon und wird entfernt."));
        told.clear();
        QTest::keyClick(dialog->FilterEdit, Qt::Key_Tab);
        QVERIFY(dialog->BoxList->hasFocus());
        QTRY_VERIFY(Told(QAccessible::Focus, QStringLiteral("Mitte")));
        dialog->reject();
    }

    // Regression: Tab from "Suchen nach:" to "Ersetzen durch:" was heard as
    // "Tab" alone. The field selects its text as the focus comes in; Qt told
    // the reader of the caret that moved then (the first time from nowhere
    // to 0) before it told the focus, and Orca took the field as focused
    // already. The text is selected once the focus has been told.
    void aFieldReachedByTabMovesNoCaretBeforeItsFocus_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty field") << QString();
        QTest::newRow("field with text") << QStringLiteral("Wolf");
    }

    void aFieldReachedByTabMovesNoCaretBeforeItsFocus()
    {
        QFETCH(QString, text);
        QTest::keyClick(form->Panel3, Qt::Key_H, Qt::ControlModifier);
        TFindDialog *dialog = form->findChild<TFindMenu *>()->Dialog();
        QTRY_VERIFY(dialog->FindEdit->hasFocus());
        if (!text.isEmpty())
            dialog->ReplaceEdit->setText(text);
        QSignalSpy moved(dialog->ReplaceEdit, &QLineEdit::cursorPositionChanged);
        QTest::keyClick(dialog->FindEdit, Qt::Key_Tab); // Qt tells the focus on the way
        QVERIFY(dialog->ReplaceEdit->hasFocus());
        QCOMPARE(moved.count(), 0);
        QTRY_COMPARE(dialog->ReplaceEdit->selectedText(), text);
        dialog->close();
    }

    // Where the program writes the keys into a menu entry's caption itself
    // (a reader speaks them with the entry), they are named as German
    // Windows names them. Regression: "Strg+Return", "Einfg, Return".
    void captionsNameKeysAsGermanWindows_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("keys");
        QTest::newRow("context menu, Ctrl+Return") << "Text im Dialogfenster bearbeiten..." << "Strg+Eingabe";
        QTest::newRow("context menu, Ctrl+C") << "Kopieren (innerhalb des Programms)" << "Strg+C";
        QTest::newRow("Insert and Enter") << "Neuer Rahmen darunter" << "Einfg, Eingabe";
    }

    void captionsNameKeysAsGermanWindows()
    {
        QFETCH(QString, entry);
        QFETCH(QString, keys);
        QList<QAction *> actions = form->findChild<TSheetContextMenu *>()->Menu()->actions();
        actions << form->keyboardPlace->NeuerRahmen1;
        const auto found = std::find_if(actions.begin(), actions.end(), [&](const QAction *a) { return Caption(*a) == entry; });
        QVERIFY(found != actions.end());
        QCOMPARE((*found)->text().section(u'\t', 1), keys);
    }

    // The save question names the document in a line of its own under the
    // question, which keeps its words. Regression: after a restored copy,
    // "Die Datei wurde noch nicht gespeichert..." did not say which file.
    void theSaveQuestionNamesTheDocument_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("detail");
        QTest::newRow("named") << "umzug.odx" << "Dokument: „umzug.odx“";
        QTest::newRow("unnamed") << "" << "Dokument: „unbenannt.odx“";
    }

    void theSaveQuestionNamesTheDocument()
    {
        QFETCH(QString, file);
        QFETCH(QString, detail);
        form->afilename = file.isEmpty() ? QString() : env->Path(file);
        form->SetChanged();
        TDialogScript::Push(mrCancel);
        QVERIFY(!form->AskSaveFirst(kSaveFirstOpen));
        const TDialogScript::Shown &asked = TDialogScript::Log().back();
        QCOMPARE(asked.text, kSaveFirstOpen);
        QCOMPARE(asked.caption, QStringLiteral("Speichern"));
        QCOMPARE(asked.detail, detail);
    }

    // The side panel's fields carry the labels beside them as their names.
    void fieldsAreNamedByTheirLabels_data()
    {
        QTest::addColumn<QString>("label");
        QTest::newRow("zoom") << "Zoom in %:";
        QTest::newRow("arrowhead") << "Pfeilspitzenlänge in mm:";
        QTest::newRow("gap") << "Abstand beim Anordnen in mm:";
        QTest::newRow("margin") << "Rand um Text in mm:";
    }

    void fieldsAreNamedByTheirLabels()
    {
        QFETCH(QString, label);
        QStringList names;
        const QList<QWidget *> widgets = form->findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            if (!widget->focusPolicy() || widget->isHidden())
                continue;
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(widget))
                names << iface->text(QAccessible::Name);
        }
        QVERIFY2(names.contains(label), qPrintable(names.join(u'|')));
    }
};

QTEST_MAIN(TstAccessible)
#include "tst_accessible.moc"
