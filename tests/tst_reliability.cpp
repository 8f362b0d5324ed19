/*
 * Makes saves and memory growth fail on purpose, then checks what is left: the old file, the
 * document in memory and the message shown. Failures are simulated through a write limit and a
 * replaced allocator, or made real with permissions and small mounted file systems. Both
 * simulations outlive a single test, so cleanup() switches them off, while init() supplies a new
 * window each time. The failing file saves outside the interruption loop go through
 * ExpectSaveError(), which needs a document already marked as changed.
 */
#include "TestWindow.h"

#include "TMessageBox.h"
#include "TSafeFile.h"

#include <QDir>
#include <QProcess>
#include <QTest>


namespace {

const QString kNoSpace = QStringLiteral("No space left on device");

// Fails every block of exactly `failing` bytes that replaces an existing one.
std::size_t failing = 0;
// Stands in for realloc. First allocations (null block) and other sizes pass through, so a test
// can pick out one growth step. On failure the old block stays valid, as realloc promises.
void *FailGrowth(void *block, std::size_t bytes)
{
    if (block && bytes == failing) {
        // The expected message ends with this number, so it has to be set here.
        errno = ENOMEM;
        return nullptr;
    }
    return std::realloc(block, bytes);
}

// A tmpfs mounted over a folder for one test (root only), unmounted after.
struct TmpfsMount
{
    TmpfsMount(const QString &folder, const QString &options)
        : folder(folder)
    {
        // Without root the mount command is not run at all. A mount that cannot start or exits
        // with an error also leaves this false, and the tests then skip.
        mounted = RunsAsSuperuser()
            && QProcess::execute(QStringLiteral("mount"), {"-t", "tmpfs", "-o", options, "tmpfs", folder}) == 0;
    }
    ~TmpfsMount()
    {
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {folder});
    }
    QString folder;
    bool mounted = false;
};

} // namespace

class TstReliability : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestEnvironment> env;
    std::unique_ptr<TMainForm> form;

    void SampleDocument()
    {
        AddBox(*form, u"Erste", 10, 10).selected = 1;
        AddBox(*form, u"Zweite Idee", 40, 30);
        AddLink(*form, 0, 1, 3);
        form->PaintBox1Paint();
        form->SetChanged();
    }

    // A failing QVERIFY here leaves only this helper, so the caller still runs its remaining
    // lines, such as giving a folder its permissions back. The log is left filled for further
    // checks by the caller.
    void ExpectSaveError(const QString &path)
    {
        const std::string before = DocumentBytes(*form);
        form->afilename = path;
        TDialogScript::Clear();
        TDialogScript::Push(mrOk);
        QVERIFY(!form->SaveFile());
        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        QVERIFY2(TDialogScript::Log()[0].text.startsWith("Die Datei \"" + QFileInfo(path).fileName()
                                                         + "\" konnte nicht gespeichert werden: "),
                 qPrintable(TDialogScript::Log()[0].text));
        QVERIFY(form->changed);
        QVERIFY(DocumentBytes(*form) == before);
    }

