// Recovery copies: written after a change and the interval, dropped when
// the work is saved or given up, offered after a crash at the next start.
// A crashed instance is a process that holds its lock beside its copy and
// is killed with SIGKILL.
#include "TestWindow.h"

#include "TRecentFiles.h"
#include "TRecovery.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <thread>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif
#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString kQuestion = QStringLiteral("Ordanix wurde nicht ordnungsgemäß beendet. Sollen die nicht gespeicherten "
                                         "Änderungen an \u201E%1\u201C wiederhergestellt werden?");

// Another instance with unsaved work: its copy and its project's name, and
// its lock held by a process of its own (this test program started with
// --hold-lock). Kill() ends that process as a crash does.
class OtherInstance
{
public:
    OtherInstance(const QString &id, const std::string &bytes, const QString &originalName)
    {
        QDir().mkpath(TRecovery::Folder());
        const QString base = QDir(TRecovery::Folder()).filePath(id);
        holder.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-lock"), base + ".lock"});
        if (!holder.waitForReadyRead(30000) || !holder.readAll().startsWith("ready"))
            qFatal("the other instance did not start");
        WriteBytes(base + ".name", originalName.toStdString());
        WriteBytes(base + ".odx", bytes);
    }

    ~OtherInstance() { Kill(); }

    void Kill()
    {
        if (holder.state() == QProcess::NotRunning)
            return;
        holder.kill();
        holder.waitForFinished();
    }

private:
    QProcess holder;
};

// The other instance's process: takes the lock, says so, and waits to be
// killed (or dies with the test, should the test itself stop on a failure).
int HoldLock(int argc, char *argv[])
{
#ifdef Q_OS_LINUX
    prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
    QCoreApplication app(argc, argv);
    QLockFile lock(QString::fromLocal8Bit(argv[2]));
    if (!lock.tryLock(0))
        return 1;
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::hours(1));
}

QString FolderPath(const QString &name)
{
    return QDir(TRecovery::Folder()).filePath(name);
}

TRecovery &Recovery(TMainForm &form)
{
    return *form.findChild<TRecovery *>();
}

// A window started as the program starts, with the answers to its dialogs.
std::unique_ptr<TMainForm> Start(const QList<TDialogScript::Answer> &answers, const QStringList &arguments = {})
{
    TDialogScript::Clear();
    for (const auto &answer : answers)
        TDialogScript::Push(answer);
    auto form = std::make_unique<TMainForm>(arguments);
    form->show();
    QCoreApplication::processEvents(); // the named project opens once the window shows
    return form;
}

// A document of two connected boxes, as its project file holds it.
std::string SampleBytes()
{
    TMainForm other{QStringList()};
    AddBox(other, u"Gerettet", 10, 20);
    AddBox(other, u"Auch", 60, 20);
    AddLink(other, 0, 1, 2);
    other.PaintBox1Paint();
    return DocumentBytes(other);
}

void Change(TMainForm &form)
{
    AddBox(form, u"Ungesichert", 5, 5);
    form.SetChanged();
    form.PaintBox1Paint();
}

const QString kCannotWrite = QStringLiteral("Wiederherstellungskopien können nicht geschrieben werden: ");

// A folder's or file's mode bits in Qt's digits (owner, user, group,
// other), without the user's, which depend on who asks.
QFileDevice::Permissions ModeOf(const QString &path)
{
    return QFileInfo(path).permissions() & QFileDevice::Permissions(0x7077);
}
const QFileDevice::Permissions kMode0755(0x7055);
const QFileDevice::Permissions kMode0700(0x7000);

#ifndef Q_OS_WIN
// Gives a file or a folder with everything in it to the user nobody.
bool GiveToAnotherUser(const QString &path)
{
    return QProcess::execute(QStringLiteral("chown"), {"-R", "65534:65534", path}) == 0;
}
#endif

} // namespace

