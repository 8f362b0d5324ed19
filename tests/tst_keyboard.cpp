// The sheet without a mouse: the current box and its keys, the context
// menu and "Verbinden...", driven through key events and the dialog's own
// widgets on the real window.
#include "TestWindow.h"

#include "TConnectDialog.h"
#include "TConnectMenu.h"
#include "TExchangeMenu.h"
#include "TKeyPanel.h"
#include "TKeyboardPlace.h"
#ifdef ORDANIX_LAYOUT
#include "TLayoutMenu.h"
#endif
#include "TPaintBox.h"
#include "TRxSpinEdit.h"
#include "TSheetContextMenu.h"

#include <QAccessible>
#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemModel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>

namespace {

// Four boxes whose index order is not their reading order (A B / C, then D):
// index 0 "D" bottom left, 1 "B" top right, 2 "A" top left, 3 "C" right,
// below B.
void Fixture(TMainForm &form)
{
    AddBox(form, u"D", 10, 100);
    AddBox(form, u"B", 100, 10);
    AddBox(form, u"A", 10, 10);
    AddBox(form, u"C", 100, 60);
    form.PaintBox1Paint();
}

// Presses keys written as "Tab", "Alt+Down", "Ctrl+Space", separated by commas.
void Press(TMainForm &form, const QString &keys)
{
    for (const QString &each : keys.split(u',', Qt::SkipEmptyParts)) {
        const QKeyCombination key = QKeySequence::fromString(each.trimmed())[0];
        QTest::keyClick(form.Panel3, key.key(), key.keyboardModifiers());
    }
}

QString CurrentName(TMainForm &form)
{
    const int current = form.keyboardPlace->Current();
    return current < 0 ? QStringLiteral("-") : TextOf(Box(form, std::uint32_t(current)));
}

// The names of the selected boxes in index order.
QString SelectedNames(TMainForm &form)
{
    QString names;
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i)
        if (Box(form, i).selected)
            names += TextOf(Box(form, i));
    return names;
}

// The rows "Verbinden..." shows, in order.
QStringList Rows(const TConnectDialog &dialog)
{
    QStringList rows;
    const QAbstractItemModel *model = dialog.BoxList->model();
    for (int i = 0; i < model->rowCount(); ++i)
        rows << model->index(i, 0).data().toString();
    return rows;
}

} // namespace

class TstKeyboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TMainForm> form;

    TConnectDialog *ConnectDialog() { return form->findChild<TConnectMenu *>()->Dialog(); }

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    void init()
    {
        form = NewTestWindow();
        Fixture(*form);
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->Panel3->setFocus();
    }

    void cleanup()
    {
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
    }

    // Where the keys lead and what they select.
    void keys_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QString>("selected");
        QTest::newRow("Tab from no box: the first in reading order") << "Tab" << "A" << "A";
        QTest::newRow("Tab, Tab: across the row") << "Tab, Tab" << "B" << "B";
        QTest::newRow("Tab three times: down to the next row") << "Tab, Tab, Tab" << "C" << "C";
        QTest::newRow("Tab round the end") << "Tab, Tab, Tab, Tab, Tab" << "A" << "A";
        QTest::newRow("Shift+Tab from no box: the last") << "Shift+Tab" << "D" << "D";
        QTest::newRow("Shift+Tab back") << "Tab, Tab, Shift+Tab" << "A" << "A";
        QTest::newRow("Alt+Right: the nearest in the row") << "Tab, Alt+Right" << "B" << "B";
        QTest::newRow("Alt+Down: straight below, not aslant") << "Tab, Alt+Down" << "D" << "D";
        QTest::newRow("Alt+Up with nothing above") << "Tab, Alt+Up" << "A" << "A";
        QTest::newRow("Alt+Left with nothing left") << "Tab, Alt+Left" << "A" << "A";
        QTest::newRow("Alt+Down from B: C below it") << "Tab, Tab, Alt+Down" << "C" << "C";
        QTest::newRow("Alt+arrow with no current box") << "Alt+Down" << "-" << "";
        QTest::newRow("Ctrl+Space takes the box out") << "Tab, Ctrl+Space" << "A" << "";
        QTest::newRow("Ctrl+Tab keeps the selection") << "Tab, Ctrl+Tab" << "B" << "A";
        QTest::newRow("Ctrl+Shift+Tab keeps it too") << "Tab, Ctrl+Shift+Tab" << "D" << "A";
        QTest::newRow("Ctrl+Space adds to the selection") << "Tab, Ctrl+Tab, Ctrl+Space" << "B" << "BA";
        QTest::newRow("Ctrl+Space gathers boxes apart") << "Tab, Ctrl+Tab, Ctrl+Tab, Ctrl+Tab, Ctrl+Space" << "D"
                                                        << "DA";
        QTest::newRow("Tab after gathering selects one again") << "Tab, Ctrl+Tab, Ctrl+Space, Tab" << "C" << "C";
    }

    void keys()
    {
        QFETCH(QString, keys);
        QFETCH(QString, current);
        QFETCH(QString, selected);
        Press(*form, keys);
        QCOMPARE(CurrentName(*form), current);
        QCOMPARE(SelectedNames(*form), selected);
        QVERIFY(!form->changed); // moving the place changes no document
    }

    // The arrows move what is selected, one undo step each.
    void arrowsMoveTheCurrentBoxAndUndo()
    {
        Press(*form, QStringLiteral("Tab, Tab, Right, Shift+Down"));
        QCOMPARE(Box(*form, 1).x, 101.0);
        QCOMPARE(Box(*form, 1).y, 20.0);
        QVERIFY(form->changed);
        form->UndoBtnClick();
        QCOMPARE(Box(*form, 1).y, 10.0);
        form->UndoBtnClick();
        QCOMPARE(Box(*form, 1).x, 100.0);
        QCOMPARE(CurrentName(*form), QStringLiteral("B"));
    }

    // F2 edits the current box as a press would; typing goes into it,
    // Escape ends it.
    void f2EditsTheCurrentBox()
    {
        Press(*form, QStringLiteral("Tab, Tab, F2"));
        QVERIFY(form->inedit);
        QCOMPARE(form->editnr, 1);
        QTest::keyClicks(form->Panel3, QStringLiteral("ar"));
        QCOMPARE(TextOf(Box(*form, 1)), QStringLiteral("Bar"));
        QTest::keyClick(form->Panel3, Qt::Key_Escape);
        QVERIFY(!form->inedit);
        form->UndoBtnClick();
        QCOMPARE(TextOf(Box(*form, 1)), QStringLiteral("Ba"));
    }

    // Leaving a box by Tab ends its editing: typing never goes into a box
    // the keyboard has left.
    void tabEndsEditing()
    {
        Press(*form, QStringLiteral("Tab, F2, Tab"));
        QVERIFY(!form->inedit);
        QTest::keyClicks(form->Panel3, QStringLiteral("x"));
        QCOMPARE(Texts(*form), (QStringList{"D", "B", "A", "C"}));
    }

    // Insert, and Enter while no box is being edited (screen readers take
    // Insert for their own): a new box below the current one, the
    // arranging gap apart, current, alone selected and being edited.
    void insertMakesABoxBelow_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("Insert") << "Insert";
        QTest::newRow("Enter") << "Return";
        QTest::newRow("keypad Enter") << "Enter";
    }

    void insertMakesABoxBelow()
    {
        QFETCH(QString, key);
        // The menu entry names Enter too, though it is not its shortcut, as
        // German Windows names the keys (Qt's German says "Return").
        QVERIFY(form->keyboardPlace->NeuerRahmen1->text().endsWith(QStringLiteral("\tEinfg, Eingabe")));
        form->AbstandEd->SetValue(4);
        Press(*form, "Tab, " + key);
        QCOMPARE(form->ideen.Count(), 5u);
        const TIdee &a = Box(*form, 2);
        const TIdee &made = Box(*form, 4);
        QCOMPARE(made.x, a.x);
        QCOMPARE(made.y, a.y + a.height + 4);
        QCOMPARE(form->keyboardPlace->Current(), 4);
        QCOMPARE(Selection(*form), QStringLiteral("00001"));
        QVERIFY(form->inedit && form->editnr == 4);
        QTest::keyClicks(form->Panel3, QStringLiteral("neu"));
        QCOMPARE(TextOf(Box(*form, 4)), QStringLiteral("neu"));
        const double left = made.x;
        // While typing, Enter is the typing's own: the next box below this one.
        Press(*form, key == "Insert" ? QStringLiteral("Return") : key);
        QCOMPARE(form->ideen.Count(), 6u);
        QVERIFY(form->inedit && form->editnr == 5);
        QCOMPARE(Box(*form, 5).x, left);
    }

    // The new box keeps clear of the boxes below the current one: it had
    // covered a box standing right below.
    void insertKeepsClearOfOtherBoxes_data()
    {
        QTest::addColumn<QString>("below"); // boxes as "x y" in mm, ";" between
        QTest::newRow("a box right below") << "10 22";
        QTest::newRow("a column of boxes below") << "10 22; 10 30; 10 38";
        QTest::newRow("a box below, a little to the right") << "20 24";
        QTest::newRow("room between two boxes") << "10 24; 10 70";
    }

    void insertKeepsClearOfOtherBoxes()
    {
        QFETCH(QString, below);
        for (const QString &place : below.split(u';')) {
            const QStringList xy = place.split(u' ', Qt::SkipEmptyParts);
            AddBox(*form, u"unten", xy[0].toDouble(), xy[1].toDouble());
        }
        form->PaintBox1Paint();
        form->AbstandEd->SetValue(2);
        Press(*form, QStringLiteral("Tab, Insert")); // A, at 10 / 10
        const std::uint32_t made = form->ideen.Count() - 1;
        QCOMPARE(form->keyboardPlace->Current(), int(made));
        QTest::keyClicks(form->Panel3, QStringLiteral("neu"));
        const TIdee &box = Box(*form, made);
        const QRectF rect(box.x, box.y, box.width, box.height);
        QCOMPARE(box.x, Box(*form, 2).x);
        QVERIFY(box.y > Box(*form, 2).y);
        for (std::uint32_t i = 0; i < made; ++i) {
            const TIdee &other = Box(*form, i);
            QVERIFY2(!rect.intersects(QRectF(other.x, other.y, other.width, other.height)),
                     qPrintable(QStringLiteral("meets box %1").arg(i)));
        }
        // Where the boxes leave room, the box goes there, not below them all.
        if (below == "10 24; 10 70")
            QVERIFY(box.y < 70);
    }

    // The current box stays the same box where others come and go: after
    // a Delete and its undo the dotted frame had moved to another box (the
    // place was an index, adjusted on deleting only).
    void theCurrentBoxStaysItself_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("undo of a deletion before it") << "undo";
        QTest::newRow("redo of it") << "redo";
        QTest::newRow("paste") << "paste";
