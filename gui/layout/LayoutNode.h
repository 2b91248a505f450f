#pragma once

#include "utility/RapidXml.h"

#include <string_view>

// Walking the element children of a layout node, skipping text and comments.
CXmlNode FirstElementChild(const CXmlNode& node);
CXmlNode NextElementSibling(const CXmlNode& node);

// The element child of the node whose "id" is the id; null for an empty id or when none has it.
CXmlNode FindChildById(const CXmlNode& node, std::string_view id);

// The child handle as its parent's instance overrides it: when the parent carries an override,
// the override's child of the same id (if any) becomes the child's override.
CXmlNode WithOverrideFrom(const CXmlNode& overrideParent, CXmlNode child);