class TstRecovery : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<TestEnvironment>();
        QSettings().setValue(QStringLiteral("Recovery/IntervalSeconds"), 1);
    }

    void cleanup()
    {
        QSettings().setValue(QStringLiteral("Recovery/IntervalSeconds"), 1);
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        // A link in the folder's place goes alone, not what it leads to.
        if (QFileInfo(TRecovery::Folder()).isSymLink())
            QFile::remove(TRecovery::Folder());
        QDir(TRecovery::Folder()).removeRecursively();
    }

    void copyFollowsAChangeAfterTheInterval()
    {
        const QString project = env->Path("projekt.odx");
        WriteBytes(project, "unangetastet");
        auto form = Start({});
        form->afilename = project;
        Change(*form);
        const QString copy = Recovery(*form).CopyPath();
        QVERIFY(!QFile::exists(copy));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 5000);
        QVERIFY(ReadBytes(copy) == DocumentBytes(*form));
        QVERIFY(ReadBytes(project) == "unangetastet");
        QVERIFY(QFile::exists(FolderPath(QFileInfo(copy).completeBaseName() + ".lock")));
    }

    // A long command (deleting 3,000 boxes, with the count lowered) finds
    // the changes typed before it in a copy when it starts, where none was
    // made for as long as the interval; a copy made just before is enough.
    void longWorkFindsTheChangesInACopy_data()
    {
        QTest::addColumn<bool>("copiedJustBefore");
        QTest::newRow("no copy yet") << false;
        QTest::newRow("a copy just made") << true;
    }
    void longWorkFindsTheChangesInACopy()
    {
        QFETCH(bool, copiedJustBefore);
        QSettings().setValue(QStringLiteral("Recovery/IntervalSeconds"), 60); // the clock stays out of it
        auto form = Start({});
        for (int i = 0; i < 3000; ++i)
            AddBox(*form, u"Idee", (i % 100) * 40.0, (i / 100) * 12.0);
        const QString copy = Recovery(*form).CopyPath();
        if (copiedJustBefore) {
            Change(*form);
            Recovery(*form).WriteCopy();
        }
        const std::string copied = copiedJustBefore ? ReadBytes(copy) : std::string();
        Change(*form);
        for (std::uint32_t i = 0; i < form->ideen.Count(); ++i)
            Box(*form, i).selected = 1;
        const std::string typed = DocumentBytes(*form);
        const std::uint32_t usual = std::exchange(TMainForm::boxesForBusyPointer, 3000);
        form->DeleteSelectedObjects();
        TMainForm::boxesForBusyPointer = usual;
        QCOMPARE(form->ideen.Count(), 0u);
        QVERIFY(QFile::exists(copy));
        QVERIFY(ReadBytes(copy) == (copiedJustBefore ? copied : typed));
    }

    // Regression: undo and redo left the document unchanged, so an undone
    // change after a save had no recovery copy. Back at the saved state
    // the copy goes again.
    void copyFollowsAnUndo()
    {
        auto form = Start({});
        form->afilename = env->Path("rueckgaengig.odx");
        form->CreateUndo();
        Change(*form);
        QVERIFY(form->SaveFile());
        const QString copy = Recovery(*form).CopyPath();
        QVERIFY(!QFile::exists(copy));
        form->UndoBtnClick();
        QVERIFY(form->changed);
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(copy), 5000);
        QVERIFY(ReadBytes(copy) == DocumentBytes(*form));
        form->ReDoBtnClick();
        QVERIFY(!form->changed);
        QVERIFY(!QFile::exists(copy));
    }

    // Regression: the folder was made 0755 and the copies 0644, so any user
    // could read unsaved work and the project's path. Now the folder is the
    // user's alone, also where an older run made it open to others.
    void copiesArePrivate_data()
    {
        QTest::addColumn<bool>("folderExisted");
        QTest::newRow("new folder") << false;
        QTest::newRow("folder left open by an older run") << true;
    }

    void copiesArePrivate()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps the local application data private by its access rights");
