#pragma once

#include <string>
#include <vector>

class CProperty;

// The kernel properties that the game's code reads and writes, each with the type the code uses.
// They come from the bundle's "global_data.xml": a missing or damaged file leaves some undefined,
// and the kernel stops on the first use of an undefined property, so the program checks them
// before it starts the systems.

// "Language (string)" for each property the game uses that is undefined or of another type, in
// the order of the list; empty when every one is there.
std::vector<std::string> FindMissingGameProperties(const CProperty& properties);
