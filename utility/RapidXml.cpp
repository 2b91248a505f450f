/*
 * Loads XML into a RapidXML tree and reads typed attribute values from it through light node
 * handles. Load takes a file and Parse a text; both end in ParseOwnedText, which checks the
 * nesting depth and then parses in place, so names and values point into m_text. The tree is
 * therefore cleared before its text is replaced or released. The attribute getters all look up
 * through FindAttribute, where an override node comes first, and convert the text on every call.
 */
#include "utility/RapidXml.h"

#include "utility/Assert.h"
#include "utility/Log.h"
#include "utility/Utility.h"
#include "utility/Var.h"
#include "utility/XmlNesting.h"
#include "utility/rkFile.h"

#include <rapidxml/rapidxml.hpp>

#include <cstddef>
#include <cstdlib>
#include <string_view>
#include <strings.h>

namespace {

// Calls visit(part) for the comma-separated parts of the attribute's text, however long it is.
// Numbers are read in place with atof/atoi, which stop at the ',' that ends their part, so no
// copy into a fixed buffer is needed.
template <typename Visit> int ForEachCommaPart(const XmlAttribute& attribute, Visit&& visit)
{
    return ForEachToken(attribute.value(), ",", std::forward<Visit>(visit));
}

} // namespace

// ---- CXmlNode ---------------------------------------------------------------------------------

bool CXmlNode::IsElement() const
{
    return m_pNode && m_pNode->type() == rapidxml::node_element;
}

const char* CXmlNode::GetNodeName() const
{
    RK_ASSERT(NULL != m_pNode);
    return m_pNode->name();
}

const char* CXmlNode::GetNodeValue() const
{
    RK_ASSERT(NULL != m_pNode);
    return m_pNode->value();
}

CXmlNode CXmlNode::FirstChild() const
{
    // The new handle starts without an override: SetOverride affects only the handle it was called
    // on, not its children or siblings.
    RK_ASSERT(NULL != m_pNode);
    return CXmlNode(m_document, m_pNode->first_node());
}

CXmlNode CXmlNode::NextSibling() const
{
    // RapidXML defines sibling links only for a node that has a parent, so the document root
    // cannot be stepped from.
    RK_ASSERT(NULL != m_pNode && m_pNode->parent());
    return CXmlNode(m_document, m_pNode->next_sibling());
}

const XmlAttribute* CXmlNode::FindAttribute(const char* name) const
{
    // An attribute present on the override wins even when its value is empty.
    if (m_override) {
        if (const XmlAttribute* attribute = m_override->first_attribute(name))
            return attribute;
    }
    return m_pNode ? m_pNode->first_attribute(name) : nullptr;
}

bool CXmlNode::GetBool(const char* name, bool defaultValue) const
{
    const XmlAttribute* attribute = FindAttribute(name);
    if (!attribute)
        return defaultValue;
    const char* text = attribute->value();
    if (strcasecmp(text, "true") == 0)
        return true;
    if (strcasecmp(text, "false") == 0)
        return false;
    // Text that does not start with a number, such as "yes" or an empty value, reads as 0 and
    // gives false, not the default.
    return std::atoi(text) != 0;
}

int CXmlNode::GetInt(const char* name, int defaultValue) const
{
    const XmlAttribute* attribute = FindAttribute(name);
    return attribute ? std::atoi(attribute->value()) : defaultValue;
}

float CXmlNode::GetFloat(const char* name, float defaultValue) const
{
    const XmlAttribute* attribute = FindAttribute(name);
    return attribute ? static_cast<float>(std::atof(attribute->value())) : defaultValue;
}

const char* CXmlNode::GetString(const char* name, const char* defaultValue) const
{
    const XmlAttribute* attribute = FindAttribute(name);
    return attribute ? attribute->value() : defaultValue;
}

std::pair<float, float> CXmlNode::GetFloatPair(const char* name, float defaultX, float defaultY) const
{
    const XmlAttribute* attribute = FindAttribute(name);
    if (!attribute)
        return {defaultX, defaultY};
    // The defaults apply only to a missing attribute, never to a missing part: "4" with defaults
    // (1, 1) gives (4, 0).
    float values[2] = {0.0f, 0.0f};
    int count = 0;
    ForEachCommaPart(*attribute, [&](std::string_view part) {
        values[count++] = static_cast<float>(std::atof(part.data()));
        return count < 2;
    });
    return {values[0], values[1]};
}

std::array<float, 4> CXmlNode::GetFloat4(const char* name, const std::array<float, 4>& defaultValue) const
{
    const XmlAttribute* attribute = FindAttribute(name);
    if (!attribute)
        return defaultValue;
    std::array<float, 4> values = {};
    int count = 0;
    ForEachCommaPart(*attribute, [&](std::string_view part) {
        values[count++] = static_cast<float>(std::atof(part.data()));
        return count < 4;
    });
    // "2" gives {2, 2, 2, 2}, while "1,2" keeps {1, 2, 0, 0}.
    if (count == 1)
        values.fill(values[0]);
    return values;
}

