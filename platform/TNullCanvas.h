#pragma once

#include "TCanvas.h"

// A canvas that measures text but draws nothing: for sizing the boxes at a
// target's resolution before the target is drawn on.
class TNullCanvas : public TCanvas
{
public:
    void Rectangle(int, int, int, int) override {}
    void RoundRect(int, int, int, int, int, int) override {}
    void LineTo(int x, int y) override { MoveTo(x, y); }
    void TextOut(int, int, std::u16string_view) override {}
    bool Shows(int, int, int, int) const override { return false; }
};
