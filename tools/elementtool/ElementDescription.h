#pragma once

#include "tools/elementtool/ElementLibrarySource.h"
#include "tools/elementtool/ImageCanvas.h"

#include <optional>
#include <string>
#include <vector>

// One picture of the atlas: its pixels and the reference point that becomes its anchor.
struct CAtlasImage {
    std::string name;
    CImageCanvas canvas;
    float refX = 0;
    float refY = 0;
};

// Element libraries and their atlas read from a readable description, so that the game's sample
// animations are kept as text. Lines (blank lines and lines starting with '#' are skipped):
//
//   fps <frames per second>          of every library of the file (16 when not given)
//   atlas <name>                     the atlas <name>.xml / <name>.png gets every image of the file
//   image <name> <w> <h> [ref <x> <y>]   a picture of w x h pixels, then its shapes up to "end":
//     rect <x> <y> <w> <h> <colour>
//     ellipse <cx> <cy> <rx> <ry> <colour>
//     ring <cx> <cy> <rx> <ry> <width> <colour>
//     poly <x> <y> <x> <y> <x> <y> ... <colour>     a convex polygon
//   end
//   library <name>                   the timelines that follow go into <name>.bin (before any
//                                    library line they go into the atlas's name)
//   timeline <name> <length in frames>, then up to "end":
//     layer                          a new layer (drawn below the ones before it)
//     key <start frame>              a new key frame of the layer, starting at that frame
//     place <item> [at <x> <y>] [scale <s> [<sy>]] [rotate <degrees>] [color <colour>]
//           [start <frame>] [loop repeat|once|static]
//                                    a child of the key frame: an image or a timeline of the library
//   end
//
// Colours are #RRGGBB or #RRGGBBAA. Each library holds its timelines, in file order, followed by
// every image they place, in order of first use.
struct CElementDescription {
    std::string atlas;
    std::vector<CAtlasImage> images;
    std::vector<std::pair<std::string, CLibrarySource>> libraries;

    // The description, or nothing with the first fault logged as name:line.
    [[nodiscard]] static std::optional<CElementDescription> Parse(const std::string& text, const std::string& name);
};
