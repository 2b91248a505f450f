#pragma once

#include "framework/battle/objects/CommandRefusal.h"

// The text key telling the player which rule refuses a command ("" for none).
const char* RefusalTextKey(CommandRefusal refusal);
