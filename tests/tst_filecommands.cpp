/*
 * Exercises a project window's file commands (New, Open, Save, Save As, Close, the recent list and
 * a file named on the command line) and checks what each leaves on disk, in the document and in
 * the title. A test first pushes the answers to the coming dialogs into TDialogScript, then
 * triggers the command, then reads the log of what was shown. Window tests work on a form built
 * anew for each test and data row, while one environment supplies the paths for the whole run.
 * Settings and files therefore outlive a single test, and tests that depend on their state reset
 * it themselves. After each test, an answer nobody asked for is a failure.
 */
#include "TestWindow.h"

#include "OdxFile.h"
#include "TProgress.h"
#include "TRecentFiles.h"
#include "TRxSpinEdit.h"
#include "TSafeFile.h"
#include "TTypedNameDialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QStatusBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstring>

#ifndef Q_OS_WIN
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The fixed front part of the window title; the tests append " - [name]" to it, so a title reads
// as the caption followed by " - [plan.odx]".
const QString kCaption = QStringLiteral("Norvane Ordanix 1.0");

} // namespace

// The form is declared after the environment, so it is destroyed before it if a test leaves one
// behind. Keep that order: the form's file names point into the environment's folder.
class TstFileCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    // Replaced in init() and dropped in cleanup(), which Qt Test also runs around each data row,
    // so rows share no document.
    std::unique_ptr<TMainForm> form;

    // A saved project of two connected boxes with a non-default setting.
    QString WriteSample(const QString &name)
    {
        // The sample is built in a window of its own, so the form under test stays empty. Its
        // bytes are written directly rather than through a save command, which keeps the dialog
        // log and the form's name out of it. Tests rely on its contents: two boxes, one link and
        // the value 1.5 in RandEd.
        TMainForm other{QStringList()};
        AddBox(other, u"Erste", 10, 20).selected = 1;
        AddBox(other, u"Zweite", 60, 20);
        AddLink(other, 0, 1, 2);
        other.RandEd->SetValue(1.5);
        const QString path = env->Path(name);
        WriteBytes(path, DocumentBytes(other));
        return path;
    }

    // The document as the user has it, to compare before and after.
    struct Snapshot
    {
        // The serialized document covers boxes, links and settings in one comparison, so a
        // difference in any part that is saved is caught without naming the part.
        std::string bytes;
        QString filename;
        bool changed;
        QString caption;
    };

    Snapshot Take() const
    {
        return {DocumentBytes(*form), form->afilename, form->changed, form->windowTitle()};
    }

    // A failing check returns from this helper only: the test is recorded as failed, but the
    // caller runs on.
    void ExpectUnchanged(const Snapshot &before)
    {
        const Snapshot now = Take();
        QVERIFY(now.bytes == before.bytes);
        QCOMPARE(now.filename, before.filename);
        QCOMPARE(now.changed, before.changed);
        QCOMPARE(now.caption, before.caption);
    }

    // A repaint settles the new box's measured size, which every repaint
    // writes back.
    void MakeChangedDocument()
    {
        // Adding a box does not mark the document as changed, which newOnUnchangedAsksNothing
        // relies on, so the flag is set separately. The repaint must come before any Take():
        // otherwise a later repaint could alter the bytes and look like a change made by the
        // command under test.
        AddBox(*form, u"Ungesichert", 5, 5);
        form->SetChanged();
        form->PaintBox1Paint();
    }

