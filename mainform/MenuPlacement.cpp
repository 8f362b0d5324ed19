/*
 * Inserts actions before the successor of a given one; with a null successor Qt appends them.
 */
#include "MenuPlacement.h"

#include <QMenu>

void InsertAfter(QMenu &menu, QAction *after, const QList<QAction *> &entries)
{
    const QList<QAction *> present = menu.actions();
    const qsizetype at = present.indexOf(after);
    menu.insertActions(at >= 0 && at + 1 < present.size() ? present.at(at + 1) : nullptr, entries);
}
