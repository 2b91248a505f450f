#pragma once

#include "gui/Control.h"

// The base of the push buttons.
class CButtonBase : public CControl {};
