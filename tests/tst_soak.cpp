// Drives the real window with a seeded random sequence of user actions and
// checks the document after every one. The normal suite runs a short
// sequence; for the full length:
//   ORDANIX_SOAK_ACTIONS=20000 ./build-asan/tests/tst_soak
// and to replay a failure, ORDANIX_SOAK_SEED=<the seed printed>.

#include "TestWindow.h"

#include "TKeyPanel.h"
#include "TKeyState.h"
#include "TPaintBox.h"
#include "TRxSpinEdit.h"

#include <QClipboard>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <random>

namespace {

// Gives `fallback` both when the variable is unset and when its text is no integer, as `ok` is
// false in either case. A plain 0 counts as a value: ORDANIX_SOAK_ACTIONS=0 runs no actions at
// all.
int EnvInt(const char *name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

} // namespace

// randomActions() alternates Act(), which does one user action, with CheckInvariants(), and adds
// the two history checks every tenth and hundredth step. The helpers share `form`, `random`,
// `step` and `lastAction`, so they take few arguments and a failure text can name the place
// through Where().
class TstSoak : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Replaced in mid-run when the document grows too large, so helpers reach the window through
    // this member and keep no pointer to it between steps.
    std::unique_ptr<TMainForm> form;
    // The one source of every choice. A replay depends on the order of the draws: one more or one
    // fewer call to Pick() changes all actions after it.
    std::mt19937 random;
    unsigned seed = 0;
    int step = 0;
    // Set before the action is carried out, so a check that fails inside the action already names
    // it.
    QString lastAction;
    int maxBoxes = 0, maxLinks = 0, typingActions = 0;

    // Gives 0 to n - 1. `n` must be at least 1, since the distribution has no valid range for 0.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); }
    bool Chance(int percent) { return Pick(100) < percent; }

    QString Where() const { return QString("seed %1, action %2 (%3)").arg(seed).arg(step).arg(lastAction); }

    // A point on a box more often than not, else anywhere on the sheet.
    QPoint SomePoint()
    {
        // The count is tested first, so Pick() never gets a zero from an empty document.
        if (form->ideen.Count() > 0 && Chance(65)) {
            const TIdee &b = Box(*form, std::uint32_t(Pick(int(form->ideen.Count()))));
            const double zoom = form->Zoom();
            // The box's centre, turned from millimetres to pixels at the present zoom and scroll,
            // then shifted by -4 to 4 pixels each way. Nothing clamps it, so a box scrolled out of
            // view gives a point outside the paint box.
            return QPoint(TMainForm::MMtoPixel(b.x + b.width / 2, zoom, form->ScrollX(), form->gdpi) + Pick(9) - 4,
                          TMainForm::MMtoPixel(b.y + b.height / 2, zoom, form->ScrollY(), form->gdpi) + Pick(9) - 4);
        }
        return QPoint(Pick(form->PaintBox1->width()), Pick(form->PaintBox1->height()));
    }