uint32_t CXmlNode::GetColor(const char* name, uint32_t defaultColor) const
{
    const XmlAttribute* attribute = FindAttribute(name);
    if (!attribute)
        return defaultColor;
    uint32_t color = 0;
    int count = 0;
    ForEachCommaPart(*attribute, [&](std::string_view part) {
        const auto channel = static_cast<uint8_t>(std::atoi(part.data()));
        // Widened before the shift so that a fourth value above 127 does not overflow int.
        // "255,128,0,255" gives 0xFF0080FF. Stopping after four parts keeps the shift at 24 or
        // less.
        color |= static_cast<uint32_t>(channel) << (8 * count++);
        return count < 4;
    });
    return color;
}

int CXmlNode::GetStringList(const char* name, IVarSet& set) const
{
    const XmlAttribute* attribute = FindAttribute(name);
    if (!attribute)
        return 0;
    std::string item;
    ForEachCommaPart(*attribute, [&](std::string_view part) {
        // A part is not NUL-terminated, so it is copied before being passed on as a C string.
        item.assign(part);
        set.AddString(item.c_str());
        return true;
    });
    return set.Count();
}

// ---- CXmlDocument -----------------------------------------------------------------------------

CXmlDocument::CXmlDocument() : m_document(std::make_unique<rapidxml::xml_document<char>>())
{
}

// The delegated constructor creates m_document first, because Load clears it before anything else
// can fail.
CXmlDocument::CXmlDocument(const char* path) : CXmlDocument()
{
    // A file that does not load is reported and leaves the document empty, which callers see.
    (void)Load(path);
}

// Defined here, where xml_document is a complete type; the header only declares it, and unique_ptr
// needs the full type to delete it.
CXmlDocument::~CXmlDocument() = default;

bool CXmlDocument::Load(const char* path)
{
    m_path = path ? path : "";
    m_error.clear();
    // Both tree and text go before the file is opened, so a failed load does not leave the
    // previous document in place.
    Clear();
    m_text.reset();
    rkFile file;
    if (!file.Open(path, "rb")) {
        Fail("cannot open file " + m_path + ": it " + file.GetOpenError());
        return false;
    }
    const int64_t size = file.GetSize();
    // One byte more than the file for the terminator the parser stops at; an empty file skips the
    // read and is parsed as an empty text.
    auto data = std::make_unique<char[]>(static_cast<size_t>(size) + 1);
    if (size > 0 && !file.Read(data.get(), static_cast<size_t>(size))) {
        Fail("cannot read file " + m_path);
        return false;
    }
    data[size] = '\0';
    m_text = std::move(data);
    return ParseOwnedText(m_path.c_str());
}

bool CXmlDocument::Parse(std::unique_ptr<char[]> text)
{
    m_error.clear();
    // Returns before Clear, so a null text leaves the previous tree as it was.
    if (!text)
        return false;
    Clear();
    m_text = std::move(text);
    return ParseOwnedText("text");
}

bool CXmlDocument::ParseOwnedText(const char* source)
{
    // The reader writes into the text as it parses; a fault's line is counted in the text as read.
    const std::string original(m_text.get());
    // Checked before parsing because RapidXML recurses for each nested element, and deep input
    // could exhaust the stack. The callers have already cleared the tree, so only the text is
    // dropped here.
    if (const std::optional<size_t> deep = FindXmlNestingPast(original, kMaxXmlNesting)) {
        Fail(std::string("cannot parse XML ") + source + ": elements nest deeper than " +
             std::to_string(kMaxXmlNesting) + " levels at line " + std::to_string(LineOfOffset(original, *deep)));
        m_text.reset();
        return false;
    }
    try {
        // With flags 0 the parser writes terminators and translated entities into m_text, which is
        // why names and values can be used as C strings.
        m_document->parse<0>(m_text.get());
        return true;
    } catch (const rapidxml::parse_error& error) {
        const char* where = error.where<char>();
        // In-place translation does not move the markup that follows, so an offset into m_text
        // also fits the original copy. It is taken before m_text is released.
        const size_t offset = where ? static_cast<size_t>(where - m_text.get()) : 0;
        Fail(std::string("cannot parse XML ") + source + ": " + error.what() + " at line " +
             std::to_string(LineOfOffset(original, offset)));
        Clear();
        m_text.reset();
        return false;
    }
}

void CXmlDocument::Fail(const std::string& error)
{
    m_error = error;
    LogError("%s", error.c_str());
}

void CXmlDocument::Clear()
{
    m_document->clear();
}

CXmlNode CXmlDocument::FirstChild(const char* name) const
{
    return CXmlNode(this, m_document->first_node(name));
}

CXmlNode CXmlDocument::FirstChild(const CXmlNode& parent, const char* name) const
{
    // Lets lookups be chained without a check between them: a missing outer element simply gives a
    // null handle.
    if (parent.IsNull())
        return CXmlNode();
    return CXmlNode(this, parent.m_pNode->first_node(name));
}

CXmlNode CXmlDocument::NextElement(const CXmlNode& node) const
{
    RK_ASSERT(NULL != node.m_pNode && node.m_pNode->parent());
    XmlNodeData* next = node.m_pNode->next_sibling();
    // Text and other non-element nodes are stepped over.
    while (next && next->type() != rapidxml::node_element)
        next = next->next_sibling();
    return CXmlNode(this, next);
}
