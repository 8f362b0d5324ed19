// "Suchen...", "Weitersuchen" and "Ersetzen...": which box a search lands
// on, what the user is told, and what a replacement leaves for undo.
#include "TestWindow.h"

#include "TFindDialog.h"
#include "TFindMenu.h"
#include "TKeyPanel.h"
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

    // Typing moves to the first match; F3 goes on and wraps with a note;
    // Shift+F3 goes back.
    void typingThenNextThenWrap()
    {
        Search(QStringLiteral("äpfel"));
        QCOMPARE(Selected(*form), QList<int>{0});
        find->Weitersuchen1->trigger();
        QCOMPARE(Selected(*form), QList<int>{4});
        QVERIFY(form->statusBar()->currentMessage().isEmpty());
        find->Weitersuchen1->trigger();
        QCOMPARE(Selected(*form), QList<int>{0});
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("Suche am Anfang fortgesetzt"));
        find->Rueckwaertssuchen1->trigger();
        QCOMPARE(Selected(*form), QList<int>{4});
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("Suche am Ende fortgesetzt"));
    }

    void moreLettersKeepTheMatch()
    {
        Search(QStringLiteral("a"));
        QCOMPARE(Selected(*form), QList<int>{1});
        find->Dialog()->FindEdit->setText(QStringLiteral("as"));
        QCOMPARE(Selected(*form), QList<int>{1});
        find->Dialog()->FindEdit->setText(QStringLiteral("ast "));
        QCOMPARE(Selected(*form), QList<int>{2});
    }

    void notFound()
    {
        Search(QStringLiteral("Kirsche"));
        QVERIFY(Selected(*form).isEmpty());
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("Nicht gefunden: Kirsche"));
        QVERIFY(find->Dialog()->FindEdit->palette().color(QPalette::Base) != QApplication::palette().color(QPalette::Base));
        find->Dialog()->FindEdit->setText(QStringLiteral("Apfel"));
        QCOMPARE(find->Dialog()->FindEdit->palette().color(QPalette::Base),
                 QApplication::palette(find->Dialog()->FindEdit).color(QPalette::Base));
    }

    void markAll()
    {
        Search(QStringLiteral("ast"), false, true);
        QCOMPARE(Selected(*form), QList<int>{2});
        find->Dialog()->AllBtn->click();
        QCOMPARE(Selected(*form), QList<int>{2});
        Search(QStringLiteral("pfel"));
        find->Dialog()->AllBtn->click();
        QCOMPARE(Selected(*form), (QList<int>{0, 4, 5}));
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("3 markiert"));
    }

    // Escape closes the window; the keyboard is the sheet's again and
    // Delete deletes the match.
    void escapeGivesTheSheetTheKeys()
    {
        form->activateWindow();
        Search(QStringLiteral("Straße"));
        QCOMPARE(Selected(*form), QList<int>{3});
        QTest::keyClick(find->Dialog()->FindEdit, Qt::Key_Escape);
        QVERIFY(!find->Dialog()->isVisible());
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->Panel3));
        QTest::keyClick(form->Panel3, Qt::Key_Delete);
        QCOMPARE(form->ideen.Count(), std::uint32_t(std::size(kTexts) - 1));
    }

    void replaceAllIsOneUndoStep()
    {
        find->Ersetzen1->trigger();
        find->Dialog()->FindEdit->setText(QStringLiteral("apfel"));
        find->Dialog()->ReplaceEdit->setText(QStringLiteral("Kirsche"));
        const std::string before = DocumentBytes(*form); // with the match selected
        find->Dialog()->ReplaceAllBtn->click();
        QCOMPARE(TextOf(Box(*form, 0)), QStringLiteral("Äpfel und Birnen"));
        QCOMPARE(TextOf(Box(*form, 5)), QStringLiteral("Kirsche"));
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("1 ersetzt"));
        find->Dialog()->FindEdit->setText(QStringLiteral("a"));
        find->Dialog()->ReplaceEdit->setText(QStringLiteral("aa"));
        find->Dialog()->ReplaceAllBtn->click();
        QCOMPARE(TextOf(Box(*form, 2)), QStringLiteral("aast aam Baaum"));
        form->UndoBtnClick();
        QCOMPARE(TextOf(Box(*form, 2)), QStringLiteral("Ast am Baum"));
        QCOMPARE(TextOf(Box(*form, 5)), QStringLiteral("Kirsche"));
        form->UndoBtnClick();
        QVERIFY(DocumentBytes(*form) == before);
    }

    void replaceOneThenNext()
    {
        find->Ersetzen1->trigger();
        find->Dialog()->FindEdit->setText(QStringLiteral("äpfel"));
        find->Dialog()->ReplaceEdit->setText(QStringLiteral("Pflaumen"));
        QCOMPARE(Selected(*form), QList<int>{0});
        find->Dialog()->ReplaceBtn->click();
        QCOMPARE(TextOf(Box(*form, 0)), QStringLiteral("Pflaumen und Birnen"));
        QCOMPARE(Selected(*form), QList<int>{4});
        QVERIFY(form->changed);
        form->UndoBtnClick();
        QCOMPARE(TextOf(Box(*form, 0)), QStringLiteral("Äpfel und Birnen"));
    }
};

QTEST_MAIN(TstFind)
#include "tst_find.moc"
