// "Suchen...", "Weitersuchen" and "Ersetzen...": which box a search lands
// on, what the user is told, and what a replacement leaves for undo.
#include "TestWindow.h"

#include "TFindDialog.h"
#include "TFindMenu.h"
#include "TKeyPanel.h"
#include "TKeyboardPlace.h"
#include "TPaintBox.h"
#include "TTextMatch.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

namespace {

const char16_t *const kTexts[] = {u"Äpfel und Birnen", u"Astrid", u"Ast am Baum", u"Straße", u"äpfel", u"Apfel"};

QList<int> Selected(TMainForm &form)
{
    QList<int> selected;
    for (const int i : form.SelectedIndexes())
        selected << i;
    return selected;
}

} // namespace

class TstFind : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TMainForm> form;
    TFindMenu *find = nullptr;

    // Opens the find window and types the text in it.
    void Search(const QString &text, bool matchCase = false, bool wholeWords = false)
    {
        find->Suchen1->trigger();
        find->Dialog()->CaseCheck->setChecked(matchCase);
        find->Dialog()->WordsCheck->setChecked(wholeWords);
        find->Dialog()->FindEdit->setText(text);
    }

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }
    void init()
    {
        form = NewTestWindow();
        for (std::size_t i = 0; i < std::size(kTexts); ++i)
            AddBox(*form, kTexts[i], 10, 10 + 20.0 * double(i));
        form->PaintBox1Paint();
        find = form->findChild<TFindMenu *>();
        QVERIFY(find);
    }
    void cleanup() { form.reset(); }

    void matching_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWords");
        QTest::addColumn<int>("at");
        QTest::newRow("case ignored") << "Äpfel" << "äPFEL" << false << false << 0;
        QTest::newRow("case kept") << "Äpfel" << "äpfel" << true << false << -1;
        QTest::newRow("umlaut is not its vowel") << "Apfel" << "äpfel" << false << false << -1;
        QTest::newRow("ß is not ss") << "Strasse" << "straße" << false << false << -1;
        QTest::newRow("ß as typed") << "Große Straße" << "STRAßE" << false << false << 6;
        QTest::newRow("inside a word") << "Astrid" << "ast" << false << false << 0;
        QTest::newRow("whole word only") << "Astrid, Ast" << "ast" << false << true << 8;
        QTest::newRow("word of umlauts") << "über Übermut" << "über" << false << true << 0;
        QTest::newRow("umlaut ends no word") << "Überall" << "über" << false << true << -1;
        QTest::newRow("empty pattern") << "Text" << "" << false << false << -1;
        // One normal form on both sides: composed and decomposed umlauts meet.
        QTest::newRow("composed finds decomposed") << QString::fromUtf16(u"Ba\u0308r") << "Bär" << false << false << 0;
        QTest::newRow("decomposed finds composed") << "Bär" << QString::fromUtf16(u"Ba\u0308r") << false << false << 0;
        QTest::newRow("decomposed, either case") << QString::fromUtf16(u"Eine BA\u0308RIN") << "bär" << false << false << 5;
        QTest::newRow("decomposed, case kept") << QString::fromUtf16(u"BA\u0308R") << "bär" << true << false << -1;
        QTest::newRow("decomposed, whole word") << QString::fromUtf16(u"Ba\u0308ren Ba\u0308r") << "Bär" << false << true << 7;
        QTest::newRow("a base letter alone is not its umlaut") << QString::fromUtf16(u"Ba\u0308r") << "Bar" << false << false << -1;
    }

    void matching()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWords);
        QFETCH(int, at);
        QCOMPARE(FindMatch(text, pattern, {matchCase, wholeWords}), qsizetype(at));
    }

    // Many boxes are matched on several threads: the selection is the one
    // a look at each box gives, to the last box, whatever was selected
    // before, and the first match is the current box.
    void markAllInManyBoxes_data()
    {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<bool>("wholeWords");
        QTest::newRow("in either case") << "idee 4" << false << false;
        QTest::newRow("whole word, case kept") << "Idee 44999" << true << true;
        QTest::newRow("decomposed umlaut") << "bär" << false << false;
    }

    void markAllInManyBoxes()
    {
        QFETCH(QString, pattern);
        QFETCH(bool, matchCase);
        QFETCH(bool, wholeWords);
        for (int i = 0; i < 45000; ++i) {
            const QString text = i % 1000 == 500 ? QStringLiteral("Ba\u0308r %1") : QStringLiteral("Idee %1");
            AddBox(*form, text.arg(i).toStdU16String(), (i % 100) * 40.0, 200 + (i / 100) * 12.0);
        }
        Search(pattern, matchCase, wholeWords);
        // Some boxes are selected before (typing the search selected its
        // first match): those that match stay so, the others are let go.
        for (std::uint32_t i = 0; i < form->ideen.Count(); i += 7)
            Box(*form, i).selected = 1;
        find->Dialog()->AllBtn->click();
        QList<int> expected;
        for (std::uint32_t i = 0; i < form->ideen.Count(); ++i)
            if (FindMatch(TextOf(Box(*form, i)), pattern, {matchCase, wholeWords}) >= 0)
                expected << int(i);
        QVERIFY(!expected.isEmpty());
        QCOMPARE(Selected(*form), expected);
        QCOMPARE(form->keyboardPlace->Current(), expected.front());
    }

    // Plain ASCII is searched without Qt, and must find what Qt's
    // search finds: only A-Z meet a-z (not "@" and "`", which lie as far
    // apart), and a letter beyond ASCII that folds into ASCII still meets it.
    void searchAgreesWithQt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<bool>("matchCase");
        QTest::newRow("either case") << "xxIDEE 4" << "idee 4" << false;
        QTest::newRow("case kept") << "xxIDEE" << "idee" << true;
        QTest::newRow("after a false start") << "aaaab" << "aab" << true;
        QTest::newRow("at the very end") << "Idee 44999" << "999" << false;
        QTest::newRow("longer than the text") << "ab" << "abc" << false;
        QTest::newRow("not a letter") << "`{x" << "@[X" << false;
        QTest::newRow("brackets as they are") << "[Idee]" << "[IDEE]" << false;
        QTest::newRow("Kelvin sign") << QString::fromUtf16(u"\u212Aatze") << "katze" << false;
        QTest::newRow("long s") << QString::fromUtf16(u"Ma\u017Fe") << "MASE" << false;
    }

    void searchAgreesWithQt()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QFETCH(bool, matchCase);
        QCOMPARE(FindMatch(text, pattern, {matchCase, false}),
                 text.indexOf(pattern, 0, matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive));
    }

    // A replacement takes exactly the matched characters, however they
    // are stored, and keeps the rest as it stands.
    void replaceInDecomposedText()
    {
        AddBox(*form, u"Der Ba\u0308r und die Ba\u0308ren", 10, 200);
        find->Ersetzen1->trigger();
        find->Dialog()->FindEdit->setText(QStringLiteral("bär"));
        find->Dialog()->ReplaceEdit->setText(QStringLiteral("Wolf"));
        find->Dialog()->ReplaceAllBtn->click();
        QCOMPARE(TextOf(Box(*form, std::uint32_t(std::size(kTexts)))), QStringLiteral("Der Wolf und die Wolfen"));
    }

    // Regression: the found box was selected, but F2, Insert and Tab went on
    // from the box the keyboard had been on before.
    void theMatchIsTheCurrentBox_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("typing") << "typing";
        QTest::newRow("F3") << "F3";
        QTest::newRow("Shift+F3") << "Shift+F3";
        QTest::newRow("Alle markieren") << "all";
    }

    void theMatchIsTheCurrentBox()
    {
        QFETCH(QString, how);
        form->activateWindow();
        QTest::mouseClick(form->PaintBox1, Qt::LeftButton, {},
                          TMainForm::BoxPixels(Box(*form, 1), form->Zoom(), form->ScrollX(), form->ScrollY(),
                                               form->gdpi)
                              .center());
        QCOMPARE(form->keyboardPlace->Current(), 1);
        Search(how == "typing" ? QStringLiteral("Straße") : QStringLiteral("straß"));
        if (how == "F3")
            QTest::keyClick(find->Dialog()->FindEdit, Qt::Key_F3);
        else if (how == "Shift+F3")
            QTest::keyClick(find->Dialog()->FindEdit, Qt::Key_F3, Qt::ShiftModifier);
        else if (how == "all")
            find->Dialog()->AllBtn->click();
        QCOMPARE(Selected(*form), QList<int>{3});
        QCOMPARE(form->keyboardPlace->Current(), 3);
        QTest::keyClick(find->Dialog()->FindEdit, Qt::Key_Escape);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->Panel3));
        QTest::keyClick(form->Panel3, Qt::Key_F2);
        QTest::keyClicks(form->Panel3, "n");
        QCOMPARE(TextOf(Box(*form, 3)), QStringLiteral("Straßen"));
        QCOMPARE(TextOf(Box(*form, 1)), QStringLiteral("Astrid"));
    }

    // A search opened anew starts after the current box: it had started at
    // the top, or at its last match wherever the user had gone since.
    void searchStartsAfterTheCurrentBox_data()
    {
        QTest::addColumn<int>("current");
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("found");
        // "pfel" is in boxes 0, 4 and 5.
        QTest::newRow("typed, from the middle") << 2 << "typing" << 4;
        QTest::newRow("typed, the current box itself matching") << 4 << "typing" << 5;
        QTest::newRow("typed, no current box") << -1 << "typing" << 0;
        QTest::newRow("F3 with the text left from before") << 2 << "F3" << 4;
        QTest::newRow("Shift+F3 with the text left from before") << 2 << "Shift+F3" << 0;
        QTest::newRow("F3 after moving on from the last match") << 5 << "moved, F3" << 0;
    }

    void searchStartsAfterTheCurrentBox()
    {
        QFETCH(int, current);
        QFETCH(QString, how);
        QFETCH(int, found);
        if (how != "typing") {
            Search(QStringLiteral("pfel"));
            QCOMPARE(Selected(*form), QList<int>{0});
            find->Dialog()->hide();
        }
        if (current >= 0)
            form->keyboardPlace->Follow(current);
        if (how == "typing") {
            Search(QStringLiteral("pfel"));
        } else {
            find->Suchen1->trigger();
            QTest::keyClick(find->Dialog()->FindEdit, Qt::Key_F3,
                            how == "Shift+F3" ? Qt::ShiftModifier : Qt::NoModifier);
        }
        QCOMPARE(Selected(*form), QList<int>{found});
        QCOMPARE(form->keyboardPlace->Current(), found);
    }

    // Nothing to look for: "Weitersuchen" and "Alle markieren" leave the
    // selection and say nothing (every box was deselected, the status bar
    // said "Nicht gefunden: ").
    void emptySearchDoesNothing()
    {
        Search(QStringLiteral("Ast"));
        find->Dialog()->FindEdit->clear();
        QCOMPARE(Selected(*form), QList<int>{1});
        find->Dialog()->NextBtn->click();
        find->Dialog()->AllBtn->click();
        QCOMPARE(Selected(*form), QList<int>{1});
        QVERIFY(form->statusBar()->currentMessage().isEmpty());
    }

    // Ctrl+H in the find window turns it to replacing, Ctrl+F back; back
    // to finding, the window is as compact as it was.
    void switchBetweenFindAndReplace()
    {
        find->Suchen1->trigger();
        TFindDialog *dialog = find->Dialog();
        QTRY_VERIFY(dialog->isActiveWindow());
        const QSize compact = dialog->size();
        QVERIFY(!dialog->ReplaceEdit->isVisible());
        QTest::keyClick(dialog->FindEdit, Qt::Key_H, Qt::ControlModifier);
        QVERIFY(dialog->ReplaceEdit->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Ersetzen"));
        QVERIFY(dialog->height() > compact.height());
        QTest::keyClick(dialog->CaseCheck, Qt::Key_F, Qt::ControlModifier);
        QVERIFY(!dialog->ReplaceEdit->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Suchen"));
        QCOMPARE(dialog->height(), compact.height());
    }

    // After "Alle ersetzen", Ctrl+Z and Ctrl+Shift+Z in the find window
    // undo and redo it, wherever the keyboard is there; a field with its
    // own typing undoes that first.
    void undoFromTheFindWindow_data()
    {
        QTest::addColumn<QString>("focus");
        QTest::newRow("the button") << "button";
        QTest::newRow("a check box") << "check";
        QTest::newRow("an empty field") << "empty field";
        QTest::newRow("the typed field") << "typed field";
    }

    void undoFromTheFindWindow()
    {
        QFETCH(QString, focus);
        find->Ersetzen1->trigger();
        TFindDialog *dialog = find->Dialog();
        QTRY_VERIFY(dialog->isActiveWindow());
        QTest::keyClicks(dialog->FindEdit, "pfel");
        dialog->ReplaceAllBtn->click();
        QCOMPARE(TextOf(Box(*form, 5)), QStringLiteral("A"));
        QWidget *target = focus == "button" ? static_cast<QWidget *>(dialog->ReplaceAllBtn)
            : focus == "check"              ? static_cast<QWidget *>(dialog->CaseCheck)
            : focus == "empty field"        ? static_cast<QWidget *>(dialog->ReplaceEdit)
                                            : static_cast<QWidget *>(dialog->FindEdit);
        target->setFocus();
        if (focus == "typed field") {
            for (int i = 0; i < 10 && dialog->FindEdit->isUndoAvailable(); ++i)
                QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
            QCOMPARE(dialog->FindEdit->text(), QString());
            QCOMPARE(TextOf(Box(*form, 5)), QStringLiteral("A"));
        }
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(TextOf(Box(*form, 5)), QStringLiteral("Apfel"));
        QCOMPARE(TextOf(Box(*form, 4)), QStringLiteral("äpfel"));
        QTest::keyClick(target, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        // The field redoes its own typing first.
        QCOMPARE(TextOf(Box(*form, 5)), focus == "typed field" ? QStringLiteral("Apfel") : QStringLiteral("A"));
    }
};

QTEST_MAIN(TstFind)
#include "tst_find.moc"
