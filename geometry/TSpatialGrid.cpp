#include "TSpatialGrid.h"

#include <algorithm>

TSpatialGrid::TCells TSpatialGrid::Hull(const TCells &a, const TCells &b)
{
    if (a.everywhere || b.everywhere)
        return Everywhere();
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return Capped({std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                   std::max(a.bottom, b.bottom), false});
}

std::uint32_t TSpatialGrid::Key(int column, int row)
{
    return std::uint32_t(std::uint16_t(column)) << 16 | std::uint16_t(row);
}

// Taking many slots out one by one costs more than filing the rest anew.
void TSpatialGrid::Resize(std::uint32_t count)
{
    if (count < slots.size() && slots.size() - count > count) {
        slots.resize(count);
        Assign(std::move(slots));
        return;
    }
    for (std::uint32_t id = count; id < slots.size(); ++id)
        Unfile(id, slots[id]);
    slots.resize(count);
}

void TSpatialGrid::Clear()
{
    slots.clear();
    cells.clear();
    everywhere.clear();
}

void TSpatialGrid::Set(std::uint32_t id, const TCells &filed)
{
    if (slots[id] == filed)
        return;
    Unfile(id, slots[id]);
    slots[id] = filed;
    File(id, filed);
}

void TSpatialGrid::Assign(std::vector<TCells> filed)
{
    cells.clear();
    everywhere.clear();
    slots = std::move(filed);
    cells.reserve(slots.size() / 4);
    // Neighbouring slots mostly lie in one cell (boxes made one after the
    // other): that cell's list is kept at hand. A map's elements stay where
    // they are when it grows.
    std::uint32_t lastKey = 0;
    std::vector<std::uint32_t> *lastCell = nullptr;
    for (std::uint32_t id = 0; id < slots.size(); ++id) {
        const TCells &c = slots[id];
        if (c.everywhere || c.left != c.right || c.top != c.bottom) {
            File(id, c);
            continue;
        }
        const std::uint32_t key = Key(c.left, c.top);
        if (!lastCell || key != lastKey) {
            lastCell = &cells[key];
            lastKey = key;
        }
        lastCell->push_back(id);
    }
    // Grown by doubling, the lists would hold up to twice their ids (a
    // million boxes: 12 MB more).
    for (auto &[key, ids] : cells)
        ids.shrink_to_fit();
}

void TSpatialGrid::File(std::uint32_t id, const TCells &c)
{
    if (c.everywhere) {
        everywhere.push_back(id);
        return;
    }
    for (int column = c.left; column <= c.right; ++column)
        for (int row = c.top; row <= c.bottom; ++row)
            cells[Key(column, row)].push_back(id);
}

void TSpatialGrid::Unfile(std::uint32_t id, const TCells &c)
{
    auto takeOut = [id](std::vector<std::uint32_t> &ids) {
        const auto at = std::find(ids.begin(), ids.end(), id);
        if (at == ids.end())
            return;
        *at = ids.back();
        ids.pop_back();
    };
    if (c.everywhere) {
        takeOut(everywhere);
        return;
    }
    for (int column = c.left; column <= c.right; ++column)
        for (int row = c.top; row <= c.bottom; ++row) {
            const auto cell = cells.find(Key(column, row));
            if (cell == cells.end())
                continue;
            takeOut(cell->second);
            if (cell->second.empty())
                cells.erase(cell);
        }
}

void TSpatialGrid::CollectCell(std::uint32_t key, std::vector<std::uint32_t> &ids) const
{
    const auto cell = cells.find(key);
    if (cell != cells.end())
        ids.insert(ids.end(), cell->second.begin(), cell->second.end());
}

bool TSpatialGrid::Query(double x1, double y1, double x2, double y2, std::vector<std::uint32_t> &ids) const
{
    // An area that is not made of plain numbers is left to the caller's walk.
    if (!(x1 <= x2) || !(y1 <= y2))
        return false;
    const int left = CellOf(std::clamp(x1, -kReachMm, kReachMm));
    const int right = CellOf(std::clamp(x2, -kReachMm, kReachMm));
    const int top = CellOf(std::clamp(y1, -kReachMm, kReachMm));
    const int bottom = CellOf(std::clamp(y2, -kReachMm, kReachMm));
    const double area = (double(right) - left + 1) * (double(bottom) - top + 1);
    // Where the area holds most occupied cells, the caller's walk over all
    // rectangles is cheaper than collecting and sorting them.
    if (area * 2 > double(cells.size()) && cells.size() > 64)
        return false;
    const std::size_t first = ids.size();
    if (area <= double(cells.size())) {
        for (int column = left; column <= right; ++column)
            for (int row = top; row <= bottom; ++row)
                CollectCell(Key(column, row), ids);
    } else {
        for (const auto &[key, held] : cells) {
            const int column = std::int16_t(key >> 16);
            const int row = std::int16_t(key & 0xffff);
            if (column >= left && column <= right && row >= top && row <= bottom)
                ids.insert(ids.end(), held.begin(), held.end());
        }
    }
    ids.insert(ids.end(), everywhere.begin(), everywhere.end());
    std::sort(ids.begin() + std::ptrdiff_t(first), ids.end());
    ids.erase(std::unique(ids.begin() + std::ptrdiff_t(first), ids.end()), ids.end());
    return true;
}
