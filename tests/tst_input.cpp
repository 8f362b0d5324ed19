// Input as a user gives it: composed characters, keys held with modifiers,
// the wheel over controls, shortcuts with a field focused, typed numbers,
// the caret over dark fills, other buttons' double-clicks, dialog places.
#include "TestWindow.h"

#include "AboutBoxUnit.h"
#include "TKeyPanel.h"
#include "TKeyState.h"
#include "TPaintBox.h"
#include "TRxSpinEdit.h"
#include "TextBearbeitenFUnit.h"

#include <QAction>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// Sends a turn of the wheel to the middle of a widget, 120 units to a notch. The event itself says
// that no modifier is held; tests that need Ctrl or Shift set them through
// KeyState::SetHeldForTest.
void SendWheel(QWidget *over, QPoint delta)
{
    const QPointF at(over->width() / 2, over->height() / 2);
    QWheelEvent event(at, over->mapToGlobal(at), QPoint(), delta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // sendEvent returns only after the event was handled, so the caller can check the result at
    // once.
    QApplication::sendEvent(over, &event);
}

// Acts as an input method that has finished composing: there is no preedit text and no key event,
// only the committed string.
void Commit(QWidget *to, const QString &text)
{
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(to, &event);
}

// Takes the text apart from the key, which QTest::keyClick would derive by itself. Rows such as
// Key_unknown with "€" can only be expressed this way.
void Key(QWidget *to, Qt::Key key, const QString &text, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::sendKeyEvent(QTest::Press, to, key, text, modifiers);
    QTest::sendKeyEvent(QTest::Release, to, key, text, modifiers);
}

} // namespace

// Every row of every test gets a new window from init() and drives it through events, as the
// keyboard and mouse would. What the window does is read from the document, the fields and the
// scroll bars.
class TstInput : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Declared after env, so it is destroyed first and no window outlives the environment.
    std::unique_ptr<TMainForm> form;

    // Finds a number field by the name used in the data rows. Rows are made apart from the window
    // of the test, so they can carry only names, and the table is built anew on each call because
    // the pointers change with every window.
    TRxSpinEdit *Field(const QString &name)
    {
        const std::pair<const char *, TRxSpinEdit *> fields[] = {
            {"Zoom", form->ZoomEd},       {"PfeilSpitze", form->PfeilSpitzeEd}, {"PfeilStark", form->PfeilStarkEd},
            {"Linienstark", form->LinienstarkEd}, {"Winkel", form->WinkelEd}, {"Abstand", form->AbstandEd},
            {"Rand", form->RandEd},       {"Rundung", form->RundungEd},
        };
        for (const auto &[n, field] : fields)
            if (name == QLatin1String(n))
                return field;
        // qFatal ends the program, so a misspelt name in a row stops here and no return value is
        // needed.
        qFatal("no field %s", qPrintable(name));
    }

    // A widget gets the keyboard focus only in an active window, hence the wait before setFocus().
    // The QVERIFYs leave just this helper when they fail, not the slot that called it.
    void FocusField(TRxSpinEdit *field)
    {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        field->setFocus();
        QVERIFY(field->hasFocus());
    }

