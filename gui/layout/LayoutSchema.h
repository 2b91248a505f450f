#pragma once

#include <functional>
#include <string>
#include <string_view>

// The attributes each tag of the layout file reads, so that a misspelt or mis-cased one is caught
// before the game runs. Tags the toolkit does not know have no attributes.
bool IsLayoutAttribute(std::string_view tag, std::string_view attribute);
// Attributes that name an image of the catalogue, and the one that names a text key.
bool IsImageAttribute(std::string_view attribute);
constexpr std::string_view kTextKeyAttribute = "text";
// Attributes read as colours.
bool IsColorAttribute(std::string_view attribute);
// A fault in the values of a node that its control could not show: a slider without a thumb, a
// progress bar whose minimum lies above its maximum. Empty when there is none; the lookup gives an
// attribute's text, empty when missing.
std::string LayoutValueFault(std::string_view tag, const std::function<std::string(const char*)>& attribute);
