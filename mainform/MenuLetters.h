#pragma once

#include <QList>

class QAction;

// Gives every entry of a menu an Alt letter of its own: an entry keeps its
// letter where no earlier entry took it, else takes the first free letter
// that starts one of its words, else any free letter of its caption.
void GiveOwnLetters(const QList<QAction *> &entries);
