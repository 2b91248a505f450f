#pragma once

#include "gui/controls/Control.h"

// The base of the push buttons.
class CButtonBase : public CControl {};
