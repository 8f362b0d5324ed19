#pragma once

#include <QString>

#include <optional>

class QWidget;

// Asks for a whole number within a range; nothing when cancelled. Tests
// answer it with the number as text.
std::optional<int> AskNumber(QWidget *owner, const QString &title, const QString &label, int value, int minimum,
                             int maximum);
