// Builds the GUI's pictures and layout file from their readable sources.
//
//   hexmarch_uitool pictures <ui source folder> <bundle>
//     palette.txt     the style's colours; an SVG writes "{name}" for one
//     *.svg           one picture each, packed into the atlas "ui" (tablets and retina screens) and,
//                     at half size, "ui_sd" (phones), named by file: "btn_close.svg" is
//                     "btn_close.png"; bundle/image_resource.xml lists both; the shape set
//                     bundle/uishape.shp/.xml holds each picture's hit-test mask by the same name
//     aliases.txt     "alias picture" lines: more names for a picture of the folder
//     texture/*.svg   whole textures, written as bundle/image/<name>.png, and texture/<folder>/*.svg
//                     as bundle/image/<folder>/<name>.png
//   hexmarch_uitool atlas <source folder> <palette.txt> <bundle> <atlas name> <scale>
//     *.svg           one picture each, rendered at the scale into bundle/<atlas name>.png and
//                     .xml; an SVG's root attribute data-anchor="x,y" (in its own units) is the
//                     point that lands on the draw position, the centre when it has none
//     aliases.txt     "alias picture" lines: more names for a picture of the folder
//     texture/*.svg   whole textures at their own size, written as bundle/<name>.png
//   hexmarch_uitool labels <source folder> <palette.txt> <bundle> <name>
//     *.svg           as "atlas" at scale 1 into bundle/<name>.png and .xml, and the element
//                     library bundle/<name>.bin with one picture element per SVG, named by file
//   hexmarch_uitool layout <bundle> <string table> <screen ids> <source.xml>...
//     checks the layout sources against the toolkit, the catalogue, the texts and the ids each
//     screen looks up, then merges them into bundle/layout.xml
//
// Any fault ends the tool with "file: reason" (or "file:line: reason") and status 1.

#include "gui/layout/ControlFactory.h"
#include "gui/layout/LayoutCheck.h"
#include "element/rkElementData.h"
#include "tools/elementtool/AtlasWriter.h"
#include "tools/elementtool/ElementLibraryWriter.h"
#include "tools/uitool/ShapeSet.h"
#include "tools/uitool/SvgPicture.h"
#include "platform/linux/files/rkFileUtilsLinux.h"
#include "utility/StringTable.h"
#include "utility/rkFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr double kPhoneScale = 0.5;

std::optional<std::string> ReadText(const fs::path& path)
{
    std::ifstream input(path, std::ios::binary);
    if (!input)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(input), std::istreambuf_iterator<char>());
}

int Fail(const std::string& where, const std::string& reason)
{
    std::fprintf(stderr, "%s: %s\n", where.c_str(), reason.c_str());
    return 1;
}

