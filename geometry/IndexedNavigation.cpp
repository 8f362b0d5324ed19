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

} // namespace

// Squares of growing size round the box's centre: a centre within distance
// d lies in the square of half-side d, and so does some of its box, which
// the grid then names. The nearest within a square's half-side is the
// nearest of all.
int NearestInDirection(const TSheetIndex &index, const TDynaArray &ideen, int from, TNavDirection direction)
{
    if (from < 0 || std::uint32_t(from) >= ideen.Count())
        return -1;
    const TCentre centre = CentreOf(ideen, std::uint32_t(from));
    auto nearestOf = [&](const auto &forEach, double &distance) {
        int best = -1;
        distance = std::numeric_limits<double>::infinity();
        forEach([&](std::uint32_t i) {
            if (int(i) == from)
                return;
            const TCentre to = CentreOf(ideen, i);
            const double d = SquaredDistanceAhead(centre.x, centre.y, to.x, to.y, direction);
            if (d < distance) {
                distance = d;
                best = int(i);
            }
        });
        return best;
    };
    double distance = 0;
    if (std::isfinite(centre.x) && std::isfinite(centre.y)) {
        std::vector<std::uint32_t> near;
        for (double half = TSpatialGrid::kCellMm; half < 4 * TSpatialGrid::kReachMm; half *= 2) {
            near.clear();
            if (!index.Boxes().Query(centre.x - half, centre.y - half, centre.x + half, centre.y + half, near))
                break;
            const int best = nearestOf([&](const auto &visit) { for (const std::uint32_t i : near) visit(i); }, distance);
            // A little short of the half-side, for the rounding of the centres.
            if (best >= 0 && distance <= half * half * 0.98)
                return best;
        }
    }
    return nearestOf(
        [&](const auto &visit) {
            for (std::uint32_t i = 0; i < ideen.Count(); ++i)
                visit(i);
        },
        distance);
}
