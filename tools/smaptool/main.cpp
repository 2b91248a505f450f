// Draws the strategic world map from its readable description.
//
//   hexmarch_smaptool <world.txt> <palette.txt> <bundle>
//
// world.txt (blank lines and lines starting with '#' are skipped; points are full-scale map pixels):
//   size <width> <height>          the full-scale map
//   land <x> <y> <x> <y> ...       a coast polygon
//   hill <x> <y> <size>            a hill mark
//   river <x> <y> <x> <y> ...      a river line
//   area <index> <x> <y> ...       the region of campaign area <index> (0..10)
//
// Writes into the bundle: the map as three strips smap1.png .. smap3.png (full scale) and
// smap1s.png .. smap3s.png (half scale), each STRIP wide plus INSET at both sides; the areas'
// pictures area_<index>.png and area_<index>sel.png (half scale); and the half-scale area table
// smaparea.bin (the pictures' rectangles) and smaparea.mask (an area id per 8 x 8 block).
// Any fault ends the tool with "file:line: reason" and status 1.

#include "tools/elementtool/AtlasWriter.h"
#include "tools/uitool/SvgPicture.h"
#include "utility/rkFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kAreaCount = 11;
constexpr int kStripCount = 3;
// Three strips cover 3 * 1832 = 5496 full-scale pixels of map. A strip picture is 1832 + 2 * 70 =
// 1972 pixels wide, or 986 at half scale; strip and inset are both even, so halving them loses
// nothing.
constexpr int kStripWidth = 1832;
constexpr int kStripInset = 70;
// Side of a mask block in half-scale pixels, which is 16 pixels of the full-scale map.
constexpr int kCell = 8;
// Room around an area's region for its border, wider when selected for the glow.
constexpr double kNormalPad = 4;
// Must exceed half the widest stroke in AreaSvg: the glow is 14 wide and so reaches 7 pixels
// beyond the outline.
constexpr double kSelectedPad = 10;

struct Point {
    double x = 0;
    double y = 0;
};
using Polygon = std::vector<Point>;

struct Hill {
    Point at;
    double size = 0;
};

// The parsed description, in full-scale pixels; code that draws at half scale converts the points
// itself. The areas are ordered by index, which WriteMask relies on when regions overlap.
struct World {
    int width = 0;
    int height = 0;
    std::vector<Polygon> lands;
    std::vector<Polygon> rivers;
    std::vector<Hill> hills;
    std::map<int, Polygon> areas;
};

struct Box {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;
};

int Fail(const std::string& where, const std::string& reason)
{
    std::fprintf(stderr, "%s: %s\n", where.c_str(), reason.c_str());
    return 1;
}

// Reads pairs until a read fails, then uses eof to tell the end of the line from text that is not
// a number. A '#' note after the points therefore rejects the line.
std::optional<Polygon> ReadPoints(std::istringstream& line, size_t minimum)
{
    Polygon points;
    double x = 0;
    double y = 0;
    while (line >> x >> y)
        points.push_back({x, y});
    if (!line.eof() || points.size() < minimum)
        return std::nullopt;
    return points;
}

