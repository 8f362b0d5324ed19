#include "TRecovery.h"

#include "MainUnit.h"
#include "TFileReason.h"
#include "TMessageBox.h"
#include "TPrivateFolder.h"
#include "TSafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QUuid>

#include <algorithm>
#include <utility>

namespace {

QString PathOf(const QString &id, const QString &suffix)
{
    return QDir(TRecovery::Folder()).filePath(id + suffix);
}

void RemoveFiles(const QString &id)
{
    QFile::remove(PathOf(id, QStringLiteral(".odx")));
    QFile::remove(PathOf(id, QStringLiteral(".name")));
}

// Whether a copy's files are the user's own and no links: one planted by
// another user, or a link to some other file, is neither offered, read nor
// removed. A missing name or lock is no harm.
bool IsOwnCopy(const QString &id)
{
    const auto ownOrMissing = [&id](const QString &suffix) {
        const QString path = PathOf(id, suffix);
        return IsOwnPlainFile(path) || (!QFileInfo(path).exists() && !QFileInfo(path).isSymLink());
    };
    return IsOwnPlainFile(PathOf(id, QStringLiteral(".odx"))) && ownOrMissing(QStringLiteral(".name"))
        && ownOrMissing(QStringLiteral(".lock"));
}

// The project a copy belongs to. Only a plain absolute path to a project
// file counts: "Ja" saves over whatever it names, so anything else (a
// relative path, a line break, another kind of file) leaves the copy unnamed.
QString ReadName(const QString &id)
{
    QFile file(PathOf(id, QStringLiteral(".name")));
    if (!IsOwnPlainFile(file.fileName()) || !file.open(QIODevice::ReadOnly))
        return {};
    const QString name = QString::fromUtf8(file.read(64 * 1024));
    const bool plain = QDir::isAbsolutePath(name) && name.endsWith(QStringLiteral(".odx"), Qt::CaseInsensitive)
        && std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; });
    return plain ? QDir::cleanPath(name) : QString();
}

// Unsaved work is the user's alone: every file in the (private) folder is
// kept from other users, whatever the umask or an older run left.
constexpr QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

bool WritePrivately(const QString &path, std::string_view bytes, QString &reason)
{
    return WriteFileSafely(path, bytes, reason) && QFile::setPermissions(path, kPrivateFile);
}