#ifdef ORDANIX_LAYOUT
        QTest::newRow("layout") << "layout";
#endif
    }

    void theCurrentBoxStaysItself()
    {
        QFETCH(QString, how);
        Press(*form, QStringLiteral("Tab, Tab, Tab")); // C, index 3
        QCOMPARE(form->keyboardPlace->Current(), 3);
        // A (index 2) alone selected, C still current.
        for (std::uint32_t i = 0; i < 4; ++i)
            Box(*form, i).selected = i == 2;
        form->PaintBox1Paint();
        if (how == "undo" || how == "redo") {
            Press(*form, QStringLiteral("Delete"));
            QCOMPARE(CurrentName(*form), QStringLiteral("C"));
            form->UndoBtnClick();
            QCOMPARE(form->ideen.Count(), 4u);
            if (how == "redo") {
                form->ReDoBtnClick();
                QCOMPARE(form->ideen.Count(), 3u);
            }
        } else if (how == "paste") {
            form->Kopieren1Click();
            form->Einfgen1Click();
            QCOMPARE(form->ideen.Count(), 5u);
        } else {
            for (std::uint32_t i = 0; i < 4; ++i)
                Box(*form, i).selected = 1;
            AddLink(*form, 0, 1, 2);
            QVERIFY(form->findChild<TLayoutMenu *>()->Arrange(TLayoutStyle::TopDown));
        }
        QCOMPARE(CurrentName(*form), QStringLiteral("C"));
    }

    // After opening, importing or New the keyboard starts on the first box
    // in reading order: F2 and typing had done nothing until Tab, and
    // Enter had made a box at 0 / 0 mm.
    void aNewDocumentStartsAtItsFirstBox_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("opened") << "open";
        QTest::newRow("imported") << "import";
        QTest::newRow("New") << "new";
    }

    void aNewDocumentStartsAtItsFirstBox()
    {
        QFETCH(QString, how);
        Press(*form, QStringLiteral("Tab, Tab")); // B, index 1: another index than A's
        if (how == "open") {
            form->afilename = env->Path("vier.odx");
            QVERIFY(form->SaveTheFile());
            form->NewAll();
            QVERIFY(form->OpenFileWithName(env->Path("vier.odx")));
        } else if (how == "import") {
            const QString path = env->Path("karte.mm");
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("<map version=\"1.0.1\"><node TEXT=\"Wurzel\"><node TEXT=\"Ast\"/></node></map>");
            file.close();
            QVERIFY(form->findChild<TExchangeMenu *>()->ImportFile(path));
        } else {
            form->NewAll();
            QCOMPARE(form->keyboardPlace->Current(), -1);
            return;
        }
        // The topmost box, the leftmost of equals.
        std::uint32_t top = 0;
        for (std::uint32_t i = 1; i < form->ideen.Count(); ++i)
            if (std::pair(Box(*form, i).y, Box(*form, i).x) < std::pair(Box(*form, top).y, Box(*form, top).x))
                top = i;
        const QString first = TextOf(Box(*form, top));
        QCOMPARE(first, how == "open" ? QStringLiteral("A") : first);
        QCOMPARE(CurrentName(*form), first);
        Press(*form, QStringLiteral("F2"));
        QVERIFY(form->inedit);
        QCOMPARE(TextOf(Box(*form, std::uint32_t(form->editnr))), first);
        Press(*form, QStringLiteral("Escape, Return"));
        const TIdee &current = Box(*form, std::uint32_t(form->keyboardPlace->Current()));
        QVERIFY(current.y > 0);
        QCOMPARE(TextOf(current), QString());
    }

    void insertWithoutACurrentBoxStartsAtTheViewsCorner()
    {
        form->HorzScrollbar->setValue(100 * 50);
        Press(*form, QStringLiteral("Insert"));
        const TIdee &made = Box(*form, 4);
        const QRect onSheet = TMainForm::BoxPixels(made, form->Zoom(), form->ScrollX(), form->ScrollY(), form->gdpi);
        QVERIFY2(onSheet.left() >= 0 && onSheet.left() < 20 && onSheet.top() >= 0 && onSheet.top() < 20,
                 qPrintable(QStringLiteral("%1,%2").arg(onSheet.left()).arg(onSheet.top())));
    }

    // Delete takes the current box; the place goes on from where it was.
    void deleteAfterTab()
    {
        Press(*form, QStringLiteral("Tab, Tab, Delete"));
        QCOMPARE(Texts(*form), (QStringList{"D", "A", "C"}));
        QCOMPARE(CurrentName(*form), QStringLiteral("A"));
        Press(*form, QStringLiteral("Tab"));
        QCOMPARE(CurrentName(*form), QStringLiteral("C"));
    }

    // A deletion by a key is seen: the status bar names what went.
    void deleteSaysWhatWent_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("note");
        QTest::newRow("one box") << "Tab, Tab, Delete" << "Gelöscht: B";
        QTest::newRow("an empty box") << "Insert, Escape, Delete" << "Gelöscht: leerer Rahmen";
        QTest::newRow("several") << "Ctrl+A, Delete" << "4 Rahmen gelöscht";
        QTest::newRow("nothing selected") << "Delete" << "";
    }

    void deleteSaysWhatWent()
    {
        QFETCH(QString, keys);
        QFETCH(QString, note);
        form->activateWindow();
        Press(*form, keys);
        QCOMPARE(form->statusBar()->currentMessage(), note);
    }

    // Tab stays on the sheet; F6 goes to the side panel and back.
    void f6LeavesTheSheetAndComesBack()
    {
        Press(*form, QStringLiteral("Tab, Tab, Tab, Tab, Tab, Tab"));
        QCOMPARE(QApplication::focusWidget(), form->Panel3);
        QTest::keyClick(form->Panel3, Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), form->FontBtn);
        QTest::keyClick(form->FontBtn, Qt::Key_Tab);
        QVERIFY(QApplication::focusWidget() != form->Panel3);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), form->Panel3);
    }

    // A current box off the view is scrolled into it.
    void theCurrentBoxIsScrolledIntoView()
    {
        AddBox(*form, u"Fern", 3000, 2000);
        form->PaintBox1Paint();
        Press(*form, QStringLiteral("Shift+Tab"));
        QCOMPARE(CurrentName(*form), QStringLiteral("Fern"));
        const QRect onSheet = TMainForm::BoxPixels(Box(*form, 4), form->Zoom(), form->ScrollX(), form->ScrollY(), form->gdpi);
        QVERIFY(form->PaintBox1->rect().contains(onSheet));
    }

    // The dotted frame shows while the sheet has the keyboard, and only
    // around the current box.
    void focusFrameFollowsTheKeyboard()
    {
        form->PaintBox1Paint();
        const QImage none = form->bit.copy();
        Press(*form, QStringLiteral("Tab, Ctrl+Space")); // current, not selected: only the frame differs
        const QImage framed = form->bit.copy();
        form->Zoomauf1001Click(); // a control with the keyboard: no frame
        form->PositionaufBlattanfang1Click();
        form->ZoomEd->setFocus();
        QVERIFY(!form->Panel3->hasFocus());
        QCOMPARE(form->bit, none);
        QVERIFY(framed != none);
        QRect changed;
        for (int y = 0; y < none.height(); ++y)
            for (int x = 0; x < none.width(); ++x)
                if (none.pixel(x, y) != framed.pixel(x, y))
                    changed |= QRect(x, y, 1, 1);
        const QRect a = TMainForm::BoxPixels(Box(*form, 2), form->Zoom(), form->ScrollX(), form->ScrollY(), form->gdpi);
        QVERIFY(!a.contains(changed));
        QVERIFY(a.adjusted(-8, -8, 8, 8).contains(changed));
    }

    // The Menu key and Shift+F10 open the menu at the current box; a right
    // click at the pointer, after doing what a left click does.
    void contextMenu_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Menu key") << "Menu";
        QTest::newRow("Shift+F10") << "Shift+F10";
        QTest::newRow("right click") << "right";
    }

    void contextMenu()
    {
        QFETCH(QString, how);
        QMenu *menu = form->findChild<TSheetContextMenu *>()->Menu();
        const QRect b = TMainForm::BoxPixels(Box(*form, 1), form->Zoom(), form->ScrollX(), form->ScrollY(), form->gdpi);
        if (how == "right") {
            QTest::mouseClick(form->PaintBox1, Qt::RightButton, {}, b.center());
            QCOMPARE(SelectedNames(*form), QStringLiteral("B")); // as a left click
        } else {
            Press(*form, QStringLiteral("Tab, Tab"));
            Press(*form, how);
        }
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->geometry().contains(form->PaintBox1->mapToGlobal(b.bottomLeft() + QPoint(2, 2)))
                || menu->geometry().contains(form->PaintBox1->mapToGlobal(b.center() + QPoint(1, 1))));
        QStringList captions;
        for (const QAction *action : menu->actions())
            if (!action->isSeparator())
                captions << Caption(*action);
        for (const char *needed : {"Text im Dialogfenster bearbeiten...", "Schriftart...", "Linienfarbe...",
                                   "Füllfarbe...", "Objekte linksbündig anordnen...",
                                   "Kopieren (innerhalb des Programms)", "Markierte Objekte löschen", "Verbinden..."})
            QVERIFY2(captions.contains(QString::fromUtf8(needed)), needed);
        menu->hide();
    }

    // The context menu offers "Text im Dialogfenster bearbeiten..." for the
    // current box: opened on a box not being typed into, it did nothing.
    // It takes the box up for typing and opens the dialog; with no box it
    // is not offered. The window's own entry still acts only while typing.
    void contextMenuEditsTheCurrentBoxInTheDialog()
    {
        QMenu *menu = form->findChild<TSheetContextMenu *>()->Menu();
        QAction *entry = nullptr;
        for (QAction *action : menu->actions())
            if (Caption(*action) == QStringLiteral("Text im Dialogfenster bearbeiten..."))
                entry = action;
        QVERIFY(entry);
        Press(*form, QStringLiteral("Menu"));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!entry->isEnabled()); // no current box yet
        menu->hide();
        Press(*form, QStringLiteral("Tab, Menu")); // A, not being typed into
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!form->inedit);
        QVERIFY(entry->isEnabled());
        TDialogScript::Push(QStringLiteral("Anfang"));
        entry->trigger();
        menu->hide();
        QCOMPARE(TDialogScript::Log().back().text, QStringLiteral("A"));
        QCOMPARE(TextOf(Box(*form, 2)), QStringLiteral("Anfang"));
        QVERIFY(form->inedit && form->editnr == 2);
    }

    // Verbinden... connects the selection to the chosen box as a drop does,
    // with the arrowheads chosen in the dialog; the same again removes it.
    void connectDialog_data()
    {
        QTest::addColumn<int>("arrows");
        QTest::newRow("no heads") << 0;
        QTest::newRow("at the selected box, as Ctrl") << 1;
        QTest::newRow("at the chosen box, as Shift") << 2;
        QTest::newRow("both") << 3;
    }

    void connectDialog()
    {
        QFETCH(int, arrows);
        Press(*form, QStringLiteral("Tab, Ctrl+K")); // A
        TConnectDialog *dialog = ConnectDialog();
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(Rows(*dialog), (QStringList{"B", "C", "D"})); // the others, in reading order
        QCOMPARE(QAccessible::queryAccessibleInterface(dialog->BoxList)->text(QAccessible::Name),
                 QStringLiteral("Verbinden mit:"));
        QTest::keyClicks(dialog->FilterEdit, QStringLiteral("c"));
        QCOMPARE(dialog->ChosenBox(), 3);
        // A reader counts and names the rows on the screen (the rows the
        // filter left out were once hidden items, counted all the same).
        QCOMPARE(Rows(*dialog), QStringList{"C"});
        QAccessibleInterface *list = QAccessible::queryAccessibleInterface(dialog->BoxList);
        QCOMPARE(list->childCount(), 1);
        QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("C"));
        // The heads' choices name the ends; nothing is said of parting yet.
        QCOMPARE(dialog->ArrowButtons[1]->text(), QStringLiteral("Pfeilspitze am &markierten Rahmen „A“"));
        QCOMPARE(dialog->ArrowButtons[2]->text(), QStringLiteral("Pfeilspitze am &gewählten Rahmen „C“"));
        QCOMPARE(dialog->OutcomeLabel->text(), QString());
        QTest::mouseClick(dialog->ArrowButtons[std::size_t(arrows)], Qt::LeftButton);
        QTest::mouseClick(dialog->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(Links(*form), QStringLiteral("2-3:%1").arg(arrows));
        QVERIFY(form->changed);

        // Once more, Enter in the filter field taking the first box left.
        Press(*form, QStringLiteral("Ctrl+K"));
        QTRY_VERIFY(dialog->isVisible());
        QTest::keyClicks(dialog->FilterEdit, QStringLiteral("C"));
        QCOMPARE(dialog->OutcomeLabel->text(), QStringLiteral("Die Verbindung besteht schon und wird entfernt."));
        QTest::keyClick(dialog->FilterEdit, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(Links(*form), QString());
        form->UndoBtnClick();
        QCOMPARE(Links(*form), QStringLiteral("2-3:%1").arg(arrows));
    }

    // A hundred thousand boxes more: the filter, typed into the dialog's own
    // field, leaves the few that match in reading order, and Enter joins
    // the first of them.
    void connectDialogFiltersAHundredThousandBoxes()
    {
        const std::uint32_t first = form->ideen.Count();
        for (int i = 0; i < 100000; ++i)
            AddBox(*form, QStringLiteral("Idee %1").arg(i).toStdU16String(), (i % 100) * 40.0, 100 + (i / 100) * 12.0);
        Press(*form, QStringLiteral("Tab, Ctrl+K"));
        const int from = form->SelectedIndexes().front();
        TConnectDialog *dialog = ConnectDialog();
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->BoxList->model()->rowCount(), int(first) - 1 + 100000);
        QTest::keyClicks(dialog->FilterEdit, QStringLiteral("idee 9999"));
        QStringList expected{QStringLiteral("Idee 9999")};
        for (int i = 99990; i < 100000; ++i)
            expected << QStringLiteral("Idee %1").arg(i);
        QCOMPARE(Rows(*dialog), expected);
        QTest::keyClick(dialog->FilterEdit, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QVERIFY(Links(*form).contains(QStringLiteral("%1-%2:0").arg(from).arg(first + 9999)));
    }

    // Two selected boxes: one connection each.
    void connectDialogConnectsEachSelectedBox()
    {
        Press(*form, QStringLiteral("Tab, Tab, Ctrl+Tab, Ctrl+Space")); // B and C
        QCOMPARE(SelectedNames(*form), QStringLiteral("BC"));
        Press(*form, QStringLiteral("Ctrl+K"));
        TConnectDialog *dialog = ConnectDialog();
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(Rows(*dialog).size(), 2);
        QCOMPARE(dialog->FromLabel->text(), QStringLiteral("Verbinden von: B, C"));
        QCOMPARE(dialog->ArrowButtons[1]->text(), QStringLiteral("Pfeilspitzen an den &markierten Rahmen"));
        QTest::keyClicks(dialog->FilterEdit, QStringLiteral("d"));
        QTest::mouseClick(dialog->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(Links(*form), QStringLiteral("1-0:0 3-0:0"));
        // B and D joined, C and D not: the dialog says what OK will do.
        form->links.Delete(1);
        form->PaintBox1Paint();
        Press(*form, QStringLiteral("Ctrl+K"));
        QTRY_VERIFY(dialog->isVisible());
        QTest::keyClicks(dialog->FilterEdit, QStringLiteral("d"));
        QCOMPARE(dialog->OutcomeLabel->text(),
                 QStringLiteral("1 von 2 Verbindungen besteht schon und wird entfernt, die anderen werden neu angelegt."));
        dialog->reject();
    }

    // One "Verbinden..." is one step of the history, however many boxes
    // were selected: five had taken five steps, each "Rückgängig: Verbindung".
    void connectDialogIsOneUndoStep_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<QString>("undone");
        QTest::addColumn<QString>("redone");
        QTest::newRow("one box") << 1 << "Rückgängig: Verbindung" << "Wiederherstellen: Verbindung";
        QTest::newRow("five boxes") << 5 << "Rückgängig: 5 Verbindungen" << "Wiederherstellen: 5 Verbindungen";
        QTest::newRow("every box but the chosen one")
            << 8 << "Rückgängig: 8 Verbindungen" << "Wiederherstellen: 8 Verbindungen";
    }

    void connectDialogIsOneUndoStep()
    {
        QFETCH(int, selected);
        QFETCH(QString, undone);
        QFETCH(QString, redone);
        for (const char16_t *name : {u"E", u"F", u"G", u"H"})
            AddBox(*form, name, 200, 10 + 20.0 * (name[0] - u'E'));
        AddBox(*form, u"Ziel", 300, 10);
        const std::uint32_t target = form->ideen.Count() - 1;
        for (std::uint32_t i = 0; i < form->ideen.Count(); ++i)
            Box(*form, i).selected = int(i) < selected;
        form->PaintBox1Paint();
        const QString before = Links(*form);
        const std::uint32_t steps = form->undos.Count();
        Press(*form, QStringLiteral("Ctrl+K"));
        TConnectDialog *dialog = ConnectDialog();
        QTRY_VERIFY(dialog->isVisible());
        QTest::keyClicks(dialog->FilterEdit, QStringLiteral("Ziel"));
        QCOMPARE(dialog->ChosenBox(), int(target));
        QTest::keyClick(dialog->FilterEdit, Qt::Key_Return);
        const QString after = Links(*form);
        QCOMPARE(after.split(u' ').size(), selected);
        QCOMPARE(form->undos.Count(), steps + 1);
        form->UndoBtnClick();
        QCOMPARE(Links(*form), before);
        QCOMPARE(form->statusBar()->currentMessage(), undone);
        form->ReDoBtnClick();
        QCOMPARE(Links(*form), after);
        QCOMPARE(form->statusBar()->currentMessage(), redone);
    }

    void connectDialogCancelChangesNothing()
    {
        Press(*form, QStringLiteral("Tab, Ctrl+K"));
        TConnectDialog *dialog = ConnectDialog();
        QTRY_VERIFY(dialog->isVisible());
        QTest::mouseClick(dialog->ArrowButtons[3], Qt::LeftButton);
        QTest::mouseClick(dialog->Buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        QCOMPARE(Links(*form), QString());
        QVERIFY(!form->changed);
    }

    // Regression: after every text was replaced by nothing, 99,999 rows read
    // "leerer Rahmen". Rows of the same text say where the box is, and
    // where even that is the same, what it is connected to.
    void connectDialogTellsEqualTextsApart()
    {
        AddBox(*form, u"D", 40.2, 12.4);  // 4: a second "D"
        AddBox(*form, u"", 60, 30);       // 5 and 6: two empty boxes at one place
        AddBox(*form, u"", 60, 30);
        form->ConnectSelectionTo(5, 0);   // nothing selected yet: no link
        Box(*form, 2).selected = 1;       // A to the first empty box
        form->ConnectSelectionTo(5, 0);
        Box(*form, 2).selected = 0;
        form->PaintBox1Paint();
        Press(*form, QStringLiteral("Tab")); // A
        Press(*form, QStringLiteral("Tab, Ctrl+K")); // B
        TConnectDialog *dialog = ConnectDialog();
        QTRY_VERIFY(dialog->isVisible());
        const QStringList rows = Rows(*dialog);
        QCOMPARE(rows.size(), 6);
        QCOMPARE(QSet<QString>(rows.begin(), rows.end()).size(), rows.size());
        QVERIFY2(rows.contains(QStringLiteral("A")), qPrintable(rows.join('|')));
        QVERIFY2(rows.contains(QStringLiteral("D – bei 40 / 12 mm")), qPrintable(rows.join('|')));
        QVERIFY2(rows.contains(QStringLiteral("D – bei 10 / 100 mm")), qPrintable(rows.join('|')));
        QVERIFY2(rows.contains(QStringLiteral("leerer Rahmen – bei 60 / 30 mm, verbunden mit: A")),
                 qPrintable(rows.join('|')));
        QVERIFY2(rows.contains(QStringLiteral("leerer Rahmen – bei 60 / 30 mm, nicht verbunden")),
                 qPrintable(rows.join('|')));
        dialog->reject();
    }

    // Every entry of the context menu has a letter of its own ("Linienfarbe"
    // and "Objekte linksbündig" shared L), and the keyboard's menu opens
    // with its first entry highlighted, so that a reader names it.
    void contextMenuLettersAndFirstEntry()
    {
        QMenu *menu = form->findChild<TSheetContextMenu *>()->Menu();
        QMap<QChar, QString> letters;
        for (const QAction *action : menu->actions()) {
            if (action->isSeparator())
                continue;
            const QString text = action->text();
            const qsizetype mark = text.indexOf(QRegularExpression(QStringLiteral("&[^&]")));
            QVERIFY2(mark >= 0, qPrintable(text));
            const QChar letter = text[mark + 1].toLower();
            QVERIFY2(!letters.contains(letter), qPrintable(text + " / " + letters.value(letter)));
            letters.insert(letter, text);
        }
        Press(*form, QStringLiteral("Tab, Menu"));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(menu->activeAction());
        QCOMPARE(Caption(*menu->activeAction()), QStringLiteral("Text im Dialogfenster bearbeiten..."));
        // Its letter runs the entry: "Linienfarbe..." asks for a colour.
        TDialogScript::Push(TDialogScript::Cancel{});
        QTest::keyClick(menu, Qt::Key_L);
        QTRY_VERIFY(!menu->isVisible());
        QCOMPARE(TDialogScript::Log().back().caption, QStringLiteral("Linienfarbe"));
    }

    // A filter that leaves nothing: no box to take, OK stays off.
    void connectDialogWithNoBoxLeft()
    {
        Press(*form, QStringLiteral("Tab, Ctrl+K"));
        TConnectDialog *dialog = ConnectDialog();
        QTRY_VERIFY(dialog->isVisible());
        QTest::keyClicks(dialog->FilterEdit, QStringLiteral("xyz"));
        QCOMPARE(dialog->ChosenBox(), -1);
        QVERIFY(!dialog->Buttons->button(QDialogButtonBox::Ok)->isEnabled());
        QTest::keyClick(dialog->FilterEdit, Qt::Key_Return);
        QVERIFY(dialog->isVisible());
        dialog->reject();
        QCOMPARE(Links(*form), QString());
    }
};

QTEST_MAIN(TstKeyboard)
#include "tst_keyboard.moc"