#else
        QFETCH(bool, folderExisted);
        const mode_t previous = ::umask(022);
        if (folderExisted) {
            QVERIFY(QDir().mkpath(TRecovery::Folder()));
            QVERIFY(QFile::setPermissions(TRecovery::Folder(), QFileDevice::Permissions(0x7755))); // rwxr-xr-x
        }
        auto form = Start({});
        form->afilename = env->Path("geheim.odx");
        Change(*form);
        Recovery(*form).WriteCopy();
        ::umask(previous);
        // Nothing for the group or others; the folder still the owner's to use.
        const QFileDevice::Permissions others(0x0077);
        const QFileInfo folder(TRecovery::Folder());
        QCOMPARE(folder.permissions() & others, QFileDevice::Permissions());
        QVERIFY(folder.permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        const QFileInfoList files = QDir(TRecovery::Folder()).entryInfoList(QDir::Files);
        QCOMPARE(files.size(), 3); // the copy, its project's name, the lock
        for (const QFileInfo &file : files)
            QVERIFY2((file.permissions() & others) == QFileDevice::Permissions(), qPrintable(file.fileName()));
#endif
    }

    void intervalZeroWritesNoCopy()
    {
        QSettings().setValue(QStringLiteral("Recovery/IntervalSeconds"), 0);
        auto form = Start({});
        Change(*form);
        QTest::qWait(1500);
        QSettings().setValue(QStringLiteral("Recovery/IntervalSeconds"), 1);
        QVERIFY(QDir(TRecovery::Folder()).isEmpty());
    }

    void copyGoesWithTheWork_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("saved") << "save";
        QTest::newRow("New answered Nein") << "new";
        QTest::newRow("Open answered Nein") << "open";
        QTest::newRow("closing answered Nein, normal end") << "end";
    }

    void copyGoesWithTheWork()
    {
        QFETCH(QString, how);
        auto form = Start({});
        Change(*form);
        Recovery(*form).WriteCopy();
        QVERIFY(QFile::exists(Recovery(*form).CopyPath()));
        if (how == "save") {
            form->afilename = env->Path("gesichert.odx");
            form->Speichern1Click();
        } else if (how == "new") {
            TDialogScript::Push(mrNo);
            form->Neu1Click();
        } else if (how == "open") {
            const QString other = env->Path("anderes.odx");
            WriteBytes(other, SampleBytes());
            TDialogScript::Push(mrNo);
            TDialogScript::Push(other);
            form->ffnen1Click();
        } else {
            TDialogScript::Push(mrNo);
            QVERIFY(form->close());
            form.reset();
        }
        QVERIFY(QDir(TRecovery::Folder()).isEmpty());
    }

    // A live instance's copy is left alone; once it is killed, the next
    // start offers it, and Ja gives its document under its name, changed.
    // The question names the whole path, since Ja will save there; a name
    // that is no plain absolute path of a project leaves the copy unnamed
    // (regression: "/some/where/passwd" showed as „passwd“ and was saved over).
    void crashedInstanceIsOfferedAtTheNextStart_data()
    {
        QTest::addColumn<QString>("original");
        QTest::addColumn<QString>("named"); // the restored document's file
        QTest::addColumn<QString>("asked"); // as the question names it
        QTest::addColumn<QString>("shown"); // in the caption
        const QString project = "/home/anna/Ideen/projekt.odx";
        QTest::newRow("named project") << project << project << project << "projekt.odx";
        QTest::newRow("never saved") << "" << "" << "unbenannt.odx" << "unbenannt.odx";
        QTest::newRow("not a project file") << "/some/where/passwd" << "" << "unbenannt.odx" << "unbenannt.odx";
        QTest::newRow("relative path") << "Ideen/projekt.odx" << "" << "unbenannt.odx" << "unbenannt.odx";
        QTest::newRow("line break") << project + "\n/x.odx" << "" << "unbenannt.odx" << "unbenannt.odx";
    }

    void crashedInstanceIsOfferedAtTheNextStart()
    {
        QFETCH(QString, original);
        QFETCH(QString, named);
        QFETCH(QString, asked);
        QFETCH(QString, shown);
        const std::string bytes = SampleBytes();
        OtherInstance other(QStringLiteral("other"), bytes, original);
        auto alongside = Start({});
        QVERIFY(TDialogScript::Log().empty());
        alongside.reset();
        QVERIFY(QFile::exists(FolderPath("other.odx")));

        other.Kill();
        auto form = Start({mrYes});
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QCOMPARE(TDialogScript::Log().at(0).text, kQuestion.arg(QDir::toNativeSeparators(asked)));
        QVERIFY(DocumentBytes(*form) == bytes);
        QCOMPARE(form->afilename, named);
        QVERIFY(form->changed);
        QVERIFY(form->windowTitle().endsWith(" - [" + shown + "*]"));
        // The work is now this instance's copy, the orphan is gone.
        QVERIFY(!QFile::exists(FolderPath("other.odx")));
        QVERIFY(!QFile::exists(FolderPath("other.lock")));
        QVERIFY(ReadBytes(Recovery(*form).CopyPath()) == bytes);
        // The copy's own path is no project to come back to.
        QVERIFY(!TRecentFiles::Files().contains(FolderPath("other.odx")));
    }

    void declinedCopyIsRemoved()
    {
        OtherInstance other(QStringLiteral("other"), SampleBytes(), QString());
        other.Kill();
        auto form = Start({mrNo});
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QCOMPARE(form->ideen.Count(), 0u);
        QVERIFY(!form->changed);
        QVERIFY(QDir(TRecovery::Folder()).isEmpty());
    }

    // The named project opens after the question, asking first about the
    // restored work.
    void commandLineProjectOpensAfterTheQuestion()
    {
        const QString project = env->Path("genannt.odx");
        WriteBytes(project, SampleBytes());
        OtherInstance other(QStringLiteral("other"), SampleBytes(), env->Path("verloren.odx"));
        other.Kill();
        auto form = Start({mrYes, mrNo}, {project});
        QCOMPARE(TDialogScript::Log().size(), std::size_t(2));
        QCOMPARE(TDialogScript::Log().at(0).text, kQuestion.arg(QDir::toNativeSeparators(env->Path("verloren.odx"))));
        QCOMPARE(TDialogScript::Log().at(1).text, kSaveFirstOpen);
        QCOMPARE(form->afilename, project);
        QVERIFY(!form->changed);
    }

    // Naming the restored project again keeps the restored changes.
    void restoredProjectNamedOnTheCommandLineStaysRestored()
    {
        const QString project = env->Path("wieder.odx");
        WriteBytes(project, SampleBytes());
        OtherInstance other(QStringLiteral("other"), DocumentBytes(*Start({})), project);
        other.Kill();
        auto form = Start({mrYes}, {project});
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QCOMPARE(form->afilename, project);
        QCOMPARE(form->ideen.Count(), 0u);
        QVERIFY(form->changed);
    }

    void twoInstancesKeepTheirOwnCopies()
    {
        auto first = Start({});
        Change(*first);
        Recovery(*first).WriteCopy();
        auto second = Start({});
        QVERIFY(TDialogScript::Log().empty());
        Change(*second);
        Recovery(*second).WriteCopy();
        QVERIFY(Recovery(*first).CopyPath() != Recovery(*second).CopyPath());
        QVERIFY(QFile::exists(Recovery(*first).CopyPath()));
        const QString firstCopy = Recovery(*first).CopyPath();
        second.reset();
        QVERIFY(QFile::exists(firstCopy));
        QCOMPARE(QDir(TRecovery::Folder()).entryList({"*.odx"}, QDir::Files).size(), 1);
    }

    // Regression: a damaged copy was offered again at every start. It is
    // named as the recovery copy of its project, and removed once told.
    void damagedCopyIsReportedAndRemoved()
    {
        OtherInstance other(QStringLiteral("other"), "kein Projekt", env->Path("kaputt.odx"));
        other.Kill();
        auto form = Start({mrYes, mrOk});
        QCOMPARE(TDialogScript::Log().size(), std::size_t(2));
        QVERIFY2(TDialogScript::Log().at(1).text.startsWith(
                     "Die Wiederherstellungskopie von \u201E" + QDir::toNativeSeparators(env->Path("kaputt.odx")) + "\u201C kann nicht gelesen"),
                 qPrintable(TDialogScript::Log().at(1).text));
        QCOMPARE(form->ideen.Count(), 0u);
        QVERIFY(!form->changed);
        QVERIFY(!QFile::exists(FolderPath("other.odx")));
        form.reset();
        auto next = Start({});
        QVERIFY(TDialogScript::Log().empty());
    }

    // Regression: copies that could not be written were mentioned only on
    // standard error. The user is told once a run.
    void unwritableFolderIsToldOnce()
    {
        QDir().mkpath(QFileInfo(TRecovery::Folder()).path());
        WriteBytes(TRecovery::Folder(), "a file where the folder should be");
        auto form = Start({mrOk});
        Change(*form);
        Recovery(*form).WriteCopy();
        Recovery(*form).WriteCopy();
        QFile::remove(TRecovery::Folder());
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QVERIFY(TDialogScript::Log().at(0).text.startsWith("Wiederherstellungskopien können nicht geschrieben werden: "));
    }

    // Every folder made for the copies on the way to the recovery folder
    // is the user's alone, the data folder included.
    void foldersMadeOnTheWayArePrivate()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps the local application data private by its access rights");