std::optional<World> ReadWorld(const std::string& path, std::string& error)
{
    std::ifstream input(path);
    if (!input) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    World world;
    std::string text;
    for (int number = 1; std::getline(input, text); ++number) {
        std::istringstream line(text);
        std::string word;
        if (!(line >> word) || word[0] == '#')
            continue;
        const std::string where = path + ":" + std::to_string(number) + ": ";
        std::optional<Polygon> points;
        int index = -1;
        // Each branch tests the keyword before it reads, so the numbers are consumed only by the
        // branch that matches. A known keyword with unusable numbers falls through to the error at
        // the end of the chain.
        if (word == "size" && line >> world.width >> world.height && world.width > 0 && world.height > 0) {
            continue;
        } else if (word == "land" && (points = ReadPoints(line, 3))) {
            world.lands.push_back(*points);
        } else if (word == "river" && (points = ReadPoints(line, 2))) {
            world.rivers.push_back(*points);
        } else if (Hill hill; word == "hill" && line >> hill.at.x >> hill.at.y >> hill.size && hill.size > 0) {
            world.hills.push_back(hill);
        } else if (word == "area" && line >> index && index >= 0 && index < kAreaCount &&
                   (points = ReadPoints(line, 3)) && !world.areas.count(index)) {
            // An index seen before fails the condition above, so a second region for the same area
            // is reported rather than replacing the first.
            world.areas[index] = *points;
        } else {
            error = where + "cannot read \"" + text + "\"";
            return std::nullopt;
        }
    }
    // Checked after the loop because the lines may come in any order. Testing the width is enough:
    // a size line is accepted only when both numbers are positive.
    if (world.width <= 0 || world.lands.empty()) {
        error = path + ": needs a size and at least one land";
        return std::nullopt;
    }
    return world;
}

// Builds the "d" attribute of an SVG path: the points (0,0), (10,0), (10,5) give "M0,0 L10,0
// L10,5", and closed adds " Z" to join the last point to the first.
std::string PathData(const Polygon& points, bool closed)
{
    std::ostringstream path;
    for (size_t i = 0; i < points.size(); ++i)
        path << (i == 0 ? "M" : " L") << points[i].x << ',' << points[i].y;
    if (closed)
        path << " Z";
    return path.str();
}

// A name the palette lacks gives a glaring magenta, so the gap shows in the picture instead of
// stopping the tool.
std::string Colour(const CPalette& palette, const std::string& name)
{
    const auto found = palette.find(name);
    return found == palette.end() ? "#ff00ff" : found->second;
}

// The whole map at full scale: a navy sea with a faint graticule, parchment lands with a gold
// coast, hills, rivers and the areas' borders.
std::string WorldSvg(const World& world, const CPalette& palette)
{
    // SVG paints in document order, so the order of the blocks below is the stacking order: sea,
    // waves, graticule, lands, areas, hills, rivers.
    std::ostringstream svg;
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << world.width << "' height='" << world.height
        << "'>\n<defs><pattern id='waves' width='120' height='60' patternUnits='userSpaceOnUse'>"
        << "<path d='M0,30 Q30,20 60,30 T120,30' fill='none' stroke='" << Colour(palette, "slate")
        << "' stroke-width='2' opacity='0.5'/></pattern></defs>\n";
    svg << "<rect width='100%' height='100%' fill='" << Colour(palette, "navy") << "'/>\n";
    svg << "<rect width='100%' height='100%' fill='url(#waves)'/>\n";
    for (int x = 0; x < world.width; x += 400)
        svg << "<line x1='" << x << "' y1='0' x2='" << x << "' y2='" << world.height << "' stroke='"
            << Colour(palette, "steel") << "' stroke-width='2' opacity='0.35'/>\n";
    for (int y = 0; y < world.height; y += 400)
        svg << "<line x1='0' y1='" << y << "' x2='" << world.width << "' y2='" << y << "' stroke='"
            << Colour(palette, "steel") << "' stroke-width='2' opacity='0.35'/>\n";
    for (const Polygon& land : world.lands) {
        // The wide faint stroke is centred on the coast, 13 pixels to each side; the filled path
        // that follows covers its inner half and leaves a glow on the sea.
        svg << "<path d='" << PathData(land, true) << "' fill='none' stroke='" << Colour(palette, "gold_light")
            << "' stroke-width='26' opacity='0.25' stroke-linejoin='round'/>\n";
        svg << "<path d='" << PathData(land, true) << "' fill='" << Colour(palette, "parchment") << "' stroke='"
            << Colour(palette, "gold_dark") << "' stroke-width='6' stroke-linejoin='round'/>\n";
    }
    // The areas come before the hills and rivers so that their translucent wash does not dull
    // those marks.
    for (const auto& [index, area] : world.areas)
        svg << "<path d='" << PathData(area, true) << "' fill='" << Colour(palette, "parchment_dark")
            << "' fill-opacity='0.45' stroke='" << Colour(palette, "gold_dark")
            << "' stroke-width='4' stroke-dasharray='18,10' stroke-linejoin='round'/>\n";
    for (const Hill& hill : world.hills) {
        const double s = hill.size;
        // A triangle standing on the hill's point: "hill 100 200 20" gives the corners (80,200),
        // (100,180) and (120,200).
        svg << "<path d='M" << hill.at.x - s << ',' << hill.at.y << " L" << hill.at.x << ',' << hill.at.y - s
            << " L" << hill.at.x + s << ',' << hill.at.y << "' fill='" << Colour(palette, "parchment_dark")
            << "' stroke='" << Colour(palette, "gold_dark") << "' stroke-width='4' stroke-linejoin='round'/>\n";
    }
    for (const Polygon& river : world.rivers)
        svg << "<path d='" << PathData(river, false) << "' fill='none' stroke='" << Colour(palette, "steel")
            << "' stroke-width='7' stroke-linecap='round' stroke-linejoin='round'/>\n";
    svg << "</svg>\n";
    return svg.str();
}

