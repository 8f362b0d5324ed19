#pragma once

#include "TShareMirror.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <vector>

// Tells what others did in the room, gathered: a stream of small changes
// becomes one sentence a second and a half after it began ("Ben hat 3
// Rahmen verschoben"), so that neither the status bar nor a screen reader
// is flooded while someone drags or types.
class TShareNotes : public QObject
{
    Q_OBJECT

public:
    explicit TShareNotes(QObject *parent = nullptr);

    static constexpr int kGatherMs = 1500;

    void Add(const QString &who, const TShareMirror::TApplied &applied);
    // "Ben hat 3 Rahmen verschoben und einen Text geändert".
    static QString Sentence(const QString &who, const TShareMirror::TApplied &applied);
    // The user's own undo or redo: "Rückgängig: Verschieben von 3 Rahmen".
    static QString OwnStep(bool redo, const TShareMirror::TApplied &applied);

Q_SIGNALS:
    void Told(const QString &note);

private:
    void Tell();

    QTimer timer;
    std::vector<std::pair<QString, TShareMirror::TApplied>> gathered;
};
