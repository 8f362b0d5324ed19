/*
 * Answers from the held set a test has put in, otherwise from the keyboard. A key other than
 * Control, Shift or Alt counts as not held.
 */
#include "TKeyState.h"

#include <QGuiApplication>

namespace {

// A set without modifiers still overrides the keyboard; only nullopt does not.
std::optional<Qt::KeyboardModifiers> heldForTest;

} // namespace

namespace KeyState {

bool IsDown(Qt::Key key)
{
    const Qt::KeyboardModifiers held = heldForTest ? *heldForTest : QGuiApplication::queryKeyboardModifiers();
    switch (key) {
    case Qt::Key_Control:
        return held & Qt::ControlModifier;
    case Qt::Key_Shift:
        return held & Qt::ShiftModifier;
    case Qt::Key_Alt:
        return held & Qt::AltModifier;
    default:
        return false;
    }
}

void SetHeldForTest(std::optional<Qt::KeyboardModifiers> held)
{
    heldForTest = held;
}

} // namespace KeyState