private Q_SLOTS:
    void initTestCase()
    {
        env = std::make_unique<TestEnvironment>();
        InstallMemoryMessages();
    }

    void init()
    {
        form = NewTestWindow(false);
    }

    void cleanup()
    {
        // Both hooks go back before the comparison, because a failing QCOMPARE returns at once and
        // would leave them set for the next test.
        SetWriteFailureForTest(std::nullopt);
        TDynaArray::SetAllocator(nullptr);
        QCOMPARE(TDialogScript::Pending(), std::size_t(0));
        form.reset();
    }

    // A save that stops after any number of bytes leaves the old file whole
    // and no stray temporary file; a save that completes gives the new one.
    void interruptedSaveKeepsOldFile()
    {
        const QString path = env->Path("plan.odx");
        WriteBytes(path, "the old project");
        SampleDocument();
        const std::string bytes = DocumentBytes(*form);
        // For a document of 500 bytes n runs from 0 to 499, so every round leaves at least one
        // byte unwritten.
        for (std::size_t n = 0; n < bytes.size(); ++n) {
            SetWriteFailureForTest(qint64(n), kNoSpace);
            TDialogScript::Clear();
            TDialogScript::Push(mrOk);
            form->afilename = path;
            QVERIFY(!form->SaveTheFile());
            QVERIFY(ReadBytes(path) == "the old project");
            // A leftover temporary file named after the target, hidden or not, would match the
            // pattern and lengthen the list.
            QCOMPARE(QDir(env->Path("")).entryList({"plan.odx*"}, QDir::Files | QDir::Hidden), QStringList{"plan.odx"});
        }
        SetWriteFailureForTest(std::nullopt);
        QVERIFY(form->SaveTheFile());
        QVERIFY(ReadBytes(path) == bytes);
    }

    void fullDisk()
    {
        SampleDocument();
        // The sample document has to be longer than 100 bytes, or the limit would not be reached.
        SetWriteFailureForTest(100, kNoSpace);
        ExpectSaveError(env->Path("voll.odx"));
        QVERIFY(TDialogScript::Log()[0].text.endsWith(kNoSpace));
        QVERIFY(!QFile::exists(env->Path("voll.odx")));
    }

    void pathIsADirectory()
    {
        SampleDocument();
        QDir(env->Path("")).mkpath("ordner.odx");
        ExpectSaveError(env->Path("ordner.odx"));
    }

    // Root writes into folders without write permission, so as root the
    // folder is a read-only file system instead.
    void readOnlyFolder()
    {
        SampleDocument();
        const QString folder = env->Path("readonly");
        QDir().mkpath(folder);
        if (RunsAsSuperuser()) {
            // Lives until the return below, so the save is tried while the folder is still mounted
            // read-only.
            const TmpfsMount mount(folder, QStringLiteral("ro,size=64k"));
            if (!mount.mounted)
                QSKIP("cannot mount a read-only file system here");
            ExpectSaveError(folder + "/plan.odx");
            return;
        }
#ifdef Q_OS_WIN
        QSKIP("a folder's read-only mark does not keep files out on Windows");
#endif
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        ExpectSaveError(folder + "/plan.odx");
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    // A real full disk where the test may mount a tiny file system.
    void reallyFullDisk()
    {
        const QString folder = env->Path("tiny");
        QDir().mkpath(folder);
        const TmpfsMount mount(folder, QStringLiteral("size=4k"));
        if (!mount.mounted)
            QSKIP("cannot mount a small file system here; the simulated full disk covers it");
        // 400 texts of 68 characters make 27,200 characters, far more than the 4,096 bytes of the
        // disk.
        for (int i = 0; i < 400; ++i)
            AddBox(*form, u"eine Idee mit etwas Text, damit die Datei größer als die Platte wird", i, i);
        form->SetChanged();
        WriteBytes(folder + "/plan.odx", "old");
        ExpectSaveError(folder + "/plan.odx");
        QVERIFY(ReadBytes(folder + "/plan.odx") == "old");
    }

    // Out of memory: the record array's message, and nothing lost.
    void memoryPressureKeepsTheDocument()
    {
        for (int i = 0; i < 100; ++i)
            AddBox(*form, u"b", i, 0);
        form->PaintBox1Paint();
        const std::string before = DocumentBytes(*form);
        // The 101st box makes the array ask for room for 200 records, and this size singles out
        // that request.
        failing = 200 * sizeof(TIdee);
        TDynaArray::SetAllocator(FailGrowth);
        TDialogScript::Push(mrOk);
        form->CreateNewIdee(5, 5);
        TDynaArray::SetAllocator(nullptr);

        QCOMPARE(TDialogScript::Log().size(), std::size_t(1));
        const auto &shown = TDialogScript::Log()[0];
        QCOMPARE(shown.caption, QStringLiteral("Fehler"));
        // The error number follows the full stop without a space: where ENOMEM is 12, the text
        // ends in "memory.12".
        QCOMPARE(shown.text, QString("Error 2 while trying to allocate %1 bytes of RAM. Not enough memory.%2")
                                 .arg(200 * sizeof(TIdee))
                                 .arg(ENOMEM));
        QCOMPARE(form->ideen.Count(), 100u);
        QVERIFY(DocumentBytes(*form) == before);
        // The program goes on: the same command works once memory is back.
        form->CreateNewIdee(5, 5);
        QCOMPARE(form->ideen.Count(), 101u);
    }
};

QTEST_MAIN(TstReliability)
#include "tst_reliability.moc"
