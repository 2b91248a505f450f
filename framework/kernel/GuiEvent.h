#pragma once

// The GUI's own event: the screens receive what the GUI manager hands on, so both must agree on
// one definition.
#include "gui/elements/GuiEvent.h"
