#pragma once

#include "TGraphLayout.h"

#include <vector>

// Whether any two nodes at `centres` come closer than `margin` mm.
bool AnyOverlap(const TLayoutGraph &graph, const std::vector<TLayoutPoint> &centres, double margin);

// The engine keeps nodes apart, but not always by the whole margin (its
// overlap removal works on outlines, rounded): the drawing is stretched
// about its middle until no two nodes overlap. Nodes on the same spot are
// first set side by side.
std::vector<TLayoutPoint> SpreadApart(const TLayoutGraph &graph, std::vector<TLayoutPoint> centres, double margin);

// Top-left corners from centres, the drawing's top-left at (0, 0).
std::vector<TLayoutPoint> CornersFromCentres(const TLayoutGraph &graph, const std::vector<TLayoutPoint> &centres);
