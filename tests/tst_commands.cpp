/*
 * Drives a real main window through its commands: arranging boxes, copying and pasting them,
 * moving text in and out by file or clipboard, and the about box. Each test starts with a fresh
 * form, adds boxes straight to its document, calls the command's handler, then compares positions,
 * texts, links, selection and the count of undo steps. Dialogs are answered from a script, so the
 * answers must be queued before the command that asks for them, in the order it asks. What the
 * dialogs said is read back from the script's log.
 */
#include "TestWindow.h"

#include "AboutBoxUnit.h"
#include "TMemo.h"
#include "TRxSpinEdit.h"
#include "TShell.h"
#include "TextLines.h"

#include <QClipboard>
#include <QDate>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

class TstCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Declared after env, so it is destroyed first and the window never outlives the environment
    // it was made in.
    std::unique_ptr<TMainForm> form;

private Q_SLOTS:
    // Made once for the whole run, so files written under env->Path stay there from one test to
    // the next unless a test removes them.
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    // Qt Test runs this before each test function and again before each data row, so no row sees
    // boxes or undo steps left by another.
    void init()
    {
        form = NewTestWindow();
    }

    void cleanup()
    {
        // An answer still queued means that a dialog the test expected never opened; without this
        // check it would answer a dialog of the next test.
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
    }

    // Arranging: start edges and sizes on the command's axis, and where the
    // boxes end up (gap 2 mm).
    void arrange_data()
    {
        QTest::addColumn<int>("k");
        QTest::addColumn<QList<double>>("starts");
        QTest::addColumn<QList<double>>("sizes");
        QTest::addColumn<QList<double>>("expected");
        using L = QList<double>;
        // Taken in order of their starts: the box at 10 stays and ends at 16, the next goes to 16
        // + 2 = 18 and ends at 25, the last to 27.
        QTest::newRow("stack") << 0 << L{30, 10, 20} << L{8, 6, 7} << L{27, 10, 18};
        // C starts lowest and stays at 3, then B goes to 3 + 1 + 2 = 6 and A to 9, so of two equal
        // starts the later box comes first.
        QTest::newRow("stack, tie keeps index order (C, B, A)") << 0 << L{5, 5, 3} << L{1, 1, 1} << L{9, 6, 3};
        QTest::newRow("line up") << 1 << L{50, 0, 20} << L{10, 15, 5} << L{24, 0, 17};
        QTest::newRow("left") << 2 << L{10, 5, 30} << L{3, 3, 3} << L{5, 5, 5};
        QTest::newRow("top") << 3 << L{7, 3} << L{3, 3} << L{3, 3};
        // The far edges are 20, 35 and 50. The largest wins, so each start becomes 50 less the
        // box's own size: 40, 45 and 20.
        QTest::newRow("right") << 4 << L{10, 30, 20} << L{10, 5, 30} << L{40, 45, 20};
        QTest::newRow("bottom") << 5 << L{10, 30} << L{5, 5} << L{30, 30};
        // The boxes span 10 to 70, whose middle is 40; a box 20 wide centred there starts at 30.
        QTest::newRow("centre between 10 and 70") << 6 << L{10, 50} << L{20, 20} << L{30, 30};
    }

    void arrange()
    {
        QFETCH(int, k);
        QFETCH(QList<double>, starts);
        QFETCH(QList<double>, sizes);
        QFETCH(QList<double>, expected);
        // Commands 0, 3 and 5 move boxes along y, the others along x. One table of starts and
        // sizes serves both, and this flag picks the fields it is written to and read from.
        const bool vertical = k == 0 || k == 3 || k == 5;
        for (int i = 0; i < starts.size(); ++i) {
            // The other axis gets the fixed position 99 and the size 4, so a command that also
            // moves boxes sideways is noticed below.
            TIdee &b = AddBox(*form, u"b", vertical ? 99 : starts[i], vertical ? starts[i] : 99);
            (vertical ? b.height : b.width) = sizes[i];
            (vertical ? b.width : b.height) = 4;
            b.selected = 1;
        }
        form->Anordnen(k);
        for (int i = 0; i < starts.size(); ++i) {
            const TIdee &b = Box(*form, std::uint32_t(i));
            QCOMPARE(vertical ? b.y : b.x, expected[i]);
            QCOMPARE(vertical ? b.x : b.y, 99.0);
        }
        // However many boxes moved, the command leaves one undo step, and taking it back once must
        // restore all the starts.
        QCOMPARE(form->undos.Count(), 1u);
        QVERIFY(form->changed);
        form->UndoBtnClick();
        for (int i = 0; i < starts.size(); ++i)
            QCOMPARE(vertical ? Box(*form, std::uint32_t(i)).y : Box(*form, std::uint32_t(i)).x, starts[i]);
    }

    // With a single box selected there is nothing to arrange it against, so none of the seven
    // commands may move it, add an undo step or mark the document changed.
    void arrangeNeedsTwoSelected()
    {
        AddBox(*form, u"a", 10, 10).selected = 1;
        AddBox(*form, u"b", 30, 30);
        for (int k = 0; k < 7; ++k)
            form->Anordnen(k);
        QCOMPARE(form->undos.Count(), 0u);
        QVERIFY(!form->changed);
        QCOMPARE(Box(*form, 0).x, 10.0);
    }

    void arrangingMenu()
    {
        AddBox(*form, u"a", 10, 10).selected = 1;
        AddBox(*form, u"b", 30, 30).selected = 1;
        form->ObjektebndigamoberenRandanordnen1->trigger();
        QCOMPARE(Box(*form, 1).y, 10.0);
    }

    // Copy and paste

    void copyRemapsAndPasteAppends()
    {
        // Boxes 1, 3 and 4 become 0, 1 and 2 on the clipboard. Link 3-4 turns into 1-2 and link
        // 1-3 into 0-1, while 0-1 is dropped because box 0 is not copied.
        for (int i = 0; i < 5; ++i)
            AddBox(*form, QString::number(i).toStdU16String(), i * 10.0, 0).selected = i == 1 || i == 3 || i == 4;
        AddLink(*form, 3, 4, 2);
        AddLink(*form, 1, 3, 1);
        AddLink(*form, 0, 1, 0);
        form->Kopieren1Click();
        QCOMPARE(form->cideen.Count(), 3u);
        QCOMPARE(form->clinks.Count(), 2u);
        QCOMPARE(form->undos.Count(), 0u);

        form->NewAll(); // the clipboard survives a new document
        for (int i = 0; i < 10; ++i)
            AddBox(*form, u"x", 0, 0).selected = 1;
        form->Einfgen1Click();
        QCOMPARE(form->ideen.Count(), 13u);
        // Ten boxes are already there, so the clipboard's link ends are raised by 10: 1-2 becomes
        // 11-12 and 0-1 becomes 10-11, in the order the links were made.
        QCOMPARE(Links(*form), QStringLiteral("11-12:2 10-11:1"));
        QCOMPARE(Selection(*form), QStringLiteral("0000000000111"));
        QCOMPARE(TextOf(Box(*form, 10)), QStringLiteral("1"));
        // Box 4 was copied at 40, 0 and lands 5 further right and 5 further down.
        QCOMPARE(Box(*form, 12).x, 45.0);
        QCOMPARE(Box(*form, 12).y, 5.0);
        QCOMPARE(form->undos.Count(), 1u);
        QVERIFY(form->changed);
    }

    // The offset is added to the copied position and does not grow: both pastes put the box from
    // 10, 20 at 15, 25. The second also takes the selection from the first.
    void twoPastesLandOnOneSpot()
    {
        AddBox(*form, u"a", 10, 20).selected = 1;
        form->CopyObjects();
        form->PasteObjects();
        form->PasteObjects();
        QCOMPARE(form->ideen.Count(), 3u);
        QCOMPARE(Box(*form, 1).x, Box(*form, 2).x);
        QCOMPARE(Box(*form, 2).y, 25.0);
        QCOMPARE(Selection(*form), QStringLiteral("001"));
        // The pasted boxes share the text; a new text for one is its own.
        AssignIdeeText(*static_cast<TIdee *>(form->ideen.At(2)), u"b");
        QVERIFY(IdeeText(Box(*form, 1)) == u"a");
    }

    void emptyClipboard()
    {
        AddBox(*form, u"a").selected = 1;
        form->CopyObjects();
        Box(*form, 0).selected = 0;
        // Copying with nothing selected replaces the earlier copy by an empty one.
        form->CopyObjects();
        QCOMPARE(form->cideen.Count(), 0u);
        Box(*form, 0).selected = 1;
        form->PasteObjects();
        QCOMPARE(form->ideen.Count(), 1u);
        // Pasting nothing still clears the selection, adds an undo step and marks the document
        // changed.
        QCOMPARE(Selection(*form), QStringLiteral("0"));
        QCOMPARE(form->undos.Count(), 1u);
        QVERIFY(form->changed);
    }

    // Pasting adds its boxes at the end, so the number of the box being edited stays right and the
    // edit can go on.
    void pasteKeepsEditing()
    {
        form->CreateNewIdee(10, 10);
        Box(*form, 0).selected = 1;
        form->CopyObjects();
        form->PasteObjects();
        QVERIFY(form->inedit);
        QCOMPARE(form->editnr, 0);
    }

    // Text import

    void importThreeLineFile()
    {
        AddBox(*form, u"alt", 50, 50).selected = 1;
        const QString path = env->Path("drei.txt");
        // Three lines: the empty one in the middle gives a box of its own, but the line break at
        // the end does not start a fourth.
        WriteBytes(path, "eins\r\n\r\ndrei\r\n");
        TDialogScript::Push(path);
        form->extdateiimportieren1Click();
        QCOMPARE(Texts(*form), (QStringList{"alt", "eins", "", "drei"}));
        QCOMPARE(Selection(*form), QStringLiteral("0111"));
        QCOMPARE(Box(*form, 1).x, 0.0);
        QCOMPARE(Box(*form, 1).y, 0.0);
        for (std::uint32_t i = 2; i < 4; ++i) {
            QCOMPARE(Box(*form, i).x, 0.0);
            QVERIFY(Box(*form, i).y > Box(*form, i - 1).y);
        }
        // One undo step for each line, so it takes three undos to get back to the single old box.
        QCOMPARE(form->undos.Count(), 3u);
        QVERIFY(form->inedit);
        QCOMPARE(form->editnr, 3);
        for (int undo = 0; undo < 3; ++undo)
            form->UndoBtnClick();
        QCOMPARE(Texts(*form), QStringList{"alt"});
    }

    void unreadableFileCreatesNothing()
    {
        AddBox(*form, u"alt").selected = 1;
        TDialogScript::Push(env->Path("fehlt.txt"));
        // The first answer is the path for the file dialog, the second closes the error message,
        // which is therefore entry 1 of the log.
        TDialogScript::Push(mrOk);
        form->extdateiimportieren1Click();
        QVERIFY(TDialogScript::Log().at(1).text.startsWith("Die Datei \"fehlt.txt\" konnte nicht geöffnet werden: "));
        QCOMPARE(form->ideen.Count(), 1u);
        // The old box loses its selection even though the import fails.
        QCOMPARE(Selection(*form), QStringLiteral("0"));
    }

    // A FIFO named like a text file waited for a writer for ever.
    void textImportRefusesAFifo()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows has no FIFOs in its file system");
