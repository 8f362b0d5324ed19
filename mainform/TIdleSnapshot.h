#pragma once

#include "TSnapshot.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

// The history's first snapshot of a large document, taken as soon as the
// program waits for the user after opening it. The first change then
// stores only what differs from it, instead of copying the whole document
// while the user types (a million boxes: 70 ms).
class TIdleSnapshot : public QObject
{
public:
    // Documents from this many boxes on get one; the copy of smaller ones
    // takes under a millisecond. Tests lower it.
    static inline std::uint32_t boxesForIdleSnapshot = 20000;

    using TTake = std::function<std::unique_ptr<TSnapshot>()>;
    // `boxes` tells the document's size when the timer fires; `take`
    // snapshots the document as it is.
    TIdleSnapshot(QObject *parent, std::function<std::uint32_t()> boxes, TTake take);

    // A new history began: take the snapshot once the program waits.
    void Schedule();
    // The history no longer needs it (a change came, another document).
    void Drop();
    // The snapshot, if it was taken: the document equalled it then; what
    // changed since is known by the record arrays' change marks.
    const TSnapshot *Taken() const { return snapshot.get(); }

private:
    void TakeNow();

    QTimer timer;
    std::function<std::uint32_t()> boxes;
    TTake take;
    std::unique_ptr<TSnapshot> snapshot;
};
