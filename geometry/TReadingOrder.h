#pragma once

#include <cstdint>
#include <tuple>
#include <vector>

// The boxes in reading order (top to bottom, then left to right, by their
// top-left corners; equal corners by index; corners that are no numbers
// last), kept sorted as boxes move, so that Tab finds the next box without
// sorting or looking through all of them.
class TReadingOrder
{
public:
    using TKey = std::tuple<double, double, std::uint32_t>;
    static TKey KeyOf(double x, double y, std::uint32_t index);

    std::uint32_t Count() const { return std::uint32_t(keys.size()); }
    // Takes these keys, in any order.
    void Assign(std::vector<TKey> all);
    void Move(const TKey &from, const TKey &to);
    void Insert(const TKey &key);
    void Erase(const TKey &key);

    // The index after `here` in reading order, or before it with
    // `backwards`; round the end to the first (last). -1 when empty.
    int Next(const TKey &here, bool backwards) const;
    // The first (last) index.
    int Extreme(bool backwards) const;
    template <class Visit>
    void ForEach(const Visit &visit) const
    {
        for (const TKey &key : keys)
            visit(std::get<2>(key));
    }

private:
    std::vector<TKey> keys;
};
