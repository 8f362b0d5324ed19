// Saves and exports onto a full disk and into a folder that takes no new
// file: the old file stays byte for byte where the new one cannot be
// written, and the message says so.
//
// The full disk is a small tmpfs of the test's own, which
// scripts/small-disk.sh mounts in a private mount namespace and names in
// ORDANIX_SMALL_DISK; it runs the test there as root and again as an
// unprivileged user, since root writes into any folder whatever its mode.
#include "TestWindow.h"

#include "TExchangeMenu.h"
#include "TPrivateFolder.h"
#include "TSafeFile.h"

#include <QDir>
#include <QFile>
#include <QStorageInfo>
#include <QTest>

namespace {

const QString kNoRoom = QStringLiteral("Auf dem Datenträger ist nicht genügend Speicherplatz frei.");
const QString kUnchanged = QStringLiteral(" Die Datei ist unverändert.");
const QString kNoNewFile =
    QStringLiteral("Der Ordner nimmt keine neue Datei auf, und der alte Inhalt lässt sich nicht sichern: ");

// 100 KB the user saved before.
std::string OldContent()
{
    std::string old;
    while (old.size() < 100 * 1000)
        old += "der alte Inhalt, den der Benutzer zuletzt gespeichert hat\n";
    return old;
}

QString SmallDisk()
{
    return qEnvironmentVariable("ORDANIX_SMALL_DISK");
}

#define SKIP_WITHOUT_SMALL_DISK()                                                                                     \
    do {                                                                                                               \
        if (SmallDisk().isEmpty())                                                                                     \
            QSKIP("no small disk of its own: scripts/small-disk.sh gives one where it runs as root with unshare");     \
    } while (false)

#define SKIP_AS_SUPERUSER()                                                                                            \
    do {                                                                                                               \
        if (RunsAsSuperuser())                                                                                         \
            QSKIP("the superuser writes into any folder; scripts/small-disk.sh runs this again as an unprivileged "    \
                  "user");                                                                                             \
    } while (false)

// Fills the disk under `folder` until `room` bytes are left.
bool LeaveRoom(const QString &folder, qint64 room)
{
    const qint64 fill = QStorageInfo(folder).bytesAvailable() - room;
    QFile filler(QDir(folder).filePath("filler"));
    if (fill < 0 || !filler.open(QIODevice::WriteOnly))
        return false;
    const QByteArray piece(4096, 'f');
    for (qint64 done = 0; done < fill; done += piece.size())
        if (filler.write(piece.constData(), std::min<qint64>(piece.size(), fill - done)) <= 0)
            return false;
    filler.close();
    return QStorageInfo(folder).bytesAvailable() <= room;
}

// The old content the in-place write keeps in the recovery folder.
QStringList KeptOldContents()
{
    return QDir(RecoveryFolder()).entryList({"*.alt-*"}, QDir::Files);
}

} // namespace

