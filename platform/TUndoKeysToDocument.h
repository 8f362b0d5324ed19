#pragma once

#include <QObject>

class QAction;
class QWidget;

// Undo and redo of the document from a tool window beside it (the find
// window): the main window's "Rückgängig" and "Wiederherstellen" also fire
// there. A text field keeps Ctrl+Z for its own typing while it has some to
// undo; once it has none, the key goes to the document.
class TUndoKeysToDocument : public QObject
{
    Q_OBJECT

public:
    TUndoKeysToDocument(QWidget *toolWindow, QAction *undo, QAction *redo);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *toolWindow;
    QAction *undo;
    QAction *redo;
};
