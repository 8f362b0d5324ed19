#include "TKeyState.h"

#include "TAltGr.h"

#include <QGuiApplication>

namespace {

std::optional<Qt::KeyboardModifiers> heldForTest;

} // namespace

namespace KeyState {

bool IsDown(Qt::Key key)
{
    if (key == Qt::Key_AltGr)
        return heldForTest ? bool(*heldForTest & Qt::GroupSwitchModifier) : AltGrHeldNow();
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