private Q_SLOTS:
    void initTestCase() { env = std::make_unique<TestEnvironment>(); }

    void init()
    {
        // The recent list lives in the settings, not in the window, so entries of an earlier test
        // would otherwise show up in this one. It is emptied before the window is built.
        QSettings().remove(QStringLiteral("RecentFiles"));
        form = NewTestWindow(false);
    }

    // This and RecentEntries() stand among the slots but are not run as tests, because Qt Test
    // runs only private slots that return void and take no arguments.
    TRecentFiles &Recent() { return *form->findChild<TRecentFiles *>(); }

    QStringList RecentEntries()
    {
        // The menu is never popped up here, so it is filled by hand before its actions are read.
        // Some tests call this function only for that effect and then trigger an action. Each
        // result joins menu text and tool tip, as in "&1 plan.odx|" followed by the full path.
        Recent().Rebuild();
        QStringList entries;
        for (const QAction *action : Recent().Zuletztgeoeffnet1->actions())
            entries << action->text() + QLatin1Char('|') + action->toolTip();
        return entries;
    }

    void cleanup()
    {
        // An answer left over means a dialog that the test expected did not appear. This lets a
        // test push its answers without also counting the dialogs.
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
    }

    // Regression: "plan" typed into the open dialog looked for plan.ODX,
    // which on Linux is another file than plan.odx.
    void openDialogTakesATypedNameWithoutExtension_data()
    {
        // All four rows must lead to the one file plan.odx: with the extension missing, the name
        // in another case, or the extension in another case.
        QTest::addColumn<QString>("typed");
        QTest::newRow("without extension") << "plan";
        QTest::newRow("in capitals") << "PLAN";
        QTest::newRow("extension in capitals") << "Plan.ODX";
        QTest::newRow("as it is") << "plan.odx";
    }

    void openDialogTakesATypedNameWithoutExtension()
    {
        QFETCH(QString, typed);
        const QString path = WriteSample("plan.odx");
        // A file with the same base name but another extension, which a typed "plan" must not
        // find.
        WriteSample("plan.txt");
        const std::unique_ptr<QFileDialog> dialog = form->OpenDialog1.CreateDialog(form.get());
        // The test types into the child widget "fileNameEdit", which belongs to Qt's own dialog; a
        // platform dialog would offer no such widget to look up.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setDirectory(QFileInfo(path).absolutePath());
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        QVERIFY(name);
        // Typed as a user types it: the name field has the focus.
        dialog->show();
        // A widget has the keyboard focus only while its window is active, so without this wait
        // the hasFocus() check below could fail by timing alone.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
        name->setFocus();
        QVERIFY(name->hasFocus());
        QTest::keyClicks(name, typed);
        // A name the dialog cannot take brings up its "not found" box: closed
        // here, so the test fails instead of waiting.
        QTimer::singleShot(2000, dialog.get(), [] {
            // accept() blocks while a message box is open, so this runs from that box's event
            // loop. With the dialog as the timer's context, the call is dropped if the dialog is
            // destroyed within the two seconds.
            if (QWidget *box = QApplication::activeModalWidget())
                box->close();
        });
        // accept() is virtual, so the call through the base class still runs the file dialog's own
        // handling of the typed name.
        static_cast<QDialog *>(dialog.get())->accept(); // protected in QFileDialog
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QCOMPARE(dialog->selectedFiles(), QStringList{QFileInfo(path).absoluteFilePath()});
    }

    // A name is taken in another case only where it means one file.
    void typedNameMeansOneFile_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        // An exact name wins even though a second file differs from it only in case.
        QTest::newRow("exact") << QStringList{"plan.odx", "PLAN.odx"} << "PLAN.odx" << "PLAN.odx";
        // A file called just "plan" exists, so the name is taken as typed and no extension is
        // added.
        QTest::newRow("with the extension") << QStringList{"plan.odx", "plan"} << "plan" << "plan";
        // "Plan" fits both files equally well and neither exactly, so the answer is no file rather
        // than a guess between them.
        QTest::newRow("two in other cases") << QStringList{"plan.odx", "PLAN.odx"} << "Plan" << "";
        QTest::newRow("other case") << QStringList{"Plan.odx"} << "plan" << "Plan.odx";
        QTest::newRow("none") << QStringList{"plan.txt"} << "plan" << "";
        // The folder "ordner" exists in every row, but a folder is not a file to open, so nothing
        // is found.
        QTest::newRow("a folder") << QStringList{} << "ordner" << "";
        QTest::newRow("in a subfolder") << QStringList{"ordner/Plan.odx"} << "ordner/plan" << "ordner/Plan.odx";
    }

    void typedNameMeansOneFile()
    {
        QFETCH(QStringList, files);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        QTemporaryDir dir;
        // Serves two purposes: it is the folder that the last two rows name, and looking for it as
        // "ORDNER" below shows whether the file system distinguishes case.
        QDir(dir.path()).mkdir(QStringLiteral("ordner"));
        // Where the file system ignores case (Windows), a name in another case
        // is the file itself and the dialog's own lookup finds it.
        const bool caseMatters = !QFileInfo::exists(dir.filePath(QStringLiteral("ORDNER")));
        // Only rows that need a lookup in another case are skipped; the others hold on any file
        // system.
        if (!caseMatters && QStringList{"two in other cases", "other case", "in a subfolder"}.contains(QTest::currentDataTag()))
            QSKIP("the file system ignores case");
        for (const QString &file : files)
            WriteBytes(dir.filePath(file), "x");
        const QString result = TTypedNameDialog::ExistingFileFor(QDir(dir.path()), typed, QStringLiteral("odx"));
        // An empty "found" stands for no match and has to become an empty string here, since
        // filePath() of an empty name would give the folder itself.
        QCOMPARE(result, found.isEmpty() ? QString() : dir.filePath(found));
    }

    void openShowsFileNameWithoutStar()
    {
        const QString path = WriteSample("plan.odx");
        // The answer has to be in place before the click, because the dialog is answered while the
        // click handler is still running.
        TDialogScript::Push(path);
        form->ffnen1Click();
        QCOMPARE(form->ideen.Count(), 2u);
        QCOMPARE(form->links.Count(), 1u);
        QCOMPARE(TextOf(Box(*form, 0)), QStringLiteral("Erste"));
        QCOMPARE(form->RandEd->Value(), 1.5);
        QCOMPARE(form->afilename, path);
        QVERIFY(!form->changed);
        QCOMPARE(form->windowTitle(), kCaption + " - [plan.odx]");
    }

    void openClampsSettings()
    {
        TMainForm other{QStringList()};
        // The settings are serialized directly, without passing through the spin edits, so values
        // outside the edits' ranges reach the file. On opening, 120 is cut to 90, 0 and -7 are
        // raised to 0.01, and 3.14159 is rounded to two decimals, 3.14.
        TOdxSettings s;
        s.Winkel = 120;
        s.Rand = 0;
        s.Abstand = 3.14159;
        s.PfeilStark = -7;
        const QString path = env->Path("clamp.odx");
        WriteBytes(path, SerializeOdx(other.ideen, other.links, s));
        QVERIFY(form->OpenFileWithName(path));
        QCOMPARE(form->WinkelEd->Value(), 90.0);
        QCOMPARE(form->RandEd->Value(), 0.01);
        QCOMPARE(form->AbstandEd->Value(), 3.14);
        QCOMPARE(form->PfeilStarkEd->Value(), 0.01);
        // Bringing the values into range while reading does not count as an edit, so the user is
        // not asked to save a file that was only opened.
        QVERIFY(!form->changed);
    }

    void openMissingFileChangesNothing()
    {
        MakeChangedDocument();
        const Snapshot before = Take();
        // A missing file is refused without a message at this level; telling the user is left to
        // the caller, as the recent list does in missingRecentFileIsReportedAndForgotten.
        QVERIFY(!form->OpenFileWithName(env->Path("missing.odx")));
        ExpectUnchanged(before);
        QVERIFY(TDialogScript::Log().empty());
    }

    // A file cut anywhere shows the short-read error and leaves the user's
    // document, its name and its changed state as they were.
    void truncatedFileKeepsPreviousDocument()
    {
        const std::string bytes = ReadBytes(WriteSample("whole.odx"));
        QVERIFY(form->OpenFileWithName(env->Path("whole.odx")));
        MakeChangedDocument();
        const Snapshot before = Take();
        const QString cutPath = env->Path("cut.odx");
        // Runs from an empty file up to one byte short of the whole. The full length is left out
        // because that file would open.
        for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
            WriteBytes(cutPath, bytes.substr(0, cut));
            // The log is cleared in each pass so that its size of 1 means exactly one message for
            // this cut, not a running total.
            TDialogScript::Clear();
            TDialogScript::Push(mrOk);
            QVERIFY(!form->OpenFileWithName(cutPath));
            QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
            QCOMPARE(TDialogScript::Log()[0].text, QStringLiteral("Read beyond end of file"));
            ExpectUnchanged(before);
        }
    }

    // Regression: a file larger than memory ended the program with
    // std::bad_alloc; it is refused before anything is read, named with
    // its size (it was once called damaged, without its name).
    void fileLargerThanAnyProjectKeepsPreviousDocument()
    {
        QVERIFY(form->OpenFileWithName(WriteSample("whole.odx")));
        MakeChangedDocument();
        const Snapshot before = Take();
        const QString big = env->Path("gross.odx");
        // Only the file's nominal size matters, so a sparse file does without the disk space where
        // the file system supports it. 1,100,000,000 bytes appear in the message as "1,1 GB",
        // counted in powers of ten with a German decimal comma.
        if (!WriteSparseFile(big, 1'100'000'000))
            QSKIP("no sparse files here");
        TDialogScript::Clear();
        TDialogScript::Push(mrOk);
        QVERIFY(!form->OpenFileWithName(big));
        // Removed before the checks, since a failing check returns at once and would leave the
        // file behind.
        QFile::remove(big);
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QCOMPARE(TDialogScript::Log()[0].text,
                 QStringLiteral("„gross.odx“ ist zu groß für eine Ordanix-Projektdatei (1,1 GB)."));
        ExpectUnchanged(before);
    }

    void newOnUnchangedAsksNothing()
    {
        // The box is added without SetChanged(), so the question depends on the changed flag and
        // not on whether the document holds anything.
        AddBox(*form, u"a");
        form->Neu1Click();
        QCOMPARE(form->ideen.Count(), 0u);
        QVERIFY(TDialogScript::Log().empty());
    }

    // Answers to the save-first question of New and Open.
    void saveFirstQuestion_data()
    {
        QTest::addColumn<bool>("open");
        QTest::addColumn<QList<TDialogScript::Answer>>("answers");
        QTest::addColumn<bool>("carriedOut");
        using A = QList<TDialogScript::Answer>;
        QTest::newRow("New, Cancel") << false << A{mrCancel} << false;
        QTest::newRow("New, No") << false << A{mrNo} << true;
        // The form has no file name, so Yes leads on to a save dialog, which takes the second
        // answer. Cancelling there must cancel New as well, or the unsaved work would be lost.
        QTest::newRow("New, Yes, save dialog cancelled") << false << A{mrYes, TDialogScript::Cancel{}} << false;
        QTest::newRow("Open, Cancel") << true << A{mrCancel} << false;
        // No gives up the changes only once a file has been chosen; cancelling the file dialog
        // afterwards still leaves the old document in place.
        QTest::newRow("Open, No, file dialog cancelled") << true << A{mrNo, TDialogScript::Cancel{}} << false;
    }

    void saveFirstQuestion()
    {
        QFETCH(bool, open);
        QFETCH(QList<TDialogScript::Answer>, answers);
        QFETCH(bool, carriedOut);
        MakeChangedDocument();
        const Snapshot before = Take();
        for (const auto &answer : answers)
            TDialogScript::Push(answer);
        open ? form->ffnen1Click() : form->Neu1Click();
        const auto &log = TDialogScript::Log();
        QCOMPARE(log.at(0).caption, QStringLiteral("Speichern"));
        QCOMPARE(log.at(0).text, open ? kSaveFirstOpen : kSaveFirstNew);
        // As many log entries as answers means that each question came once and no further dialog
        // followed.
        QCOMPARE(log.size(), std::size_t(answers.size()));
        if (carriedOut) {
            QCOMPARE(form->ideen.Count(), 0u);
            QVERIFY(!form->changed);
        } else {
            ExpectUnchanged(before);
        }
    }

    void newAnsweredYesSavesFirst()
    {
        MakeChangedDocument();
        // Taken before the click, because New empties the document once the save has succeeded.
        const std::string bytes = DocumentBytes(*form);
        const QString path = env->Path("first.odx");
        TDialogScript::Push(mrYes);
        TDialogScript::Push(path);
        form->Neu1Click();
        QVERIFY(ReadBytes(path) == bytes);
        QCOMPARE(form->ideen.Count(), 0u);
        QVERIFY(form->afilename.isEmpty());
    }

    void saveNamedWritesWithoutDialog()
    {
        const QString path = env->Path("named.odx");
        // With a name already set, Save has no need to ask for one; the empty log below confirms
        // that no dialog appeared.
        form->afilename = path;
        MakeChangedDocument();
        form->Speichern1Click();
        QVERIFY(TDialogScript::Log().empty());
        QVERIFY(ReadBytes(path) == DocumentBytes(*form));
        QCOMPARE(form->windowTitle(), kCaption + " - [named.odx]");
        // Said in the status bar (and so to a reader), as an export is.
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("Gespeichert: named.odx"));
    }

    // A save of very many boxes shows its progress; "Abbrechen" leaves the
    // old file as it was and the document changed.
    void stoppedSaveLeavesTheOldFile()
    {
        // The threshold is a static member shared by all windows, so the guard puts it back even
        // when a failing check leaves the test early. The document gets exactly 70,000 boxes, so
        // this also covers a count that just reaches the threshold.
        const std::uint32_t threshold = std::exchange(TMainForm::boxesForSaveProgress, 70000);
        const auto restore = qScopeGuard([threshold] { TMainForm::boxesForSaveProgress = threshold; });
        const QString path = WriteSample("gross.odx");
        const std::string before = ReadBytes(path);
        form->afilename = path;
        // Lays the boxes out in rows of 100 by integer division: box 250 is in column 50 of row 2,
        // at x = 1500 and y = 20.
        for (int i = 0; i < 70000; ++i)
            AddBox(*form, u"Idee", (i % 100) * 30.0, (i / 100) * 10.0);
        form->SetChanged();
        // The cancellation applies to the first save only; the second click below runs through to
        // the end.
        TProgress::CancelAfter(1);
        form->Speichern1Click();
        QCOMPARE(TDialogScript::Log().back().text, QStringLiteral("Projekt wird gespeichert ..."));
        QVERIFY(ReadBytes(path) == before);
        QVERIFY(form->changed);
        QCOMPARE(form->statusBar()->currentMessage(), QStringLiteral("Speichern abgebrochen"));
        form->Speichern1Click(); // not stopped: written
        QVERIFY(!form->changed);
        QCOMPARE(ReadBytes(path).size(), std::size_t(OdxFileSize(form->ideen, form->links)));
    }

    void saveAsRenamesEvenWhenUnchanged()
    {
        form->afilename = env->Path("old.odx");
        form->SetUnChanged();
        const QString path = env->Path("renamed.odx");
        TDialogScript::Push(path);
        form->Speichernunter1Click();
        QCOMPARE(TDialogScript::Log().at(0).kind, QStringLiteral("save"));
        QCOMPARE(form->afilename, path);
        QCOMPARE(form->windowTitle(), kCaption + " - [renamed.odx]");
        // 69 bytes is the size of a document without boxes or links. That the file exists shows
        // that Save As writes even when there is nothing new to save.
        QCOMPARE(ReadBytes(path).size(), std::size_t(69));
    }

    void saveAsCancelledChangesNothing()
    {
        MakeChangedDocument();
        const Snapshot before = Take();
        TDialogScript::Push(TDialogScript::Cancel{});
        form->Speichernunter1Click();
        ExpectUnchanged(before);
    }

    // A save that cannot be written says so in German, names the file,
    // keeps the changed state and leaves the old file alone.
    void failingSave_data()
    {
        QTest::addColumn<QString>("target");
        // Each target fails for a different cause: the name is taken by a folder, the parent
        // folder is missing, or the parent is an ordinary file. The folder and the file are set up
        // in the test for every row.
        QTest::newRow("path is a folder") << "folder.odx";
        QTest::newRow("folder does not exist") << "nowhere/plan.odx";
        QTest::newRow("parent is a file") << "file.odx/plan.odx";
    }

    void failingSave()
    {
        QFETCH(QString, target);
        QDir(env->Path("")).mkpath("folder.odx");
        WriteBytes(env->Path("file.odx"), "old contents");
        const QString path = env->Path(target);
        form->afilename = path;
        MakeChangedDocument();
        const Snapshot before = Take();
        TDialogScript::Push(mrOk);
        QVERIFY(!form->SaveFile());
        const auto &shown = TDialogScript::Log().at(0);
        const QString name = QFileInfo(path).fileName();
        QVERIFY2(shown.text.startsWith("Die Datei \"" + name + "\" konnte nicht gespeichert werden: "),
                 qPrintable(shown.text));
        // The text must go on beyond the fixed sentence, so an error without any reason fails
        // here. The reason itself comes from the system and is not compared.
        QVERIFY(shown.text.size() > QString("Die Datei \"" + name + "\" konnte nicht gespeichert werden: ").size());
        ExpectUnchanged(before);
        QVERIFY(ReadBytes(env->Path("file.odx")) == "old contents");
    }

    // Regression: a save that ran out of room said "Unbekannter Fehler".
    // The write's own reason is told now (here a file-size limit, which
    // stops a write as a full disk does), and the old file is kept.
    void shortWriteTellsItsReason()
    {
        const QString path = env->Path("voll.odx");
        WriteBytes(path, "old contents");
        form->afilename = path;
        // 200 boxes with 49 characters each make 9,800 characters of text, which is more than the
        // 8,192 bytes allowed below, so the write is stopped partway.
        for (int i = 0; i < 200; ++i)
            AddBox(*form, u"Ein Kasten mit etwas Text, damit die Datei wächst", 10, 5 + i);
        MakeChangedDocument();
#ifdef Q_OS_WIN
        QSKIP("Windows has no file-size limit for a process");
#else
        // By default, exceeding the file-size limit ends the process with this signal. Ignoring it
        // makes the write fail with EFBIG instead, which is the error the program has to report.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{};
        getrlimit(RLIMIT_FSIZE, &limit);
        // Only the soft limit is lowered. The hard limit stays as it was, so the process may raise
        // the soft one again without special rights.
        const rlimit small{8192, limit.rlim_max};
        setrlimit(RLIMIT_FSIZE, &small);
        TDialogScript::Push(mrOk);
        const bool saved = form->SaveFile();
        // The limit and the signal handler apply to the whole process, so both are restored before
        // any check can leave the function.
        setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, previous);
        QVERIFY(!saved);
        const QString text = TDialogScript::Log().at(0).text;
        QVERIFY2(text.endsWith(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(text));
        QVERIFY(ReadBytes(path) == "old contents");
#endif
    }

    void writeFailureReasons_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("reason");
        const QString full = QStringLiteral("Auf dem Datenträger ist nicht genügend Speicherplatz frei.");
        // A full disk and an exhausted quota share one German sentence. Other codes give the
        // system's text, and code 0, meaning no code is known, passes on the text supplied by the
        // caller.
        QTest::newRow("full disk") << int(ENOSPC) << full;
#ifdef EDQUOT
        QTest::newRow("quota") << int(EDQUOT) << full;
#endif
        QTest::newRow("file too large") << int(EFBIG) << QString::fromLocal8Bit(std::strerror(EFBIG));
        QTest::newRow("no code") << 0 << "wie Qt es sagt";
    }

    void writeFailureReasons()
    {
        QFETCH(int, code);
        QFETCH(QString, reason);
        QCOMPARE(WriteFailureReason(code, QStringLiteral("wie Qt es sagt")), reason);
    }

    // A project that may be written in a folder that takes no new file is
    // written in place; nothing else is.
    void readOnlyFolderStillSavesAWritableProject()
    {
        // The superuser is not held back by permission bits, so the folder would still take new
        // files and the second half of the test would prove nothing.
        if (RunsAsSuperuser())
            QSKIP("the superuser writes into any folder");
#ifdef Q_OS_WIN
        QSKIP("a folder's read-only mark does not keep files out on Windows");
#endif
        const QString folder = env->Path("nurlesen");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/plan.odx";
        WriteBytes(path, "old contents");
        // Qt's permission values are hexadecimal with one digit each for owner, current user,
        // group and others. 0x6666 lets all of them read and write the file; 0x5555 below lets
        // them list and enter the folder but not create anything in it.
        QFile::setPermissions(path, QFileDevice::Permissions(0x6666));
        QFile::setPermissions(folder, QFileDevice::Permissions(0x5555));
        form->afilename = path;
        MakeChangedDocument();
        const bool saved = form->SaveFile();
        // Pushed only after the first save, which has to succeed without a dialog. The second save
        // needs a new file in the closed folder, so its error message takes this answer.
        TDialogScript::Push(mrOk);
        form->afilename = folder + "/neu.odx";
        const bool created = form->SaveFile();
        // The folder is opened again before the checks, since files cannot be removed from it
        // while it is read-only.
        QFile::setPermissions(folder, QFileDevice::Permissions(0x7777));
        QVERIFY(saved);
        QVERIFY(ReadBytes(path) == DocumentBytes(*form));
        QVERIFY(!created);
    }

    void newIsNotDoneWhenTheSaveFails()
    {
        form->afilename = env->Path("nowhere/plan.odx");
        MakeChangedDocument();
        const Snapshot before = Take();
        // Yes answers the save-first question and OK closes the message about the failed save. New
        // must then stop, because the work exists only in the window.
        TDialogScript::Push(mrYes);
        TDialogScript::Push(mrOk);
        form->Neu1Click();
        ExpectUnchanged(before);
    }

    void saveReplacesWholeFile()
    {
        const QString path = WriteSample("replace.odx");
        QVERIFY(form->OpenFileWithName(path));
        form->NewAll();
        form->afilename = path;
        QVERIFY(form->SaveTheFile());
        // The new content is shorter than the sample it replaces, so the size of 69 shows that no
        // tail of the old file remains. The listing below shows that no auxiliary file whose name
        // starts with "replace.odx" is left beside it.
        QCOMPARE(ReadBytes(path).size(), std::size_t(69));
        QCOMPARE(QDir(env->Path("")).entryList({"replace.odx*"}, QDir::Files), QStringList{"replace.odx"});
    }

    void commandLineFileOpenedAtFirstShowOnly()
    {
        const QString path = WriteSample("start.odx");
        TMainForm started{QStringList{path}};
        QCOMPARE(started.ideen.Count(), 0u);
        started.show();
        QCOMPARE(started.ideen.Count(), 0u); // read once the window is on the screen
        QCoreApplication::processEvents();
        QCOMPARE(started.ideen.Count(), 2u);
        QCOMPARE(started.windowTitle(), kCaption + " - [start.odx]");
        // The document is emptied and the window shown a second time: the file from the command
        // line must not be read again and replace what the user has since done.
        started.NewAll();
        started.hide();
        started.show();
        QCoreApplication::processEvents();
        QCOMPARE(started.ideen.Count(), 0u);
        started.hide();
    }

    void commandLineRelativePathBecomesFull()
    {
        const QString path = WriteSample("relativ.odx");
        const QString before = QDir::currentPath();
        QDir::setCurrent(QFileInfo(path).absolutePath());
        TMainForm started{QStringList{"relativ.odx"}};
        started.show();
        // The working directory is set back before the events are processed, and the file is read
        // only then. The relative name must therefore have been made absolute by the time show()
        // returned.
        QDir::setCurrent(before);
        QCoreApplication::processEvents();
        QCOMPARE(started.afilename, QFileInfo(path).absoluteFilePath());
        started.hide();
    }

    void commandLineMissingFileStartsEmpty()
    {
        TMainForm started{QStringList{env->Path("absent.odx")}};
        started.show();
        QCoreApplication::processEvents();
        QCOMPARE(started.ideen.Count(), 0u);
        QCOMPARE(started.windowTitle(), kCaption + " - [unbenannt.odx]");
        // Unlike a missing entry in the recent list, a missing file on the command line brings up
        // no message; the window simply starts with an unnamed document.
        QVERIFY(TDialogScript::Log().empty());
        started.hide();
    }

    // Closing with unsaved work asks as New does.
    void closeQuestion_data()
    {
        QTest::addColumn<QList<TDialogScript::Answer>>("answers");
        QTest::addColumn<bool>("closes");
        using A = QList<TDialogScript::Answer>;
        QTest::newRow("Cancel") << A{mrCancel} << false;
        QTest::newRow("No") << A{mrNo} << true;
        QTest::newRow("Yes, dialog cancelled") << A{mrYes, TDialogScript::Cancel{}} << false;
        QTest::newRow("Yes, saved") << A{mrYes, QString("closing.odx")} << true;
    }

    void closeQuestion()
    {
        QFETCH(QList<TDialogScript::Answer>, answers);
        QFETCH(bool, closes);
        form->show();
        MakeChangedDocument();
        for (auto answer : answers) {
            // The rows hold only a bare file name, which is turned into a path inside the
            // environment here. The loop works on a copy of each answer because it may be
            // rewritten.
            if (auto *name = std::get_if<QString>(&answer))
                answer = env->Path(*name);
            TDialogScript::Push(answer);
        }
        form->Beenden1Click();
        QCOMPARE(TDialogScript::Log().at(0).text, kSaveFirstNew);
        QCOMPARE(form->isVisible(), !closes);
    }

    // Opened and saved projects, newest first, no path twice, at most eight.
    void recentFilesOrder_data()
    {
        QTest::addColumn<QStringList>("opened");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("newest first") << QStringList{"a", "b", "c"} << QStringList{"c", "b", "a"};
        // "a" is opened twice but listed once, at its latest position.
        QTest::newRow("opened again moves up") << QStringList{"a", "b", "a"} << QStringList{"a", "b"};
        QTest::newRow("eight kept")
            << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}
            << QStringList{"10", "9", "8", "7", "6", "5", "4", "3"};
    }

    void recentFilesOrder()
    {
        QFETCH(QStringList, opened);
        QFETCH(QStringList, listed);
        for (const QString &name : opened)
            QVERIFY(form->OpenProject(WriteSample(name + ".odx")));
        QStringList expected;
        // For "a", "b", "c" opened in turn, the first expected entry is "&1 c.odx|" and its full
        // path. The last two values go into one arg() call, which fills both places at once, so a
        // percent sign in a name cannot be taken for a placeholder.
        for (int i = 0; i < listed.size(); ++i)
            expected << QStringLiteral("&%1 %2.odx|%3")
                            .arg(i + 1)
                            .arg(listed.at(i), QDir::toNativeSeparators(env->Path(listed.at(i) + ".odx")));
        QCOMPARE(RecentEntries(), expected);
    }

    void savedProjectIsListedFirst()
    {
        QVERIFY(form->OpenProject(WriteSample("first.odx")));
        TDialogScript::Push(env->Path("saved as.odx"));
        form->Speichernunter1Click();
        // The extra parentheses are needed because the macro would otherwise split its arguments
        // at the comma inside the braces.
        QCOMPARE(TRecentFiles::Files(), (QStringList{env->Path("saved as.odx"), env->Path("first.odx")}));
    }

    // Choosing an entry is Open: the save-first question, then the project.
    void recentEntryOpensThroughTheOpenRoad()
    {
        const QString path = WriteSample("recent.odx");
        TRecentFiles::Remember(path);
        MakeChangedDocument();
        TDialogScript::Push(mrNo);
        RecentEntries();
        Recent().Zuletztgeoeffnet1->actions().at(0)->trigger();
        QCOMPARE(TDialogScript::Log().at(0).text, kSaveFirstOpen);
        QCOMPARE(form->afilename, path);
        QCOMPARE(form->ideen.Count(), 2u);
    }

    void missingRecentFileIsReportedAndForgotten()
    {
        const QString kept = WriteSample("kept.odx");
        const QString gone = WriteSample("gone.odx");
        // The missing file is remembered last, so it heads the list and is the entry triggered
        // below.
        TRecentFiles::Remember(kept);
        TRecentFiles::Remember(gone);
        QFile::remove(gone);
        MakeChangedDocument();
        const std::string before = DocumentBytes(*form);
        // Only one answer is needed although the document has changed: the missing file is
        // reported before the save-first question would come up, so nobody is asked to give up
        // work for a file that cannot be opened.
        TDialogScript::Push(mrOk);
        RecentEntries();
        Recent().Zuletztgeoeffnet1->actions().at(0)->trigger();
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QVERIFY(TDialogScript::Log().at(0).text.contains("gone.odx"));
        QVERIFY(DocumentBytes(*form) == before);
        QCOMPARE(TRecentFiles::Files(), QStringList{kept});
        QCOMPARE(RecentEntries().size(), 1);
    }

    // Regression: a folder or FIFO in the list was reported as gone, an
    // unreadable file opened nothing without a word.
    void oddRecentEntryIsReported_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << "folder" << "Die Datei \"ordner.odx\" ist keine Ordanix-Projektdatei oder ist beschädigt.";
        QTest::newRow("FIFO") << "fifo" << "Die Datei \"rohr.odx\" ist keine Ordanix-Projektdatei oder ist beschädigt.";
        // Only the start of this message is compared, because the reason after the colon comes
        // from the system.
        QTest::newRow("unreadable") << "unreadable" << "Die Datei \"gesperrt.odx\" kann nicht geöffnet werden: ";
    }

    void oddRecentEntryIsReported()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QString path;
        if (kind == "folder") {
            path = env->Path("ordner.odx");
            QVERIFY(QDir().mkpath(path));
        } else if (kind == "fifo") {
            path = env->Path("rohr.odx");
            // mkfifo() fails if the name is already taken. With no writer, a plain blocking open
            // of the pipe for reading would wait forever, so this row also shows that the program
            // does not hang on it.
            QFile::remove(path);
#ifdef Q_OS_WIN
            QSKIP("Windows has no FIFOs in its file system");
#else
            QCOMPARE(::mkfifo(qPrintable(path), 0600), 0);
#endif
        } else {
            if (RunsAsSuperuser())
                QSKIP("the superuser reads any file");
#ifdef Q_OS_WIN
            QSKIP("Windows keeps files readable without their write permission");
#endif
            path = WriteSample("gesperrt.odx");
            // Write permission alone leaves the file visible in its folder but impossible to read.
            QFile::setPermissions(path, QFileDevice::WriteOwner);
        }
        TRecentFiles::Remember(path);
        TDialogScript::Push(mrOk);
        RecentEntries();
        Recent().Zuletztgeoeffnet1->actions().at(0)->trigger();
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QVERIFY2(TDialogScript::Log().at(0).text.startsWith(message), qPrintable(TDialogScript::Log().at(0).text));
        // The entry stays in the list, unlike that of a missing file: the path still exists and
        // may become usable again.
        QCOMPARE(TRecentFiles::Files(), QStringList{path});
        QVERIFY(form->afilename.isEmpty());
    }

    // Windows opens a file named in another case ("umzug märz" typed for
    // "Umzug März.odx"): the title and "Zuletzt geöffnet" take the file's
    // real name, not the typed one, so that one file is one entry.
    void openedFileKeepsItsRealName()
    {
        const QString real = WriteSample("Umzug März.odx");
        TDialogScript::Push(env->Path("umzug märz.odx"));
        form->ffnen1Click();
        QCOMPARE(form->afilename, real);
        QCOMPARE(TRecentFiles::Files().value(0), real);
        QVERIFY(form->windowTitle().contains(QStringLiteral("Umzug März.odx")));
    }

    // An empty entry is not listed; a long name is shortened in its middle
    // with the whole path in the tool tip.
    void recentEntriesShowSensibly()
    {
        const QString longName = QString(200, u'a') + "-ende.odx";
        // Written straight into the settings, past Remember(), to get an empty entry into the
        // list. The long file is never created, so listing an entry does not depend on its file
        // being there.
        QSettings().setValue(QStringLiteral("RecentFiles"), QStringList{QString(), env->Path(longName)});
        const QStringList entries = RecentEntries();
        // The empty entry is skipped before numbering, so the remaining one is number 1 and not 2.
        QCOMPARE(entries.size(), 1);
        QVERIFY(entries.front().startsWith("&1 aaa"));
        QVERIFY(entries.front().contains(QChar(0x2026)));
        QVERIFY(entries.front().contains("-ende.odx|"));
        QVERIFY(entries.front().endsWith("|" + QDir::toNativeSeparators(env->Path(longName))));
    }

    // File dialogs open in the project's folder, else the folder last used,
    // else the documents folder; never in the working directory (from the
    // Windows start menu the program's own folder, full of its DLLs).
    void dialogsStartWhereTheWorkIs_data()
    {
        QTest::addColumn<QString>("project"); // "" unnamed, "gone" in a folder since removed
        QTest::addColumn<bool>("usedBefore");
        QTest::addColumn<QString>("starts"); // "project", "last", "documents"
        QTest::newRow("the project's folder") << "named" << true << "project";
        QTest::newRow("unnamed: the folder last used") << "" << true << "last";
        QTest::newRow("project's folder gone: the folder last used") << "gone" << true << "last";
        QTest::newRow("unnamed, nothing used yet") << "" << false << "documents";
    }

    void dialogsStartWhereTheWorkIs()
    {
        QFETCH(QString, project);
        QFETCH(bool, usedBefore);
        QFETCH(QString, starts);
        // init() clears only the recent list, so a folder remembered by an earlier test has to be
        // removed here.
        QSettings().remove(QStringLiteral("LastFolder"));
        const QString projects = env->Path("projekte"), texts = env->Path("texte"), elsewhere = env->Path("anderswo");
        for (const QString &folder : {projects, texts, elsewhere})
            QVERIFY(QDir().mkpath(folder));
        const QString working = QDir::currentPath();
        // The working directory is moved to a folder that is none of the expected answers, so
        // falling back to it would be noticed.
        QDir::setCurrent(elsewhere);
        if (usedBefore) {
            TDialogScript::Push(texts + "/notizen.txt");
            // Using one dialog records its folder, and the checks below also look at another one:
            // with an unnamed project, SaveDialog1 starts in "texte" although only OpenDialog2 was
            // used there.
            QVERIFY(form->OpenDialog2.Execute(form.get()));
        }
        if (project == "named")
            form->afilename = projects + "/plan.odx";
        else if (project == "gone")
            form->afilename = env->Path("weg/plan.odx");
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Not every system has a documents folder; where it is missing, the home folder is
        // expected instead.
        const QString expected = starts == "project" ? projects
            : starts == "last"                       ? texts
            : QFileInfo(documents).isDir()           ? documents
                                                     : QDir::homePath();
        QCOMPARE(form->SaveDialog1.StartPath(), expected);
        // The name chosen last time is offered again, in that folder.
        QCOMPARE(form->OpenDialog2.StartPath(), usedBefore ? expected + "/notizen.txt" : expected);
        QVERIFY(!form->SaveDialog1.StartPath().startsWith(elsewhere));
        QDir::setCurrent(working);
    }

    // The size a save checks against the reader's bound is the size it
    // writes, to the byte.
    void projectSizeIsCountedExactly_data()
    {
        QTest::addColumn<QString>("document");
        QTest::newRow("empty") << "empty";
        QTest::newRow("umlauts, an emoji, an empty text") << "texts";
        QTest::newRow("face name beyond 255 units") << "long face";
        QTest::newRow("connections") << "links";
    }

    void projectSizeIsCountedExactly()
    {
        QFETCH(QString, document);
        if (document == "texts") {
            AddBox(*form, u"Größe für Übermaß", 0, 0);
            // The emoji takes two UTF-16 units, so a size reckoned from visible characters instead
            // of stored units would be off in this row.
            AddBox(*form, u"Idee \U0001F4A1", 40, 0);
            AddBox(*form, u"", 80, 0);
        } else if (document == "long face") {
            EditFont(AddBox(*form, u"Schrift"), [](TFont &font) { font.Name = std::u16string(300, u'F'); });
        } else if (document == "links") {
            AddBox(*form, u"Eins");
            AddBox(*form, u"Zwei", 40, 0);
            AddBox(*form, u"Drei", 80, 0);
            AddLink(*form, 0, 1, 1);
            AddLink(*form, 1, 2, 3);
        }
        // The size is computed without writing and compared with the length of the real
        // serialization. Anyone changing the file format has to change both together.
        QCOMPARE(OdxFileSize(form->ideen, form->links), std::uint64_t(DocumentBytes(*form).size()));
    }

    // Regression: 10,000,000 boxes (made by copy and paste) were saved as
    // 1,085,555,629 bytes without a word, and opening the file then said it
    // was too large. A project beyond what the reader takes is refused
    // before anything is written, with its size. Many boxes sharing one long
    // text make as large a document without the memory.
    void projectBeyondTheReaderIsNotSaved()
    {
        const QString path = env->Path("gross.odx");
        WriteBytes(path, "das alte Projekt");
        // 2^22 is 4,194,304 characters. In 130 boxes that makes 545,259,520 characters, and at two
        // bytes each about 1.09 GB, just above the 1.07 GB that the reader accepts.
        AddBox(*form, std::u16string(std::size_t(1) << 22, u'x'));
        for (int i = 1; i < 130; ++i) {
            auto *copy = static_cast<TIdee *>(form->ideen.Add()); // may move the first box
            // The first box is looked up again after each Add(), since a reference kept from an
            // earlier pass might point to where it used to be.
            CopyIdee(*copy, Box(*form, 0));
        }
        form->SetChanged();
        form->afilename = path;
        TDialogScript::Push(mrOk);
        QVERIFY(!form->SaveFile());
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QCOMPARE(TDialogScript::Log().at(0).text,
                 "Die Datei \"gross.odx\" konnte nicht gespeichert werden: Das Projekt wäre 1,09 GB groß; Ordanix "
                 "öffnet Projektdateien nur bis 1,07 GB. Es wurde nichts geschrieben.");
        QVERIFY(ReadBytes(path) == "das alte Projekt");
        QVERIFY(form->changed);
        QVERIFY(!TRecentFiles::Files().contains(path));
    }

    // The settings name the user's projects and folders: their file is the
    // user's alone (0600) and a folder made for it 0700, whatever the
    // umask, also where an older run left the file open to others.
    void settingsFileIsPrivate_data()
    {
        QTest::addColumn<bool>("fileExisted");
        QTest::newRow("made anew") << false;
        QTest::newRow("left open by an older run") << true;
    }

    void settingsFileIsPrivate()
    {
#ifdef Q_OS_WIN
        QSKIP("the settings are kept in the user's own part of the registry");
#else
        QFETCH(bool, fileExisted);
        form.reset();
        const QString file = QSettings().fileName();
        const QString folder = QFileInfo(file).path();
        // Values still waiting in memory are written out before the folder is deleted, so that no
        // delayed write brings the old file back in the middle of the test.
        QSettings().sync();
        QVERIFY(QDir(folder).removeRecursively());
        // With this umask a new file would normally be readable by everyone (0644), so a mode of
        // 0600 can only come from the program itself.
        const mode_t previous = ::umask(022);
        if (fileExisted) {
            QVERIFY(QDir().mkpath(folder));
            WriteBytes(file, "[General]\n");
            // In Qt's digits this is mode 0644: the owner may write, group and others may read.
            // The program has to tighten an existing file and not just create new ones privately.
            QVERIFY(QFile::setPermissions(file, QFileDevice::Permissions(0x6644)));
        }
        form = NewTestWindow(false);
        TRecentFiles::Remember(env->Path("geheim/plan.odx"));
        QSettings().sync();
        ::umask(previous);
        // Qt's second digit describes the rights of the user running the program and so repeats
        // the owner's here. Masking it out leaves owner, group and others to compare.
        const QFileDevice::Permissions modeBits(0x7077); // without the asking user's digit
        QCOMPARE(QFileInfo(file).permissions() & modeBits, QFileDevice::Permissions(0x6000));
        // The folder's mode is checked only where the program created it. In the other row the
        // test made the folder itself under the umask above.
        if (!fileExisted)
            QCOMPARE(QFileInfo(folder).permissions() & modeBits, QFileDevice::Permissions(0x7000));
        QCOMPARE(TRecentFiles::Files(), QStringList{env->Path("geheim/plan.odx")});
#endif
    }

    void closeUnchangedAsksNothing()
    {
        form->show();
        QVERIFY(form->close());
        QVERIFY(TDialogScript::Log().empty());
    }
};

QTEST_MAIN(TstFileCommands)
#include "tst_filecommands.moc"
