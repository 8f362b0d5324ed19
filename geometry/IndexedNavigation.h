#pragma once

#include "SheetNavigation.h"

class TDynaArray;
class TSheetIndex;

// The answers of NextInReadingOrder and NearestInDirection over the
// document's boxes, from the sheet's index instead of a look through all.
int NextInReadingOrder(const TSheetIndex &index, int from, bool backwards);
int NearestInDirection(const TSheetIndex &index, const TDynaArray &ideen, int from, TNavDirection direction);
