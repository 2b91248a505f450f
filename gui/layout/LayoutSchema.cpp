/*
 * Answers questions about the layout vocabulary from constant tables: which attributes a tag
 * reads, which of them name images or colours, and whether a node's values make sense together. An
 * attribute is accepted when it stands in the list common to the known tags, in the tag's own list
 * or in the list it shares with a related tag. Tag and attribute names are compared with exact
 * case, so the spelling in the tables is the one the layout must use.
 */
#include "gui/layout/LayoutSchema.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

using Names = std::vector<std::string_view>;

const Names kCommon = {"id",     "clipped",      "visible",  "alpha",    "font",     "text",
                           "sound",  "width",        "height",   "halign",   "valign",   "margin",
                           "unsafemargin", "minwidth", "minheight", "maxwidth", "maxheight", "color",
                           "drawmode"};
const Names kForm = {"anim", "modal", "fade"};
const Names kStack = {"gap", "hlayoutalign", "vlayoutalign"};
const Names kImage = {"scale", "scalex", "scaley", "rotate", "texture", "image"};

// The inherited list is taken over whole from another tag: TmpForm adds "purchase" and
// "reservewidth" to what Form reads.
struct TagAttributes {
    std::string_view tag;
    Names own;
    Names inherited;
};

// The shared lists are copied in when this table is initialised, so they must stay defined above
// it. An empty row still matters: it makes the tag known, and a known tag accepts the common
// attributes.
const TagAttributes kTags[] = {
    {"Group", {}, {}},
    {"HGroup", kStack, {}},
    {"VGroup", kStack, {}},
    {"GroupBox", {"backimage"}, {}},
    {"Form", kForm, {}},
    {"TmpForm", {"purchase", "reservewidth"}, kForm},
    {"TmpWindow", {"close", "title"}, kForm},
    {"Template", {}, {}},
    {"PlaceHolder", {"templateid"}, {}},
    {"Button",
     {"padding", "normalimage", "pressedimage", "normaltexture", "pressedtexture", "darkpressed", "graywhendisabled"},
     {}},
    {"Label",
     {"sysfont", "fontsize", "breakwords", "adaptive", "horblank", "verblank", "backimage", "string", "htextalign",
      "vtextalign"},
     {}},
    {"Image", kImage, {}},
    {"SectorImage", {"radian", "degree"}, kImage},
    {"Slider", {"padding", "orientation", "min", "max", "value", "thumbimage", "backimage"}, {}},
    {"ProgressBar", {"padding", "orientation", "min", "max", "value", "barimage", "backimage"}, {}},
    {"CheckButton", {"NormalImage", "CheckedImage"}, {}},
    {"EditBox", {"sysfont", "fontsize", "backimage", "cursorimage", "textpos"}, {}},
    {"TextBox", {"MaxRows", "RowBlank"}, {}},
    {"BlurryBox", {"blurui"}, {}},
    {"TacticalMap", {}, {}},
    {"Animation",
     {"mirrorhor", "mirrorver", "rotate", "scale", "res", "animvec", "animidx", "play", "loop", "hideatend"},
     {}},
    {"SlideList",
     {"ShowAmount", "MinScale", "MaxScale", "ItemAlpha", "ItemLoop", "TouchMove", "GridWidth", "GridHeight",
      "ItemFade", "UnitAlign", "Sound"},
     {}},
    {"ScrollViewer", {"padding", "scrollbars", "touch", "scrollmode", "hscrollbarimage", "vscrollbarimage"}, {}},
    {"Repeater", {"itemwidth", "itemheight", "reverserender", "border", "itemcount"}, {}},
};

bool Contains(const Names& names, std::string_view name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

bool IsLayoutAttribute(std::string_view tag, std::string_view attribute)
{
    for (const TagAttributes& entry : kTags) {
        if (entry.tag == tag)
            return Contains(kCommon, attribute) || Contains(entry.own, attribute) ||
                   Contains(entry.inherited, attribute);
    }
    return false;
}

bool IsImageAttribute(std::string_view attribute)
{
    // Both "normalimage" and "NormalImage" are listed because Button and CheckButton spell it
    // differently and the comparison is case-sensitive.
    return Contains({"image", "normalimage", "thumbimage", "barimage", "NormalImage", "CheckedImage", "cursorimage", "pressedimage", "backimage", "hscrollbarimage", "vscrollbarimage"}, attribute);
}

bool IsColorAttribute(std::string_view attribute)
{
    return attribute == "color";
}

std::string LayoutValueFault(std::string_view tag, const std::function<std::string(const char*)>& attribute)
{
    if (tag == "Slider" && attribute("thumbimage").empty())
        return "slider without \"thumbimage\"";
    if (tag == "ProgressBar") {
        const std::string min = attribute("min");
        const std::string max = attribute("max");
        // Missing bounds count as 0 and 100, so a "min" of 120 alone is a fault because 120 > 100.
        // Text that is no number reads as 0 through strtof, and equal bounds pass.
        const float minimum = min.empty() ? 0 : std::strtof(min.c_str(), nullptr);
        const float maximum = max.empty() ? 100 : std::strtof(max.c_str(), nullptr);
        if (minimum > maximum)
            return "progress bar with \"min\" above \"max\"";
    }
    return {};
}
