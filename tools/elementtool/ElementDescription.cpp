/*
 * Turns the text into atlas pictures and element libraries in two passes. Run splits each line
 * into words, and Line sends them on by the open section: shapes are drawn straight onto the open
 * picture, while timeline lines build pending records whose children still name their item. After
 * the last line Resolve replaces those names by indices, so a timeline may place another one
 * described further down. A step that fails logs through Fail and returns false, which ends the
 * parse.
 */
#include "tools/elementtool/ElementDescription.h"

#include "utility/Log.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <numbers>
#include <sstream>

namespace {

// Tests a token without logging, so that Place can look ahead for an optional number. The whole
// token must be used up: "2x" is no number.
bool IsNumber(const std::string& token)
{
    char* end = nullptr;
    std::strtof(token.c_str(), &end);
    return !token.empty() && *end == '\0';
}

// A placed child whose item is known by name only. child.item stays 0 until Resolve, since the
// indices depend on all timelines of the library.
struct PendingChild {
    std::string item;
    CLibraryChild child;
};

struct PendingKeyFrame {
    uint16_t startFrame = 0;
    std::vector<PendingChild> children;
};

struct PendingTimeline {
    std::string name;
    uint32_t length = 1;
    // One inner list per layer, holding its key frames by rising start frame, the first at 0.
    std::vector<std::vector<PendingKeyFrame>> layers;
};

struct PendingLibrary {
    std::string name;
    std::vector<PendingTimeline> timelines;
};

// Holds the state of a single parse. Resolve moves the pictures out, so an instance serves one
// text.
class Parser {
public:
    explicit Parser(const std::string& name) : m_name(name) {}

    std::optional<CElementDescription> Run(const std::string& text);

private:
    // Returns false so that a caller can log and leave with one return statement.
    bool Fail(const std::string& message)
    {
        LogError("%s:%d: %s", m_name.c_str(), m_line, message.c_str());
        return false;
    }
    bool Number(const std::string& token, float& value)
    {
        char* end = nullptr;
        value = std::strtof(token.c_str(), &end);
        // strtof also accepts "inf" and "nan", which would spread through matrices and shapes; the
        // finite test keeps them out.
        if (token.empty() || *end != '\0' || !std::isfinite(value))
            return Fail("\"" + token + "\" is not a number");
        return true;
    }
    bool Whole(const std::string& token, uint32_t max, uint32_t& value)
    {
        char* end = nullptr;
        const unsigned long parsed = std::strtoul(token.c_str(), &end, 10);
        // strtoul takes a minus sign and wraps the value around, so the sign is tested by itself.
        // A number too large for it comes back as the greatest unsigned long, which is above the
        // limits used here.
        if (token.empty() || *end != '\0' || token[0] == '-' || parsed > max)
            return Fail("\"" + token + "\" is not a whole number up to " + std::to_string(max));
        value = static_cast<uint32_t>(parsed);
        return true;
    }
    bool Color(const std::string& token, uint32_t& color);
    bool Numbers(const std::vector<std::string>& words, size_t first, size_t count, float* values);

    bool Line(const std::vector<std::string>& words);
    bool Shape(const std::vector<std::string>& words);
    bool TimelineLine(const std::vector<std::string>& words);
    bool Place(const std::vector<std::string>& words);
    bool Resolve(CElementDescription& description);

