/*
 * Builds a fresh main window for each test and compares it with fixed expectations: menu texts and
 * keys, tool bar, setting fields, window title, accessible names and placement. The test
 * environment is set up once before the first window, while init and cleanup create and destroy
 * the window around every test row. Table-driven tests come in pairs: the function ending in _data
 * fills the rows, and its partner fetches them by the same column names and types. Tests that
 * depend on real visibility or geometry show the window themselves, and the placement tests close
 * it and construct a second one.
 */
#include "TestWindow.h"

#include "TCheckCaption.h"
#include "TKeyPanel.h"
#include "TPaintBox.h"
#include "TRxSpinEdit.h"

#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include "TMemo.h"
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSet>
#include <QScrollArea>
#include <QTest>
#include <QToolButton>

namespace {

// The fixed front part of the window title; captionStates appends the file name in brackets to it.
const QString kCaption = QStringLiteral("Norvane Ordanix 1.0");

// One line per menu entry, "-" for a separator, shortcut after a tab.
QStringList MenuLines(const QMenu *menu)
{
    QStringList lines;
    for (const QAction *action : menu->actions()) {
        // A separator has no text worth comparing, so it becomes a bare dash. That way its
        // position in the menu is checked along with the entries.
        if (action->isSeparator()) {
            lines << QStringLiteral("-");
            continue;
        }
        QString line = Caption(*action);
        // PortableText spells keys the same on each platform and in each language, so "Speichern"
        // with its key becomes "Speichern", a tab and "Ctrl+S". Native text could be translated or
        // use symbols and would not match the tables. An entry without a key gets no tab.
        if (!action->shortcut().isEmpty())
            line += '\t' + action->shortcut().toString(QKeySequence::PortableText);
        lines << line;
    }
    return lines;
}

} // namespace

class TstMainWindow : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Holds the window of the running test only. It is declared after env, so if it is still set
    // when the test object goes, it is destroyed before the environment.
    std::unique_ptr<TMainForm> form;

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    void init()
    {
        form = NewTestWindow(false);
    }

    // Runs after each row. A scripted dialog answer still pending here means that the test queued
    // one for a question that was not asked, and the compare turns that into a failure.
    void cleanup()
    {
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
    }

    // Each row holds a menu title and its lines from top to bottom in the format of MenuLines.
    // Moving, renaming or adding an entry, a separator or a key in the window means changing the
    // row as well.
    void menus_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("lines");
        QTest::newRow("Datei") << "Datei"
                               << QStringList{"Neu", "Öffnen...\tCtrl+O", "Speichern\tCtrl+S",
                                              "Speichern unter...", "Zuletzt geöffnet", "-", "Gemeinsam bearbeiten...",
                                              "Gemeinsam bearbeiten beitreten...", "Gemeinsames Bearbeiten beenden",
                                              "-", "Textdatei importieren...",
                                              "Als Textdatei exportieren...", "Als EMF Datei exportieren...",
                                              "Als PDF exportieren...", "Als SVG exportieren...",
                                              "Als PNG-Bild exportieren...", "Importieren...", "Exportieren als...", "-", "Drucken\tCtrl+P", "Seitenansicht...", "Drucker einrichten...", "-", "Beenden"};
        QTest::newRow("Bearbeiten") << "Bearbeiten"
                                    << QStringList{"Rückgängig\tCtrl+Z", "Wiederherstellen\tCtrl+Shift+Z", "-",
                                                   "Kopieren (innerhalb des Programms)\tCtrl+C",
                                                   "Einfügen (innerhalb des Programms)\tCtrl+V", "-",
                                                   "Text in die Zwischenablage kopieren\tCtrl+Shift+C",
                                                   "Text aus der Zwischenablage einfügen\tCtrl+Shift+V", "-",
                                                   "Text im Dialogfenster bearbeiten...\tCtrl+Return", "-",
                                                   "Markierte Objekte löschen", "-", "Alles auswählen\tCtrl+A", "-",
                                                   "Suchen...\tCtrl+F", "Weitersuchen\tF3",
                                                   "Rückwärts suchen\tShift+F3", "Ersetzen...\tCtrl+H", "-",
                                                   "Rahmen bearbeiten\tF2", "Neuer Rahmen darunter\tIns",
                                                   "Verbinden...\tCtrl+K"};
        // Kept in a variable rather than written into the row, because the end of this menu
        // depends on a build switch.
        QStringList auswahl{"Objekte untereinander anordnen...", "Objekte nebeneinander anordnen...",
                                                "-", "Objekte linksbündig anordnen...",
                                                "Objekte bündig am oberen Rand anordnen...",
                                                "Objekte rechtsbündig anordnen...",
                                                "Objekte bündig am unteren Rand anordnen...",
                                                "Objekte zentriert anordnen...", "-", "Nächster Rahmen\tTab",
                                                "Vorheriger Rahmen\tShift+Tab",
                                                "Nächster Rahmen, Auswahl behalten\tCtrl+Tab",
                                                "Vorheriger Rahmen, Auswahl behalten\tCtrl+Shift+Tab",
                                                "Rahmen in die Auswahl aufnehmen oder herausnehmen\tCtrl+Space"};