class TstFullDisk : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TMainForm> form;
    QString folder; // the row's folder, on the small disk or beside the test

    // A document of some 300 KB, larger than the old file.
    void LargerDocument()
    {
        const std::u16string text(200, u'x');
        for (int i = 0; i < 600; ++i)
            AddBox(*form, text, (i % 30) * 40.0, (i / 30) * 12.0);
        form->SetChanged();
    }

    // The file in the form's format, as saving or exporting writes it.
    std::string Expected(const QString &format)
    {
        if (format == "odx")
            return DocumentBytes(*form);
        QString path = env->Path("erwartet." + format);
        std::size_t leftOut = 0;
        if (form->findChild<TExchangeMenu *>()->ExportFile(path, {}, leftOut))
            return {};
        return ReadBytes(path);
    }

    // Saves (a project) or exports (another format); the message, empty
    // where it went through.
    QString Write(const QString &path)
    {
        if (path.endsWith(".odx")) {
            form->afilename = path;
            TDialogScript::Clear();
            TDialogScript::Push(mrOk);
            if (form->SaveFile()) {
                TDialogScript::Clear();
                return {};
            }
            return TDialogScript::Log().empty() ? QStringLiteral("(no message)") : TDialogScript::Log().at(0).text;
        }
        QString target = path;
        std::size_t leftOut = 0;
        return form->findChild<TExchangeMenu *>()->ExportFile(target, {}, leftOut).value_or(QString());
    }

    QString Failure(const QString &name, const QString &reason)
    {
        return QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden: %2").arg(name, reason);
    }

    // The folder that takes no new file, with the user's file in it.
    QString FileInClosedFolder(const QString &name)
    {
        const QString path = QDir(folder).filePath(name);
        WriteBytes(path, OldContent());
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        return path;
    }

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<TestEnvironment>();
    }

    void init()
    {
        form = NewTestWindow(false);
    }

    void cleanup()
    {
        SetWriteFailureForTest(std::nullopt);
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
        if (!folder.isEmpty()) {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QDir(folder).removeRecursively();
            folder.clear();
        }
        QFile::remove(RecoveryFolder());
        QDir(RecoveryFolder()).removeRecursively();
    }

    // Regression: a save into a folder that takes no new file, onto a full
    // disk, cut the old file (a 200 KB .drawio was left as 200,704 bytes of
    // broken XML, a project as 4,096 bytes): the old file was truncated
    // before the new bytes were written. Where the folder takes new files
    // the new one never reaches the old one's place.
    void fullDiskKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("closedFolder");
        QTest::addColumn<bool>("recoveryOnTheDisk");
        QTest::addColumn<QString>("reason");
        QTest::newRow("project") << "odx" << false << false << kNoRoom;
        QTest::newRow("export") << "drawio" << false << false << kNoRoom;
        QTest::newRow("project, folder takes no new file") << "odx" << true << false << kNoRoom + kUnchanged;
        QTest::newRow("export, folder takes no new file") << "drawio" << true << false << kNoRoom + kUnchanged;
        QTest::newRow("export, folder takes no new file, nowhere to keep the old content")
            << "drawio" << true << true << kNoNewFile + kNoRoom + kUnchanged;
    }

    void fullDiskKeepsTheOldFile()
    {
        QFETCH(QString, format);
        QFETCH(bool, closedFolder);
        QFETCH(bool, recoveryOnTheDisk);
        QFETCH(QString, reason);
        SKIP_WITHOUT_SMALL_DISK();
        if (closedFolder)
            SKIP_AS_SUPERUSER();
        LargerDocument();
        folder = QDir(SmallDisk()).filePath("projekte");
        QVERIFY(QDir().mkpath(folder));
        const QByteArray data = qgetenv("XDG_DATA_HOME");
        if (recoveryOnTheDisk) {
            QVERIFY(QDir().mkpath(QDir(folder).filePath("daten")));
            qputenv("XDG_DATA_HOME", QDir(folder).filePath("daten").toLocal8Bit());
        }
        const QString path = QDir(folder).filePath("plan." + format);
        WriteBytes(path, OldContent());
        QVERIFY(LeaveRoom(folder, 0));
        if (closedFolder)
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);

        const QString message = Write(path);
        const QStringList kept = KeptOldContents();
        qputenv("XDG_DATA_HOME", data);
        QVERIFY2(ReadBytes(path) == OldContent(), qPrintable(QString::number(QFileInfo(path).size())));
        QCOMPARE(message, Failure("plan." + format, reason));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"filler", "plan." + format}));
        QCOMPARE(kept, QStringList());
    }

    // Where the folder takes no new file the file is written over in place,
    // its old content kept in the recovery folder meanwhile: put back when
    // the write breaks off, and never written over where it cannot be kept.
    void closedFolderWritesInPlace_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("reason"); // empty: written
        QTest::newRow("project") << "odx" << "" << "";
        QTest::newRow("export") << "drawio" << "" << "";
        const QString putBack = kNoRoom + " Der alte Inhalt ist zurückgeschrieben, die Datei ist unverändert.";
        QTest::newRow("project, write breaks off") << "odx" << "break off" << putBack;
        QTest::newRow("export, write breaks off") << "drawio" << "break off" << putBack;
        const QString linked = QStringLiteral("Der Ordner \"%1\" ist eine symbolische Verknüpfung; Ordanix folgt ihr nicht.")
                                   .arg(QDir::toNativeSeparators(RecoveryFolder()));
        QTest::newRow("project, recovery folder is a link") << "odx" << "link" << kNoNewFile + linked + kUnchanged;
    }

    void closedFolderWritesInPlace()
    {
        QFETCH(QString, format);
        QFETCH(QString, how);
        QFETCH(QString, reason);
#ifdef Q_OS_WIN
        QSKIP("a folder's read-only mark does not keep files out on Windows");
#endif
        SKIP_AS_SUPERUSER();
        LargerDocument();
        const std::string expected = Expected(format);
        QVERIFY(!expected.empty());
        folder = env->Path("nurlesen");
        QVERIFY(QDir().mkpath(folder));
        const QString elsewhere = env->Path("anderswo");
        if (how == "link") {
            QVERIFY(QDir().mkpath(elsewhere));
            QVERIFY(QDir().mkpath(QFileInfo(RecoveryFolder()).path()));
            QVERIFY(QFile::link(elsewhere, RecoveryFolder()));
        }
        if (how == "break off")
            SetWriteFailureForTest(1000, kNoRoom);
        const QString path = FileInClosedFolder("plan." + format);

        const QString message = Write(path);
        SetWriteFailureForTest(std::nullopt);
        if (reason.isEmpty()) {
            QCOMPARE(message, QString());
            QVERIFY(ReadBytes(path) == expected);
        } else {
            QVERIFY2(ReadBytes(path) == OldContent(), qPrintable(QString::number(QFileInfo(path).size())));
            QCOMPARE(message, Failure("plan." + format, reason));
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"plan." + format});
        if (how == "link")
            QVERIFY(QDir(elsewhere).isEmpty());
        else
            QCOMPARE(KeptOldContents(), QStringList());
        QDir(elsewhere).removeRecursively();
    }
};

QTEST_MAIN(TstFullDisk)
#include "tst_fulldisk.moc"
