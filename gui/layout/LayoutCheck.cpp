/*
 * Checks layout sources without building any element and collects the faults as text with file and
 * line. Check first parses every source it can, then indexes layouts and templates by id across
 * all of them, and only then walks the nodes, since a place holder may name a template from a
 * later source. Last, the ids that screens look up are compared with those in their forms. The two
 * readers at the end turn the image list and the screen id table into the sets and maps that such
 * a check uses.
 */
#include "gui/layout/LayoutCheck.h"

#include "gui/layout/GuiCreatorBase.h"
#include "gui/layout/LayoutSchema.h"
#include "utility/StringTable.h"
#include "utility/XmlNesting.h"

#include <rapidxml/rapidxml.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>

namespace {

using Node = rapidxml::xml_node<char>;

// The picture of a pop-up's close button (the window frames made in code use it too).
constexpr const char* kCloseImage = "btn_close.png";

// A parsed source that can tell the line of any of its nodes: parsing in place keeps every name
// at its offset in the text.
struct ParsedSource {
    // Points into the list given to Check, which must outlive this entry.
    const CLayoutSource* source = nullptr;
    // Held by pointer so that the text keeps its address when the entry is moved; the document's
    // nodes point into it.
    std::unique_ptr<char[]> buffer;
    std::unique_ptr<rapidxml::xml_document<char>> document;

    // The pointer must lie in this entry's buffer. Parsing writes into the buffer, so lines are
    // counted in the untouched source text at the same offset.
    int LineOf(const char* where) const { return LineOfOffset(source->text, static_cast<size_t>(where - buffer.get())); }
};

// A missing attribute and an empty one both come back as an empty string, so callers cannot tell
// them apart.
std::string Attribute(const Node* node, const char* name)
{
    const rapidxml::xml_attribute<char>* attribute = node->first_attribute(name);
    return attribute ? std::string(attribute->value(), attribute->value_size()) : std::string();
}

// The view points into the parsed buffer and is valid only as long as that lives.
std::string_view Name(const Node* node)
{
    return {node->name(), node->name_size()};
}

// Counts the parts that hold more than spaces: "255, 0, 0" gives 3 and "1,,2" gives 2. A space
// inside a part does not end it, so "1 2,3" also gives 2.
int CommaParts(const char* text)
{
    int parts = 0;
    bool inPart = false;
    for (; *text; ++text) {
        const bool separator = *text == ',';
        if (!separator && !inPart && *text != ' ')
            ++parts;
        inPart = !separator && (inPart || *text != ' ');
    }
    return parts;
}

// Gathers the ids of all descendants; the starting node's own id is not among them.
void CollectIds(const Node* node, std::set<std::string>& ids)
{
    for (const Node* child = node->first_node(); child; child = child->next_sibling()) {
        if (child->type() != rapidxml::node_element)
            continue;
        const std::string id = Attribute(child, "id");
        if (!id.empty())
            ids.insert(id);
        CollectIds(child, ids);
    }
}

// Walks one layout at a time and adds what it finds to the caller's error list. It holds
// references only, so the tables and the list must outlive it.
class CSourceChecker {
public:
    CSourceChecker(const CGuiCreatorBase& factory, const std::set<std::string>& images, const CStringTable& texts,
                   const std::map<std::string, const Node*>& templates, std::vector<std::string>& errors)
        : m_factory(factory), m_images(images), m_texts(texts), m_templates(templates), m_errors(errors)
    {
    }

    void CheckLayout(const ParsedSource& source, const Node* layout)
    {
        // Set before any check, because Report needs the current source to find the line.
        m_source = &source;
        CheckNode(layout, true);
        if (Attribute(layout, "modal") == "true")
            CheckPopUp(layout);
    }

    // The position must come from the current source's buffer; one from another source would give
    // a meaningless offset.
    void Report(const char* where, const std::string& reason) const
    {
        m_errors.push_back(m_source->source->file + ":" + std::to_string(m_source->LineOf(where)) + ": " + reason);
    }

