#pragma once

#include <vector>

// Finding one's way between boxes without a pointer. A box is given by its
// rectangle in mm; answers are indices into the list, -1 for none.
struct TNavBox
{
    double x, y, width, height;
};

enum class TNavDirection { Left, Right, Up, Down };

// The box after `from` in reading order (top to bottom, then left to
// right, by top-left corners; equal corners by index), or before it with
// `backwards`; round the end to the first (last). From -1: the first
// (last) box. Boxes at coordinates that are no numbers come last.
int NextInReadingOrder(const std::vector<TNavBox> &boxes, int from, bool backwards);

// The next box in `direction` in the row (for left and right) or column
// (up and down) of box `from`: the nearest by centres among the boxes ahead
// that share some of its height (width). Where the row has none ahead, the
// box whose centre is nearest within 45 degrees either side of the
// direction. The lower index where two are equally near.
int NearestInDirection(const std::vector<TNavBox> &boxes, int from, TNavDirection direction);

// How far ahead box `to` lies in the row or column of box `from` (between
// centres, along the direction); infinity where it is not ahead in it.
double AheadInRow(const TNavBox &from, const TNavBox &to, TNavDirection direction);

// The squared distance from one centre to another where the other lies in
// `direction`, within 45 degrees either side of it; infinity elsewhere.
double SquaredDistanceAhead(double fromX, double fromY, double toX, double toY, TNavDirection direction);

// All boxes' indices in reading order.
std::vector<int> ReadingOrder(const std::vector<TNavBox> &boxes);
