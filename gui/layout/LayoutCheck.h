#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

class CGuiCreatorBase;
class CStringTable;

// One source of the layout file: a "Layouts" document and the file it came from.
struct CLayoutSource {
    std::string file;
    std::string text;
};

// What a layout file must hold before the game may read it. Every fault is a "file:line: reason"
// line: a source that does not parse, an unregistered tag, an attribute its tag does not read,
// a template inside a layout or a place holder naming no template (or one that contains itself),
// an image missing from the catalogue, a colour of three numbers (fully transparent), a text key
// missing from the string table, a form that lacks an id its screen looks up, and a pop-up (a
// modal form) that leaves the screen behind it undimmed or has its close button on the right.
class CLayoutCheck {
public:
    CLayoutCheck(const CGuiCreatorBase& factory, std::set<std::string> images, const CStringTable& texts,
                 std::map<std::string, std::vector<std::string>> screenIds);

    std::vector<std::string> Check(const std::vector<CLayoutSource>& sources) const;

    // The image names of an atlas's image list ("<Images><Image name=.../>").
    static std::set<std::string> ReadImageNames(const std::string& listText);
    // "form: id id ..." lines; '#' starts a comment. Faults go to the errors as "file:line: reason".
    static std::map<std::string, std::vector<std::string>> ReadScreenIds(const std::string& file,
                                                                          const std::string& text,
                                                                          std::vector<std::string>& errors);

private:
    const CGuiCreatorBase& m_factory;
    std::set<std::string> m_images;
    const CStringTable& m_texts;
    std::map<std::string, std::vector<std::string>> m_screenIds;
};