#else
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY(QDir(data).removeRecursively());
        const mode_t previous = ::umask(022);
        auto form = Start({});
        Change(*form);
        Recovery(*form).WriteCopy();
        ::umask(previous);
        for (QString folder = TRecovery::Folder(); folder.startsWith(data); folder = QFileInfo(folder).path())
            QVERIFY2(ModeOf(folder) == kMode0700, qPrintable(folder));
#endif
    }

    // Regression: with a link to a folder of projects in the recovery
    // folder's place, every project there was offered as "unbenannt.odx",
    // "Nein" deleted it, and the folder became 0700. Now the link is not
    // followed: nothing is offered, read, written or changed there, and the
    // user is told once that no copies are kept.
    void linkedRecoveryFolderIsNotFollowed()
    {
#ifdef Q_OS_WIN
        QSKIP("making a link needs the developer mode on Windows");
#else
        const QString projects = env->Path("projekte");
        QVERIFY(QDir().mkpath(projects));
        QVERIFY(QFile::setPermissions(projects, QFileDevice::Permissions(0x7755)));
        const std::string bytes = SampleBytes();
        WriteBytes(projects + "/plan.odx", bytes);
        QVERIFY(QDir().mkpath(QFileInfo(TRecovery::Folder()).path()));
        QVERIFY(QFile::link(projects, TRecovery::Folder()));

        auto form = Start({mrOk});
        Change(*form);
        Recovery(*form).WriteCopy();
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QCOMPARE(TDialogScript::Log().at(0).text,
                 kCannotWrite
                     + QStringLiteral("Der Ordner \"%1\" ist eine symbolische Verknüpfung; Ordanix folgt ihr nicht.")
                           .arg(QDir::toNativeSeparators(TRecovery::Folder())));
        form.reset();
        QCOMPARE(QDir(projects).entryList(QDir::Files | QDir::Hidden), QStringList{"plan.odx"});
        QVERIFY(ReadBytes(projects + "/plan.odx") == bytes);
        QCOMPARE(ModeOf(projects), kMode0755);
#endif
    }

    // Regression: a recovery folder of another user held a copy naming one
    // of the user's projects; it was offered, and "Ja" with Ctrl+S saved
    // it over the real project. Another user's folder is not read or
    // changed, and the user is told that no copies are kept.
    void foreignRecoveryFolderIsNotUsed()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps the local application data private by its access rights");