    void SetSource(const ParsedSource& source) { m_source = &source; }

private:
    // Goes on after a fault, so a node with an unknown tag still has its attributes and children
    // checked. The recursion is bounded by the nesting limit that Check applies before parsing.
    void CheckNode(const Node* node, bool top)
    {
        const std::string tag(Name(node));
        if (!m_factory.IsRegistered(tag))
            Report(node->name(), "unknown tag \"" + tag + "\"");
        else if (tag == "Template" && !top)
            Report(node->name(), "template \"" + Attribute(node, "id") + "\" inside a layout (templates are "
                                 "made only through a place holder)");
        for (auto* attribute = node->first_attribute(); attribute; attribute = attribute->next_attribute())
            CheckAttribute(node, tag, attribute);
        if (tag == "PlaceHolder")
            CheckPlaceHolder(node);
        const std::string fault = LayoutValueFault(tag, [&](const char* name) { return Attribute(node, name); });
        if (!fault.empty())
            Report(node->name(), fault);
        // A place holder's children only override its template's: they are checked as nodes too.
        for (const Node* child = node->first_node(); child; child = child->next_sibling()) {
            if (child->type() == rapidxml::node_element)
                CheckNode(child, false);
        }
    }

    void CheckAttribute(const Node* node, const std::string& tag, const rapidxml::xml_attribute<char>* attribute)
    {
        const std::string name(attribute->name(), attribute->name_size());
        const std::string value(attribute->value(), attribute->value_size());
        // Skipped for an unregistered tag, which has been reported already and would otherwise
        // bring one more error for each attribute.
        if (m_factory.IsRegistered(tag) && !IsLayoutAttribute(tag, name))
            Report(node->name(), "\"" + tag + "\" has no attribute \"" + name + "\"");
        if (IsImageAttribute(name) && !value.empty() && m_images.count(value) == 0)
            Report(node->name(), "image \"" + value + "\" is not in the catalogue");
        // "255,0,0" has three parts and is reported; "255,0,0,255" has four and passes.
        if (IsColorAttribute(name) && CommaParts(value.c_str()) == 3)
            Report(node->name(), "colour \"" + value + "\" has no alpha: it would be fully transparent");
        if (name == kTextKeyAttribute && !value.empty() && !m_texts.HasString(value.c_str()))
            Report(node->name(), "text key \"" + value + "\" is not in the English string table");
    }

    // A pop-up dims what is behind it (a veil or a blurred backdrop) and closes from its top left
    // corner, where the generated window frames put their close button.
    void CheckPopUp(const Node* form)
    {
        // Only nodes written in the form itself are searched; a backdrop that comes from a
        // template is not seen here.
        if (Attribute(form, "fade") != "true" && !Contains(form, [](const Node* node) { return Name(node) == "BlurryBox"; }))
            Report(form->name(), "pop-up \"" + Attribute(form, "id") +
                                     "\" leaves what is behind it undimmed: give it fade=\"true\" or a blurred backdrop");
        ForEachNode(form, [&](const Node* node) {
            // A button without "halign" is reported too, since the missing attribute reads as an
            // empty string.
            if (Name(node) == "Button" && Attribute(node, "normalimage") == kCloseImage && Attribute(node, "halign") != "left")
                Report(node->name(), "close button \"" + Attribute(node, "id") + "\" of pop-up \"" + Attribute(form, "id") +
                                         "\" is not on the left, where every pop-up closes");
        });
    }

    // Visits the descendants in document order, each parent before its children; the starting node
    // is left out.
    template <class Visit> static void ForEachNode(const Node* node, Visit visit)
    {
        for (const Node* child = node->first_node(); child; child = child->next_sibling()) {
            if (child->type() != rapidxml::node_element)
                continue;
            visit(child);
            ForEachNode(child, visit);
        }
    }

    template <class Test> static bool Contains(const Node* node, Test test)
    {
        bool found = false;
        // The walk does not stop at a match, but the test is not called again after one.
        ForEachNode(node, [&](const Node* child) { found = found || test(child); });
        return found;
    }

