/*
 * Drives the main window of a mind-map editor with synthetic mouse and key events and checks
 * boxes, connections, selection, undo snapshots and the changed flag afterwards. The free helpers
 * turn millimetres into sheet pixels and send press, move and release events straight to the paint
 * box, while letters go to Panel3. Modifier keys reach the window through KeyState and dialog
 * answers through TDialogScript, so both have to be set before the event that reads them. Deletion
 * is also checked against a small model that removes boxes one at a time. Each test or data row
 * starts on a new window made in init.
 */
#include "TestWindow.h"
#include "TEdgeScroller.h"

#include "TKeyPanel.h"
#include "TKeyboardPlace.h"
#include "TKeyState.h"
#include "TPaintBox.h"
#include "TRxSpinEdit.h"
#include "TFontDialog.h"
#include "TextBearbeitenFUnit.h"

#include <QAction>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include <array>

namespace {

// Sheet pixel of a document position at the start view (zoom 100 %, offsets -10).
int Px(double mm)
{
    return TMainForm::MMtoPixel(mm, 1.0, -10, 96);
}

// Delivers one mouse event synchronously, so its effects can be checked on the next line. The
// event carries no modifiers; a test that needs Ctrl or Shift sets them through KeyState instead.
void Mouse(TMainForm &form, QEvent::Type type, int x, int y, Qt::MouseButton button = Qt::LeftButton)
{
    const QPointF at(x, y);
    // On a release, Qt reports the button that went up as button() but no longer in buttons(),
    // hence NoButton there. Press, move and double-click report it in both.
    QMouseEvent event(type, at, form.PaintBox1->mapToGlobal(at), button,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                      Qt::NoModifier);
    QApplication::sendEvent(form.PaintBox1, &event);
}

void Click(TMainForm &form, int x, int y, Qt::MouseButton button = Qt::LeftButton)
{
    Mouse(form, QEvent::MouseButtonPress, x, y, button);
    Mouse(form, QEvent::MouseButtonRelease, x, y, button);
}

// Moves in two steps, through the midpoint and then to the end, so the window sees the pointer on
// the way before the release.
void Drag(TMainForm &form, QPoint from, QPoint to)
{
    Mouse(form, QEvent::MouseButtonPress, from.x(), from.y());
    Mouse(form, QEvent::MouseMove, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2);
    Mouse(form, QEvent::MouseMove, to.x(), to.y());
    Mouse(form, QEvent::MouseButtonRelease, to.x(), to.y());
}

// As the platform delivers it: press, release, double-click, press, release.
void DoubleClick(TMainForm &form, int x, int y)
{
    Mouse(form, QEvent::MouseButtonPress, x, y);
    Mouse(form, QEvent::MouseButtonRelease, x, y);
    Mouse(form, QEvent::MouseButtonDblClick, x, y);
    Mouse(form, QEvent::MouseButtonRelease, x, y);
}

// The document as far as a deletion concerns it.
struct TDeletionModel
{
    QStringList texts;
    QList<std::array<int, 3>> links; // nr1, nr2, arrows
    bool inedit = false;
    // Stays 0 while nothing is edited, so a leftover number in the window cannot make two models
    // differ.
    int editnr = 0;
    // Index of the keyboard's current box; -1 stands for none, as on an empty sheet.
    int current = -1;
    bool operator==(const TDeletionModel &) const = default;
};

// Copies the state out of the window, so a model taken before a deletion stays valid after the
// boxes are gone.
TDeletionModel ModelOf(TMainForm &form)
{
    TDeletionModel model;
    for (std::uint32_t i = 0; i < form.ideen.Count(); ++i)
        model.texts << TextOf(Box(form, i));
    for (std::uint32_t i = 0; i < form.links.Count(); ++i) {
        const auto &l = *static_cast<const TLink *>(form.links.At(i));
        model.links.append({l.nr1, l.nr2, l.arrows});
    }
    model.inedit = form.inedit;
    model.editnr = form.inedit ? form.editnr : 0;
    model.current = form.keyboardPlace->Current();
    return model;
}

// The deletion as the boxes went one at a time, from the highest index
// down, each with its connections, the later ones renumbered.
TDeletionModel DeletedOneByOne(TDeletionModel model, const QList<int> &selected)
{
    for (auto it = selected.rbegin(); it != selected.rend(); ++it) {
        const int i = *it;
        // Walking backwards lets removeAt drop a connection without skipping the one that moves
        // into its place.
        for (qsizetype l = model.links.size() - 1; l >= 0; --l) {
            auto &link = model.links[l];
            if (link[0] == i || link[1] == i) {
                model.links.removeAt(l);
                continue;
            }
            // The comparison yields 0 or 1, so an end above the removed box moves down by one.
            // With box 3 removed, 2-5 becomes 2-4.
            link[0] -= link[0] > i;
            link[1] -= link[1] > i;
        }
        model.texts.removeAt(i);
        if (model.inedit && model.editnr == i)
            model.inedit = false, model.editnr = 0;
        else if (model.inedit && model.editnr > i)
            --model.editnr;
        // A removed current box hands over to the one that slides into its index, or to the new
        // last box. Removing 11 of 12 boxes numbered from 0 gives min(11, 10) = 10; removing the
        // sole remaining box gives min(0, -1) = -1.
        if (model.current > i)
            --model.current;
        else if (model.current == i)
            model.current = std::min(i, int(model.texts.size()) - 1);
    }
    return model;
}

// Sends one key click per character. toLatin1 gives 0 for characters outside Latin-1, so such text
// needs a hand-made QKeyEvent, as in surrogatePairTypedAndRemoved.
void Type(TMainForm &form, const QString &text)
{
    for (const QChar c : text)
        QTest::keyClick(form.Panel3, c.toLatin1());
}



} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each test function, and around each
// row where a _data function supplies rows. The environment is declared before the window, so it
// is destroyed after it.
class TstEditing : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TMainForm> form;

    // Boxes with measured sizes, as the user sees them.
    TIdee &Place(std::u16string_view text, double x, double y)
    {
        // The paint that follows measures the new box. Without it, Centre and hit checks would
        // work on a box that has no size yet; unsizedBoxIsHitNearItsCorner relies on exactly that
        // by calling AddBox directly.
        AddBox(*form, text, x, y);
        form->PaintBox1Paint();
        return Box(*form, form->ideen.Count() - 1);
    }

    // Reads the box as it is now, so a call after a move gives the new centre.
    QPoint Centre(std::uint32_t i)
    {
        const TIdee &b = Box(*form, i);
        return QPoint(Px(b.x + b.width / 2), Px(b.y + b.height / 2));
    }

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    // The resolution check guards the 96 that Px and the expected pixel values are built on. If it
    // fails, Qt Test skips the test function.
    void init()
    {
        form = NewTestWindow();
        QCOMPARE(form->gdpi, 96);
        // No key is held unless a test says so.
        KeyState::SetHeldForTest(Qt::NoModifier);
    }

    // Hands the key state back and requires that every scripted dialog answer has been used up;
    // one left over means a dialog the test expected did not open. A failing QCOMPARE returns at
    // once, so the keys are dealt with before it.
    void cleanup()
    {
        KeyState::SetHeldForTest(std::nullopt);
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
    }

    // Typing

    void typingTakesOneSnapshotPerKey()
    {
        form->CreateNewIdee(10, 10);
        const std::uint32_t before = form->undos.Count();
        Type(*form, "abc");
        QTest::keyClick(form->Panel3, Qt::Key_Backspace);
        QCOMPARE(TextOf(Box(*form, 0)), QStringLiteral("ab"));
        // Three letters and one backspace make four snapshots, and a single undo takes back just
        // the backspace.
        QCOMPARE(form->undos.Count(), before + 4);
        form->UndoBtnClick();
        QCOMPARE(TextOf(Box(*form, 0)), QStringLiteral("abc"));
        QVERIFY(form->changed);
    }

    void backspaceOnEmptyTextStillCounts()
    {
        form->CreateNewIdee(10, 10);
        // Clears the flag that creating the box may have set, so the final check shows that the
        // backspace itself marks the document as changed, even with no text to remove.
        form->SetUnChanged();
        const std::uint32_t before = form->undos.Count();
        QTest::keyClick(form->Panel3, Qt::Key_Backspace);
        QCOMPARE(TextOf(Box(*form, 0)), QString());
        QCOMPARE(form->undos.Count(), before + 1);
        QVERIFY(form->changed);
    }

    void surrogatePairTypedAndRemoved()
    {
        form->CreateNewIdee(10, 10);
        const QString smiley = QString::fromUtf8("\xF0\x9F\x98\x80");
        QTest::keyClick(form->Panel3, 'a');
        // The pair arrives as the text of a single key event with key code 0. Backspace has to
        // take both UTF-16 units together, or half a character would remain after the "a".
        QKeyEvent event(QEvent::KeyPress, 0, Qt::NoModifier, smiley);
        QApplication::sendEvent(form->Panel3, &event);
        QCOMPARE(TextOf(Box(*form, 0)), "a" + smiley);
        QTest::keyClick(form->Panel3, Qt::Key_Backspace);
        QCOMPARE(TextOf(Box(*form, 0)), QStringLiteral("a"));
    }

    void controlCodesAreIgnored_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("text");
        QTest::newRow("tab") << "\t" << "";
        QTest::newRow("code 1") << QString(QChar(1)) << "";
        // Despite the test's name, code 127 is kept when it reaches Panel3KeyPress as a character.
        // The Delete key, which can carry the same character, is stopped earlier; see
        // deleteKeyNeverDeletesACharacter.
        QTest::newRow("code 127 is appended") << QString(QChar(127)) << QString(QChar(127));
        QTest::newRow("space") << " " << " ";
    }

    void controlCodesAreIgnored()
    {
        QFETCH(QString, key);
        QFETCH(QString, text);
        form->CreateNewIdee(10, 10);
        // Calls the handler directly, bypassing Qt's key events. The view is one UTF-16 unit long,
        // which fits the one-character rows, and it points into key, which outlives the call.
        form->Panel3KeyPress(std::u16string_view(reinterpret_cast<const char16_t *>(key.utf16()), 1));
        QCOMPARE(TextOf(Box(*form, 0)), text);
    }

    // Place adds a box without opening it for editing, so the letter has nowhere to go and no
    // snapshot is taken.
    void typingWithoutEditingChangesNothing()
    {
        Place(u"fest", 10, 10);
        Type(*form, "x");
        QCOMPARE(TextOf(Box(*form, 0)), QStringLiteral("fest"));
        QCOMPARE(form->undos.Count(), 0u);
    }

    void enterBuildsAColumn()
    {
        // The spacing in millimetres between a box and the next one down. Return and the keypad's
        // Enter both start a new box in the same column, at the previous y plus its height plus 3,
        // and move editing to it.
        form->AbstandEd->SetValue(3);
        form->CreateNewIdee(10, 10);
        QTest::keyClick(form->Panel3, Qt::Key_Return);
        QTest::keyClick(form->Panel3, Qt::Key_Enter);
        QCOMPARE(form->ideen.Count(), 3u);
        QCOMPARE(form->editnr, 2);
        for (std::uint32_t i = 1; i < 3; ++i) {
            QCOMPARE(Box(*form, i).x, 10.0);
            QCOMPARE(Box(*form, i).y, Box(*form, i - 1).y + Box(*form, i - 1).height + 3.0);
        }
    }

    void typingAfterPressOnEmptySheetGoesToEditedBox()
    {
        form->CreateNewIdee(10, 10);
        Type(*form, "a");
        // A press on the empty sheet clears the selection but does not end editing, so the next
        // letter still reaches box 0.
        Click(*form, Px(150), Px(100));
        QCOMPARE(Selection(*form), QStringLiteral("0"));
        Type(*form, "b");
        QCOMPARE(TextOf(Box(*form, 0)), QStringLiteral("ab"));
    }

    void escapeDuringDragPutsSelectionBack()
    {
        Place(u"Box", 10, 10).selected = 1;
        form->EditIdee(0);
        const QPoint c = Centre(0);
        Mouse(*form, QEvent::MouseButtonPress, c.x(), c.y());
        Mouse(*form, QEvent::MouseMove, c.x() + 60, c.y() + 40);
        QVERIFY(form->inmove);
        QTest::keyClick(form->Panel3, Qt::Key_Escape);
        QVERIFY(!form->inmove);
        QVERIFY(!form->inedit);
        QVERIFY(!form->Caret.IsShown());
        // After Escape the drag is over, so this late release must not drop the box 60 pixels
        // further on; x stays at 10.
        Mouse(*form, QEvent::MouseButtonRelease, c.x() + 60, c.y() + 40);
        QCOMPARE(Box(*form, 0).x, 10.0);
    }

    void caretFollowsTheText()
    {
        form->CreateNewIdee(10, 10);
        QVERIFY(form->Caret.IsShown());
        QCOMPARE(form->Caret.Size(), QSize(2, 11));
        const int start = form->Caret.Pos().x();
        Type(*form, "Wort");
        QVERIFY(form->Caret.Pos().x() > start);
        // The text starts 1.2 mm below the top of the box. That distance is converted with offset
        // 0 because Px(10) already contains the scroll offset.
        QCOMPARE(form->Caret.Pos().y(), Px(10) + TMainForm::MMtoPixel(1.2, 1, 0, 96));
        form->ZoomEd->SetValue(200);
        QCOMPARE(form->Caret.Size(), QSize(2, 11)); // kept until editing starts anew
        QVERIFY(form->Caret.IsShown());
    }

    void menuShortcutWinsOverTheSheet()
    {
        form->CreateNewIdee(10, 10);
        Type(*form, "a");
        // Qt matches shortcuts against the active window, so without this Ctrl+Z might not reach
        // the undo action. The empty text shows that undo took back the "a" and no character was
        // typed.
        form->activateWindow();
        QTest::keyClick(form->Panel3, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(TextOf(Box(*form, 0)), QString());
    }

    // Creating and deleting

    void doubleClickOnEmptySheet()
    {
        // Colours and font for a new box come from what the dialogs currently hold, so distinct
        // values are set here to be found again below.
        form->ColorDialog1.Color = 0x00FF00;
        form->ColorDialog2.Color = 0x0000FF;
        Place(u"alt", 80, 80).selected = 1;
        DoubleClick(*form, Px(20), Px(30));
        QCOMPARE(form->ideen.Count(), 2u);
        const TIdee &created = Box(*form, 1);
        // The click lands on a whole pixel, and one pixel at 96 dpi is 25.4 / 96, about 0.265 mm.
        // A tolerance of 0.3 mm therefore covers the rounding.
        QVERIFY(qAbs(created.x - 20) < 0.3 && qAbs(created.y - 30) < 0.3);
        QCOMPARE(TextOf(created), QString());
        QCOMPARE(created.linecolor, 0x00FF00);
        QCOMPARE(created.fillcolor, 0x0000FF);
        QVERIFY(*created.font == form->FontDialog1);
        QCOMPARE(Selection(*form), QStringLiteral("01"));
        QVERIFY(form->inedit);
        QCOMPARE(form->editnr, 1);
        QCOMPARE(form->undos.Count(), 1u);
    }

    void doubleClickOnUnselectedBoxConnectsIt()
    {
        Place(u"B", 20, 20);
        const QPoint c = Centre(0);
        // Shift held at the double-click gives the new connection arrow value 2, running from the
        // old box 0 to the new box 1. Creation and connection take one snapshot each.
        KeyState::SetHeldForTest(Qt::ShiftModifier);
        DoubleClick(*form, c.x(), c.y());
        QCOMPARE(form->ideen.Count(), 2u);
        QCOMPARE(Links(*form), QStringLiteral("0-1:2"));
        QCOMPARE(form->editnr, 1);
        QCOMPARE(form->undos.Count(), 2u);
    }

    // A double-click on one selected box connects every selected box to the new one, so both 0 and
    // 1 lead to 2.
    void doubleClickOnSelectedBox()
    {
        Place(u"A", 20, 20).selected = 1;
        Place(u"C", 20, 60).selected = 1;
        const QPoint c = Centre(0);
        DoubleClick(*form, c.x(), c.y());
        QCOMPARE(form->ideen.Count(), 3u);
        QCOMPARE(Links(*form), QStringLiteral("0-2:0 1-2:0"));
        // Move (no offset), creation, two connections.
        QCOMPARE(form->undos.Count(), 4u);
    }

    // In the selection string the first character is box 0 and 1 means selected. Connections are
    // written as from-to:arrows.
    void deleteRenumbers_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("links");
        QTest::addColumn<QString>("after");
        QTest::newRow("box 3 of 6") << "000100" << "2-5:0 3-4:0 1-2:0" << "2-4:0 1-2:0";
        // Box 2 has one deleted box below it and becomes 1; box 4 has two below it and becomes 2.
        // So 2-4 turns into 1-2 and keeps its arrow value.
        QTest::newRow("boxes 1 and 3") << "010100" << "2-4:1" << "1-2:1";
        QTest::newRow("both ends") << "001001" << "2-5:3 0-1:2" << "0-1:2";
        QTest::newRow("nothing selected") << "000000" << "0-1:0" << "0-1:0";
        QTest::newRow("every box") << "111" << "0-1:0 1-2:2" << "";
    }

    void deleteRenumbers()
    {
        QFETCH(QString, selected);
        QFETCH(QString, links);
        QFETCH(QString, after);
        for (int i = 0; i < selected.size(); ++i)
            AddBox(*form, u"b", 10.0 * i, 0).selected = selected[i] == '1';
        for (const QString &l : links.split(' ')) {
            const auto parts = l.split(QRegularExpression("[-:]"));
            AddLink(*form, parts[0].toInt(), parts[1].toInt(), parts[2].toInt());
        }
        QTest::keyClick(form->Panel3, Qt::Key_Delete);
        QCOMPARE(Links(*form), after);
        QCOMPARE(int(form->ideen.Count()), int(selected.size() - selected.count('1')));
        const bool any = selected.contains('1');
        // A deletion takes one snapshot however many boxes go, and none when nothing is selected;
        // the changed flag follows the same rule.
        QCOMPARE(form->undos.Count(), any ? 1u : 0u);
        QCOMPARE(form->changed, any);
    }

    // Deleting at once gives what deleting one box at a time gave: texts,
    // connections (among the deleted and between them and the rest), the
    // edited box and the current box.
    void deletingAtOnceEqualsOneByOne_data()
    {
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<int>("edited");
        QTest::addColumn<int>("current");
        QTest::newRow("none") << QList<int>{} << 4 << 6;
        QTest::newRow("one") << QList<int>{5} << 4 << 5;
        QTest::newRow("first") << QList<int>{0} << 0 << 0;
        QTest::newRow("last") << QList<int>{11} << 11 << 11;
        // Box 5 is edited and has 0, 2 and 4 removed below it, so it ends as 2. The current box 4
        // is itself removed; its place passes to old box 5, which also ends as 2.
        QTest::newRow("every other") << QList<int>{0, 2, 4, 6, 8, 10} << 5 << 4;
        QTest::newRow("all") << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11} << 3 << 3;
        QTest::newRow("the edited box") << QList<int>{4} << 4 << 9;
        QTest::newRow("connected among themselves") << QList<int>{2, 3, 7} << 8 << 3;
        // With nothing left above the removed run, the current box falls back to the last
        // survivor, box 8.
        QTest::newRow("a run at the end") << QList<int>{9, 10, 11} << 10 << 10;
    }

    void deletingAtOnceEqualsOneByOne()
    {
        QFETCH(QList<int>, selected);
        QFETCH(int, edited);
        QFETCH(int, current);
        for (int i = 0; i < 12; ++i)
            AddBox(*form, u"b" + QString::number(i).toStdU16String(), 20.0 * i, 0);
        // A chain through all twelve boxes with arrow values 0 to 3 in turn. The three extra
        // connections add a longer jump back, a second connection between 2 and 3 in the other
        // direction, and one joining the two ends.
        for (int i = 0; i + 1 < 12; ++i)
            AddLink(*form, i, i + 1, i % 4);
        AddLink(*form, 7, 2, 3);
        AddLink(*form, 3, 2, 1);
        AddLink(*form, 0, 11, 2);
        form->EditIdee(current);
        form->EditIdee(edited);
        // Comes after EditIdee so that the current box can differ from the edited one, as most
        // rows need.
        form->keyboardPlace->Follow(current);
        for (const int i : selected)
            Box(*form, std::uint32_t(i)).selected = 1;
        // The expected result is worked out from the window's own state just before the deletion,
        // so both ways start from the same document.
        const TDeletionModel expected = DeletedOneByOne(ModelOf(*form), selected);
        form->DeleteSelectedObjects();
        const TDeletionModel actual = ModelOf(*form);
        QCOMPARE(actual.texts, expected.texts);
        QCOMPARE(actual.links, expected.links);
        QCOMPARE(actual.inedit, expected.inedit);
        QCOMPARE(actual.editnr, expected.editnr);
        QCOMPARE(actual.current, expected.current);
    }

    void editnrFollowsItsBox()
    {
        for (int i = 0; i < 5; ++i)
            AddBox(*form, u"b", 10.0 * i, 0);
        Box(*form, 0).selected = Box(*form, 2).selected = 1;
        form->EditIdee(4);
        AssignIdeeText(Box(*form, 4), u"edit");
        form->MarkierteObjektelschen1->trigger();
        // Boxes 0 and 2 lay below the edited box 4, so it is now number 2. Typing on proves that
        // the number still leads to the same text.
        QCOMPARE(form->editnr, 2);
        Type(*form, "s");
        QCOMPARE(TextOf(Box(*form, 2)), QStringLiteral("edits"));

        Box(*form, 2).selected = 1;
        form->DeleteSelectedObjects();
        QVERIFY(!form->inedit);
        QVERIFY(!form->Caret.IsShown());
    }

    void deleteKeyNeverDeletesACharacter()
    {
        form->CreateNewIdee(10, 10);
        Type(*form, "ab");
        QTest::keyClick(form->Panel3, Qt::Key_Delete);
        // Delete may arrive with character 127 as its text. The key code has to be looked at
        // before the text, or that character would be appended to "ab".
        QKeyEvent x11Delete(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
        QApplication::sendEvent(form->Panel3, &x11Delete);
        QCOMPARE(TextOf(Box(*form, 0)), QStringLiteral("ab"));
    }

    void textDialog()
    {
        TDialogScript::Push(QStringLiteral("nie"));
        form->extimDialogfensterbearbeiten1Click(); // nothing edited: no dialog
        // The scripted answer was not used because no box is being edited. It has to be removed,
        // or the next dialog would take it and cleanup would find it pending.
        TDialogScript::Clear();
        form->CreateNewIdee(10, 10);
        Type(*form, "alt");
        const std::uint32_t before = form->undos.Count();
        TDialogScript::Push(TDialogScript::Cancel{});
        form->extimDialogfensterbearbeiten1->trigger();
        // The log shows the text the dialog was opened with. Cancelling takes no snapshot, while
        // accepting takes exactly one and leaves the box in editing.
        QCOMPARE(TDialogScript::Log().back().text, QStringLiteral("alt"));
        QCOMPARE(form->undos.Count(), before);
        TDialogScript::Push(QStringLiteral("neu"));
        form->extimDialogfensterbearbeiten1->trigger();
        QCOMPARE(TextOf(Box(*form, 0)), QStringLiteral("neu"));
        QCOMPARE(form->undos.Count(), before + 1);
        QVERIFY(form->inedit);
        QCOMPARE(form->TextBearbeitenForm->windowTitle(), QStringLiteral("Text bearbeiten"));
        QCOMPARE(form->TextBearbeitenForm->size(), QSize(428, 142));
    }

    // Selection

    void hitMargin_data()
    {
        QTest::addColumn<int>("dx");
        QTest::addColumn<bool>("hit");
        QTest::newRow("4 pixels left") << -4 << true;
        QTest::newRow("5 pixels left") << -5 << false;
    }

    void hitMargin()
    {
        QFETCH(int, dx);
        QFETCH(bool, hit);
        const TIdee &b = Place(u"Ziel", 20, 20);
        // A hit may lie up to 4 pixels outside the box. The hit row goes 4 pixels out both to the
        // left and below; the miss row stays level with the bottom edge, so just the fifth pixel
        // to the left decides.
        Click(*form, Px(b.x) + dx, Px(b.y + b.height) + (hit ? 4 : 0));
        QCOMPARE(Selection(*form), QString(hit ? "1" : "0"));
        QCOMPARE(form->inedit, hit);
    }

    void unsizedBoxIsHitNearItsCorner()
    {
        AddBox(*form, u"", 20, 20);
        Click(*form, Px(20) + 4, Px(20) - 4);
        QCOMPARE(Selection(*form), QStringLiteral("1"));
    }

    // Where boxes overlap, a press takes the one with the higher index. A drop chooses the other
    // way round; see lowerIndexIsTheDropTarget.
    void overlapPicksTheTopBox()
    {
        Place(u"unten", 20, 20).selected = 0;
        Place(u"oben", 21, 21);
        Place(u"fern", 80, 80).selected = 1;
        Click(*form, Px(23), Px(23));
        QCOMPARE(Selection(*form), QStringLiteral("010"));
        QCOMPARE(form->editnr, 1);
    }

    void ctrlAddsToTheSelection()
    {
        Place(u"a", 20, 20).selected = 1;
        Place(u"b", 60, 20);
        KeyState::SetHeldForTest(Qt::ControlModifier);
        Click(*form, Centre(1).x(), Centre(1).y(), Qt::RightButton);
        QCOMPARE(Selection(*form), QStringLiteral("11"));
        QCOMPARE(form->editnr, 1);
    }

    void band_data()
    {
        QTest::addColumn<bool>("backwards");
        QTest::newRow("top-left to bottom-right") << false;
        QTest::newRow("bottom-right to top-left") << true;
    }

    void band()
    {
        QFETCH(bool, backwards);
        Place(u"a", 20, 20);
        Place(u"b", 40, 20);
        Place(u"c", 120, 90);
        QPoint from(Px(15), Px(15)), to(Px(50), Px(30));
        if (backwards)
            std::swap(from, to);
        Drag(*form, from, to);
        QCOMPARE(Selection(*form), QStringLiteral("110"));
        QVERIFY(!form->inselect);
    }

    void bandTouchingAnEdgeSelects()
    {
        const TIdee &b = Place(u"a", 20, 20);
        const int right = Px(b.x + b.width);
        // The band includes its own edge: starting on the box's right edge selects it, starting
        // one pixel further right does not.
        Drag(*form, QPoint(right, Px(10)), QPoint(right + 30, Px(50)));
        QCOMPARE(Selection(*form), QStringLiteral("1"));
        Drag(*form, QPoint(right + 1, Px(10)), QPoint(right + 30, Px(50)));
        QCOMPARE(Selection(*form), QStringLiteral("0"));
    }

    void ctrlAtReleaseKeepsOutsideBoxes()
    {
        Place(u"a", 20, 20).selected = 1;
        Place(u"b", 90, 20);
        Mouse(*form, QEvent::MouseButtonPress, Px(80), Px(10));
        QCOMPARE(Selection(*form), QStringLiteral("00"));
        // The press has cleared the selection, so the box outside the band is selected again by
        // hand. Ctrl goes down only after the move, which shows that the key state at release
        // decides whether outside boxes stay selected.
        Box(*form, 0).selected = 1;
        Mouse(*form, QEvent::MouseMove, Px(110), Px(40));
        KeyState::SetHeldForTest(Qt::ControlModifier);
        Mouse(*form, QEvent::MouseButtonRelease, Px(110), Px(40));
        QCOMPARE(Selection(*form), QStringLiteral("11"));
    }

    void pressAndReleaseOnEmptySheet()
    {
        Place(u"a", 20, 20).selected = 1;
        Click(*form, Px(100), Px(100));
        QCOMPARE(Selection(*form), QStringLiteral("0"));
        QCOMPARE(form->undos.Count(), 0u);
    }

    // Moving and connecting

    void pressAndReleaseOnSelectedBoxTakesASnapshot()
    {
        // A click without movement on a selected box counts as a move by zero: it takes a snapshot
        // and marks the document changed although the position stays the same.
        Place(u"a", 20, 20).selected = 1;
        Click(*form, Centre(0).x(), Centre(0).y());
        QCOMPARE(form->undos.Count(), 1u);
        QVERIFY(form->changed);
        QCOMPARE(Box(*form, 0).x, 20.0);
    }

    void dragMovesTheSelection()
    {
        Place(u"a", 20, 20).selected = 1;
        Place(u"b", 20, 40).selected = 1;
        Place(u"c", 100, 40);
        const QPoint c = Centre(0);
        Drag(*form, c, c + QPoint(96, 48));
        // 96 pixels at 96 dpi are 25.4 mm, so x goes from 20 to 45.4; 48 pixels are 12.7 mm, so
        // the second box goes from 40 to 52.7.
        QCOMPARE(Box(*form, 0).x, 45.4);
        QCOMPARE(Box(*form, 1).y, 52.7);
        QCOMPARE(Box(*form, 2).x, 100.0);
        QCOMPARE(form->undos.Count(), 1u);
    }

    // Dragging boxes to the view's edge scrolls the view that way while the
    // pointer stays there, as the scroll bars would; the drop lands where
    // the pointer is on the sheet.
    void dragToTheEdgeScrollsTheView_data()
    {
        QTest::addColumn<QPoint>("beyond"); // where the pointer stays, from the view's bottom-right corner
        QTest::newRow("right edge") << QPoint(-3, -150);
        QTest::newRow("past the bottom") << QPoint(-200, 40);
        QTest::newRow("left edge") << QPoint(-1000, -150);
    }

    void dragToTheEdgeScrollsTheView()
    {
        QFETCH(QPoint, beyond);
        form->ZoomEd->SetValue(150);
        Place(u"a", 60, 20).selected = 1;
        const double zoom = form->Zoom();
        const QPoint press(TMainForm::MMtoPixel(62, zoom, form->ScrollX(), 96),
                           TMainForm::MMtoPixel(21, zoom, form->ScrollY(), 96));
        // Converted back from the whole pixel rather than taken as 62 and 21, so the rounding of
        // the press does not enter the expected position.
        const QPointF pressMm(TMainForm::PixeltoMM(press.x(), zoom, form->ScrollX(), 96),
                              TMainForm::PixeltoMM(press.y(), zoom, form->ScrollY(), 96));
        // The row for the left edge asks for 1000 pixels left of the right side; the lower limit
        // of 3 keeps the pointer just inside the view.
        const QPoint at(std::max(3, form->PaintBox1->width() + beyond.x()), form->PaintBox1->height() + beyond.y());
        const int startX = form->HorzScrollbar->value(), startY = form->VertScrollbar->value();
        Mouse(*form, QEvent::MouseButtonPress, press.x(), press.y());
        Mouse(*form, QEvent::MouseMove, at.x(), at.y());
        // No more mouse events are sent while this waits, so the scrolling has to go on by itself
        // while the pointer rests. The macro keeps the event loop running, which the scroll timer
        // needs.
        QTRY_VERIFY(std::abs(form->HorzScrollbar->value() - startX) + std::abs(form->VertScrollbar->value() - startY)
                    >= 10000);
        Mouse(*form, QEvent::MouseButtonRelease, at.x(), at.y());
        const int scrolledX = form->HorzScrollbar->value(), scrolledY = form->VertScrollbar->value();
        // Waits for three timer intervals to show that the release has stopped the scrolling.
        QTest::qWait(3 * TEdgeScroller::kIntervalMs);
        QCOMPARE(form->HorzScrollbar->value(), scrolledX);
        QCOMPARE(form->VertScrollbar->value(), scrolledY);
        // The box moved by what lies between press and release on the sheet,
        // to within a pixel.
        const double onePixel = 25.4 / 96 / zoom;
        // Uses the scroll position after the drag: the same view pixel now lies over another place
        // on the sheet, and the box must land there.
        const double toX = TMainForm::PixeltoMM(at.x(), zoom, form->ScrollX(), 96);
        const double toY = TMainForm::PixeltoMM(at.y(), zoom, form->ScrollY(), 96);
        QVERIFY2(std::abs(Box(*form, 0).x - (60 + toX - pressMm.x())) <= onePixel, qPrintable(QString::number(Box(*form, 0).x)));
        QVERIFY2(std::abs(Box(*form, 0).y - (20 + toY - pressMm.y())) <= onePixel, qPrintable(QString::number(Box(*form, 0).y)));
    }

    // The rubber band keeps its first corner on the sheet while the view
    // scrolls below it.
    void bandToTheEdgeScrollsTheView()
    {
        Place(u"oben", 20, 20);
        Place(u"unten", 20, 400);
        Place(u"daneben", 150, 400);
        Mouse(*form, QEvent::MouseButtonPress, Px(10), Px(10));
        const QPoint at(Px(60), form->PaintBox1->height() + 60);
        Mouse(*form, QEvent::MouseMove, at.x(), at.y());
        // Waits until the pointer is over a point below 420 mm, past the top of the lower boxes at
        // 400. A first corner that scrolled along with the view would lose the box at 20, while
        // the one at x 150 lies right of the band.
        QTRY_VERIFY_WITH_TIMEOUT(TMainForm::PixeltoMM(at.y(), 1, form->ScrollY(), 96) > 420, 20000);
        Mouse(*form, QEvent::MouseButtonRelease, at.x(), at.y());
        QCOMPARE(Selection(*form), QStringLiteral("110"));
    }

    void connectAndDisconnect_data()
    {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("arrows");
        QTest::newRow("no keys") << int(Qt::NoModifier) << 0;
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << 1;
        QTest::newRow("shift") << int(Qt::ShiftModifier) << 2;
        QTest::newRow("both") << int(Qt::ControlModifier | Qt::ShiftModifier) << 3;
    }

    void connectAndDisconnect()
    {
        QFETCH(int, held);
        QFETCH(int, arrows);
        Place(u"A", 20, 20).selected = 1;
        Place(u"B", 80, 20);
        Mouse(*form, QEvent::MouseButtonPress, Centre(0).x(), Centre(0).y());
        Mouse(*form, QEvent::MouseMove, Centre(1).x(), Centre(1).y());
        // Set between the move and the release because the keys held at the drop choose the
        // arrows: Ctrl counts 1, Shift 2, both 3.
        KeyState::SetHeldForTest(Qt::KeyboardModifiers(held));
        Mouse(*form, QEvent::MouseButtonRelease, Centre(1).x(), Centre(1).y());
        QCOMPARE(Links(*form), QString("0-1:%1").arg(arrows));
        // A drop that connects puts the dragged box back where it was.
        QCOMPARE(Box(*form, 0).x, 20.0);

        // Dropping B onto A removes it again, whatever keys are held.
        Box(*form, 0).selected = 0;
        Box(*form, 1).selected = 1;
        Drag(*form, Centre(1), Centre(0));
        QCOMPARE(Links(*form), QString());
        QCOMPARE(form->undos.Count(), 2u);
    }

    void threeSelectedOntoOneTarget()
    {
        for (int i = 0; i < 3; ++i)
            Place(u"s", 20, 20.0 + 20 * i).selected = 1;
        Place(u"Ziel", 100, 40);
        AddLink(*form, 3, 1, 2);
        AddLink(*form, 1, 3, 0);
        // Each selected box is handled on its own: 0 and 2 get a connection to 3, while 1 already
        // has two, one in each direction, and loses both. That makes three snapshots, so three
        // undos bring back the start.
        Drag(*form, Centre(0), Centre(3));
        QCOMPARE(Links(*form), QStringLiteral("0-3:0 2-3:0"));
        QCOMPARE(form->undos.Count(), 3u);
        for (int i = 0; i < 3; ++i)
            form->UndoBtnClick();
        QCOMPARE(Links(*form), QStringLiteral("3-1:2 1-3:0"));
    }

    void lowerIndexIsTheDropTarget()
    {
        Place(u"s", 20, 80).selected = 1;
        Place(u"unten", 80, 20);
        Place(u"oben", 81, 21);
        Drag(*form, Centre(0), QPoint(Px(83), Px(23)));
        QCOMPARE(Links(*form), QStringLiteral("0-1:0"));
    }

    void previewLeavesConnectionsAsTheyWere()
    {
        Place(u"a", 20, 20).selected = 1;
        Place(u"b", 20, 50).selected = 1;
        Place(u"Ziel", 100, 30);
        AddLink(*form, 2, 0, 1);
        AddLink(*form, 0, 1, 3);
        const QString before = Links(*form);
        Mouse(*form, QEvent::MouseButtonPress, Centre(0).x(), Centre(0).y());
        Mouse(*form, QEvent::MouseMove, Centre(2).x(), Centre(2).y());
        QCOMPARE(Links(*form), before);
        // Over a possible target the boxes are shown unmoved while a connection is previewed. Once
        // the pointer leaves it, the offset is again the full distance from the press, and the
        // connections themselves remain untouched throughout.
        QCOMPARE(form->amovex, 0);
        Mouse(*form, QEvent::MouseMove, Centre(2).x() + 200, Centre(2).y());
        QCOMPARE(form->amovex, Centre(2).x() + 200 - Centre(0).x());
        QCOMPARE(Links(*form), before);
        Mouse(*form, QEvent::MouseButtonRelease, Centre(2).x() + 200, Centre(2).y());
    }

    // Style commands

    void styleWithNothingSelected()
    {
        Place(u"a", 20, 20);
        form->SetUnChanged();
        TDialogScript::Push(QStringLiteral("#ff0000"));
        form->LineColorBtnClick();
        // The command takes a snapshot even with nothing selected but does not mark the document
        // changed. The chosen colour becomes the default for new boxes; red is 0x0000FF because
        // the low byte holds red.
        QCOMPARE(form->undos.Count(), 1u);
        QVERIFY(!form->changed);
        QCOMPARE(Box(*form, 0).linecolor, clBlack);
        form->CreateNewIdee(50, 50);
        QCOMPARE(Box(*form, 1).linecolor, 0x0000FF);
    }

    void cancelledStyleChangesNothing()
    {
        Place(u"a", 20, 20).selected = 1;
        // Runs the four handlers through member pointers, each with its own Cancel, since an
        // answer is used up by one dialog.
        for (auto handler : {&TMainForm::FontBtnClick, &TMainForm::LineColorBtnClick, &TMainForm::FillColorBtnClick,
                             &TMainForm::PfeilFarbeBtnClick}) {
            TDialogScript::Push(TDialogScript::Cancel{});
            (form.get()->*handler)();
        }
        QCOMPARE(form->undos.Count(), 0u);
        QVERIFY(!form->changed);
    }

    void fontsAreCopiedPerBox()
    {
        Place(u"a", 20, 20).selected = 1;
        Place(u"b", 20, 40);
        TFont arial = form->FontDialog1;
        arial.Name = u"Arial";
        arial.SetSize(14);
        arial.Style = fsBold;
        arial.Color = 0x0000FF;
        TDialogScript::Push(arial);
        form->FontBtnClick();
        QVERIFY(*Box(*form, 0).font == arial);
        // Compares the pointers: each box has its own font object, so restyling b later cannot
        // alter a. The dialog keeps the last font chosen.
        QVERIFY(Box(*form, 0).font != Box(*form, 1).font);

        Box(*form, 0).selected = 0;
        Box(*form, 1).selected = 1;
        TFont other = arial;
        other.Name = u"Courier";
        TDialogScript::Push(other);
        form->FontBtnClick();
        QVERIFY(Box(*form, 0).font->Name == u"Arial");
        QVERIFY(Box(*form, 1).font->Name == u"Courier");
        QVERIFY(form->FontDialog1 == other);
    }

    // The dialog hands back what it was opened with, even a face that is
    // not installed here.
    void fontDialogKeepsWhatItShows()
    {
        TFont font = form->FontDialog1;
        font.Name = u"Tahoma";
        font.SetSize(13);
        font.Style = fsItalic | fsStrikeOut;
        // Red, green and blue differ, so a mix-up of the channels on the way through the dialog
        // would show.
        font.Color = 0x00336699;
        form->FontDialogForm()->Show(font);
        QVERIFY(form->FontDialogForm()->Chosen() == font);
    }

    // Unlike the line colour with nothing selected, the connector colour sets the changed flag and
    // takes no snapshot, so there is no undo step for it.
    void connectorColourMarksChangedWithoutSnapshot()
    {
        TDialogScript::Push(QStringLiteral("#000000"));
        form->PfeilFarbeBtnClick();
        QVERIFY(form->changed);
        QCOMPARE(form->undos.Count(), 0u);
    }
};

// Supplies main with an application object and runs the slots. The moc file is included below
// because the Q_OBJECT class is defined in a source file rather than a header.
QTEST_MAIN(TstEditing)
#include "tst_editing.moc"