#else
        if (!RunsAsSuperuser())
            QSKIP("only the superuser can give a folder to another user");
        const QString project = env->Path("echt.odx");
        WriteBytes(project, "das echte Projekt");
        QVERIFY(QDir().mkpath(TRecovery::Folder()));
        QVERIFY(QFile::setPermissions(TRecovery::Folder(), QFileDevice::Permissions(0x7755)));
        WriteBytes(FolderPath("planted.odx"), SampleBytes());
        WriteBytes(FolderPath("planted.name"), project.toStdString());
        QVERIFY(GiveToAnotherUser(TRecovery::Folder()));

        auto form = Start({mrOk});
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QCOMPARE(TDialogScript::Log().at(0).text,
                 kCannotWrite
                     + QStringLiteral("Der Ordner \"%1\" gehört einem anderen Benutzer; Ordanix benutzt ihn nicht.")
                           .arg(QDir::toNativeSeparators(TRecovery::Folder())));
        QCOMPARE(form->ideen.Count(), 0u);
        QVERIFY(form->afilename.isEmpty());
        Change(*form);
        Recovery(*form).WriteCopy();
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        form.reset();
        QVERIFY(ReadBytes(project) == "das echte Projekt");
        QCOMPARE(QDir(TRecovery::Folder()).entryList(QDir::Files), QStringList({"planted.name", "planted.odx"}));
        QCOMPARE(ModeOf(TRecovery::Folder()), kMode0755);
        QCOMPARE(QFileInfo(TRecovery::Folder()).ownerId(), 65534u);
