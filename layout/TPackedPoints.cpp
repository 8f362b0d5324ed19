/*
 * Turns points into raw doubles, x before y, and back, with the byte length as the only check on
 * reading.
 */
#include "TPackedPoints.h"

#include <cstring>

std::string PackPoints(const std::optional<std::vector<TLayoutPoint>> &points)
{
    if (!points)
        return {};
    std::string bytes(points->size() * 2 * sizeof(double), '\0');
    char *at = bytes.data();
    for (const TLayoutPoint &point : *points) {
        // Copied in the machine's own byte order, so both sides must store doubles alike.
        std::memcpy(at, &point.x, sizeof(double));
        std::memcpy(at + sizeof(double), &point.y, sizeof(double));
        at += 2 * sizeof(double);
    }
    return bytes;
}

std::optional<std::vector<TLayoutPoint>> UnpackPoints(std::string_view bytes, std::size_t count)
{
    // Zero points are refused, as empty bytes also stand for a failed layout.
    if (count == 0 || bytes.size() != count * 2 * sizeof(double))
        return std::nullopt;
    std::vector<TLayoutPoint> points(count);
    const char *at = bytes.data();
    for (TLayoutPoint &point : points) {
        std::memcpy(&point.x, at, sizeof(double));
        std::memcpy(&point.y, at + sizeof(double), sizeof(double));
        at += 2 * sizeof(double);
    }
    return points;
}
