#pragma once

#include <QList>

class QAction;
class QMenu;

// Puts new entries right after an entry of the menu (at its end when
// `after` is the last entry or not in the menu), so that additions stand
// beside the entries they belong with.
void InsertAfter(QMenu &menu, QAction *after, const QList<QAction *> &entries);
