#pragma once

#include <QString>

#include <memory>
#include <optional>

class QInputDialog;
class QWidget;

// The dialog AskNumber shows, wide enough for its title.
std::unique_ptr<QInputDialog> CreateNumberDialog(QWidget *owner, const QString &title, const QString &label,
                                                 int value, int minimum, int maximum);

// Asks for a whole number within a range; nothing when cancelled. Tests
// answer it with the number as text.
std::optional<int> AskNumber(QWidget *owner, const QString &title, const QString &label, int value, int minimum,
                             int maximum);
