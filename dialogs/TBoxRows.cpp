/*
 * Appends names to one shared text and records each end, which is also the next start: "ab" and
 * "c" give starts 0, 2, 3.
 */
#include "TBoxRows.h"

void TBoxRows::Reserve(std::size_t rows, std::size_t letters)
{
    boxes.reserve(rows);
    starts.reserve(rows + 1);
    names.reserve(letters);
}

void TBoxRows::Add(int box, std::u16string_view name)
{
    boxes.push_back(box);
    names.append(name);
    starts.push_back(names.size());
}

void TBoxRows::Rename(const std::vector<std::pair<std::size_t, std::u16string>> &renamed)
{
    if (renamed.empty())
        return;
    TBoxRows result;
    result.Reserve(Count(), names.size());
    std::size_t next = 0;
    for (std::size_t row = 0; row < Count(); ++row) {
        // `next` moves on only at a match, so each row may appear once in `renamed`, in ascending
        // order.
        const bool takesNew = next < renamed.size() && renamed[next].first == row;
        result.Add(boxes[row], takesNew ? std::u16string_view(renamed[next].second) : Name(row));
        next += takesNew;
    }
    *this = std::move(result);
}
