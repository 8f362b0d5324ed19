#include "IndexedNavigation.h"

#include "Idee.h"
#include "TSheetIndex.h"
#include "norvane.h"

#include <cmath>
#include <limits>

int NextInReadingOrder(const TSheetIndex &index, int from, bool backwards)
{
    const TReadingOrder &order = index.Order();
    if (from < 0 || std::uint32_t(from) >= order.Count())
        return order.Extreme(backwards);
    return order.Next(std::uint32_t(from), backwards);
}

namespace {

struct TCentre
{
    double x, y;
};

TCentre CentreOf(const TDynaArray &ideen, std::uint32_t i)
{
    const TIdee &b = *static_cast<const TIdee *>(ideen.At(i));
    return {b.x + b.width / 2, b.y + b.height / 2};
}

TNavBox NavBoxOf(const TDynaArray &ideen, std::uint32_t i)
{
    const TIdee &b = *static_cast<const TIdee *>(ideen.At(i));
    return {b.x, b.y, b.width, b.height};
}

// The band `length` long ahead of the box's centre, as wide as the box
// across the direction.
void BandAhead(const TNavBox &box, TNavDirection direction, double length, double &x1, double &y1, double &x2,
               double &y2)
{
    const double cx = box.x + box.width / 2, cy = box.y + box.height / 2;
    x1 = box.x, x2 = box.x + box.width, y1 = box.y, y2 = box.y + box.height;
    switch (direction) {
    case TNavDirection::Left: x1 = cx - length, x2 = cx; break;
    case TNavDirection::Right: x1 = cx, x2 = cx + length; break;
    case TNavDirection::Up: y1 = cy - length, y2 = cy; break;
    case TNavDirection::Down: y1 = cy, y2 = cy + length; break;
    }
}

// The box nearest to box `from` by `distanceTo` (infinity for none; the
// lower index of equals), looked for in growing areas round it: `area`
// gives for each reach the rectangle that holds some of every box nearer
// than the bound it answers. Where the grid cannot answer, or nothing is
// found within its reach, every box is looked at.
template <class Distance, class Area>
int NearestInGrowingAreas(const TSheetIndex &index, const TDynaArray &ideen, int from, bool placed,
                          const Distance &distanceTo, const Area &area)
{
    auto nearestOf = [&](const auto &forEach, double &distance) {
        int best = -1;
        distance = std::numeric_limits<double>::infinity();
        forEach([&](std::uint32_t i) {
            if (int(i) == from)
                return;
            const double d = distanceTo(i);
            if (d < distance) {
                distance = d;
                best = int(i);
            }
        });
        return best;
    };
    double distance = 0;
    std::vector<std::uint32_t> near;
    for (double reach = TSpatialGrid::kCellMm; placed && reach < 4 * TSpatialGrid::kReachMm; reach *= 2) {
        double x1, y1, x2, y2;
        const double bound = area(reach, x1, y1, x2, y2);
        near.clear();
        if (!index.Boxes().Query(x1, y1, x2, y2, near))
            break;
        const int best = nearestOf([&](const auto &visit) { for (const std::uint32_t i : near) visit(i); }, distance);
        // A little short of the bound, for the rounding of the centres.
        if (best >= 0 && distance <= bound * 0.98)
            return best;
    }
    return nearestOf(
        [&](const auto &visit) {
            for (std::uint32_t i = 0; i < ideen.Count(); ++i)
                visit(i);
        },
        distance);
}

// The nearest box ahead in the row (or column), from bands of growing
// length: a box of the row whose centre lies within a band's length
// reaches into the band, which the grid then names.
int NearestInRow(const TSheetIndex &index, const TDynaArray &ideen, int from, TNavDirection direction)
{
    const TNavBox here = NavBoxOf(ideen, std::uint32_t(from));
    const bool placed = std::isfinite(here.x) && std::isfinite(here.y) && std::isfinite(here.width)
        && std::isfinite(here.height);
    return NearestInGrowingAreas(
        index, ideen, from, placed,
        [&](std::uint32_t i) { return AheadInRow(here, NavBoxOf(ideen, i), direction); },
        [&](double length, double &x1, double &y1, double &x2, double &y2) {
            BandAhead(here, direction, length, x1, y1, x2, y2);
            return length;
        });
}

} // namespace

// The row's next box first; where the row has none ahead, squares of
// growing size round the box's centre: a centre within distance
// d lies in the square of half-side d, and so does some of its box, which
// the grid then names. The nearest within a square's half-side is the
// nearest of all.
int NearestInDirection(const TSheetIndex &index, const TDynaArray &ideen, int from, TNavDirection direction)
{
    if (from < 0 || std::uint32_t(from) >= ideen.Count())
        return -1;
    if (const int inRow = NearestInRow(index, ideen, from, direction); inRow >= 0)
        return inRow;
    const TCentre centre = CentreOf(ideen, std::uint32_t(from));
    return NearestInGrowingAreas(
        index, ideen, from, std::isfinite(centre.x) && std::isfinite(centre.y),
        [&](std::uint32_t i) {
            const TCentre to = CentreOf(ideen, i);
            return SquaredDistanceAhead(centre.x, centre.y, to.x, to.y, direction);
        },
        [&](double half, double &x1, double &y1, double &x2, double &y2) {
            x1 = centre.x - half, y1 = centre.y - half, x2 = centre.x + half, y2 = centre.y + half;
            return half * half;
        });
}
