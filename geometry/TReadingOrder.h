#pragma once

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

// The boxes in reading order (top to bottom, then left to right, by their
// top-left corners; equal corners by index; corners that are no numbers
// last), kept sorted as boxes move, so that Tab finds the next box without
// sorting or looking through all of them. It holds each box's corner and
// the indices in order: 20 bytes a box.
class TReadingOrder
{
public:
    std::uint32_t Count() const { return std::uint32_t(order.size()); }
    // Boxes 0 to corners.size() - 1 at these (y, x) corners, as KeyOf gives.
    void Assign(std::vector<std::pair<double, double>> corners);
    static std::pair<double, double> CornerOf(double x, double y);
    const std::pair<double, double> &CornerAt(std::uint32_t index) const { return corners[index]; }
    // Box `index` now lies at `corner`.
    void Move(std::uint32_t index, const std::pair<double, double> &corner);
    // A box appended at `corner`; the last box taken away.
    void Append(const std::pair<double, double> &corner);
    // Many boxes appended (a paste): sorted among themselves and merged in.
    void AppendAll(const std::vector<std::pair<double, double>> &added);
    void RemoveLast();

    // The index after box `index` in reading order, or before it with
    // `backwards`; round the end to the first (last). -1 when empty.
    int Next(std::uint32_t index, bool backwards) const;
    // The first (last) index.
    int Extreme(bool backwards) const;
    template <class Visit>
    void ForEach(const Visit &visit) const
    {
        for (const std::uint32_t i : order)
            visit(i);
    }

private:
    using TKey = std::tuple<double, double, std::uint32_t>;
    TKey KeyOf(std::uint32_t index) const { return {corners[index].first, corners[index].second, index}; }
    // The keys of the boxes from `first` on, sorted; the order they give.
    std::vector<TKey> SortedKeys(std::uint32_t first) const;
    void TakeOrder(const std::vector<TKey> &keys);
    // Where `key` belongs in [first, last) of the order.
    std::vector<std::uint32_t>::iterator Place(std::vector<std::uint32_t>::iterator first,
                                               std::vector<std::uint32_t>::iterator last, const TKey &key);

    std::vector<std::pair<double, double>> corners;
    std::vector<std::uint32_t> order;
};