std::vector<fs::path> SvgFiles(const fs::path& folder)
{
    std::vector<fs::path> files;
    if (fs::is_directory(folder)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            if (entry.is_regular_file() && entry.path().extension() == ".svg")
                files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

bool WriteText(const fs::path& path, const std::string& text)
{
    return WriteFileAtomically(path.string(), text.data(), text.size());
}

// The style's colours; nothing, with the fault said, when the file cannot be read or parsed.
std::optional<CPalette> LoadPalette(const fs::path& paletteFile)
{
    const std::optional<std::string> paletteText = ReadText(paletteFile);
    if (!paletteText) {
        Fail(paletteFile.string(), "cannot be read");
        return std::nullopt;
    }
    std::string error;
    std::optional<CPalette> palette = ReadPalette(*paletteText, error);
    if (!palette)
        Fail(paletteFile.string(), error);
    return palette;
}

// Each source rendered at each scale; the first fault stops with its file.
struct CRenderedSources {
    std::vector<std::pair<fs::path, CRenderedPicture>> pictures;
    std::string failedFile;
    std::string error;
};

CRenderedSources RenderAll(const std::vector<fs::path>& files, const CPalette& palette, double scale)
{
    CRenderedSources result;
    for (const fs::path& file : files) {
        const std::optional<std::string> source = ReadText(file);
        std::optional<std::string> svg = source ? ApplyPalette(*source, palette, result.error) : std::nullopt;
        std::optional<CRenderedPicture> picture = svg ? RenderSvg(*svg, scale, result.error) : std::nullopt;
        if (!source)
            result.error = "cannot be read";
        if (!picture) {
            result.failedFile = file.string();
            return result;
        }
        result.pictures.emplace_back(file, std::move(*picture));
    }
    return result;
}

// The alias lines of the folder: each gives a picture one more name in the atlas description.
bool AddAliases(const fs::path& aliasFile, const fs::path& atlasFile)
{
    const std::optional<std::string> aliases = ReadText(aliasFile);
    if (!aliases)
        return true;
    std::optional<std::string> xml = ReadText(atlasFile);
    if (!xml)
        return false;
    std::istringstream lines(*aliases);
    std::string line;
    std::string added;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string alias;
        std::string picture;
        if (!(words >> alias >> picture) || alias[0] == '#')
            continue;
        // The atlas reader keeps the last entry of a name, so an alias would hide a drawing.
        if (xml->find("<Image name=\"" + alias + ".png\"") != std::string::npos) {
            std::fprintf(stderr, "%s: \"%s\" is the name of a picture of the folder\n", aliasFile.string().c_str(),
                         alias.c_str());
            return false;
        }
        const std::string::size_type at = xml->find("<Image name=\"" + picture + ".png\"");
        if (at == std::string::npos) {
            std::fprintf(stderr, "%s: \"%s\" names no picture\n", aliasFile.string().c_str(), picture.c_str());
            return false;
        }
        const std::string entry = xml->substr(at, xml->find('\n', at) - at);
        added += "  <Image name=\"" + alias + ".png\"" + entry.substr(entry.find('"', 13) + 1) + "\n";
    }
    xml->insert(xml->rfind("</Images>"), added);
    return WriteText(atlasFile, *xml);
}

int BuildPictures(const fs::path& sources, const fs::path& bundle)
{
    const fs::path paletteFile = sources / "palette.txt";
    const std::optional<CPalette> palette = LoadPalette(paletteFile);
    if (!palette)
        return 1;

    fs::create_directories(bundle / "image");
    const std::pair<const char*, double> atlases[] = {{"ui", 1.0}, {"ui_sd", kPhoneScale}};
    for (const auto& [name, scale] : atlases) {
        CRenderedSources rendered = RenderAll(SvgFiles(sources), *palette, scale);
        if (!rendered.failedFile.empty())
            return Fail(rendered.failedFile, rendered.error);
        std::vector<CAtlasImage> images;
        for (auto& [file, picture] : rendered.pictures)
            images.push_back({file.stem().string(), CImageCanvas(picture.width, picture.height, picture.pixels)});
        if (!CAtlasWriter(images).Write((bundle / "image").string(), name))
            return Fail((bundle / "image" / name).string(), "cannot be written");
        if (!AddAliases(sources / "aliases.txt", bundle / "image" / (std::string(name) + ".xml")))
            return Fail((bundle / "image" / (std::string(name) + ".xml")).string(), "the aliases cannot be added");
        // The masks are in design units: the full-size pictures.
        if (scale != 1.0)
            continue;
        std::vector<std::pair<std::string, CShapeMask>> masks;
        for (const auto& [file, picture] : rendered.pictures)
            masks.emplace_back(file.stem().string() + ".png", MakeShapeMask(picture));
        if (!WriteShapeSet(bundle.string(), "uishape", masks))
            return Fail((bundle / "uishape").string(), "cannot be written");
    }

    // The textures, then those of each folder of texture/ into the same folder under image/.
    std::vector<fs::path> textureFolders{sources / "texture"};
    if (fs::is_directory(sources / "texture"))
        for (const fs::directory_entry& entry : fs::directory_iterator(sources / "texture"))
            if (entry.is_directory())
                textureFolders.push_back(entry.path());
    std::sort(textureFolders.begin() + 1, textureFolders.end());
    for (const fs::path& folder : textureFolders) {
        CRenderedSources textures = RenderAll(SvgFiles(folder), *palette, 1.0);
        if (!textures.failedFile.empty())
            return Fail(textures.failedFile, textures.error);
        const fs::path target = bundle / "image" / fs::relative(folder, sources / "texture");
        fs::create_directories(target);
        for (const auto& [file, picture] : textures.pictures) {
            const fs::path output = target / (file.stem().string() + ".png");
            if (!WritePngFile(output.string(), picture.pixels, picture.width, picture.height))
                return Fail(output.string(), "cannot be written");
        }
    }

    const std::string catalogue = "<ImageResource>\n"
                                  "  <HD><F name=\"ui.xml\"/></HD>\n"
                                  "  <SD><F name=\"ui_sd.xml\"/></SD>\n"
                                  "</ImageResource>\n";
    if (!WriteText(bundle / "image_resource.xml", catalogue))
        return Fail((bundle / "image_resource.xml").string(), "cannot be written");
    return 0;
}

// The anchor an SVG names in its root's data-anchor="x,y", or its centre.
std::pair<double, double> ReadAnchor(const std::string& svg, const CRenderedPicture& picture, double scale)
{
    const std::string key = "data-anchor=\"";
    const std::string::size_type at = svg.find(key);
    double x = picture.width / scale / 2;
    double y = picture.height / scale / 2;
    if (at != std::string::npos)
        std::sscanf(svg.c_str() + at + key.size(), "%lf,%lf", &x, &y);
    return {x * scale, y * scale};
}

int BuildAtlas(const fs::path& sources, const fs::path& paletteFile, const fs::path& bundle, const std::string& name,
               double scale)
{
    const std::optional<CPalette> palette = LoadPalette(paletteFile);
    if (!palette)
        return 1;
    const std::vector<fs::path> files = SvgFiles(sources);
    CRenderedSources rendered = RenderAll(files, *palette, scale);
    if (!rendered.failedFile.empty())
        return Fail(rendered.failedFile, rendered.error);
    std::vector<CAtlasImage> images;
    for (auto& [file, picture] : rendered.pictures) {
        const auto [refX, refY] = ReadAnchor(*ReadText(file), picture, scale);
        images.push_back({file.stem().string(), CImageCanvas(picture.width, picture.height, picture.pixels),
                          static_cast<float>(refX), static_cast<float>(refY)});
    }
    fs::create_directories(bundle);
    if (!CAtlasWriter(images).Write(bundle.string(), name))
        return Fail((bundle / name).string(), "cannot be written");
    if (!AddAliases(sources / "aliases.txt", bundle / (name + ".xml")))
        return Fail((bundle / (name + ".xml")).string(), "the aliases cannot be added");

    CRenderedSources textures = RenderAll(SvgFiles(sources / "texture"), *palette, 1.0);
    if (!textures.failedFile.empty())
        return Fail(textures.failedFile, textures.error);
    for (const auto& [file, picture] : textures.pictures) {
        const fs::path output = bundle / (file.stem().string() + ".png");
        if (!WritePngFile(output.string(), picture.pixels, picture.width, picture.height))
            return Fail(output.string(), "cannot be written");
    }
    return 0;
}

// The atlas of the folder's pictures and a library whose elements are those pictures, so that a
// layout can place each picture by its file name.
int BuildLabels(const fs::path& sources, const fs::path& paletteFile, const fs::path& bundle, const std::string& name)
{
    if (const int status = BuildAtlas(sources, paletteFile, bundle, name, 1.0); status != 0)
        return status;
    CLibrarySource library;
    for (const fs::path& file : SvgFiles(sources)) {
        CLibraryItem item;
        item.name = file.stem().string();
        item.image = true;
        library.items.push_back(std::move(item));
    }
    const std::vector<uint8_t> bytes = WriteElementLibrary(library, rkElementData::kLastVersion);
    const fs::path output = bundle / (name + ".bin");
    rkElementData check;
    if (!check.Parse(bytes.data(), bytes.size(), output.string()))
        return Fail(output.string(), "is not a library the game reads");
    if (!WriteFileAtomically(output.string(), bytes.data(), bytes.size()))
        return Fail(output.string(), "cannot be written");
    return 0;
}

// The children of each source's "Layouts", in the order of the sources.
std::string MergeLayouts(const std::vector<CLayoutSource>& sources)
{
    std::string merged = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Layouts>\n";
    for (const CLayoutSource& source : sources) {
        const std::string::size_type open = source.text.find("<Layouts");
        const std::string::size_type start = source.text.find('>', open) + 1;
        const std::string::size_type end = source.text.rfind("</Layouts>");
        merged += "<!-- " + fs::path(source.file).filename().string() + " -->\n";
        if (end != std::string::npos && end > start)
            merged += source.text.substr(start, end - start) + "\n";
    }
    return merged + "</Layouts>\n";
}

int BuildLayout(const fs::path& bundle, const fs::path& stringTable, const fs::path& screenIdsFile,
                const std::vector<fs::path>& files)
{
    std::vector<std::string> errors;
    // The table is read as the game reads it, from a folder of resources.
    const std::string tableFolder = stringTable.parent_path().string();
    rkFileUtils::SetInstance(std::make_unique<rkFileUtilsLinux>(GameFolders{tableFolder, tableFolder}));
    CStringTable texts;
    if (!texts.Load(stringTable.filename().string().c_str(), true))
        return Fail(stringTable.string(), "cannot be read");
    const std::optional<std::string> idsText = ReadText(screenIdsFile);
    if (!idsText)
        return Fail(screenIdsFile.string(), "cannot be read");
    auto screenIds = CLayoutCheck::ReadScreenIds(screenIdsFile.string(), *idsText, errors);
    const fs::path imageList = bundle / "image" / "ui.xml";
    const std::optional<std::string> images = ReadText(imageList);
    if (!images)
        return Fail(imageList.string(), "cannot be read: build the pictures first");

    std::vector<CLayoutSource> sources;
    for (const fs::path& file : files) {
        const std::optional<std::string> text = ReadText(file);
        if (!text)
            return Fail(file.string(), "cannot be read");
        sources.push_back({file.string(), *text});
    }
    CControlFactory factory;
    const CLayoutCheck check(factory, CLayoutCheck::ReadImageNames(*images), texts, std::move(screenIds));
    for (const std::string& error : check.Check(sources))
        errors.push_back(error);
    if (!errors.empty()) {
        for (const std::string& error : errors)
            std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    if (!WriteText(bundle / "layout.xml", MergeLayouts(sources)))
        return Fail((bundle / "layout.xml").string(), "cannot be written");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 3 && args[0] == "pictures")
        return BuildPictures(args[1], args[2]);
    if (args.size() == 6 && args[0] == "atlas")
        return BuildAtlas(args[1], args[2], args[3], args[4], std::atof(args[5].c_str()));
    if (args.size() == 5 && args[0] == "labels")
        return BuildLabels(args[1], args[2], args[3], args[4]);
    if (args.size() >= 5 && args[0] == "layout")
        return BuildLayout(args[1], args[2], args[3], std::vector<fs::path>(args.begin() + 4, args.end()));
    std::fprintf(stderr, "usage: hexmarch_uitool pictures <ui sources> <bundle>\n"
                         "       hexmarch_uitool atlas <sources> <palette> <bundle> <name> <scale>\n"
                         "       hexmarch_uitool labels <sources> <palette> <bundle> <name>\n"
                         "       hexmarch_uitool layout <bundle> <string table> <screen ids> <source.xml>...\n");
    return 2;
}
