/*
 * Defines the global screen scale, which starts at 1.
 */
#include "core/graphics/ContentScale.h"

float contentScale = 1.0f;