private Q_SLOTS:
    // Created once, before init() builds the first window.
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    void init()
    {
        form = NewTestWindow();
        // Starts each row with no modifier held, whatever the row before it had set.
        KeyState::SetHeldForTest(Qt::NoModifier);
    }

    void cleanup()
    {
        // Removes the value the tests have set, so that nothing of it stays behind after the row.
        KeyState::SetHeldForTest(std::nullopt);
        // A scripted dialog that is still pending was never used by the test that queued it.
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
    }

    // Composed characters (dead keys, compose, input methods)

    void composedCharactersAreTyped_data()
    {
        QTest::addColumn<QString>("commit");
        // Undo steps count characters, not UTF-16 units: the emoji is two units but one step,
        // while the two characters of the committed word are two steps from a single event.
        QTest::addColumn<int>("steps");
        QTest::newRow("dead circumflex, space") << QStringLiteral("^") << 1;
        QTest::newRow("dead acute, e") << QStringLiteral("é") << 1;
        QTest::newRow("compose o, \"") << QStringLiteral("ö") << 1;
        QTest::newRow("input method commits a word") << QStringLiteral("日本") << 2;
        QTest::newRow("surrogate pair is one character") << QString::fromUtf8("\xF0\x9F\x98\x80") << 1;
        QTest::newRow("preedit only commits nothing") << QString() << 0;
    }

    void composedCharactersAreTyped()
    {
        QFETCH(QString, commit);
        QFETCH(int, steps);
        form->CreateNewIdee(10, 10);
        QTest::keyClick(form->Panel3, 'a');
        // Counted after the "a", so only the steps of the commit are compared.
        const std::uint32_t before = form->undos.Count();
        Commit(form->Panel3, commit);
        QCOMPARE(TextOf(Box(*form, 0)), "a" + commit);
        QCOMPARE(form->undos.Count(), before + std::uint32_t(steps));
        // Each committed character is its own undo step.
        if (steps > 0) {
            form->UndoBtnClick();
            // One undo takes off one character of size / steps units. For the word that leaves 1 +
            // 2 - 2/2 = 2 units, for the emoji 1 + 2 - 2/1 = 1, which is the "a" alone.
            QCOMPARE(TextOf(Box(*form, 0)).size(), 1 + commit.size() - (commit.size() / steps));
        }
    }

    void inputMethodSeesTheCaret()
    {
        QVERIFY(form->Panel3->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(form->Panel3->inputMethodQuery(Qt::ImEnabled).toBool());
        form->CreateNewIdee(10, 10);
        QTest::keyClick(form->Panel3, 'w');
        // The caret's position is relative to the paint box, but an input method asks the panel,
        // so the rectangle has to be mapped into the panel's coordinates.
        const QRect caret(form->PaintBox1->mapTo(form->Panel3, form->Caret.Pos()), form->Caret.Size());
        QCOMPARE(form->Panel3->inputMethodQuery(Qt::ImCursorRectangle).toRect(), caret);
    }

    // Keys held with Ctrl, Alt or the logo key

    void modifiedKeysTypeOnlyLayoutCharacters_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("typed");
        // Plain ints, because the columns are declared as int; the test turns them back into Qt's
        // types.
        const int ctrl = Qt::ControlModifier, alt = Qt::AltModifier, meta = Qt::MetaModifier, none = 0;
        QTest::newRow("ctrl plus") << int(Qt::Key_Plus) << "+" << ctrl << "";
        QTest::newRow("ctrl minus") << int(Qt::Key_Minus) << "-" << ctrl << "";
        QTest::newRow("alt x") << int(Qt::Key_X) << "x" << alt << "";
        QTest::newRow("super y") << int(Qt::Key_Y) << "y" << meta << "";
        QTest::newRow("ctrl shift a") << int(Qt::Key_A) << "A" << (ctrl | int(Qt::ShiftModifier)) << "";
        // Ctrl+Alt does not block typing by itself, as the last rows show. Here it is the control
        // code in the text that must be dropped.
        QTest::newRow("ctrl alt x gives a control code") << int(Qt::Key_X) << "\x18" << (ctrl | alt) << "";
        QTest::newRow("shift a") << int(Qt::Key_A) << "A" << int(Qt::ShiftModifier) << "A";
        // AltGr on a German keyboard under X11: the layout's character, no modifier.
        QTest::newRow("altgr q") << int(Qt::Key_At) << "@" << none << "@";
        // There is no key code to go by, so the character has to come from the event's text.
        QTest::newRow("altgr e") << int(Qt::Key_unknown) << "€" << none << "€";
        QTest::newRow("altgr 7") << int(Qt::Key_BraceLeft) << "{" << none << "{";
        QTest::newRow("altgr 0") << int(Qt::Key_BraceRight) << "}" << none << "}";
        QTest::newRow("altgr sz") << int(Qt::Key_Backslash) << "\\" << none << "\\";
        QTest::newRow("altgr plus") << int(Qt::Key_AsciiTilde) << "~" << none << "~";
        QTest::newRow("altgr less") << int(Qt::Key_Bar) << "|" << none << "|";
        // Where AltGr is reported as Ctrl+Alt, its characters are typed as well.
        QTest::newRow("altgr as ctrl alt q") << int(Qt::Key_At) << "@" << (ctrl | alt) << "@";
        QTest::newRow("altgr as ctrl alt e") << int(Qt::Key_unknown) << "€" << (ctrl | alt) << "€";
    }

    void modifiedKeysTypeOnlyLayoutCharacters()
    {
        QFETCH(int, key);
        QFETCH(QString, text);
        QFETCH(int, modifiers);
        QFETCH(QString, typed);
        form->CreateNewIdee(10, 10);
        Key(form->Panel3, Qt::Key(key), text, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(TextOf(Box(*form, 0)), typed);
    }

    // Regression: Alt+Enter made a new box, Ctrl+Backspace removed a
    // character. With Ctrl, Alt or the logo key these keys do nothing.
    void editingKeysWithCommandModifiersDoNothing_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // The number of boxes after the key: Enter starts a second one, so 2 means the key worked
        // and 1 that it was ignored.
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("editing");
        const int ctrl = Qt::ControlModifier, alt = Qt::AltModifier, meta = Qt::MetaModifier;
        const int enter = Qt::Key_Return, backspace = Qt::Key_Backspace, escape = Qt::Key_Escape;
        QTest::newRow("enter") << enter << 0 << 2 << "ab" << true;
        QTest::newRow("shift enter") << enter << int(Qt::ShiftModifier) << 2 << "ab" << true;
        QTest::newRow("alt enter") << enter << alt << 1 << "ab" << true;
        QTest::newRow("super enter") << enter << meta << 1 << "ab" << true;
        // The keypad flag is no command modifier; Alt beside it still has to stop the key.
        QTest::newRow("alt keypad enter") << int(Qt::Key_Enter) << (alt | int(Qt::KeypadModifier)) << 1 << "ab" << true;
        QTest::newRow("backspace") << backspace << 0 << 1 << "a" << true;
        QTest::newRow("alt backspace") << backspace << alt << 1 << "ab" << true;
        QTest::newRow("ctrl backspace") << backspace << ctrl << 1 << "ab" << true;
        QTest::newRow("super backspace") << backspace << meta << 1 << "ab" << true;
        // Escape ends the editing and keeps the text, so only the last column changes.
        QTest::newRow("escape") << escape << 0 << 1 << "ab" << false;
        QTest::newRow("alt escape") << escape << alt << 1 << "ab" << true;
        QTest::newRow("ctrl escape") << escape << ctrl << 1 << "ab" << true;
    }

    void editingKeysWithCommandModifiersDoNothing()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, boxes);
        QFETCH(QString, text);
        QFETCH(bool, editing);
        form->CreateNewIdee(10, 10);
        // Both letters arrive in one event, which leaves the box in editing with a text that
        // Backspace can shorten.
        Commit(form->Panel3, QStringLiteral("ab"));
        Key(form->Panel3, Qt::Key(key), QString(), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(int(form->ideen.Count()), boxes);
        QCOMPARE(TextOf(Box(*form, 0)), text);
        QCOMPARE(form->inedit, editing);
    }

    // The first paint of an opened project

    void openedProjectIsDrawnWithMeasuredSizes()
    {
        // Stored sizes that the drawing will not keep: the connector and its
        // heads must already run between the measured boxes.
        TMainForm &source = *form;
        AddBox(source, u"Erste Idee", 10, 10);
        AddBox(source, u"Zweite", 60, 40);
        AddLink(source, 0, 1, 3);
        // Set after the boxes and the link were added, so the saved project holds sizes that do
        // not fit the texts.
        Box(source, 0).width = 1;
        Box(source, 0).height = 40;
        Box(source, 1).width = 70;
        Box(source, 1).height = 1;
        const QString path = env->Path("stale.odx");
        WriteBytes(path, DocumentBytes(source));

        // A second window opens the saved project, so nothing measured in the first one can help
        // it.
        auto opened = NewTestWindow();
        QVERIFY(opened->OpenFileWithName(path));
        // This picture is taken before any explicit paint call, the next one after it. If the
        // first paint had drawn the connector with the stored sizes, the two would differ.
        const QImage first = opened->PaintBox1->grab().toImage();
        opened->PaintBox1Paint();
        const QImage again = opened->PaintBox1->grab().toImage();
        QCOMPARE(first, again);
    }

    // The wheel over the controls of the window

    void wheelOverControlsMovesTheSheet_data()
    {
        QTest::addColumn<QString>("over");
        QTest::newRow("arrowhead length") << "PfeilSpitze";
        QTest::newRow("angle") << "Winkel";
        QTest::newRow("zoom field") << "Zoom";
        // The line edit inside the zoom field is a widget of its own and gets the wheel first when
        // the pointer is over the text.
        QTest::newRow("zoom field's text") << "Zoom text";
        QTest::newRow("vertical scroll bar") << "vertical";
        QTest::newRow("horizontal scroll bar") << "horizontal";
        QTest::newRow("sheet") << "sheet";
    }

    void wheelOverControlsMovesTheSheet()
    {
        QFETCH(QString, over);
        // The casts give the branches one common type, which the conditional operator needs.
        QWidget *target = over == "vertical" ? static_cast<QWidget *>(form->VertScrollbar)
            : over == "horizontal"            ? static_cast<QWidget *>(form->HorzScrollbar)
            : over == "sheet"                 ? static_cast<QWidget *>(form->PaintBox1)
            : over == "Zoom text"             ? static_cast<QWidget *>(form->ZoomEd->findChild<QLineEdit *>())
                                              : Field(over);
        // The document's bytes include the settings made in the fields, so a field turned by the
        // wheel would show up here even if its value looked right.
        const QByteArray settingsBefore = QByteArray::fromStdString(DocumentBytes(*form));

        SendWheel(target, QPoint(0, -120));
        // The bars start at -1000 and a notch is worth 1000: one notch down gives 0, and three
        // more give 3000.
        QCOMPARE(form->VertScrollbar->value(), 0);
        QCOMPARE(form->HorzScrollbar->value(), -1000);
        SendWheel(target, QPoint(0, -120 * 3));
        QCOMPARE(form->VertScrollbar->value(), 3000);

        // With Shift the same downward notch moves the horizontal bar, from -1000 to 0.
        KeyState::SetHeldForTest(Qt::ShiftModifier);
        SendWheel(target, QPoint(0, -120));
        QCOMPARE(form->HorzScrollbar->value(), 0);
        KeyState::SetHeldForTest(Qt::ControlModifier);
        SendWheel(target, QPoint(0, 120));
        // One notch up with Ctrl goes from 100 to 110 per cent.
        QCOMPARE(form->ZoomEd->Value(), 110.0);

        // Scrolling and zooming change only the view, so the document stays the same and is not
        // marked as changed.
        QCOMPARE(QByteArray::fromStdString(DocumentBytes(*form)), settingsBefore);
        QVERIFY(!form->changed);
    }

    void sidewaysWheelScrollsSideways_data()
    {
        QTest::addColumn<int>("held");
        // A sideways turn ignores the modifiers: with Ctrl it must not zoom, and with Shift it
        // must not turn into an up or down movement.
        QTest::newRow("no key") << int(Qt::NoModifier);
        QTest::newRow("ctrl") << int(Qt::ControlModifier);
        QTest::newRow("shift") << int(Qt::ShiftModifier);
    }

    void sidewaysWheelScrollsSideways()
    {
        QFETCH(int, held);
        KeyState::SetHeldForTest(Qt::KeyboardModifiers(held));
        SendWheel(form->PaintBox1, QPoint(-120, 0)); // tilted right
        QCOMPARE(form->HorzScrollbar->value(), 0);
        SendWheel(form->PfeilStarkEd, QPoint(120 * 2, 0)); // tilted left, twice
        // Two notches to the left from 0, sent over a field this time to show that the field
        // passes them on.
        QCOMPARE(form->HorzScrollbar->value(), -2000);
        QCOMPARE(form->VertScrollbar->value(), -1000);
        QCOMPARE(form->ZoomEd->Value(), 100.0);
    }

    // Menu shortcuts while a field has the focus

    void menuShortcutsWinOverAFocusedField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("action");
        const int ctrl = Qt::ControlModifier, ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("undo") << "PfeilSpitze" << int(Qt::Key_Z) << ctrl << "Rückgängig";
        QTest::newRow("redo") << "Winkel" << int(Qt::Key_Z) << ctrlShift << "Wiederherstellen";
        QTest::newRow("copy") << "Rand" << int(Qt::Key_C) << ctrl << "Kopieren (innerhalb des Programms)";
        QTest::newRow("paste") << "Rundung" << int(Qt::Key_V) << ctrl << "Einfügen (innerhalb des Programms)";
        QTest::newRow("copy text") << "Abstand" << int(Qt::Key_C) << ctrlShift << "Text in die Zwischenablage kopieren";
        QTest::newRow("paste text") << "Zoom" << int(Qt::Key_V) << ctrlShift << "Text aus der Zwischenablage einfügen";
        QTest::newRow("text dialog") << "PfeilStark" << int(Qt::Key_Return) << ctrl << "Text im Dialogfenster bearbeiten...";
        QTest::newRow("text dialog, keypad") << "Linienstark" << int(Qt::Key_Enter) << (ctrl | int(Qt::KeypadModifier))
                                             << "Text im Dialogfenster bearbeiten...";
    }

    void menuShortcutsWinOverAFocusedField()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, action);
        QAction *command = nullptr;
        // The menu bar's entry, not the context menu's stand-in for it.
        for (QAction *a : form->findChildren<QAction *>())
            if (Caption(*a) == action && !a->shortcuts().isEmpty())
                command = a;
        // Stops here when a caption in the rows no longer matches the menu, before the null
        // pointer is used.
        QVERIFY(command);
        // Something to undo and to redo; no box is being edited.
        form->CreateNewIdee(10, 10);
        QTest::keyClicks(form->Panel3, "ab");
        // Escape leaves the box, and the undo after it takes back one of the two letters. That
        // leaves a step for each of undo and redo, so neither command is without work.
        QTest::keyClick(form->Panel3, Qt::Key_Escape);
        form->UndoBtnClick();
        // Listens only from here on, so the preparation is not counted.
        QSignalSpy triggered(command, &QAction::triggered);
        FocusField(Field(field));
        // Sent to the widget with the focus, because a field has its own idea of Ctrl+Z or Ctrl+C
        // and must not keep the key. Exactly one trigger also rules out an ambiguous shortcut,
        // which would give none.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(triggered.count(), 1);
    }

    // Regression: Delete after Ctrl+A did nothing in a window just opened
    // (the keyboard was in the toolbar) or after a view command given from
    // a field. The sheet has the keyboard from the start and after them.
    void sheetHasTheKeyboardForDelete_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("key");
        const int none = 0;
        // With no field named, the key is left out and the window is tested as it opens.
        QTest::newRow("window just opened") << "" << none;
        QTest::newRow("Alles auswählen from a field") << "Rand" << int(Qt::Key_A);
        QTest::newRow("Ganzes Diagramm zeigen from a field") << "Zoom" << int(Qt::Key_0);
        QTest::newRow("Vergrößern from a field") << "Winkel" << int(Qt::Key_Plus);
        QTest::newRow("Verkleinern from a field") << "Abstand" << int(Qt::Key_Minus);
    }

    void sheetHasTheKeyboardForDelete()
    {
        QFETCH(QString, field);
        QFETCH(int, key);
        AddBox(*form, u"eins", 10, 10);
        AddBox(*form, u"zwei", 40, 10);
        form->PaintBox1Paint();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        if (!field.isEmpty()) {
            FocusField(Field(field));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);
        }
        // Checked before the keys are sent, so a failure tells lost focus apart from a Delete that
        // does not work.
        QCOMPARE(QApplication::focusWidget(), form->Panel3);
        // Both keys go to whatever has the focus, as they would from a real keyboard, and not
        // straight to the panel.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
        QCOMPARE(form->ideen.Count(), 0u);
    }

    // The arrow keys move the selected boxes: 1 mm, 10 mm with Shift, one
    // undo step each; the others stay where they are.
    void arrowKeysMoveTheSelection_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        // The distance in millimetres; the rows that must not move have 0 in both columns.
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        const int none = Qt::NoModifier, shift = Qt::ShiftModifier;
        QTest::newRow("left") << int(Qt::Key_Left) << none << -1.0 << 0.0;
        QTest::newRow("right") << int(Qt::Key_Right) << none << 1.0 << 0.0;
        QTest::newRow("up") << int(Qt::Key_Up) << none << 0.0 << -1.0;
        QTest::newRow("down") << int(Qt::Key_Down) << none << 0.0 << 1.0;
        QTest::newRow("Shift+right") << int(Qt::Key_Right) << shift << 10.0 << 0.0;
        QTest::newRow("Shift+up") << int(Qt::Key_Up) << shift << 0.0 << -10.0;
        QTest::newRow("keypad left") << int(Qt::Key_Left) << int(Qt::KeypadModifier) << -1.0 << 0.0;
        QTest::newRow("Ctrl+right is not a move") << int(Qt::Key_Right) << int(Qt::ControlModifier) << 0.0 << 0.0;
        QTest::newRow("Alt+down is not a move") << int(Qt::Key_Down) << int(Qt::AltModifier) << 0.0 << 0.0;
    }

    void arrowKeysMoveTheSelection()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(double, dx);
        QFETCH(double, dy);
        AddBox(*form, u"bleibt", 10, 10);
        // AddBox returns the new record, so the box can be selected through it at once.
        AddBox(*form, u"wandert", 40, 20).selected = 1;
        form->PaintBox1Paint();
        QTest::keyClick(form->Panel3, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(Box(*form, 0).x, 10.0);
        QCOMPARE(Box(*form, 0).y, 10.0);
        QCOMPARE(Box(*form, 1).x, 40.0 + dx);
        QCOMPARE(Box(*form, 1).y, 20.0 + dy);
        const bool moved = dx != 0 || dy != 0;
        // A press that moves nothing must neither mark the document as changed nor leave an undo
        // step.
        QCOMPARE(form->changed, moved);
        QCOMPARE(form->UndoBtn->isEnabled(), moved);
        if (!moved)
            return;
        // A single undo takes back the whole press, also the 10 mm of the Shift rows.
        form->UndoBtnClick();
        QCOMPARE(Box(*form, 1).x, 40.0);
        QCOMPARE(Box(*form, 1).y, 20.0);
    }

    // Two presses are two undo steps; with nothing selected a press changes nothing.
    void eachArrowPressIsOneUndoStep()
    {
        AddBox(*form, u"allein", 10, 10);
        form->PaintBox1Paint();
        // Nothing is selected yet, so this press must have no effect.
        QTest::keyClick(form->Panel3, Qt::Key_Right);
        QVERIFY(!form->changed);
        Box(*form, 0).selected = 1;
        QTest::keyClick(form->Panel3, Qt::Key_Right);
        QTest::keyClick(form->Panel3, Qt::Key_Down, Qt::ShiftModifier);
        // The two presses lead from (10,10) over (11,10) to (11,20). The undos go back the same
        // way, first the 10 mm down and then the 1 mm to the right.
        QCOMPARE(Box(*form, 0).x, 11.0);
        QCOMPARE(Box(*form, 0).y, 20.0);
        form->UndoBtnClick();
        QCOMPARE(Box(*form, 0).x, 11.0);
        QCOMPARE(Box(*form, 0).y, 10.0);
        form->UndoBtnClick();
        QCOMPARE(Box(*form, 0).x, 10.0);
    }

    void undoWithAFocusedFieldUndoesTheDocument()
    {
        form->CreateNewIdee(10, 10);
        QTest::keyClick(form->Panel3, 'a');
        // The field has the keyboard now, so the Ctrl+Z that follows could be taken as an undo of
        // the field's own text.
        FocusField(form->PfeilSpitzeEd);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(TextOf(Box(*form, 0)), QString());
        // The field still shows its starting value: the key reached the document and nothing else.
        QCOMPARE(form->PfeilSpitzeEd->Value(), 3.0);
    }

    // Numbers typed into the fields

    void typedNumbers_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("leave"); // else Enter
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("shown");
        // A number out of range is accepted while typing and brought to the nearest limit by Enter
        // or by leaving the field: 120 becomes 90.
        QTest::newRow("above the range, Enter") << "Winkel" << "120" << false << 90.0 << "90,00";
        QTest::newRow("above the range, leaving") << "Winkel" << "120" << true << 90.0 << "90,00";
        QTest::newRow("within the range") << "Winkel" << "45" << false << 45.0 << "45,00";
        QTest::newRow("below the zoom's range") << "Zoom" << "5" << true << 10.0 << "10";
        QTest::newRow("zoom in range") << "Zoom" << "250" << false << 250.0 << "250";
        // A point and a comma both serve as the decimal sign, but the value is always shown with a
        // comma.
        QTest::newRow("decimal point") << "PfeilSpitze" << "1.5" << false << 1.5 << "1,50";
        QTest::newRow("decimal comma") << "PfeilSpitze" << "1,5" << true << 1.5 << "1,50";
        QTest::newRow("zero goes to the minimum") << "Rand" << "0" << false << 0.01 << "0,01";
        QTest::newRow("letters are refused") << "Rand" << "2a" << false << 2.0 << "2,00";
        // The field keeps two decimals, so the 4 is not taken and 1,23 remains; nothing is
        // rounded.
        QTest::newRow("third decimal refused") << "Rand" << "1,234" << false << 1.23 << "1,23";
    }

    void typedNumbers()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(bool, leave);
        QFETCH(double, value);
        QFETCH(QString, shown);
        TRxSpinEdit *edit = Field(field);
        FocusField(edit);
        // The first typed character replaces the old number instead of being added to it.
        edit->selectAll();
        QTest::keyClicks(edit, typed);
        if (leave)
            form->Panel3->setFocus();
        else
            QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->Value(), value);
        QCOMPARE(edit->text(), shown);
    }

    void changeFiresOncePerRealChange()
    {
        TRxSpinEdit *edit = form->WinkelEd;
        // Set up before the field gets the focus, so a signal sent by focusing or selecting would
        // be counted too.
        QSignalSpy changes(edit, &TRxSpinEdit::Change);
        FocusField(edit);
        edit->selectAll();
        QTest::keyClicks(edit, "45"); // 4, then 45
        QCOMPARE(changes.count(), 2);
        QTest::keyClick(edit, Qt::Key_Return);
        QTest::keyClick(edit, Qt::Key_Return);
        // Enter, a second Enter and leaving the field each confirm 45 again, and none of them may
        // signal a change.
        form->Panel3->setFocus();
        QCOMPARE(changes.count(), 2);
        // Setting the value from code follows the same rule: 45 again is silent, 50 signals once.
        edit->SetValue(45);
        QCOMPARE(changes.count(), 2);
        edit->SetValue(50);
        QCOMPARE(changes.count(), 3);
    }

    void enterInAnUnchangedFieldKeepsTheDocumentUnchanged()
    {
        FocusField(form->RandEd);
        // Enter rereads the shown text; as it gives the value already held, the document must not
        // count as edited.
        QTest::keyClick(form->RandEd, Qt::Key_Return);
        QVERIFY(!form->changed);
    }

    // The caret

    void caretShowsOnAnyFill_data()
    {
        QTest::addColumn<int>("fill");
        QTest::addColumn<int>("caret");
        QTest::newRow("white") << int(0xFFFFFF) << int(0x000000);
        QTest::newRow("black") << int(0x000000) << int(0xFFFFFF);
        // The caret has the inverse of the fill in every row: 0xFFFFFF - 0xFF0000 = 0x00FFFF,
        // yellow on blue.
        QTest::newRow("blue") << int(0xFF0000) << int(0x00FFFF); // TColor is BGR
    }

    void caretShowsOnAnyFill()
    {
        QFETCH(int, fill);
        QFETCH(int, caret);
        // Set before the box is made, since a new box takes its fill from here.
        form->ColorDialog2.Color = TColor(fill);
        form->CreateNewIdee(10, 10);
        QTest::keyClick(form->Panel3, 'W');
        QVERIFY(form->Caret.IsVisible());
        const QImage sheet = form->PaintBox1->grab().toImage();
        // One pixel in from the left edge and halfway down, so the sample lies inside the caret
        // and not on its border.
        const QPoint middle = form->Caret.Pos() + QPoint(1, form->Caret.Size().height() / 2);
        // Takes red from the lowest byte and blue from the highest, as TColor stores them, while
        // QColor wants red first.
        const QColor expected(caret & 0xFF, (caret >> 8) & 0xFF, (caret >> 16) & 0xFF);
        QCOMPARE(sheet.pixelColor(middle), expected);
    }

    // Double-clicks

    void onlyTheLeftButtonDoubleClicks_data()
    {
        QTest::addColumn<int>("button");
        // Starts from an empty sheet, so the number of boxes tells whether the double-click made
        // one.
        QTest::addColumn<uint>("boxes");
        QTest::newRow("left") << int(Qt::LeftButton) << 1u;
        QTest::newRow("right") << int(Qt::RightButton) << 0u;
        QTest::newRow("middle") << int(Qt::MiddleButton) << 0u;
    }

    void onlyTheLeftButtonDoubleClicks()
    {
        QFETCH(int, button);
        QFETCH(uint, boxes);
        QTest::mouseDClick(form->PaintBox1, Qt::MouseButton(button), Qt::NoModifier, QPoint(80, 80));
        QCOMPARE(form->ideen.Count(), boxes);
    }

    // Dialog places

    void dialogsAreCentredOnTheScreen()
    {
        QDialog *dialogs[] = {form->TextBearbeitenForm, form->AboutBox};
        const QPoint centre = form->screen()->availableGeometry().center();
        // The window goes to the corner, so a dialog centred on the window and not on the screen
        // would be found far from the centre.
        form->move(form->screen()->availableGeometry().topLeft());
        for (QDialog *dialog : dialogs) {
            dialog->show();
            // The frame's size is known only once the window system has shown the dialog, so its
            // place is read after this wait.
            QVERIFY(QTest::qWaitForWindowExposed(dialog));
            // Two pixels of leeway, because the centre of an even width or height falls between
            // two pixels and is rounded.
            QVERIFY2((dialog->frameGeometry().center() - centre).manhattanLength() <= 2,
                     qPrintable(dialog->windowTitle()));
            dialog->hide();
        }
    }
};

QTEST_MAIN(TstInput)
#include "tst_input.moc"