    std::string m_name;
    int m_line = 0;
    float m_framesPerSecond = 16;
    std::string m_atlas;
    std::vector<CAtlasImage> m_images;
    std::vector<PendingLibrary> m_libraries;
    CAtlasImage* m_image = nullptr;       // open image section
    PendingTimeline* m_timeline = nullptr; // open timeline section
};

bool Parser::Color(const std::string& token, uint32_t& color)
{
    if ((token.size() != 7 && token.size() != 9) || token[0] != '#' ||
        token.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
        return Fail("\"" + token + "\" is not a colour #RRGGBB or #RRGGBBAA");
    const uint32_t value = static_cast<uint32_t>(std::strtoul(token.c_str() + 1, nullptr, 16));
    // Six digits get an opaque alpha appended. "#FF8000" becomes 0xFF8000FF here, and the swap
    // below packs it as 0xFF0080FF.
    const uint32_t rgba = token.size() == 7 ? (value << 8 | 0xFF) : value;
    // Packed colours keep red in the lowest byte.
    color = (rgba >> 24 & 0xFF) | (rgba >> 16 & 0xFF) << 8 | (rgba >> 8 & 0xFF) << 16 | (rgba & 0xFF) << 24;
    return true;
}

// Reads count numbers from words[first] on into values, which must have room for them. Surplus
// words are not noticed here, so callers check the exact word count themselves.
bool Parser::Numbers(const std::vector<std::string>& words, size_t first, size_t count, float* values)
{
    if (words.size() < first + count)
        return Fail("\"" + words[0] + "\" needs " + std::to_string(count) + " numbers");
    for (size_t i = 0; i < count; ++i)
        if (!Number(words[first + i], values[i]))
            return false;
    return true;
}

std::optional<CElementDescription> Parser::Run(const std::string& text)
{
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        ++m_line;
        // Comments take whole lines: inside a line '#' begins a colour.
        if (const size_t first = line.find_first_not_of(" \t"); first != std::string::npos && line[first] == '#')
            continue;
        // Splitting at white space also drops a carriage return at the end, so text with Windows
        // line ends reads the same.
        std::istringstream wordStream(line);
        std::vector<std::string> words;
        for (std::string word; wordStream >> word;)
            words.push_back(word);
        if (!words.empty() && !Line(words))
            return std::nullopt;
    }
    // Checked before Resolve, because the test for layers without key frames runs only when a
    // timeline is closed.
    if (m_image || m_timeline) {
        Fail("the last section has no \"end\"");
        return std::nullopt;
    }
    CElementDescription description;
    if (!Resolve(description))
        return std::nullopt;
    return description;
}

// An open section takes the line before any top-level keyword is tried, so sections cannot nest.
// At most one of m_image and m_timeline is set at a time.
bool Parser::Line(const std::vector<std::string>& words)
{
    const std::string& keyword = words[0];
    if (m_image) {
        if (keyword == "end") {
            m_image = nullptr;
            return true;
        }
        return Shape(words);
    }
    if (m_timeline) {
        if (keyword == "end") {
            // A layer can be judged only at "end", when no more keys can follow. A timeline with
            // no layers at all passes.
            for (const auto& layer : m_timeline->layers)
                if (layer.empty())
                    return Fail("timeline \"" + m_timeline->name + "\" has a layer without key frames");
            m_timeline = nullptr;
            return true;
        }
        return TimelineLine(words);
    }
    // The rate is applied in Resolve, so the last "fps" line counts for all libraries, even those
    // begun before it.
    if (keyword == "fps" && words.size() == 2)
        return Number(words[1], m_framesPerSecond) &&
               (m_framesPerSecond > 0 || Fail("the frame rate must be above 0"));
    if (keyword == "atlas" && words.size() == 2) {
        m_atlas = words[1];
        return true;
    }
    if (keyword == "image" && (words.size() == 4 || (words.size() == 7 && words[4] == "ref"))) {
        uint32_t w = 0, h = 0;
        if (!Whole(words[2], 2048, w) || !Whole(words[3], 2048, h))
            return false;
        if (w == 0 || h == 0)
            return Fail("image \"" + words[1] + "\" is empty");
        for (const CAtlasImage& image : m_images)
            if (image.name == words[1])
                return Fail("image \"" + words[1] + "\" is described twice");
        float ref[2] = {0, 0};
        if (words.size() == 7 && !Numbers(words, 5, 2, ref))
            return false;
        m_images.push_back({words[1], CImageCanvas(static_cast<int>(w), static_cast<int>(h)), ref[0], ref[1]});
        // The pointer into the vector holds while the section is open, because pictures are added
        // only when no section is.
        m_image = &m_images.back();
        return true;
    }
    if (keyword == "library" && words.size() == 2) {
        m_libraries.push_back({words[1], {}});
        return true;
    }
    if (keyword == "timeline" && words.size() == 3) {
        // The first timeline without a library opens one under the atlas's name, so the "atlas"
        // line has to come before it. Later timelines join that library until a "library" line
        // starts another.
        if (m_libraries.empty()) {
            if (m_atlas.empty())
                return Fail("a timeline before any \"atlas\" or \"library\" line");
            m_libraries.push_back({m_atlas, {}});
        }
        PendingTimeline timeline;
        timeline.name = words[1];
        if (!Whole(words[2], 0x7FFFFFFF, timeline.length))
            return false;
        if (timeline.length == 0)
            return Fail("timeline \"" + words[1] + "\" has no frames");
        // Names must be unique within one library because Resolve looks timelines up by name;
        // another library may use the same name again.
        for (const PendingTimeline& other : m_libraries.back().timelines)
            if (other.name == timeline.name)
                return Fail("timeline \"" + words[1] + "\" is described twice");
        m_libraries.back().timelines.push_back(std::move(timeline));
        // Neither the libraries nor their timelines grow while this section is open, so the
        // pointer stays valid until "end".
        m_timeline = &m_libraries.back().timelines.back();
        return true;
    }
    return Fail("\"" + keyword + "\" is not understood here");
}

bool Parser::Shape(const std::vector<std::string>& words)
{
    const std::string& keyword = words[0];
    CImageCanvas& canvas = m_image->canvas;
    uint32_t color = 0;
    // The colour is the last word in each of the forms below, so it can be read before the form is
    // known.
    if (!Color(words.back(), color))
        return false;
    float v[6];
    if (keyword == "rect" && words.size() == 6 && Numbers(words, 1, 4, v)) {
        canvas.FillRect(v[0], v[1], v[2], v[3], color);
        return true;
    }
    if (keyword == "ellipse" && words.size() == 6 && Numbers(words, 1, 4, v)) {
        canvas.FillEllipse(v[0], v[1], v[2], v[3], color);
        return true;
    }
    if (keyword == "ring" && words.size() == 7 && Numbers(words, 1, 5, v)) {
        canvas.FillRing(v[0], v[1], v[2], v[3], v[4], color);
        return true;
    }
    // The keyword, the coordinate pairs and the colour make an even count, and three corners are
    // the least: 1 + 6 + 1 = 8 words.
    if (keyword == "poly" && words.size() >= 8 && words.size() % 2 == 0) {
        std::vector<float> points(words.size() - 2);
        if (!Numbers(words, 1, points.size(), points.data()))
            return false;
        canvas.FillPolygon(points, color);
        return true;
    }
    return Fail("\"" + keyword + "\" is not a shape line of this form");
}

bool Parser::TimelineLine(const std::vector<std::string>& words)
{
    const std::string& keyword = words[0];
    if (keyword == "layer" && words.size() == 1) {
        m_timeline->layers.emplace_back();
        return true;
    }
    if (keyword == "key" && words.size() == 2) {
        if (m_timeline->layers.empty())
            return Fail("\"key\" before any \"layer\"");
        uint32_t start = 0;
        // The limit is the range of the 16-bit start frame, so the cast below loses nothing.
        if (!Whole(words[1], 0xFFFF, start))
            return false;
        auto& keyFrames = m_timeline->layers.back();
        // Equal starts are refused too. With the first key at 0, each frame from 0 on has exactly
        // one latest key frame in the layer.
        if (!keyFrames.empty() && start <= keyFrames.back().startFrame)
            return Fail("key frames of a layer must start at rising frames");
        if (keyFrames.empty() && start != 0)
            return Fail("the first key frame of a layer starts at frame 0");
        keyFrames.push_back({static_cast<uint16_t>(start), {}});
        return true;
    }
    if (keyword == "place")
        return Place(words);
    return Fail("\"" + keyword + "\" is not understood in a timeline");
}

bool Parser::Place(const std::vector<std::string>& words)
{
    // Both tests are needed: the child is appended to the last key frame of the last layer, and
    // back() on an empty list is undefined.
    if (m_timeline->layers.empty() || m_timeline->layers.back().empty())
        return Fail("\"place\" before any \"key\"");
    if (words.size() < 2)
        return Fail("\"place\" needs an item");
    PendingChild pending{words[1], {}};
    CLibraryChild& child = pending.child;
    float x = 0, y = 0, sx = 1, sy = 1, degrees = 0;
    // Options may come in any order, and a repeated one overrides the earlier value. Each branch
    // moves i past its own arguments; an option with too few words left falls through to the error
    // at the end.
    for (size_t i = 2; i < words.size();) {
        const std::string& option = words[i];
        const size_t left = words.size() - i - 1;
        if (option == "at" && left >= 2) {
            if (!Number(words[i + 1], x) || !Number(words[i + 2], y))
                return false;
            i += 3;
        } else if (option == "scale" && left >= 1) {
            if (!Number(words[i + 1], sx))
                return false;
            // One factor serves both axes unless a second number follows: "scale 2 rotate 90"
            // gives 2 and 2, "scale 2 3" gives 2 and 3.
            sy = sx;
            i += 2;
            if (i < words.size() && IsNumber(words[i]))
                Number(words[i++], sy);
        } else if (option == "rotate" && left >= 1) {
            if (!Number(words[i + 1], degrees))
                return false;
            i += 2;
        } else if (option == "color" && left >= 1) {
            if (!Color(words[i + 1], child.color))
                return false;
            // The alpha is kept apart from the colour for the format version that stores no
            // colour. It is the top byte of the packed word: 0x80 gives 128 / 255, about 0.5.
            child.alpha = static_cast<float>(child.color >> 24) / 255.0f;
            i += 2;
        } else if (option == "start" && left >= 1) {
            if (!Whole(words[i + 1], 0x7FFFFFFF, child.startFrame))
                return false;
            i += 2;
        } else if (option == "loop" && left >= 1) {
            const std::string& mode = words[i + 1];
            if (mode == "repeat")
                child.loopMode = 0;
            else if (mode == "once")
                child.loopMode = 1;
            else if (mode == "static")
                child.loopMode = 2;
            else
                return Fail("loop mode \"" + mode + "\" is not repeat, once or static");
            i += 2;
        } else {
            return Fail("\"" + option + "\" is not a placement option here");
        }
    }
    // Scale, then turn, then move: the child's x axis becomes (a, b), its y axis (c, d).
    const float angle = degrees * std::numbers::pi_v<float> / 180;
    const float cosine = std::cos(angle), sine = std::sin(angle);
    // For "scale 2 3 rotate 90" the cosine is about 0 and the sine 1, so the x axis becomes (0, 2)
    // and the y axis (-3, 0). The offset is neither scaled nor turned.
    child.matrix = {sx * cosine, sx * sine, -sy * sine, sy * cosine, x, y};
    m_timeline->layers.back().back().children.push_back(std::move(pending));
    return true;
}

bool Parser::Resolve(CElementDescription& description)
{
    m_line = 0;
    std::map<std::string, size_t> imageIndex;
    for (size_t i = 0; i < m_images.size(); ++i)
        imageIndex[m_images[i].name] = i;
    for (PendingLibrary& pending : m_libraries) {
        CLibrarySource library;
        library.framesPerSecond = m_framesPerSecond;
        std::map<std::string, uint32_t> itemIndex;
        // Timelines are numbered before any image, in file order, to match their places in
        // library.items. The right side of the assignment is evaluated first, so size() does not
        // yet count the new name: the first gets 0, the next 1.
        for (const PendingTimeline& timeline : pending.timelines)
            itemIndex[timeline.name] = static_cast<uint32_t>(itemIndex.size());
        std::vector<std::string> usedImages;
        // Finds an item's index, giving an image the next free one when it is first placed. With
        // two timelines, the first image placed gets 2 and a different one 3; placing the first
        // again gives 2. A timeline hides an image of the same name.
        auto lookUp = [&](const std::string& item, uint32_t& index) {
            auto found = itemIndex.find(item);
            if (found != itemIndex.end()) {
                index = found->second;
                return true;
            }
            if (!imageIndex.count(item))
                return Fail("library \"" + pending.name + "\" places \"" + item + "\", which is no image or timeline");
            index = static_cast<uint32_t>(itemIndex.size());
            itemIndex[item] = index;
            usedImages.push_back(item);
            return true;
        };
        for (const PendingTimeline& timeline : pending.timelines) {
            CLibraryItem item;
            item.name = timeline.name;
            item.length = timeline.length;
            for (const auto& keyFrames : timeline.layers) {
                CLibraryLayer layer;
                for (const PendingKeyFrame& keyFrame : keyFrames) {
                    CLibraryKeyFrame written{keyFrame.startFrame, {}};
                    for (const PendingChild& child : keyFrame.children) {
                        CLibraryChild resolved = child.child;
                        if (!lookUp(child.item, resolved.item))
                            return false;
                        written.children.push_back(resolved);
                    }
                    layer.keyFrames.push_back(std::move(written));
                }
                item.layers.push_back(std::move(layer));
            }
            library.items.push_back(std::move(item));
        }
        // usedImages grew in step with the indices handed out, so appending in this order puts
        // each image at the index its children hold. Images that the library never places are left
        // out.
        for (const std::string& image : usedImages) {
            CLibraryItem item;
            item.name = image;
            item.image = true;
            library.items.push_back(std::move(item));
        }
        description.libraries.emplace_back(pending.name, std::move(library));
    }
    // Tested only now because the "atlas" line may come after the images.
    if (!m_images.empty() && m_atlas.empty())
        return Fail("images without an \"atlas\" line");
    description.atlas = m_atlas;
    description.images = std::move(m_images);
    return true;
}

} // namespace

std::optional<CElementDescription> CElementDescription::Parse(const std::string& text, const std::string& name)
{
    return Parser(name).Run(text);
}