#endif
    }

    // In the user's own folder a copy of another user, or a link in a
    // copy's place, is neither offered nor read nor removed.
    void foreignOrLinkedCopyIsNotOffered_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("copy of another user") << "foreign";
        QTest::newRow("copy is a link to a project") << "linked copy";
        QTest::newRow("name is a link") << "linked name";
    }

    void foreignOrLinkedCopyIsNotOffered()
    {
#ifdef Q_OS_WIN
        QSKIP("Windows keeps the local application data private by its access rights");
#else
        QFETCH(QString, kind);
        if (kind == "foreign" && !RunsAsSuperuser())
            QSKIP("only the superuser can give a file to another user");
        const QString project = env->Path("verlinkt.odx");
        const std::string bytes = SampleBytes();
        WriteBytes(project, bytes);
        QVERIFY(QDir().mkpath(TRecovery::Folder()));
        if (kind == "linked copy")
            QVERIFY(QFile::link(project, FolderPath("fremd.odx")));
        else
            WriteBytes(FolderPath("fremd.odx"), bytes);
        if (kind == "linked name")
            QVERIFY(QFile::link(env->Path("irgendwas"), FolderPath("fremd.name")));
        if (kind == "foreign")
            QVERIFY(GiveToAnotherUser(FolderPath("fremd.odx")));
        const QStringList files = QDir(TRecovery::Folder()).entryList(QDir::Files | QDir::System);

        auto form = Start({mrOk});
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QCOMPARE(TDialogScript::Log().at(0).text,
                 QStringLiteral("Die Wiederherstellungskopie \"%1\" gehört einem anderen Benutzer oder ist eine "
                                "symbolische Verknüpfung; Ordanix bietet sie nicht an und lässt sie unberührt.")
                     .arg(QDir::toNativeSeparators(FolderPath("fremd.odx"))));
        QCOMPARE(form->ideen.Count(), 0u);
        form.reset();
        QCOMPARE(QDir(TRecovery::Folder()).entryList(QDir::Files | QDir::System), files);
        QVERIFY(ReadBytes(project) == bytes);
#endif
    }

    // Regression: the writer made projects the reader refuses as too large
    // (10,000,000 boxes, 1.09 GB); a copy of one would be reported damaged
    // after the crash it was kept for. Many boxes sharing one long text
    // make as large a document without the memory.
    void copyBeyondTheReaderIsNotWritten()
    {
        auto form = Start({mrOk});
        AddBox(*form, std::u16string(std::size_t(1) << 22, u'x'));
        for (int i = 1; i < 130; ++i) {
            auto *copy = static_cast<TIdee *>(form->ideen.Add()); // may move the first box
            CopyIdee(*copy, Box(*form, 0));
        }
        form->SetChanged();
        Recovery(*form).WriteCopy();
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QCOMPARE(TDialogScript::Log().at(0).text,
                 kCannotWrite + "Das Projekt wäre 1,09 GB groß; Ordanix öffnet Projektdateien nur bis 1,07 GB.");
        QVERIFY(!QFile::exists(Recovery(*form).CopyPath()));
    }
};

int main(int argc, char *argv[])
{
    if (argc == 3 && std::strcmp(argv[1], "--hold-lock") == 0)
        return HoldLock(argc, argv);
    QApplication app(argc, argv);
    TstRecovery test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_recovery.moc"
