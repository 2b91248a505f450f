#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>

namespace rapidxml {
template <class Ch> class xml_node;
template <class Ch> class xml_attribute;
template <class Ch> class xml_document;
} // namespace rapidxml

class CXmlDocument;
class IVarSet;

using XmlNodeData = rapidxml::xml_node<char>;
using XmlAttribute = rapidxml::xml_attribute<char>;

// A handle on one node of a parsed document. It owns nothing and stays valid until its document is
// cleared, loaded again or destroyed; texts it returns live as long. A null handle stands for a
// missing node: its attribute getters give their defaults.
class CXmlNode {
public:
    CXmlNode() = default;

    bool IsNull() const { return m_pNode == nullptr; }
    bool IsElement() const;
    // The node's name or value, empty when it has none. The handle must not be null.
    const char* GetNodeName() const;
    const char* GetNodeValue() const;
    // First child and next sibling of any kind (text nodes included); null at the end.
    CXmlNode FirstChild() const;
    CXmlNode NextSibling() const;
    const CXmlDocument* GetDocument() const { return m_document; }

    // A layout instance that replaces a template: attribute lookups on this handle see the
    // instance's attributes first. A null handle removes the override.
    void SetOverride(const CXmlNode& instance) { m_override = instance.m_pNode; }
    // The instance set by SetOverride, as a handle of its own (null when there is none).
    CXmlNode GetOverride() const { return CXmlNode(m_document, m_override); }
    // The override node's attribute when it has one, else this node's; null when neither has it.
    const XmlAttribute* FindAttribute(const char* name) const;

    // Each getter gives its default when the attribute is missing. Names are case-sensitive.
    // "true" and "false" in any letter case, else any number that is not 0 is true.
    bool GetBool(const char* name, bool defaultValue) const;
    int GetInt(const char* name, int defaultValue) const;
    float GetFloat(const char* name, float defaultValue) const;
    // An attribute written with no value gives the empty text.
    const char* GetString(const char* name, const char* defaultValue) const;

    // Comma lists skip empty parts (",,5" is one part). The whole text is read however long it
    // is; numbers after the ones a getter takes are ignored.
    // "x,y"; a single part gives (x, 0).
    std::pair<float, float> GetFloatPair(const char* name, float defaultX, float defaultY) const;
    // "a,b,c,d"; a single part fills all four, two or three leave the rest 0.
    std::array<float, 4> GetFloat4(const char* name, const std::array<float, 4>& defaultValue) const;
    // "r,g,b,a" as a packed colour (red in the lowest byte); each value keeps its low 8 bits and
    // missing parts are 0, so "255,0,0" is a transparent red.
    uint32_t GetColor(const char* name, uint32_t defaultColor) const;
    // Appends every part to the set as a text and returns the set's Count; 0, appending nothing,
    // when the attribute is missing.
    int GetStringList(const char* name, IVarSet& set) const;

private:
    friend class CXmlDocument;
    CXmlNode(const CXmlDocument* document, XmlNodeData* node) : m_document(document), m_pNode(node) {}

    XmlNodeData* m_override = nullptr;
    const CXmlDocument* m_document = nullptr;
    XmlNodeData* m_pNode = nullptr;
};

// One XML file or text parsed into a tree. Entities and character references are translated,
// whitespace between elements makes no node, a UTF-8 byte-order mark is skipped. A file that
// cannot be read, is not well-formed or nests deeper than kMaxXmlNesting is logged with its line
// and leaves an empty document: Load and Parse return false and FirstChild gives null handles.
class CXmlDocument {
public:
    CXmlDocument();
    // Loads the file; check the document through FirstChild.
    explicit CXmlDocument(const char* path);
    ~CXmlDocument();
    CXmlDocument(const CXmlDocument&) = delete;
    CXmlDocument& operator=(const CXmlDocument&) = delete;

    [[nodiscard]] bool Load(const char* path);
    // Parses a NUL-terminated text in place; the document keeps it for as long as the tree lives.
    // False for a null text.
    [[nodiscard]] bool Parse(std::unique_ptr<char[]> text);
    // Empties the tree; every handle into it becomes invalid.
    void Clear();

    // The first child of the root, or of the parent, whose name equals name exactly (any child for
    // a null name); a null handle when there is none or the parent is a null handle.
    CXmlNode FirstChild(const char* name = nullptr) const;
    CXmlNode FirstChild(const CXmlNode& parent, const char* name = nullptr) const;
    // The next sibling that is an element; a null handle at the end. The handle must hold a node
    // with a parent.
    CXmlNode NextElement(const CXmlNode& node) const;

    // The path given to the last Load.
    const std::string& GetPath() const { return m_path; }
    // What made the last Load or Parse fail, naming the file and the line; empty after a success.
    const std::string& GetError() const { return m_error; }

private:
    [[nodiscard]] bool ParseOwnedText(const char* source);
    void Fail(const std::string& error);

    std::string m_path;
    std::string m_error;
    // The text the tree was parsed from: the tree's names and values point into it.
    std::unique_ptr<char[]> m_text;
    std::unique_ptr<rapidxml::xml_document<char>> m_document;
};