#ifdef ORDANIX_LAYOUT
        // With the switch set, the menu has to end with one more separator and this entry; without
        // it, neither may appear.
        auswahl << "-" << "Automatisch anordnen";
#endif
        QTest::newRow("Auswahl") << "Auswahl" << auswahl;
        // "Ctrl++" is the portable spelling of Ctrl with the plus key, and "Ctrl+-" that of Ctrl
        // with the minus key.
        QTest::newRow("Ansicht") << "Ansicht"
                                 << QStringList{"Position auf Blattanfang", "Zoom auf 100%",
                                                "Ganzes Diagramm zeigen\tCtrl+0", "Vergrößern\tCtrl++",
                                                "Verkleinern\tCtrl+-"};
        QTest::newRow("Hilfe") << "Hilfe" << QStringList{"Über das Programm..."};
    }

    void menus()
    {
        QFETCH(QString, title);
        QFETCH(QStringList, lines);
        const QMenu *menu = nullptr;
        for (const QAction *action : form->menuBar()->actions())
            if (Caption(*action) == title)
                menu = action->menu();
        // The pointer stays null when no title on the bar matches, so a renamed menu fails here
        // instead of crashing in MenuLines.
        QVERIFY(menu);
        QCOMPARE(MenuLines(menu), lines);
    }

    // The menus test finds each menu by title wherever it stands, so the order on the bar, and
    // that there is no further menu, is checked here.
    void menuOrder()
    {
        QStringList titles;
        for (const QAction *action : form->menuBar()->actions())
            titles << Caption(*action);
        QCOMPARE(titles, (QStringList{"Datei", "Bearbeiten", "Auswahl", "Ansicht", "Hilfe"}));
    }

    // Every menu and entry has an Alt letter, none used twice on the bar or
    // within one menu.
    void altLettersAreUnique()
    {
        // Returns the Alt letters of one level, the bar or a single menu, and adds the texts of
        // entries that have none to the caller's list. Letters are gathered per level because the
        // same letter may be used again in another menu.
        const auto letters = [](const QList<QAction *> &actions, QStringList &missing) {
            QStringList seen;
            for (const QAction *action : actions) {
                if (action->isSeparator())
                    continue;
                const qsizetype mark = action->text().indexOf(QLatin1Char('&'));
                // An ampersand at the very end marks no letter. Without the second condition, the
                // at() call below would read past the text.
                if (mark < 0 || mark + 1 >= action->text().size()) {
                    missing << action->text();
                    continue;
                }
                // Alt letters ignore case, so they are compared in lower case: "&Datei" has its
                // mark at 0 and gives "d", which would clash with an entry marked "&d".
                seen << action->text().at(mark + 1).toLower();
            }
            return seen;
        };
        QStringList missing;
        const QStringList bar = letters(form->menuBar()->actions(), missing);
        // A set drops repeats, so its size falls below that of the list as soon as a letter occurs
        // twice: five letters with one repeated give 4 against 5.
        QCOMPARE(QSet<QString>(bar.begin(), bar.end()).size(), bar.size());
        for (const QAction *title : form->menuBar()->actions()) {
            const QStringList entries = letters(title->menu()->actions(), missing);
            QVERIFY2(QSet<QString>(entries.begin(), entries.end()).size() == entries.size(),
                     qPrintable(entries.join(' ')));
        }
        // The list has been collecting from the bar and all its menus, so one failure names every
        // text without a letter.
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    // Looks at each action below the window, not just those in menus, and at all keys of each
    // action, not just the first one shown in the menu. Qt treats a key shared by two active
    // actions as ambiguous and triggers neither.
    void shortcutsAreUnique()
    {
        QSet<QKeySequence> seen;
        for (const QAction *action : form->findChildren<QAction *>())
            for (const QKeySequence &key : action->shortcuts()) {
                QVERIFY2(!seen.contains(key), qPrintable(key.toString()));
                seen.insert(key);
            }
        // Key_Enter is the key on the number pad, distinct from Key_Return. The menu text shows
        // only Ctrl+Return, so the second key has to be looked for here.
        QVERIFY(seen.contains(QKeySequence(Qt::CTRL | Qt::Key_Enter)));
    }

    void toolBar()
    {
        const QList<QToolButton *> buttons{form->NewBtn, form->OpenBtn, form->SaveButton, form->SaveAsButton,
                                           form->PrintBtn, form->UndoBtn, form->ReDoBtn};
        // Runs parallel to the list of buttons: the hint at an index belongs to the button at the
        // same index, so both lists have to change together.
        const QStringList hints{"Neu", "Öffnen", "Speichern", "Speichern unter", "Drucken", "Rückgängig",
                                "Wiederherstellen"};
        for (int i = 0; i < buttons.size(); ++i) {
            QCOMPARE(buttons[i]->toolTip(), hints[i]);
            QCOMPARE(buttons[i]->size(), QSize(26, 26));
            QVERIFY(!buttons[i]->icon().isNull());
            QVERIFY(buttons[i]->autoRaise());
        }
        // The history is empty at start.
        QVERIFY(!form->UndoBtn->isEnabled());
        QVERIFY(!form->ReDoBtn->isEnabled());
        QVERIFY(!form->Rckgngig1->isEnabled());
        QVERIFY(!form->Wiederherstellen1->isEnabled());
    }

    void toolBarRunsTheMenuHandlers()
    {
        AddBox(*form, u"x");
        // Marks the document as changed, so that the click on the button for a new one has to ask
        // about saving first.
        form->SetChanged();
        // The answer is queued before the click because the question comes up while the click is
        // handled. No discards the box, which is why the count is 0 afterwards.
        TDialogScript::Push(mrNo);
        QTest::mouseClick(form->NewBtn, Qt::LeftButton);
        QCOMPARE(form->ideen.Count(), 0u);
        QCOMPARE(TDialogScript::Log().at(0).text, kSaveFirstNew);
    }

    // The first column is also the key under which settingFields looks up the widget, so a new row
    // needs an entry in the map there too.
    void settingFields_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("initial");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<double>("step");
        QTest::newRow("PfeilSpitzeEd") << "PfeilSpitzeEd" << "Pfeilspitzenlänge in mm:" << 3.0 << 0.01 << 1000.0 << 1.0;
        QTest::newRow("PfeilStarkEd") << "PfeilStarkEd" << "Pfeilstärke in mm:" << 0.2 << 0.01 << 1000.0 << 0.1;
        QTest::newRow("LinienstarkEd") << "LinienstarkEd" << "Linienstärke Umrandung in mm:" << 0.2 << 0.01 << 1000.0 << 0.1;
        QTest::newRow("WinkelEd") << "WinkelEd" << "Winkel Pfeilspitzen:" << 30.0 << 0.01 << 90.0 << 5.0;
        QTest::newRow("AbstandEd") << "AbstandEd" << "Abstand beim Anordnen in mm:" << 2.0 << 0.01 << 1000.0 << 1.0;
        QTest::newRow("RandEd") << "RandEd" << "Rand um Text in mm:" << 1.0 << 0.01 << 1000.0 << 0.1;
        QTest::newRow("RundungEd") << "RundungEd" << "Rundung der Rahmen in mm:" << 2.0 << 0.01 << 1000.0 << 0.1;
    }

    void settingFields()
    {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(double, initial);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(double, step);
        const QMap<QString, TRxSpinEdit *> fields{
            {"PfeilSpitzeEd", form->PfeilSpitzeEd}, {"PfeilStarkEd", form->PfeilStarkEd},
            {"LinienstarkEd", form->LinienstarkEd}, {"WinkelEd", form->WinkelEd},
            {"AbstandEd", form->AbstandEd},         {"RandEd", form->RandEd},
            {"RundungEd", form->RundungEd}};
        // An unknown name yields a null pointer, which the check on the next line reports.
        TRxSpinEdit *edit = fields.value(name);
        QVERIFY(edit);
        QCOMPARE(edit->Value(), initial);
        QCOMPARE(edit->minimum(), minimum);
        QCOMPARE(edit->maximum(), maximum);
        QCOMPARE(edit->singleStep(), step);
        QCOMPARE(edit->decimals(), 2);
        bool labelled = false;
        // The text and the buddy must match on the same label. A label with the right text that
        // belongs to another field does not count.
        for (const QLabel *l : form->findChildren<QLabel *>())
            labelled |= l->buddy() == edit && l->text() == label;
        QVERIFY2(labelled, qPrintable(label));
    }

    // A value set by the program is kept in range with two decimals; a
    // text that is not a number reads as the minimum.
    void settingValues_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("shown");
        QTest::newRow("above the maximum") << 120.0 << 90.0;
        QTest::newRow("zero") << 0.0 << 0.01;
        QTest::newRow("negative") << -5.0 << 0.01;
        QTest::newRow("three decimals") << 12.345678 << 12.35;
        // NaN cannot be ordered against the bounds and has to come out as the minimum, while
        // infinity is treated like any value that is too large and ends at 90.
        QTest::newRow("not a number") << qQNaN() << 0.01;
        QTest::newRow("infinite") << qInf() << 90.0;
    }

    void settingValues()
    {
        QFETCH(double, value);
        QFETCH(double, shown);
        // This field has the narrowest range, 0.01 to 90, so 120 has to come back as 90 and
        // 12.345678 as 12.35 after rounding to two decimals.
        form->WinkelEd->SetValue(value);
        QCOMPARE(form->WinkelEd->Value(), shown);
    }

    void fieldTextThatIsNoNumberYieldsMinimum()
    {
        form->show();
        QLineEdit *line = form->RandEd->findChild<QLineEdit *>();
        QVERIFY(line);
        // Writes into the inner line edit, past SetValue, as if the user had emptied the field.
        // The result has to be the minimum 0.01, not the initial value 1.0.
        line->setText(QString());
        QCOMPARE(form->RandEd->Value(), 0.01);
    }

    void settingChangeMarksChanged()
    {
        QVERIFY(!form->changed);
        // The field starts at 0.2, so 0.5 is a real change. The flag is then cleared, and setting
        // 0.5 again must leave it cleared.
        form->PfeilStarkEd->SetValue(0.5);
        QVERIFY(form->changed);
        form->SetUnChanged();
        form->PfeilStarkEd->SetValue(0.5); // no actual change
        QVERIFY(!form->changed);
        form->ShowPaperCheck->setChecked(false); // the paper switch only repaints
        QVERIFY(!form->changed);
    }

    void paperCaptionTogglesTheBox()
    {
        form->show();
        auto *caption = form->findChild<TCheckCaption *>();
        QVERIFY(caption);
        QCOMPARE(caption->text(), QStringLiteral("Zeige Papiergröße für das Drucken"));
        QVERIFY(form->ShowPaperCheck->isChecked());
        // Without a position, mouseClick hits the middle of the widget. The box is checked
        // beforehand, so one click on its caption has to clear it.
        QTest::mouseClick(caption, Qt::LeftButton);
        QVERIFY(!form->ShowPaperCheck->isChecked());
    }

    void sheetAndScrollBars()
    {
        for (const QScrollBar *bar : {form->HorzScrollbar, form->VertScrollbar}) {
            QCOMPARE(bar->minimum(), -1000000);
            QCOMPARE(bar->maximum(), 1000000);
            QCOMPARE(bar->value(), -1000);
            QCOMPARE(bar->singleStep(), 2000);
            QCOMPARE(bar->pageStep(), 10000);
        }
        QCOMPARE(form->HorzScrollbar->orientation(), Qt::Horizontal);
        QCOMPARE(form->VertScrollbar->orientation(), Qt::Vertical);
        // Unlike the setting fields, the zoom has no decimals and moves in steps of 10 between 10
        // and 1000.
        QCOMPARE(form->ZoomEd->Value(), 100.0);
        QCOMPARE(form->ZoomEd->minimum(), 10.0);
        QCOMPARE(form->ZoomEd->maximum(), 1000.0);
        QCOMPARE(form->ZoomEd->singleStep(), 10.0);
        QCOMPARE(form->ZoomEd->decimals(), 0);
        QCOMPARE(form->PaintBox1->parentWidget(), form->Panel3);
        // StrongFocus lets the panel around the paint box take the keyboard focus both by Tab and
        // by a click.
        QCOMPARE(form->Panel3->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(form->PaintBox1->cursor().shape(), Qt::CrossCursor);
    }

    void sidePanelButtonsAndStatusBar()
    {
        QCOMPARE(form->FontBtn->text(), QStringLiteral("Schriftart..."));
        QCOMPARE(form->LineColorBtn->text(), QStringLiteral("Linienfarbe..."));
        QCOMPARE(form->FillColorBtn->text(), QStringLiteral("Füllfarbe..."));
        QCOMPARE(form->PfeilFarbeBtn->text(), QStringLiteral("Pfeilfarbe..."));
        QCOMPARE(form->StatusBar1->text(),
                 QStringLiteral("Doppelklick erzeugt Objekte; Ein Objekt auf ein anderes ziehen, um eine "
                                "Verbindung zu erstellen (dabei Shift oder Strg gedrückt halten um Pfeile zu erzeugen)"));
        // Children of a window that is not shown count as invisible anyway, so the check on the
        // memo means something only after this call.
        form->show();
        QVERIFY(!form->Memo1->isVisible());
        QCOMPARE(form->Memo1->size(), QSize(185, 89));
    }

    // Follows the title through its states: the asterisk stands right behind the file name while
    // there are changes, only the last part of the path is shown, and a document without a file
    // name appears as "unbenannt.odx".
    void captionStates()
    {
        QCOMPARE(form->windowTitle(), kCaption + " - [unbenannt.odx]");
        form->SetChanged();
        QCOMPARE(form->windowTitle(), kCaption + " - [unbenannt.odx*]");
        form->afilename = QStringLiteral("/some/folder/plan.odx");
        form->SetUnChanged();
        QCOMPARE(form->windowTitle(), kCaption + " - [plan.odx]");
        form->SetChanged();
        QCOMPARE(form->windowTitle(), kCaption + " - [plan.odx*]");
        // Called with a file name set and changes pending, so it has to clear both for the title
        // to return to its first state.
        form->NewAll();
        QCOMPARE(form->windowTitle(), kCaption + " - [unbenannt.odx]");
    }

    // NewAll empties the document only: clipboard, history and settings stay.
    void newAllKeepsTheRest()
    {
        AddBox(*form, u"a");
        AddLink(*form, 0, 0, 0);
        // The item is put into the clipboard list directly, without going through the copy
        // command, so the test depends on NewAll alone.
        auto *clip = static_cast<TIdee *>(form->cideen.Add());
        InitIdee(*clip, form->FontDialog1);
        // Both values differ from the initial 1 and 100. If NewAll put the settings back, the
        // compares below would notice.
        form->RandEd->SetValue(4);
        form->ZoomEd->SetValue(250);
        form->afilename = QStringLiteral("/x/y.odx");
        form->NewAll();
        QCOMPARE(form->ideen.Count(), 0u);
        QCOMPARE(form->links.Count(), 0u);
        QCOMPARE(form->cideen.Count(), 1u);
        QCOMPARE(form->RandEd->Value(), 4.0);
        QCOMPARE(form->ZoomEd->Value(), 250.0);
        QVERIFY(form->afilename.isEmpty());
        QVERIFY(!form->changed);
    }

    // A screen reader names each field by the label the panel shows for it.
    void fieldsCarryTheirLabelsForScreenReaders_data()
    {
        QTest::addColumn<QString>("label");
        for (const char *label : {"Zoom in %:", "Pfeilspitzenlänge in mm:", "Pfeilstärke in mm:",
                                  "Linienstärke Umrandung in mm:", "Winkel Pfeilspitzen:",
                                  "Abstand beim Anordnen in mm:", "Rand um Text in mm:", "Rundung der Rahmen in mm:"})
            QTest::newRow(label) << QString::fromUtf8(label);
    }

    void fieldsCarryTheirLabelsForScreenReaders()
    {
        QFETCH(QString, label);
        QLabel *caption = nullptr;
        for (QLabel *candidate : form->findChildren<QLabel *>())
            if (candidate->text() == label)
                caption = candidate;
        QVERIFY(caption);
        // The label leads to its field through the buddy, so a label without one fails here,
        // before the accessibility query needs the widget.
        QVERIFY(caption->buddy());
        QAccessibleInterface *field = QAccessible::queryAccessibleInterface(caption->buddy());
        QVERIFY(field);
        // Asks through Qt's accessibility interface, as a screen reader does, so it checks the
        // name that is announced and not just the label on the panel.
        QCOMPARE(field->text(QAccessible::Name), label);
    }

    void firstStartIsCentredWithClientArea()
    {
        form->show();
        // Size and position are settled only once the window system has really shown the window,
        // so the test waits before measuring.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->centralWidget()->width() + 0, form->width());
        QCOMPARE(form->width(), 746);
        // The menu bar is taken off because its height depends on style and font; the 526 pixels
        // are the area below it.
        QCOMPARE(form->height() - form->menuBar()->height(), 526);
        // The side panel's fields show whole; they scroll only on small screens.
        QVERIFY(!form->findChild<QScrollArea *>()->verticalScrollBar()->isVisible());
        // The available geometry leaves out task bars and docks. Two pixels of play allow for
        // rounding when odd widths are halved; only the horizontal centre is compared.
        const QRect screen = form->screen()->availableGeometry();
        QVERIFY2(qAbs(form->geometry().center().x() - screen.center().x()) <= 2,
                 qPrintable(QString("%1 %2").arg(form->geometry().center().x()).arg(screen.center().x())));
    }

    void placementIsRestored()
    {
        form->show();
        form->setGeometry(40, 50, 700, 500);
        QVERIFY(form->close());
        // Read back instead of reusing the numbers above, since the window system or the window's
        // minimum size may have altered them.
        const QRect placed = form->geometry();
        // The braces matter: with parentheses, this line would declare a function. The second
        // window is not shown, so the stored placement must already be applied when the
        // constructor returns.
        TMainForm second{QStringList()};
        QCOMPARE(second.geometry().size(), placed.size());
        QCOMPARE(second.geometry().topLeft(), placed.topLeft());
    }

    // Kept from a larger screen or another scale: it comes back on the screen.
    void placementComesBackOnTheScreen_data()
    {
        QTest::addColumn<QRect>("stored"); // in screen sizes, from the screen's corner
        // The rows of 700 by 500 need only be moved if the screen has room for them, but a window
        // larger than the screen has to be made smaller as well.
        QTest::newRow("larger than the screen") << QRect(-106, -32, 1500, 1100);
        QTest::newRow("wider, partly off") << QRect(200, 100, 1400, 300);
        QTest::newRow("wholly off every screen") << QRect(5000, 4000, 700, 500);
        QTest::newRow("far above and left") << QRect(-3000, -3000, 700, 500);
    }

    void placementComesBackOnTheScreen()
    {
        QFETCH(QRect, stored);
        const QRect screen = form->screen()->availableGeometry();
        form->show();
        // The rows count from the corner of the available area. With that corner at (0, 25), for
        // example, a stored (200, 100) becomes (200, 125).
        form->setGeometry(stored.translated(screen.topLeft()));
        QVERIFY(form->close());
        TMainForm second{QStringList()};
        // The whole rectangle has to lie inside the available area; a window that merely overlaps
        // it fails.
        QVERIFY2(screen.contains(second.frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(second.x()).arg(second.y()).arg(second.width()).arg(second.height())));
    }
};

// Supplies main with an application object and runs the slots in the order of their declaration.
// The class with Q_OBJECT is defined in this source file, so the moc output must be included after
// it.
QTEST_MAIN(TstMainWindow)
#include "tst_mainwindow.moc"
