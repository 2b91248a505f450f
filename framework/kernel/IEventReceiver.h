#pragma once

// The GUI manager hands every notification that bubbled up to its root to one receiver (the game
// system); the interface is the GUI's own.
#include "gui/elements/GuiEvent.h"
