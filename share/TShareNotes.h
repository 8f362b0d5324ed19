#pragma once

#include "TShareMirror.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <set>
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

    // How many boxes (each counted once however often it changed) by kind.
    struct TCounts
    {
        std::set<TShareId> made, deleted, moved, typed, restyled;
        std::uint32_t connections = 0;
        bool settings = false;
        void Add(const TShareMirror::TApplied &applied);
    };

    void Add(const QString &who, const TShareMirror::TApplied &applied);
    // "Ben hat 3 Rahmen verschoben und einen Text geändert".
    static QString Sentence(const QString &who, const TCounts &counts);
    // The user's own undo or redo: "Rückgängig: Verschieben von 3 Rahmen".
    static QString OwnStep(bool redo, const TShareMirror::TApplied &applied);

Q_SIGNALS:
    void Told(const QString &note);

private:
    void Tell();

    QTimer timer;
    std::vector<std::pair<QString, TCounts>> gathered;
};
