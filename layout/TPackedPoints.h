#pragma once

#include "TGraphLayout.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A layout's answer as bytes, for a layout run in another process: the
// points' coordinates one after the other, nothing where it failed.
std::string PackPoints(const std::optional<std::vector<TLayoutPoint>> &points);
// The points back, where `bytes` holds exactly `count` of them.
std::optional<std::vector<TLayoutPoint>> UnpackPoints(std::string_view bytes, std::size_t count);