// The box around the scaled points, widened by pad and rounded outwards to whole pixels, so that
// it can serve as a picture size and be stored as integers without loss. With x from 101 to 300,
// scale 0.5 and pad 4, left is floor(46.5) = 46 and right is 154. It needs at least one point, or
// the starting extremes would remain; ReadWorld demands three for an area.
Box Bounds(const Polygon& points, double scale, double pad)
{
    Box box{1e9, 1e9, -1e9, -1e9};
    for (const Point& p : points) {
        box.left = std::min(box.left, p.x * scale);
        box.top = std::min(box.top, p.y * scale);
        box.right = std::max(box.right, p.x * scale);
        box.bottom = std::max(box.bottom, p.y * scale);
    }
    return {std::floor(box.left - pad), std::floor(box.top - pad), std::ceil(box.right + pad),
            std::ceil(box.bottom + pad)};
}

// An area's picture at half scale, laid over the map at its box: a gold wash and border, brighter
// with a glow when selected.
std::string AreaSvg(const Polygon& area, const Box& box, bool selected, const CPalette& palette)
{
    // Moves the region into the picture's own coordinates. With a box left of 46, the map x of 101
    // becomes 50.5 - 46 = 4.5, which leaves the padding free for the border.
    Polygon local;
    for (const Point& p : area)
        local.push_back({p.x * 0.5 - box.left, p.y * 0.5 - box.top});
    std::ostringstream svg;
    svg << "<svg xmlns='http://www.w3.org/2000/svg' width='" << box.right - box.left << "' height='"
        << box.bottom - box.top << "'>\n";
    // The glow goes first so that the fill and the sharper border lie over it.
    if (selected)
        svg << "<path d='" << PathData(local, true) << "' fill='none' stroke='" << Colour(palette, "gold_light")
            << "' stroke-width='14' opacity='0.6' stroke-linejoin='round'/>\n";
    svg << "<path d='" << PathData(local, true) << "' fill='" << Colour(palette, selected ? "gold_light" : "gold")
        << "' fill-opacity='" << (selected ? 0.45 : 0.2) << "' stroke='"
        << Colour(palette, selected ? "gold" : "gold_dark") << "' stroke-width='" << (selected ? 4 : 2)
        << "' stroke-linejoin='round'/>\n</svg>\n";
    return svg.str();
}

