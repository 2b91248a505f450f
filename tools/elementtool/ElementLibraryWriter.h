#pragma once

#include "tools/elementtool/ElementLibrarySource.h"

#include <cstdint>
#include <vector>

// The binary file ("BILE") of a library: a 20-byte header, then the chunks "BMTI", "BYAL", "BMRF",
// "BXDI", "BELE" and "BRTS" in that order. Each child gets a placement of its own. Nothing is
// checked here: tests write damaged trees on purpose, and the tool checks its output with the
// game's own loader.
std::vector<uint8_t> WriteElementLibrary(const CLibrarySource& source, uint32_t version);
