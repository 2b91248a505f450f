#pragma once

#include <utility>
#include <vector>

// Pairs read from a flat JSON array of integers: (item id, count), (round, event id) and the like.
using IntPairList = std::vector<std::pair<int, int>>;
