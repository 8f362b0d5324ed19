#include "TRecovery.h"

#include "MainUnit.h"
#include "TMessageBox.h"
#include "TSafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QUuid>

#include <algorithm>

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

// The project a copy belongs to. Only a plain absolute path to a project
// file counts: "Ja" saves over whatever it names, so anything else (a
// relative path, a line break, another kind of file) leaves the copy unnamed.
QString ReadName(const QString &id)
{
    QFile file(PathOf(id, QStringLiteral(".name")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QString name = QString::fromUtf8(file.read(64 * 1024));
    const bool plain = QDir::isAbsolutePath(name) && name.endsWith(QStringLiteral(".odx"), Qt::CaseInsensitive)
        && std::none_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x20; });
    return plain ? QDir::cleanPath(name) : QString();
}

// Unsaved work is the user's alone: the folder and every file in it are
// kept from other users, whatever the umask or an older run left.
constexpr QFileDevice::Permissions kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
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
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QStringLiteral("/recovery");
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
    const int seconds = IntervalSeconds();
    if (seconds > 0 && !timer.isActive())
        timer.start(seconds * 1000);
}

bool TRecovery::HoldLock()
{
    if (lock)
        return true;
    if (!QDir().mkpath(Folder()) || !QFile::setPermissions(Folder(), kPrivateFolder))
        return false;
    auto candidate = LockFor(id);
    if (!candidate->tryLock(0))
        return false;
    QFile::setPermissions(PathOf(id, QStringLiteral(".lock")), kPrivateFile);
    lock = std::move(candidate);
    return true;
}

// Written like a save (whole or not at all), never to the project file.
void TRecovery::WriteCopy()
{
    if (!HoldLock())
        return;
    QString reason;
    if (!WritePrivately(PathOf(id, QStringLiteral(".name")), form.afilename.toUtf8().toStdString(), reason)
        || !WritePrivately(CopyPath(), SerializeOdx(form.ideen, form.links, form.CurrentSettings()), reason))
        qWarning("Ordanix: recovery copy not written: %s", qPrintable(reason));
}

void TRecovery::RemoveCopy()
{
    if (!lock)
        return;
    RemoveFiles(id);
    lock.reset(); // unlocks and removes the lock file
}

void TRecovery::OfferOrphans()
{
    const QStringList copies =
        QDir(Folder()).entryList({QStringLiteral("*.odx")}, QDir::Files, QDir::Name);
    for (const QString &copy : copies)
        if (const QString orphanId = QFileInfo(copy).completeBaseName(); orphanId != id)
            OfferOrphan(orphanId);
}

void TRecovery::OfferOrphan(const QString &orphanId)
{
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
    // A damaged copy is reported by the reader and kept for the user.
    if (Restore(PathOf(orphanId, QStringLiteral(".odx")), originalName)) {
        WriteCopy();
        RemoveFiles(orphanId);
    }
}

// The copy becomes the document under its project's name, changed. An
// earlier restored document is offered for saving first.
bool TRecovery::Restore(const QString &copy, const QString &originalName)
{
    if (!form.AskSaveFirst(kSaveFirstOpen))
        return false;
    if (!form.OpenFileWithName(copy))
        return false;
    form.afilename = originalName;
    form.SetChanged();
    // The copy holds unsaved work: no undo step brings back a saved state.
    form.savedMark.Forget();
    return true;
}
