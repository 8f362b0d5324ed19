/*
 * Answers reading-order and directional questions straight from a list of boxes, keeping nothing
 * between calls. Order is decided by one key, (y, x, index), so the single step and the full sort
 * agree. The directional search scores each candidate with SquaredDistanceAhead, where infinity
 * means not in that direction, and keeps the smallest score.
 */
#include "SheetNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace {

using TReadingKey = std::tuple<double, double, int>;

// A NaN compares false with everything, which would break the strict ordering std::sort needs; as
// infinity it sorts consistently.
double Ordered(double value)
{
    return std::isnan(value) ? std::numeric_limits<double>::infinity() : value;
}

TReadingKey KeyOf(const std::vector<TNavBox> &boxes, int i)
{
    return {Ordered(boxes[std::size_t(i)].y), Ordered(boxes[std::size_t(i)].x), i};
}

} // namespace

int NextInReadingOrder(const std::vector<TNavBox> &boxes, int from, bool backwards)
{
    const int count = int(boxes.size());
    if (count == 0)
        return -1;
    const bool placed = from >= 0 && from < count;
    const TReadingKey here = placed ? KeyOf(boxes, from) : TReadingKey{};
    int best = -1, extreme = 0;
    for (int i = 0; i < count; ++i) {
        const TReadingKey key = KeyOf(boxes, i);
        // The wrap-around answer: the first (last) box of all.
        if (backwards ? key > KeyOf(boxes, extreme) : key < KeyOf(boxes, extreme))
            extreme = i;
        if (!placed)
            continue;
        // With keys (0,0,0), (0,5,1) and (9,0,2), going forwards from 1 finds box 2; from 2
        // nothing lies beyond, best stays -1 and the extreme, box 0, is returned. A lone box
        // returns itself.
        const bool beyond = backwards ? key < here : key > here;
        if (beyond && (best < 0 || (backwards ? key > KeyOf(boxes, best) : key < KeyOf(boxes, best))))
            best = i;
    }
    return best >= 0 ? best : extreme;
}

double SquaredDistanceAhead(double fromX, double fromY, double toX, double toY, TNavDirection direction)
{
    const double dx = toX - fromX, dy = toY - fromY;
    // Ahead: the distance along the direction, and across it at most as much.
    double ahead = 0, across = 0;
    switch (direction) {
    case TNavDirection::Left: ahead = -dx, across = dy; break;
    case TNavDirection::Right: ahead = dx, across = dy; break;
    case TNavDirection::Up: ahead = -dy, across = dx; break;
    case TNavDirection::Down: ahead = dy, across = dx; break;
    }
    // Negated so that a NaN ends up here too, as do equal centres, where ahead is 0. To the right,
    // dx 3 and dy 3 give 18, while dx 3 and dy 4 give infinity.
    if (!(ahead > 0 && std::abs(across) <= ahead))
        return std::numeric_limits<double>::infinity();
    return dx * dx + dy * dy;
}

int NearestInDirection(const std::vector<TNavBox> &boxes, int from, TNavDirection direction)
{
    if (from < 0 || from >= int(boxes.size()))
        return -1;
    auto centre = [&](int i) {
        const TNavBox &b = boxes[std::size_t(i)];
        return std::pair(b.x + b.width / 2, b.y + b.height / 2);
    };
    const auto [cx, cy] = centre(from);
    int best = -1;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int i = 0; i < int(boxes.size()); ++i) {
        if (i == from)
            continue;
        const auto [x, y] = centre(i);
        const double distance = SquaredDistanceAhead(cx, cy, x, y, direction);
        // Infinity is never below the starting distance, so best stays -1 when nothing lies ahead.
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

// The keys are worked out once and sorted themselves: a million boxes sort
// without looking each one up again for every comparison.
std::vector<int> ReadingOrder(const std::vector<TNavBox> &boxes)
{
    std::vector<TReadingKey> keys(boxes.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        keys[i] = KeyOf(boxes, int(i));
    std::sort(keys.begin(), keys.end());
    std::vector<int> order(boxes.size());
    for (std::size_t i = 0; i < keys.size(); ++i)
        order[i] = std::get<2>(keys[i]);
    return order;
}
