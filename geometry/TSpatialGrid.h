#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

// Rectangles in mm filed under the square cells of a grid they touch, so
// that a question about a point or an area looks at a few cells instead of
// at every rectangle. Each rectangle has an id, its slot; a slot holds the
// cells it was filed under. A rectangle that is not made of plain numbers,
// lies beyond the grid or spans very many cells is filed "everywhere": it
// is a candidate for every question, and the caller's exact test decides.
class TSpatialGrid
{
public:
    static constexpr double kCellMm = 64;
    // Coordinates within this reach of the origin are filed in cells.
    static constexpr double kReachMm = 2e6;

    // A range of cells, bounds included; `everywhere` for the rest.
    struct TCells
    {
        std::int16_t left = 0, top = 0, right = -1, bottom = -1;
        bool everywhere = false;
        bool operator==(const TCells &) const = default;
        bool Empty() const { return !everywhere && (right < left || bottom < top); }
    };

    static TCells Everywhere() { return {0, 0, -1, -1, true}; }
    // In the header: a new zoom files every box of a million again.
    static TCells CellsOf(double x1, double y1, double x2, double y2)
    {
        // Not-a-number fails every comparison and lands here as well.
        if (!WithinReach(x1) || !WithinReach(y1) || !WithinReach(x2) || !WithinReach(y2) || !(x1 <= x2)
            || !(y1 <= y2))
            return Everywhere();
        return Capped({CellOf(x1), CellOf(y1), CellOf(x2), CellOf(y2), false});
    }
    // The smallest range holding both: where a rectangle spanning the two
    // lies (floor is monotone, so a hull of cells is the cells of the hull).
    static TCells Hull(const TCells &a, const TCells &b);

    std::uint32_t Count() const { return std::uint32_t(slots.size()); }
    // Slots from `count` on are taken out; new slots file nothing.
    void Resize(std::uint32_t count);
    void Clear();
    const TCells &CellsAt(std::uint32_t id) const { return slots[id]; }
    // Files slot `id` under `cells`, taking it out of where it was.
    void Set(std::uint32_t id, const TCells &cells);
    // Files every slot anew, slot i under filed[i]: cheaper than moving most
    // of them one by one.
    void Assign(std::vector<TCells> filed);
    const std::vector<TCells> &Slots() const { return slots; }

    // Appends to `ids`, sorted and each once, every id whose rectangle may
    // meet [x1, x2] x [y1, y2]. False, with `ids` untouched, where the area
    // covers so much of the grid that walking all rectangles is cheaper.
    bool Query(double x1, double y1, double x2, double y2, std::vector<std::uint32_t> &ids) const;

private:
    static std::uint32_t Key(int column, int row);
    static bool WithinReach(double v) { return v >= -kReachMm && v <= kReachMm; }
    // Rounded down, as floor does, for the coordinates within reach.
    static std::int16_t CellOf(double mm)
    {
        const double cells = mm / kCellMm;
        const int truncated = int(cells);
        return std::int16_t(cells < truncated ? truncated - 1 : truncated);
    }
    // A range of too many cells is filed everywhere instead.
    static TCells Capped(const TCells &c)
    {
        return (c.right - c.left + 1) * (c.bottom - c.top + 1) > kMostCells ? Everywhere() : c;
    }
    // The most cells a rectangle is filed under; wider ones are "everywhere".
    static constexpr int kMostCells = 128;

    void File(std::uint32_t id, const TCells &cells);
    void Unfile(std::uint32_t id, const TCells &cells);
    void CollectCell(std::uint32_t key, std::vector<std::uint32_t> &ids) const;

    std::vector<TCells> slots;
    std::unordered_map<std::uint32_t, std::vector<std::uint32_t>> cells;
    std::vector<std::uint32_t> everywhere;
};
