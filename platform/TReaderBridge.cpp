#include "TReaderBridge.h"

#include <QAccessible>

namespace {

bool listeningInTests = false;

} // namespace

bool ReaderBridge::Listening()
{
    return listeningInTests || QAccessible::isActive();
}

void ReaderBridge::ListenInTests(bool on)
{
    listeningInTests = on;
}