    void Mouse(QEvent::Type type, QPoint at)
    {
        // Drawn anew for each event: a press with the left button may be followed by a release of
        // the right one, which the window has to bear as well.
        const Qt::MouseButton button = std::array{Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}[Pick(3)];
        QMouseEvent event(type, QPointF(at), form->PaintBox1->mapToGlobal(QPointF(at)), button,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button),
                          Qt::NoModifier);
        // sendEvent() delivers at once and returns after the handlers have run, so the event can
        // live on the stack and the checks see its effect.
        QApplication::sendEvent(form->PaintBox1, &event);
    }

    void Key(int key, const QString &text = {})
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(form->Panel3, &event);
    }

    QString RandomText()
    {
        // The empty word leaves separators standing alone, and the last but one is a character
        // outside the basic plane, two UTF-16 units long.
        static const QStringList words{"Idee", "Größe", "", "Plan", "a b c", "€", "\xF0\x9F\x98\x80", "sehr langes Wort"};
        QString text;
        // Counts down to 0 inclusive, so Pick(4) gives one to four words.
        for (int i = Pick(4); i >= 0; --i)
            text += QString::fromUtf8(words[Pick(int(words.size()))].toUtf8()) + (Chance(50) ? "\r\n" : " ");
        return text;
    }

    void Act()
    {
        // Control is held in a quarter of the steps, Shift in a fifth of the rest (15 %), neither
        // in 60 %. The state lasts until the next action sets it again, and the mouse, key and
        // wheel events themselves carry no modifier.
        KeyState::SetHeldForTest(Qt::KeyboardModifiers(Pick(4) == 0 ? Qt::ControlModifier
                                                       : Pick(5) == 0 ? Qt::ShiftModifier
                                                                      : Qt::NoModifier));
        // Draws 0 to 25, so `default` stands for 25 alone; actions with two labels come twice as
        // often. A new case needs a larger bound here, or it is never drawn.
        switch (Pick(26)) {
        case 0:
        case 1:
            lastAction = "press";
            Mouse(QEvent::MouseButtonPress, SomePoint());
            break;
        case 2:
        case 3:
            lastAction = "move";
            Mouse(QEvent::MouseMove, SomePoint());
            break;
        case 4:
        case 5:
            lastAction = "release";
            Mouse(QEvent::MouseButtonRelease, SomePoint());
            break;
        case 6: {
            lastAction = "double-click";
            const QPoint at = SomePoint();
            // The order in which Qt reports a double-click: the second press arrives as the
            // double-click event, and a release follows it.
            Mouse(QEvent::MouseButtonPress, at);
            Mouse(QEvent::MouseButtonRelease, at);
            Mouse(QEvent::MouseButtonDblClick, at);
            Mouse(QEvent::MouseButtonRelease, at);
            break;
        }
        case 7:
        case 8:
            lastAction = "type";
            // The key code stays the same; only the text varies. One time in five it is a
            // surrogate pair, which typing and Backspace must not split.
            Key(Qt::Key_A, Chance(80) ? QString(QChar(u'a' + Pick(26))) : QString::fromUtf8("\xF0\x9F\x98\x80"));
            break;
        case 9:
            lastAction = "Enter";
            Key(Qt::Key_Return);
            break;
        case 10:
            lastAction = "Escape";
            Key(Qt::Key_Escape);
            break;
        case 11:
            lastAction = "Backspace";
            Key(Qt::Key_Backspace);
            break;
        case 12:
            lastAction = "Delete";
            Key(Qt::Key_Delete);
            break;
        case 13:
            lastAction = "undo";
            form->UndoBtnClick();
            break;
        case 14:
            lastAction = "redo";
            form->ReDoBtnClick();
            break;
        case 15:
            lastAction = "copy and paste";
            if (Chance(50))
                form->Kopieren1Click();
            else
                form->Einfgen1Click();
            break;
        case 16:
            lastAction = "arrange";
            form->Anordnen(Pick(7));
            break;
        case 17:
            lastAction = "clipboard text in";
            QGuiApplication::clipboard()->setText(RandomText());
            form->extausderZwischenablageeinfgen1Click();
            break;
        case 18:
            lastAction = "clipboard text out";
            form->extindieZwischenablagekopieren1Click();
            break;
        case 19: {
            lastAction = "wheel";
            const QPointF at(100, 100);
            // 120 is one notch of a common wheel, up or down. The event goes to the form itself,
            // not to the paint box.
            QWheelEvent event(at, form->mapToGlobal(at), QPoint(), QPoint(0, Chance(50) ? 120 : -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(form.get(), &event);
            break;
        }
        case 20:
            lastAction = "zoom";
            // 10 to 300 in steps of 10: Pick(30) is at most 29, and 10 * 30 = 300.
            form->ZoomEd->SetValue(10 * (1 + Pick(30)));
            break;
        case 21:
            lastAction = "style";
            Style();
            break;
        case 22:
            lastAction = "setting";
            // The bound of Pick() must equal the number of fields listed. The value runs from 0.00
            // to 5.99.
            std::array{form->PfeilSpitzeEd, form->PfeilStarkEd, form->LinienstarkEd, form->WinkelEd, form->AbstandEd,
                       form->RandEd, form->RundungEd}[Pick(7)]
                ->SetValue(Pick(600) / 100.0);
            break;
        case 23:
            lastAction = "text dialog";
            // A reply is queued only while a box is being edited. One that no dialog took would
            // fail the Pending() check after this action.
            if (form->inedit)
                TDialogScript::Push(RandomText().remove('\r').remove('\n'));
            form->extimDialogfensterbearbeiten1Click();
            break;
        case 24:
            lastAction = "New";
            // Answers the question about unsaved changes, and is queued only when there are such
            // changes.
            if (form->changed)
                TDialogScript::Push(mrNo);
            form->Neu1Click();
            break;
        default:
            lastAction = "save and re-open";
            SaveAndReopen();
            break;
        }
    }

    // Each branch queues exactly one reply before its click, because the dialog takes its answer
    // from the script while the click is being handled.
    void Style()
    {
        switch (Pick(4)) {
        case 0: {
            TFont font = form->FontDialog1;
            font.SetSize(6 + Pick(20));
            // 0 to 15 covers every combination of the four lowest style bits.
            font.Style = std::uint8_t(Pick(16));
            font.Name = Chance(50) ? u"Tahoma" : u"DejaVu Serif";
            Chance(20) ? TDialogScript::Push(TDialogScript::Cancel{}) : TDialogScript::Push(font);
            form->FontBtnClick();
            break;
        }
        case 1:
            // fromRgb() ignores the top byte of the random number, so the colour is opaque and its
            // name has the form #rrggbb.
            TDialogScript::Push(QColor::fromRgb(random()).name());
            form->LineColorBtnClick();
            break;
        case 2:
            TDialogScript::Push(QColor::fromRgb(random()).name());
            form->FillColorBtnClick();
            break;
        default:
            TDialogScript::Push(TDialogScript::Cancel{});
            form->PfeilFarbeBtnClick();
            break;
        }
    }

    void SaveAndReopen()
    {
        const QString path = env->Path("soak.odx");
        form->afilename = path;
        if (!form->SaveTheFile())
            return;
        // Taken from the document in memory before it is replaced, so the comparison below covers
        // writing and reading together.
        const std::string saved = DocumentBytes(*form);
        form->SetUnChanged();
        QVERIFY2(form->OpenFileWithName(path), qPrintable(Where()));
        QVERIFY2(DocumentBytes(*form) == saved, qPrintable(Where()));
    }

    void CheckInvariants()
    {
        const std::uint32_t boxes = form->ideen.Count();
        for (std::uint32_t i = 0; i < boxes; ++i) {
            const TIdee &b = Box(*form, i);
            QVERIFY2(b.text && b.font, qPrintable(Where()));
        }
        for (std::uint32_t i = 0; i < form->links.Count(); ++i) {
            const auto &l = *static_cast<const TLink *>(form->links.At(i));
            // With five boxes, valid ends are 0 to 4 and must differ; with no boxes, no connection
            // may remain. Hidden or temporary connections must not outlive the action that made
            // them.
            QVERIFY2(l.nr1 >= 0 && l.nr2 >= 0 && std::uint32_t(l.nr1) < boxes && std::uint32_t(l.nr2) < boxes
                         && l.nr1 != l.nr2 && !l.hidden && !l.temp,
                     qPrintable(Where()));
        }
        QVERIFY2(!form->inedit || (form->editnr >= 0 && std::uint32_t(form->editnr) < boxes), qPrintable(Where()));
        // A reply left over would answer some later dialog it was not meant for.
        QVERIFY2(TDialogScript::Pending() == 0, qPrintable(Where()));
    }

    // The document without its selection: a click changes the selection
    // without an undo step, so a step back and forth in the middle of the
    // history brings back the boxes and connections, not the selection.
    std::string WithoutSelection()
    {
        // The flags are cleared in the live document and put back below, so the bytes must be
        // taken between the two loops.
        std::vector<std::uint8_t> flags;
        for (std::uint32_t i = 0; i < form->ideen.Count(); ++i) {
            flags.push_back(Box(*form, i).selected);
            Box(*form, i).selected = 0;
        }
        const std::string bytes = DocumentBytes(*form);
        for (std::uint32_t i = 0; i < form->ideen.Count(); ++i)
            Box(*form, i).selected = flags[i];
        return bytes;
    }

    // The document as a step back and forth must give it again: whole at the
    // top of the history, without its selection in the middle.
    std::string Comparable(bool atTop) { return atTop ? DocumentBytes(*form) : WithoutSelection(); }

    void CheckUndoRedo()
    {
        // Nothing is left to undo, as with three steps recorded and three already undone.
        if (std::int64_t(form->undos.Count()) <= form->undosdone)
            return;
        form->PaintBox1Paint();
        // Read before the first undo, which moves the position; both sides must be compared in the
        // same way.
        const bool atTop = form->undosdone == 0;
        const std::string before = Comparable(atTop);
        form->UndoBtnClick();
        form->ReDoBtnClick();
        QVERIFY2(Comparable(atTop) == before,
                 qPrintable(Where() + " undo then redo"));
    }

    // Back to the start of the history and forward to its end: every position
    // gives the same bytes both ways (snapshots share blocks, texts and fonts
    // with each other), and the last redo is back where the user was.
    void CheckWholeHistory()
    {
        if (std::int64_t(form->undos.Count()) <= form->undosdone)
            return;
        form->PaintBox1Paint();
        const bool atTop = form->undosdone == 0;
        const std::string before = Comparable(atTop);
        std::vector<std::string> back;
        while (form->Rckgngig1->isEnabled()) {
            form->UndoBtnClick();
            back.push_back(DocumentBytes(*form));
        }
        // With states S0 to S3 and the user at S3, `back` holds S2, S1, S0. The document already
        // stands at S0, so the comparison starts one entry further, at S1. This needs at least one
        // entry in `back`.
        for (auto it = back.rbegin() + 1; it != back.rend(); ++it) {
            form->ReDoBtnClick();
            QVERIFY2(DocumentBytes(*form) == *it, qPrintable(Where() + " redo after a walk back"));
        }
        // The loop ends at the first state walked back to; one more redo reaches the starting
        // position.
        form->ReDoBtnClick();
        QVERIFY2(Comparable(atTop) == before,
                 qPrintable(Where() + " back where the walk started"));
    }

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    void cleanup()
    {
        KeyState::SetHeldForTest(std::nullopt);
        form.reset();
    }

    void randomActions()
    {
        const int actions = EnvInt("ORDANIX_SOAK_ACTIONS", 1500);
        seed = unsigned(EnvInt("ORDANIX_SOAK_SEED", 20261214));
        random.seed(seed);
        // Printed before the first action, so that even a crash leaves the seed in the log.
        qInfo("soak: %d actions, seed %u", actions, seed);
        form = std::make_unique<TMainForm>(QStringList());
        form->show();
        for (step = 0; step < actions; ++step) {
            Act();
            // A failed QVERIFY2 returns only from the helper it stands in, so the loop has to ask
            // after each one.
            if (QTest::currentTestFailed())
                return;
            CheckInvariants();
            if (QTest::currentTestFailed())
                return;
            maxBoxes = std::max(maxBoxes, int(form->ideen.Count()));
            maxLinks = std::max(maxLinks, int(form->links.Count()));
            typingActions += form->inedit;
            if (step % 10 == 9) {
                CheckUndoRedo();
                if (QTest::currentTestFailed())
                    return;
            }
            if (step % 100 == 99) {
                CheckWholeHistory();
                if (QTest::currentTestFailed())
                    return;
            }
            // Keep the document and the history of a size a person makes.
            if (form->ideen.Count() > 80 || form->undos.Count() > 400) {
                // The old window is destroyed before the new one is built; assigning alone would
                // have both alive for a moment. The generator is not seeded again, so the sequence
                // runs on.
                form.reset();
                form = std::make_unique<TMainForm>(QStringList());
                form->show();
            }
        }
        lastAction = "final save";
        SaveAndReopen();
        qInfo("soak: at most %d boxes and %d connections at once, %d actions while typing",
              maxBoxes, maxLinks, typingActions);
    }
};

QTEST_MAIN(TstSoak)
#include "tst_soak.moc"
