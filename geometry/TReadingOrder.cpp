#include "TReadingOrder.h"

#include <algorithm>
#include <cmath>
#include <limits>

TReadingOrder::TKey TReadingOrder::KeyOf(double x, double y, std::uint32_t index)
{
    auto ordered = [](double value) { return std::isnan(value) ? std::numeric_limits<double>::infinity() : value; };
    return {ordered(y), ordered(x), index};
}

void TReadingOrder::Assign(std::vector<TKey> all)
{
    keys = std::move(all);
    std::sort(keys.begin(), keys.end());
}

// Only the keys between the old place and the new one shift, by one.
void TReadingOrder::Move(const TKey &from, const TKey &to)
{
    const auto at = std::lower_bound(keys.begin(), keys.end(), from);
    if (at == keys.end() || *at != from) {
        Insert(to);
        return;
    }
    if (from < to) {
        const auto target = std::lower_bound(at + 1, keys.end(), to);
        std::move(at + 1, target, at);
        *(target - 1) = to;
    } else {
        const auto target = std::lower_bound(keys.begin(), at, to);
        std::move_backward(target, at, at + 1);
        *target = to;
    }
}

void TReadingOrder::Insert(const TKey &key)
{
    keys.insert(std::lower_bound(keys.begin(), keys.end(), key), key);
}

void TReadingOrder::Erase(const TKey &key)
{
    const auto at = std::lower_bound(keys.begin(), keys.end(), key);
    if (at != keys.end() && *at == key)
        keys.erase(at);
}

int TReadingOrder::Next(const TKey &here, bool backwards) const
{
    if (keys.empty())
        return -1;
    if (!backwards) {
        const auto after = std::upper_bound(keys.begin(), keys.end(), here);
        return int(std::get<2>(after != keys.end() ? *after : keys.front()));
    }
    const auto at = std::lower_bound(keys.begin(), keys.end(), here);
    return int(std::get<2>(at != keys.begin() ? *(at - 1) : keys.back()));
}

int TReadingOrder::Extreme(bool backwards) const
{
    if (keys.empty())
        return -1;
    return int(std::get<2>(backwards ? keys.back() : keys.front()));
}