// Even-odd test: counts the edges that a ray from the point towards larger x crosses, and an odd
// count means inside. For the square (0,0) to (10,10) and the point (5,5), only the edge at x = 10
// lies to the right, so the result is true.
bool Inside(const Polygon& polygon, double x, double y)
{
    bool inside = false;
    // Starting j at the last point includes the closing edge, so the polygon need not repeat its
    // first point.
    for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
        const Point& a = polygon[i];
        const Point& b = polygon[j];
        // Using > for both ends counts a corner lying exactly at y consistently between its two
        // edges. It also skips horizontal edges, so b.y - a.y is never zero in the division.
        if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x)
            inside = !inside;
    }
    return inside;
}

// Appends the value low byte first whatever the machine's byte order: 258 becomes 02 01 00 00. The
// unsigned cast gives negative values, such as the left of a box that overhangs the map, their
// two's complement bytes.
void PutInt32(std::string& bytes, int32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes.push_back(char((uint32_t(value) >> shift) & 0xFF));
}

bool WriteBytes(const std::string& path, const std::string& bytes)
{
    return WriteFileAtomically(path, bytes.data(), bytes.size());
}

// The half-scale mask: each block takes the area under its centre.
bool WriteMask(const World& world, const std::string& path)
{
    const int width = world.width / 2;
    const int height = world.height / 2;
    // Rounded up so that a partial block at the right or bottom edge still gets an entry: a
    // half-scale width of 1001 needs 126 columns.
    const int columns = (width + kCell - 1) / kCell;
    const int rows = (height + kCell - 1) / kCell;
    std::string bytes;
    PutInt32(bytes, width);
    PutInt32(bytes, height);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // The block's centre in half-scale pixels, doubled because the regions are kept at
            // full scale: column 0 gives 4 * 2 = 8 and column 1 gives 12 * 2 = 24.
            const double x = (column * kCell + kCell / 2.0) * 2;
            const double y = (row * kCell + kCell / 2.0) * 2;
            // Stays -1, stored as FF FF, where no area covers the centre.
            int16_t id = -1;
            for (const auto& [index, area] : world.areas) {
                // The search does not stop at the first hit, so where regions overlap the highest
                // index wins.
                if (Inside(area, x, y))
                    id = int16_t(index);
            }
            // Two bytes per block, low byte first as in PutInt32, row by row from the top.
            bytes.push_back(char(uint16_t(id) & 0xFF));
            bytes.push_back(char(uint16_t(id) >> 8));
        }
    }
    return WriteBytes(path, bytes);
}

bool WritePicture(const std::string& svg, double scale, const std::string& path, std::string& error)
{
    std::optional<CRenderedPicture> picture = RenderSvg(svg, scale, error);
    return picture && WritePngFile(path, picture->pixels, picture->width, picture->height);
}

// The areas' pictures and the rectangle table.
bool WriteAreas(const World& world, const CPalette& palette, const std::string& bundle, std::string& error)
{
    // Normal boxes take places 0 to 10 and selected ones 11 to 21, so area 3 is at 3 and 14. An
    // area missing from the description keeps its zero box, which holds the later ones in their
    // places.
    std::vector<Box> boxes(2 * kAreaCount);
    for (const auto& [index, area] : world.areas) {
        for (bool selected : {false, true}) {
            // The same box sizes the picture and goes into the table, so the two agree; a change
            // to the padding alters both.
            const Box box = Bounds(area, 0.5, selected ? kSelectedPad : kNormalPad);
            boxes[size_t(index + (selected ? kAreaCount : 0))] = box;
            const std::string name = "area_" + std::to_string(index) + (selected ? "sel" : "") + ".png";
            if (!WritePicture(AreaSvg(area, box, selected, palette), 1.0, bundle + "/" + name, error)) {
                error = name + ": " + error;
                return false;
            }
        }
    }
    // Two header integers and then 22 boxes of four integers each: 8 + 22 * 16 = 360 bytes.
    std::string bytes;
    PutInt32(bytes, 0);
    PutInt32(bytes, kAreaCount);
    for (const Box& box : boxes) {
        PutInt32(bytes, int32_t(box.left));
        PutInt32(bytes, int32_t(box.top));
        // Stored as width and height, not as the right and bottom edges that Box holds.
        PutInt32(bytes, int32_t(box.right - box.left));
        PutInt32(bytes, int32_t(box.bottom - box.top));
    }
    return WriteBytes(bundle + "/smaparea.bin", bytes) && WriteMask(world, bundle + "/smaparea.mask");
}

