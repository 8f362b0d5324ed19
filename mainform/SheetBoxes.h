#pragma once

#include "SheetNavigation.h"

#include <QString>

#include <string_view>
#include <vector>

class TMainForm;
struct TIdee;

// The boxes as the keyboard and a screen reader meet them: by name (the
// text, or "leerer Rahmen" for an empty one) and by rectangle in mm.
QString BoxName(const TIdee &idee);
QString BoxName(std::u16string_view text);
// The same as it stands, without a copy.
std::u16string_view BoxNameText(std::u16string_view text);
// The name of the box at `index` of the form's boxes.
QString BoxName(const TMainForm &form, int index);
// "1 Rahmen", "3 Rahmen": a number of boxes in words.
QString BoxCount(qint64 count);
std::vector<TNavBox> NavBoxes(const TMainForm &form);
// What the user is told of deleting these boxes: "Gelöscht: Lampe" for
// one, "3 Rahmen gelöscht" for more; empty for none.
QString DeletedNote(const TMainForm &form, const std::vector<int> &indexes);
