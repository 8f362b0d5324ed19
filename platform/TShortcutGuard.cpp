#include "TShortcutGuard.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TShortcutGuard::TShortcutGuard(QWidget *window)
    : QObject(window)
    , window(window)
{
    qApp->installEventFilter(this);
}

// Before a key reaches the focused control, the control is asked whether
// it overrides shortcuts. Swallowing that question for a menu shortcut
// leaves the key to the menu.
bool TShortcutGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride || !watched->isWidgetType())
        return false;
    if (static_cast<QWidget *>(watched)->window() != window)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // A key Qt has no code for is no shortcut, and goes to the focused
    // control. Wine sends AltGr as one before its character; as an empty
    // key sequence it matched every shortcut's start, and the shortcut
    // map then took the "@" that followed as the rest of one.
    if (key->key() == 0 || key->key() == Qt::Key_unknown) {
        event->accept();
        return true;
    }
    // The keypad's Enter is the same key to the user.
    const QKeyCombination keys(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
    if (!IsMenuShortcut(QKeySequence(keys)))
        return false;
    event->ignore();
    return true;
}

bool TShortcutGuard::IsMenuShortcut(const QKeySequence &keys) const
{
    const QList<QAction *> actions = window->findChildren<QAction *>();
    for (const QAction *action : actions)
        if (action->isEnabled() && action->shortcuts().contains(keys))
            return true;
    return false;
}