// Cuts the rendered map into strips with their insets; what lies beyond the map is sea.
bool WriteStrips(const CRenderedPicture& map, int scaleDivisor, uint32_t sea, const std::string& bundle)
{
    const int strip = kStripWidth / scaleDivisor;
    const int inset = kStripInset / scaleDivisor;
    const int width = strip + 2 * inset;
    for (int k = 0; k < kStripCount; ++k) {
        // Filled with sea first; the copy below overwrites only the columns that lie on the map,
        // so the insets at the map's outer edges stay plain sea.
        std::vector<uint32_t> pixels(size_t(width) * map.height, sea);
        for (int y = 0; y < map.height; ++y) {
            for (int x = 0; x < width; ++x) {
                // Map column shown at x. At full scale strip 0 shows columns -70 to 1901 and strip
                // 1 shows 1762 to 3733, so neighbours share 140 columns, twice the inset.
                const int source = k * strip - inset + x;
                if (source >= 0 && source < map.width)
                    pixels[size_t(y) * width + x] = map.pixels[size_t(y) * map.width + source];
            }
        }
        const std::string name = "smap" + std::to_string(k + 1) + (scaleDivisor == 2 ? "s" : "") + ".png";
        if (!WritePngFile(bundle + "/" + name, pixels, width, map.height))
            return false;
    }
    return true;
}

// Turns "#rrggbb" into a pixel with red in the lowest byte and full alpha on top: "#112233" gives
// 0xFF332211. The text must be '#' and six hex digits, since std::stoul throws when it finds no
// number.
uint32_t Rgba(const std::string& hex)
{
    const unsigned value = unsigned(std::stoul(hex.substr(1, 6), nullptr, 16));
    return (value >> 16 & 0xFF) | (value & 0xFF00) | (value & 0xFF) << 16 | 0xFF000000u;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4)
        return Fail("hexmarch_smaptool", "usage: hexmarch_smaptool <world.txt> <palette.txt> <bundle>");
    std::string error;
    const std::optional<World> world = ReadWorld(argv[1], error);
    if (!world)
        return Fail("hexmarch_smaptool", error);
    std::ifstream paletteFile(argv[2], std::ios::binary);
    const std::string paletteText((std::istreambuf_iterator<char>(paletteFile)), std::istreambuf_iterator<char>());
    const std::optional<CPalette> palette = ReadPalette(paletteText, error);
    if (!palette)
        return Fail(argv[2], error);
    const std::string bundle = argv[3];
    const std::string svg = WorldSvg(*world, *palette);
    // The same palette name as the background in WorldSvg, so the padding continues the map's sea
    // colour.
    const uint32_t sea = Rgba(Colour(*palette, "navy"));
    // The drawing is rendered anew for each scale rather than shrunk from the large picture, and
    // the divisor also selects the "s" file names in WriteStrips.
    for (int divisor : {1, 2}) {
        std::optional<CRenderedPicture> map = RenderSvg(svg, 1.0 / divisor, error);
        if (!map)
            return Fail(argv[1], error);
        if (!WriteStrips(*map, divisor, sea, bundle))
            return Fail(bundle, "the map strips cannot be written");
    }
    // WriteAreas sets error when a picture fails but not when the table or mask cannot be written,
    // hence the general message for an empty one.
    if (!WriteAreas(*world, *palette, bundle, error))
        return Fail(bundle, error.empty() ? "the area table cannot be written" : error);
    return 0;
}
