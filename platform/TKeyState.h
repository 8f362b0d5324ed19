#pragma once

#include <Qt>

#include <optional>

// Whether a modifier key is held right now, read from the live keyboard
// state rather than from the event being handled.
namespace KeyState {

bool IsDown(Qt::Key key); // Qt::Key_Control, Qt::Key_Shift or Qt::Key_Alt
// Tests hold keys without a keyboard; nullopt returns to the real state.
void SetHeldForTest(std::optional<Qt::KeyboardModifiers> held);

} // namespace KeyState
