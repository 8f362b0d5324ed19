/*
 * Keeps two arrays in step: corners by box index, and the indices sorted by the key made from
 * those corners. Single changes find their place by binary search and shift the indices; bulk
 * changes sort or merge whole keys and copy the indices back. The searches read the corners
 * through KeyOf, so the order must still be sorted by the stored corners whenever one runs.
 */
#include "TReadingOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>

// y comes first because pairs compare their first member first. Without the mapping, a NaN corner
// would also differ from itself and look moved at every comparison with CornerAt.
std::pair<double, double> TReadingOrder::CornerOf(double x, double y)
{
    auto ordered = [](double value) { return std::isnan(value) ? std::numeric_limits<double>::infinity() : value; };
    return {ordered(y), ordered(x)};
}

// Sorted as whole keys, side by side in memory: through the indices, each
// comparison would fetch two corners from afar.
std::vector<TReadingOrder::TKey> TReadingOrder::SortedKeys(std::uint32_t first) const
{
    std::vector<TKey> keys(corners.size() - first);
    for (std::uint32_t k = 0; k < keys.size(); ++k)
        keys[k] = KeyOf(first + k);
    // Boxes are mostly made, and so stored, in reading order already.
    if (!std::is_sorted(keys.begin(), keys.end()))
        std::sort(keys.begin(), keys.end());
    return keys;
}

void TReadingOrder::TakeOrder(const std::vector<TKey> &keys)
{
    order.resize(keys.size());
    for (std::size_t k = 0; k < keys.size(); ++k)
        order[k] = std::get<2>(keys[k]);
}

void TReadingOrder::Assign(std::vector<std::pair<double, double>> all)
{
    corners = std::move(all);
    TakeOrder(SortedKeys(0));
}

std::vector<std::uint32_t>::iterator TReadingOrder::Place(std::vector<std::uint32_t>::iterator first,
                                                          std::vector<std::uint32_t>::iterator last, const TKey &key)
{
    // Keys are distinct through their index, so for a box already in the order this lands on the
    // box itself.
    return std::lower_bound(first, last, key, [&](std::uint32_t i, const TKey &k) { return KeyOf(i) < k; });
}

// Only the indices between the old place and the new one shift, by one.
void TReadingOrder::Move(std::uint32_t index, const std::pair<double, double> &corner)
{
    const TKey from = KeyOf(index);
    // Found before the corner is overwritten, while the order still matches the stored corners.
    // The later searches leave this slot out.
    const auto at = Place(order.begin(), order.end(), from);
    corners[index] = corner;
    const TKey to = KeyOf(index);
    if (from < to) {
        // In {4, 7, 2, 9}, box 7 moving behind 2 gives the slot of 9 as target: 2 shifts down one
        // and 7 takes the slot before target, giving {4, 2, 7, 9}.
        const auto target = Place(at + 1, order.end(), to);
        std::move(at + 1, target, at);
        *(target - 1) = index;
    } else {
        const auto target = Place(order.begin(), at, to);
        std::move_backward(target, at, at + 1);
        *target = index;
    }
}

void TReadingOrder::Append(const std::pair<double, double> &corner)
{
    corners.push_back(corner);
    // The corner is stored first because KeyOf reads it.
    const auto index = std::uint32_t(corners.size() - 1);
    order.insert(Place(order.begin(), order.end(), KeyOf(index)), index);
}

void TReadingOrder::AppendAll(const std::vector<std::pair<double, double>> &added)
{
    const auto first = std::uint32_t(corners.size());
    corners.insert(corners.end(), added.begin(), added.end());
    const std::vector<TKey> keys = SortedKeys(first);
    std::vector<TKey> kept(order.size());
    // The old corners are unchanged, so these keys are already sorted, as the merge requires.
    for (std::size_t k = 0; k < order.size(); ++k)
        kept[k] = KeyOf(order[k]);
    std::vector<TKey> merged(kept.size() + keys.size());
    std::merge(kept.begin(), kept.end(), keys.begin(), keys.end(), merged.begin());
    TakeOrder(merged);
}

void TReadingOrder::RemoveLast()
{
    const auto index = std::uint32_t(corners.size() - 1);
    // The corner must outlive this search, which needs its key. At least one box must exist.
    order.erase(Place(order.begin(), order.end(), KeyOf(index)));
    corners.pop_back();
}

int TReadingOrder::Next(std::uint32_t index, bool backwards) const
{
    if (order.empty())
        return -1;
    const TKey here = KeyOf(index);
    if (!backwards) {
        // Upper bound steps past the box's own key. In {5, 1, 3}, the one after 3 wraps round to
        // 5.
        const auto after = std::upper_bound(order.begin(), order.end(), here,
                                            [&](const TKey &k, std::uint32_t i) { return k < KeyOf(i); });
        return int(after != order.end() ? *after : order.front());
    }
    // Lower bound lands on the box itself, so its predecessor is one slot earlier; before 5 in
    // that order comes 3.
    const auto at = std::lower_bound(order.begin(), order.end(), here,
                                     [&](std::uint32_t i, const TKey &k) { return KeyOf(i) < k; });
    return int(at != order.begin() ? *(at - 1) : order.back());
}

int TReadingOrder::Extreme(bool backwards) const
{
    if (order.empty())
        return -1;
    return int(backwards ? order.back() : order.front());
}
