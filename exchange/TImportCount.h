#pragma once

#include "TImportBounds.h"

#include <QString>

#include <cstddef>

// What a file would make, counted as it is read. Once that is beyond the
// import's bounds, a reader keeps nothing more of the file but counts on to
// its end, so that the message names the whole ("Sie würde 26.000.000
// Rahmen ergeben (höchstens 2.000.000).").
struct TImportCount
{
    std::size_t boxes = 0, links = 0;

    bool Beyond() const { return boxes > kMaxImportBoxes || links > kMaxImportLinks; }
    QString Refusal() const
    {
        return boxes > kMaxImportBoxes ? WouldMakeTooManyBoxes(boxes) : WouldMakeTooManyLinks(links);
    }
};
