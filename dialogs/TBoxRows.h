#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The rows of a list of boxes: each box's index and name, the names one
// after another in one text. A million rows are three allocations, not a
// million strings.
class TBoxRows
{
public:
    void Reserve(std::size_t rows, std::size_t letters);
    void Add(int box, std::u16string_view name);
    // Gives some rows other names; `renamed` is sorted by row.
    void Rename(const std::vector<std::pair<std::size_t, std::u16string>> &renamed);

    std::size_t Count() const { return boxes.size(); }
    // Code units in all names together.
    std::size_t Letters() const { return names.size(); }
    int Box(std::size_t row) const { return boxes[row]; }
    std::u16string_view Name(std::size_t row) const
    {
        return std::u16string_view(names).substr(starts[row], starts[row + 1] - starts[row]);
    }

private:
    std::vector<int> boxes;
    std::u16string names;
    std::vector<std::size_t> starts = {0}; // row r's name begins at starts[r] and ends at starts[r + 1]
};
