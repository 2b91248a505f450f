/*
 * Answers which attributes a layout tag may carry, and which attributes name images or colors. The
 * answers come from fixed tables: a tag's attributes are the common ones, its own and those it
 * takes over from a form. Names are compared exactly, including case.
 */
#include "gui/LayoutSchema.h"

#include <algorithm>
#include <vector>

namespace {

using Names = std::vector<std::string_view>;

// Accepted on every tag listed in kTags, so a name added here becomes valid for all of them.
const Names kCommon = {"id",     "clipped",      "visible",  "alpha",    "font",     "text",
                           "sound",  "width",        "height",   "halign",   "valign",   "margin",
                           "unsafemargin", "minwidth", "minheight", "maxwidth", "maxheight", "color",
                           "drawmode"};
const Names kForm = {"anim", "modal", "fade"};
const Names kStack = {"gap", "hlayoutalign", "vlayoutalign"};

// The two lists are kept apart so that a tag can add names of its own to a shared list; the lookup
// treats them alike.
struct TagAttributes {
    std::string_view tag;
    Names own;
    Names inherited;
};

// The entries copy kForm and kStack when the table is built, so both must stay defined above it.
// TmpWindow accepts "title" from its own list, "modal" from kForm and "width" from kCommon.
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
    {"Image", {"scale", "scalex", "scaley", "rotate", "texture", "image"}, {}},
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
    // A tag without an entry accepts nothing, not even a common name: "Slider" with "width"
    // answers false.
    return false;
}

bool IsImageAttribute(std::string_view attribute)
{
    // The tag plays no part here, so "backimage" counts for a Label as for a GroupBox. Texture
    // attributes such as "normaltexture" are not image attributes.
    return Contains({"image", "normalimage", "pressedimage", "backimage", "hscrollbarimage", "vscrollbarimage"}, attribute);
}

bool IsColorAttribute(std::string_view attribute)
{
    return attribute == "color";
}
