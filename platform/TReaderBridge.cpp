/*
 * Events go to one process-wide listener, if set, and then to Qt in either case.
 */
#include "TReaderBridge.h"

#include <QAccessible>

namespace {

std::function<void(QAccessibleEvent &)> &TestListener()
{
    // Built on first use, so the order of static initialisation cannot matter.
    static std::function<void(QAccessibleEvent &)> listener;
    return listener;
}

} // namespace

bool ReaderBridge::Listening()
{
    return TestListener() || QAccessible::isActive();
}

void ReaderBridge::Tell(QAccessibleEvent &event)
{
    if (TestListener())
        TestListener()(event);
    QAccessible::updateAccessibility(&event);
}

void ReaderBridge::ListenInTests(std::function<void(QAccessibleEvent &)> listener)
{
    TestListener() = std::move(listener);
}
