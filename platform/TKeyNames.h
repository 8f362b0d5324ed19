#pragma once

#include <QKeySequence>
#include <QString>

// Keys by the names German Windows gives them in its menus ("Strg+Eingabe",
// "Einfg", "Umschalt+Entf"), for the captions the program writes itself:
// Qt's German names keep the English "Return" and "Enter" ("Strg+Return").
QString GermanKeys(const QKeySequence &keys);