    void CheckPlaceHolder(const Node* node)
    {
        const std::string id = Attribute(node, "templateid");
        if (m_templates.count(id) == 0) {
            Report(node->name(), "place holder names \"" + id + "\", which is no template");
            return;
        }
        // The chain starts with the template itself, so that meeting its id further down counts as
        // a loop.
        std::vector<std::string> chain{id};
        if (ReachesItself(m_templates.at(id), chain))
            Report(node->name(), "template \"" + id + "\" contains itself");
    }

    // Follows place holders depth first, with the templates being expanded kept in the chain. If A
    // holds a place holder for B and B one for A, the chain grows from A to A, B, and finding A
    // again returns true.
    bool ReachesItself(const Node* node, std::vector<std::string>& chain) const
    {
        for (const Node* child = node->first_node(); child; child = child->next_sibling()) {
            if (child->type() != rapidxml::node_element)
                continue;
            if (Name(child) == "PlaceHolder") {
                const std::string id = Attribute(child, "templateid");
                // The whole chain is compared, not just its first id: a loop further down that
                // leaves out the first template would otherwise recurse without end.
                if (std::find(chain.begin(), chain.end(), id) != chain.end())
                    return true;
                const auto found = m_templates.find(id);
                if (found != m_templates.end()) {
                    chain.push_back(id);
                    const bool loops = ReachesItself(found->second, chain);
                    // Taken off again so that a template used twice side by side is not mistaken
                    // for a loop.
                    chain.pop_back();
                    if (loops)
                        return true;
                }
            }
            // The place holder's own children are searched as well, as they may hold further place
            // holders.
            if (ReachesItself(child, chain))
                return true;
        }
        return false;
    }

    const CGuiCreatorBase& m_factory;
    const std::set<std::string>& m_images;
    const CStringTable& m_texts;
    const std::map<std::string, const Node*>& m_templates;
    std::vector<std::string>& m_errors;
    // Null until CheckLayout or SetSource is called; Report must not be used before that.
    const ParsedSource* m_source = nullptr;
};

// Visits only the direct child elements of "Layouts", not what is nested in them.
template <class Visit> void ForEachLayout(const ParsedSource& source, Visit visit)
{
    const Node* root = source.document->first_node("Layouts");
    for (const Node* layout = root ? root->first_node() : nullptr; layout; layout = layout->next_sibling()) {
        if (layout->type() == rapidxml::node_element)
            visit(layout);
    }
}

} // namespace

CLayoutCheck::CLayoutCheck(const CGuiCreatorBase& factory, std::set<std::string> images, const CStringTable& texts,
                           std::map<std::string, std::vector<std::string>> screenIds)
    : m_factory(factory), m_images(std::move(images)), m_texts(texts), m_screenIds(std::move(screenIds))
{
}

