#pragma once

#include "framework/battle/map/MapFile.h"

#include <optional>
#include <string>

// Reads a battle map from its readable description, so that maps and test fixtures are kept as
// text. Lines (blank lines and '#' comments are skipped):
//
//   size <columns> <rows>
//   terrain <symbol> base=<terrain>[:<variant>] [overlay=<terrain>:<variant>]
//           [decoration=<terrain>:<variant>]     one symbol of the grid; variants default to 255
//   grid                                         then one line per row, one symbol per column
//   ...                                          (spaces between symbols are ignored), then
//   end
//   river <column> <row> <side>...               a river along those sides of the cell: entering
//                                                it or its neighbour across them costs the
//                                                crossing price
//   crossing <column> <row> <side>...            the crossing price on entering this cell only
//   closed <column> <row> <side>...              the sea cell cannot be entered across the sides
//   city <column> <row> <radius>                 the cell and every cell within the radius belong
//                                                to the city at the cell (later lines win)
//
// Sides are 0..5, clockwise from the top.
class CMapDescription {
public:
    // The map, or nothing with the first fault logged as name:line.
    [[nodiscard]] static std::optional<CMapFile> Parse(const std::string& text, const std::string& name);
};
