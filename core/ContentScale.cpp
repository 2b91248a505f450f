/*
 * Defines the global contentScale, which is 1 until code assigns it.
 */
#include "core/ContentScale.h"

float contentScale = 1.0f;