std::vector<std::string> CLayoutCheck::Check(const std::vector<CLayoutSource>& sources) const
{
    std::vector<std::string> errors;
    std::vector<ParsedSource> parsed;
    for (const CLayoutSource& source : sources) {
        // Has to precede the parse: rapidxml recurses for each nested element, so very deep input
        // could exhaust the stack, as it could in the walks above.
        if (const std::optional<size_t> deep = FindXmlNestingPast(source.text, kMaxXmlNesting)) {
            errors.push_back(source.file + ":" + std::to_string(LineOfOffset(source.text, *deep)) +
                             ": elements nest deeper than " + std::to_string(kMaxXmlNesting) + " levels");
            continue;
        }
        ParsedSource entry;
        entry.source = &source;
        // One byte more than the text, for the terminating zero that the parser relies on.
        entry.buffer = std::make_unique<char[]>(source.text.size() + 1);
        std::memcpy(entry.buffer.get(), source.text.c_str(), source.text.size() + 1);
        entry.document = std::make_unique<rapidxml::xml_document<char>>();
        try {
            entry.document->parse<0>(entry.buffer.get());
        } catch (const rapidxml::parse_error& error) {
            // The error points into the buffer, whose offsets match those of the source text.
            const size_t offset = static_cast<size_t>(error.where<char>() - entry.buffer.get());
            errors.push_back(source.file + ":" + std::to_string(LineOfOffset(source.text, offset)) +
                             ": not well-formed XML: " + error.what());
            continue;
        }
        if (!entry.document->first_node("Layouts")) {
            errors.push_back(source.file + ":1: no \"Layouts\" element");
            continue;
        }
        parsed.push_back(std::move(entry));
    }

    // Layouts by id across every source: templates are shared between screen groups.
    std::map<std::string, const Node*> templates;
    std::map<std::string, std::pair<const ParsedSource*, const Node*>> layouts;
    // The maps keep pointers to these entries and their nodes, so the list must not grow from here
    // on.
    for (const ParsedSource& source : parsed) {
        ForEachLayout(source, [&](const Node* layout) {
            const std::string id = Attribute(layout, "id");
            if (Name(layout) == "Template")
                templates[id] = layout;
            // Templates are listed here as well as the other layouts. If an id occurs twice, the
            // later layout replaces the earlier one.
            layouts[id] = {&source, layout};
        });
    }

    CSourceChecker checker(m_factory, m_images, m_texts, templates, errors);
    for (const ParsedSource& source : parsed)
        ForEachLayout(source, [&](const Node* layout) { checker.CheckLayout(source, layout); });

    for (const auto& [form, ids] : m_screenIds) {
        const auto found = layouts.find(form);
        if (found == layouts.end()) {
            // There is no node to take a line from. Forms in a source that was skipped above for a
            // parse fault end up here too.
            errors.push_back("screen ids: form \"" + form + "\" is in no layout source");
            continue;
        }
        std::set<std::string> present;
        // Only ids written under the form count, not those inside a template that a place holder
        // names.
        CollectIds(found->second.second, present);
        // After the loop above the checker still refers to the last source it walked, so it is
        // switched to the form's own before reporting.
        checker.SetSource(*found->second.first);
        for (const std::string& id : ids) {
            if (present.count(id) == 0)
                checker.Report(found->second.second->name(), "form \"" + form + "\" lacks the id \"" + id +
                                                                 "\" its screen looks up");
        }
    }
    return errors;
}

// Searches the text for the literal marker instead of parsing it: <Image name="a.png" yields
// a.png, while an entry with another attribute before the name is not matched. A name without a
// closing quote ends the search.
std::set<std::string> CLayoutCheck::ReadImageNames(const std::string& listText)
{
    std::set<std::string> names;
    std::string::size_type at = 0;
    const std::string marker = "<Image name=\"";
    while ((at = listText.find(marker, at)) != std::string::npos) {
        at += marker.size();
        const std::string::size_type end = listText.find('"', at);
        if (end == std::string::npos)
            break;
        names.insert(listText.substr(at, end - at));
        at = end;
    }
    return names;
}

// Reads lines such as "frm_a: id1 id2 # note", which gives frm_a the ids id1 and id2. Faulty lines
// are reported and skipped, and the rest is still read.
std::map<std::string, std::vector<std::string>> CLayoutCheck::ReadScreenIds(const std::string& file,
                                                                             const std::string& text,
                                                                             std::vector<std::string>& errors)
{
    std::map<std::string, std::vector<std::string>> table;
    std::istringstream lines(text);
    std::string line;
    // Blank and comment lines are counted too, so the number matches the file.
    for (int number = 1; std::getline(lines, line); ++number) {
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        const std::string::size_type colon = line.find(':');
        // Without a colon this takes the whole line, which does no harm: the test below rejects
        // the line before the ids are read.
        std::istringstream form(line.substr(0, colon));
        std::string name;
        form >> name;
        if (colon == std::string::npos || name.empty()) {
            errors.push_back(file + ":" + std::to_string(number) + ": expected \"form: id id ...\"");
            continue;
        }
        std::istringstream ids(line.substr(colon + 1));
        // Several lines for one form add up. A form listed without ids gets no entry, so Check
        // does not look for it.
        for (std::string id; ids >> id;)
            table[name].push_back(id);
    }
    return table;
}
