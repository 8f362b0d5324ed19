#include "TUndoKeysToDocument.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QWidget>

TUndoKeysToDocument::TUndoKeysToDocument(QWidget *toolWindow, QAction *undo, QAction *redo)
    : QObject(toolWindow)
    , toolWindow(toolWindow)
    , undo(undo)
    , redo(redo)
{
    toolWindow->addAction(undo);
    toolWindow->addAction(redo);
    qApp->installEventFilter(this);
}

// A focused text field is first asked whether it wants the key; one with
// nothing of its own to undo (or redo) is not asked, so the key reaches
// the document's action.
bool TUndoKeysToDocument::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    auto *field = qobject_cast<QLineEdit *>(watched);
    if (!field || field->window() != toolWindow)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    const QKeySequence keys(key->keyCombination());
    const bool undoKey = undo->shortcuts().contains(keys) || key->matches(QKeySequence::Undo);
    const bool redoKey = redo->shortcuts().contains(keys) || key->matches(QKeySequence::Redo);
    if ((undoKey && !field->isUndoAvailable()) || (redoKey && !field->isRedoAvailable())) {
        event->ignore();
        return true;
    }
    return false;
}
