#include "TIdleSnapshot.h"

#include "TFreedMemory.h"

TIdleSnapshot::TIdleSnapshot(QObject *parent, std::function<std::uint32_t()> boxes, TTake take)
    : QObject(parent)
    , boxes(std::move(boxes))
    , take(std::move(take))
{
    // A zero interval fires once the events waiting (the first paint
    // among them) are handled.
    timer.setSingleShot(true);
    timer.setInterval(0);
    connect(&timer, &QTimer::timeout, this, &TIdleSnapshot::TakeNow);
}

void TIdleSnapshot::Schedule()
{
    Drop();
    timer.start();
}

void TIdleSnapshot::Drop()
{
    timer.stop();
    snapshot.reset();
}

void TIdleSnapshot::TakeNow()
{
    if (boxes() < boxesForIdleSnapshot)
        return;
    snapshot = take();
    // Opening left freed buffers in the heap; the waiting program gives them back.
    TFreedMemory::GiveBack();
}
