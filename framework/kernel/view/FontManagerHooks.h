#pragma once

#include "framework/kernel/TextSystem.h"

// The text system's font hooks over the engine's font manager, as every kernel that draws text
// wires them.
CTextSystem::FontHooks FontManagerHooks();
