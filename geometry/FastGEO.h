#pragma once

// Plane geometry on plain doubles: the segment tests with which a connector
// finds the point where it leaves a box.

inline constexpr double kDefaultEpsilon = 1e-12;

// True when a and b differ by at most epsilon (bounds inclusive).
bool IsEqual(double a, double b, double epsilon = kDefaultEpsilon);
// True when a and b differ by more than epsilon.
bool NotEqual(double a, double b, double epsilon = kDefaultEpsilon);

// True when segment (x1,y1)-(x2,y2) and segment (x3,y3)-(x4,y4) share at
// least one point. Exact comparisons: touching end points count.
bool SegmentsIntersect(double x1, double y1, double x2, double y2,
                       double x3, double y3, double x4, double y4);

// Where the line through (x1,y1),(x2,y2) meets the line through
// (x3,y3),(x4,y4). For parallel lines: the third point when it lies on the
// first line, else the fourth. Callers test SegmentsIntersect first.
void SegmentIntersectionPoint(double x1, double y1, double x2, double y2,
                              double x3, double y3, double x4, double y4,
                              double &ix, double &iy);
