#pragma once

#include <algorithm>
#include <limits>

// The rectangle in mm that boxes cover, grown one rectangle at a time.
// Until the first its sides stand at the infinities: it meets nothing, and
// the first rectangle added becomes it.
struct TBounds
{
    double left = std::numeric_limits<double>::infinity(), top = left;
    double right = -std::numeric_limits<double>::infinity(), bottom = right;
    bool any = false; // a rectangle was added

    void Add(double x, double y, double width, double height) { Take(x, y, x + width, y + height); }

    // What `other` covers as well (nothing where it is empty).
    void Add(const TBounds &other)
    {
        if (other.any)
            Take(other.left, other.top, other.right, other.bottom);
    }

private:
    void Take(double l, double t, double r, double b)
    {
        left = std::min(left, l);
        top = std::min(top, t);
        right = std::max(right, r);
        bottom = std::max(bottom, b);
        any = true;
    }
};
