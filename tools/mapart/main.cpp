// Draws the background of every battle map named by the map settings:
//
//   hexmarch_mapart <def_map.xml> <map source folder> <bundle>
//
// For each <map id file="map/<name>.map" w h>, the description <folder>/<name>.txt is painted under
// every cell of its grid and written as bundle/map<id>.bin (the tile values),
// bundle/map/map<id>_<page>.png (the land tiles) and bundle/map<id>_mask.png (the country wash's
// texture, of the shape w x h); and painted again at double resolution as bundle/map<id>_hd.bin
// with its pages bundle/map/map<id>_<page>@2x.png, for screens of content scale 2. Any fault ends
// the tool with "file: reason" and status 1.

#include "framework/mapview/layers/BackgroundFile.h"
#include "tools/elementtool/AtlasWriter.h"
#include "tools/mapart/MapPainter.h"
#include "tools/maptool/MapDescription.h"
#include "utility/RapidXml.h"
#include "utility/rkFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr int kMaskWidth = 512;

int Fail(const std::string& where, const std::string& reason)
{
    std::fprintf(stderr, "%s: %s\n", where.c_str(), reason.c_str());
    return 1;
}

// The tile values as <name><binSuffix>.bin and the pages as map/<name>_<page><pageSuffix>.png.
int WriteBackground(const CMapPainter& painter, const fs::path& bundle, const std::string& name,
                    const std::string& binSuffix, const std::string& pageSuffix)
{
    CBackgroundFile background;
    background.width = painter.GetWidth();
    background.height = painter.GetHeight();
    background.tiles = painter.GetTiles();
    const std::vector<uint8_t> bytes = background.Serialize();
    const fs::path file = bundle / (name + binSuffix + ".bin");
    if (!WriteFileAtomically(file.string(), bytes.data(), bytes.size()))
        return Fail(file.string(), "cannot be written");
    for (int page = 0; page < painter.GetPageCount(); ++page) {
        const fs::path picture = bundle / "map" / (name + "_" + std::to_string(page + 1) + pageSuffix + ".png");
        if (!WritePngFile(picture.string(), painter.MakePage(page), painter.GetPageSide(), painter.GetPageSide()))
            return Fail(picture.string(), "cannot be written");
    }
    return 0;
}

int PaintMap(int id, const fs::path& source, int width, int height, const fs::path& bundle)
{
    std::ifstream input(source, std::ios::binary);
    if (!input)
        return Fail(source.string(), "cannot be read");
    const std::string text((std::istreambuf_iterator<char>(input)), std::istreambuf_iterator<char>());
    const std::optional<CMapFile> map = CMapDescription::Parse(text, source.string());
    if (!map)
        return Fail(source.string(), "is not a map description");
    const std::string name = "map" + std::to_string(id);
    fs::create_directories(bundle / "map");
    if (const int failed = WriteBackground(CMapPainter(*map), bundle, name, "", ""))
        return failed;
    if (const int failed = WriteBackground(CMapPainter(*map, 2), bundle, name, "_hd", "@2x"))
        return failed;
    const int maskHeight = std::max(1, kMaskWidth * height / width);
    const fs::path mask = bundle / (name + "_mask.png");
    if (!WritePngFile(mask.string(), CMapPainter::MakeMask(kMaskWidth, maskHeight), kMaskWidth, maskHeight))
        return Fail(mask.string(), "cannot be written");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <def_map.xml> <map source folder> <bundle>\n", argv[0]);
        return 2;
    }
    CXmlDocument settings;
    if (!settings.Load(argv[1]))
        return Fail(argv[1], "cannot be read");
    const CXmlNode root = settings.FirstChild("maps");
    if (root.IsNull())
        return Fail(argv[1], "has no \"maps\"");
    for (CXmlNode node = settings.FirstChild(root, "map"); !node.IsNull(); node = settings.NextElement(node)) {
        const std::string file = node.GetString("file", "");
        const int id = node.GetInt("id", 0);
        const int width = node.GetInt("w", 0);
        const int height = node.GetInt("h", 0);
        if (id <= 0 || width <= 0 || height <= 0 || file.empty())
            return Fail(argv[1], "map \"" + file + "\" needs an id, a width and a height");
        const fs::path source = fs::path(argv[2]) / (fs::path(file).stem().string() + ".txt");
        if (const int failed = PaintMap(id, source, width, height, argv[3]))
            return failed;
    }
    return 0;
}
