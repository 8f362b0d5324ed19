#pragma once

#include <QStringView>

// How a searched text matches a box's text.
struct TMatchOptions
{
    bool caseSensitive = false; // otherwise letters match in either case (Ä and ä, not ä and a)
    bool wholeWords = false;    // no letter, digit or underscore right before or after
};

// Where `pattern` first occurs in `text` at or after `from`, or -1. An
// empty pattern occurs nowhere.
qsizetype FindMatch(QStringView text, QStringView pattern, TMatchOptions options, qsizetype from = 0);
