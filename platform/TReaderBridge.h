#pragma once

#include <functional>

class QAccessibleEvent;

// The way to assistive technology (a screen reader, a magnifier): the
// platform's accessibility bridge. Changes are worth working out only
// while something listens.
namespace ReaderBridge {

bool Listening();
// Hands an event to the bridge (and to a test's listener).
void Tell(QAccessibleEvent &event);
// Tests run without a bridge: `listener` hears every event instead, and
// while it is set something listens. An empty one ends that.
void ListenInTests(std::function<void(QAccessibleEvent &)> listener);

} // namespace ReaderBridge
