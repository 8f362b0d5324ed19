/*
 * Answers keyboard-style moves between boxes by plain scans over a vector, keeping no state
 * between calls. Reading order rests on one sortable key per box, used both by the single-step
 * search and by the full sort, so the two agree. Moves in a direction score each candidate with a
 * distance, infinity meaning "not eligible", and take the smallest. The row or column is tried
 * first, and the 45-degree sector only when that finds nothing.
 */
#include "SheetNavigation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

namespace {

using TReadingKey = std::tuple<double, double, int>;

double Ordered(double value)
{
    // A NaN compares false with everything, which would break the strict ordering that std::sort
    // and the key comparisons need.
    return std::isnan(value) ? std::numeric_limits<double>::infinity() : value;
}

TReadingKey KeyOf(const std::vector<TNavBox> &boxes, int i)
{
    // The index as last element makes every key distinct, so boxes with equal corners still have
    // one definite order.
    return {Ordered(boxes[std::size_t(i)].y), Ordered(boxes[std::size_t(i)].x), i};
}

} // namespace

int NextInReadingOrder(const std::vector<TNavBox> &boxes, int from, bool backwards)
{
    const int count = int(boxes.size());
    if (count == 0)
        return -1;
    const bool placed = from >= 0 && from < count;
    // The empty key is never compared: without a valid start the loop only looks for the extreme.
    const TReadingKey here = placed ? KeyOf(boxes, from) : TReadingKey{};
    int best = -1, extreme = 0;
    for (int i = 0; i < count; ++i) {
        const TReadingKey key = KeyOf(boxes, i);
        // The wrap-around answer: the first (last) box of all.
        if (backwards ? key > KeyOf(boxes, extreme) : key < KeyOf(boxes, extreme))
            extreme = i;
        if (!placed)
            continue;
        // Strict comparison leaves out the start box itself, as its key equals `here`.
        const bool beyond = backwards ? key < here : key > here;
        if (beyond && (best < 0 || (backwards ? key > KeyOf(boxes, best) : key < KeyOf(boxes, best))))
            best = i;
    }
    // With a single box nothing lies beyond it, so the answer is that box again.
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
    // Written as a negation so that NaN also ends up as infinity. Going right, dx = 3 with dy = 3
    // still counts, dy = 4 does not; equal centres fail on ahead > 0.
    if (!(ahead > 0 && std::abs(across) <= ahead))
        return std::numeric_limits<double>::infinity();
    return dx * dx + dy * dy;
}

double AheadInRow(const TNavBox &from, const TNavBox &to, TNavDirection direction)
{
    const bool across = direction == TNavDirection::Left || direction == TNavDirection::Right;
    // The spans across the direction must overlap, touching is not enough.
    const bool shared = across ? to.y < from.y + from.height && from.y < to.y + to.height
                               : to.x < from.x + from.width && from.x < to.x + to.width;
    double ahead = 0;
    switch (direction) {
    case TNavDirection::Left: ahead = (from.x + from.width / 2) - (to.x + to.width / 2); break;
    case TNavDirection::Right: ahead = (to.x + to.width / 2) - (from.x + from.width / 2); break;
    case TNavDirection::Up: ahead = (from.y + from.height / 2) - (to.y + to.height / 2); break;
    case TNavDirection::Down: ahead = (to.y + to.height / 2) - (from.y + from.height / 2); break;
    }
    return shared && ahead > 0 ? ahead : std::numeric_limits<double>::infinity();
}

int NearestInDirection(const std::vector<TNavBox> &boxes, int from, TNavDirection direction)
{
    if (from < 0 || from >= int(boxes.size()))
        return -1;
    const TNavBox &here = boxes[std::size_t(from)];
    const auto nearest = [&](const auto &distanceTo) {
        int best = -1;
        double bestDistance = std::numeric_limits<double>::infinity();
        for (int i = 0; i < int(boxes.size()); ++i) {
            // The start box gets the current best distance, which is not less than itself, so it
            // is never chosen.
            const double distance = i == from ? bestDistance : distanceTo(boxes[std::size_t(i)]);
            // Infinity never passes this test, so `best` stays -1 when no box is eligible.
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        return best;
    };
    const int inRow = nearest([&](const TNavBox &to) { return AheadInRow(here, to, direction); });
    if (inRow >= 0)
        return inRow;
    return nearest([&](const TNavBox &to) {
        return SquaredDistanceAhead(here.x + here.width / 2, here.y + here.height / 2, to.x + to.width / 2,
                                    to.y + to.height / 2, direction);
    });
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
    // The sorted keys carry their box's index as third element; order[i] is the box at position i.
    for (std::size_t i = 0; i < keys.size(); ++i)
        order[i] = std::get<2>(keys[i]);
    return order;
}