#else
        const QString path = env->Path("rohr.txt");
        QCOMPARE(::mkfifo(qPrintable(path), 0600), 0);
        TDialogScript::Push(path);
        TDialogScript::Push(mrOk);
        form->extdateiimportieren1Click();
        QCOMPARE(TDialogScript::Log().at(1).text,
                 QStringLiteral("Die Datei \"rohr.txt\" konnte nicht geöffnet werden: Es ist keine gewöhnliche Datei"));
        QCOMPARE(form->ideen.Count(), 0u);
        QFile::remove(path);
#endif
    }

    // Regression: a 100 MB line on the clipboard became one empty box and
    // a file larger than memory ended the program. More text than the
    // program takes is refused whole, before anything changes.
    void tooMuchTextIsRefusedWhole_data()
    {
        QTest::addColumn<QString>("from");
        QTest::newRow("clipboard") << "clipboard";
        QTest::newRow("file") << "file";
    }

    void tooMuchTextIsRefusedWhole()
    {
        QFETCH(QString, from);
        AddBox(*form, u"alt", 50, 50);
        form->PaintBox1Paint(); // the box measured, as the user sees it
        const std::string before = DocumentBytes(*form);
        TDialogScript::Clear();
        if (from == "clipboard") {
            // One character above the limit, so the test also pins where the limit lies.
            QGuiApplication::clipboard()->setText(QString(qsizetype(kMaxImportText) + 1, u'x'));
            TDialogScript::Push(mrOk);
            form->extausderZwischenablageeinfgen1Click();
            QGuiApplication::clipboard()->clear();
        } else {
            const QString path = env->Path("gross.txt");
            // A sparse file of 100 GiB takes almost no disk space, yet reports a size that could
            // not be read into memory.
            if (!WriteSparseFile(path, qint64(100) << 30))
                QSKIP("no sparse files here");
            TDialogScript::Push(path);
            TDialogScript::Push(mrOk);
            form->extdateiimportieren1Click();
            QFile::remove(path);
        }
        QVERIFY2(TDialogScript::Log().back().text.endsWith("höchstens 32 MB Text werden eingefügt."),
                 qPrintable(TDialogScript::Log().back().text));
        QVERIFY(DocumentBytes(*form) == before);
        QCOMPARE(form->undos.Count(), 0u);
        QVERIFY(!form->changed);
    }

    void clipboardImport_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("two lines ending in CR LF") << "eins\r\nzwei\r\n" << QStringList{"eins", "zwei"};
        QTest::newRow("empty line counts") << "a\r\n\r\nb" << QStringList{"a", "", "b"};
        QTest::newRow("no text") << "" << QStringList{};
    }

    void clipboardImport()
    {
        QFETCH(QString, clipboard);
        QFETCH(QStringList, texts);
        AddBox(*form, u"alt", 50, 50).selected = 1;
        QGuiApplication::clipboard()->setText(clipboard);
        form->extausderZwischenablageeinfgen1Click();
        QCOMPARE(Texts(*form), QStringList{"alt"} + texts);
        // Unlike the import from a file, this one leaves the box that was selected before
        // selected, even when the clipboard holds no text.
        QCOMPARE(Selection(*form), "1" + QString(texts.size(), '1'));
        // One step for each line and one, the oldest, for the command.
        QCOMPARE(form->undos.Count(), std::uint32_t(texts.size() + 1));
        QVERIFY(form->changed);
    }

    void longClipboardLineWrapsButFileLineDoesNot()
    {
        const QString line = QStringLiteral(
            "Eine sehr lange Zeile mit vielen Wörtern, die breiter ist als das versteckte Textfeld");
        QGuiApplication::clipboard()->setText(line);
        form->extausderZwischenablageeinfgen1Click();
        const QStringList wrapped = Texts(*form);
        QVERIFY(wrapped.size() > 1);
        // Joined without a separator, the pieces give the line back, so wrapping loses no
        // character: the space at a break stays at the end of the upper piece.
        QCOMPARE(wrapped.join(QString()), line);
        QVERIFY(wrapped.front().endsWith(' '));

        form->NewAll();
        const QString path = env->Path("lang.txt");
        WriteBytes(path, line.toStdString());
        TDialogScript::Push(path);
        form->extdateiimportieren1Click();
        QCOMPARE(Texts(*form), QStringList{line});
    }

    // Text out

    void copyTextOfSelectedBoxes()
    {
        AddBox(*form, u"A").selected = 1;
        AddBox(*form, u"B");
        AddBox(*form, u"").selected = 1;
        AddBox(*form, u"C").selected = 1;
        form->extindieZwischenablagekopieren1Click();
        // Each selected box gives its text and a CR LF, so the empty box shows as a blank line and
        // B is left out.
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("A\r\n\r\nC\r\n"));
        QCOMPARE(form->undos.Count(), 0u);
        QVERIFY(!form->changed);
    }

    // Here an empty selection leaves the clipboard alone, whereas copying the boxes themselves
    // with nothing selected empties the form's own clipboard.
    void copyTextWithNothingSelectedKeepsClipboard()
    {
        AddBox(*form, u"A");
        QGuiApplication::clipboard()->setText(QStringLiteral("vorher"));
        form->extindieZwischenablagekopieren1Click();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("vorher"));
    }

    void exportThenImportGivesTheTexts()
    {
        // The texts cover what a round trip could lose: umlauts, an empty box and a character that
        // needs four bytes in UTF-8 and two units in UTF-16.
        const QStringList texts{"Größe", "", "Ende \xE2\x82\xAC", QString::fromUtf8("\xF0\x9F\x98\x80")};
        for (const QString &t : texts)
            AddBox(*form, t.toStdU16String());
        const QString path = env->Path("export.txt");
        // The file already exists with other content, which the export must replace and not append
        // to.
        WriteBytes(path, "altes");
        TDialogScript::Push(path);
        form->AlsTextdateiexportieren1Click();
        QCOMPARE(QByteArray::fromStdString(ReadBytes(path)), texts.join('\n').toUtf8() + "\n");

        form->NewAll();
        TDialogScript::Push(path);
        form->extdateiimportieren1Click();
        QCOMPARE(Texts(*form), texts);
    }

    void exportErrorLeavesNoFile()
    {
        AddBox(*form, u"a");
        TDialogScript::Push(mrOk);
        // The folder does not exist. The path is passed directly, so no file dialog comes first
        // and the message is entry 0 of the log.
        QVERIFY(!form->ExportText(env->Path("kein/ordner.txt")));
        QVERIFY(TDialogScript::Log().at(0).text.startsWith("Die Datei \"ordner.txt\" konnte nicht gespeichert werden"));
    }

    // About

    void aboutBox()
    {
        TAboutBox *about = form->AboutBox;
        const QString year = QString::number(QDate::currentDate().year());
        QCOMPARE(about->windowTitle(), QStringLiteral("Info"));
        QCOMPARE(about->size(), QSize(664, 453));
        QVERIFY(about->Copyright->text().contains(year));
        QVERIFY(!about->Copyright->text().contains("XXXX"));
        // The year stands in the text once, in place of the XXXX.
        QCOMPARE(about->Copyright->text().count(year), 1);
        QVERIFY(!about->ProgramIcon->pixmap().isNull());
        QCOMPARE(about->ProgramIcon->geometry(), QRect(16, 40, 306, 322));
        QCOMPARE(about->BitBtn1->geometry(), QRect(241, 404, 181, 37));

        QList<QUrl> opened;
        // Collects the addresses instead of handing them to the desktop, so the click below starts
        // no browser.
        SetShellOpenerForTest([&](const QUrl &url) { opened << url; });
        about->show();
        QTest::mouseClick(about->BitBtnXP1, Qt::LeftButton);
        QCOMPARE(opened, QList<QUrl>{QUrl(TAboutBox::WebAddress)});
        QVERIFY(about->isVisible());
        QTest::mouseClick(about->BitBtn1, Qt::LeftButton);
        QVERIFY(!about->isVisible());
        QCOMPARE(about->result(), int(QDialog::Accepted));
        // The opener refers to the local list, so it is taken out before that list goes away.
        SetShellOpenerForTest(nullptr);
        QCOMPARE(QUrl(TAboutBox::WebAddress).host(), QStringLiteral("ordanix.example.org"));
    }
};

// Supplies main with the application object that the widgets need. The moc output is included
// after it because the Q_OBJECT class is declared in a source file, not in a header.
QTEST_MAIN(TstCommands)
#include "tst_commands.moc"
