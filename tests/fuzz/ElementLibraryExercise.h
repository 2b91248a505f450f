#pragma once

#include <cstddef>
#include <cstdint>

// Loads the bytes as an element library and, when they load, plays every item that is small enough
// to build. Shared by the fuzz target and the test that replays its corpus in every test run.
void ExerciseElementLibrary(const uint8_t* bytes, size_t size);
