#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

class QLockFile;
class TMainForm;

// Keeps a recovery copy of a document with unsaved changes, so a crash or
// a power cut costs at most a few seconds of work, and offers the copies
// that a vanished instance left behind at the next start.
//
// The copies live in the user's data folder under "recovery": per instance
// "<id>.odx" (the project in its usual format), "<id>.name" (the project's
// path, empty when it had none) and "<id>.lock", held while the instance
// runs. A copy whose lock nobody holds is an orphan.
class TRecovery : public QObject
{
    Q_OBJECT

public:
    // Seconds between a change and its copy, from the settings; 0 turns it off.
    static constexpr int kDefaultInterval = 60;
    static QString Folder();
    static int IntervalSeconds();

    explicit TRecovery(TMainForm &form);
    // A normal end drops the copy.
    ~TRecovery() override;

    QString CopyPath() const;
    void WriteCopy();
    // The question for each orphaned copy; Ja restores it into the window.
    void OfferOrphans();

private:
    void ChangedStateSet(bool changed);
    void WriteDueCopy();
    bool HoldLock(QString &reason);
    void RemoveCopy();
    void OfferOrphan(const QString &orphanId);
    enum class TRestored { Yes, Declined, Damaged };
    TRestored Restore(const QString &copy, const QString &originalName, QString &error);
    void TellCannotWrite(const QString &reason);

    TMainForm &form;
    QTimer timer;
    QElapsedTimer sinceCopy; // invalid until the first copy
    QString id;
    std::unique_ptr<QLockFile> lock;
    // Copies that cannot be written are told of once a run, not every minute.
    bool toldCannotWrite = false;
};