// A lock owned by a running process is never taken for stale, however old.
std::unique_ptr<QLockFile> LockFor(const QString &id)
{
    auto lock = std::make_unique<QLockFile>(PathOf(id, QStringLiteral(".lock")));
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

QString TRecovery::Folder()
{
    return RecoveryFolder();
}

int TRecovery::IntervalSeconds()
{
    bool ok = false;
    const int seconds = QSettings().value(QStringLiteral("Recovery/IntervalSeconds"), kDefaultInterval).toInt(&ok);
    return ok && seconds >= 0 ? seconds : kDefaultInterval;
}

TRecovery::TRecovery(TMainForm &form)
    : QObject(&form)
    , form(form)
    , id(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    timer.setSingleShot(true);
    connect(&timer, &QTimer::timeout, this, [this] {
        if (this->form.changed)
            WriteCopy();
    });
    connect(&form, &TMainForm::ChangedStateSet, this, &TRecovery::ChangedStateSet);
    connect(&form, &TMainForm::LongWorkStarting, this, &TRecovery::WriteDueCopy);
    connect(&form, &TMainForm::Starting, this, &TRecovery::OfferOrphans);
}

TRecovery::~TRecovery()
{
    RemoveCopy();
}

QString TRecovery::CopyPath() const
{
    return PathOf(id, QStringLiteral(".odx"));
}

// A change starts the clock; the changes until it runs out go into one copy.
void TRecovery::ChangedStateSet(bool changed)
{
    if (!changed) {
        timer.stop();
        RemoveCopy();
        return;
    }
    // Every keystroke comes here: the settings are read only to start the clock.
    if (timer.isActive())
        return;
    const int seconds = IntervalSeconds();
    if (seconds > 0)
        timer.start(seconds * 1000);
}

// A long command holds the clock's event until it ends, and a crash in it
// would cost what was typed before: where the last copy is as old as the
// interval (or none was made), the changes go into one first.
void TRecovery::WriteDueCopy()
{
    if (!form.changed || !timer.isActive())
        return;
    if (sinceCopy.isValid() && sinceCopy.elapsed() < qint64(IntervalSeconds()) * 1000)
        return;
    timer.stop();
    WriteCopy();
}

bool TRecovery::HoldLock(QString &reason)
{
    if (lock)
        return true;
    // A link in the folder's place, or another user's folder, is not used:
    // the copies would land where they are not the user's alone.
    if (!PreparePrivateFolder(Folder(), reason))
        return false;
    auto candidate = LockFor(id);
    if (!candidate->tryLock(0)) {
        reason = QStringLiteral("Die Sperrdatei im Ordner \"%1\" kann nicht angelegt werden.")
                     .arg(QDir::toNativeSeparators(Folder()));
        return false;
    }
    QFile::setPermissions(PathOf(id, QStringLiteral(".lock")), kPrivateFile);
    lock = std::move(candidate);
    return true;
}

// Written like a save (whole or not at all), never to the project file.
void TRecovery::WriteCopy()
{
    sinceCopy.start();
    // A copy the reader refuses would only be reported damaged after a crash.
    if (const std::uint64_t size = OdxFileSize(form.ideen, form.links); size > kMaxOdxFileBytes) {
        TellCannotWrite(ProjectBeyondReadableSize(size));
        return;
    }
    QString reason;
    if (!HoldLock(reason)
        || !WritePrivately(PathOf(id, QStringLiteral(".name")), form.afilename.toUtf8().toStdString(), reason)
        || !WritePrivately(CopyPath(), SerializeOdx(form.ideen, form.links, form.CurrentSettings()), reason))
        TellCannotWrite(reason);
}

// The user relies on the copies: that they cannot be made is said, once a
// run (the next try comes a minute later and would say it again).
void TRecovery::TellCannotWrite(const QString &reason)
{
    qWarning("Ordanix: recovery copy not written: %s", qPrintable(reason));
    if (std::exchange(toldCannotWrite, true))
        return;
    MessageBox(&form, QStringLiteral("Wiederherstellungskopien können nicht geschrieben werden: %1").arg(reason),
               QStringLiteral("Wiederherstellen"), TMessageIcon::Stop);
}

void TRecovery::RemoveCopy()
{
    if (!lock)
        return;
    RemoveFiles(id);
    lock.reset(); // unlocks and removes the lock file
}

// Regression: a link in the folder's place (to a folder of projects) had
// every project offered as "unbenannt.odx", "Nein" deleted it and the
// folder was made 0700; another user's folder offered a copy planted there
// under the name of one of the user's projects, saved over it after "Ja".
// Such a folder is neither read nor changed, and the user is told that no
// copies are kept.
void TRecovery::OfferOrphans()
{
    const QString folder = Folder();
    if (folder.isEmpty())
        return;
    if (const QString unfit = WhyNotPrivateFolder(folder); !unfit.isEmpty()) {
        TellCannotWrite(unfit);
        return;
    }
    const QStringList copies = QDir(folder).entryList({QStringLiteral("*.odx")}, QDir::Files, QDir::Name);
    for (const QString &copy : copies)
        if (const QString orphanId = QFileInfo(copy).completeBaseName(); orphanId != id)
            OfferOrphan(orphanId);
}

void TRecovery::OfferOrphan(const QString &orphanId)
{
    if (!IsOwnCopy(orphanId)) {
        MessageBox(&form,
                   QStringLiteral("Die Wiederherstellungskopie \"%1\" gehört einem anderen Benutzer oder ist eine "
                                  "symbolische Verknüpfung; Ordanix bietet sie nicht an und lässt sie unberührt.")
                       .arg(QDir::toNativeSeparators(PathOf(orphanId, QStringLiteral(".odx")))),
                   QStringLiteral("Wiederherstellen"), TMessageIcon::Warning);
        return;
    }
    // Holding its lock while asking keeps a second instance starting now away.
    const auto orphanLock = LockFor(orphanId);
    if (!orphanLock->tryLock(0))
        return; // its instance still runs
    const QString originalName = ReadName(orphanId);
    // The whole path: "Ja" will save there.
    const QString shown = originalName.isEmpty() ? QStringLiteral("unbenannt.odx") : QDir::toNativeSeparators(originalName);
    const TModalResult answer = MessageBox(
        &form,
        QStringLiteral("Ordanix wurde nicht ordnungsgemäß beendet. Sollen die nicht gespeicherten Änderungen an "
                       "\u201E%1\u201C wiederhergestellt werden?")
            .arg(shown),
        QStringLiteral("Wiederherstellen"), TMessageIcon::Question, TMessageButtons::YesNo);
    if (answer == mrNo)
        RemoveFiles(orphanId);
    if (answer != mrYes)
        return;
    QString error;
    switch (Restore(PathOf(orphanId, QStringLiteral(".odx")), originalName, error)) {
    case TRestored::Yes:
        WriteCopy();
        RemoveFiles(orphanId);
        return;
    case TRestored::Damaged:
        // Told once, then gone: it would be offered at every start.
        MessageBox(&form,
                   QStringLiteral("Die Wiederherstellungskopie von \u201E%1\u201C kann nicht gelesen werden und wird "
                                  "entfernt: %2")
                       .arg(shown, error),
                   QStringLiteral("Wiederherstellen"), TMessageIcon::Stop);
        RemoveFiles(orphanId);
        return;
    case TRestored::Declined:
        return;
    }
}

// The copy becomes the document under its project's name, changed. An
// earlier restored document is offered for saving first.
TRecovery::TRestored TRecovery::Restore(const QString &copy, const QString &originalName, QString &error)
{
    if (!form.AskSaveFirst(kSaveFirstOpen))
        return TRestored::Declined;
    if (!form.OpenFileWithName(copy, &error))
        return TRestored::Damaged;
    form.afilename = originalName;
    form.SetChanged();
    // The copy holds unsaved work: no undo step brings back a saved state.
    form.savedMark.Forget();
    return TRestored::Yes;
}
