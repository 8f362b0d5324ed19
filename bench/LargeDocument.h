#pragma once

#include "MainUnit.h"
#include "TPaintBox.h"

#include <string>

// A window holding `boxes` boxes in rows of 100 (40 mm apart, 12 mm between
// rows, the first row at `top` mm), each with its own text; with `linked`,
// each box is joined to the next. Painted once, so the sizes are measured.
inline TMainForm *LargeDocument(int boxes, double top, bool linked)
{
    auto *form = new TMainForm(QStringList());
    form->show();
    for (int i = 0; i < boxes; ++i) {
        auto *idee = static_cast<TIdee *>(form->ideen.Add());
        InitIdee(*idee, form->FontDialog1);
        const std::string text = "Idee " + std::to_string(i);
        AssignIdeeText(*idee, std::u16string(text.begin(), text.end()));
        idee->x = (i % 100) * 40.0;
        idee->y = top + (i / 100) * 12.0;
        idee->fillcolor = clWhite;
        if (!linked)
            continue;
        auto *link = static_cast<TLink *>(form->links.Add());
        link->nr1 = i;
        link->nr2 = (i + 1) % boxes;
    }
    form->PaintBox1Paint();
    return form;
}

// The same on a full-HD sheet, the size the benchmarks' targets are for.
inline TMainForm *FullHdDocument(int boxes)
{
    TMainForm *form = LargeDocument(boxes, 0, true);
    form->PaintBox1->setFixedSize(1920, 1080);
    form->PaintBox1Paint();
    return form;
}
